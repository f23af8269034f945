// Date and time formats through FMTFormatNumber: stored runs of date/time
// codes and literals, the 1900 date system, elapsed counts, the ISO option,
// the user value of 16-bit designators and the capacity of the text.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "qtxfmt.h"
#include "qtxut_host.h"
#include "support/fixtures.h"

namespace {

using qtx::test::callIn1900;
using qtx::test::code;
using qtx::test::Formatted;
using qtx::test::kBase1900;
using qtx::test::NumberCall;
using qtx::test::Options;
using qtx::test::Store;
using qtx::test::text;
using qtx::test::toUtf8;

class DateFormats : public ::testing::Test {
  protected:
    void TearDown() override { UTSetTimezone(0); }

    // The 1900 date system on the 24-hour clock (en-GB has no AM/PM texts).
    Formatted run(uint32_t formatId, double value, DAHANDLE options = nullptr,
                  uint32_t textSize = 256) {
        NumberCall call = callIn1900(store, formatId, value);
        call.options = options != nullptr ? options : gb.get();
        call.textSize = textSize;
        return qtx::test::format(call);
    }
    std::string show(uint32_t formatId, double value, DAHANDLE options = nullptr) {
        return toUtf8(run(formatId, value, options).text);
    }

    Store store;
    Options gb{"en-GB"};
};

TEST_F(DateFormats, DayMonthYearOfThe1900System) {
    uint32_t dmy =
        store.addRun({code(FC_DAY), text(u"/"), code(FC_MONTH), text(u"/"), code(FC_YEAR_4)});
    uint32_t dmyHour = store.addRun({code(FC_DAY), text(u"/"), code(FC_MONTH), text(u"/"),
                                     code(FC_YEAR_4), text(u" "), code(FC_HOUR_2)});
    struct Row {
        uint32_t format;
        double value;
        const char *text;
    } rows[] = {
        {dmy, 1, "1/1/1900"},
        {dmy, 59, "28/2/1900"},
        {dmy, 60, "28/2/1900"},
        {dmy, 61, "1/3/1900"},
        {dmyHour, 59.5, "28/2/1900 12"},
        {dmy, 30109, "7/6/1982"},
        {dmyHour, 1.9999999, "2/1/1900 00"},  // the rounded midnight starts the next day
    };
    for (const Row &r : rows) EXPECT_EQ(show(r.format, r.value), r.text) << r.value;
}

TEST_F(DateFormats, WeekdayWords) {
    uint32_t name = store.addRun({code(FC_DAY_NAME)});
    uint32_t shortName = store.addRun({code(FC_DAY_NAME_SHORT)});
    EXPECT_EQ(show(name, 1), "Sunday");  // 1 January 1900 in the 1900 date system
    EXPECT_EQ(show(name, 61), "Thursday");
    EXPECT_EQ(show(shortName, 1), "Sun");
    NumberCall call;
    call.chunks = store;
    call.formatId = name;
    call.value = 1;
    call.dateBase = kBase1900;
    call.dateFlags = 0;
    EXPECT_EQ(toUtf8(qtx::test::format(call).text), "Monday");  // the real calendar
}

TEST_F(DateFormats, ElapsedCounts) {
    uint32_t hoursMinutes =
        store.addRun({code(FC_ELAPSED), code(FC_HOUR), code(FC_TIME_SEPARATOR), code(FC_MINUTE_2)});
    uint32_t minutes = store.addRun({code(FC_ELAPSED_MINUTES)});
    uint32_t hours = store.addRun({code(FC_ELAPSED), code(FC_HOUR)});
    uint32_t hours2 = store.addRun({code(FC_ELAPSED), code(FC_HOUR_2)});
    EXPECT_EQ(show(hoursMinutes, 1.5), "36:00");
    EXPECT_EQ(show(minutes, 1.5), "2160");
    EXPECT_EQ(show(hours, 5000), "120000");
    EXPECT_EQ(show(hours2, 5000), "120000");
}

TEST_F(DateFormats, IsoOption) {
    Options iso("en-GB");
    iso.set(FMTOPT_ISO8601, 1);
    UTSetTimezone(4);
    uint32_t dateTime =
        store.addRun({code(FC_DAY), text(u"/"), code(FC_MONTH), text(u"/"), code(FC_YEAR_4),
                      text(u" "), code(FC_HOUR), text(u":"), code(FC_MINUTE_2)});
    uint32_t dateOnly =
        store.addRun({code(FC_DAY), text(u"."), code(FC_MONTH), text(u"."), code(FC_YEAR_2)});
    uint32_t timeOnly = store.addRun({code(FC_HOUR), text(u"h"), code(FC_MINUTE_2)});
    uint32_t number =
        store.addRun({code(FC_DIGIT_ZERO), code(FC_DECIMAL_POINT), code(FC_DIGIT_ZERO)});
    EXPECT_EQ(show(dateTime, 1.5, iso), "1900-01-01T13:00:00+01:00");
    EXPECT_EQ(show(dateOnly, 1.5, iso), "1900-01-01");
    EXPECT_EQ(show(timeOnly, 1.5, iso), "13:00:00+01:00");
    EXPECT_EQ(show(number, 1.5, iso), "1.5");
    EXPECT_EQ(show(dateTime, 1.5), "1/1/1900 13:00");  // option not set
}

TEST_F(DateFormats, DesignatorsAndUserValue) {
    uint32_t clock =
        store.addRun({code(FC_HOUR), text(u":"), code(FC_MINUTE_2), text(u" "), code(FC_AMPM)});
    Options us("en-US");
    EXPECT_EQ(show(clock, 0.75, us), "6:00 PM");
    EXPECT_EQ(show(clock, 0.0, us), "12:00 AM");
    Formatted narrow = run(clock, 0.25, us);
    EXPECT_EQ(narrow.userValue, 0xEEEEEEEEu);  // an 8-bit designator leaves it alone
    Options ko("ko-KR");
    Formatted wide = run(clock, 0.25, ko);
    EXPECT_EQ(toUtf8(wide.text), "6:00 \uC624\uC804");
    EXPECT_EQ(wide.userValue, 0x14B00000u);
}

TEST_F(DateFormats, InvalidDateWord) {
    uint32_t dmy = store.addRun({code(FC_DAY), text(u"/"), code(FC_MONTH)});
    NumberCall call;
    call.chunks = store;
    call.formatId = dmy;
    call.value = 0;  // day number 0 with base 0
    call.options = gb.get();
    Formatted f = qtx::test::format(call);
    EXPECT_EQ(toUtf8(f.text), "Invalid date");
    EXPECT_EQ(f.result, 12u);
    call.value = 5e9;  // out of range
    EXPECT_EQ(toUtf8(qtx::test::format(call).text), "Invalid date");
}

// Under every text size the date text is cut before the last character of the
// buffer, the terminator stands at the result and nothing follows it.
TEST_F(DateFormats, CapacityRule) {
    uint32_t longDate = store.addRun({code(FC_LONG_DATE), text(u" "), code(FC_DAY_NAME), text(u" "),
                                      code(FC_MONTH_NAME), code(FC_SHORT_DATE),
                                      code(FC_MONTH_INITIAL), code(FC_AMPM)});
    uint32_t invalid = store.addRun({code(FC_DAY)});
    Options iso("en-US");
    iso.set(FMTOPT_ISO8601, 1);
    const std::string whole = show(longDate, 30109.75);
    for (uint32_t size = 0; size <= whole.size() + 2; ++size) {
        for (uint32_t format : {longDate, invalid}) {
            for (DAHANDLE options : {gb.get(), iso.get()}) {
                NumberCall call;
                call.chunks = store;
                call.formatId = format;
                call.value = format == invalid ? -5.0 : 30109.75;
                call.dateBase = format == invalid ? 0 : kBase1900;
                call.dateFlags = 1;
                call.options = options;
                call.textSize = size;
                Formatted f = qtx::test::format(call);
                if (size == 0) {
                    EXPECT_EQ(f.result, 0u);
                    continue;
                }
                ASSERT_LT(f.result, size);
                EXPECT_EQ(f.buffer[f.result], 0) << size;
                // The last character is the terminator's alone; the ISO text may
                // leave what it replaced behind its terminator, the plain pass nothing.
                if (f.result < size - 1) {
                    EXPECT_EQ(f.buffer[size - 1], 0xEEEE) << size;
                }
                if (options == gb.get()) {
                    for (uint32_t i = f.result + 1; i < size; ++i)
                        ASSERT_EQ(f.buffer[i], 0xEEEE) << "size " << size << " index " << i;
                }
            }
        }
    }
    EXPECT_EQ(whole, "Monday,June 7, 1982 Monday June07/06/1982J");
}

// Proleptic Gregorian date of a day number (days-from-civil run backwards).
std::string civilDate(int64_t dayNumber) {
    int64_t z = dayNumber - 2440588 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    char text[80];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return text;
}

// Random serials of the 1900 system up to the year 9999, with a time of day:
// the date codes agree with the civil calendar (serials from 61 on are one
// day behind the day numbers, for the 29 February 1900 the system counts) and
// the clock with the seconds of the fraction.
TEST_F(DateFormats, RandomSerialsMatchTheCivilCalendar) {
    uint32_t iso = store.addRun({code(FC_YEAR_4), text(u"-"), code(FC_MONTH_2), text(u"-"),
                                 code(FC_DAY_2), text(u" "), code(FC_HOUR_2), text(u":"),
                                 code(FC_MINUTE_2), text(u":"), code(FC_SECOND_2)});
    std::mt19937 random(1982);
    std::uniform_int_distribution<int64_t> days(1, 2958465);
    std::uniform_int_distribution<int64_t> seconds(0, 86399);
    for (int i = 0; i < 3000; ++i) {
        int64_t serial = days(random);
        int64_t second = seconds(random);
        // The middle of the second, well away from any rounding edge.
        double value = static_cast<double>(serial) + (static_cast<double>(second) + 0.25) / 86400.0;
        int64_t dayNumber = kBase1900 + serial - (serial >= 61 ? 1 : 0);
        char clock[80];
        std::snprintf(
            clock, sizeof clock, " %02lld:%02lld:%02lld", static_cast<long long>(second / 3600),
            static_cast<long long>(second / 60 % 60), static_cast<long long>(second % 60));
        ASSERT_EQ(show(iso, value), civilDate(dayNumber) + clock) << serial;
    }
}

}  // namespace
