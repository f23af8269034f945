// The fraction path of the number formatter: a fraction format's whole text.
#pragma once

#include <cstdint>

#include "qtxfmt.h"

namespace qtx::format {

// Writes the text of `value` under the fraction code `fractionCode`
// (FC_FRACTION_1DIGIT .. FC_FRACTION_HUNDREDTHS) into `out`: at most `room`
// characters, no terminator; longer text is cut at `room`. `*length`
// receives the number of characters written. `value` comes back as the
// non-negative value the tail of the formatter works with.
// Returns false when the digit conversion fails (nothing is then defined).
bool writeFraction(double &value, uint32_t fractionCode, FMTWCHAR *out, uint32_t room,
                   uint32_t *length);

}  // namespace qtx::format
