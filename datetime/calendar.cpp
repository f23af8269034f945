// Calendar arithmetic: day numbers to Gregorian and Julian dates, weekdays,
// DOS date-times, 1900 second counts and times of day. Pure functions, no tables
// beyond the month lengths.
#include "datetime/calendar.h"

#include <cmath>
#include <cstdint>

#include "qtxfmt.h"

namespace qtx::datetime {
namespace {

void writeDate(int32_t *day, int32_t *month, int32_t *year, int64_t d, int64_t m, int64_t y) {
    *day = static_cast<int32_t>(d);
    *month = static_cast<int32_t>(m);
    *year = static_cast<int32_t>(y);
}

// Integer part of a double as the runtime's 64-bit truncation gives it; a value
// outside the 64-bit range (or NaN) gives the "integer indefinite" 2^63, whose
// low 32 bits are 0.
int64_t truncateTo64(double value) {
    if (!(std::fabs(value) < 9223372036854775808.0)) return INT64_MIN;
    return static_cast<int64_t>(value);
}

// Number of leap days of the DOS years 1980 .. 1979 + yearsSince1980 (the years
// before the date's own year), by the Gregorian rule: 2100 is not a leap year.
int32_t dosLeapDaysBefore(int32_t yearsSince1980) {
    int32_t leaps = (yearsSince1980 + 3) / 4;
    if (yearsSince1980 > 120) --leaps;  // 2100
    return leaps;
}

bool isDosLeapYear(int32_t yearsSince1980) {
    return yearsSince1980 % 4 == 0 && yearsSince1980 != 120;
}

}  // namespace
}  // namespace qtx::datetime

using namespace qtx::datetime;

// Algorithm 199 of the ACM (Gregorian date of a day number), in 64-bit
// arithmetic so that every 32-bit day number gives a consistent date; from
// 1 March of the year 0 on, the same dates by fewer operations.
extern "C" QTXFMT_API void FMTj2g(uint32_t dayNumber, int32_t *day, int32_t *month, int32_t *year) {
    if (dayNumber == 0) {
        writeDate(day, month, year, 0, 0, 0);
        return;
    }
    if (dayNumber >= kFirstComputationalDay) {
        const CivilDate date = civilFromDayNumber(dayNumber);
        writeDate(day, month, year, date.day, date.month, date.year);
        return;
    }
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
    writeDate(day, month, year, dd, m, y);
}

// Julian-calendar date: four-year cycles of 1461 days, of which the fourth
// year (divisible by 4) is the leap year. Floor division keeps day numbers
// before 1 January of year 1 in the proleptic years 0, -1, ...
extern "C" QTXFMT_API void FMTj2j(uint32_t dayNumber, int32_t *day, int32_t *month, int32_t *year) {
    if (dayNumber == 0) {
        writeDate(day, month, year, 0, 0, 0);
        return;
    }
    int64_t n = static_cast<int64_t>(dayNumber) - kFirstDateDay;
    int64_t cycle = n >= 0 ? n / 1461 : -((-n + 1460) / 1461);
    int64_t inCycle = n - 1461 * cycle;  // 0 .. 1460
    int64_t yearInCycle = inCycle / 365;
    if (yearInCycle > 3) yearInCycle = 3;  // the last day of the leap year
    int64_t y = 4 * cycle + yearInCycle + 1;
    int64_t dayOfYear = inCycle - 365 * yearInCycle;  // 0 .. 365
    bool leap = yearInCycle == 3;
    int64_t m = 1;
    for (; m < 12; ++m) {
        int64_t length = kMonthDays[m - 1] + (m == 2 && leap ? 1 : 0);
        if (dayOfYear < length) break;
        dayOfYear -= length;
    }
    writeDate(day, month, year, dayOfYear + 1, m, y);
}

extern "C" QTXFMT_API int32_t FMTweekday(uint32_t dayNumber) { return weekdayOf(dayNumber); }

