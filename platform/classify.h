// Floating-point classes in the form of the C runtime's _fpclass: one bit per
// class, read from the bits of the double (no floating-point operation, so no
// signaling NaN is ever raised).
#pragma once

#include <cstdint>
#include <cstring>

namespace qtx::platform {

enum FloatClass : uint32_t {
    kSignalingNaN = 0x0001,
    kQuietNaN = 0x0002,
    kNegativeInfinity = 0x0004,
    kNegativeNormal = 0x0008,
    kNegativeDenormal = 0x0010,
    kNegativeZero = 0x0020,
    kPositiveZero = 0x0040,
    kPositiveDenormal = 0x0080,
    kPositiveNormal = 0x0100,
    kPositiveInfinity = 0x0200,
};

inline FloatClass classify(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const uint32_t exponent = static_cast<uint32_t>(bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (exponent == 0x7FF) {
        if (fraction == 0) return negative ? kNegativeInfinity : kPositiveInfinity;
        // The top fraction bit marks a quiet NaN.
        return (fraction >> 51) ? kQuietNaN : kSignalingNaN;
    }
    if (exponent == 0) {
        if (fraction == 0) return negative ? kNegativeZero : kPositiveZero;
        return negative ? kNegativeDenormal : kPositiveDenormal;
    }
    return negative ? kNegativeNormal : kPositiveNormal;
}

inline bool isNaNOrInfinity(double value) {
    constexpr uint32_t kNotFinite =
        kSignalingNaN | kQuietNaN | kNegativeInfinity | kPositiveInfinity;
    return (classify(value) & kNotFinite) != 0;
}

}  // namespace qtx::platform
