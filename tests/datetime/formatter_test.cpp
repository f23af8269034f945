// FMTFormatDateTime: display types, flag groups, layout and locale order,
// the 12-hour option, the zone step, the ISO option and the 80-character room.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "qtxda_options.h"
#include "qtxfmt.h"
#include "qtxut_host.h"
#include "support/fixtures.h"

namespace {

using qtx::test::kBase1900;
using qtx::test::Options;
using qtx::test::toUtf8;

constexpr double kJune7th1982 = 30109;                  // serial in the 1900 date system
constexpr double kNineOhFiveOhSeven = 32707 / 86400.0;  // 09:05:07

// Positions 1..5 of the pieces (0: not shown).
uint32_t layout(uint32_t weekday, uint32_t month, uint32_t day, uint32_t year, uint32_t time) {
    return weekday | month << 3 | day << 6 | year << 9 | time << 12;
}

struct Call {
    double value;
    uint32_t displayType;
    uint32_t dtFlags;
    uint32_t layout;
    uint32_t dateBase = kBase1900;
    uint32_t dateFlags = 1;
    double scale = 1.0;
};

constexpr FMTWCHAR kSentinel = 0xBEEF;
constexpr size_t kRoom = FMTDATETIME_ROOM;

// Formats into a sentinel-filled buffer larger than the room and checks that
// nothing lands past the 80 characters the formatter may use.
std::string format(const Call &c, DAHANDLE options, FMTContext *context = nullptr) {
    std::vector<FMTWCHAR> text(kRoom + 40, kSentinel);
    FMTFormatDateTime(context, text.data(), c.value, c.displayType, c.dtFlags, c.layout, c.dateBase,
                      c.dateFlags, c.scale, options);
    for (size_t i = kRoom; i < text.size(); ++i) EXPECT_EQ(text[i], kSentinel) << "index " << i;
    size_t n = 0;
    while (n < kRoom && text[n] != 0) ++n;
    EXPECT_LT(n, kRoom) << "no terminator within the room";
    return toUtf8(std::u16string(text.begin(), text.begin() + static_cast<long>(n)));
}

std::string word(uint32_t id) { return toUtf8(qtx::test::hostWord(id)); }

class DateTimeFormatter : public ::testing::Test {
  protected:
    void TearDown() override { UTSetTimezone(0); }
    Options us{"en-US"};
    Options gb{"en-GB"};
};

TEST_F(DateTimeFormatter, Times) {
    const uint32_t at1 = layout(0, 0, 0, 0, 1);
    struct Row {
        Call call;
        const char *text;
    } rows[] = {
        {{3600, FMTDISP_TIME, FMTDT_TIME_HM, at1}, "1:00 "},  // a whole value counts seconds
        {{1.0, FMTDISP_TIME, FMTDT_TIME_HMS, at1}, "0:00:01 "},
        {{0.5, FMTDISP_TIME, FMTDT_TIME_HM, at1}, "12:00 "},  // a fraction is a time of day
        {{45000, FMTDISP_TIME, FMTDT_TIME_HM, at1, 0, 0, 1 / 86400.0}, "12:30 "},
        {{90000, FMTDISP_TIME, FMTDT_TIME_HMS, at1}, "1:00:00 "},
        {{32707, FMTDISP_TIME, FMTDT_TIME_UNITS | FMTDT_TIME_HM, at1}, "9h05m "},
        {{32707, FMTDISP_TIME, FMTDT_TIME_UNITS | FMTDT_TIME_HMS, at1}, "9h05m07s "},
        {{32707, FMTDISP_TIME, FMTDT_TIME_12 | FMTDT_TIME_HM, at1}, "9:05 AM "},
        {{47100, FMTDISP_TIME, FMTDT_TIME_12 | FMTDT_TIME_HMS, at1}, "1:05:00 PM "},
        {{0, FMTDISP_TIME, FMTDT_TIME_12 | FMTDT_TIME_HM, at1}, "12:00 AM "},
        // combinations without a form give no time piece
        {{32707, FMTDISP_TIME, FMTDT_TIME_HM | FMTDT_TIME_HMS, at1}, ""},
        {{32707, FMTDISP_TIME, FMTDT_TIME_12, at1}, ""},
        {{32707, FMTDISP_TIME, FMTDT_TIME_UNITS | FMTDT_TIME_12 | FMTDT_TIME_HM, at1}, ""},
        {{-3600, FMTDISP_TIME, FMTDT_TIME_HM, at1}, "1:00 "},  // by its magnitude
    };
    for (const Row &r : rows) EXPECT_EQ(format(r.call, us), r.text) << r.call.value;
}

TEST_F(DateTimeFormatter, Dates) {
    const uint32_t dmy = layout(0, 2, 1, 3, 0);
    const uint32_t dmyFlags = FMTDT_DAY | FMTDT_MONTH_SHORT | FMTDT_YEAR_4;
    struct Row {
        Call call;
        const char *text;
    } rows[] = {
        {{kJune7th1982, FMTDISP_DATE, dmyFlags | FMTDT_SEP_DASH, dmy}, "7-Jun-1982 "},
        {{kJune7th1982, FMTDISP_DATE, dmyFlags | FMTDT_SEP_SLASH | FMTDT_SEP_DASH, dmy},
         "7/Jun/1982 "},
        {{kJune7th1982, FMTDISP_DATE, dmyFlags | FMTDT_SEP_DOT, dmy}, "7.Jun.1982 "},
        {{kJune7th1982, FMTDISP_DATE, dmyFlags | FMTDT_SEP_SPACE, dmy}, "7 Jun 1982 "},
        {{kJune7th1982, FMTDISP_DATE, dmyFlags, dmy}, "7Jun1982 "},
        {{kJune7th1982, FMTDISP_DATE,
          FMTDT_WEEKDAY_NAME | FMTDT_DAY | FMTDT_MONTH_NAME | FMTDT_YEAR_2 | FMTDT_SEP_SPACE,
          layout(1, 3, 2, 4, 0)},
         "Monday 7 June 82 "},
        {{kJune7th1982, FMTDISP_DATE, FMTDT_WEEKDAY_SHORT, layout(1, 0, 0, 0, 0)}, "Mon "},
        // the year piece: two digits only within 1900..1999
        {{38718, FMTDISP_DATE, FMTDT_YEAR_2, layout(0, 0, 0, 1, 0)}, "2006 "},
        {{36160, FMTDISP_DATE, FMTDT_YEAR_2, layout(0, 0, 0, 1, 0)}, "98 "},
        {{36160, FMTDISP_DATE, 0, layout(0, 0, 0, 1, 0)}, ""},
        // a placed year outside 1900..1999 shows its four digits without a year flag
        {{38718, FMTDISP_DATE, 0, layout(0, 0, 0, 1, 0)}, "2006 "},
        {{38718, FMTDISP_DATE, FMTDT_DAY | FMTDT_MONTH_SHORT | FMTDT_SEP_DASH,
          layout(0, 2, 1, 3, 0)},
         "1-Jan-2006 "},
        {{60, FMTDISP_DATE, FMTDT_DAY | FMTDT_MONTH_SHORT, layout(0, 2, 1, 0, 0)}, "28Feb "},
        {{61, FMTDISP_DATE, FMTDT_DAY | FMTDT_MONTH_SHORT, layout(0, 2, 1, 0, 0)}, "1Mar "},
        // weekday of serial 1 by the real calendar: Monday
        {{1, FMTDISP_DATE, FMTDT_WEEKDAY_NAME, layout(1, 0, 0, 0, 0)}, "Monday "},
        // date and time
        {{kJune7th1982 + kNineOhFiveOhSeven, FMTDISP_DATETIME,
          FMTDT_DAY | FMTDT_MONTH_NUMBER | FMTDT_YEAR_4 | FMTDT_TIME_HMS, layout(0, 1, 2, 3, 4)},
         "6/7/1982 9:05:07 "},
        // the last half second of a day is midnight of the next day
        {{kJune7th1982 + 0.9999999, FMTDISP_DATETIME,
          FMTDT_DAY | FMTDT_MONTH_SHORT | FMTDT_TIME_HMS | FMTDT_SEP_SPACE, layout(0, 2, 1, 0, 3)},
         "8 Jun 0:00:00 "},
    };
    for (const Row &r : rows) EXPECT_EQ(format(r.call, us), r.text) << r.call.value;
}

TEST_F(DateTimeFormatter, InvalidDates) {
    const std::string invalid = word(FMTWORD_INVALID_DATE);
    const uint32_t flags = FMTDT_DAY | FMTDT_MONTH_NUMBER | FMTDT_YEAR_4;
    const uint32_t at = layout(0, 1, 2, 3, 0);
    struct Row {
        double value;
        uint32_t displayType;
        uint32_t dateBase;
    } rows[] = {
        {0, FMTDISP_DATE, 0},             // day number 0
        {1721423, FMTDISP_DATE, 0},       // before year 1 of the day numbers
        {4026531841.0, FMTDISP_DATE, 0},  // out of range
        {-4026531841.0, FMTDISP_DATETIME, 0},
        {-5, FMTDISP_DATE, 0},  // no day number is negative
        {-5, FMTDISP_DATETIME, kBase1900 - 5000000},
        {std::numeric_limits<double>::quiet_NaN(), FMTDISP_DATE, 0},
        {std::numeric_limits<double>::infinity(), FMTDISP_DATETIME, 0},
    };
    for (const Row &r : rows) {
        Call c{r.value, r.displayType, flags, at};
        c.dateBase = r.dateBase;
        c.dateFlags = 0;
        EXPECT_EQ(format(c, us), invalid) << r.value;
    }
}

FMTLocaleInfo localeWith(uint16_t dateOrder, uint8_t separator) {
    FMTLocaleInfo loc{};
    DALocaleRecord("en-US", &loc);
    loc.dateOrder = dateOrder;
    loc.dateSeparator = separator;
    return loc;
}

// With the month as a number the date pieces follow the locale's order and
// separator; only which layout fields are non-zero counts.
TEST_F(DateTimeFormatter, LocaleOrderWithMonthNumbers) {
    const double when = kJune7th1982 + kNineOhFiveOhSeven;
    const uint32_t numeric = FMTDT_MONTH_NUMBER | FMTDT_DAY | FMTDT_YEAR_2;
    struct Row {
        uint16_t order;
        uint8_t separator;
        uint32_t dtFlags;
        uint32_t layout;
        const char *text;
    } rows[] = {
        {1, '.', numeric, layout(0, 7, 7, 7, 0), "7.6.82 "},
        {0, '/', numeric, layout(0, 1, 1, 1, 0), "6/7/82 "},
        {2, '-', numeric | FMTDT_TIME_HM, layout(0, 3, 2, 1, 5), "82-6-7 9:05 "},
        {2, '-', numeric | FMTDT_TIME_HM | FMTDT_WEEKDAY_SHORT, layout(5, 3, 2, 1, 4),
         "Mon 82-6-7 9:05 "},
        {1, '.', numeric, layout(0, 1, 0, 1, 0), "6.82 "},
        {1, 0, numeric, layout(0, 1, 1, 1, 0), "7682 "},                    // no separator byte
        {7, '.', numeric | FMTDT_TIME_HM, layout(0, 1, 1, 1, 2), "9:05 "},  // unknown order
    };
    for (const Row &r : rows) {
        Options options;
        options.setLocale(localeWith(r.order, r.separator));
        Call c{when, FMTDISP_DATETIME, r.dtFlags, r.layout};
        EXPECT_EQ(format(c, options), r.text) << r.order;
    }
}

TEST_F(DateTimeFormatter, SharedPositionsAndUnusedSlots) {
    const double when = kJune7th1982 + kNineOhFiveOhSeven;
    const uint32_t flags =
        FMTDT_DAY | FMTDT_MONTH_SHORT | FMTDT_TIME_HM | FMTDT_WEEKDAY_SHORT | FMTDT_SEP_DASH;
    struct Row {
        uint32_t layout;
        const char *text;
    } rows[] = {
        {layout(0, 1, 1, 0, 0), "7 "},      // day is placed after month
        {layout(2, 0, 0, 0, 2), "Mon "},    // weekday after time
        {layout(0, 3, 1, 0, 0), "7 Jun "},  // an empty slot adds nothing
        {layout(0, 6, 7, 0, 1), "9:05 "},   // positions 6 and 7 have no slot
        {layout(0, 5, 4, 0, 1), "9:05 7-Jun "},
    };
    for (const Row &r : rows)
        EXPECT_EQ(format({when, FMTDISP_DATETIME, flags, r.layout}, us), r.text);
    // A later empty piece also takes the position.
    EXPECT_EQ(format({when, FMTDISP_DATETIME, FMTDT_DAY, layout(0, 0, 1, 1, 0)}, us), "");
}

TEST_F(DateTimeFormatter, TwelveHourClockNeedsDesignatorsOrTheOption) {
    const Call onePm{47100, FMTDISP_TIME, FMTDT_TIME_12 | FMTDT_TIME_HM, layout(0, 0, 0, 0, 1)};
    EXPECT_EQ(format(onePm, gb), "13:05 ");  // no AM/PM texts: 24-hour clock
    Options keep("en-GB");
    keep.set(FMTOPT_KEEP_12H, 2);
    EXPECT_EQ(format(onePm, keep), "1:05  ");
    Options korean("ko-KR");  // 16-bit designators
    EXPECT_EQ(format(onePm, korean), "1:05 \uC624\uD6C4 ");
}

TEST_F(DateTimeFormatter, ZoneStep) {
    const Call date{kJune7th1982, FMTDISP_DATE, FMTDT_DAY | FMTDT_MONTH_SHORT,
                    layout(0, 2, 1, 0, 0)};
    UTSetTimezone(-8);  // the starting time 1:01 moves back into 6 June
    EXPECT_EQ(format(date, us), "6Jun ");
    UTSetTimezone(-4);
    EXPECT_EQ(format(date, us), "7Jun ");
    UTSetTimezone(4);
    const Call time{0.5, FMTDISP_TIME, FMTDT_TIME_HM, layout(0, 0, 0, 0, 1)};
    EXPECT_EQ(format(time, us), "13:00 ");
}

TEST_F(DateTimeFormatter, IsoOption) {
    Options iso("en-US");
    iso.set(FMTOPT_ISO8601, 1);
    const uint32_t all = FMTDT_DAY | FMTDT_MONTH_SHORT | FMTDT_YEAR_4 | FMTDT_TIME_HMS;
    const uint32_t at = layout(0, 2, 1, 3, 4);
    const double when = kJune7th1982 + kNineOhFiveOhSeven;
    EXPECT_EQ(format({when, FMTDISP_DATE, all, at}, iso), "1982-06-07");
    EXPECT_EQ(format({when, FMTDISP_DATETIME, all, at}, iso), "1982-06-07T09:05:07Z");
    EXPECT_EQ(format({32707, FMTDISP_TIME, all, at}, iso), "09:05:07Z");
    EXPECT_EQ(format({when, FMTDISP_BOOLEAN, all, at}, iso), "");
    EXPECT_EQ(format({when, FMTDISP_DOSDATETIME, all, at}, iso), "0001-01-01T01:01:01Z");
    UTSetTimezone(8);
    EXPECT_EQ(format({when, FMTDISP_DATETIME, all, at}, iso), "1982-06-07T11:05:07+02:00");
}

// The option callback of a context serves the locale first and the other
// options when no options handle is given.
TEST_F(DateTimeFormatter, ContextCallback) {
    struct Context {
        FMTContext base{};
        FMTLocaleInfo locale = localeWith(1, '.');
        uint32_t iso = 0;
    } ctx;
    ctx.base.getOption = [](FMTContext *c, uint32_t id, uint32_t size, void *buffer) -> int32_t {
        auto *self = reinterpret_cast<Context *>(c);
        if (id == FMTOPT_LOCALE && size >= sizeof(FMTLocaleInfo))
            std::memcpy(buffer, &self->locale, sizeof(FMTLocaleInfo));
        if (id == FMTOPT_ISO8601 && size == 4) std::memcpy(buffer, &self->iso, 4);
        return 0;
    };
    const Call date{kJune7th1982, FMTDISP_DATE, FMTDT_DAY | FMTDT_MONTH_NUMBER | FMTDT_YEAR_4,
                    layout(0, 1, 1, 1, 0)};
    EXPECT_EQ(format(date, us, &ctx.base), "7.6.1982 ");
    ctx.iso = 1;
    EXPECT_EQ(format(date, nullptr, &ctx.base), "1982-06-07");
    EXPECT_EQ(format(date, us, &ctx.base), "7.6.1982 ");  // the handle answers for 0x42b70
    // Neither source: a cleared locale (month-day-year, no separator), options 0.
    EXPECT_EQ(format(date, nullptr, nullptr), "671982 ");
    FMTContext noCallback{};
    EXPECT_EQ(format(date, nullptr, &noCallback), "671982 ");
}

// Long names fill more than the 80 characters: the text is cut at 79 and
// terminated; so is an overlong invalid-date word.
TEST_F(DateTimeFormatter, TextIsCutAt79Characters) {
    const std::string longName(29, 'x');
    for (uint32_t m = 1; m <= 12; ++m) UTSetWord(FMTWORD_MONTH + m, longName.c_str());
    for (uint32_t d = 0; d < 7; ++d) UTSetWord(FMTWORD_WEEKDAY + d, longName.c_str());
    const std::string longWord(200, 'y');
    UTSetWord(FMTWORD_INVALID_DATE, longWord.c_str());

    // 27 June 1982 22:00: 30 + 30 + "27 " + "1982 " + "10:00:00 " + "PM" + " " = 80.
    const Call c{kJune7th1982 + 20 + 22 / 24.0, FMTDISP_DATETIME,
                 FMTDT_WEEKDAY_NAME | FMTDT_MONTH_NAME | FMTDT_DAY | FMTDT_YEAR_4 | FMTDT_TIME_HMS |
                     FMTDT_TIME_12 | FMTDT_SEP_SPACE,
                 layout(1, 2, 3, 4, 5)};
    std::string text = format(c, us);
    EXPECT_EQ(text.size(), 79u);
    EXPECT_EQ(text.substr(0, 31), longName + " x");
    EXPECT_EQ(text.substr(60), "27 1982 10:00:00 PM");
    std::string invalid = format({0, FMTDISP_DATE, FMTDT_DAY, layout(0, 0, 1, 0, 0), 0, 0}, us);
    EXPECT_LE(invalid.size(), 78u);
    EXPECT_EQ(invalid, std::string(invalid.size(), 'y'));

    for (uint32_t m = 1; m <= 12; ++m) UTSetWord(FMTWORD_MONTH + m, nullptr);
    for (uint32_t d = 0; d < 7; ++d) UTSetWord(FMTWORD_WEEKDAY + d, nullptr);
    UTSetWord(FMTWORD_INVALID_DATE, nullptr);
}

}  // namespace
