// One table from code to handler for the output pass, assembled from the
// subsystems' handlers, and the phases around the pass.
#include "join/dispatch.h"

#include <iterator>

#include "datetime/codes.h"
#include "format/numeric.h"

namespace qtx::join {

using format::CodeHandler;
using format::OutputPass;

namespace {

// The handler of every date and time code with output: the code's writer on
// the pass's date and time fields.
void writeDateTimeSlot(OutputPass &pass) {
    const uint32_t code = format::codeOf(pass.format.slots[pass.slotIndex]);
    const datetime::CodeInputs in{pass.locale, pass.flags(), pass.call.userValueOut};
    datetime::writeCode(code, pass.codes.dateTime, in, pass.out);
}

// Codes 0x100..0x13d in order; the digit placeholders share one handler (it
// reads its pad character from the slot), as do value text and General, and
// every date and time code. A null entry writes nothing: 0x10e..0x11f with
// the fraction codes (written before the pass), and the silent date codes.
// clang-format off
constexpr CodeHandler kHandlers[] = {
    format::writeDigitPlaceholder,  // 0x100 FC_DIGIT_ZERO
    format::writeDigitPlaceholder,  // 0x101 FC_DIGIT_OPTIONAL
    format::writeDigitPlaceholder,  // 0x102 FC_DIGIT_SPACE
    format::writeDecimalPoint,      // 0x103
    format::writePercentSign,       // 0x104
    format::writeValueText,         // 0x105
    format::maskDigits,             // 0x106
    format::writeLiteralChar,       // 0x107
    format::writeRepeatChar,        // 0x108
    format::writeCurrency,          // 0x109
    format::requestGrouping,        // 0x10a
    format::writeExponent,          // 0x10b
    format::writeBoolean,           // 0x10c
    format::writeValueText,         // 0x10d FC_GENERAL: the General text stands in the digit string
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0x10e
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,  // 0x116
    nullptr, nullptr,                                                        // 0x11e
    writeDateTimeSlot, writeDateTimeSlot, writeDateTimeSlot, writeDateTimeSlot,  // 0x120
    writeDateTimeSlot, writeDateTimeSlot, writeDateTimeSlot, writeDateTimeSlot,  // 0x124
    writeDateTimeSlot, writeDateTimeSlot, writeDateTimeSlot, writeDateTimeSlot,  // 0x128
    writeDateTimeSlot, writeDateTimeSlot, nullptr,           writeDateTimeSlot,  // 0x12c
    writeDateTimeSlot, writeDateTimeSlot, nullptr,           writeDateTimeSlot,  // 0x130
    writeDateTimeSlot, writeDateTimeSlot, nullptr,           nullptr,            // 0x134
    nullptr,           nullptr,           writeDateTimeSlot, nullptr,            // 0x138
    nullptr,           writeDateTimeSlot,                                        // 0x13c
};
// clang-format on
static_assert(std::size(kHandlers) == FC_ELAPSED_MINUTES - FC_DIGIT_ZERO + 1,
              "one entry per code from FC_DIGIT_ZERO to FC_ELAPSED_MINUTES");

}  // namespace

const format::HandlerTable kNumberHandlers{FC_DIGIT_ZERO,
                                           static_cast<uint32_t>(std::size(kHandlers)), kHandlers};

PhaseEnd runDateTimePhase(OutputPass &pass, uint32_t dateBase, uint32_t dateFlags,
                          bool secondsOnce) {
    const datetime::FieldsOutcome outcome = datetime::deriveFields(
        pass.call.value, dateBase, dateFlags, pass.flags(), pass.codes.dateTime, secondsOnce);
    if (outcome == datetime::FieldsOutcome::kReady) return PhaseEnd::GoOn;
    datetime::writeInvalidDate(outcome, pass.out);
    return PhaseEnd::CallEnds;
}

void runDatePartsPass(OutputPass &pass) {
    // The output pass stops before its first slot when the capacity is 0.
    if (pass.call.textSize == 0) return;
    const datetime::CodeInputs in{pass.locale, pass.flags(), pass.call.userValueOut};
    datetime::writeDateParts(pass.format, pass.codes.dateTime, in, pass.out);
}

void runAfterPass(OutputPass &pass, const format::OptionReader &options) {
    const uint32_t iso = options.word(format::OptionOrder::HandleFirst, FMTOPT_ISO8601);
    if ((iso & 1u) != 0) datetime::rewriteAsIso(pass.codes.dateTime, pass.out);
}

}  // namespace qtx::join
