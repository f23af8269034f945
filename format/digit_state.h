// The state of a value's digit string: how it is laid out in the work text
// and how far the output pass has read it.
#pragma once

#include <cstdint>

namespace qtx::format {

// What the preparation hands to the output pass, which counts the first
// four down while it places the digits.
struct DigitState {
    uint32_t integerCount = 0;    // characters before the point (integer digits), >= 1
    uint32_t fractionCount = 0;   // digits after the point, 0 without a point
    uint32_t exponentLength = 0;  // digits of the exponent text
    uint32_t readIndex = 0;       // next character the output pass takes
    int32_t exponent = 0;         // decimal exponent of the scientific form, 0 in fixed form
    uint32_t digitLength = 0;     // characters of the whole string, exponent text included
    bool negative = false;        // the conversion reported a negative value
    bool scientific = false;      // the string is in scientific form
    bool shortExponent = false;   // an exponent below 10 is written with one digit
};

}  // namespace qtx::format
