// The display rules' fixed-form digit string; see spreadsheet_digits.h.
#include "format/spreadsheet_digits.h"

#include <cstring>

namespace qtx::format {

namespace {

// Adds one to the integer digits of `work`; a run of '9's grows by a digit.
void carryIntoInteger(FMTWCHAR *work, DigitState &st) {
    for (uint32_t i = st.integerCount; i > 0; --i) {
        if (work[i - 1] != '9') {
            ++work[i - 1];
            return;
        }
        work[i - 1] = '0';
    }
    // The fraction is gone (every decimal carried), so the string is the integer alone.
    std::memmove(work + 1, work, st.integerCount * sizeof(FMTWCHAR));
    work[0] = '1';
    ++st.integerCount;
}

// Rounds the fraction half up to `decimals` digits and cuts its trailing zeros.
void roundFraction(FMTWCHAR *work, DigitState &st, uint32_t decimals) {
    FMTWCHAR *fraction = work + st.integerCount + 1;
    if (st.fractionCount > decimals) {
        const bool up = fraction[decimals] >= '5';
        st.fractionCount = decimals;
        if (up) {
            uint32_t i = decimals;
            while (i > 0 && fraction[i - 1] == '9') fraction[--i] = '0';
            if (i > 0) {
                ++fraction[i - 1];
            } else {
                st.fractionCount = 0;
                carryIntoInteger(work, st);
            }
        }
    }
    while (st.fractionCount > 0 && work[st.integerCount + st.fractionCount] == '0')
        --st.fractionCount;
}

// The last digit placeholder before the point (or in the whole format
// without one): the one a number's last integer digit stands at.
uint32_t lastIntegerPlaceholder(const FMTCompiledFormat &format) {
    uint32_t end = format.decimalSlot < format.slotCount ? format.decimalSlot : format.slotCount;
    if (end > kSlotCapacity) end = kSlotCapacity;
    for (uint32_t i = end; i > 0; --i) {
        const uint32_t slot = format.slots[i - 1];
        if (!isCodeSlot(slot)) continue;
        const uint32_t code = codeOf(slot);
        if (code >= FC_DIGIT_ZERO && code <= FC_DIGIT_SPACE) return code;
        if (code == FC_EXPONENT) return 0;
    }
    return 0;
}

// A carry made the mantissa's integer part one digit longer (all its digits
// were '9'): it is 1 followed by zeros, and takes the integer length the
// exponent one higher asks for (one digit, or engineering notation's).
void renormalizeGrown(const FMTCompiledFormat &format, FMTWCHAR *work, DigitState &st) {
    const int32_t first = st.exponent + static_cast<int32_t>(st.integerCount) - 1;
    uint32_t length = 1;
    if (format.integerDigits > 1) {
        const auto k = static_cast<int32_t>(format.integerDigits);
        length = 1 + static_cast<uint32_t>(((first % k) + k) % k);
    }
    work[0] = '1';
    for (uint32_t i = 1; i < length; ++i) work[i] = '0';
    st.integerCount = length;
    st.fractionCount = 0;
    st.exponent = first - static_cast<int32_t>(length) + 1;
}

// Whether every digit placeholder between the point and the exponent is '0'.
bool onlyZerosAfterPoint(const FMTCompiledFormat &format) {
    const uint32_t count = format.slotCount < kSlotCapacity ? format.slotCount : kSlotCapacity;
    for (uint32_t i = format.decimalSlot + 1; i < count; ++i) {
        const uint32_t slot = format.slots[i];
        if (!isCodeSlot(slot)) continue;
        const uint32_t code = codeOf(slot);
        if (code == FC_EXPONENT) return true;
        if (code == FC_DIGIT_OPTIONAL || code == FC_DIGIT_SPACE) return false;
    }
    return true;
}

// Whether rounding the fraction to `decimals` digits carries through every
// digit of the string (9.996 to two decimals is 10.00).
bool roundingCarriesOut(const FMTWCHAR *work, const DigitState &st, uint32_t decimals) {
    if (st.fractionCount <= decimals) return false;
    const FMTWCHAR *fraction = work + st.integerCount + 1;
    if (fraction[decimals] < '5') return false;
    for (uint32_t i = 0; i < st.integerCount; ++i)
        if (work[i] != '9') return false;
    for (uint32_t i = 0; i < decimals; ++i)
        if (fraction[i] != '9') return false;
    return true;
}

}  // namespace

void applySpreadsheetMantissa(const FMTCompiledFormat &format, bool zero, FMTWCHAR *work,
                              DigitState &st) {
    // With integer placeholders and only '0's after the point the string
    // shows what the library's does: the output pass rounds it. A carry
    // through every digit is renormalised here, so a negative mantissa
    // moves its exponent as a positive one does (-999600 under 0.00E+00 is
    // -1.00E+06).
    if (format.integerDigits != 0 && onlyZerosAfterPoint(format) &&
        !roundingCarriesOut(work, st, format.fractionDigits))
        return;
    if (format.integerDigits == 0 && st.integerCount == 1) {
        // d.ddd E+n is .dddd E+(n+1); zero stays E+0.
        work[1] = work[0];
        work[0] = '.';
        st.integerCount = 0;
        ++st.fractionCount;
        if (!zero) ++st.exponent;
    }
    const uint32_t before = st.integerCount;
    roundFraction(work, st, format.fractionDigits);
    if (st.integerCount > before && format.integerDigits != 0) renormalizeGrown(format, work, st);
    if (st.integerCount > before && format.integerDigits == 0) {
        // .999 carried to 1: .1 and the exponent one higher.
        work[0] = '.';
        work[1] = '1';
        st.integerCount = 0;
        st.fractionCount = 1;
        ++st.exponent;
    }
}

void applySpreadsheetDigits(const FMTCompiledFormat &format, FMTWCHAR *work, DigitState &st) {
    // A plain number's decimals are all '0' (plain_number.h): the string,
    // laid out as the library's, shows the same unless its integer part is
    // a zero that the last integer placeholder does not show.
    const bool zeroInteger = st.integerCount == 1 && work[0] == '0';
    if (format.numberShape != 0 &&
        (!zeroInteger || lastIntegerPlaceholder(format) == FC_DIGIT_ZERO))
        return;
    roundFraction(work, st, format.fractionDigits);
    if (st.integerCount == 1 && work[0] == '0' && lastIntegerPlaceholder(format) != FC_DIGIT_ZERO) {
        const uint32_t rest = st.fractionCount > 0 ? 1 + st.fractionCount : 0;
        std::memmove(work, work + 1, rest * sizeof(FMTWCHAR));
        st.integerCount = 0;
    }
}

}  // namespace qtx::format
