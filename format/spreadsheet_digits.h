// The digit string of a fixed-form number under the display rules. It holds
// only the digits a spreadsheet shows: the decimals rounded to the format's
// decimal placeholders with no trailing zeros, so a '#' after the point
// where a zero would stand writes nothing and a '?' a space (0.## of 1 is
// "1.", 0.0? of 1.5 is "1.5 "); and no integer digit for a number below one
// whose last integer placeholder is not '0' (#.## of 0.5 is ".5", 0# of 0
// is "0"), so its placeholders show what they show for no digit.
#pragma once

#include <cstdint>

#include "format/compiled.h"
#include "format/digit_state.h"
#include "qtxfmt.h"

namespace qtx::format {

// Rewrites the fixed-form string `work` (laid out without padding, its
// state in `st`) for `format` as above.
void applySpreadsheetDigits(const FMTCompiledFormat &format, FMTWCHAR *work, DigitState &st);

// The same for a scientific mantissa (its exponent in st.exponent, the
// exponent text not yet written): rounded to the decimals with the
// exponent moving when every digit carries, no trailing zeros; and without
// integer placeholders no integer digit at all, the mantissa below one
// (.0E+0 of 1 is ".1E+1").
void applySpreadsheetMantissa(const FMTCompiledFormat &format, bool zero, FMTWCHAR *work,
                              DigitState &st);

}  // namespace qtx::format
