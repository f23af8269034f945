// Significant decimal digits of a double, on std::to_chars in scientific form,
// which rounds correctly from the exact binary value.
#include "platform/digits.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qtx::platform {

namespace {

// "d.ddddde±xx" for count digits needs count + 8 characters at most.
constexpr int kScientificRoom = kMaxDigits + 16;

int parseExponent(const char *p, const char *end) {
    bool negative = *p == '-';
    ++p;
    int exponent = 0;
    for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
    return negative ? -exponent : exponent;
}

}  // namespace

int convertDigits(char *buffer, std::size_t size, double value, int count, int *decpt,
                  int *sign) {
    if (buffer == nullptr || decpt == nullptr || sign == nullptr || count < 1 ||
        size <= static_cast<std::size_t>(count)) {
        return 22;  // EINVAL, as the runtime reports it
    }
    if (count > kMaxDigits) count = kMaxDigits;
    *sign = std::signbit(value) ? 1 : 0;
    double magnitude = std::fabs(value);
    if (magnitude == 0.0 || !std::isfinite(magnitude)) {
        std::memset(buffer, '0', static_cast<std::size_t>(count));
        if (std::isinf(magnitude)) buffer[0] = '1';
        buffer[count] = '\0';
        *decpt = magnitude == 0.0 ? 0 : 1;
        return 0;
    }
    char scientific[kScientificRoom];
    auto result = std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                std::chars_format::scientific, count - 1);
    const char *end = result.ptr;
    const char *e = static_cast<const char *>(std::memchr(scientific, 'e', end - scientific));
    int written = 0;
    for (const char *p = scientific; p < e && written < count; ++p) {
        if (*p != '.') buffer[written++] = *p;
    }
    buffer[written] = '\0';
    *decpt = parseExponent(e + 1, end) + 1;
    return 0;
}

}  // namespace qtx::platform
