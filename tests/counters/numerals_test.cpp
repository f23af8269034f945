// The numeral functions on their own: digits, letters, Roman numerals, the
// Roman digit patterns and the one-character tables.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "counters/counter_text.h"
#include "qtxfmt.h"

namespace {

using counters_test::codePoints;
using counters_test::runOnSentinels;

// No kind or flags here, because these functions take only the buffer and the value.
struct Row {
    int32_t value;
    std::u16string expected;
};

using Numeral = uint32_t (*)(FMTWCHAR *, int32_t);

// Takes the exported function itself as a pointer, so a failure points at that numeral and not at
// the choice of kind made by FMTGenerateCounterNumber.
void expectNumerals(Numeral numeral, std::initializer_list<Row> rows) {
    for (const Row &row : rows) {
        const auto written = runOnSentinels([&](FMTWCHAR *out) { return numeral(out, row.value); });
        EXPECT_EQ(written.text, row.expected)
            << "value " << row.value << ": got " << codePoints(written.text);
        // The text comparison stops at the returned count, so this is what catches characters
        // written beyond it.
        EXPECT_TRUE(written.untouchedPastEnd) << "value " << row.value;
    }
}

// Zero must still give one digit, which a loop that stops when the value reaches 0 would miss.
// Both functions write the most significant digit first, and negative values, INT32_MIN included,
// return 0.
TEST(Numerals, DecimalAndArabicIndicDigits) {
    expectNumerals(FMTGenerateDecimalNumeral, {{0, u"0"},
                                               {9, u"9"},
                                               {10, u"10"},
                                               {305, u"305"},
                                               {INT32_MAX, u"2147483647"},
                                               {-1, u""},
                                               {INT32_MIN, u""}});
    expectNumerals(FMTGenerateArabianNumeral,
                   {{0, u"\u0660"}, {305, u"\u0663\u0660\u0665"}, {-7, u""}});
}

// There is no zero digit: the last letter is (value - 1) mod 26 and the rest is (value - 1) / 26.
// For 52 that is 25, 'Z', with 1 left over, 'A', so "AZ"; 53 gives 0, 'A', with 2 left over, so
// "BA". INT32_MAX needs seven letters, the most an int32_t can take.
TEST(Numerals, LettersCountInBijectiveBase26) {
    expectNumerals(FMTGenerateLetterNumeral, {{1, u"A"},
                                              {26, u"Z"},
                                              {27, u"AA"},
                                              {52, u"AZ"},
                                              {53, u"BA"},
                                              {702, u"ZZ"},
                                              {703, u"AAA"},
                                              {0, u""},
                                              {-26, u""},
                                              {INT32_MAX, u"FXSHRXW"}});
}

// Thousands are dropped, not written as M: 2026 gives 26, "XXVI", and INT32_MAX gives 647,
// "DCXLVII". Multiples of 1000 therefore have no text. 888 is the longest, with 12 characters.
TEST(Numerals, RomanNumeralsOfTheValueModulo1000) {
    expectNumerals(FMTGenerateRomanNumeral, {{1, u"I"},
                                             {4, u"IV"},
                                             {9, u"IX"},
                                             {14, u"XIV"},
                                             {40, u"XL"},
                                             {90, u"XC"},
                                             {400, u"CD"},
                                             {944, u"CMXLIV"},
                                             {999, u"CMXCIX"},
                                             {888, u"DCCCLXXXVIII"},
                                             {1000, u""},
                                             {0, u""},
                                             {1994, u"CMXCIV"},
                                             {2026, u"XXVI"},
                                             {-4, u""},
                                             {INT32_MAX, u"DCXLVII"}});
}

// The three letters stand for one, five and ten of a decimal place. Digit 4 is written "yx", which
// reads "xy" when reversed, as in IV; digit 9 gives "zx", reversed "xz", as in IX. A caller has to
// put the characters in reading order itself.
TEST(Numerals, RomanDigitPatternsAreWrittenBackwards) {
    struct PatternRow {
        uint32_t digit;
        std::u16string expected;
    };
    // 10 and 0xFFFFFFFF lie outside the patterns, and for them the function must return the
    // pointer it was given.
    const PatternRow rows[] = {
        {0, u""},     {1, u"x"},  {3, u"xxx"}, {4, u"yx"},       {6, u"xy"},
        {8, u"xxxy"}, {9, u"zx"}, {10, u""},   {0xFFFFFFFF, u""}};  // no pattern: nothing
    for (const PatternRow &row : rows) {
        FMTWCHAR *start = nullptr;
        const auto written = runOnSentinels([&](FMTWCHAR *out) {
            start = out;
            // FMTGetRoman1To9 returns the position after its last character, not a count, so the
            // difference gives the number that runOnSentinels expects.
            return static_cast<uint32_t>(FMTGetRoman1To9(out, row.digit, 'x', 'y', 'z') - out);
        });
        EXPECT_NE(start, nullptr);
        EXPECT_EQ(written.text, row.expected) << "digit " << row.digit;
        EXPECT_TRUE(written.untouchedPastEnd) << "digit " << row.digit;
    }
}

// The one-character function reports what it wrote: 0 for the kinds and
// values that have no character.
TEST(Numerals, OneCharacterTablesReportWhatTheyWrote) {
    // Unlike Row, this carries the counter word, since one function serves several kinds and picks
    // its table by kind and flags.
    struct TableRow {
        uint32_t counterWord;
        int32_t value;
        std::u16string expected;
    };
    // Called directly, the function knows nothing of the fallback to digits: kinds 11 and 18 give
    // no character here, while FMTGenerateCounterNumber writes 42 for them as "42". Values wrap as
    // (value - 1) mod the table length, so 40 gives index 19, the last circled number.
    // FMTCTR_CIRCLED_LETTER keeps its capitals even with FMTCTR_LOWER.
    const TableRow rows[] = {
        {FMTCTR_DECIMAL_ENCLOSED, 1, u"\u2460"},  // circled even without the flag
        {FMTCTR_DECIMAL_ENCLOSED, 40, u"\u2473"},
        {FMTCTR_HANGUL_SYLLABLE, 8, u"\uC544"},
        {FMTCTR_HANGUL_SYLLABLE | FMTCTR_ALT, 14, u"\u327B"},
        {FMTCTR_HANGUL_JAMO, 1, u"\u1100"},
        {FMTCTR_HANGUL_JAMO | FMTCTR_ALT, 1, u"\u3260"},
        {FMTCTR_LETTER_CYCLE | FMTCTR_LOWER, 26, u"z"},
        {FMTCTR_CIRCLED_LETTER | FMTCTR_ALT | FMTCTR_LOWER, 1, u"\u24B6"},
        {FMTCTR_CIRCLED_LETTER, 1, u""},
        {11, 1, u""},
        {18, 1, u""},
        {FMTCTR_DECIMAL, 1, u""},
        {23, 1, u""},
        {FMTCTR_HANGUL_SYLLABLE, 0, u""},
        {FMTCTR_HANGUL_SYLLABLE, INT32_MIN, u""},
        {FMTCTR_DECIMAL_ENCLOSED, -1, u""},
    };
    for (const TableRow &row : rows) {
        const auto written = runOnSentinels([&](FMTWCHAR *out) {
            return FMTGenerateHangulNumeral(out, row.counterWord, row.value);
        });
        EXPECT_EQ(written.text, row.expected)
            << "word 0x" << std::hex << row.counterWord << std::dec << " value " << row.value
            << ": got " << codePoints(written.text);
        // For the rows without a character the count is 0, so this checks that the whole buffer is
        // unchanged.
        EXPECT_TRUE(written.untouchedPastEnd);
    }
}

}  // namespace
