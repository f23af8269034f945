// Decimal digits of a double: our own form of the runtime's _ecvt_s contract.
// No locale, no allocation, no parsing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qtx::platform {

// Writes the first `count` significant decimal digits of |value|, correctly
// rounded from its exact binary value (ties to even, as printf does), and a
// terminating '\0' into `buffer` of `size` bytes. `*decpt` receives the
// position of the decimal point relative to the first digit (1 for 1.5, 0 for
// 0.5, -1 for 0.05; 0 for a zero value, whose digits are all '0'), `*sign`
// is 1 for a negative value (the sign bit), else 0.
// Returns 0 on success; non-zero (and nothing written) when buffer is null,
// count < 1, or size <= count. Infinities and NaNs give the digits "1" or "0"
// padded with '0', decpt 1, and the sign bit: callers keep them away.
int convertDigits(char *buffer, std::size_t size, double value, int count, int *decpt, int *sign);

// convertDigits for 15 digits into `buffer` of at least 16 bytes, with
// `decpt` and `sign` given: no argument is left to check (the callers'
// common count, on their common path). Never fails.
constexpr std::size_t kFifteenDigitsRoom = 16;
void convertFifteenDigits(char *buffer, double value, int *decpt, int *sign);

// Writes the decimal digits of n (at least one: "0" for 0) so that they end
// just before `end`, two at a time, and returns the first; `end` needs 20
// bytes before it.
char *writeDecimalBefore(char *end, uint64_t n);

// Largest count convertDigits supports; larger counts are cut to it
// (the digits beyond 17 significant digits are exact but rarely wanted).
constexpr int kMaxDigits = 340;

}  // namespace qtx::platform
