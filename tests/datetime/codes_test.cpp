// The date/time phase and the date/time code handlers, run over a slot list
// the way the output pass runs them: literal characters and codes in order,
// then the ISO option.
#include "datetime/codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "datetime/fields.h"
#include "format/code_table.h"
#include "qtxfmt.h"
#include "qtxut_host.h"
#include "support/fixtures.h"

namespace {

using qtx::datetime::CodeInputs;
using qtx::datetime::DateTimeFields;
using qtx::datetime::FieldsOutcome;
using qtx::format::TextWriter;

using qtx::test::kBase1900;

// A slot list: values from 0x100 are codes, smaller ones literal characters.
using Slots = std::vector<uint32_t>;

// The compiled flags the compiler gives these codes (from the code table).
uint32_t flagsOf(const Slots &slots) {
    uint32_t flags = 0;
    for (uint32_t c : slots) flags |= qtx::format::flagsOfCode(c);
    return flags;
}

FMTLocaleInfo usLocale() {
    FMTLocaleInfo loc{};
    loc.decimalSeparator = '.';
    loc.thousandsSeparator = ',';
    loc.dateSeparator = '/';
    loc.timeSeparator = ':';
    return loc;  // 24-hour clock: no AM/PM texts, pmSize 0
}

void setDesignators(FMTLocaleInfo &loc) {
    std::memcpy(loc.amText, "AM", 3);
    std::memcpy(loc.pmText, "PM", 3);
    loc.amSize = 2;
    loc.pmSize = 2;
}

std::string narrow(const FMTWCHAR *text, uint32_t length) {
    std::string s;
    for (uint32_t i = 0; i < length; ++i) {
        if (text[i] < 128) {
            s += static_cast<char>(text[i]);
        } else {
            s += "\\u" + std::to_string(text[i]);
        }
    }
    return s;
}

struct Case {
    double value;
    Slots slots;
    uint32_t dateBase = kBase1900;
    uint32_t dateFlags = 1;
    FMTLocaleInfo locale = usLocale();
    bool iso = false;
    uint32_t limit = 255;
};

struct Result {
    std::string text;
    FieldsOutcome outcome;
    uint32_t userValue;
    uint32_t length = 0;
};

// Phase, handlers and ISO option over one slot list, into a sentinel-filled text.
Result run(const Case &r, std::vector<FMTWCHAR> *textOut = nullptr) {
    std::vector<FMTWCHAR> text(300, 0xBEEF);
    uint32_t flags = flagsOf(r.slots);
    DateTimeFields fields;
    FieldsOutcome outcome =
        qtx::datetime::deriveFields(r.value, r.dateBase, r.dateFlags, flags, fields);
    uint32_t userValue = 7;
    if (outcome != FieldsOutcome::kReady) return {"", outcome, userValue};
    // A writer over limit + 1 characters writes at most `limit` before its terminator.
    TextWriter out(text.data(), r.limit + 1);
    CodeInputs in{r.locale, flags, &userValue};
    for (uint32_t slot : r.slots) {
        if (slot < 0x100) {
            out.put(static_cast<FMTWCHAR>(slot));
        } else {
            qtx::datetime::writeCode(slot, fields, in, out);
        }
    }
    uint32_t passLength = out.length();
    if (r.iso) qtx::datetime::rewriteAsIso(fields, out);
    uint32_t length = out.length();
    // The ISO text may be shorter than what it replaces: the rest is left for
    // the terminator to cut off.
    for (size_t i = std::max(length, passLength); i < text.size(); ++i)
        EXPECT_EQ(text[i], 0xBEEF) << "index " << i;
    if (textOut != nullptr) *textOut = text;
    return {narrow(text.data(), length), outcome, userValue, length};
}

class DateTimeCodes : public ::testing::Test {
  protected:
    void TearDown() override { UTSetTimezone(0); }
};

const Slots kDayMonthYear = {FC_DAY, '/', FC_MONTH, '/', FC_YEAR_4};
const Slots kHourMinute = {FC_HOUR_2, ':', FC_MINUTE_2};

TEST_F(DateTimeCodes, SerialsOfThe1900DateSystem) {
    struct Row {
        double value;
        Slots slots;
        const char *text;
    } rows[] = {
        {1, kDayMonthYear, "1/1/1900"},
        {59, kDayMonthYear, "28/2/1900"},
        {60, kDayMonthYear, "28/2/1900"},  // the 29 February 1900 that never was
        {61, kDayMonthYear, "1/3/1900"},
        {59.5, {FC_DAY, '/', FC_MONTH, '/', FC_YEAR_4, ' ', FC_HOUR_2}, "28/2/1900 12"},
        {30000, {FC_DAY_2, '.', FC_MONTH_2, '.', FC_YEAR_2}, "18.02.82"},
        {45000, {FC_YEAR_4, FC_MONTH_2, FC_DAY_2}, "20230315"},
        {0.75, kHourMinute, "18:00"},
        // The last half second of a day carries into the next day.
        {1.9999999,
         {FC_DAY, '/', FC_MONTH, ' ', FC_HOUR_2, ':', FC_MINUTE_2, ':', FC_SECOND_2},
         "2/1 00:00:00"},
        {59.99999999, kDayMonthYear, "28/2/1900"},  // rounds into serial 60
        {60.99999999, kDayMonthYear, "1/3/1900"},
    };
    for (const Row &r : rows) EXPECT_EQ(run({r.value, r.slots}).text, r.text) << r.value;
}

TEST_F(DateTimeCodes, WeekdayWordsFollowTheDateSystem) {
    struct Row {
        double value;
        uint32_t dateFlags;
        uint32_t code;
        const char *text;
    } rows[] = {
        {1, 1, FC_DAY_NAME, "Sunday"},  // 1 January 1900 in the 1900 date system
        {1, 0, FC_DAY_NAME, "Monday"},  // ... and in the real calendar
        {59, 1, FC_DAY_NAME, "Tuesday"},  {61, 1, FC_DAY_NAME, "Thursday"},
        {61, 0, FC_DAY_NAME, "Friday"},                                       // 2 March 1900
        {1, 1, FC_DAY_NAME_SHORT, "Sun"}, {30109, 1, FC_DAY_NAME, "Monday"},  // 7 June 1982
    };
    for (const Row &r : rows) {
        Case in{r.value, {r.code}};
        in.dateFlags = r.dateFlags;
        EXPECT_EQ(run(in).text, r.text) << r.value << " flags " << r.dateFlags;
    }
}

TEST_F(DateTimeCodes, NamesAndReadyMadeDates) {
    // 7 June 1982 is serial 30109 in the 1900 system.
    struct Row {
        Slots slots;
        const char *text;
    } rows[] = {
        {{FC_MONTH_NAME}, "June"},
        {{FC_MONTH_NAME_SHORT, '-', FC_YEAR_2}, "Jun-82"},
        {{FC_MONTH_INITIAL, FC_DAY}, "J7"},  // one character, then the next code
        {{FC_LONG_DATE}, "Monday,June 7, 1982"},
        {{FC_SHORT_DATE}, "6/7/82"},
    };
    for (const Row &r : rows) EXPECT_EQ(run({30109, r.slots}).text, r.text);
}

TEST_F(DateTimeCodes, ShortDateByTheLocale) {
    struct Row {
        uint16_t order, yearDigits, monthDigits, dayDigits;
        uint8_t separator;
        const char *text;
    } rows[] = {
        {1, 4, 2, 2, '.', "07.06.1982"},
        {0, 4, 2, 2, '.', "6.7.1982"},  // month-day-year takes no leading zeros
        {2, 2, 2, 2, '.', "82.06.07"},
        {2, 4, 1, 1, '-', "1982-6-7"},
        {9, 2, 2, 2, '/', "6/7/82"},  // an unknown order is month-day-year
        {1, 4, 2, 2, 0, "07061982"},  // no separator byte, no separator
    };
    for (const Row &r : rows) {
        Case in{30109, {FC_SHORT_DATE}};
        in.locale.dateOrder = r.order;
        in.locale.yearDigits = r.yearDigits;
        in.locale.monthDigits = r.monthDigits;
        in.locale.dayDigits = r.dayDigits;
        in.locale.dateSeparator = r.separator;
        EXPECT_EQ(run(in).text, r.text);
    }
}

TEST_F(DateTimeCodes, TwelveHourClockAndDesignators) {
    struct Row {
        double value;
        Slots slots;
        bool designators;
        const char *text;
    } rows[] = {
        {0.75, kHourMinute, false, "18:00"},
        {0.75, {FC_HOUR, ':', FC_MINUTE_2, ' ', FC_AMPM}, true, "6:00 PM"},
        {0.0, {FC_HOUR, ':', FC_MINUTE_2, ' ', FC_AMPM}, true, "12:00 AM"},
        {0.5, {FC_HOUR, ' ', FC_AMPM}, true, "12 PM"},
        {0.75, {FC_HOUR24, FC_HOUR, ':', FC_MINUTE_2}, true, "18:00"},
        {0.0, {FC_HOUR24, FC_HOUR_2, ':', FC_MINUTE_2}, true, "00:00"},
        {0.25, {FC_HOUR_2, FC_AMPM}, true, "06AM"},
    };
    for (const Row &r : rows) {
        Case in{r.value, r.slots};
        if (r.designators) setDesignators(in.locale);
        EXPECT_EQ(run(in).text, r.text) << r.value;
    }
}

TEST_F(DateTimeCodes, WideDesignatorSetsTheUserValue) {
    Case in{0.25, {FC_AMPM}};
    setDesignators(in.locale);
    const FMTWCHAR wide[4] = {0x5348, 0x524D, 0, 0};  // two 16-bit characters
    std::memcpy(in.locale.amText, wide, 8);
    in.locale.amSize = 4;
    Result r = run(in);
    EXPECT_EQ(r.text, "\\u21320\\u21069");
    EXPECT_EQ(r.userValue, 0x14B00000u);
    // An 8-bit text of size 2 leaves the user value alone.
    Case narrowText{0.25, {FC_AMPM}};
    setDesignators(narrowText.locale);
    EXPECT_EQ(run(narrowText).userValue, 7u);
    // A size beyond the 8-byte field reads no further than the field.
    in.locale.amSize = 0xFFFFFFFFu;
    std::memcpy(in.locale.amText, "ABCDEFGH", 8);
    EXPECT_EQ(run(in).length, 4u);
}

TEST_F(DateTimeCodes, ElapsedCounts) {
    struct Row {
        double value;
        Slots slots;
        const char *text;
    } rows[] = {
        {1.5, {FC_ELAPSED, FC_HOUR, FC_TIME_SEPARATOR, FC_MINUTE_2}, "36:00"},
        {1.5, {FC_ELAPSED_MINUTES}, "2160"},
        {5000, {FC_ELAPSED, FC_HOUR}, "120000"},
        {5000, {FC_ELAPSED, FC_HOUR_2}, "120000"},  // all digits, never past '9'
        {0.25, {FC_ELAPSED, FC_HOUR_2}, "06"},
        {60, {FC_ELAPSED, FC_HOUR}, "1440"},  // the fake 29 February counts as a day
        {1.9999999, {FC_ELAPSED, FC_HOUR, ':', FC_MINUTE_2, ':', FC_SECOND_2}, "48:00:00"},
        // Past 49,710 days the seconds no longer fit 32 bits: the count goes on.
        {100000, {FC_ELAPSED, FC_HOUR, ':', FC_MINUTE_2, ':', FC_SECOND_2}, "2400000:00:00"},
        {49711.5, {FC_ELAPSED, FC_HOUR}, "1193076"},
        {100000, {FC_ELAPSED_MINUTES, ':', FC_SECOND_2}, "144000000:00"},
        {2e9, {FC_ELAPSED, FC_HOUR}, "48000000000"},
    };
    for (const Row &r : rows) EXPECT_EQ(run({r.value, r.slots}).text, r.text) << r.value;

    // The count is the value's own length, whatever the date base.
    Case base1904{1.5, {FC_ELAPSED, FC_HOUR}};
    base1904.dateBase = 2416481;
    base1904.dateFlags = 0;
    EXPECT_EQ(run(base1904).text, "36");
    // A PM text does not put an elapsed count on the 12-hour clock.
    Case twelve{1.5, {FC_ELAPSED, FC_HOUR_2}};
    setDesignators(twelve.locale);
    EXPECT_EQ(run(twelve).text, "36");
    // Durations are not moved into the time zone.
    UTSetTimezone(4);
    EXPECT_EQ(run({1.5, {FC_ELAPSED, FC_HOUR, ':', FC_MINUTE_2}}).text, "36:00");
}

TEST_F(DateTimeCodes, ZoneStepMovesShownDates) {
    UTSetTimezone(-4);
    EXPECT_EQ(run({61, kDayMonthYear}).text, "28/2/1900");
    EXPECT_EQ(run({0.25, kHourMinute}).text, "05:00");
    EXPECT_EQ(run({0.0, kHourMinute}).text, "23:00");  // no date to move back into
    UTSetTimezone(4);
    EXPECT_EQ(run({61, kDayMonthYear}).text, "1/3/1900");
    EXPECT_EQ(run({1.5, {FC_HOUR, ':', FC_MINUTE_2}}).text, "13:00");
}

TEST_F(DateTimeCodes, IsoOptionRewritesFromTheFields) {
    UTSetTimezone(4);
    const Slots dateAndTime = {FC_DAY, '/',     FC_MONTH, '/',        FC_YEAR_4,
                               ' ',    FC_HOUR, ':',      FC_MINUTE_2};
    struct Row {
        Slots slots;
        const char *text;
    } rows[] = {
        {dateAndTime, "1900-01-01T13:00:00+01:00"},
        {kDayMonthYear, "1900-01-01"},
        {kHourMinute, "13:00:00+01:00"},
        {{'x', 'y'}, "xy"},  // nothing dated: the text stays
        {{FC_DATE_SEPARATOR, FC_HOUR}, "0000-00-00T13:00:00+01:00"},
    };
    for (const Row &r : rows) {
        Case in{1.5, r.slots};
        in.iso = true;
        EXPECT_EQ(run(in).text, r.text);
    }
    UTSetTimezone(0);
    Case elapsed{1.5, {FC_ELAPSED, FC_HOUR}};
    elapsed.iso = true;
    EXPECT_EQ(run(elapsed).text, "36:00:00Z");  // the hour count, no date code shown
}

TEST_F(DateTimeCodes, InvalidDates) {
    struct Row {
        double value;
        uint32_t dateBase;
        Slots slots;
        FieldsOutcome outcome;
    } rows[] = {
        {0, 0, kDayMonthYear, FieldsOutcome::kInvalidDate},   // day number 0
        {-5, 0, kDayMonthYear, FieldsOutcome::kInvalidDate},  // negative day number
        {4026531841.0, 0, kDayMonthYear, FieldsOutcome::kOutOfRange},
        {-4026531841.0, 0, kHourMinute, FieldsOutcome::kReady},  // a fraction only
        {-4026531841.0, 0, kDayMonthYear, FieldsOutcome::kOutOfRange},
        {1e300, 0, kDayMonthYear, FieldsOutcome::kOutOfRange},
        {-1e300, 0, kHourMinute, FieldsOutcome::kReady},
        {1000000, 0, kDayMonthYear, FieldsOutcome::kInvalidDate},  // year -1975
    };
    for (const Row &r : rows) {
        Case in{r.value, r.slots};
        in.dateBase = r.dateBase;
        in.dateFlags = 0;
        EXPECT_EQ(run(in).outcome, r.outcome) << r.value;
    }
    EXPECT_EQ(qtx::datetime::invalidDateWordRoom(FieldsOutcome::kOutOfRange), 255u);
    EXPECT_EQ(qtx::datetime::invalidDateWordRoom(FieldsOutcome::kInvalidDate), 79u);
}

TEST_F(DateTimeCodes, ValuesWithoutFields) {
    // A negative value with a fraction, or one beyond a 32-bit day number,
    // derives no field: zeros, and no month name.
    Case negative{-0.25, {FC_HOUR_2, ':', FC_MINUTE_2, ':', FC_SECOND_2}};
    negative.dateBase = 0;
    EXPECT_EQ(run(negative).text, "00:00:00");
    Case nan{std::nan(""), {FC_DAY, '/', FC_MONTH_NAME, '/', FC_YEAR_4, ' ', FC_HOUR_2}};
    EXPECT_EQ(run(nan).text, "0//0000 00");
    Case big{3e9, {FC_DAY_2, FC_MONTH_NAME, FC_YEAR_2}};
    big.dateBase = 0;
    EXPECT_EQ(run(big).text, "0000");
    // Year 12345 keeps all its digits.
    Case far{0, {FC_YEAR_4}};
    far.dateBase = 6230000;
    EXPECT_EQ(run(far).text, "12345");
}

TEST_F(DateTimeCodes, LocaleBytesAreWidened) {
    Case in{30109, {FC_DAY, FC_DATE_SEPARATOR, FC_MONTH, FC_TIME_SEPARATOR}};
    in.locale.dateSeparator = 0xA0;
    in.locale.timeSeparator = 0xE9;
    EXPECT_EQ(run(in).text, "7\\u1606\\u233");
}

// Every handler stops at the limit: a sentinel right after it stays, whatever
// the limit, and words are fetched with only the room that is left.
TEST_F(DateTimeCodes, NothingLandsAtOrPastTheLimit) {
    const Slots slots = {FC_LONG_DATE,  ' ',       FC_DAY_NAME, FC_MONTH_NAME, FC_MONTH_INITIAL,
                         FC_SHORT_DATE, FC_YEAR_4, FC_HOUR_2,   FC_AMPM,       FC_DAY_NAME_SHORT};
    Case full{30109.75, slots};
    setDesignators(full.locale);
    std::string whole = run(full).text;
    for (uint32_t limit = 0; limit <= whole.size() + 2; ++limit) {
        Case cut = full;
        cut.limit = limit;
        std::vector<FMTWCHAR> text;
        Result r = run(cut, &text);
        EXPECT_LE(r.length, limit);
        for (size_t i = limit; i < text.size(); ++i) ASSERT_EQ(text[i], 0xBEEF) << limit;
    }
    Case iso = full;
    iso.iso = true;
    UTSetTimezone(-22);
    std::string isoWhole = run(iso).text;
    EXPECT_EQ(isoWhole, "1982-06-07T12:30:00-05:30");
    for (uint32_t limit = 0; limit <= isoWhole.size(); ++limit) {
        Case cut = iso;
        cut.limit = limit;
        EXPECT_EQ(run(cut).text, isoWhole.substr(0, limit));
    }
}

}  // namespace
