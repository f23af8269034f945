// The date and time codes of number formats (0x120..0x13d): each code's
// writer from the date and time fields, the date parts pass over a compiled
// format, and the ISO text that may replace what they wrote.
#pragma once

#include <cstdint>

#include "datetime/fields.h"
#include "format/compiled.h"
#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::datetime {

// First and last of the date and time codes.
constexpr uint32_t kFirstDateTimeCode = FC_DAY_NAME_SHORT;  // 0x120
constexpr uint32_t kLastDateTimeCode = FC_ELAPSED_MINUTES;  // 0x13d

// User value reported when the AM/PM designator is written as 16-bit text.
constexpr uint32_t kUserValueWideDesignator = 0x14B00000u;

// What a date/time code reads beside the fields.
struct CodeInputs {
    const FMTLocaleInfo &locale;
    uint32_t formatFlags;    // the compiled CF_* flags
    uint32_t *userValueOut;  // may be null
    // The notation compiler's own codes (FCX_*) write; and the modifier code
    // right before the code being written (0 for none), which they read.
    bool notationCodes = false;
    uint32_t modifier = 0;
    // The display rules: in an elapsed time, an hour code that is not the
    // elapsed one shows the hour of the day (HH[M] of 1.2345 is "051777").
    bool displayRules = false;
};

// Hours on the 12-hour clock when the locale has a PM text and the format no
// 24-hour code: 13..23 become 1..11, 0 becomes 12.
inline int32_t clockHour(int32_t hour, const CodeInputs &in) {
    if ((in.formatFlags & CF_HOUR24) != 0 || in.locale.pmSize == 0) return hour;
    if (hour > 12) return hour - 12;
    if (hour == 0) return 12;
    return hour;
}

// Writes code `code` (0x120..0x13d; a code without output in format/code_table.h
// writes nothing) and sets its mark from that table in `fields`.
void writeCode(uint32_t code, DateTimeFields &fields, const CodeInputs &in,
               format::TextWriter &out);

// In place of the output pass, for a format whose codes are all date and
// time codes or points: literals copied, points written as '.', each date
// and time code through its own writer from one table, marks set as
// writeCode sets them. The caller skips it for a text capacity of 0, where
// the pass writes nothing.
void writeDateParts(const format::FMTCompiledFormat &record, DateTimeFields &fields,
                    const CodeInputs &in, format::TextWriter &out);

// Replaces the text by ISO 8601 text of the fields: date, 'T', time and zone
// designator when both marks are set; the date alone; or the time with its
// designator. Without either mark the text stays.
void rewriteAsIso(const DateTimeFields &fields, format::TextWriter &out);

}  // namespace qtx::datetime
