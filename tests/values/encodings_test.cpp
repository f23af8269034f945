// Foreign number encodings: packed BCD, x87 extended floats, compact
// decimals, and the capped digit text of FMTecvt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "qtxfmt.h"
#include "support/bits.h"

namespace {

using qtx::test::bitsOf;
using qtx::test::fromBits;

// ---- Packed BCD -----------------------------------------------------------

TEST(BcdToDouble, DecodesSignExponentAndDigits) {
    // Byte 0 holds the sign in its top bit and a decimal exponent biased by 70 in the other seven;
    // the nibbles of bytes 1 to 7 form a 14-digit integer, high digit first.
    struct Row {
        uint8_t bytes[8];
        double expected;
        uint8_t byte0After;
    } rows[] = {
        // byte 0 zero means 0 whatever the digits
        {{0x00, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34}, 0.0, 0x00},
        // exponent 0x45 - 70 = -1 on 15000000000000
        {{0x45, 0x15, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 1500000000000.0, 0x45},
        // sign bit set: negative, and byte 0 keeps only the magnitude
        {{0xC6, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, -10000000000000.0, 0x46},
        // 0x80 is not zero: -1 x 10^-70, the power built by 70 divisions
        {{0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
         -1.0 *
             [] {
                 // Each division rounds, so the bitwise comparison needs the power built in the
                 // same steps; a literal 1e-70 could differ in its last bit.
                 double p = 1.0;
                 for (int i = 0; i < 70; ++i) p /= 10.0;
                 return p;
             }(),
         0x00},
        // nibbles above 9 count with their face value: digit 15 in the last place
        {{0x46, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F}, 15.0, 0x46},
        // largest exponent field: 1 x 10^57
        {{0x7F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
         [] {
             // Powers of ten above 10^22 are not exact in a double, so here too the number and
             // order of the multiplications are part of the expected value.
             double p = 1.0;
             for (int i = 0; i < 57; ++i) p *= 10.0;
             return p;
         }(),
         0x7F},
    };
    // The rows are taken by non-const reference because the conversion writes its magnitude back
    // into byte 0.
    for (auto &row : rows) {
        double got = FMTConvertBCDToDouble(row.bytes);
        EXPECT_EQ(bitsOf(got), bitsOf(row.expected)) << got << " vs " << row.expected;
        EXPECT_EQ(row.bytes[0], row.byte0After);
    }
}

// Both calls must share one buffer: the first turns 0xC6 into 0x46, so the second finds the same
// digits and exponent without a sign. A caller that needs the value twice has to keep the result
// or a copy of the bytes.
TEST(BcdToDouble, SecondConversionOfClearedBytesIsPositive) {
    uint8_t bytes[8] = {0xC6, 0x10, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(FMTConvertBCDToDouble(bytes), -10000000000000.0);
    EXPECT_EQ(FMTConvertBCDToDouble(bytes), 10000000000000.0);
}

// ---- 80-bit extended ------------------------------------------------------

struct Extended {
    uint8_t bytes[10];
};

// Stores the ten bytes low byte first: the significand in bytes 0 to 7, then sign and exponent.
// 0x3FFF ends up as 0xFF in byte 8 and 0x3F in byte 9.
Extended makeExtended(uint64_t significand, uint16_t signAndExponent) {
    Extended e{};
    for (int i = 0; i < 8; ++i) e.bytes[i] = static_cast<uint8_t>(significand >> (8 * i));
    e.bytes[8] = static_cast<uint8_t>(signAndExponent);
    e.bytes[9] = static_cast<uint8_t>(signAndExponent >> 8);
    return e;
}

// The exact extended form of a normal double.
Extended extendedOf(double d) {
    // Valid for normal doubles only: zero and subnormals have no implicit leading one, and
    // exponent field 2047 would turn into an ordinary finite exponent.
    uint64_t b = bitsOf(d);
    uint16_t sign = static_cast<uint16_t>((b >> 63) << 15);
    int biased = static_cast<int>((b >> 52) & 0x7FF);
    uint64_t fraction = b & ((uint64_t{1} << 52) - 1);
    // The extended form stores its leading one explicitly in bit 63. Shifting the 52 fraction bits
    // by 11 puts them directly below it and leaves the low 11 bits zero.
    uint64_t significand = (uint64_t{1} << 63) | (fraction << 11);
    // For biased exponents 1 to 2046 the sum runs from 0x3C01 to 0x43FE, so it never reaches the
    // sign bit. 1.0 has 1023 and gives 0x3FFF.
    return makeExtended(significand, static_cast<uint16_t>(sign | (biased - 1023 + 16383)));
}

// A double keeps 53 of the 64 significand bits, so 11 are dropped, the first of them being 0x400.
// The row with just that bit set is an exact tie above an even significand: it expects rounding
// up, where the usual ties-to-even would give 1.0.
TEST(ExtendedToDouble, KnownValues) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char *what;
        Extended in;
        double expected;
    } rows[] = {
        {"one", makeExtended(0x8000000000000000u, 0x3FFF), 1.0},
        {"three", makeExtended(0xC000000000000000u, 0x4000), 3.0},
        {"minus one", makeExtended(0x8000000000000000u, 0xBFFF), -1.0},
        {"zero significand, any exponent and sign, is +0", makeExtended(0, 0xC123), 0.0},
        {"extended infinity is beyond the range: 0", makeExtended(0x8000000000000000u, 0x7FFF),
         0.0},
        {"extended NaN: 0", makeExtended(0xC000000000000000u, 0xFFFF), 0.0},
        {"first dropped bit set rounds up", makeExtended(0x8000000000000400u, 0x3FFF),
         1.0 + std::ldexp(1.0, -52)},
        {"bits below the first dropped bit alone are dropped",
         makeExtended(0x80000000000003FFu, 0x3FFF), 1.0},
        {"rounding carries into the exponent", makeExtended(0xFFFFFFFFFFFFFC00u, 0x3FFF), 2.0},
        {"unnormalised significand is normalised", makeExtended(0x4000000000000000u, 0x4000), 1.0},
        {"significand of one low bit", makeExtended(1, 0x3FFF + 63), 1.0},
        {"biased exponent 2047 packs as infinity", makeExtended(0x8000000000000000u, 0x43FF), inf},
        {"largest double", makeExtended(0xFFFFFFFFFFFFF800u, 0x43FE),
         std::numeric_limits<double>::max()},
        {"below the normal double range: 0", makeExtended(0x8000000000000000u, 0x3C00), 0.0},
        {"extended denormal: 0", makeExtended(0x0000000000000001u, 0x0000), 0.0},
    };
    for (auto &row : rows) {
        double got = FMTSFloat10to8(row.in.bytes);
        EXPECT_EQ(bitsOf(got), bitsOf(row.expected)) << row.what << ": " << got;
    }
}

// These inputs have no bits below the double's precision, so the way back must not round, and
// every bit including the sign has to match.
TEST(ExtendedToDouble, EveryNormalDoubleComesBackExactly) {
    std::mt19937_64 random(20261222);
    // Drawing the exponent field from 1 to 2046 leaves out zero, subnormals, infinity and NaN,
    // which extendedOf can't represent.
    std::uniform_int_distribution<int> exponent(1, 2046);
    for (int i = 0; i < 200000; ++i) {
        uint64_t bits =
            (random() & 0x800FFFFFFFFFFFFFu) | (static_cast<uint64_t>(exponent(random)) << 52);
        double d = fromBits(bits);
        Extended e = extendedOf(d);
        ASSERT_EQ(bitsOf(FMTSFloat10to8(e.bytes)), bits) << d;
    }
    // The ends of the normal range are named here because random draws would hardly hit them.
    for (double d : {std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
                     std::numeric_limits<double>::max(), 1.0, -0.1}) {
        Extended e = extendedOf(d);
        EXPECT_EQ(bitsOf(FMTSFloat10to8(e.bytes)), bitsOf(d)) << d;
    }
}

// Unlike the BCD conversion, this one must not write to its input. The value is negative and needs
// rounding, so both steps run on the bytes being compared.
TEST(ExtendedToDouble, LeavesTheBytesAlone) {
    Extended e = makeExtended(0x8000000000000400u, 0xBFFF);
    Extended copy = e;
    FMTSFloat10to8(e.bytes);
    EXPECT_EQ(std::memcmp(e.bytes, copy.bytes, sizeof e.bytes), 0);
}

// ---- Compact decimal ------------------------------------------------------

TEST(CompactToDouble, KnownValues) {
    // Reading the rows from the low end: four bits of exponent, bit 4 to divide instead of
    // multiply, bit 5 for the sign, and the integer above. 0xA2 is 2 << 6 | 0x20 | 2, hence -200.
    struct Row {
        uint32_t word;
        double expected;
    } rows[] = {
        {0x191, 0.6000000000000001},  // 6 x 0.1, both rounded
        {0xA2, -200.0},               // 2, negative, times 10^2
        {0xFFFFFFC0u, 67108863.0},    // largest integer, no exponent
        {0x20, -0.0},                 // zero with the sign bit is -0
        {0x00, 0.0},
        {0x4F, 1e15},  // 1 x 10^15
        {0x5F,
         [] {  // 1 divided by 10 fifteen times
             double p = 1.0;
             for (int i = 0; i < 15; ++i) p /= 10.0;
             return p;
         }()},
    };
    for (auto &row : rows) {
        double got = FMTConvertCompactToDouble(row.word);
        // Comparing bits tells -0 from 0, which == treats as equal.
        EXPECT_EQ(bitsOf(got), bitsOf(row.expected)) << std::hex << row.word << ": " << got;
    }
}

// ---- Capped digit text ----------------------------------------------------

struct EcvtResult {
    int32_t rc;
    std::string text;
    int32_t decpt;
    int32_t sign;
};

// Calls FMTecvt on a buffer filled with a marker and checks the bytes beyond `size`. The check
// covers 64 bytes, so `size` must not exceed that.
EcvtResult ecvt(int32_t size, double value, int32_t count) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    EcvtResult r{};
    // -99 is no expected result, so an output left unset shows up as a mismatch.
    r.decpt = r.sign = -99;
    r.rc = FMTecvt(buffer, size, value, count, &r.decpt, &r.sign);
    // Everything past the declared size must stay as it was.
    for (std::size_t i = static_cast<std::size_t>(size < 0 ? 0 : size); i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], '#') << "byte " << i << " written outside size " << size;
    // After a failure the buffer may hold no terminator, and reading it as a string would run past
    // its end.
    if (r.rc == 0) r.text = buffer;
    return r;
}

// The text reads as a fraction after the point, scaled by 10^decpt: 1.5 is 0.15 x 10^1. With count
// 2, 0.0999 rounds from 0.999 x 10^-1 to 0.10 x 10^0, so decpt moves from -1 to 0.
TEST(Ecvt, FillsToSizeWithAtMostFifteenSignificantDigits) {
    struct Row {
        int32_t size;
        double value;
        int32_t count;
        const char *text;
        int32_t decpt;
        int32_t sign;
    } rows[] = {
        {20, 1.0 / 3.0, 20, "3333333333333330000", 0, 0},  // 15 digits, then zeros
        {4, 2.0 / 3.0, 10, "667", 0, 0},                   // at most size - 1 digits
        {10, 1.5, 2, "150000000", 1, 0},
        {10, -0.05, 2, "500000000", -1, 1},
        {10, 0.0999, 2, "100000000", 0, 0},  // rounding carries into a new digit
        {1, 123.0, 5, "", 3, 0},             // room for the terminator only
    };
    for (auto &row : rows) {
        EcvtResult r = ecvt(row.size, row.value, row.count);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.text, row.text) << row.value;
        EXPECT_EQ(r.decpt, row.decpt) << row.value;
        EXPECT_EQ(r.sign, row.sign) << row.value;
    }
}

// The text is still filled to size - 1 with zeros, and sign and decpt are still set. 9.99 keeps
// decpt 1; rounding it up to 10 would give 2. INT32_MIN is included because it can't be negated in
// 32 bits.
TEST(Ecvt, CountBelowOneWritesNoSignificantDigitAndStaysInside) {
    for (int32_t count : {0, -1, -1000, INT32_MIN}) {
        EcvtResult r = ecvt(8, -123.456, count);
        EXPECT_EQ(r.rc, 0);
        EXPECT_EQ(r.text, "0000000") << count;
        EXPECT_EQ(r.decpt, 3);  // the point of the value itself, unrounded
        EXPECT_EQ(r.sign, 1);
    }
    EXPECT_EQ(ecvt(8, 9.99, 0).decpt, 1);  // nothing is rounded up
}

TEST(Ecvt, InvalidArgumentsFailAndTouchNothing) {
    // Preset to a value the calls below must leave in place; the checks come after all of them, so
    // they cover each call.
    int32_t decpt = 7, sign = 7;
    EXPECT_NE(FMTecvt(nullptr, 10, 1.0, 3, &decpt, &sign), 0);
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_NE(FMTecvt(buffer, 0, 1.0, 3, &decpt, &sign), 0);
    EXPECT_NE(FMTecvt(buffer, -5, 1.0, 3, &decpt, &sign), 0);
    EXPECT_NE(FMTecvt(buffer, 4, 1.0, 3, nullptr, &sign), 0);
    // The length is passed because the four markers have no terminator after them.
    EXPECT_EQ(std::string(buffer, 4), "####");
    EXPECT_EQ(decpt, 7);
    EXPECT_EQ(sign, 7);
}

}  // namespace
