// The General text of a digit string (digits.h), written through the text
// writer.
#pragma once

#include "format/digits.h"

namespace qtx::format {

class TextWriter;

// Writes the General text of the digit string `work` into `out`: the sign,
// the digits with the locale's decimal separator, at most 5 (or the first
// significant) decimals, rounded, and the exponent text.
void writeGeneralText(const FMTWCHAR *work, const DigitState &state, FMTWCHAR decimalSeparator,
                      TextWriter &out);

// writeGeneralText on the chosen layout: a fixed-form string whose text fits
// is built aside and written at once; the general layout writes every
// string character by character.
void writeGeneralTextOn(DigitLayout layout, const FMTWCHAR *work, const DigitState &state,
                        FMTWCHAR decimalSeparator, TextWriter &out);

}  // namespace qtx::format