extern "C" QTXFMT_API void FMTConvertJulianToDate(uint32_t dayNumber, int32_t *day, int32_t *month,
                                                  int32_t *year, int32_t *weekday,
                                                  uint32_t dateFlags) {
    // The 1900 date system counts a 29 February 1900 that never was.
    if ((dateFlags & 1u) != 0 && dayNumber > kLastOfFebruary1900) --dayNumber;
    *weekday = weekdayOf(dayNumber);
    if (dayNumber < kFirstDateDay) {
        writeDate(day, month, year, 0, 0, 0);
        return;
    }
    FMTj2g(dayNumber, day, month, year);
}

// Seconds from 31 December 1899 in the 1900 date system (1900 counted as a
// leap year), modulo 2^32. Years before 1900 and months outside 1..12 give 0.
extern "C" QTXFMT_API uint32_t FMTConvertDaysToSeconds(int32_t day, int32_t month, int32_t year) {
    if (year < 1900 || month < 1 || month > 12) return 0;
    uint32_t years = static_cast<uint32_t>(year) - 1900u;
    uint32_t days = years * 365u;
    days += (static_cast<uint32_t>(year) - 1897u) / 4u;  // years 1900 .. year-1 divisible by 4
    if (year % 4 == 0 && month > 2) days += 1;
    days += static_cast<uint32_t>(daysBeforeMonth(month));
    days += static_cast<uint32_t>(day);
    return days * 86400u;
}

// DOS date-time (held in a double) to days from 31 December 1979 plus the time
// as a fraction of a day. Time fields are not validated; a month outside 1..12
// gives 0.0.
extern "C" QTXFMT_API void FMTConvertDosDateToSODate(double *dosDateTime) {
    uint32_t packed = static_cast<uint32_t>(static_cast<uint64_t>(truncateTo64(*dosDateTime)));
    uint32_t time = packed & 0xFFFFu;
    uint32_t date = packed >> 16;
    uint32_t seconds = (((time >> 11) * 60u) + ((time >> 5) & 0x3Fu)) * 60u + 2u * (time & 0x1Fu);
    int32_t month = static_cast<int32_t>((date >> 5) & 0xFu);
    if (month < 1 || month > 12) {
        *dosDateTime = 0.0;
        return;
    }
    int32_t yearsSince1980 = static_cast<int32_t>(date >> 9);
    int32_t days = static_cast<int32_t>(date & 0x1Fu) + 365 * yearsSince1980 +
                   dosLeapDaysBefore(yearsSince1980) + daysBeforeMonth(month);
    if (month > 2 && isDosLeapYear(yearsSince1980)) days += 1;
    *dosDateTime = days + seconds / 86400.0;
}

// Time of day of a date-time value in whole seconds, rounded half up from the
// truncated tenths (0..86400; 86400 for the last half second of a day), and the
// truncated hundredths. A negative value counts its fraction by magnitude, a
// NaN or infinity gives midnight.
extern "C" QTXFMT_API uint32_t FMTConvertJulianToSeconds(double dateTime, uint32_t *hundredths) {
    double whole = 0.0;
    double fraction = std::fabs(std::modf(dateTime, &whole));
    if (!(fraction < 1.0)) fraction = 0.0;  // NaN
    uint32_t tenths = static_cast<uint32_t>(fraction * 864000.0);
    *hundredths = static_cast<uint32_t>(fraction * 8640000.0) % 100u;
    return (tenths + 5u) / 10u;
}

extern "C" QTXFMT_API void FMTConvertSecondsToTime(uint32_t seconds, uint32_t *hour,
                                                   uint32_t *minute, uint32_t *second) {
    *hour = (seconds / 3600u) % 24u;
    *minute = (seconds % 3600u) / 60u;
    *second = seconds % 60u;
}

extern "C" QTXFMT_API void FMTConvertSecondsToTotalTime(uint32_t seconds, uint32_t *hours,
                                                        uint32_t *minute, uint32_t *second) {
    *hours = seconds / 3600u;
    *minute = (seconds % 3600u) / 60u;
    *second = seconds % 60u;
}
