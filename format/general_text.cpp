// The General text of a digit string: the sign, the digits with the
// locale's decimal separator, at most five (or up to the first significant)
// decimals, rounded half up, and the exponent text.
#include "format/general_text.h"

#include <cstring>

#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::format {

namespace {

// The General text shows a fraction of up to this many digits as it is.
constexpr uint32_t kGeneralPlainDecimals = 5;

// Decimals the General text shows of a fixed-form string: 5, or up to the
// first significant digit of a small number (0.00000123 gives 0.000001).
uint32_t generalFixedDecimals(const FMTWCHAR *work, const DigitState &st) {
    uint32_t firstSignificant = 0;
    while (firstSignificant < st.digitLength &&
           (work[firstSignificant] == '0' || work[firstSignificant] == '.'))
        ++firstSignificant;
    return firstSignificant > 6 ? firstSignificant - 1 : 5;
}

// The General text, character by character through the writer, for every
// digit string and every room.
void writeGeneralTextInGeneral(const FMTWCHAR *work, const DigitState &st,
                               FMTWCHAR decimalSeparator, TextWriter &out) {
    if (st.negative) out.put('-');
    if (st.fractionCount <= kGeneralPlainDecimals) {
        for (uint32_t i = 0; i < st.digitLength; ++i)
            out.put(work[i] == '.' ? decimalSeparator : work[i]);
        return;
    }
    const uint32_t integerStart = out.length();
    out.putChars(work, st.integerCount);
    const uint32_t separatorAt = out.length();
    out.put(decimalSeparator);

    // Decimals shown: 2 in scientific form, else as a fixed-form string shows.
    uint32_t decimals = st.scientific ? 2 : generalFixedDecimals(work, st);
    // Never more than the string has: the digit after the last decimal taken
    // is then the exponent's 'E' or the terminator, and nothing rounds.
    if (decimals > st.fractionCount) decimals = st.fractionCount;

    FMTWCHAR rounded[kWorkTextSize];
    const FMTWCHAR *fraction = work + st.integerCount + 1;
    if (FMTRoundCopyW(rounded, fraction, static_cast<int32_t>(decimals)) != 0) {
        // Every decimal carried: drop them and the separator, add one to the
        // integer part instead (1.9995E+25 gives 2E+25, 9.9995E+25 10E+25).
        out.truncate(separatorAt);
        uint32_t i = separatorAt;
        for (; i > integerStart; --i) {
            FMTWCHAR d = out.at(i - 1);
            if (d != '9') {
                out.set(i - 1, static_cast<FMTWCHAR>(d + 1));
                break;
            }
            out.set(i - 1, '0');
        }
        if (i == integerStart) out.insert(integerStart, '1');
    } else {
        out.putChars(rounded, decimals);
    }
    if (st.scientific) {
        uint32_t exponentAt = st.integerCount + 1 + st.fractionCount;
        for (uint32_t i = exponentAt; i < st.digitLength; ++i) out.put(work[i]);
    }
}

// The General text of a fixed-form string when all of it fits the room:
// built aside and written with one copy, the rounding carried in place.
void writeGeneralFixed(const FMTWCHAR *work, const DigitState &st, FMTWCHAR decimalSeparator,
                       TextWriter &out) {
    FMTWCHAR text[kWorkTextSize + 2];  // sign, the string, a carry's '1'
    uint32_t n = 0;
    if (st.negative) text[n++] = '-';
    if (st.fractionCount <= kGeneralPlainDecimals) {
        for (uint32_t i = 0; i < st.digitLength; ++i)
            text[n++] = work[i] == '.' ? decimalSeparator : work[i];
        out.putRun(text, n);
        return;
    }
    const uint32_t integerStart = n;
    std::memcpy(text + n, work, st.integerCount * sizeof(FMTWCHAR));
    n += st.integerCount;
    const uint32_t separatorAt = n;
    text[n++] = decimalSeparator;
    uint32_t decimals = generalFixedDecimals(work, st);
    if (decimals > st.fractionCount) decimals = st.fractionCount;
    const FMTWCHAR *fraction = work + st.integerCount + 1;
    std::memcpy(text + n, fraction, decimals * sizeof(FMTWCHAR));
    n += decimals;
    // Round half up on the next digit (the terminator when every decimal
    // is shown), carrying through '9's; a carry through every decimal drops
    // them and the separator and goes on into the integer part.
    if (fraction[decimals] >= '5') {
        uint32_t i = n;
        while (i > separatorAt + 1 && text[i - 1] == '9') text[--i] = '0';
        if (i > separatorAt + 1) {
            ++text[i - 1];
        } else {
            n = separatorAt;
            i = separatorAt;
            while (i > integerStart && text[i - 1] == '9') text[--i] = '0';
            if (i > integerStart) {
                ++text[i - 1];
            } else {
                for (uint32_t k = n; k > integerStart; --k) text[k] = text[k - 1];
                text[integerStart] = '1';
                ++n;
            }
        }
    }
    out.putRun(text, n);
}

}  // namespace

void writeGeneralTextOn(DigitLayout layout, const FMTWCHAR *work, const DigitState &st,
                        FMTWCHAR decimalSeparator, TextWriter &out) {
    // The shortcut when the whole text fits: sign, string and a carry's digit.
    const uint32_t longest = (st.negative ? 1 : 0) + st.digitLength + 1;
    if (layout == DigitLayout::Shortcuts && !st.scientific && longest <= out.room())
        writeGeneralFixed(work, st, decimalSeparator, out);
    else
        writeGeneralTextInGeneral(work, st, decimalSeparator, out);
}

void writeGeneralText(const FMTWCHAR *work, const DigitState &st, FMTWCHAR decimalSeparator,
                      TextWriter &out) {
    writeGeneralTextOn(DigitLayout::Shortcuts, work, st, decimalSeparator, out);
}

}  // namespace qtx::format
