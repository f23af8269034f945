// The digit conversion and the reference it is checked against: printf's
// %.*e, which rounds the exact binary value correctly.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/digits.h"

namespace qtx::test {

// Significant digits, the decimal point position and the sign of a value.
struct Digits {
    std::string digits;
    int decpt = 0;
    int sign = 0;
    bool operator==(const Digits &o) const {
        return digits == o.digits && decpt == o.decpt && sign == o.sign;
    }
};

// convertDigits' count digits of value (the call is expected to succeed).
inline Digits converted(double value, int count) {
    char buffer[400];
    Digits out;
    EXPECT_EQ(
        qtx::platform::convertDigits(buffer, sizeof buffer, value, count, &out.decpt, &out.sign),
        0);
    out.digits = buffer;
    return out;
}

// printf's %.*e of |value| split into digits and decimal point position.
inline Digits printfDigits(double value, int count) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*e", count - 1, std::fabs(value));
    Digits out;
    const char *e = std::strchr(text, 'e');
    for (const char *p = text; p < e; ++p)
        if (*p != '.') out.digits += *p;
    out.decpt = std::atoi(e + 1) + 1;
    out.sign = std::signbit(value) ? 1 : 0;
    return out;
}

}  // namespace qtx::test
