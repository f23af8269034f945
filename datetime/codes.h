// The date and time codes of number formats (0x120..0x13d): the phase that
// derives their fields before the output pass, their handler in the pass,
// and the ISO option that may rewrite the text after it.
#pragma once

#include <cstdint>

#include "datetime/fields.h"
#include "format/dispatch.h"
#include "format/pass.h"
#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::datetime {

// First and last of the date and time codes.
constexpr uint32_t kFirstDateTimeCode = FC_DAY_NAME_SHORT;  // 0x120
constexpr uint32_t kLastDateTimeCode = FC_ELAPSED_MINUTES;  // 0x13d

// User value reported when the AM/PM designator is written as 16-bit text.
constexpr uint32_t kUserValueWideDesignator = 0x14B00000u;

// ---- Hooks of the number formatter ----------------------------------------

// Before the pass (formats with CF_DATETIME): fills pass.dateTime from the
// value. A value out of range or a day number that is no date writes the
// invalid-date word as the whole text and ends the call.
format::PhaseEnd runDateTimePhase(format::OutputPass &pass);

// The handler of every code 0x120..0x13d: writes the code's part from the
// fields and the locale record and sets the date or time mark.
void writeDateTimeCode(format::OutputPass &pass);

// The handler of each code 0x120..0x13d in order, for the dispatch table;
// codes without output (0x12e, 0x132, 0x136..0x139, 0x13b, 0x13c) have none.
inline constexpr format::CodeHandler kDateTimeHandlers[] = {
    writeDateTimeCode, writeDateTimeCode, writeDateTimeCode, writeDateTimeCode,  // 0x120
    writeDateTimeCode, writeDateTimeCode, writeDateTimeCode, writeDateTimeCode,  // 0x124
    writeDateTimeCode, writeDateTimeCode, writeDateTimeCode, writeDateTimeCode,  // 0x128
    writeDateTimeCode, writeDateTimeCode, nullptr,           writeDateTimeCode,  // 0x12c
    writeDateTimeCode, writeDateTimeCode, nullptr,           writeDateTimeCode,  // 0x130
    writeDateTimeCode, writeDateTimeCode, nullptr,           nullptr,            // 0x134
    nullptr,           nullptr,           writeDateTimeCode, nullptr,            // 0x138
    nullptr,           writeDateTimeCode,                                        // 0x13c
};
static_assert(sizeof kDateTimeHandlers / sizeof kDateTimeHandlers[0] ==
                  kLastDateTimeCode - kFirstDateTimeCode + 1,
              "one entry per date/time code");

// In place of the output pass, for a format whose codes are all date and
// time codes or points (and with a text capacity above 0, as the pass would
// write nothing otherwise): literals copied, points written as '.', each
// date and time code through its own writer from one table, marks set as the
// pass's handlers set them.
void runDatePartsPass(format::OutputPass &pass);

// After the pass, in every call that reaches it: reads the ISO option and,
// when its bit 0 is set and a date or time part was written, replaces the
// text by ISO 8601 text of the fields.
void applyIsoOption(format::OutputPass &pass);

// ---- The same, on plain arguments ------------------------------------------

// What a date/time code reads beside the fields.
struct CodeInputs {
    const FMTLocaleInfo &locale;
    uint32_t formatFlags;    // the compiled CF_* flags
    uint32_t *userValueOut;  // may be null
};

// Writes code `code` (0x120..0x13d; the silent codes 0x12e, 0x132,
// 0x136..0x139, 0x13b and 0x13c write nothing) and sets its mark in `fields`.
void writeCode(uint32_t code, DateTimeFields &fields, const CodeInputs &in,
               format::TextWriter &out);

// Replaces the text by ISO 8601 text of the fields: date, 'T', time and zone
// designator when both marks are set; the date alone; or the time with its
// designator. Without either mark the text stays.
void rewriteAsIso(const DateTimeFields &fields, format::TextWriter &out);

}  // namespace qtx::datetime
