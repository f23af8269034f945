// The few 8-bit integer prints of the older formatters, one typed function per
// form instead of a general printf. Each writes into `buffer` of `capacity`
// bytes, keeps at most capacity - 1 characters and a terminating '\0' (nothing
// at all when capacity is 0), and returns the characters written.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qtx::platform {

// "%i": the decimal value, '-' for a negative one.
size_t printInt(char *buffer, size_t capacity, int32_t value);
// "%c": the one character (a '\0' character counts as one written).
size_t printChar(char *buffer, size_t capacity, char c);
// "%.Ni" and "%N.Ni": at least `digits` digits, zeros in front; a minus sign
// comes before the zeros ("-05"). The width of "%N.Ni" never exceeds its
// precision in these forms, so it adds nothing.
size_t printIntDigits(char *buffer, size_t capacity, int32_t value, int digits);
// "%.2i" and "%2.2i".
size_t printInt2(char *buffer, size_t capacity, int32_t value);
// "%4.4i".
size_t printInt4(char *buffer, size_t capacity, int32_t value);
// "E+%2.2i": for a positive exponent (E+05).
size_t printExponentPlus(char *buffer, size_t capacity, int32_t exponent);
// "E%2.2i": the sign comes with the number (E-05, E00).
size_t printExponent(char *buffer, size_t capacity, int32_t exponent);

}  // namespace qtx::platform
