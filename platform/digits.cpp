// Significant decimal digits of a double, on std::to_chars in scientific form,
// which rounds correctly from the exact binary value; with a fast path for
// the values whose shortest round-trip form has at most `count` <= 15 digits.
//
// The fast path takes N, the value scaled by 10^k to `count` integer digits
// and rounded, and keeps it only when N * 10^-k reads back as the value:
// N < 2^53 and 10^k (k <= 22) are exact doubles, so one IEEE division (or
// multiplication) rounds N * 10^-k correctly, and equality means the value
// is the double nearest to that decimal. Then the decimal is within half an
// ulp of the exact value; for a normal double half an ulp is below 1.12E-15
// of the value's decade, less than half a unit of the fifteenth digit, so no
// other decimal of `count` digits is nearer and the exact value is never
// halfway: N's digits are the correctly rounded ones. This holds exactly
// when the shortest round-trip form has at most `count` digits. Subnormals
// (coarser ulp), scales beyond 10^22 and every value that does not read
// back take the rounding path.
#include "platform/digits.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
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

// Most digits for which the fast path gives the rounded digits.
constexpr int kFastPathDigits = 15;
// Largest power of ten that is an exact double.
constexpr int kMaxExactPower = 22;
constexpr double kExactPowers[kMaxExactPower + 1] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr uint64_t kIntegerPowers[kFastPathDigits + 1] = {
    1ull,           10ull,           100ull,           1000ull,
    10000ull,       100000ull,       1000000ull,       10000000ull,
    100000000ull,   1000000000ull,   10000000000ull,   100000000000ull,
    1000000000000ull, 10000000000000ull, 100000000000000ull, 1000000000000000ull};
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// floor(log10(magnitude)), or one off, from the binary exponent. Any
// estimate is safe (the checks decide); a close one lets the fast path apply.
int estimatedDecade(double magnitude) {
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int binaryExponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    // 78913 / 2^18 is log10(2) from below; the shift floors.
    return (binaryExponent * 78913) >> 18;
}

// N = magnitude * 10^scale rounded, when N * 10^-scale reads back as
// magnitude; 0 when it does not or the scale is out of the exact range.
uint64_t roundTripScaled(double magnitude, int scale) {
    if (scale > kMaxExactPower || scale < -kMaxExactPower) return 0;
    if (scale >= 0) {
        const double power = kExactPowers[scale];
        const double scaled = magnitude * power;
        if (!(scaled < 0x1p53)) return 0;
        const uint64_t n = static_cast<uint64_t>(scaled + 0.5);
        return static_cast<double>(n) / power == magnitude ? n : 0;
    }
    const double power = kExactPowers[-scale];
    const double scaled = magnitude / power;
    if (!(scaled < 0x1p53)) return 0;
    const uint64_t n = static_cast<uint64_t>(scaled + 0.5);
    return static_cast<double>(n) * power == magnitude ? n : 0;
}

// Writes the digits of the fast path; false when it does not apply.
bool roundTripDigits(char *buffer, double magnitude, int count, int *decpt) {
    if (count > kFastPathDigits || magnitude < DBL_MIN) return false;
    // Scale to `count` integer digits; an estimate one decade low gives one
    // digit too many, so the scale then drops by one.
    int scale = count - 1 - estimatedDecade(magnitude);
    uint64_t n = roundTripScaled(magnitude, scale);
    if (n >= kIntegerPowers[count]) n = roundTripScaled(magnitude, --scale);
    if (n == 0 || n >= kIntegerPowers[count]) return false;

    char digits[kFastPathDigits + 1];
    int start = kFastPathDigits;
    while (n >= 100) {
        const uint64_t pair = n % 100;
        n /= 100;
        start -= 2;
        std::memcpy(digits + start, kDigitPairs + 2 * pair, 2);
    }
    if (n >= 10) {
        start -= 2;
        std::memcpy(digits + start, kDigitPairs + 2 * n, 2);
    } else {
        digits[--start] = static_cast<char>('0' + n);
    }
    const int length = kFastPathDigits - start;
    std::memcpy(buffer, digits + start, static_cast<std::size_t>(length));
    std::memset(buffer + length, '0', static_cast<std::size_t>(count - length));
    buffer[count] = '\0';
    *decpt = length - scale;
    return true;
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
    if (roundTripDigits(buffer, magnitude, count, decpt)) return 0;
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
