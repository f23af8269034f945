// The bit pattern of a double and the double of a bit pattern, for tests
// that name values by their bits (NaN payloads, subnormals, random patterns).
#pragma once

#include <cstdint>
#include <cstring>

namespace qtx::test {

inline double fromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace qtx::test
