// Significant decimal digits of a double, correctly rounded from its exact
// binary value (ties to even), in three tiers:
//
// 0. Whole numbers below 10^count (count <= 15): their own digits.
// 1. Exact integers: a normal double is m * 2^-s (m < 2^53). For `count`
//    <= 17 digits and a scale 10^k (0 <= k <= 22) that brings it to `count`
//    integer digits, m * 10^k fits in 128 bits, so N = m * 10^k / 2^s is
//    rounded from the exact product. This covers about 1E-7 to 4.5E+15.
// 2. Round trip: N, the value scaled by 10^k to `count` <= 15 integer digits
//    and rounded, is kept when N * 10^-k reads back as the value: N < 2^53
//    and 10^k (|k| <= 22) are exact doubles, so one IEEE division (or
//    multiplication) rounds N * 10^-k correctly, and equality means the value
//    is the double nearest to that decimal. Then the decimal is within half
//    an ulp of the exact value; for a normal double half an ulp is below
//    1.12E-15 of the value's decade, less than half a unit of the fifteenth
//    digit, so no other decimal of `count` digits is nearer and the exact
//    value is never halfway: N's digits are the correctly rounded ones. This
//    holds exactly when the shortest round-trip form has at most `count`
//    digits (large whole numbers, short decimals below 1E-7).
// 3. Everything else (subnormals, longer forms, larger counts):
//    std::to_chars in scientific form with a precision.
#include "platform/digits.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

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
constexpr double kExactPowers[kMaxExactPower + 1] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                     1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                     1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// Most digits the exact tier handles: 10^17 still fits the checks below.
constexpr int kExactTierDigits = 17;
// Powers of ten up to 10^19, the largest that fits 64 bits.
constexpr uint64_t kPowersTo19[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};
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

// Writes the `length` digits of n ending at `end`; returns the first.
char *writeDigitsBefore(char *end, uint64_t n) {
    while (n >= 100) {
        const uint64_t pair = n % 100;
        n /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * pair, 2);
    }
    if (n >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * n, 2);
    } else {
        *--end = static_cast<char>('0' + n);
    }
    return end;
}

// Writes the two digits of n < 100 at `out`.
void writePair(char *out, uint32_t n) { std::memcpy(out, kDigitPairs + 2 * n, 2); }

// Writes the four digits of n < 10^4, leading zeros included.
void writeFour(char *out, uint32_t n) {
    writePair(out, n / 100);
    writePair(out + 2, n % 100);
}

// Writes the eight digits of n < 10^8, leading zeros included.
void writeEight(char *out, uint32_t n) {
    writeFour(out, n / 10000);
    writeFour(out + 4, n % 10000);
}

// Writes the fifteen digits of n < 10^15, leading zeros included: in 32-bit
// pieces, with no loop (the formatter's count, on its common path).
void writeFifteen(char *out, uint64_t n) {
    const uint32_t high = static_cast<uint32_t>(n / 100000000u);  // 7 digits
    const uint32_t low = static_cast<uint32_t>(n % 100000000u);
    out[0] = static_cast<char>('0' + high / 1000000);
    const uint32_t six = high % 1000000;
    writePair(out + 1, six / 10000);
    writeFour(out + 3, six % 10000);
    writeEight(out + 7, low);
}

// Writes the `count` digits of n, which has exactly that many, at `out`.
template <typename Count>
void writeDigits(char *out, uint64_t n, Count count) {
    if (count == kFastPathDigits)
        writeFifteen(out, n);
    else
        writeDigitsBefore(out + count, n);
}

// An unsigned 128-bit number in two halves (portable to 32-bit targets).
struct Wide {
    uint64_t high;
    uint64_t low;
};

Wide multiply(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return Wide{static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
#else
    const uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
    const uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
    const uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    const uint64_t middle = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return Wide{hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & 0xFFFFFFFFu)};
#endif
}

// x * c for c < 2^32; x * c must fit.
Wide multiplySmall(Wide x, uint64_t c) {
    Wide product = multiply(x.low, c);
    product.high += x.high * c;
    return product;
}

// floor(x / 2^shift) for 1 <= shift <= 127; UINT64_MAX when it does not fit.
uint64_t shiftedDown(Wide x, int shift) {
    if (shift >= 64) return x.high >> (shift - 64);
    if ((x.high >> shift) != 0) return UINT64_MAX;
    return (x.high << (64 - shift)) | (x.low >> shift);
}

bool bitAt(Wide x, int index) {
    return ((index >= 64 ? x.high >> (index - 64) : x.low >> index) & 1u) != 0;
}

// Whether any of the bits below `index` (1..127) is set.
bool anyBitBelow(Wide x, int index) {
    if (index <= 64) return (x.low & (index == 64 ? ~0ull : (1ull << index) - 1)) != 0;
    return x.low != 0 || (x.high & ((1ull << (index - 64)) - 1)) != 0;
}

// m * 10^k for 0 <= k <= 22 (m < 2^53, so the product is below 2^127).
Wide scaledMantissa(uint64_t m, int k) {
    if (k <= 19) return multiply(m, kPowersTo19[k]);
    return multiplySmall(multiply(m, kPowersTo19[19]), kPowersTo19[k - 19]);
}

