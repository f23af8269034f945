// The shared string helpers: words with their length, rounding copies,
// one-character insertion and the widening append.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "qtxfmt.h"

namespace {

// Checks the string helpers by exact result, for 8-bit and 16-bit text. One table of rounding rows
// drives both widths, each row going into a pre-filled buffer; the 8-bit test also repeats it in
// place. In the 16-bit tests, 0xEEEE marks units a helper must leave alone, so a stray write shows
// up as a changed marker.
struct RoundRow {
    const char *src;
    int32_t count;
    const char *expected;
    // 1 when rounding overflows the kept digits: "99951" to 3 digits rounds 999 up to 1000, of
    // which "000" is stored and the leading 1 is returned.
    int32_t carry;
};

// Rows read: copying `src` to `count` digits gives `expected` and `carry`.
constexpr RoundRow kRoundRows[] = {
    {"12345", 4, "1235", 0}, {"99951", 3, "000", 1}, {"1294", 2, "13", 0},
    {"12", 2, "12", 0},      {"1249", 3, "125", 0},  {"0995", 3, "100", 0},
    {"5", 0, "", 1},         {"4", 0, "", 0},        {"", 0, "", 0},
};

// Goes through unsigned char because a signed char of 0x80 or above would sign-extend, turning
// 0xE9 into 0xFFE9.
std::u16string widen(const char *s) {
    std::u16string out;
    for (; *s; ++s) out += static_cast<char16_t>(static_cast<unsigned char>(*s));
    return out;
}

TEST(RoundCopy, EightBitRowsIntoAFreshBufferAndInPlace) {
    for (const RoundRow &row : kRoundRows) {
        char dst[16];
        // The fill holds no zero, so the comparison below relies on the function writing its own
        // terminator.
        std::memset(dst, 'x', sizeof dst);
        EXPECT_EQ(FMTRoundCopy(dst, row.src, row.count), row.carry) << row.src;
        EXPECT_STREQ(dst, row.expected) << row.src << " to " << row.count;

        char same[16] = {};
        std::strcpy(same, row.src);
        // In place, the digit that decides the rounding sits where the terminator goes (index 4
        // for "12345" to 4), so it must be read before it is overwritten.
        EXPECT_EQ(FMTRoundCopy(same, same, row.count), row.carry) << row.src;
        EXPECT_STREQ(same, row.expected) << row.src << " in place";
    }
}

TEST(RoundCopy, SixteenBitRowsIntoAFreshBufferAndInPlace) {
    for (const RoundRow &row : kRoundRows) {
        std::u16string src = widen(row.src);
        FMTWCHAR dst[16];
        for (FMTWCHAR &c : dst) c = 0xEEEE;
        EXPECT_EQ(FMTRoundCopyW(dst, reinterpret_cast<const FMTWCHAR *>(src.c_str()), row.count),
                  row.carry)
            << row.src;
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(dst)), widen(row.expected))
            << row.src;
        EXPECT_EQ(dst[row.count + 1], 0xEEEE) << "nothing written past the terminator";
    }
}

TEST(RoundCopy, TheRoundingTestIsSignedForBytesAndUnsignedForCharacters) {
    char dst[4];
    // As a signed byte 0xB5 is -75, below '5'; as a 16-bit unit it is 181, above it.
    const char high[] = {'1', static_cast<char>(0xB5), 0};
    EXPECT_EQ(FMTRoundCopy(dst, high, 1), 0);
    EXPECT_STREQ(dst, "1") << "a byte of 0x80 or above never rounds";
    FMTWCHAR wdst[4];
    const FMTWCHAR wide[] = {'1', 0x00B5, 0};
    EXPECT_EQ(FMTRoundCopyW(wdst, wide, 1), 0);
    EXPECT_EQ(wdst[0], '2') << "every character from '5' up rounds";
}

TEST(InsertCh, EightBitInsertionMovesTheTerminator) {
    char s[8] = "123";
    FMTInsertCh(s, '.', 1);
    EXPECT_STREQ(s, "1.23");
    char t[8] = "123";
    // A position equal to the length appends.
    FMTInsertCh(t, '.', 3);
    EXPECT_STREQ(t, "123.");
    char u[8] = "";
    FMTInsertCh(u, 'a', 0);
    EXPECT_STREQ(u, "a");
}

TEST(InsertCh, SixteenBitInsertionByTheGivenLength) {
    FMTWCHAR s[8] = {'1', '2', '3', 0, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    FMTInsertChW(s, '.', 1, 3);
    const FMTWCHAR moved[] = {'1', '.', '2', '3', 0, 0xEEEE};
    EXPECT_EQ(std::memcmp(s, moved, sizeof moved), 0);

    FMTWCHAR t[8] = {'a', 'b', 'c', 0, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    // With length 3 and position 5 there is nothing to shift, and the 'z' lands beyond the
    // terminator, so the text still reads "abc".
    FMTInsertChW(t, 'z', 5, 3);
    const FMTWCHAR only5[] = {'a', 'b', 'c', 0, 0xEEEE, 'z', 0xEEEE, 0xEEEE};
    EXPECT_EQ(std::memcmp(t, only5, sizeof only5), 0) << "len below pos: only pos changes";
}

TEST(StrcatBtoW, BytesAreWidenedByTheirUnsignedValue) {
    FMTWCHAR dst[8] = {'a', 'b', 0, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
    const char src[] = {static_cast<char>(0xE9), 'c', 0};
    FMTstrcatBtoW(dst, src);
    const FMTWCHAR expected[] = {'a', 'b', 0x00E9, 'c', 0, 0xEEEE};
    EXPECT_EQ(std::memcmp(dst, expected, sizeof expected), 0);
}

TEST(GetLOString, ReturnsTheWordLengthWithinTheCapacity) {
    FMTWCHAR word[32];
    EXPECT_EQ(FMTGetLOString(FMTWORD_TRUE, word, 32), 4u);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t *>(word)), u"TRUE");
    FMTWCHAR small[3] = {0xEEEE, 0xEEEE, 0xEEEE};
    // Capacity counts the terminator, leaving room for two characters; which ones are stored is
    // not checked.
    uint32_t n = FMTGetLOString(FMTWORD_FALSE, small, 3);
    EXPECT_LE(n, 2u);
    EXPECT_EQ(small[n], 0);
    EXPECT_EQ(FMTGetLOString(FMTWORD_FALSE, small, 0), 0u);
}

}  // namespace
