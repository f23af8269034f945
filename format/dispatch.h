// The table from format code to handler, and the phases that other
// subsystems run around the output pass (the date and time fields before it,
// the ISO text after it). The driver calls only these.
//
// Adding codes: a subsystem declares its handlers (CodeHandler, pass.h) in
// its own header, e.g. datetime/codes.h for 0x120..0x13d, and adds one range
// row to kRanges in dispatch.cpp. Its phases are called from the two hooks
// below (their bodies in dispatch.cpp forward to the subsystem). Neither
// touches the driver.
#pragma once

#include <cstdint>

#include "format/pass.h"

namespace qtx::format {

// The handler of `code`, or null for a code that writes nothing.
CodeHandler handlerFor(uint32_t code);

enum class PhaseEnd {
    GoOn,      // the call goes on
    CallEnds,  // the call ends with the text written so far (e.g. an invalid date word)
};

// Before the pass, for a format with CF_DATETIME: derives the date and time
// fields of `pass.dateTime` from the value.
PhaseEnd runDateTimePhase(OutputPass &pass);

// In place of the output pass, for a date and time format whose slots never
// read the digit string: the same text, each date part written directly.
void runDatePartsPass(OutputPass &pass);

// After the pass, in every call that reaches it: may rewrite the text.
void runAfterPass(OutputPass &pass);

}  // namespace qtx::format
