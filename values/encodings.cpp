// Number encodings of other systems turned into doubles (packed BCD, the x87
// 80-bit extended float, the 32-bit compact decimal), and capped digit text.
// None of them keeps state; every input gives a result.
#include <cstdint>

#include "platform/digits.h"
#include "qtxfmt.h"
#include "values/bytes.h"

namespace qtx::values {
namespace {

// 10^exponent built by repeated multiplication or division, one rounding to
// double per step: stored numbers were written by code that scaled this way,
// so the same steps give back the same double.
double powerOfTenStepwise(int exponent) {
    double power = 1.0;
    for (int i = 0; i < exponent; ++i) power *= 10.0;
    for (int i = 0; i > exponent; --i) power /= 10.0;
    return power;
}

// Packed BCD: byte 0 holds the sign (bit 7) and the decimal exponent, excess 70.
constexpr uint8_t kBcdSignBit = 0x80;
constexpr int kBcdExponentBias = 70;
constexpr int kBcdDigitBytes = 7;

// x87 extended float: 64-bit significand with explicit integer bit, 15-bit
// exponent biased by 16383; the double has a 52-bit fraction and bias 1023.
constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr int kDoubleMaxBiasedExponent = 2047;
constexpr int kDoubleFractionBits = 52;

// Shift that moves the highest set bit of a non-zero significand just out of
// the 64-bit field: 1 for a normalised significand.
int normalisingShift(uint64_t significand) {
    int highest = 63;
    while ((significand >> highest) == 0) --highest;
    return 64 - highest;
}

double packDouble(bool negative, uint64_t biasedExponent, uint64_t fraction) {
    return doubleOfBits((static_cast<uint64_t>(negative) << 63) | (biasedExponent << 52) |
                        fraction);
}

// Compact decimal: bits 0..3 exponent magnitude, bit 4 exponent sign,
// bit 5 value sign, bits 6..31 the unsigned integer.
constexpr uint32_t kCompactExponentMask = 0xF;
constexpr uint32_t kCompactDivideBit = 0x10;
constexpr uint32_t kCompactNegativeBit = 0x20;
constexpr int kCompactIntegerShift = 6;

// The digit text never shows more than the 15 digits a double holds for sure.
constexpr int kMaxSignificantDigits = 15;

}  // namespace
}  // namespace qtx::values

using namespace qtx::values;

extern "C" {

QTXFMT_API double FMTConvertBCDToDouble(uint8_t *bytes) {
    if (bytes[0] == 0) return 0.0;
    double sign = 1.0;
    if (bytes[0] & kBcdSignBit) {
        sign = -1.0;
        bytes[0] = static_cast<uint8_t>(bytes[0] & ~kBcdSignBit);  // left holding the magnitude
    }
    int exponent = bytes[0] - kBcdExponentBias;
    // Nibbles 10..15 count with their face value; 14 nibbles of at most 15
    // stay below 2^53, so the integer is exact.
    uint64_t digits = 0;
    for (int i = 1; i <= kBcdDigitBytes; ++i) {
        digits = digits * 10 + (bytes[i] >> 4);
        digits = digits * 10 + (bytes[i] & 0xF);
    }
    return sign * (static_cast<double>(digits) * powerOfTenStepwise(exponent));
}

QTXFMT_API double FMTSFloat10to8(const uint8_t *bytes) {
    uint64_t significand = readLittleEndian64(bytes);
    if (significand == 0) return 0.0;
    uint16_t signAndExponent = readLittleEndian16(bytes + 8);
    bool negative = (signAndExponent & 0x8000) != 0;
    int exponentField = signAndExponent & 0x7FFF;

    int shift = normalisingShift(significand);
    uint64_t shifted = shift == 64 ? 0 : significand << shift;
    uint64_t fraction = shifted >> (64 - kDoubleFractionBits);
    int carry = 0;
    if ((shifted >> (63 - kDoubleFractionBits)) & 1) {  // first dropped bit: round half up
        ++fraction;
        if (fraction >> kDoubleFractionBits) {
            fraction = 0;
            carry = 1;
        }
    }
    int biased = exponentField - kExtendedBias + kDoubleBias - (shift - 1) + carry;
    // Above the double range (every extended infinity and NaN among them) and
    // below its normal range both give 0.0; 2047 packs as infinity or NaN.
    if (biased > kDoubleMaxBiasedExponent || biased < 1) return 0.0;
    return packDouble(negative, static_cast<uint64_t>(biased), fraction);
}

QTXFMT_API double FMTConvertCompactToDouble(uint32_t word) {
    int magnitude = static_cast<int>(word & kCompactExponentMask);
    uint32_t integer = word >> kCompactIntegerShift;
    double power = powerOfTenStepwise((word & kCompactDivideBit) ? -magnitude : magnitude);
    double result = static_cast<double>(integer) * power;
    if (word & kCompactNegativeBit) result = result * -1.0;  // 0 gives -0.0
    return result;
}

// n significant digits (n = count, at most 15 and at most size - 1) followed
// by '0' up to size - 1 characters and a terminator. A count below 1 asks
// for no significant digit: the buffer then holds only the '0' fill, and
// decpt and sign still describe the value.
QTXFMT_API int32_t FMTecvt(char *digitBuffer, int32_t size, double value, int32_t count,
                           int32_t *decpt, int32_t *sign) {
    constexpr int kInvalidArgument = 22;  // EINVAL, as the runtime reports it
    if (digitBuffer == nullptr || decpt == nullptr || sign == nullptr || size < 1)
        return kInvalidArgument;
    int32_t n = count;
    if (n > kMaxSignificantDigits) n = kMaxSignificantDigits;
    if (n > size - 1) n = size - 1;
    if (n < 0) n = 0;

    int point = 0;
    int negative = 0;
    if (n == 15 && static_cast<std::size_t>(size) >= qtx::platform::kFifteenDigitsRoom) {
        // The common count, into room the checks above have seen: no
        // argument is left for the conversion to refuse.
        qtx::platform::convertFifteenDigits(digitBuffer, value, &point, &negative);
    } else if (n > 0) {
        int rc = qtx::platform::convertDigits(digitBuffer, static_cast<std::size_t>(size), value, n,
                                              &point, &negative);
        if (rc != 0) return rc;
    } else {
        // No digit is kept, so nothing is rounded: 17 digits locate the
        // decimal point of the value itself (they never carry into a new digit).
        char probe[20];
        int rc = qtx::platform::convertDigits(probe, sizeof probe, value, 17, &point, &negative);
        if (rc != 0) return rc;
    }
    *decpt = point;
    *sign = negative;
    for (int32_t i = n; i < size - 1; ++i) digitBuffer[i] = '0';
    digitBuffer[size - 1] = '\0';
    return 0;
}

}  // extern "C"
