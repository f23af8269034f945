// The fast paths of the digit conversion (exact integer scaling, round trip)
// give exactly the digits of correct rounding: checked against printf's
// %.*e, which rounds the exact binary value, on a large table of doubles of
// every kind the formatter meets (short decimals, full-precision values,
// large whole numbers, subnormals, powers of ten and values next to them,
// halfway cases) at 15 digits and at a random count of 1 to 17.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/digits.h"
#include "support/bits.h"
#include "support/digit_reference.h"

namespace {

using qtx::test::converted;
using qtx::test::Digits;
using qtx::test::fromBits;
using qtx::test::printfDigits;

// The table: each kind of value a sheet holds, and the edges of the path.
std::vector<double> table() {
    std::mt19937_64 rng(0x5407E57);
    std::vector<double> values;
    auto decade = [&] { return std::pow(10.0, static_cast<int>(rng() % 600) - 300); };
    for (int i = 0; i < 150000; ++i) {
        // Short decimals: up to 15 random digits at a random scale.
        const int digits = 1 + static_cast<int>(rng() % 15);
        const double mantissa =
            static_cast<double>(rng() % static_cast<uint64_t>(std::pow(10.0, digits)));
        values.push_back(mantissa * decade());
        values.push_back(mantissa / std::pow(10.0, static_cast<int>(rng() % 20)));
        // Random bits: mostly 16 and 17 digits, some subnormals.
        values.push_back(fromBits(rng()));
        values.push_back(fromBits(rng() % (uint64_t{1} << 52)) * ((rng() & 1) ? 1 : -1));
        // Next to a short decimal: one ulp either way.
        values.push_back(std::nextafter(mantissa * decade(), 0.0));
        values.push_back(std::nextafter(mantissa * decade(), HUGE_VAL));
    }
    for (int e = -307; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL), -p});
    }
    values.insert(values.end(), {DBL_MIN, std::nextafter(DBL_MIN, 0.0), DBL_MAX, DBL_TRUE_MIN,
                                 0.1 + 0.2, 1.0 / 3.0, 2.5, 0.5, 9.5, 999999999999999.0,
                                 9999999999999999.0, 123456789012345.0, 0.000001});
    return values;
}

TEST(DigitConversionFastPaths, EqualsCorrectRoundingOnALargeTable) {
    std::mt19937_64 rng(0xC0C0);
    std::size_t checked = 0;
    for (double value : table()) {
        if (value == 0.0 || !std::isfinite(value)) continue;  // not digit strings
        // Fifteen digits, as the formatter asks, and one other count.
        for (int count : {15, 1 + static_cast<int>(rng() % 17)}) {
            const Digits got = converted(value, count);
            const Digits want = printfDigits(value, count);
            ASSERT_TRUE(got == want)
                << std::hexfloat << value << " count " << count << ": " << got.digits << " e"
                << got.decpt << " against " << want.digits << " e" << want.decpt;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000000u);
}

}  // namespace
