// One table from code to handler for the output pass, assembled from the
// subsystems' handler ranges, and the hooks around the pass.
#include "format/dispatch.h"

#include <iterator>

#include "datetime/codes.h"
#include "format/numeric.h"

namespace qtx::format {

namespace {

struct CodeRange {
    uint32_t firstCode;
    uint32_t count;
    const CodeHandler *handlers;  // count entries; a null entry writes nothing
};

// Codes 0x100..0x10d in order; the digit placeholders share one handler
// (it reads its pad character from the slot), as do value text and General.
constexpr CodeHandler kNumericHandlers[] = {
    writeDigitPlaceholder,  // 0x100 FC_DIGIT_ZERO
    writeDigitPlaceholder,  // 0x101 FC_DIGIT_OPTIONAL
    writeDigitPlaceholder,  // 0x102 FC_DIGIT_SPACE
    writeDecimalPoint,      // 0x103
    writePercentSign,       // 0x104
    writeValueText,         // 0x105
    maskDigits,             // 0x106
    writeLiteralChar,       // 0x107
    writeRepeatChar,        // 0x108
    writeCurrency,          // 0x109
    requestGrouping,        // 0x10a
    writeExponent,          // 0x10b
    writeBoolean,           // 0x10c
    writeValueText,         // 0x10d FC_GENERAL: the General text stands in the digit string
};

// Every code range with handlers. Codes outside them (0x10e..0x11f with the
// fraction codes, and everything beyond 0x13d) write nothing.
constexpr CodeRange kRanges[] = {
    {FC_DIGIT_ZERO, static_cast<uint32_t>(std::size(kNumericHandlers)), kNumericHandlers},
    {datetime::kFirstDateTimeCode, static_cast<uint32_t>(std::size(datetime::kDateTimeHandlers)),
     datetime::kDateTimeHandlers},
};

// The ranges laid out as one table indexed by code - FC_DIGIT_ZERO, so that
// a slot finds its handler with one bounds check and one load.
constexpr uint32_t kFirstCode = FC_DIGIT_ZERO;

constexpr uint32_t tableSpan() {
    uint32_t end = kFirstCode;
    for (const CodeRange &range : kRanges)
        if (range.firstCode + range.count > end) end = range.firstCode + range.count;
    return end - kFirstCode;
}

struct HandlerTable {
    CodeHandler handlers[tableSpan()];
};

constexpr HandlerTable buildTable() {
    HandlerTable table{};
    for (const CodeRange &range : kRanges)
        for (uint32_t i = 0; i < range.count; ++i)
            table.handlers[range.firstCode - kFirstCode + i] = range.handlers[i];
    return table;
}

constexpr HandlerTable kHandlerTable = buildTable();

}  // namespace

CodeHandler handlerFor(uint32_t code) {
    const uint32_t index = code - kFirstCode;  // codes below the first wrap to large
    return index < tableSpan() ? kHandlerTable.handlers[index] : nullptr;
}

PhaseEnd runDateTimePhase(OutputPass &pass) { return datetime::runDateTimePhase(pass); }

void runDatePartsPass(OutputPass &pass) { datetime::runDatePartsPass(pass); }

void runAfterPass(OutputPass &pass) { datetime::applyIsoOption(pass); }

}  // namespace qtx::format
