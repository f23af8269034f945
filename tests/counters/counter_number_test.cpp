// The counter text by kind and flags, through FMTGenerateCounterNumber.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

#include "counters/counter_text.h"
#include "qtxfmt.h"

namespace {

using counters_test::codePoints;
using counters_test::runOnSentinels;

// Short names for the flags, which each row ORs into the counter word beside its kind.
constexpr uint32_t LOWER = FMTCTR_LOWER;
constexpr uint32_t ALT = FMTCTR_ALT;
constexpr uint32_t LEADZERO = FMTCTR_LEADZERO;

struct Row {
    uint32_t counterWord;  // kind and flags
    int32_t value;
    // Non-zero selects Arabic-Indic digits for the decimal kinds; the rows use both 1 and 7, so
    // the test is not for the value 1 alone.
    int32_t arabic;
    // An empty string means that the function must return 0 and leave the buffer as it was.
    std::u16string expected;
};

// The default bullet '*' occurs in no expected text, so a kind that wrongly copies bulletChar
// fails its row.
void expectCounters(const Row *rows, size_t count, FMTWCHAR bullet = u'*') {
    for (size_t i = 0; i < count; ++i) {
        const Row &row = rows[i];
        FMTCounterInfo info{};
        info.bulletChar = bullet;
        info.counterWord = row.counterWord;
        // The returned count alone decides how much of the buffer becomes written.text, so a count
        // that is too small cuts the text and one that is too large brings sentinels into it.
        const auto written = runOnSentinels([&](FMTWCHAR *out) {
            return FMTGenerateCounterNumber(&info, out, row.value, row.arabic);
        });
        EXPECT_EQ(written.text, row.expected)
            << "word 0x" << std::hex << row.counterWord << std::dec << " value " << row.value
            << ": got " << codePoints(written.text) << " want " << codePoints(row.expected);
        // The comparison above sees only the counted characters; a stray one written after them
        // shows up here alone.
        EXPECT_TRUE(written.untouchedPastEnd)
            << "word 0x" << std::hex << row.counterWord << std::dec << " value " << row.value;
    }
}

// The leading zero goes before one-digit values only: 7 gives "07" and 0 gives "00", but 12 stays
// "12". It remains an ASCII '0' even before an Arabic-Indic digit. The bare numbers 4, 7, 9, 11
// and 18 are kinds that come out as plain digits.
TEST(CounterNumber, DecimalKindsWriteDigitsWithOptionalLeadingZero) {
    const Row rows[] = {
        {FMTCTR_NONE, 5, 0, u""},
        {FMTCTR_DECIMAL, 0, 0, u"0"},
        {FMTCTR_DECIMAL, 7, 0, u"7"},
        {FMTCTR_DECIMAL | LEADZERO, 7, 0, u"07"},
        {FMTCTR_DECIMAL | LEADZERO, 12, 0, u"12"},
        {FMTCTR_DECIMAL | LEADZERO, 0, 0, u"00"},
        {FMTCTR_DECIMAL, INT32_MAX, 0, u"2147483647"},
        {FMTCTR_DECIMAL, 305, 1, u"\u0663\u0660\u0665"},
        {FMTCTR_DECIMAL | LEADZERO, 5, 7, u"0\u0665"},
        {4, 42, 0, u"42"},
        {7, 42, 0, u"42"},
        {9, 42, 0, u"42"},
        {11, 42, 0, u"42"},
        {18, 42, 0, u"42"},
        {FMTCTR_DECIMAL_ENCLOSED, 3, 0, u"3"},  // plain digits without the circled flag
        {FMTCTR_DECIMAL | LOWER, 12, 0, u"12"},
        // Negative values have no counter text, leading zero included.
        {FMTCTR_DECIMAL, -5, 0, u""},
        {FMTCTR_DECIMAL | LEADZERO, -5, 0, u""},
        {FMTCTR_DECIMAL_ENCLOSED | LEADZERO, -5, 0, u""},
        {FMTCTR_DECIMAL, INT32_MIN, 1, u""},
    };
    expectCounters(rows, std::size(rows));
}

// FMTCTR_LETTER grows in length as it counts: 703 = 1*676 + 1*26 + 1 gives "AAA". Roman numerals
// use the value modulo 1000, so 1994 is written as 994, "CMXCIV", and 1000 leaves 0, which has no
// numeral. Zero and negative values give no text in either kind.
TEST(CounterNumber, LettersAndRomanNumeralsWithCase) {
    const Row rows[] = {
        {FMTCTR_LETTER, 1, 0, u"A"},
        {FMTCTR_LETTER, 703, 0, u"AAA"},
        {FMTCTR_LETTER, 0, 0, u""},
        {FMTCTR_LETTER | LOWER, 28, 0, u"ab"},
        {FMTCTR_LETTER, -1, 0, u""},
        {FMTCTR_ROMAN, 1994, 0, u"CMXCIV"},
        {FMTCTR_ROMAN | LOWER, 14, 0, u"xiv"},
        {FMTCTR_ROMAN, 1000, 0, u""},
        {FMTCTR_ROMAN, -14, 0, u""},
        {FMTCTR_ROMAN | LEADZERO, 3, 0, u"III"},  // the leading zero is for digits only
    };
    expectCounters(rows, std::size(rows));
}

// The circled row has 20 characters, picked by (value - 1) mod 20, so 21 gives index 0 again. With
// the leading zero, 12 becomes '0' and one circled character, whereas plain digits leave 12
// without a zero. Where there is no circled character, as for 0, the zero is left out too.
TEST(CounterNumber, CircledNumbersOfKindTen) {
    const Row rows[] = {
        {FMTCTR_DECIMAL_ENCLOSED | ALT, 3, 0, u"\u2462"},
        {FMTCTR_DECIMAL_ENCLOSED | ALT, 20, 0, u"\u2473"},
        {FMTCTR_DECIMAL_ENCLOSED | ALT, 21, 0, u"\u2460"},  // the row starts again
        {FMTCTR_DECIMAL_ENCLOSED | ALT | LEADZERO, 3, 0, u"0\u2462"},
        {FMTCTR_DECIMAL_ENCLOSED | ALT | LEADZERO, 12, 0, u"0\u246B"},
        {FMTCTR_DECIMAL_ENCLOSED | ALT, 0, 0, u""},
        {FMTCTR_DECIMAL_ENCLOSED | ALT | LEADZERO, 0, 0, u""},
        {FMTCTR_DECIMAL_ENCLOSED | ALT | LEADZERO, INT32_MIN, 0, u""},
    };
    expectCounters(rows, std::size(rows));
}

// Each kind wraps at its own length: 14 for the Hangul kinds, 10 for FMTCTR_CIRCLED_LETTER and 26
// for FMTCTR_LETTER_CYCLE. So 11 returns to circled A in the second, and 27 gives "A" in the
// third, where FMTCTR_LETTER would give "AA".
TEST(CounterNumber, HangulAndLetterCycles) {
    const Row rows[] = {
        {FMTCTR_HANGUL_SYLLABLE, 1, 0, u"\uAC00"},
        {FMTCTR_HANGUL_SYLLABLE, 14, 0, u"\uD558"},
        {FMTCTR_HANGUL_SYLLABLE, 15, 0, u"\uAC00"},
        {FMTCTR_HANGUL_SYLLABLE | ALT, 2, 0, u"\u326F"},
        {FMTCTR_HANGUL_SYLLABLE, 0, 0, u""},
        {FMTCTR_HANGUL_JAMO, 3, 0, u"\u1103"},
        {FMTCTR_HANGUL_JAMO, 14, 0, u"\u1112"},
        {FMTCTR_HANGUL_JAMO | ALT, 14, 0, u"\u326D"},
        {FMTCTR_HANGUL_JAMO | ALT, -1, 0, u""},
        {FMTCTR_CIRCLED_LETTER | ALT, 10, 0, u"\u24BF"},
        {FMTCTR_CIRCLED_LETTER | ALT, 11, 0, u"\u24B6"},
        {FMTCTR_CIRCLED_LETTER, 1, 0, u""},  // no plain form: nothing, count 0
        {FMTCTR_LETTER_CYCLE, 27, 0, u"A"},
        {FMTCTR_LETTER_CYCLE | LOWER, 27, 0, u"a"},
        {FMTCTR_LETTER_CYCLE | ALT, 26, 0, u"\u24CF"},
        {FMTCTR_LETTER_CYCLE | ALT | LOWER, 1, 0, u"\u24D0"},
        {FMTCTR_LETTER_CYCLE, INT32_MIN, 0, u""},
        {FMTCTR_LETTER_CYCLE, INT32_MAX, 0, u"W"},  // (2^31 - 2) mod 26 = 22
    };
    expectCounters(rows, std::size(rows));
}

// A bullet ignores the value, so -5 still writes one, unlike the number kinds, which write nothing
// for negatives.
TEST(CounterNumber, BulletsWriteOneCharacter) {
    const Row dash[] = {{FMTCTR_BULLET, 5, 0, u"-"}, {FMTCTR_BULLET, -5, 0, u"-"}};
    expectCounters(dash, std::size(dash), u'-');
    // These kinds write U+0095 whatever bulletChar holds; the default '*' passed here proves that
    // it is not used.
    const Row fixed[] = {
        {23, 1, 0, u"\u0095"}, {30, 1, 0, u"\u0095"}, {0xFFFF | ALT, 1, 0, u"\u0095"}};
    expectCounters(fixed, std::size(fixed));
}

// Every kind and flag combination over a range of values, plus the largest
// ones: the text never exceeds the documented room and nothing is written
// past the count returned.
TEST(CounterNumber, NeverWritesPastItsCountOrTheRoom) {
    const uint32_t flagSets[] = {
        0, LOWER, ALT, LEADZERO, LOWER | ALT, ALT | LEADZERO, LOWER | ALT | LEADZERO};
    std::vector<int32_t> values;
    // From 1 to 3000 the Roman numerals run through their cycle of 1000 three times, and the
    // wrapping tables many times over.
    for (int32_t v = -30; v <= 3000; ++v) values.push_back(v);
    // The extremes cover ten-digit decimals and INT32_MIN, which has no positive counterpart in
    // int32_t. 1000000888 modulo 1000 is 888, the longest Roman numeral, reached from a large
    // value.
    for (int32_t v : {INT32_MAX, INT32_MAX - 1, INT32_MIN, INT32_MIN + 1, 1000000888})
        values.push_back(v);
    uint32_t longest = 0;
    for (uint32_t kind = 0; kind <= 25; ++kind)
        for (uint32_t flags : flagSets)
            for (int32_t value : values)
                for (int32_t arabic : {0, 1}) {
                    FMTCounterInfo info{};
                    info.bulletChar = u'-';
                    info.counterWord = kind | flags;
                    const auto written = runOnSentinels([&](FMTWCHAR *out) {
                        return FMTGenerateCounterNumber(&info, out, value, arabic);
                    });
                    // The loops make over a million calls, so ASSERT stops at the first bad
                    // combination instead of flooding the log.
                    ASSERT_TRUE(written.untouchedPastEnd)
                        << "kind " << kind << " flags 0x" << std::hex << flags << std::dec
                        << " value " << value;
                    // The sentinel buffer is larger than FMTCTR_ROOM, so a text that is too long
                    // is reported here and does not overrun the array.
                    ASSERT_LE(written.text.size(), FMTCTR_ROOM);
                    if (written.text.size() > longest) longest = written.text.size();
                }
    // Equality matters: the check in the loop would also accept a room larger than needed.
    EXPECT_EQ(longest, FMTCTR_ROOM);  // the room is tight: Roman 888
}

}  // namespace
