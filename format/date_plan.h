// The date plan of a date and time format: made once when the format is
// compiled and kept after its used slots, it lets the date parts be written
// as one copy of a prepared text with the fields' digits put in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "format/compiled.h"
#include "qtxfmt.h"

namespace qtx::format {

// The fields a plan puts in place, two digits each (the four-digit year as
// two pairs at `at` and `at` + 2).
enum PlanField : uint32_t {
    kPlanDay,
    kPlanMonth,
    kPlanYear2,
    kPlanHour,
    kPlanMinute,
    kPlanSecond,
    kPlanYear4,
    kPlanFields
};

constexpr uint32_t kMaxPlanChars = 32;  // a bit per character in the separator masks
constexpr uint8_t kNotPlanned = 0xFF;   // position of a field the format does not show
constexpr uint8_t kPlanDateMark = 1;
constexpr uint8_t kPlanTimeMark = 2;

// The plan's fixed part; its `length` characters of text follow it.
struct DatePlanHead {
    uint8_t length;           // characters the parts write, 1..kMaxPlanChars
    uint8_t marks;            // kPlanDateMark, kPlanTimeMark
    uint8_t at[kPlanFields];  // first character of each field, or kNotPlanned
    uint8_t unused[3];        // (zero)
    uint32_t dateSeparators;  // bit i: character i is the locale's date separator
    uint32_t timeSeparators;  // bit i: character i is the locale's time separator
};
static_assert(sizeof(DatePlanHead) % sizeof(uint32_t) == 0, "the plan is kept in slot words");

// Whether the compiled record's date parts can be planned, and then the
// plan written at slots[slotCount]: returns the words it takes (0: no
// plan). Planned are the formats whose slots are literals, points, the
// two-digit day, month, hour, minute and second, the two- and four-digit
// year, the locale's separators and codes without output, no elapsed time,
// up to kMaxPlanChars characters, with room for the plan in the table.
uint32_t buildDatePlan(FMTCompiledFormat &record);

// The plan of a record (datePlanWords != 0), read from its slot words.
inline const unsigned char *datePlanOf(const FMTCompiledFormat &record) {
    return reinterpret_cast<const unsigned char *>(record.slots + record.slotCount);
}

}  // namespace qtx::format
