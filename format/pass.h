// The output pass of FMTFormatNumber: the state that the code handlers share
// while the compiled slots are walked once, and the handler signature.
//
// Handlers are plain functions taking the pass. The numeric codes are in
// format/numeric.h, the date and time codes in datetime/; format/dispatch.cpp
// maps every code to its handler in one table, so a new code never touches
// the driver. Handlers write only through `out`, which enforces the capacity.
#pragma once

#include <cstdint>

#include "format/compiled.h"
#include "format/digits.h"
#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::format {

// Where option reads go: the options handle when given, else the context's
// callback; with neither the buffer keeps the zeros it is cleared to.
struct OptionSource {
    DAHANDLE options = nullptr;
    FMTContext *context = nullptr;

    // Clears `size` bytes of `buffer`, then lets the source fill them.
    void read(uint32_t optionId, void *buffer, uint32_t size) const;
};

// The date and time fields of one call (all 0 at the start), filled by the
// date and time phase before the pass and read by the date and time codes.
struct DateTimeFields {
    int32_t year = 0;
    int32_t month = 0;    // 1..12
    int32_t day = 0;      // 1..31
    int32_t weekday = 0;  // 0 = Monday .. 6 = Sunday
    int32_t hour = 0;     // time of day, or whole elapsed hours with CF_ELAPSED
    int32_t minute = 0;
    int32_t second = 0;
    bool dateShown = false;  // a handler wrote a date part
    bool timeShown = false;  // a handler wrote a time part
};

// The caller's parameters the phases around the pass read.
struct CallInputs {
    double value = 0.0;
    uint32_t textSize = 0;
    uint32_t dateBase = 0;
    uint32_t dateFlags = 0;
    uint32_t numberFlags = 0;
    uint32_t *userValueOut = nullptr;
    OptionSource options;
    bool genericPass = false;  // every step done, no shortcut (see format/driver.h)
};

struct OutputPass {
    OutputPass(TextWriter &text, FMTCompiledFormat &compiled, FMTWCHAR *digitText,
               DigitState &digitState, const FMTLocaleInfo &localeInfo, const CallInputs &in)
        : out(text),
          format(compiled),
          digits(digitText),
          state(digitState),
          locale(localeInfo),
          call(in) {}

    TextWriter &out;              // the caller's text: every write goes through it
    FMTCompiledFormat &format;    // the call's own record; placeholders count down its counters
    FMTWCHAR *digits;             // the digit string (kWorkTextSize characters)
    DigitState &state;            // counted down while digits are placed
    const FMTLocaleInfo &locale;  // separators, currency, AM/PM texts
    const CallInputs &call;
    DateTimeFields dateTime;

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

    uint32_t flags() const { return format.flags; }
    // Character `index` of the digit string; 0 outside the work text.
    FMTWCHAR digitAt(uint32_t index) const { return index < kWorkTextSize ? digits[index] : 0; }
    // Takes the slot after the current one (literal and repeat codes);
    // false when there is none.
    bool takeNextSlot(uint32_t &slot) {
        uint32_t count = format.slotCount < kSlotCapacity ? format.slotCount : kSlotCapacity;
        if (slotIndex + 1 >= count) return false;
        slot = format.slots[++slotIndex];
        return true;
    }
};

using CodeHandler = void (*)(OutputPass &pass);

// Walks the slots once: literals (with the surplus integer digits before
// them) and code handlers, starting with the minus sign of a negative number.
void runOutputPass(OutputPass &pass);

}  // namespace qtx::format
