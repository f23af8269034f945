// The date and time phase of the number formatter: range check, the 1900
// leap-day adjustment, calendar and clock fields, elapsed counts, zone step.
#include "datetime/fields.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "datetime/calendar.h"
#include "datetime/iso.h"
#include "qtxfmt.h"

namespace qtx::datetime {
namespace {

constexpr double kDateRange = 4026531840.0;

uint32_t secondsOfDay(double v) {
    uint32_t hundredths = 0;
    return FMTConvertJulianToSeconds(v, &hundredths);
}

void splitCount(uint64_t total, DateTimeFields &f) {
    f.hour = static_cast<int64_t>(total / 3600u);
    f.minute = static_cast<int32_t>((total % 3600u) / 60u);
    f.second = static_cast<int32_t>(total % 60u);
}

// The last half second of a day rounds to the next midnight: the date moves on
// with it. Only for a date (and not for an elapsed count, which adds the full
// 86400 seconds by itself).
double carryRoundedMidnight(double v) {
    if (v >= 0.0 && secondsOfDay(v) == kSecondsPerDay) return std::trunc(v) + 1.0;
    return v;
}

// Whole days and time of day of the caller's own serial value, in seconds,
// counted in 64 bits (a 32-bit count wraps past 49,710 days: [h]:mm:ss of
// 100000 showed 13907:03:28); a negative value counts no days, only the time
// of day of the date-time value `v`.
uint64_t elapsedSeconds(double value, double v) {
    // Within the date range a value's days fit 32 bits; the bound keeps the
    // conversion defined whatever the flags.
    const uint64_t days =
        value >= 1.0 && value < 4294967296.0 ? static_cast<uint64_t>(std::trunc(value)) : 0u;
    return days * kSecondsPerDay + secondsOfDay(value >= 0.0 ? value : v);
}

// The calendar date and weekday of day number j; false when it is no date.
// From the year 0 on every day number is a date, and the calendar is worked
// out here; before it FMTj2g's older algorithm gives it, and its checks.
bool deriveDate(int32_t j, uint32_t dateFlags, DateTimeFields &f) {
    if (j < 0) return false;  // no day number is negative
    const auto n = static_cast<uint32_t>(j);
    if (n >= kFirstComputationalDay) {
        const CivilDate date = civilFromDayNumber(n);
        f.year = date.year;
        f.month = date.month;
        f.day = date.day;
    } else {
        FMTj2g(n, &f.day, &f.month, &f.year);
        if (f.year < 0 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31) return false;
    }
    // Up to 28 February 1900 the 1900 date system is one weekday behind, as it
    // counts a 29 February that never was: 1 January 1900 is a Sunday there.
    const bool early1900System = (dateFlags & 1u) != 0 && n <= kLastOfFebruary1900;
    f.weekday = weekdayOfDayNumber(early1900System ? n - 1 : n);  // n is a date: 1 or more
    return true;
}

// The time (the time of day, or an elapsed length of `days`) rounded to the
// seconds' fraction the format shows: 0.5 + 0.04 seconds under ss.0 is
// 00:00:00.5, not the whole second the rest of the fields round to. A
// negative or too long length keeps the whole-second fields.
void splitWithFraction(double days, bool elapsed, const FieldRules &rules, DateTimeFields &f) {
    static constexpr int64_t kScale[] = {1, 10, 100, 1000};
    const int64_t scale = kScale[rules.secondDigits < 3 ? rules.secondDigits : 3];
    const double units = std::round(days * double{kSecondsPerDay} * static_cast<double>(scale));
    if (!(units >= 0.0) || units > 9.0e15) return;
    auto count = static_cast<int64_t>(units);
    if (!elapsed) count %= int64_t{kSecondsPerDay} * scale;
    const int64_t seconds = count / scale;
    f.secondFraction = static_cast<int32_t>(count % scale);
    f.secondDigits = rules.secondDigits;
    f.hour = seconds / 3600;
    f.minute = static_cast<int32_t>(seconds % 3600 / 60);
    f.second = static_cast<int32_t>(seconds % 60);
}

// The two days of the 1900 date system that the calendar lacks.
enum class SpreadsheetDay { Calendar, DayZero, LeapDay };

constexpr double kDayZero1900 = kLastOfFebruary1900 - 59;  // serial 0: 31 December 1899
constexpr int32_t kLastYear = 9999;

SpreadsheetDay spreadsheetDayOf(double day) {
    if (day == kDayZero1900) return SpreadsheetDay::DayZero;
    if (day == kLastOfFebruary1900 + 1.0) return SpreadsheetDay::LeapDay;
    return SpreadsheetDay::Calendar;
}

// 0 January 1900 keeps the weekday the system gives 31 December 1899 (a
// Saturday); 29 February 1900 falls between Tuesday 28 February and
// Thursday 1 March.
void showSpreadsheetDay(SpreadsheetDay day, int32_t j, DateTimeFields &f) {
    f.year = 1900;
    if (day == SpreadsheetDay::DayZero) {
        f.month = 1;
        f.day = 0;
        return;
    }
    f.month = 2;
    f.day = 29;
    f.weekday = weekdayOf(int64_t{j});
}

// The common call on the shortcuts: a date with its clock time whose v
// lies from 0 to below 2^31 - 1. The steps of deriveFields below on whole
// days and seconds: v's whole part and time of day (a time that rounds to
// midnight moves to the next day at 0 seconds, as v becomes a whole number
// there), the 1900 leap-day step on the days, the calendar date, the clock.
FieldsOutcome deriveDateAndClock(double v, uint32_t dateFlags, EarlyDays early, DateTimeFields &f) {
    auto days = static_cast<uint32_t>(v);
    uint32_t seconds = secondsOfDayInRange(v);
    if (seconds == kSecondsPerDay) {
        ++days;
        seconds = 0;
    }
    const bool system1900 = (dateFlags & 1u) != 0;
    const SpreadsheetDay shown = early == EarlyDays::Spreadsheet && system1900
                                     ? spreadsheetDayOf(static_cast<double>(days))
                                     : SpreadsheetDay::Calendar;
    if (system1900 && days > kLastOfFebruary1900) --days;
    if (!deriveDate(static_cast<int32_t>(days), dateFlags, f)) return FieldsOutcome::kInvalidDate;
    if (early == EarlyDays::Spreadsheet && f.year > kLastYear) return FieldsOutcome::kPastCalendar;
    if (shown != SpreadsheetDay::Calendar) showSpreadsheetDay(shown, static_cast<int32_t>(days), f);
    splitClock(seconds, f);
    moveIntoZone(UTGetTimezone(), f);
    return FieldsOutcome::kReady;
}

// Every other call of deriveFields, step by step on the double v = value +
// dateBase.
FieldsOutcome deriveFieldsInSteps(double value, double v, uint32_t dateFlags, uint32_t formatFlags,
                                  DateTimeFields &f, bool secondsOnce, FieldRules rules) {
    const EarlyDays early = rules.early;
    const bool hasDate = (formatFlags & CF_DATE) != 0;
    const bool elapsed = (formatFlags & CF_ELAPSED) != 0;
    if (!hasDate) {
        double whole = 0.0;
        v = std::modf(v, &whole);
    }
    if (v > kDateRange || v < -kDateRange) return FieldsOutcome::kOutOfRange;
    // The time of day of v when it is already known (kUnknownSeconds when not).
    constexpr uint32_t kUnknownSeconds = 0xFFFFFFFFu;
    uint32_t known = kUnknownSeconds;
    if (hasDate && !elapsed) {
        if (secondsOnce && v >= 0.0) {
            known = secondsOfDayInRange(v);  // v is finite, 0 to the range here
            if (known == kSecondsPerDay) {
                v = std::trunc(v) + 1.0;  // as carryRoundedMidnight
                known = kUnknownSeconds;
            }
        } else {
            v = carryRoundedMidnight(v);
        }
    }
    const SpreadsheetDay shown =
        early == EarlyDays::Spreadsheet && hasDate && !elapsed && (dateFlags & 1u) != 0
            ? spreadsheetDayOf(std::trunc(v))
            : SpreadsheetDay::Calendar;
    // The step back is exact (v is below 2^53), so the time of day stays.
    if ((dateFlags & 1u) != 0 && std::trunc(v) > kLastOfFebruary1900) v -= 1.0;

    double whole = std::trunc(v);
    bool derivable = !std::isnan(v) && !(v < 0.0 && v != whole) && whole >= -2147483648.0 &&
                     whole <= 2147483647.0;
    if (derivable) {
        int32_t j = static_cast<int32_t>(whole);
        if (hasDate && !deriveDate(j, dateFlags, f)) return FieldsOutcome::kInvalidDate;
        if (hasDate && early == EarlyDays::Spreadsheet && f.year > kLastYear)
            return FieldsOutcome::kPastCalendar;
        if (shown != SpreadsheetDay::Calendar) showSpreadsheetDay(shown, j, f);
        if (elapsed) {
            splitCount(elapsedSeconds(value, v), f);
        } else {
            splitCount((known != kUnknownSeconds ? known : secondsOfDay(v)) % kSecondsPerDay, f);
        }
        if (rules.secondDigits > 0)
            splitWithFraction(elapsed ? value : v - whole, elapsed, rules, f);
    }
    if (!elapsed) moveIntoZone(UTGetTimezone(), f);
    return FieldsOutcome::kReady;
}

}  // namespace

FieldsOutcome deriveFields(double value, uint32_t dateBase, uint32_t dateFlags,
                           uint32_t formatFlags, DateTimeFields &f, bool secondsOnce,
                           FieldRules rules) {
    f = DateTimeFields{};
    const double v = value + static_cast<double>(dateBase);
    if ((formatFlags & (CF_DATE | CF_ELAPSED)) == CF_DATE && secondsOnce && v >= 0.0 &&
        v < 2147483647.0 && rules.secondDigits == 0)
        return deriveDateAndClock(v, dateFlags, rules.early, f);
    return deriveFieldsInSteps(value, v, dateFlags, formatFlags, f, secondsOnce, rules);
}

void moveIntoZone(int32_t quarters, DateTimeFields &f) {
    if (quarters == 0) return;
    int32_t hour = static_cast<int32_t>(f.hour);  // a time of day here
    offsetFields(quarters, &f.year, &f.month, &f.day, &f.weekday, &hour, &f.minute);
    f.hour = hour;
}

void writeInvalidDate(FieldsOutcome outcome, format::TextWriter &out) {
    out.truncate(0);
    if (outcome == FieldsOutcome::kPastCalendar) {
        out.putAscii("######");  // as a negative date shows
        return;
    }
    out.putWord(FMTWORD_INVALID_DATE, invalidDateWordRoom(outcome) - 1);
}

}  // namespace qtx::datetime
