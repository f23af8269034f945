// Integer text for the 8-bit prints: digits are built right to left in a
// local buffer large enough for any 32-bit value and any supported precision,
// then copied as far as the capacity allows.
#include "print8.h"

#include <cstring>

namespace qtx::platform {
namespace {

// Precisions beyond this are cut; the forms in use ask for at most 4.
constexpr int kMaxDigits = 16;

// Copies `length` characters of `text` and a terminator, cut to the capacity.
size_t emit(char *buffer, size_t capacity, const char *text, size_t length) {
    if (!buffer || capacity == 0) return 0;
    const size_t kept = length < capacity ? length : capacity - 1;
    std::memcpy(buffer, text, kept);
    buffer[kept] = '\0';
    return kept;
}

// Writes prefix, sign and at least `digits` digits of value into `out`
// (room for 4 + 1 + kMaxDigits characters); returns the length.
size_t integerText(char *out, const char *prefix, int32_t value, int digits) {
    if (digits > kMaxDigits) digits = kMaxDigits;
    char reversed[kMaxDigits + 1];
    int count = 0;
    // Work on the magnitude in 64 bits so that INT32_MIN needs no special case.
    uint64_t magnitude =
        value < 0 ? uint64_t{0} - static_cast<int64_t>(value) : static_cast<uint64_t>(value);
    do {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (count < digits) reversed[count++] = '0';
    size_t length = 0;
    for (const char *p = prefix; *p; ++p) out[length++] = *p;
    if (value < 0) out[length++] = '-';
    while (count > 0) out[length++] = reversed[--count];
    return length;
}

constexpr size_t kTextRoom = 4 + 1 + kMaxDigits + 1;

size_t printWithPrefix(char *buffer, size_t capacity, const char *prefix, int32_t value,
                       int digits) {
    char text[kTextRoom];
    const size_t length = integerText(text, prefix, value, digits);
    return emit(buffer, capacity, text, length);
}

}  // namespace

size_t printInt(char *buffer, size_t capacity, int32_t value) {
    return printWithPrefix(buffer, capacity, "", value, 1);
}

size_t printChar(char *buffer, size_t capacity, char c) { return emit(buffer, capacity, &c, 1); }

size_t printIntDigits(char *buffer, size_t capacity, int32_t value, int digits) {
    return printWithPrefix(buffer, capacity, "", value, digits < 1 ? 1 : digits);
}

size_t printInt2(char *buffer, size_t capacity, int32_t value) {
    return printIntDigits(buffer, capacity, value, 2);
}

size_t printInt4(char *buffer, size_t capacity, int32_t value) {
    return printIntDigits(buffer, capacity, value, 4);
}

size_t printExponentPlus(char *buffer, size_t capacity, int32_t exponent) {
    return printWithPrefix(buffer, capacity, "E+", exponent, 2);
}

size_t printExponent(char *buffer, size_t capacity, int32_t exponent) {
    return printWithPrefix(buffer, capacity, "E", exponent, 2);
}

}  // namespace qtx::platform
