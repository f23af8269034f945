// Calendar arithmetic: fixed dates, the 1900 date system, DOS date-times,
// second counts, and property tests against an independent civil calendar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "qtxfmt.h"

namespace {

struct Date {
    int32_t day, month, year;
    bool operator==(const Date &o) const {
        return day == o.day && month == o.month && year == o.year;
    }
};

std::ostream &operator<<(std::ostream &os, const Date &d) {
    return os << d.day << "/" << d.month << "/" << d.year;
}

Date gregorian(uint32_t dayNumber) {
    Date d{-99, -99, -99};
    FMTj2g(dayNumber, &d.day, &d.month, &d.year);
    return d;
}

Date julian(uint32_t dayNumber) {
    Date d{-99, -99, -99};
    FMTj2j(dayNumber, &d.day, &d.month, &d.year);
    return d;
}

// Proleptic Gregorian date of a day number by the days-from-civil algorithm
// run backwards (H. Hinnant's civil_from_days), on days since 1970-01-01.
Date civilFromDayNumber(int64_t dayNumber) {
    int64_t z = dayNumber - 2440588 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int32_t>(d), static_cast<int32_t>(m),
            static_cast<int32_t>(m <= 2 ? y + 1 : y)};
}

TEST(Gregorian, FixedDayNumbers) {
    struct Row {
        uint32_t dayNumber;
        Date date;
    } rows[] = {
        {2415021, {1, 1, 1900}}, {2451545, {1, 1, 2000}}, {2299161, {15, 10, 1582}},
        {1721424, {30, 12, 0}},  {1721120, {1, 3, 0}},    {1721119, {1, 3, 0}},
        {2445128, {7, 6, 1982}}, {0, {0, 0, 0}},
    };
    for (const Row &r : rows) EXPECT_EQ(gregorian(r.dayNumber), r.date) << r.dayNumber;
}

TEST(Gregorian, AgreesWithCivilCalendarFromYear1To3000) {
    for (uint32_t n = 1721424; n <= 2816787; ++n) {
        Date expected = civilFromDayNumber(n);
        Date got = gregorian(n);
        ASSERT_EQ(got, expected) << "day number " << n;
        ASSERT_EQ(FMTweekday(n), static_cast<int32_t>(n % 7)) << n;
    }
}

// Algorithm 199 as the formatter computed every date before its shortcut
// from 1 March of the year 0 on (truncating division, so earlier day numbers
// keep their own dates).
Date algorithm199(uint32_t dayNumber) {
    int64_t j = static_cast<int64_t>(dayNumber) - 1721119;
    int64_t c = (4 * j - 1) / 146097;
    int64_t d = (4 * j - 1 - 146097 * c) / 4;
    int64_t y = (4 * d + 3) / 1461;
    d = (4 * d + 3 - 1461 * y + 4) / 4;
    int64_t m = (5 * d - 3) / 153;
    int64_t dd = (5 * d - 3 - 153 * m + 5) / 5;
    y = 100 * c + y;
    if (m < 10) {
        m += 3;
    } else {
        m -= 9;
        y += 1;
    }
    return Date{static_cast<int32_t>(dd), static_cast<int32_t>(m), static_cast<int32_t>(y)};
}

TEST(Gregorian, TheShortcutFromMarchOfYear0GivesAlgorithm199sDates) {
    auto check = [](uint32_t n) { ASSERT_EQ(gregorian(n), algorithm199(n)) << "day number " << n; };
    for (uint32_t n = 1; n <= 1721120 + 1500000; ++n) check(n);  // to the year 4107
    for (uint32_t n = 0xFFFFFFFFu; n >= 0xFFFFFFFFu - 100000; --n) check(n);
    for (uint64_t n = 1721120; n <= 0xFFFFFFFFu; n += 997) check(static_cast<uint32_t>(n));
}

TEST(Gregorian, LargeDayNumbersStayConsistent) {
    // Beyond 538592031 a 32-bit computation overflows; every u32 gives a real date.
    for (uint32_t n : {538592031u, 538592032u, 1000000000u, 4000000000u, 0xFFFFFFFFu})
        EXPECT_EQ(gregorian(n), civilFromDayNumber(n)) << n;
}

TEST(JulianCalendar, FixedDayNumbers) {
    struct Row {
        uint32_t dayNumber;
        Date date;
    } rows[] = {
        {2415021, {20, 12, 1899}},
        {2299161, {5, 10, 1582}},
        {1721424, {1, 1, 1}},
        {1721789, {1, 1, 2}},
        {1721423, {31, 12, 0}},
        {1721058, {1, 1, 0}},
        {0, {0, 0, 0}},
    };
    for (const Row &r : rows) EXPECT_EQ(julian(r.dayNumber), r.date) << r.dayNumber;
}

