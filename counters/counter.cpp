// The text of a list counter: its kind (low 16 bits of the counter word)
// picks the numeral system, the flags above it the case, the circled form
// and a leading zero.
#include <cstdint>

#include "counters/numerals.h"
#include "qtxfmt.h"

namespace qtx::counters {

namespace {

constexpr FMTWCHAR kDefaultBullet = 0x0095;  // kinds 23 and above

bool isDecimalKind(uint32_t kind) {
    return kind == 1 || (kind >= 4 && kind <= 7) || kind == 9 || kind == 10 ||
           (kind >= 11 && kind <= 18);
}

// Decimal or Arabic-Indic digits, with a '0' before values below 10 when
// FMTCTR_LEADZERO is set. Negative values write nothing, not even the zero.
uint32_t writeDecimalCounter(FMTWCHAR *out, uint32_t counterWord, int32_t value, bool arabic) {
    if (value < 0) return 0;
    uint32_t n = 0;
    if ((counterWord & FMTCTR_LEADZERO) != 0 && value < 10) out[n++] = u'0';
    n += arabic ? FMTGenerateArabianNumeral(out + n, value)
                : FMTGenerateDecimalNumeral(out + n, value);
    return n;
}

// The circled number of kind 10; with FMTCTR_LEADZERO a '0' goes before it.
uint32_t writeEnclosedCounter(FMTWCHAR *out, uint32_t counterWord, int32_t value) {
    const uint32_t n = FMTGenerateHangulNumeral(out, counterWord, value);
    if (n != 1 || (counterWord & FMTCTR_LEADZERO) == 0) return n;
    out[1] = out[0];
    out[0] = u'0';
    return 2;
}

void toLowerCase(FMTWCHAR *out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) out[i] = static_cast<FMTWCHAR>(out[i] + 0x20);
}

uint32_t writeCounter(const FMTCounterInfo &info, FMTWCHAR *out, int32_t value, bool arabic) {
    const uint32_t word = info.counterWord;
    const uint32_t kind = word & FMTCTR_KIND_MASK;
    const bool lower = (word & FMTCTR_LOWER) != 0;
    if (kind == FMTCTR_NONE) return 0;
    if (kind == FMTCTR_DECIMAL_ENCLOSED && (word & FMTCTR_ALT) != 0)
        return writeEnclosedCounter(out, word, value);
    if (isDecimalKind(kind)) return writeDecimalCounter(out, word, value, arabic);
    if (kind == FMTCTR_LETTER || kind == FMTCTR_ROMAN) {
        const uint32_t n = kind == FMTCTR_LETTER ? FMTGenerateLetterNumeral(out, value)
                                                 : FMTGenerateRomanNumeral(out, value);
        if (lower) toLowerCase(out, n);
        return n;
    }
    if (kind == FMTCTR_BULLET) {
        out[0] = info.bulletChar;
        return 1;
    }
    if (kind >= FMTCTR_HANGUL_SYLLABLE && kind <= FMTCTR_LETTER_CYCLE)
        return FMTGenerateHangulNumeral(out, word, value);
    out[0] = kDefaultBullet;
    return 1;
}

}  // namespace

}  // namespace qtx::counters

extern "C" {

QTXFMT_API uint16_t FMTGenerateCounterNumber(const FMTCounterInfo *info, FMTWCHAR *out,
                                             int32_t value, int32_t arabic) {
    return static_cast<uint16_t>(qtx::counters::writeCounter(*info, out, value, arabic != 0));
}

}  // extern "C"
