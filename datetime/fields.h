// The date and time phase of the number formatter: one value (plus the
// caller's date base) becomes the date and time fields the date/time codes
// write from.
#pragma once

#include <cstdint>

#include "format/writer.h"

namespace qtx::datetime {

// The date and time fields of one call (all 0 at the start), filled before
// the output pass and read by the date and time codes.
struct DateTimeFields {
    int32_t year = 0;
    int32_t month = 0;    // 1..12
    int32_t day = 0;      // 1..31
    int32_t weekday = 0;  // 0 = Monday .. 6 = Sunday
    int64_t hour = 0;     // time of day, or whole elapsed hours with CF_ELAPSED (any count)
    int32_t minute = 0;
    int32_t second = 0;
    // The seconds' fraction in units of 10^-secondDigits seconds (when the
    // format shows one), and how many of its digits were written so far.
    int32_t secondFraction = 0;
    uint32_t secondDigits = 0;
    uint32_t fractionDigitsWritten = 0;
    bool dateShown = false;  // a code wrote a date part
    bool timeShown = false;  // a code wrote a time part
};

// The 1900 date system's days before 1 March 1900 and after 9999. Library:
// serial 0 is 31 December 1899 and serial 60, the 29 February 1900 the
// system counts, shows as 28 February. Spreadsheet (the display rules):
// serial 0 is 0 January 1900, serial 60 is 29 February 1900 (a Wednesday),
// and a date past 31 December 9999 is no date, shown as ######.
enum class EarlyDays { Library, Spreadsheet };

// What the front ends' rules change in the fields: the early days, and the
// digits of the seconds' fraction the format shows (0 to 3; with any, the
// time is rounded to that fraction, not to whole seconds).
struct FieldRules {
    EarlyDays early = EarlyDays::Library;
    uint32_t secondDigits = 0;
};

enum class FieldsOutcome {
    kReady,         // the fields are set
    kOutOfRange,    // the value lies beyond +-4026531840: the invalid-date word (255 room)
    kInvalidDate,   // the day number is no date: the invalid-date word (79 room)
    kPastCalendar,  // EarlyDays::Spreadsheet: a date after 9999 (or none), shown as ######
};

// Room (terminator included) the invalid-date word is fetched with for an outcome.
constexpr uint32_t invalidDateWordRoom(FieldsOutcome outcome) {
    return outcome == FieldsOutcome::kOutOfRange ? 255u : 79u;
}

// Derives the fields from `value` + `dateBase` under the compiled flags
// `formatFlags` (CF_DATE, CF_ELAPSED) and bit 0 of `dateFlags` (the 1900 date
// system), then moves a clock time into the host's time zone.
//
// A time of day that rounds to 86400 seconds carries into the next day (so
// 1.9999999 shows as 2 January 1900 00:00:00, not 1 January). Elapsed counts
// are the value's own length (days of the serial value plus its time of day),
// whatever the date base, and are not moved by the time zone.
//
// With `secondsOnce` the time of day of a date is converted once, not again
// after the 1900 leap-day step (which moves v by exactly one day).
FieldsOutcome deriveFields(double value, uint32_t dateBase, uint32_t dateFlags,
                           uint32_t formatFlags, DateTimeFields &fields, bool secondsOnce = true,
                           FieldRules rules = {});

// The steps deriveFields shares with the date plan's writer.

constexpr uint32_t kSecondsPerDay = 86400;

// The seconds FMTConvertJulianToSeconds gives for a finite v from 0 to the
// date range, without its hundredths: the fraction is v less its whole part
// (exact, as modf's), the tenths truncated, then rounded half up (86400 for
// the last half second of a day).
inline uint32_t secondsOfDayInRange(double v) {
    const double fraction = v - static_cast<double>(static_cast<int64_t>(v));
    const auto tenths = static_cast<uint32_t>(fraction * 864000.0);
    return (tenths + 5u) / 10u;
}

// Hour, minute and second of a time of day in seconds (0..86399).
inline void splitClock(uint32_t seconds, DateTimeFields &f) {
    const uint32_t hour = seconds / 3600u;
    const uint32_t inHour = seconds - hour * 3600u;
    const uint32_t minute = inHour / 60u;
    f.hour = hour;
    f.minute = static_cast<int32_t>(minute);
    f.second = static_cast<int32_t>(inHour - minute * 60u);
}

// The time zone step on a clock time for the host's offset `quarters` (in
// quarter hours, as UTGetTimezone gives it; the caller reads it once): the
// fields move as FMTOffsetTime moves them, and stay for UTC.
void moveIntoZone(int32_t quarters, DateTimeFields &f);

// For an outcome other than kReady: the invalid-date word as the whole text.
void writeInvalidDate(FieldsOutcome outcome, format::TextWriter &out);

}  // namespace qtx::datetime
