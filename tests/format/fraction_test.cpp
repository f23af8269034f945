// The fraction text of a value under each fraction code, written directly.
#include "format/fraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/digits.h"
#include "qtxfmt.h"

namespace {

using qtx::format::writeFraction;

// No fraction text contains this value, so any element that no longer equals it has been written
// to.
constexpr FMTWCHAR kSentinel = 0xFFFE;

// When ok is false the other members say nothing about the text: text stays empty and withinRoom
// stays false, and only valueAfter is filled in.
struct Result {
    bool ok;
    std::string text;  // the characters written (all ASCII by construction)
    bool withinRoom;   // nothing written past the reported length
    double valueAfter;
};

// Runs writeFraction on a buffer larger than the default room, so writes past the room land in
// sentinels and show up in withinRoom. The room must not exceed the 400 elements of the buffer.
Result fraction(double value, uint32_t code, uint32_t room = 255) {
    FMTWCHAR buffer[400];
    for (FMTWCHAR &c : buffer) c = kSentinel;
    // Starts far above any room, so a successful call that leaves the length unset fails the
    // withinRoom check.
    uint32_t length = 0xDEAD;
    Result r{};
    r.valueAfter = value;
    r.ok = writeFraction(r.valueAfter, code, buffer, room, &length);
    if (!r.ok) return r;
    r.withinRoom = length <= room;
    // The second bound keeps the read inside the buffer even if the reported length is wrong.
    for (uint32_t i = 0; i < length && i < 400; ++i) r.text += static_cast<char>(buffer[i]);
    for (uint32_t i = length; i < 400; ++i)
        if (buffer[i] != kSentinel) r.withinRoom = false;
    return r;
}

struct Row {
    double value;
    uint32_t code;
    const char *expected;
};

// A failed ASSERT_TRUE returns from this helper only: the remaining rows of that list are skipped,
// but the calling test goes on.
void expectRows(std::initializer_list<Row> rows) {
    for (const Row &row : rows) {
        const Result r = fraction(row.value, row.code);
        ASSERT_TRUE(r.ok) << row.value;
        // The hexadecimal form is exact. Default output shows six digits, which would print
        // 2.7499999999999996 as 2.75.
        EXPECT_EQ(r.text, row.expected) << std::hexfloat << row.value << std::defaultfloat << " ("
                                        << row.value << ") with code 0x" << std::hex << row.code;
        EXPECT_TRUE(r.withinRoom);
    }
}

constexpr uint32_t ONE = FC_FRACTION_1DIGIT, TWO = FC_FRACTION_2DIGITS, THREE = FC_FRACTION_3DIGITS,
                   HALVES = FC_FRACTION_HALVES, QUARTERS = FC_FRACTION_QUARTERS,
                   EIGHTHS = FC_FRACTION_EIGHTHS, SIXTEENTHS = FC_FRACTION_SIXTEENTHS,
                   TENTHS = FC_FRACTION_TENTHS, HUNDREDTHS = FC_FRACTION_HUNDREDTHS;
// The sweeps over every kind loop through this list, so a code left out of it is not covered by
// them.
constexpr uint32_t kAllCodes[] = {ONE,     TWO,        THREE,  HALVES,    QUARTERS,
                                  EIGHTHS, SIXTEENTHS, TENTHS, HUNDREDTHS};

// Fixed denominators are not reduced: 1.5 is 8/16 in sixteenths, while the digit codes give 1/2.
// For -2.3 in sixteenths, 0.3 * 16 = 4.8 rounds to 5, hence 5/16.
TEST(Fraction, WholeNumbersAndHalvesInEveryKind) {
    for (uint32_t code : kAllCodes) expectRows({{0, code, "0"}, {1, code, "1"}});
    expectRows({
        {1.5, ONE, "1 1/2"},           {1.5, TWO, "1 1/2"},        {1.5, THREE, "1 1/2"},
        {1.5, HALVES, "1 1/2"},        {1.5, QUARTERS, "1 2/4"},   {1.5, EIGHTHS, "1 4/8"},
        {1.5, SIXTEENTHS, "1 8/16"},   {1.5, TENTHS, "1 5/10"},    {1.5, HUNDREDTHS, "1 50/100"},
        {-2.3, ONE, "-2 2/7"},         {-2.3, TWO, "-2 3/10"},     {-2.3, THREE, "-2 3/10"},
        {-2.3, HALVES, "-2 1/2"},      {-2.3, QUARTERS, "-2 1/4"}, {-2.3, EIGHTHS, "-2 2/8"},
        {-2.3, SIXTEENTHS, "-2 5/16"}, {-2.3, TENTHS, "-2 3/10"},  {-2.3, HUNDREDTHS, "-2 30/100"},
        {0.5, SIXTEENTHS, "8/16"},     {0.5, QUARTERS, "2/4"},     {0.5, TENTHS, "5/10"},
    });
}

// The switch points lie midway between neighbouring fractions. Between 0 and 1/9 that is 1/18 =
// 0.05555..., so 0.0555 gives 0 and 0.0556 gives 1/9. Between 8/9 and 1 it is 17/18 = 0.9444...,
// so 0.94 stays 8/9 and 0.95 becomes 1.
TEST(Fraction, NearestOneDigitFraction) {
    expectRows({
        {0.1, ONE, "1/9"},
        {0.25, ONE, "1/4"},
        {0.3, ONE, "2/7"},
        {0.85, ONE, "6/7"},
        {0.875, ONE, "7/8"},
        {0.9, ONE, "8/9"},
        {0.94, ONE, "8/9"},
        {0.95, ONE, "1"},
        {0.0555, ONE, "0"},
        {0.0556, ONE, "1/9"},
        {3.14159, ONE, "3 1/7"},
        {123.456, ONE, "123 4/9"},
        {-0.01, ONE, "-0"},
    });
}

// The limit is exclusive: 33/100 is exact for 0.33, but 100 is not below 100, so two digits give
// 32/97. The result need not be the nearest fraction: 3.14159 takes the convergent 1/7 although
// 14/99 is closer. A fraction may also come out as 1/1, as for 0.993.
TEST(Fraction, ConvergentsBelowTheLimit) {
    expectRows({
        {0.1, TWO, "1/10"},          {0.33, TWO, "32/97"},           {0.33, THREE, "33/100"},
        {0.01, TWO, "1/99"},         {0.01, THREE, "1/100"},         {0.001, TWO, "0"},
        {0.001, THREE, "1/999"},     {3.14159, TWO, "3 1/7"},        {3.14159, THREE, "3 16/113"},
        {0.993, TWO, "1/1"},         {2.993, TWO, "2 1/1"},          {0.85, TWO, "17/20"},
        {0.86, TWO, "43/50"},        {0.67, TWO, "65/97"},           {0.995, TWO, "1"},
        {123.456, TWO, "123 26/57"}, {123.456, THREE, "123 57/125"}, {0.0001, THREE, "0"},
        {1e-300, TWO, "0"},  // the first quotient is far over the limit
    });
}

// A value on a midpoint goes up: 0.25 in tenths is 2.5 steps and gives 3/10. A numerator equal to
// the denominator carries into the whole part, so 0.95 in tenths is 1. When the fraction rounds
// away, a nonzero whole part keeps its separating space ("3 "), while a zero one is a bare "0".
TEST(Fraction, FixedDenominatorsSplitAtTheMidpoints) {
    expectRows({
        {0.25, HALVES, "1/2"},        {0.2499, HALVES, "0"},     {0.75, HALVES, "1"},
        {3.14159, HALVES, "3 "},      {0.01, HALVES, "0"},       {3.01, HALVES, "3 "},
        {-0.01, HALVES, "-0"},        {-0.96, TENTHS, "-1"},     {0.125, QUARTERS, "1/4"},
        {0.1249, QUARTERS, "0"},      {0.375, QUARTERS, "2/4"},  {0.625, QUARTERS, "3/4"},
        {0.875, QUARTERS, "1"},       {0.1, SIXTEENTHS, "2/16"}, {0.9, SIXTEENTHS, "14/16"},
        {0.95, SIXTEENTHS, "15/16"},  {2.9999, SIXTEENTHS, "3"}, {0.05, TENTHS, "1/10"},
        {0.049, TENTHS, "0"},         {0.25, TENTHS, "3/10"},    {0.85, TENTHS, "9/10"},
        {0.95, TENTHS, "1"},          {0.96, TENTHS, "1"},       {0.875, HUNDREDTHS, "88/100"},
        {0.005, HUNDREDTHS, "1/100"}, {0.004, HUNDREDTHS, "0"},  {0.994, HUNDREDTHS, "99/100"},
        {0.995, HUNDREDTHS, "1"},     {2.001, HUNDREDTHS, "2 "},
    });
}

// Just below 2.75, a + 1/4 is 2.9999999999999996, whose 15 significant
// digits read 3: the whole part is still 2, or the text would show 3 1/2.
TEST(Fraction, WholePartIsNeverRoundedUpTwice) {
    // The last row has 15 digits before the point. Rounded to 15 significant digits the value
    // would read 123456789012346, yet the whole part must stay at ...345 because the 1/2 already
    // accounts for the rest.
    expectRows({
        {2.7499999999999996, HALVES, "2 1/2"},
        {-2.7499999999999996, HALVES, "-2 1/2"},
        {0.9949999999999999, TWO, "1/1"},
        {99999999999999.7, HALVES, "99999999999999 1/2"},
        {123456789012345.7, HALVES, "123456789012345 1/2"},
    });
}

// Digits after the fifteenth are shown as zeros: 123456789012345678 rounds to 123456789012346
// followed by 000.
TEST(Fraction, LargeWholePartsShowFifteenSignificantDigits) {
    expectRows({
        {123456789012345678.0, HALVES, "123456789012346000"},
        {-1e20, TWO, "-100000000000000000000"},
    });
}

TEST(Fraction, SignAndValueHandedBackToTheTail) {
    Result r = fraction(-0.01, HALVES);
    EXPECT_EQ(r.text, "-0");
    EXPECT_EQ(r.valueAfter, 0.01);  // non-negative: the tail keeps the minus sign
    // Negative zero gets no minus sign, unlike -0.01. The sign bit is tested directly because 0.0
    // == -0.0 would let a leftover sign pass.
    r = fraction(-0.0, HALVES);
    EXPECT_EQ(r.text, "0");
    EXPECT_FALSE(std::signbit(r.valueAfter));
    r = fraction(std::numeric_limits<double>::quiet_NaN(), THREE);
    EXPECT_EQ(r.text, "0");
}

// A rejected code must return false and leave the caller's value and the start of the buffer as
// they were.
TEST(Fraction, UnknownCodeWritesNothing) {
    for (uint32_t code : {0x110u, 0x11Au, 0u, 0x80000111u}) {
        FMTWCHAR buffer[8] = {kSentinel, kSentinel};
        uint32_t length = 77;
        double value = 1.5;
        EXPECT_FALSE(writeFraction(value, code, buffer, 8, &length)) << code;
        EXPECT_EQ(buffer[0], kSentinel);
        EXPECT_EQ(value, 1.5);
    }
}

// The text is cut at the room it is given, whole part, space and fraction
// alike, and nothing is written past it.
TEST(Fraction, TextIsCutAtTheRoom) {
    // The room counts characters only, with no terminator: "-123 57/125" has 11 characters and
    // fits a room of exactly 11.
    struct CutRow {
        double value;
        uint32_t code;
        uint32_t room;
        const char *expected;
    } rows[] = {
        {-123.456, THREE, 0, ""},
        {-123.456, THREE, 1, "-"},
        {-123.456, THREE, 5, "-123 "},
        {-123.456, THREE, 8, "-123 57/"},
        {-123.456, THREE, 11, "-123 57/125"},
        {-123.456, THREE, 12, "-123 57/125"},
        {-0.01, HALVES, 1, "-"},
    };
    for (const CutRow &row : rows) {
        const Result r = fraction(row.value, row.code, row.room);
        EXPECT_EQ(r.text, row.expected) << "room " << row.room;
        EXPECT_TRUE(r.withinRoom) << "room " << row.room;
    }
    // The room equals the whole buffer here, so the cut at 255 has to come from writeFraction
    // itself. The first 16 characters are the minus sign and 15 significant digits; everything
    // after them must be zeros.
    const Result huge = fraction(-1.7976931348623157e308, SIXTEENTHS, 400);  // 255 at most
    EXPECT_EQ(huge.text.size(), 255u);
    EXPECT_EQ(huge.text.substr(0, 16), "-179769313486232");
    EXPECT_EQ(huge.text.find_first_not_of('0', 16), std::string::npos);
    EXPECT_TRUE(huge.withinRoom);
}

// What a fraction text shows, read back: sign, whole part, n/d.
struct Shown {
    // Stays false on each early return of readBack; the numbers are meaningful only when it is
    // true.
    bool wellFormed;
    double number;
    int64_t numerator, denominator;  // denominator 0: no fraction written
};

// Splits at the first space, or takes the whole body as the fraction if there is only a slash. "-2
// 5/16" gives whole "2", rest "5/16" and the number -2.3125. "3 " is accepted with an empty rest.
Shown readBack(const std::string &text) {
    Shown s{false, 0, 0, 0};
    // Checks only which characters occur. A stray minus sign, second space or second slash is
    // caught later, when each part must consist of digits alone.
    if (text.find_first_not_of("0123456789- /") != std::string::npos) return s;
    const bool negative = !text.empty() && text[0] == '-';
    const std::string body = text.substr(negative ? 1 : 0);
    // body is "W", "W ", "W n/d" or "n/d"
    const size_t space = body.find(' ');
    const bool hasSlash = body.find('/') != std::string::npos;
    const std::string whole = space != std::string::npos ? body.substr(0, space)
                              : hasSlash                 ? std::string()
                                                         : body;
    const std::string rest = space != std::string::npos ? body.substr(space + 1)
                             : hasSlash                 ? body
                                                        : std::string();
    if (space != std::string::npos && whole.empty()) return s;  // no leading space
    if (whole.empty() && rest.empty()) return s;                // "0" at least
    const size_t slash = rest.find('/');
    if (!rest.empty()) {
        // Requiring a digit position on both sides of the slash also makes both parts non-empty
        // before their first characters are examined below.
        if (slash == std::string::npos || slash == 0 || slash + 1 == rest.size()) return s;
        const std::string numerator = rest.substr(0, slash), denominator = rest.substr(slash + 1);
        // Refusing a leading zero also refuses a zero numerator or denominator, so a denominator
        // of 0 can only mean that no fraction was written, and the division below never divides by
        // zero.
        for (const std::string *part : {&numerator, &denominator})
            if (part->find_first_not_of("0123456789") != std::string::npos || (*part)[0] == '0')
                return s;  // decimal, no leading zeros
        s.numerator = std::strtoll(numerator.c_str(), nullptr, 10);
        s.denominator = std::strtoll(denominator.c_str(), nullptr, 10);
    }
    if (whole.find_first_not_of("0123456789") != std::string::npos) return s;
    s.number = whole.empty() ? 0 : std::strtod(whole.c_str(), nullptr);
    if (s.denominator != 0)
        s.number += static_cast<double>(s.numerator) / static_cast<double>(s.denominator);
    if (negative) s.number = -s.number;
    s.wellFormed = true;
    return s;
}

// Zero means the code has no fixed denominator; the random test uses that to choose which checks
// apply.
int64_t fixedDenominator(uint32_t code) {
    switch (code) {
        case HALVES:
            return 2;
        case QUARTERS:
            return 4;
        case EIGHTHS:
            return 8;
        case SIXTEENTHS:
            return 16;
        case TENTHS:
            return 10;
        case HUNDREDTHS:
            return 100;
        default:
            return 0;
    }
}

// Every code other than ONE and TWO gets 1000, so this is meaningful only where fixedDenominator
// returns 0.
int64_t denominatorLimit(uint32_t code) {  // denominators stay below this
    return code == ONE ? 10 : code == TWO ? 100 : 1000;
}

// Many values against every code: only the allowed characters, a proper
// fraction, the denominator of the code, and a shown number close to the value.
TEST(Fraction, RandomValuesShowCloseProperFractions) {
    // The fixed seed makes the engine's sequence repeatable. The distributions may still map it to
    // different values in different standard libraries.
    std::mt19937_64 random(20261222);
    std::uniform_real_distribution<double> small(-10.0, 10.0), large(-1e6, 1e6), unit(0.0, 1.0);
    std::uniform_int_distribution<int> denominators(1, 1000), tiny(-3, 3);
    for (int i = 0; i < 60000; ++i) {
        double value;
        switch (i % 4) {
            case 0:
                value = small(random);
                break;
            case 1:
                value = large(random);
                break;
            case 2: {  // a fraction n/d, or next to it, where the choices are closest
                const int d = denominators(random);
                // The numerator runs from 0 to d - 1, so the added part stays below one.
                value = std::floor(small(random)) + std::floor(unit(random) * d) / d;
                value = std::nextafter(value, tiny(random) < 0 ? -1e9 : 1e9);
                break;
            }
            default:  // just around a midpoint of a fixed denominator
                // Odd multiples of 1/32 lie halfway between neighbouring sixteenths: a draw of 3
                // gives 5/32, between 2/16 and 3/16. The tiny term moves the value slightly to
                // either side, or leaves it in place.
                value = std::floor(small(random)) + (2.0 * denominators(random) - 1) / 32.0 +
                        tiny(random) * 1e-15;
        }
        for (uint32_t code : kAllCodes) {
            const Result r = fraction(value, code);
            ASSERT_TRUE(r.ok);
            ASSERT_TRUE(r.withinRoom);
            const Shown s = readBack(r.text);
            ASSERT_TRUE(s.wellFormed)
                << value << " code 0x" << std::hex << code << ": '" << r.text << "'";
            const std::string where =
                std::to_string(value) + " code " + std::to_string(code) + ": '" + r.text + "'";
            if (s.denominator != 0) {
                // Equality is allowed because a digit code can produce 1/1.
                EXPECT_LE(s.numerator, s.denominator) << where;
                if (fixedDenominator(code) != 0)
                    EXPECT_EQ(s.denominator, fixedDenominator(code)) << where;
                else
                    EXPECT_LT(s.denominator, denominatorLimit(code)) << where;
            }
            const double noise = 1e-9 * std::max(1.0, std::fabs(value));
            // A fixed denominator may miss by half a step, 1/32 for sixteenths. The digit codes
            // are allowed one over the denominator shown, 1/7 for "3 1/7", or a full 1 when no
            // fraction is written.
            const double allowed =
                fixedDenominator(code) != 0
                    ? 0.5 / static_cast<double>(fixedDenominator(code))
                    : 1.0 / static_cast<double>(s.denominator ? s.denominator : 1);
            EXPECT_LE(std::fabs(s.number - value), allowed + noise) << where;
        }
    }
}

// The whole part below 10^15 is written from the integer; it must be the
// 15-digit conversion's text, which every larger whole part still takes.
TEST(Fraction, WholePartsFromTheIntegerEqualTheFifteenDigitConversion) {
    std::mt19937_64 random(0xF4AC);
    // The edges sit around the change of method: the largest 15-digit number, the first 16-digit
    // ones, 2^52 - 1 and 2^53.
    std::vector<double> wholes = {0,
                                  1,
                                  9,
                                  10,
                                  99,
                                  100,
                                  999999999999999.0,
                                  1e15,
                                  1e15 + 2,
                                  4503599627370495.0,
                                  9007199254740992.0};
    for (int i = 0; i < 200000; ++i) {
        // Scales a random 53-bit fraction in [0, 1) by up to 10^16, so the whole numbers fall on
        // both sides of 10^15.
        const int digits = 1 + static_cast<int>(random() % 16);
        wholes.push_back(std::floor(std::ldexp(static_cast<double>(random() >> 11), -53) *
                                    std::pow(10.0, digits)));
    }
    for (double whole : wholes) {
        // Under sixteenths a whole number shows as itself: its text is the whole part.
        const Result r = fraction(whole, FC_FRACTION_SIXTEENTHS);
        ASSERT_TRUE(r.ok);
        char converted[32];
        int decpt = 0, sign = 0;
        // Asks for 15 significant digits; decpt receives the number of digits before the decimal
        // point.
        ASSERT_EQ(
            qtx::platform::convertDigits(converted, sizeof converted, whole, 15, &decpt, &sign), 0);
        std::string expected;
        // Pads with zeros past the fifteenth digit: 9007199254740992 has decpt 16 and becomes
        // 9007199254740990.
        for (int k = 0; k < decpt; ++k) expected += k < 15 ? converted[k] : '0';
        // With no digits before the point the loop adds nothing, but the text must still show a
        // zero.
        if (expected.empty()) expected = "0";
        ASSERT_EQ(r.text, expected) << std::fixed << whole;
    }
}

}  // namespace
