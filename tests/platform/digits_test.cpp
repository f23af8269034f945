// The digit conversion against the C library's printf on many doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/digits.h"

namespace {

using qtx::platform::convertDigits;

struct Converted {
    std::string digits;
    int decpt;
    int sign;
};

Converted convert(double value, int count) {
    char buffer[400];
    Converted out{};
    EXPECT_EQ(convertDigits(buffer, sizeof buffer, value, count, &out.decpt, &out.sign), 0);
    out.digits = buffer;
    return out;
}

// printf's %.*e of |value| split into digits and decimal point position.
Converted reference(double value, int count) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*e", count - 1, value < 0 ? -value : value);
    Converted out{};
    const char *e = std::strchr(text, 'e');
    for (const char *p = text; p < e; ++p)
        if (*p != '.') out.digits += *p;
    out.decpt = std::atoi(e + 1) + 1;
    out.sign = std::signbit(value) ? 1 : 0;
    return out;
}

TEST(DigitConversion, KnownValues) {
    struct Row {
        double value;
        int count;
        const char *digits;
        int decpt;
        int sign;
    } rows[] = {
        {1.5, 3, "150", 1, 0},          {0.5, 2, "50", 0, 0},
        {0.05, 1, "5", -1, 0},          {-123.456, 5, "12346", 3, 1},
        {0.0, 15, "000000000000000", 0, 0},
        {9.999, 2, "10", 2, 0},         {0.1 + 0.2, 15, "300000000000000", 0, 0},
        {123456789012345678.0, 15, "123456789012346", 18, 0},
        {2.5, 1, "2", 1, 0},  // ties to even on the exact binary value
    };
    for (const Row &row : rows) {
        Converted got = convert(row.value, row.count);
        EXPECT_EQ(got.digits, row.digits) << row.value;
        EXPECT_EQ(got.decpt, row.decpt) << row.value;
        EXPECT_EQ(got.sign, row.sign) << row.value;
    }
}

TEST(DigitConversion, RejectsBadArguments) {
    char buffer[8];
    int decpt = 0, sign = 0;
    EXPECT_NE(convertDigits(nullptr, 8, 1.0, 3, &decpt, &sign), 0);
    EXPECT_NE(convertDigits(buffer, 3, 1.0, 3, &decpt, &sign), 0);
    EXPECT_NE(convertDigits(buffer, 8, 1.0, 0, &decpt, &sign), 0);
}

TEST(DigitConversion, MatchesPrintfOnRandomDoubles) {
    std::mt19937_64 rng(20261222);
    for (int i = 0; i < 200000; ++i) {
        double value;
        if (i % 2 == 0) {
            std::uint64_t bits = rng();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value) || value == 0.0) continue;
        } else {
            std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
            std::uniform_int_distribution<int> exponent(-30, 30);
            value = mantissa(rng) * std::pow(10.0, exponent(rng));
            if (value == 0.0) continue;
        }
        int count = 1 + static_cast<int>(rng() % 20);
        Converted got = convert(value, count);
        Converted want = reference(value, count);
        ASSERT_EQ(got.digits, want.digits) << value << " count " << count;
        ASSERT_EQ(got.decpt, want.decpt) << value << " count " << count;
        ASSERT_EQ(got.sign, want.sign) << value;
    }
}

}  // namespace
