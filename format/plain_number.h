// The plain number: a shortcut past the output pass for the most common
// shape of number format, literals around one fixed-point number:
//
//   [literals] integer placeholders ('0' or '#', thousands codes among them)
//   [point and one or more '0' decimals] [literals]
//
// The shape is recognised once, when the format is compiled, and kept in the
// record's numberShape. Writing it takes the digit string as prepared and
// gives exactly the text the output pass would; whatever the shortcut does
// not model exactly (a text too small for the whole number, separators that
// are digits, a scientific or cut digit string) it leaves to the pass.
#pragma once

#include <cstdint>

#include "format/compiled.h"
#include "format/digits.h"
#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::format {

// The numberShape of `record`: 0 when it is not a plain number.
uint32_t plainNumberShape(const FMTCompiledFormat &record);

// Writes the plain number of the digit string `digits` (as prepareDigits
// left it for `record`) into `out`, which must still be empty, unterminated.
// Returns false, having written nothing, when the pass must do it instead.
bool writePlainNumber(const FMTCompiledFormat &record, const FMTWCHAR *digits,
                      const DigitState &state, const FMTLocaleInfo &locale, double value,
                      uint32_t textSize, TextWriter &out);

// Decimals from which a padded fraction is long enough for the noise
// clean-up to look at: such a format's strings are mostly laid out in
// general, so they are prepared first and the string is written.
constexpr uint32_t kPlainFromValueDecimals = 6;

// Whether writePlainNumberOf serves `record`: a plain number with fewer
// decimals than that.
inline bool takesPlainNumberFromValue(const FMTCompiledFormat &record) {
    return record.numberShape != 0 && record.fractionDigits < kPlainFromValueDecimals;
}

// The plain number of `value` for `record` (takesPlainNumberFromValue), with
// its digit string: prepares `work` and `state` as prepareDigits does and
// writes the text into `out` (empty, unterminated) as writePlainNumber
// would. The common number, whose string is its converted digits' fixed
// form as they stand, is rounded and grouped from those digits, without a
// second pass over the string. Returns false, having written no text, when
// the output pass must write it; the digit string is prepared either way.
bool writePlainNumberOf(double value, const FMTCompiledFormat &record, uint32_t numberFlags,
                        const FMTLocaleInfo &locale, uint32_t textSize, FMTWCHAR *work,
                        DigitState &state, TextWriter &out);

}  // namespace qtx::format
