// The digit string of a value and the General text. The digit string holds
// the value's 15 significant digits laid out for the format (fixed or
// scientific, trailing zeros cut, rounding noise removed) in the work text.
#pragma once

#include <cstdint>

#include "format/compiled.h"
#include "format/digit_state.h"
#include "qtxfmt.h"

namespace qtx::format {

// The work text holds the digit string: at most 255 characters and a 0.
constexpr uint32_t kWorkTextSize = 256;
constexpr uint32_t kMaxDigitString = kWorkTextSize - 1;

// Bit of the caller's number flags that allows a one-digit exponent.
constexpr uint32_t kNumberFlagShortExponent = 0x2u;

// The value's significant digits as the digit string is made from them.
constexpr int kSignificantDigits = 15;
// The converted digits and their terminator; any position beyond the
// fifteenth reads as '0'.
constexpr int kConvertedRoom = kSignificantDigits + 1;

struct ConvertedDigits {
    char digits[kConvertedRoom];
    int decimalExponent;  // position of the point relative to the first digit
    int lastSignificant;  // index of the last digit other than '0', -1 for none
    bool negative;        // the sign bit

    // Digit `index` of the value; '0' beyond the converted digits.
    char at(long index) const {
        return index >= 0 && index < kSignificantDigits ? digits[index] : '0';
    }
};

// Writes the digit string of `value` for the compiled format into `work`
// (kWorkTextSize characters) and fills `state`. `numberFlags` may hold
// kNumberFlagShortExponent. Returns false when the digit conversion fails.
bool prepareDigits(double value, const FMTCompiledFormat &format, uint32_t numberFlags,
                   FMTWCHAR *work, DigitState &state);

// The conversion of prepareDigits on its own (it never fails).
void convertSignificantDigits(double value, ConvertedDigits &c);

// The digit string of `value`, whose digits `c` holds, for a fixed-form
// format without percent whose string the display rules leave as the
// library lays it out (its decimals padded to the format's): written
// straight from `c` where that is what prepareDigits writes, the integer
// digits all among the converted ones and no noise to remove. False, with
// nothing written, where prepareDigits must write it.
bool prepareFixedDigitsStraight(const ConvertedDigits &c, double value,
                                const FMTCompiledFormat &format, uint32_t numberFlags,
                                FMTWCHAR *work, DigitState &state);

// The layouts of the digit string: the fixed form written in one pass where
// it applies, or always the general layout and noise clean-up it stands in
// for. Both give the same string and state; tests put them side by side.
enum class DigitLayout {
    Shortcuts,  // what prepareDigits does
    General,
};

// prepareDigits on the chosen layout.
bool prepareDigitsOn(DigitLayout layout, double value, const FMTCompiledFormat &format,
                     uint32_t numberFlags, FMTWCHAR *work, DigitState &state);

// Writes the exponent text ('E', sign, 1 to 4 digits) of `exponent` at
// `out`, which has room for at least 6 characters; returns the number of
// magnitude digits. `shortForm` allows one digit for exponents below 10.
uint32_t writeExponentText(int32_t exponent, bool shortForm, FMTWCHAR *out);

// Whether the format may show an exponent below 10 with a single digit.
// Under the display rules the exponent text has as few digits as it needs,
// and its placeholders pad it as integer placeholders pad a number ("E+00"
// of 7 is E+07, "E+?x?" of 8 is "E+ x8").
constexpr bool allowsShortExponent(const FMTCompiledFormat &format, uint32_t numberFlags) {
    return (numberFlags & FMTNUM_DISPLAY_RULES) != 0 ||
           ((numberFlags & kNumberFlagShortExponent) != 0 && format.exponentDigits <= 1);
}

}  // namespace qtx::format
