// Handlers of the numeric codes. Digits are placed by counting: the pass
// knows how many integer digits the number has left (integerCount) and how
// many integer placeholders the format has left (integerDigits), and each
// placeholder either pads or takes a digit. Rounding is half up on the digit
// string, applied to the text already written by a carry.
#include "format/numeric.h"

#include "platform/classify.h"

namespace qtx::format {

namespace {

// The boolean words are fetched with room 30, their terminator included.
constexpr uint32_t kBooleanWordRoom = 29;

constexpr bool isDigit(FMTWCHAR c) { return c >= '0' && c <= '9'; }
constexpr bool roundsUp(FMTWCHAR c) { return c >= '5' && c <= '9'; }

// The pad character of a placeholder where the number has no digit; 0: none.
constexpr FMTWCHAR padOf(uint32_t code) {
    return code == FC_DIGIT_ZERO ? '0' : code == FC_DIGIT_SPACE ? ' ' : 0;
}

FMTWCHAR decimalSeparator(const OutputPass &pass) { return pass.locale.decimalSeparator; }
FMTWCHAR thousandsSeparator(const OutputPass &pass) { return pass.locale.thousandsSeparator; }

void putPad(OutputPass &pass, FMTWCHAR pad) {
    if (pad != 0) pass.out.put(pad);
}

// The number begins with the first digit written for it: a digit of the
// string or a leading '0' pad (0-0 with 9.6 rounds to 1-0).
void noteNumberStart(OutputPass &pass) {
    if (pass.numberStart == OutputPass::kNoNumberStart) pass.numberStart = pass.out.length();
}

// Writes the digit-string character at the read position and moves on.
void takeCharacter(OutputPass &pass) {
    const FMTWCHAR c = pass.digitAt(pass.state.readIndex);
    if (!pass.inExponent && isDigit(c)) noteNumberStart(pass);
    pass.out.put(c);
    ++pass.state.readIndex;
}

void countDown(uint32_t &counter) {
    if (counter > 0) --counter;
}

// Inserts thousands separators into text[first, end): one before each group
// of three counted from the right that has characters to its left.
// Under the display rules a separator after a '?' that pads is a space too
// (0,???? of 1 is "0    1").
void groupRange(OutputPass &pass, uint32_t first, uint32_t end) {
    if (end <= first) return;
    uint32_t n = end - first;
    for (uint32_t k = 1; k <= (n - 1) / 3; ++k) {
        const uint32_t at = end - 3 * k;
        const bool afterPad = pass.call.displayRules && pass.out.at(at - 1) == ' ';
        pass.out.insert(at, afterPad ? FMTWCHAR{' '} : thousandsSeparator(pass));
    }
}

// Where grouping starts: the number's first digit, so that digits of a
// literal before it ('2024: ' or 'Q1 ') are never grouped with it; without
// a digit of the number yet, the first digit of the text.
uint32_t firstDigitIndex(const OutputPass &pass) {
    if (pass.numberStart != OutputPass::kNoNumberStart) return pass.numberStart;
    uint32_t i = 0;
    while (i < pass.out.length() && !isDigit(pass.out.at(i))) ++i;
    return i;
}

// Groups the text written so far, from the number's first digit to its end.
void applyGrouping(OutputPass &pass) {
    pass.groupPending = false;
    pass.grouped = true;
    groupRange(pass, firstDigitIndex(pass), pass.out.length());
}

// After a carry added a digit in front of grouped integer digits, the
// integer part is grouped again: 999.999 becomes 1,000.00, not 1000.00.
void regroup(OutputPass &pass, uint32_t integerEnd) {
    const FMTWCHAR separator = thousandsSeparator(pass);
    if (isDigit(separator)) return;  // separators could not be told from digits
    uint32_t first = firstDigitIndex(pass);
    for (uint32_t i = first; i < integerEnd;) {
        if (pass.out.at(i) == separator) {
            pass.out.erase(i);
            --integerEnd;
        } else {
            ++i;
        }
    }
    groupRange(pass, first, integerEnd);
}

// Rewrites the exponent text of the digit string for a new exponent, after
// a carry ran off the front of a scientific mantissa (E+99 becomes E+100).
void rewriteExponent(OutputPass &pass, int32_t exponent) {
    DigitState &st = pass.state;
    uint32_t e = 0;
    while (e < st.digitLength && pass.digits[e] != 'E') ++e;
    if (e >= st.digitLength || e + 7 > kWorkTextSize) return;
    st.exponent = exponent;
    st.exponentLength = writeExponentText(exponent, st.shortExponent, pass.digits + e);
    st.digitLength = e + 2 + st.exponentLength;
    pass.digits[st.digitLength] = 0;
}

enum class Carry { Integer, Fraction };

// A scientific mantissa that a carry made one digit longer keeps its length:
// the '1' at `at` was just put in, the last character goes, the point moves
// one place left and the exponent rises (9.96E+05 with one decimal: 1.0E+06).
void renormaliseMantissa(OutputPass &pass, bool grew, bool pointSeen, uint32_t pointAt) {
    TextWriter &out = pass.out;
    if (grew) out.truncate(out.length() - 1);
    if (pointSeen && pointAt + 1 < out.length()) {
        out.set(pointAt + 1, out.at(pointAt));
        out.set(pointAt, decimalSeparator(pass));
    }
    rewriteExponent(pass, pass.state.exponent + 1);
}

// A subnormal's converted digits run past the precision it holds, so a
// carry through them is no real change of magnitude: its mantissa is always
// renormalised, also behind a minus sign (-1e-320 under 0.00E+00 gives
// -1.00E-320, not -10.00E-321).
bool renormalisesBehindSign(const OutputPass &pass) {
    const platform::FloatClass kind = platform::classify(pass.call.value);
    return pass.state.scientific &&
           (kind == platform::kNegativeDenormal || kind == platform::kPositiveDenormal);
}

// Rounds the written number up by one unit of its last written digit.
// In the fraction variant the carry steps over the separators. It never
// changes a separator or a literal: the literals inside the number (after
// its first digit) are stepped over too, so 99999.6 under 0-00 gives
// 1000-00 rather than 999-100; a carry that passes the number's first digit
// puts a '1' in front of it, after whatever stands before the number, a
// digit of a literal included (-9.99 gives -10.00, x9.99 gives x10.00,
// x19.99 under 'x1'0.00 gives x110.00).
void roundUp(OutputPass &pass, Carry variant) {
    TextWriter &out = pass.out;
    const FMTWCHAR point = decimalSeparator(pass);
    const FMTWCHAR comma = thousandsSeparator(pass);
    const bool startKnown = pass.numberStart != OutputPass::kNoNumberStart;
    uint32_t integerEnd = out.length();  // end of the integer digits, for a regroup
    bool pointSeen = false;
    uint32_t pointAt = 0;
    for (uint32_t pos = out.length(); pos > 0; --pos) {
        if (startKnown && pos - 1 < pass.numberStart) {
            // Before the number: the number grows by a digit here. The
            // exponent stays (-9.6E+19 under one placeholder gives -10E+19),
            // but for a subnormal.
            const bool grew = out.insert(pos, '1');
            if (renormalisesBehindSign(pass))
                renormaliseMantissa(pass, grew, pointSeen, pointAt);
            else if (grew && pass.grouped)
                regroup(pass, integerEnd + 1);
            return;
        }
        FMTWCHAR c = out.at(pos - 1);
        if (variant == Carry::Fraction && (c == point || c == comma)) {
            if (c == point && !pointSeen) {
                pointSeen = true;
                pointAt = pos - 1;
                integerEnd = pos - 1;
            }
            continue;
        }
        if (c == '9') {
            out.set(pos - 1, '0');
            continue;
        }
        if (isDigit(c)) {
            out.set(pos - 1, static_cast<FMTWCHAR>(c + 1));
            return;
        }
        if (startKnown) continue;  // a literal inside the number
        // Where the number's start is not known, a carry ends at the first
        // character that is not a digit.
        if (out.insert(pos, '1') && pass.grouped) regroup(pass, integerEnd + 1);
        return;
    }
    // The carry ran off the front: every character was a '9' or a separator.
    bool grew = out.insert(0, '1');
    if (!pass.state.scientific) {
        if (grew && pass.grouped) regroup(pass, integerEnd + 1);
        return;
    }
    renormaliseMantissa(pass, grew, pointSeen, pointAt);
}

// The last integer placeholder has taken its digit: the digits left over are
// written at once (12345 under two placeholders shows 12345), a format
// without decimals rounds on the first fraction digit, grouping follows.
void endIntegerPart(OutputPass &pass) {
    flushIntegerDigits(pass);
    const DigitState &st = pass.state;
    if (pass.format.fractionDigits == 0 && st.fractionCount != 0 &&
        pass.digitAt(st.readIndex) == '.' && roundsUp(pass.digitAt(st.readIndex + 1))) {
        roundUp(pass, Carry::Integer);
    }
    if (pass.groupPending) applyGrouping(pass);
}

void placeIntegerDigit(OutputPass &pass, uint32_t code) {
    FMTCompiledFormat &format = pass.format;
    DigitState &st = pass.state;
    const bool noDigitHere = format.integerDigits > st.integerCount || st.integerCount == 0 ||
                             (code == FC_DIGIT_SPACE && pass.call.value == 0.0);
    if (noDigitHere) {
        countDown(format.integerDigits);
        if (padOf(code) == '0') noteNumberStart(pass);
        putPad(pass, padOf(code));
        return;
    }
    countDown(format.integerDigits);
    --st.integerCount;
    takeCharacter(pass);
    if (format.integerDigits == 0) endIntegerPart(pass);
}

void placeFractionDigit(OutputPass &pass, uint32_t code) {
    FMTCompiledFormat &format = pass.format;
    DigitState &st = pass.state;
    countDown(format.fractionDigits);
    if (st.fractionCount != 0) {
        --st.fractionCount;
        takeCharacter(pass);
    } else {
        putPad(pass, padOf(code));
    }
    if (format.fractionDigits == 0 && st.fractionCount != 0) {
        if (roundsUp(pass.digitAt(st.readIndex))) roundUp(pass, Carry::Fraction);
        st.readIndex += st.fractionCount;  // the decimals no placeholder shows
        st.fractionCount = 0;
    }
}

// Exponent digits are right-aligned: a placeholder takes a digit only when
// as many digits are left as placeholders (05 under 000 gives 005).
void placeExponentDigit(OutputPass &pass, uint32_t code) {
    FMTCompiledFormat &format = pass.format;
    DigitState &st = pass.state;
    if (pass.exponentDue) {
        pass.exponentDue = false;
        if (pass.exponentSign != 0) pass.out.put(pass.exponentSign);
        while (st.exponentLength > format.exponentDigits) {
            --st.exponentLength;
            takeCharacter(pass);
        }
    }
    if (st.exponentLength > 0 && st.exponentLength == format.exponentDigits) {
        --st.exponentLength;
        --format.exponentDigits;
        takeCharacter(pass);
        return;
    }
    countDown(format.exponentDigits);
    putPad(pass, padOf(code));
}

}  // namespace

void flushIntegerDigits(OutputPass &pass) {
    DigitState &st = pass.state;
    while (st.integerCount > 0 && !pass.out.full()) {
        --st.integerCount;
        takeCharacter(pass);
    }
}

void flushSurplusBeforeLiteral(OutputPass &pass) {
    if ((pass.flags() & CF_DATETIME) != 0) return;
    if (pass.format.integerDigits >= pass.startIntegerDigits) return;  // no placeholder used yet
    DigitState &st = pass.state;
    while (st.integerCount > pass.format.integerDigits && !pass.out.full()) {
        --st.integerCount;
        takeCharacter(pass);
    }
}

void writeDigitPlaceholder(OutputPass &pass) {
    const uint32_t code = pass.currentCode();
    if (pass.inExponent)
        placeExponentDigit(pass, code);
    else if (pass.inInteger)
        placeIntegerDigit(pass, code);
    else
        placeFractionDigit(pass, code);
}

// The first decimal point writes the integer digits no placeholder took (so
// .00 still shows the 0 of 0.46), groups them if asked, and the separator.
void writeDecimalPoint(OutputPass &pass) {
    if (!pass.inInteger) {
        pass.out.put('.');
        return;
    }
    flushIntegerDigits(pass);
    if (pass.groupPending) applyGrouping(pass);
    pass.out.put(decimalSeparator(pass));
    if (pass.digitAt(pass.state.readIndex) == '.') ++pass.state.readIndex;
    pass.inInteger = false;
}

void writePercentSign(OutputPass &pass) { pass.out.put('%'); }

// The whole digit string as prepared, its point unchanged; a format without
// digit placeholders gets the minus sign here.
void writeValueText(OutputPass &pass) {
    if (pass.state.negative && (pass.flags() & CF_DIGITS) == 0) pass.out.put('-');
    uint32_t length =
        pass.state.digitLength < kWorkTextSize ? pass.state.digitLength : kMaxDigitString;
    pass.out.putChars(pass.digits, length);
}

// Later digits come out as '*'; '*' is below '5', so nothing rounds after it.
void maskDigits(OutputPass &pass) {
    for (uint32_t i = 0; i < pass.state.digitLength && i < kWorkTextSize; ++i)
        if (isDigit(pass.digits[i])) pass.digits[i] = '*';
}

void writeLiteralChar(OutputPass &pass) {
    uint32_t slot = 0;
    if (pass.takeNextSlot(slot)) pass.out.put(static_cast<FMTWCHAR>(slot & 0xFFu));
}

// ceil(value) copies of the next slot's character, as many as fit.
void writeRepeatChar(OutputPass &pass) {
    uint32_t slot = 0;
    if (!pass.takeNextSlot(slot)) return;
    const FMTWCHAR c = static_cast<FMTWCHAR>(slot & 0xFFu);
    const double value = pass.call.value;
    if (!(value > 0.0)) return;
    for (uint32_t copies = 0; copies < value; ++copies)
        if (!pass.out.put(c)) return;
}

void writeCurrency(OutputPass &pass) {
    pass.out.putBytes(pass.locale.currencyText, sizeof pass.locale.currencyText);
}

// Grouping waits until the integer digits are written.
void requestGrouping(OutputPass &pass) { pass.groupPending = true; }

// Under the display rules the sign goes where the library puts it, beside
// the 'E', when a digit placeholder follows the exponent code at once and
// the code is E+: the display rules' place for it, its first placeholder,
// is then right there.
bool signBesideE(const OutputPass &pass) {
    const uint32_t next = pass.slotIndex + 1;
    if (next >= pass.format.slotCount || next >= kSlotCapacity) return false;
    const uint32_t slot = pass.format.slots[next];
    const bool placeholder = slot == codeSlot(FC_DIGIT_ZERO) ||
                             slot == codeSlot(FC_DIGIT_OPTIONAL) ||
                             slot == codeSlot(FC_DIGIT_SPACE);
    return placeholder && !(pass.slotIndex > 0 && pass.format.slots[pass.slotIndex - 1] ==
                                                      codeSlot(FCX_SIGN_IF_NEGATIVE));
}

// 'E' and the exponent's sign; mantissa digits no placeholder took are
// stepped over without a second rounding (the last integer placeholder has
// already rounded a mantissa without decimals). Exponent digits beyond the placeholders are written
// at once, so the exponent is never cut (E+123 under two placeholders).
void writeExponent(OutputPass &pass) {
    DigitState &st = pass.state;
    uint32_t e = st.readIndex;
    while (e < st.digitLength && pass.digitAt(e) != 'E') ++e;
    pass.out.put('E');
    if (pass.call.displayRules && e < st.digitLength && !signBesideE(pass)) {
        // E- shows only a negative exponent's sign.
        const FMTWCHAR sign = pass.digitAt(e + 1);
        const bool minusOnly = pass.slotIndex > 0 && pass.format.slots[pass.slotIndex - 1] ==
                                                         codeSlot(FCX_SIGN_IF_NEGATIVE);
        pass.exponentSign = minusOnly && sign == '+' ? FMTWCHAR{0} : sign;
        pass.exponentDue = true;
        st.readIndex = e + 2;
        st.integerCount = 0;
        st.fractionCount = 0;
        pass.inExponent = true;
        pass.inInteger = false;
        return;
    }
    if (e < st.digitLength) {
        pass.out.put(pass.digitAt(e + 1));
        st.readIndex = e + 2;
    } else {
        pass.out.put('+');
        st.readIndex = st.digitLength;
        st.exponentLength = 0;  // the string has no exponent text to place
    }
    st.integerCount = 0;
    st.fractionCount = 0;
    pass.inExponent = true;
    pass.inInteger = false;
    while (st.exponentLength > pass.format.exponentDigits) {
        --st.exponentLength;
        takeCharacter(pass);
    }
}

void writeBoolean(OutputPass &pass) {
    pass.out.putWord(pass.call.value != 0.0 ? FMTWORD_TRUE : FMTWORD_FALSE, kBooleanWordRoom);
}

}  // namespace qtx::format
