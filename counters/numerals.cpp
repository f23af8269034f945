// Decimal, Arabic-Indic, letter and Roman numerals of a list counter.
// Each writes its characters without a terminator and returns their count.
#include "counters/numerals.h"

namespace qtx::counters {

namespace {

// Roman pattern of each decimal digit, written backwards because the numeral
// is built units first and reversed at the end. I, V and X stand for the
// one, five and ten letters of the digit's position; '*' is no letter (0).
constexpr const char *kRomanPatterns[10] = {
    "*", "I", "II", "III", "VI", "V", "IV", "IIV", "IIIV", "XI",
};

// The letters of the units, tens and hundreds positions.
struct RomanLetters {
    char one, five, ten;
};
constexpr RomanLetters kRomanPositions[3] = {
    {'I', 'V', 'X'},
    {'X', 'L', 'C'},
    {'C', 'D', 'M'},
};

}  // namespace

void reverseInPlace(FMTWCHAR *out, uint32_t count) {
    for (uint32_t i = 0, j = count; i + 1 < j; ++i, --j) {
        const FMTWCHAR c = out[i];
        out[i] = out[j - 1];
        out[j - 1] = c;
    }
}

uint32_t writeDigits(FMTWCHAR *out, int32_t value, FMTWCHAR base) {
    if (value < 0) return 0;  // no sign form exists for counters
    uint32_t n = 0;
    do {
        out[n++] = static_cast<FMTWCHAR>(base + value % 10);
        value /= 10;
    } while (value != 0);
    reverseInPlace(out, n);
    return n;
}

}  // namespace qtx::counters

using qtx::counters::reverseInPlace;
using qtx::counters::writeDigits;

extern "C" {

QTXFMT_API uint32_t FMTGenerateDecimalNumeral(FMTWCHAR *out, int32_t value) {
    return writeDigits(out, value, u'0');
}

QTXFMT_API uint32_t FMTGenerateArabianNumeral(FMTWCHAR *out, int32_t value) {
    return writeDigits(out, value, 0x0660);
}

// Bijective base 26: 1 is A, 26 is Z, 27 is AA, 703 is AAA. 0 and negative
// values have no letters.
QTXFMT_API uint32_t FMTGenerateLetterNumeral(FMTWCHAR *out, int32_t value) {
    uint32_t n = 0;
    while (value > 0) {
        --value;
        out[n++] = static_cast<FMTWCHAR>(u'A' + value % 26);
        value /= 26;
    }
    reverseInPlace(out, n);
    return n;
}

// Writes the backwards Roman pattern of one digit with the given letters and
// returns the position after the last letter. A digit above 9 writes nothing.
QTXFMT_API FMTWCHAR *FMTGetRoman1To9(FMTWCHAR *out, uint32_t digit, char one, char five, char ten) {
    if (digit > 9) return out;
    for (const char *p = qtx::counters::kRomanPatterns[digit]; *p != '\0'; ++p) {
        switch (*p) {
            case 'I':
                *out++ = static_cast<unsigned char>(one);
                break;
            case 'V':
                *out++ = static_cast<unsigned char>(five);
                break;
            case 'X':
                *out++ = static_cast<unsigned char>(ten);
                break;
            default:
                break;
        }
    }
    return out;
}

// The Roman numeral of the value modulo 1000: thousands are dropped, so 1994
// is CMXCIV and multiples of 1000 give no letters. Negative values give none.
QTXFMT_API uint32_t FMTGenerateRomanNumeral(FMTWCHAR *out, int32_t value) {
    if (value < 0) return 0;
    int32_t rest = value % 1000;
    FMTWCHAR *end = out;
    for (const auto &letters : qtx::counters::kRomanPositions) {
        end = FMTGetRoman1To9(end, static_cast<uint32_t>(rest % 10), letters.one, letters.five,
                              letters.ten);
        rest /= 10;
    }
    const auto n = static_cast<uint32_t>(end - out);
    reverseInPlace(out, n);
    return n;
}

}  // extern "C"
