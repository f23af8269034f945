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

// Day number of 1 March of the year 0, the first day of the computational
// calendar whose years begin in March (so the leap day ends a year).
constexpr uint32_t kFirstComputationalDay = 1721120;

// A Gregorian date.
struct CivilDate {
    int32_t year;
    int32_t month;  // 1..12
    int32_t day;    // 1..31
};

// The Gregorian date of a day number from kFirstComputationalDay on, by
// Euclidean affine functions (C. Neri and L. Schneider, 2021): the century,
// the year of the century and the day of the year each by one
// multiplication and shift, no loop over the months.
constexpr CivilDate civilFromDayNumber(uint32_t dayNumber) {
    const uint64_t n = dayNumber - kFirstComputationalDay;  // days since 0000-03-01
    const uint64_t centuryDays = 4 * n + 3;
    const uint64_t century = centuryDays / 146097;
    const uint32_t dayOfCentury = static_cast<uint32_t>(centuryDays % 146097) / 4;
    const uint64_t yearDays = uint64_t{2939745} * (4 * dayOfCentury + 3);
    const auto yearOfCentury = static_cast<uint32_t>(yearDays >> 32);
    const uint32_t dayOfYear = static_cast<uint32_t>(yearDays) / 2939745 / 4;  // 0: 1 March
    const uint32_t monthDays = 2141 * dayOfYear + 197913;
    const uint32_t monthFromMarch = monthDays >> 16;  // 3..14
    const bool nextYear = dayOfYear >= 306;           // January and February
    return CivilDate{static_cast<int32_t>(100 * century + yearOfCentury + (nextYear ? 1 : 0)),
                     static_cast<int32_t>(nextYear ? monthFromMarch - 12 : monthFromMarch),
                     static_cast<int32_t>((monthDays & 0xFFFFu) / 2141 + 1)};
}

static_assert(civilFromDayNumber(kFirstOfJanuary1900).year == 1900 &&
                  civilFromDayNumber(kFirstOfJanuary1900).month == 1 &&
                  civilFromDayNumber(kFirstOfJanuary1900).day == 1 &&
                  civilFromDayNumber(kLastOfFebruary1900).month == 2 &&
                  civilFromDayNumber(kLastOfFebruary1900).day == 28,
              "the day numbers of the fixed dates");

// Weekday (0 = Monday .. 6 = Sunday) of any signed day number.
constexpr int32_t weekdayOf(int64_t dayNumber) {
    int64_t r = (dayNumber - kMondayAnchor) % 7;
    return static_cast<int32_t>(r < 0 ? r + 7 : r);
}

// The same for a day number that is not negative: the anchor is a multiple
// of 7, so the weekday is the day number's remainder.
static_assert(kMondayAnchor % 7 == 0, "day number 0 is a Monday");
constexpr int32_t weekdayOfDayNumber(uint32_t dayNumber) {
    return static_cast<int32_t>(dayNumber % 7);
}

}  // namespace qtx::datetime
