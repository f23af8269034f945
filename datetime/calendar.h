// Calendar facts shared by the date and time code: month lengths and the
// fixed day numbers of the Julian Day Number scale the library works on.
#pragma once

#include <cstdint>

namespace qtx::datetime {

// Day numbers of a few fixed dates.
constexpr uint32_t kFirstOfJanuary1900 = 2415021;
constexpr uint32_t kLastOfFebruary1900 = 2415079;  // the 1900 system's fake 29 Feb follows
constexpr uint32_t kFirstDateDay = 1721424;        // below it a day number is no date
constexpr uint32_t kMondayAnchor = 2445128;        // 7 June 1982, a Monday, divisible by 7

// Days of the months January to December in a common year.
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

constexpr bool isGregorianLeap(int64_t year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Length of `month` (1..12) in a Gregorian year; 0 for a month outside 1..12,
// so that no caller reads past the table.
constexpr int32_t gregorianMonthLength(int64_t year, int64_t month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[month - 1] + (month == 2 && isGregorianLeap(year) ? 1 : 0);
}

// Days of the months before `month` (1..12) in a common year.
constexpr int32_t daysBeforeMonth(int32_t month) {
    int32_t days = 0;
    for (int32_t m = 1; m < month && m <= 12; ++m) days += kMonthDays[m - 1];
    return days;
}

// Weekday (0 = Monday .. 6 = Sunday) of any signed day number.
constexpr int32_t weekdayOf(int64_t dayNumber) {
    int64_t r = (dayNumber - kMondayAnchor) % 7;
    return static_cast<int32_t>(r < 0 ? r + 7 : r);
}

}  // namespace qtx::datetime
