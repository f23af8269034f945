// The join of the number formatter: the one table from format code to
// handler, assembled from the subsystems' handlers, the state their codes
// keep over a pass, and the phases other subsystems run around the output
// pass. Only the join knows every subsystem; the driver calls these.
//
// Adding a code: its row in format/code_table.h and its handler in its subsystem
// (a numeric one also its entry in kNumericHandlers in dispatch.cpp). The
// driver is not touched.
#pragma once

#include <cstdint>

#include "datetime/fields.h"
#include "format/options.h"
#include "format/pass.h"

namespace qtx::format {

// What the codes above the core keep over one pass.
struct CodeState {
    datetime::DateTimeFields dateTime;
};

}  // namespace qtx::format

namespace qtx::join {

// The handlers of every code the output pass may meet: for a number format,
// and for a date and time format (CF_DATETIME), which writes its points as '.'.
extern const format::HandlerTable kNumberHandlers;
extern const format::HandlerTable kDateTimeFormatHandlers;

enum class PhaseEnd {
    GoOn,      // the call goes on
    CallEnds,  // the call ends with the text written so far (an invalid date word)
};

// Before the pass, for a format with CF_DATETIME: derives the date and time
// fields of `pass.codes` from the value, `dateBase` and `dateFlags`; with
// `secondsOnce` the time of day is converted once (see datetime/fields.h).
// A value that is no date writes the invalid-date word and ends the call.
PhaseEnd runDateTimePhase(format::OutputPass &pass, uint32_t dateBase, uint32_t dateFlags,
                          bool secondsOnce);

// The whole of a call on the shortcuts for a date and time format whose
// slots never read the digit string, on the cached record as it is: the
// date and time phase, the date parts written directly in place of the
// output pass, and the ISO option after it, as runDateTimePhase,
// runDatePartsPass and runAfterPass would run them on a pass.
PhaseEnd runDateParts(const format::FMTCompiledFormat &record, const FMTLocaleInfo &locale,
                      const format::CallInputs &call, uint32_t dateBase, uint32_t dateFlags,
                      const format::OptionReader &options, format::TextWriter &out);

// After the pass, in every call that reaches it: reads the ISO option and,
// when its bit 0 is set, may replace the text by ISO 8601 text.
void runAfterPass(format::OutputPass &pass, const format::OptionReader &options);

}  // namespace qtx::join
