// Fraction formats through FMTFormatNumber: the fraction code alone makes the
// text, the tail keeps the fraction's minus sign, and the capacity holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "support/fixtures.h"

namespace {

using qtx::test::code;
using qtx::test::format;
using qtx::test::formatNumber;
using qtx::test::NumberCall;
using qtx::test::Store;
using qtx::test::text;
using qtx::test::toUtf8;

struct Row {
    double value;
    uint32_t fractionCode;
    const char *expected;
};

TEST(FractionFormat, FractionCodeAloneMakesTheText) {
    const Row rows[] = {
        {0.33, FC_FRACTION_2DIGITS, "32/97"},
        {0.33, FC_FRACTION_3DIGITS, "33/100"},
        {3.14159, FC_FRACTION_2DIGITS, "3 1/7"},
        {3.14159, FC_FRACTION_3DIGITS, "3 16/113"},
        {0.5, FC_FRACTION_SIXTEENTHS, "8/16"},
        {-0.01, FC_FRACTION_HALVES, "-0"},  // the minus sign of a fraction stays
        {-0.3, FC_FRACTION_1DIGIT, "-2/7"},
        {-0.96, FC_FRACTION_TENTHS, "-1"},
        {-0.0, FC_FRACTION_QUARTERS, "0"},
        {0, FC_FRACTION_HUNDREDTHS, "0"},
        {2.001, FC_FRACTION_HUNDREDTHS, "2 "},
    };
    for (const Row &row : rows) {
        Store store;
        // Placeholders, a decimal point and literal text around the code are
        // not shown: a fraction format's text is the fraction text.
        const uint32_t id =
            store.addRun({text(u"$"), code(FC_DIGIT_ZERO), code(FC_DECIMAL_POINT),
                          code(FC_DIGIT_ZERO), code(row.fractionCode), text(u" kg")});
        EXPECT_EQ(toUtf8(formatNumber(store, id, row.value)), row.expected)
            << row.value << " code 0x" << std::hex << row.fractionCode;
    }
}

TEST(FractionFormat, LastFractionCodeWins) {
    Store store;
    const uint32_t id =
        store.addRun({code(FC_FRACTION_HALVES), text(u" "), code(FC_FRACTION_3DIGITS)});
    EXPECT_EQ(toUtf8(formatNumber(store, id, 123.456)), "123 57/125");
}

// The declared capacity cuts the text and holds the terminator; nothing is
// written past it.
TEST(FractionFormat, CapacityCutsTheText) {
    Store store;
    const uint32_t id = store.addRun({code(FC_FRACTION_3DIGITS)});
    struct CutRow {
        uint32_t textSize;
        const char *expected;
    } rows[] = {
        {0, ""}, {1, ""}, {2, "-"}, {6, "-123 "}, {12, "-123 57/125"}, {256, "-123 57/125"}};
    for (const CutRow &row : rows) {
        NumberCall call;
        call.chunks = store;
        call.formatId = id;
        call.value = -123.456;
        call.textSize = row.textSize;
        const auto out = format(call);
        EXPECT_EQ(toUtf8(out.text), row.expected) << "textSize " << row.textSize;
        if (row.textSize > 0) {
            EXPECT_EQ(out.buffer[out.result], 0) << "terminator, textSize " << row.textSize;
        }
        for (size_t i = out.result + 1; i < out.buffer.size(); ++i)
            EXPECT_EQ(out.buffer[i], 0xEEEE) << "index " << i << ", textSize " << row.textSize;
        if (row.textSize == 0) {
            EXPECT_EQ(out.buffer[0], 0xEEEE);
        }
    }
}

TEST(FractionFormat, HugeWholePartIsCutAt255) {
    Store store;
    const uint32_t id = store.addRun({code(FC_FRACTION_SIXTEENTHS)});
    NumberCall call;
    call.chunks = store;
    call.formatId = id;
    call.value = -std::numeric_limits<double>::max();
    call.textSize = 300;
    const auto out = format(call);
    EXPECT_EQ(out.result, 255u);
    EXPECT_EQ(toUtf8(out.text).substr(0, 16), "-179769313486232");
    EXPECT_EQ(out.buffer[255], 0);
    EXPECT_EQ(out.buffer[256], 0xEEEE);
}

TEST(FractionFormat, InfinityIsTheUndefinedWord) {
    Store store;
    const uint32_t id = store.addRun({code(FC_FRACTION_HALVES)});
    const std::u16string word = formatNumber(store, id, std::numeric_limits<double>::infinity());
    FMTWCHAR expected[256];
    const int32_t n = UTGetWordString(FMTWORD_UNDEFINED, expected, 255, 0);
    EXPECT_EQ(word, std::u16string(reinterpret_cast<const char16_t *>(expected), n));
    // A quiet NaN is not caught as a special value; it has no fraction to show.
    EXPECT_EQ(toUtf8(formatNumber(store, id, std::numeric_limits<double>::quiet_NaN())), "0");
}

}  // namespace
