// The digit conversion against the C library's printf on many doubles.
#include "platform/digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "support/bits.h"
#include "support/digit_reference.h"

namespace {

using qtx::platform::convertDigits;

using qtx::test::converted;
using qtx::test::Digits;
using qtx::test::fromBits;
using qtx::test::printfDigits;

TEST(DigitConversion, KnownValues) {
    // The value is 0.digits times ten to the power decpt, so 0.05 is "5" with decpt -1. Rounding
    // can move the point: 9.999 at two digits carries to "10" with decpt 2. sign is 1 for a
    // negative value.
    struct Row {
        double value;
        int count;
        const char *digits;
        int decpt;
        int sign;
    } rows[] = {
        {1.5, 3, "150", 1, 0},
        {0.5, 2, "50", 0, 0},
        {0.05, 1, "5", -1, 0},
        {-123.456, 5, "12346", 3, 1},
        {0.0, 15, "000000000000000", 0, 0},
        {9.999, 2, "10", 2, 0},
        {0.1 + 0.2, 15, "300000000000000", 0, 0},
        {123456789012345678.0, 15, "123456789012346", 18, 0},
        {2.5, 1, "2", 1, 0},  // ties to even on the exact binary value
    };
    for (const Row &row : rows) {
        Digits got = converted(row.value, row.count);
        EXPECT_EQ(got.digits, row.digits) << row.value;
        EXPECT_EQ(got.decpt, row.decpt) << row.value;
        EXPECT_EQ(got.sign, row.sign) << row.value;
    }
}

TEST(DigitConversion, RejectsBadArguments) {
    char buffer[8];
    int decpt = 0, sign = 0;
    EXPECT_NE(convertDigits(nullptr, 8, 1.0, 3, &decpt, &sign), 0);
    // Three digits and a terminator take four bytes, so a capacity of 3 is refused.
    EXPECT_NE(convertDigits(buffer, 3, 1.0, 3, &decpt, &sign), 0);
    EXPECT_NE(convertDigits(buffer, 8, 1.0, 0, &decpt, &sign), 0);
}

TEST(DigitConversion, MatchesPrintfOnRandomDoubles) {
    std::mt19937_64 rng(20261222);
    for (int i = 0; i < 200000; ++i) {
        double value;
        if (i % 2 == 0) {
            // Raw bit patterns reach the whole exponent range, subnormals included. Infinities and
            // NaNs have no digits to compare, and zero has its own row above.
            value = fromBits(rng());
            if (!std::isfinite(value) || value == 0.0) continue;
        } else {
            // Random bits mostly give huge or tiny magnitudes, so the odd turns add everyday ones,
            // below 1e31 in size.
            std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
            std::uniform_int_distribution<int> exponent(-30, 30);
            value = mantissa(rng) * std::pow(10.0, exponent(rng));
            if (value == 0.0) continue;
        }
        // From 1 to 20 digits. Beyond 17 the digits no longer serve to read the double back, they
        // spell out its exact binary value.
        int count = 1 + static_cast<int>(rng() % 20);
        Digits got = converted(value, count);
        Digits want = printfDigits(value, count);
        ASSERT_EQ(got.digits, want.digits) << value << " count " << count;
        ASSERT_EQ(got.decpt, want.decpt) << value << " count " << count;
        ASSERT_EQ(got.sign, want.sign) << value;
    }
}

}  // namespace
