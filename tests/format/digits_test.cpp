// The digit string: fixed or scientific layout, trailing zeros, the noise
// clean-up and the exponent text, prepared for a compiled format.
#include "format/digits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <random>
#include <string>

#include "format_notation.h"
#include "support/fixtures.h"

namespace {

using namespace qtx::test;
using qtx::format::DigitState;
using qtx::format::FMTCompiledFormat;
using qtx::format::prepareDigits;

// A compiled format with just the counters and flags the preparation reads.
FMTCompiledFormat formatWith(uint32_t flags, uint32_t integer = 0, uint32_t fraction = 0,
                             uint32_t exponent = 0) {
    // Value initialisation zeroes every field not set below, so each case depends on its four
    // arguments alone.
    FMTCompiledFormat f{};
    f.flags = flags;
    f.integerDigits = integer;
    f.fractionDigits = fraction;
    f.exponentDigits = exponent;
    return f;
}

std::string prepared(double value, const FMTCompiledFormat &format, uint32_t numberFlags = 0,
                     DigitState *stateOut = nullptr) {
    FMTWCHAR work[qtx::format::kWorkTextSize];
    // The filler makes a missing terminator visible: without it the check at digitLength could
    // pass by luck on stack memory that happens to hold 0.
    for (FMTWCHAR &c : work) c = 0xEEEE;
    DigitState st;
    EXPECT_TRUE(prepareDigits(value, format, numberFlags, work, st));
    std::string out;
    // The narrowing cast loses nothing, as the text holds ASCII digits, a point, signs and 'E'.
    for (uint32_t i = 0; i < st.digitLength; ++i) out += static_cast<char>(work[i]);
    // digitLength leaves out the terminator, so a full string of 255 characters has its 0 at index
    // 255 and the work text needs at least 256 elements.
    EXPECT_EQ(work[st.digitLength], 0) << "terminated";
    EXPECT_LE(st.digitLength, qtx::format::kMaxDigitString);
    if (stateOut) *stateOut = st;
    return out;
}

struct Row {
    double value;
    const char *expected;
};

// The rows sit on both sides of each condition. 1.29999 has five fraction digits and stays, while
// 1.299999 has six with a run of 9s and becomes 1.3. 1.299912 has only three 9s in a row and
// stays. The zeros leading 0.0000001234 are not taken for noise. A carry past the point drops the
// fraction altogether (9.999996 gives "10"), but a run of zeros straight after the point leaves
// one zero ("1.0").
TEST(DigitString, NoiseCleanUpOnFractionsOfSixDigitsOrMore) {
    const FMTCompiledFormat plain = formatWith(CF_DIGITS, 1);
    const Row rows[] = {
        {0.1 + 0.2, "0.3"},
        {1.29999, "1.29999"},
        {1.299999, "1.3"},
        {1.2000012, "1.2"},
        {1.0000012, "1.0"},
        {5.0000001, "5.0"},
        {9.999996, "10"},
        {99.99999999, "100"},
        {1.2000000001, "1.2"},
        {0.0000129999999, "0.000013"},
        {1.299912, "1.299912"},
        {0.0000001234, "0.0000001234"},
        {5, "5"},
        {0, "0"},
    };
    for (const Row &row : rows) EXPECT_EQ(prepared(row.value, plain), row.expected) << row.value;
}

// The decimals are a minimum here: 0.5 is padded to "0.50", but 3.14159 keeps all its digits.
// Percent moves the point two places, and the sign itself is no part of the digit string.
TEST(DigitString, FixedFormPadsToTheFormatsDecimals) {
    EXPECT_EQ(prepared(0.5, formatWith(CF_DIGITS, 1, 2)), "0.50");
    EXPECT_EQ(prepared(0, formatWith(CF_DIGITS, 1, 2)), "0.00");
    EXPECT_EQ(prepared(3.14159, formatWith(CF_DIGITS, 1, 2)), "3.14159") << "the pass rounds";
    EXPECT_EQ(prepared(12, formatWith(CF_DIGITS, 1)), "12");
    EXPECT_EQ(prepared(0.25, formatWith(CF_DIGITS | CF_PERCENT, 1)), "25");
    EXPECT_EQ(prepared(1e20, formatWith(CF_DIGITS, 1)), "100000000000000000000");
}

// Number flag 0x2 lets the exponent shrink to the format's own digit count; without it at least
// two digits are written. Larger exponents take the room they need (E+123). With three integer
// placeholders the exponent moves in steps of three, so 12345 becomes 12.345E+03.
TEST(DigitString, ScientificFormAndExponentText) {
    const FMTCompiledFormat one = formatWith(CF_DIGITS | CF_EXPONENT, 1, 1, 1);
    EXPECT_EQ(prepared(5, one, 0x2), "5.0E+0");
    EXPECT_EQ(prepared(5, one, 0), "5.0E+00");
    EXPECT_EQ(prepared(5, formatWith(CF_DIGITS | CF_EXPONENT, 1, 1, 2), 0x2), "5.0E+00");
    EXPECT_EQ(prepared(9.9999999e5, one), "1E+06") << "the clean-up dropped the fraction";
    EXPECT_EQ(prepared(9.9999999, one), "1E+01");
    EXPECT_EQ(prepared(1e123, one), "1.0E+123");
    EXPECT_EQ(prepared(1e-300, one), "1.0E-300");
    const FMTCompiledFormat engineering = formatWith(CF_DIGITS | CF_EXPONENT, 3, 1, 1);
    EXPECT_EQ(prepared(12345, engineering), "12.345E+03");
    EXPECT_EQ(prepared(0.5, engineering), "500.0E-03");
    // A clean-up carry through a mantissa of nines: 1 with the exponent
    // raised by the mantissa's integer digits.
    EXPECT_EQ(prepared(999.9999999e3, engineering), "1E+06");
}

// The two ends differ: 1E+19 itself is already scientific, while 1E-20 is still fixed.
TEST(DigitString, GeneralSwitchesToScientificBeyond1E19AndBelow1E20) {
    const FMTCompiledFormat general = formatWith(CF_GENERAL | CF_DIGITS);
    EXPECT_EQ(prepared(1e19, general), "1.0E+19");
    EXPECT_EQ(prepared(9.99e18, general), "9990000000000000000");
    EXPECT_EQ(prepared(1e-20, general), "0.00000000000000000001");
    EXPECT_EQ(prepared(1e-21, general), "1.0E-21");
}

TEST(DigitString, NeverLongerThan255Characters) {
    const FMTCompiledFormat manyDecimals = formatWith(CF_DIGITS, 1, 300);
    DigitState st;
    // Zero has no significant digit, so the clean-up keeps its padding.
    std::string s = prepared(0, manyDecimals, 0, &st);
    EXPECT_EQ(s.size(), 255u);
    // "0." takes two of the 255 characters, which leaves 253 of the 300 decimals asked for.
    EXPECT_EQ(st.fractionCount, 253u);
    // Unlike zero, this value has significant digits, so the padding after its 15 threes is
    // dropped.
    EXPECT_EQ(prepared(1.0 / 3, manyDecimals), "0.333333333333333");
    // 1E+300 has 301 integer digits; the first 255 fill the string and leave no room for the point
    // or the two decimals.
    s = prepared(1e300, formatWith(CF_DIGITS, 1, 2), 0, &st);
    EXPECT_EQ(s.size(), 255u);
    EXPECT_EQ(st.integerCount, 255u);
    EXPECT_EQ(st.fractionCount, 0u);
    s = prepared(1e-300, formatWith(CF_DIGITS, 1, 300), 0, &st);
    EXPECT_EQ(s.size(), 255u);
    s = prepared(1.5, formatWith(CF_DIGITS | CF_EXPONENT, 256, 1, 4), 0, &st);
    EXPECT_LE(s.size(), 255u);
}

// The fixed form against an independent computation: printf's 15
// significant digits of the value, rounded half up to k decimals as decimal
// text, for one integer placeholder, a point and k decimal placeholders.
std::string roundedHalfUp(double value, int k) {
    char buf[64];
    // The text has the shape d.dddddddddddddde+XX, so buf[0] and the 14 characters from buf + 2
    // are the 15 digits. 1234.5 gives "123450000000000" with exponent 3.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits;
    digits += buf[0];
    digits += std::string(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // The decimal text as integer digits and fraction digits.
    std::string integer, fraction;
    if (exponent >= 0) {
        // Beyond exponent 14 the 15 digits no longer reach the units place, so zeros fill the gap:
        // exponent 16 adds two.
        std::string all = digits + std::string(exponent > 14 ? exponent - 14 : 0, '0');
        integer = all.substr(0, exponent + 1);
        fraction = exponent + 1 < 15 ? digits.substr(exponent + 1) : "";
    } else {
        integer = "0";
        fraction = std::string(-exponent - 1, '0') + digits;
    }
    // The extra k + 1 zeros guarantee that fraction[k], the first dropped digit, exists even when
    // the fraction is empty.
    fraction += std::string(k + 1, '0');
    std::string kept = integer + fraction.substr(0, k);
    // Worked case: 9.995 with k = 2 keeps "999" and drops a 5. The carry turns all three 9s to 0
    // and puts a 1 in front, giving "1000", which is split below into "10" and "00".
    if (fraction[k] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i];
    }
    // Counting the k decimals from the right keeps the point in place when a carry has made the
    // text one digit longer.
    std::string intPart = kept.substr(0, kept.size() - k);
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    std::string text = intPart + (k > 0 ? "." + kept.substr(kept.size() - k) : "");
    // The minus sign depends on the rounded text: -0.001 with two decimals is "0.00", without a
    // sign.
    bool nonZero = text.find_first_of("123456789") != std::string::npos;
    return (value < 0 && nonZero ? "-" : "") + text;
}

// Whether the noise clean-up would change the value's 15-digit string: a
// fraction of six or more digits with a run of four '9's or '0's.
bool cleanUpApplies(double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    std::string fraction = exponent >= 0 ? (exponent < 14 ? digits.substr(exponent + 1) : "")
                                         : std::string(-exponent - 1, '0') + digits;
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    // With its trailing zeros trimmed, 1.5 has a single fraction digit and ends here; untrimmed,
    // its zeros would count as a run.
    if (fraction.size() < 6) return false;
    // The search starts at the second fraction digit. It also matches leading zeros, so
    // 0.0000001234 is reported although its text would stay; that only costs the caller a sample.
    return fraction.find("9999", 1) != std::string::npos ||
           fraction.find("0000", 1) != std::string::npos;
}

TEST(DigitString, RandomizedFixedFormMatchesDecimalRoundingHalfUp) {
    Store store;
    // ids[k] is the format with k decimals. The bare "0." is stored apart, because ids[0] must
    // have no point.
    uint32_t ids[7];
    std::string notation = "0";
    ids[0] = store.addRun(itemsOf(notation));
    notation += ".";
    const uint32_t pointOnly = store.addRun(itemsOf(notation));
    for (int k = 1; k <= 6; ++k) {
        notation += "0";
        ids[k] = store.addRun(itemsOf(notation));
    }
    std::mt19937_64 rng(20261222);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    // The mantissa stays below 10, so values stay below 1E+15 and their integer part fits in the
    // 15 significant digits.
    std::uniform_int_distribution<int> magnitude(-8, 14);
    std::uniform_int_distribution<int> places(0, 6);
    int checked = 0;
    for (int n = 0; n < 20000; ++n) {
        double value = mantissa(rng) * std::pow(10.0, magnitude(rng));
        if (rng() & 1) value = -value;
        // For example 2.345 with two decimals drops exactly one 5 and must give 2.35.
        if (n % 5 == 0) value = std::round(value * 1000.0) / 1000.0;  // many exact ties
        // roundedHalfUp knows nothing of the clean-up, so values it may alter cannot be compared.
        if (cleanUpApplies(value)) continue;
        const int k = places(rng);
        ASSERT_EQ(formatNumberUtf8(store, ids[k], value), roundedHalfUp(value, k))
            << "value " << std::setprecision(17) << value << " with " << k << " decimals";
        if (k == 0) {  // a point without decimal placeholders is written as such
            ASSERT_EQ(formatNumberUtf8(store, pointOnly, value), roundedHalfUp(value, 0) + ".")
                << "value " << std::setprecision(17) << value << " with a bare point";
        }
        ++checked;
    }
    // Guards against a skip condition that grows too wide and leaves the loop passing with few
    // comparisons.
    EXPECT_GT(checked, 15000);
}

}  // namespace
