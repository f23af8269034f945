// The one-character counters: circled numbers, Hangul syllables and
// consonants, circled letters and the cycling letter. The value picks a
// character of a table row by (value - 1) mod the row's length.
#include <cstdint>

#include "qtxfmt.h"

namespace qtx::counters {

namespace {

// The fourteen syllables of the Korean counting order ga, na, da, ... ha.
constexpr FMTWCHAR kHangulSyllables[14] = {
    0xAC00, 0xB098, 0xB2E4, 0xB77C, 0xB9C8, 0xBC14, 0xC0AC,
    0xC544, 0xC790, 0xCC28, 0xCE74, 0xD0C0, 0xD30C, 0xD558,
};

// The leading consonants in the same order, as offsets from U+1100 (the
// conjoining jamo block also holds the doubled consonants, which are skipped).
constexpr uint8_t kHangulJamoOffsets[14] = {0, 2, 3, 5, 6, 7, 9, 11, 12, 14, 15, 16, 17, 18};

// A row whose characters are consecutive code points from `first`.
struct Run {
    FMTWCHAR first;
    uint32_t length;
};

constexpr Run kCircledNumbers{0x2460, 20};      // 1 .. 20 in circles
constexpr Run kCircledSyllables{0x326E, 14};    // ga .. ha in circles
constexpr Run kCircledJamo{0x3260, 14};         // the consonants in circles
constexpr Run kCircledCapitalsTen{0x24B6, 10};  // A .. J in circles
constexpr Run kCapitals{u'A', 26};
constexpr Run kSmallLetters{u'a', 26};
constexpr Run kCircledCapitals{0x24B6, 26};
constexpr Run kCircledSmallLetters{0x24D0, 26};

// The index into a row of `length` characters, or -1 for values below 1,
// which have no character.
int32_t rowIndex(int32_t value, uint32_t length) {
    if (value < 1) return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(value - 1) % length);
}

// Writes the character of `value` in a consecutive row; returns the count.
uint32_t writeFromRun(FMTWCHAR *out, const Run &run, int32_t value) {
    const int32_t index = rowIndex(value, run.length);
    if (index < 0) return 0;
    out[0] = static_cast<FMTWCHAR>(run.first + index);
    return 1;
}

uint32_t writeSyllable(FMTWCHAR *out, int32_t value) {
    const int32_t index = rowIndex(value, 14);
    if (index < 0) return 0;
    out[0] = kHangulSyllables[index];
    return 1;
}

uint32_t writeJamo(FMTWCHAR *out, int32_t value) {
    const int32_t index = rowIndex(value, 14);
    if (index < 0) return 0;
    out[0] = static_cast<FMTWCHAR>(0x1100 + kHangulJamoOffsets[index]);
    return 1;
}

}  // namespace

}  // namespace qtx::counters

extern "C" {

// One character for kinds 10 (always circled here), 19, 20, 21 (circled
// only) and 22; FMTCTR_ALT picks the circled rows, FMTCTR_LOWER the small
// letters of kind 22. Returns the number of characters written: 0 for other
// kinds, for kind 21 without FMTCTR_ALT and for values below 1.
QTXFMT_API uint32_t FMTGenerateHangulNumeral(FMTWCHAR *out, uint32_t counterWord, int32_t value) {
    using namespace qtx::counters;
    const bool circled = (counterWord & FMTCTR_ALT) != 0;
    const bool lower = (counterWord & FMTCTR_LOWER) != 0;
    switch (counterWord & FMTCTR_KIND_MASK) {
        case FMTCTR_DECIMAL_ENCLOSED:
            return writeFromRun(out, kCircledNumbers, value);
        case FMTCTR_HANGUL_SYLLABLE:
            return circled ? writeFromRun(out, kCircledSyllables, value)
                           : writeSyllable(out, value);
        case FMTCTR_HANGUL_JAMO:
            return circled ? writeFromRun(out, kCircledJamo, value) : writeJamo(out, value);
        case FMTCTR_CIRCLED_LETTER:
            return circled ? writeFromRun(out, kCircledCapitalsTen, value) : 0;
        case FMTCTR_LETTER_CYCLE:
            if (circled)
                return writeFromRun(out, lower ? kCircledSmallLetters : kCircledCapitals, value);
            return writeFromRun(out, lower ? kSmallLetters : kCapitals, value);
        default:
            return 0;
    }
}

}  // extern "C"
