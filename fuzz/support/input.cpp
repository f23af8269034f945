#include "support/input.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace qtx::fuzz {
namespace {

double fromBits(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Values whose handling differs from their neighbours': the patterns the
// special-value test looks at, signed zeros, the range ends, and decimal
// rounding edges of the digit string.
// clang-format off
const double kSpecialValues[] = {
    0.0, -0.0, 1.0, -1.0, 0.5, -0.5, 0.3, -0.3, 0.7, -0.7, 0.05, -0.001,
    fromBits(0x7FF0000000000000ull),  // +infinity
    fromBits(0xFFF0000000000000ull),  // -infinity
    fromBits(0x7FF8000000000000ull),  // quiet NaN, not caught
    fromBits(0xFFF8000000000000ull),  // negative quiet NaN, not caught
    fromBits(0xFFFFFFFFFFFFFFFFull),  // all ones
    fromBits(0x7FF0000000000001ull),  // signalling NaN, top bits of infinity
    fromBits(0xFFF0000000000001ull),
    fromBits(0x7FFF000000000000ull),
    fromBits(0x0000000000000001ull),  // smallest subnormal
    fromBits(0x8000000000000001ull),
    DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, 1e300, -1e300, 1e-300, 1e250, 1e-250,
    1e19, 9.99e18, 1e20, 1e-20, 1e-21, 1e21, 1e15, 1e16, 123456789012345678.0,
    0.30000000000000004, 0.1 + 0.2, 1.29999, 1.299999, 1.2000012, 9.999996, 99.99999999,
    9.9999999e5, 999.99999, 9.87654321e-05, 0.0000129999999, 3.14159265, 1234.5678,
    2.9999, 0.96, 0.95, 0.995, 0.33, 123.456, -2.3, 0.875, 0.005, 0.004,
    2415021.0, 2415080.0, 2445128.5, 2451545.25, 60.0, 61.0, 1.0 / 3.0, 4026531840.0,
    -4026531840.0, 4026531841.0, 4294967295.0, 4294967296.0, -2147483648.0, 2147483647.0,
    2147483648.0, 86399.99999, 0.999999, 45000.0 / 86400.0, 3600.0, 90000.0, -1e-10,
};
// clang-format on

const int32_t kEdgeInts[] = {0,     1,   -1,  2,       7,       9,           10,         12,
                             13,    14,  20,  21,      25,      26,          27,         99,
                             100,   888, 999, 1000,    1994,    9999,        10000,      65535,
                             65536, 702, 703, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};

}  // namespace

double Input::value() {
    const uint8_t selector = u8();
    constexpr std::size_t kCount = sizeof kSpecialValues / sizeof kSpecialValues[0];
    if (selector < 0x80) return kSpecialValues[selector % kCount];
    return rawDouble();
}

int32_t Input::edgyInt() {
    const uint8_t selector = u8();
    constexpr std::size_t kCount = sizeof kEdgeInts / sizeof kEdgeInts[0];
    if (selector < 0x40) return kEdgeInts[selector % kCount];
    if (selector < 0x80) return static_cast<int32_t>(u16()) - 0x100;
    return i32();
}

}  // namespace qtx::fuzz
