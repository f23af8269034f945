// Floating-point classes by their bits.
#include "platform/classify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/bits.h"

namespace {

using namespace qtx::platform;

using qtx::test::fromBits;

// Runs classify over a table of doubles, with special bit patterns and values at the edges of the
// classes, and holds isNaNOrInfinity against std::isfinite for the same values.
TEST(Classify, EveryClass) {
    using limits = std::numeric_limits<double>;
    struct Row {
        double value;
        FloatClass expected;
    };
    // A NaN is quiet when the top mantissa bit is set: 0xFFF4 leaves it clear and 0xFFF8 sets it.
    // The pattern 0x000FFFFFFFFFFFFF is the largest subnormal, directly below limits::min().
    const Row rows[] = {
        {fromBits(0x7FF0000000000001ull), kSignalingNaN},
        {fromBits(0xFFF4000000000000ull), kSignalingNaN},
        {limits::quiet_NaN(), kQuietNaN},
        {fromBits(0xFFF8000000000000ull), kQuietNaN},
        {-limits::infinity(), kNegativeInfinity},
        {-1.5, kNegativeNormal},
        {-limits::max(), kNegativeNormal},
        {-limits::denorm_min(), kNegativeDenormal},
        {-0.0, kNegativeZero},
        {0.0, kPositiveZero},
        {limits::denorm_min(), kPositiveDenormal},
        {fromBits(0x000FFFFFFFFFFFFFull), kPositiveDenormal},
        {limits::min(), kPositiveNormal},
        {1e308, kPositiveNormal},
        {limits::infinity(), kPositiveInfinity},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(classify(row.value), row.expected) << row.value;
        EXPECT_EQ(isNaNOrInfinity(row.value), !std::isfinite(row.value)) << row.value;
    }
}

}  // namespace