// Walking day by day, each Julian date follows its predecessor under the rule
// "every year divisible by 4 is a leap year"; months and days stay in range.
TEST(JulianCalendar, ConsecutiveDaysAdvanceOneCalendarDay) {
    auto length = [](int32_t month, int32_t year) {
        constexpr int32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool leap = ((year % 4) + 4) % 4 == 0;
        return days[month - 1] + (month == 2 && leap ? 1 : 0);
    };
    Date previous = julian(1);
    for (uint32_t n = 2; n <= 2816787; ++n) {
        Date d = julian(n);
        ASSERT_TRUE(d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= length(d.month, d.year))
            << n << " " << d;
        Date expected = previous;
        if (++expected.day > length(expected.month, expected.year)) {
            expected.day = 1;
            if (++expected.month > 12) {
                expected.month = 1;
                ++expected.year;
            }
        }
        ASSERT_EQ(d, expected) << n;
        previous = d;
    }
    // The top of the range reads no table out of bounds either.
    Date top = julian(0xFFFFFFFFu);
    EXPECT_TRUE(top.month >= 1 && top.month <= 12 && top.day >= 1 && top.day <= 31);
}

TEST(Weekday, IsTheDayNumberModuloSeven) {
    EXPECT_EQ(FMTweekday(2415021), 0);  // 1 January 1900, Monday
    EXPECT_EQ(FMTweekday(2451545), 5);  // 1 January 2000, Saturday
    EXPECT_EQ(FMTweekday(2445128), 0);
    for (uint32_t n : {1u, 6u, 7u, 2445127u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu})
        EXPECT_EQ(FMTweekday(n), static_cast<int32_t>(n % 7)) << n;
}

TEST(JulianToDate, The1900DateSystemRepeatsTheLastOfFebruary) {
    struct Row {
        uint32_t dayNumber;
        uint32_t flags;
        Date date;
        int32_t weekday;
    } rows[] = {
        {2415079, 1, {28, 2, 1900}, 2},
        {2415080, 1, {28, 2, 1900}, 2},
        {2415081, 1, {1, 3, 1900}, 3},
        {2415080, 0, {1, 3, 1900}, 3},
        {1721423, 0, {0, 0, 0}, 1721423 % 7},
        {1721424, 0, {30, 12, 0}, 1721424 % 7},
        {0, 1, {0, 0, 0}, 0},
    };
    for (const Row &r : rows) {
        Date d{-99, -99, -99};
        int32_t weekday = -99;
        FMTConvertJulianToDate(r.dayNumber, &d.day, &d.month, &d.year, &weekday, r.flags);
        EXPECT_EQ(d, r.date) << r.dayNumber << " flags " << r.flags;
        EXPECT_EQ(weekday, r.weekday) << r.dayNumber << " flags " << r.flags;
    }
    // Serial 60 under the 1900 system (base 2415020) is 28 February 1900.
    Date d{};
    int32_t weekday = 0;
    FMTConvertJulianToDate(2415020 + 60, &d.day, &d.month, &d.year, &weekday, 1);
    EXPECT_EQ(d, (Date{28, 2, 1900}));
}

TEST(DaysToSeconds, CountsFrom1900WithItsLeapDay) {
    struct Row {
        int32_t day, month, year;
        uint32_t seconds;
    } rows[] = {
        {1, 1, 1900, 86400u},
        {28, 2, 1900, 59u * 86400u},
        {1, 3, 1900, 5270400u},  // day 61: 1900 counts as a leap year
        {1, 1, 1901, 367u * 86400u},
        {1, 3, 1904, (365u * 4 + 1 + 59 + 1 + 1) * 86400u},
        {31, 12, 1899, 0u},
        {1, 0, 2000, 0u},
        {1, 13, 2000, 0u},  // no month 13: no read past the month table
        {1, 15, 2000, 0u},
        {5, 2, 2036, 49710u * 86400u},
        {6, 2, 2036, static_cast<uint32_t>(49711ull * 86400ull)},  // wraps past 2^32
    };
    for (const Row &r : rows)
        EXPECT_EQ(FMTConvertDaysToSeconds(r.day, r.month, r.year), r.seconds)
            << r.day << "/" << r.month << "/" << r.year;
    // Extreme arguments are defined (unsigned wrap), not undefined behaviour.
    FMTConvertDaysToSeconds(INT32_MAX, 12, INT32_MAX);
    FMTConvertDaysToSeconds(INT32_MIN, 12, 2000);
}

