// Calendar functions with any day number, date-time value, DOS word, second
// count and date fields. Besides the sanitizers (overflowing arithmetic,
// out-of-range float conversions) each result is checked against its range,
// the Gregorian date against an independent days-to-civil conversion, and a
// second call must give the same result.
#include <cmath>
#include <cstdint>

#include "qtxfmt.h"
#include "support/guard.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

// Subtracting this turns a day number into the days-from-1970 count that civilFromDays takes.
constexpr uint32_t kUnixEpochDay = 2440588;  // 1 January 1970
// 1 March of year 0 in the proleptic Gregorian calendar: 1721120 - 2440588 + 719468 = 0, so the
// compared days never give a negative shifted count.
constexpr uint32_t kFirstGregorianDay = 1721120;
constexpr uint32_t kLastExactDay = 538592031;

struct Civil {
    int64_t year, month, day;
};

// Proleptic Gregorian date of a count of days from 1 January 1970 (the
// well-known eras-of-400-years conversion).
Civil civilFromDays(int64_t z) {
    // Counts from 1 March of year 0, which puts the leap day at the end of the counted year.
    z += 719468;
    // Division truncates towards zero, so negative counts are lowered first to get the floor: -1
    // gives era -1 and day 146096 of that era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and so stays in year 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March = 0; each five-month run from March has 153 days.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next civil year. Day 0 gives era 4, year 369, mp 10,
    // hence 1600 + 369 + 1 = 1970.
    return {yoe + era * 400 + (month <= 2), month, day};
}

void checkGregorian(uint32_t dayNumber) {
    // The -1 start values make the zero check fail if the call leaves an output unwritten.
    int32_t d = -1, m = -1, y = -1;
    FMTj2g(dayNumber, &d, &m, &y);
    if (dayNumber == 0) {
        QTX_FUZZ_EXPECT(d == 0 && m == 0 && y == 0, "day number 0 gives 0/0/0");
        return;
    }
    // Outside this range only the repeat check below applies.
    if (dayNumber >= kFirstGregorianDay && dayNumber <= kLastExactDay) {
        const Civil c = civilFromDays(static_cast<int64_t>(dayNumber) - kUnixEpochDay);
        QTX_FUZZ_EXPECT(c.year == y && c.month == m && c.day == d,
                        "FMTj2g agrees with the days-to-civil conversion");
    }
    int32_t d2, m2, y2;
    FMTj2g(dayNumber, &d2, &m2, &y2);
    QTX_FUZZ_EXPECT(d == d2 && m == m2 && y == y2, "FMTj2g gives the same date twice");
}

void checkJulian(uint32_t dayNumber) {
    int32_t d = -1, m = -1, y = -1;
    FMTj2j(dayNumber, &d, &m, &y);
    if (dayNumber >= 1721424) {
        QTX_FUZZ_EXPECT(m >= 1 && m <= 12 && d >= 1 && d <= 31 && y >= 1,
                        "FMTj2j gives a date from 1 January of year 1 on");
    }
}

void checkWeekdayAndDate(uint32_t dayNumber, uint32_t dateFlags) {
    const int32_t weekday = FMTweekday(dayNumber);
    // The remainder is taken unsigned, before the cast, so day numbers above INT32_MAX still give
    // 0..6. 0 is a Monday: 2440588 % 7 = 3, a Thursday.
    QTX_FUZZ_EXPECT(weekday == static_cast<int32_t>(dayNumber % 7),
                    "weekday is the day number mod 7");
    int32_t d = -1, m = -1, y = -1, w = -1;
    FMTConvertJulianToDate(dayNumber, &d, &m, &y, &w, dateFlags);
    QTX_FUZZ_EXPECT(w >= 0 && w <= 6, "FMTConvertJulianToDate weekday 0..6");
    uint32_t reduced = dayNumber;
    // With bit 0 set, 2415080 is expected to count as 2415079, while 2415079 itself stays.
    if ((dateFlags & 1) && dayNumber > 2415079) --reduced;
    if (reduced < 1721424) QTX_FUZZ_EXPECT(d == 0 && m == 0 && y == 0, "no date below 1721424");
}

void checkTimes(double dateTime, uint32_t seconds) {
    uint32_t hundredths = 1000;
    const uint32_t s = FMTConvertJulianToSeconds(dateTime, &hundredths);
    // Negative, infinite and NaN values are still converted, but their results are not
    // range-checked.
    if (std::isfinite(dateTime) && dateTime >= 0.0) {
        QTX_FUZZ_EXPECT(s <= 86400, "seconds of a day 0..86400");
        QTX_FUZZ_EXPECT(hundredths < 100, "hundredths 0..99");
    }
    uint32_t h = 99, mi = 99, se = 99;
    FMTConvertSecondsToTime(seconds, &h, &mi, &se);
    QTX_FUZZ_EXPECT(h < 24 && mi < 60 && se < 60, "time of day in range");
    // Hours must not wrap here: 90000 seconds are 25 hours, while the call above has to stay below
    // 24.
    FMTConvertSecondsToTotalTime(seconds, &h, &mi, &se);
    QTX_FUZZ_EXPECT(h == seconds / 3600 && mi < 60 && se < 60, "total time in range");
}

void checkDos(double packed) {
    double first = packed, second = packed;
    // The conversion overwrites its argument, so each call gets its own copy.
    FMTConvertDosDateToSODate(&first);
    FMTConvertDosDateToSODate(&second);
    QTX_FUZZ_EXPECT(bitsOf(first) == bitsOf(second), "DOS date converts the same twice");
    QTX_FUZZ_EXPECT(std::isfinite(first) && first >= 0.0, "DOS day count is a finite count");
}

}  // namespace

// Reads consume the input in sequence; reordering them changes what a saved input exercises.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const uint8_t daySelector = in.u8();
    // Day numbers near the fixed points of the calendar, or any 32 bits.
    uint32_t dayNumber = in.u32();
    if (daySelector < 0x80) {
        constexpr uint32_t kAnchors[] = {0,       1721119, 1721424, 2299161, 2415021,
                                         2415079, 2415080, 2445128, 2451545, kLastExactDay};
        // Lands within 1000 days either side of an anchor. Around anchor 0 the unsigned sum wraps,
        // so an offset of 500 gives 4294966796, which also covers the top of the range.
        dayNumber = kAnchors[daySelector % 10] + (dayNumber % 2001) - 1000;
    }
    const uint32_t dateFlags = in.u8();
    checkGregorian(dayNumber);
    checkJulian(dayNumber);
    checkWeekdayAndDate(dayNumber, dateFlags);

    const double dateTime = in.value();
    const uint32_t seconds = in.u32();
    checkTimes(dateTime, seconds);

    const uint8_t dosSelector = in.u8();
    checkDos(dosSelector < 0x80 ? static_cast<double>(in.u32()) : in.value());

    const int32_t day = in.edgyInt();
    // Three quarters of the selector bytes keep the month in or just outside 1..12; the rest take
    // an edge value.
    const int32_t month = in.u8() < 0xC0 ? static_cast<int32_t>(in.below(17)) - 1 : in.edgyInt();
    const int32_t year =
        in.u8() < 0xC0 ? 1890 + static_cast<int32_t>(in.u16() % 600) : in.edgyInt();
    // Only repeatability is checked, as the fields need not form a real date.
    QTX_FUZZ_EXPECT(
        FMTConvertDaysToSeconds(day, month, year) == FMTConvertDaysToSeconds(day, month, year),
        "second count is the same twice");
    return 0;
}
