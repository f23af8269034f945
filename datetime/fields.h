// The date and time phase of the number formatter: one value (plus the
// caller's date base) becomes the date and time fields the date/time codes
// write from.
#pragma once

#include <cstdint>

#include "format/pass.h"

namespace qtx::datetime {

// The fields of one call (the output pass holds them; all 0 at the start).
using DateTimeFields = format::DateTimeFields;

enum class FieldsOutcome {
    kReady,        // the fields are set
    kOutOfRange,   // the value lies beyond +-4026531840: the invalid-date word (255 room)
    kInvalidDate,  // the day number is no date: the invalid-date word (79 room)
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
                           uint32_t formatFlags, DateTimeFields &fields, bool secondsOnce = true);

}  // namespace qtx::datetime
