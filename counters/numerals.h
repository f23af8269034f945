// The numeral systems of list counters: digit runs, letters, Roman numerals
// and the one-character tables, as used by the counter text.
#pragma once

#include <cstdint>

#include "qtxfmt.h"

namespace qtx::counters {

// Writes the decimal digits of `value` starting at `base` ('0' or U+0660).
// Negative values write nothing. Returns the count (1 to 10).
uint32_t writeDigits(FMTWCHAR *out, int32_t value, FMTWCHAR base);

// Reverses the `count` characters at `out` in place.
void reverseInPlace(FMTWCHAR *out, uint32_t count);

}  // namespace qtx::counters
