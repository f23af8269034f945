// The digit string of a tiny number in fixed form runs into the end of the
// 255-character string: it keeps the significant digits that fit, and its
// trailing zeros inside the string are cut as anywhere else.
#include <gtest/gtest.h>

#include <string>

#include "format/digits.h"

namespace {

using qtx::format::DigitState;
using qtx::format::FMTCompiledFormat;

std::string fixedDigits(double value) {
    FMTCompiledFormat format{};
    format.flags = CF_DIGITS;
    format.integerDigits = 1;
    FMTWCHAR work[qtx::format::kWorkTextSize];
    DigitState st;
    EXPECT_TRUE(qtx::format::prepareDigits(value, format, 0, work, st));
    return std::string(work, work + st.digitLength);
}

TEST(DigitStringWindow, TinyNumbersKeepTheDigitsThatFit) {
    const std::string zeros(239, '0');  // 1E-240 has 239 zeros after the point
    struct Row {
        double value;
        std::string digits;
    } rows[] = {
        {1.23456789012345e-240, "0." + zeros + "12345678901234"},  // the 15th is cut
        {1.23450000000001e-240, "0." + zeros + "12345"},  // the cut leaves zeros, dropped too
        {1.2345e-240, "0." + zeros + "12345"},
    };
    for (const Row &r : rows) EXPECT_EQ(fixedDigits(r.value), r.digits) << r.value;
}

}  // namespace