// Tier 0; false when it does not apply. A whole number of at most `count`
// digits is its own correctly rounded form.
template <typename Count>
bool wholeNumberDigits(char *buffer, double magnitude, Count count, int *decpt) {
    if (count > kFastPathDigits || !(magnitude < kExactPowers[count])) return false;
    const uint64_t n = static_cast<uint64_t>(magnitude);
    if (static_cast<double>(n) != magnitude || n == 0) return false;
    char digits[kFastPathDigits];
    const char *first = writeDigitsBefore(digits + kFastPathDigits, n);
    const int length = static_cast<int>(digits + kFastPathDigits - first);
    std::memcpy(buffer, first, static_cast<std::size_t>(length));
    std::memset(buffer + length, '0', static_cast<std::size_t>(count - length));
    buffer[count] = '\0';
    *decpt = length;
    return true;
}

// Tier 1; false when it does not apply.
template <typename Count>
bool exactDigits(char *buffer, double magnitude, Count count, int *decpt) {
    if (count > kExactTierDigits || magnitude < DBL_MIN) return false;
    uint64_t bits = 0;
    std::memcpy(&bits, &magnitude, sizeof bits);
    const int shift = 1075 - static_cast<int>((bits >> 52) & 0x7FF);  // value = m / 2^shift
    if (shift < 1 || shift > 127) return false;
    const uint64_t m = (bits & ((1ull << 52) - 1)) | (1ull << 52);
    const uint64_t lowest = kPowersTo19[count - 1];  // 10^(count-1)
    const uint64_t limit = lowest * 10;              // 10^count
    int k = count - 1 - estimatedDecade(magnitude);
    // The estimate is at most one decade off; a move fixes it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (k < 0 || k > kMaxExactPower) return false;
        const Wide product = scaledMantissa(m, k);
        const uint64_t whole = shiftedDown(product, shift);
        if (whole < lowest) {
            ++k;
            continue;
        }
        if (whole >= limit) {
            --k;
            continue;
        }
        // Round half to even on the bits shifted out.
        const bool half = bitAt(product, shift - 1);
        const bool above = anyBitBelow(product, shift - 1);
        uint64_t n = whole + ((half && (above || (whole & 1u) != 0)) ? 1 : 0);
        int exponent = count - k;
        if (n == limit) {  // 9.99..95 rounds up to the next decade
            n = lowest;
            ++exponent;
        }
        writeDigits(buffer, n, count);
        buffer[count] = '\0';
        *decpt = exponent;
        return true;
    }
    return false;
}

// Tier 2; false when it does not apply.
template <typename Count>
bool roundTripDigits(char *buffer, double magnitude, Count count, int *decpt) {
    if (count > kFastPathDigits || magnitude < DBL_MIN) return false;
    // Scale to `count` integer digits; an estimate one decade low gives one
    // digit too many, so the scale then drops by one.
    int scale = count - 1 - estimatedDecade(magnitude);
    uint64_t n = roundTripScaled(magnitude, scale);
    if (n >= kPowersTo19[count]) n = roundTripScaled(magnitude, --scale);
    if (n == 0 || n >= kPowersTo19[count]) return false;

    char digits[kFastPathDigits + 1];
    const int start = static_cast<int>(writeDigitsBefore(digits + kFastPathDigits, n) - digits);
    const int length = kFastPathDigits - start;
    std::memcpy(buffer, digits + start, static_cast<std::size_t>(length));
    std::memset(buffer + length, '0', static_cast<std::size_t>(count - length));
    buffer[count] = '\0';
    *decpt = length - scale;
    return true;
}

}  // namespace

char *writeDecimalBefore(char *end, uint64_t n) { return writeDigitsBefore(end, n); }

namespace {

// convertDigits past its argument checks: `buffer` holds count + 1 bytes and
// count is 1 to kMaxDigits. `count` is an int, or a std::integral_constant
// where the caller's count is fixed, so that the tiers' tests of it fold.
template <typename Count>
void convertCheckedDigits(char *buffer, double value, Count count, int *decpt, int *sign) {
    *sign = std::signbit(value) ? 1 : 0;
    double magnitude = std::fabs(value);
    if (magnitude == 0.0 || !std::isfinite(magnitude)) {
        std::memset(buffer, '0', static_cast<std::size_t>(count));
        if (std::isinf(magnitude)) buffer[0] = '1';
        buffer[count] = '\0';
        *decpt = magnitude == 0.0 ? 0 : 1;
        return;
    }
    if (wholeNumberDigits(buffer, magnitude, count, decpt)) return;
    if (exactDigits(buffer, magnitude, count, decpt)) return;
    if (roundTripDigits(buffer, magnitude, count, decpt)) return;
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
}

}  // namespace

int convertDigits(char *buffer, std::size_t size, double value, int count, int *decpt, int *sign) {
    if (buffer == nullptr || decpt == nullptr || sign == nullptr || count < 1 ||
        size <= static_cast<std::size_t>(count)) {
        return 22;  // EINVAL, as the runtime reports it
    }
    if (count > kMaxDigits) count = kMaxDigits;
    convertCheckedDigits(buffer, value, count, decpt, sign);
    return 0;
}

void convertFifteenDigits(char *buffer, double value, int *decpt, int *sign) {
    convertCheckedDigits(buffer, value, std::integral_constant<int, kFastPathDigits>{}, decpt,
                         sign);
}

}  // namespace qtx::platform
