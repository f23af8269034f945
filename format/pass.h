// The output pass of FMTFormatNumber: the state that the code handlers share
// while the compiled slots are walked once, the handler signature and the
// handler table the pass is given.
//
// Handlers are plain functions taking the pass. The pass names none of them:
// the numeric codes are in format/numeric.h, the date and time codes in
// datetime/, and the join (join/dispatch.cpp) lays them out as one table.
// Handlers write only through `out`, which enforces the capacity.
#pragma once

#include <cstdint>

#include "format/compiled.h"
#include "format/digits.h"
#include "format/writer.h"
#include "platform/assert.h"
#include "qtxfmt.h"

namespace qtx::format {

// The caller's parameters the handlers read.
struct CallInputs {
    double value = 0.0;
    uint32_t textSize = 0;
    uint32_t *userValueOut = nullptr;  // may be null
    bool displayRules = false;         // FMTNUM_DISPLAY_RULES: the text spreadsheets show
    bool notationCodes = false;        // the FCX_* codes write (FMTNUM_NOTATION_CODES or display)
};

// What the codes of the subsystems above the core keep over one pass (the
// date and time fields). Defined by the join, which assembles the handler
// table; the core only carries it.
struct CodeState;

struct OutputPass {
    OutputPass(TextWriter &text, FMTCompiledFormat &compiled, FMTWCHAR *digitText,
               DigitState &digitState, const FMTLocaleInfo &localeInfo, const CallInputs &in,
               CodeState &codeState)
        : out(text),
          format(compiled),
          digits(digitText),
          state(digitState),
          locale(localeInfo),
          call(in),
          codes(codeState) {}

    TextWriter &out;              // the caller's text: every write goes through it
    FMTCompiledFormat &format;    // the call's own record; placeholders count down its counters
    FMTWCHAR *digits;             // the digit string (kWorkTextSize characters)
    DigitState &state;            // counted down while digits are placed
    const FMTLocaleInfo &locale;  // separators, currency, AM/PM texts
    const CallInputs &call;
    CodeState &codes;  // the state of the codes above the core

    uint32_t slotIndex = 0;
    uint32_t startIntegerDigits = 0;  // integer placeholders at the start of the pass
    bool inInteger = true;            // no decimal point code met yet
    bool inExponent = false;          // the exponent code was met
    bool groupPending = false;        // thousands code met, integer digits not grouped yet
    bool grouped = false;             // the integer digits have been grouped
    // Output index of the first digit taken from the digit string; a carry
    // passes the literals after it (see roundUp in numeric.cpp).
    static constexpr uint32_t kNoNumberStart = 0xFFFFFFFFu;
    uint32_t numberStart = kNoNumberStart;
    // The display rules write the exponent's sign (and the digits no
    // placeholder takes) at its first placeholder, after any literal
    // between it and the 'E' ("0 E+ 0" of 1E7 is "1 E +7"); 0: none due.
    FMTWCHAR exponentSign = 0;
    bool exponentDue = false;

    uint32_t flags() const { return format.flags; }
    // The code of the slot being handled (a handler runs only on a code slot
    // the pass is at).
    uint32_t currentCode() const {
        QTX_ASSERT(slotIndex < format.slotCount && slotIndex < kSlotCapacity);
        QTX_ASSERT(isCodeSlot(format.slots[slotIndex]));
        return codeOf(format.slots[slotIndex]);
    }
    // Character `index` of the digit string; 0 outside the work text.
    FMTWCHAR digitAt(uint32_t index) const { return index < kWorkTextSize ? digits[index] : 0; }
    // Takes the slot after the current one (literal and repeat codes);
    // false when there is none.
    bool takeNextSlot(uint32_t &slot) {
        uint32_t count = format.slotCount < kSlotCapacity ? format.slotCount : kSlotCapacity;
        if (slotIndex + 1 >= count) return false;
        QTX_ASSERT(slotIndex + 1 < kSlotCapacity);
        slot = format.slots[++slotIndex];
        return true;
    }
};

using CodeHandler = void (*)(OutputPass &pass);

// The handlers of codes firstCode .. firstCode + count - 1, one per code; a
// null entry, and any code outside the range, writes nothing. beforeLiteral
// (may be null) runs before each run of literal slots, so the numeric codes
// can place what they hold back before a literal without the pass knowing them.
struct HandlerTable {
    uint32_t firstCode;
    uint32_t count;
    const CodeHandler *handlers;
    CodeHandler beforeLiteral;

    CodeHandler handlerFor(uint32_t code) const {
        const uint32_t index = code - firstCode;  // codes below the first wrap to large
        return index < count ? handlers[index] : nullptr;
    }
};

// Walks the slots once: literals (with the surplus integer digits before
// them) and the codes' handlers from `handlers`, starting with the minus
// sign of a negative number.
void runOutputPass(OutputPass &pass, const HandlerTable &handlers);

}  // namespace qtx::format