// Packs a DOS date-time.
double dos(uint32_t year, uint32_t month, uint32_t day, uint32_t hour = 0, uint32_t minute = 0,
           uint32_t twoSeconds = 0) {
    uint32_t date = ((year - 1980) << 9) | (month << 5) | day;
    uint32_t time = (hour << 11) | (minute << 5) | twoSeconds;
    return static_cast<double>((date << 16) | time);
}

double dosDays(double packed) {
    FMTConvertDosDateToSODate(&packed);
    return packed;
}

TEST(DosDate, DaysFrom1980) {
    struct Row {
        double packed;
        double days;
    } rows[] = {
        {dos(1980, 1, 1), 1.0},
        {dos(1980, 12, 31), 366.0},
        {dos(1981, 1, 1), 367.0},
        {dos(1980, 3, 1), 61.0},
        {dos(1980, 1, 1, 12, 0, 0), 1.5},
        {dos(1980, 1, 1, 0, 0, 1), 1.0 + 2.0 / 86400.0},
        {dos(2044, 1, 1), 1.0 + 64 * 365 + 16},        // the seventh year bit
        {dos(2100, 3, 1), 1.0 + 120 * 365 + 30 + 59},  // 2100 is no leap year
        {dos(2101, 1, 1), 1.0 + 121 * 365 + 30},
        {dos(1980, 13, 1), 0.0},
        {dos(1980, 0, 1), 0.0},
    };
    for (const Row &r : rows) EXPECT_DOUBLE_EQ(dosDays(r.packed), r.days) << r.packed;
    // Unvalidated time fields may exceed a day (31:63:62).
    EXPECT_GT(dosDays(dos(1980, 1, 1, 31, 63, 31)), 2.0);
    // Values that fit no integer read as the date-time 0 (month 0): 0.0.
    EXPECT_EQ(dosDays(1e300), 0.0);
    EXPECT_EQ(dosDays(NAN), 0.0);
    EXPECT_EQ(dosDays(-INFINITY), 0.0);
}

TEST(DosDate, StrictlyIncreasingDayByDay) {
    double previous = 0.0;
    for (uint32_t year = 1980; year <= 2107; ++year)
        for (uint32_t month = 1; month <= 12; ++month) {
            constexpr uint32_t days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
            uint32_t length = days[month - 1] + (month == 2 && leap ? 1 : 0);
            for (uint32_t day = 1; day <= length; ++day) {
                double d = dosDays(dos(year, month, day));
                ASSERT_EQ(d, previous + 1.0) << year << "-" << month << "-" << day;
                previous = d;
            }
        }
}

TEST(JulianToSeconds, RoundsTenthsHalfUp) {
    struct Row {
        double value;
        uint32_t seconds;
        uint32_t hundredths;
    } rows[] = {
        {0.5, 43200, 0},
        {2451545.5, 43200, 0},  // the whole part is ignored
        {0.0, 0, 0},
        {10.5 / 86400.0, 11, 50},  // 10.5 s: tenths end in 5, rounds up
        {10.4 / 86400.0, 10, 40},
        {0.999999, 86400, 91},  // last half second of the day
        {-0.25, 21600, 0},      // a negative fraction counts by magnitude
    };
    for (const Row &r : rows) {
        uint32_t hundredths = 99999;
        EXPECT_EQ(FMTConvertJulianToSeconds(r.value, &hundredths), r.seconds) << r.value;
        EXPECT_EQ(hundredths, r.hundredths) << r.value;
    }
    uint32_t hundredths = 99999;
    EXPECT_EQ(FMTConvertJulianToSeconds(NAN, &hundredths), 0u);
    EXPECT_EQ(hundredths, 0u);
    EXPECT_EQ(FMTConvertJulianToSeconds(INFINITY, &hundredths), 0u);
}

TEST(SecondsToTime, ClockAndTotal) {
    uint32_t h = 0, m = 0, s = 0;
    FMTConvertSecondsToTime(90000, &h, &m, &s);
    EXPECT_EQ(h * 10000 + m * 100 + s, 10000u);  // 1:00:00
    FMTConvertSecondsToTotalTime(90000, &h, &m, &s);
    EXPECT_EQ(h * 10000 + m * 100 + s, 250000u);  // 25:00:00
    FMTConvertSecondsToTime(0xFFFFFFFFu, &h, &m, &s);
    EXPECT_LT(h, 24u);
    EXPECT_EQ(m, (0xFFFFFFFFu % 3600u) / 60u);
    EXPECT_EQ(s, 0xFFFFFFFFu % 60u);
    FMTConvertSecondsToTime(3661, &h, &m, &s);
    EXPECT_EQ(h * 10000 + m * 100 + s, 10101u);
}

}  // namespace
