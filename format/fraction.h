// The fraction path of the number formatter: a fraction format's whole text.
#pragma once

#include <cstdint>

#include "qtxfmt.h"

namespace qtx::format {

// Writes the text of `value` under the fraction code `fractionCode`
// (FC_FRACTION_1DIGIT .. FC_FRACTION_HUNDREDTHS) into `out`: at most `room`
// characters (never more than kMaxTextLength), no terminator; longer text is
// cut there. `*length`
// receives the number of characters written.
//
// The text is an optional '-', the whole part (15 significant digits, the
// rest shown as '0'), a space and the fraction, using only '0'-'9', '-', ' '
// and '/'. A fraction within half a rounding step of the next whole number
// shows that whole number alone; a value with no whole part and no fraction
// shows 0 (-0.01 in halves is -0: the minus sign stays). A NaN shows as 0.
//
// `value` comes back as the non-negative value the tail of the formatter
// works with, so that the tail never removes the fraction's own minus sign.
// Returns false, with nothing written and `value` unchanged, when the digit
// conversion fails or `fractionCode` is no fraction code.
bool writeFraction(double &value, uint32_t fractionCode, FMTWCHAR *out, uint32_t room,
                   uint32_t *length);

}  // namespace qtx::format
