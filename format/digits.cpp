// The digit string: 15 significant digits of the value laid out in fixed or
// scientific form, trailing zeros cut, floating-point noise removed, and the
// exponent text (the General text built from it is general_text.cpp).
//
// Length: the digit string never exceeds 255 characters and its terminator.
// Where a value or a format would need more (a fixed-form value beyond about
// 1E+254, or more decimal placeholders than fit), the string keeps its first
// 255 characters: at most 255 integer digits, then as many fraction digits as
// still fit. The text of the formatter holds at most 255 characters, so what
// is cut could never be shown; the counts in the state describe the string as
// kept, so every placeholder still pads or takes digits by its kind.
#include "format/digits.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "format/spreadsheet_digits.h"
#include "platform/assert.h"
#include "platform/digits.h"

namespace qtx::format {

namespace {

// Exponent text: 'E', sign and at most 4 digits.
constexpr uint32_t kExponentTextRoom = 6;
// A scientific mantissa keeps room for its point, one decimal and the
// exponent text.
constexpr uint32_t kMaxMantissaDigits = kMaxDigitString - kExponentTextRoom - 2;
// Below this many fraction digits the noise clean-up leaves the string alone.
constexpr uint32_t kNoiseMinFraction = 6;
// Runs of this many '9's or '0's in the fraction are rounding noise.
constexpr uint32_t kNoiseRun = 4;

#if defined(__SSE2__)
// Bit k set when converted digit k (of the sixteen bytes, the terminator
// last) is `digit`: one compare of the sixteen at once.
uint32_t digitMask(const char *digits, char digit) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(digits));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(digit))));
}
#else
// Bit k set when byte k of x is 0: exact per byte (no borrow crosses
// bytes), the high bits then gathered into the low byte by one product.
uint32_t zeroBytes(uint64_t x) {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t nonZero = ((x & kLow7) + kLow7) | x;
    const uint64_t zeroHigh = ~nonZero & ~kLow7;
    return static_cast<uint32_t>(((zeroHigh >> 7) * 0x0102040810204080ull) >> 56);
}

// Bit k set when converted digit k (of the sixteen bytes, the terminator
// last) is `digit`.
uint32_t digitMask(const char *digits, char digit) {
    const uint64_t spread = 0x0101010101010101ull * static_cast<uint8_t>(digit);
    uint64_t low = 0;
    uint64_t high = 0;
    std::memcpy(&low, digits, sizeof low);
    std::memcpy(&high, digits + 8, sizeof high);
    return zeroBytes(low ^ spread) | zeroBytes(high ^ spread) << 8;
}
#endif

// Bit p set when kNoiseRun bits from p on are all set in `mask`: pairs of
// set bits, then pairs of pairs.
constexpr uint32_t runStarts(uint32_t mask) {
    const uint32_t pairs = mask & mask >> 1;
    return pairs & pairs >> 2;
}
static_assert(kNoiseRun == 4, "runStarts looks for runs of four");

// Index of the last converted digit other than '0', -1 for none.
int lastSignificantDigit(const char *digits) {
    const uint32_t significant = ~digitMask(digits, '0') & ((1u << kSignificantDigits) - 1);
    if (significant == 0) return -1;
#if defined(__GNUC__)
    return 31 - __builtin_clz(significant);
#else
    int last = -1;
    for (uint32_t rest = significant; rest != 0; rest >>= 1) ++last;
    return last;
#endif
}

// Fifteen digits into their own room of sixteen bytes: the conversion has no
// argument to refuse, so it never fails here.
bool convert(double value, ConvertedDigits &out) {
    int decpt = 0;
    int sign = 0;
    static_assert(kSignificantDigits == 15 && kConvertedRoom >= platform::kFifteenDigitsRoom,
                  "the conversion's count and room");
    platform::convertFifteenDigits(out.digits, value, &decpt, &sign);
    out.lastSignificant = lastSignificantDigit(out.digits);
    out.decimalExponent = decpt;
    out.negative = sign != 0;
    return true;
}

bool isZeroDigits(const ConvertedDigits &c) { return c.lastSignificant < 0; }

// Number of significant fraction digits among the first `window` fraction
// digits, when fraction digit k is digit k + shift of the value: the distance
// of the last one that is not '0'. Only the converted digits can be other
// than '0', so the search looks at those alone.
uint32_t significantFraction(const ConvertedDigits &c, long shift, uint32_t window) {
    const long last = c.lastSignificant - shift;  // its fraction position
    if (last < static_cast<long>(window)) return last < 0 ? 0 : static_cast<uint32_t>(last) + 1;
    // The window ends before it: the last significant digit inside the window.
    for (long j = shift + static_cast<long>(window) - 1; j >= shift && j >= 0; --j)
        if (c.at(j) != '0') return static_cast<uint32_t>(j - shift) + 1;
    return 0;
}

// Fixed form: integer digits, '.', fraction digits; trailing zeros cut, or
// padded to the format's decimals when the number has no more than those.
void layOutFixed(const ConvertedDigits &c, uint32_t formatDecimals, FMTWCHAR *work,
                 DigitState &st) {
    const long e = c.decimalExponent;
    uint32_t integerLength = 1;
    if (e > 0) {
        integerLength =
            e > static_cast<long>(kMaxDigitString) ? kMaxDigitString : static_cast<uint32_t>(e);
        for (uint32_t i = 0; i < integerLength; ++i) work[i] = static_cast<uint8_t>(c.at(i));
    } else {
        work[0] = '0';
    }
    auto fractionDigit = [&](uint32_t k) -> char {
        if (e > 0) return c.at(e + static_cast<long>(k));
        long shifted = static_cast<long>(k) + e;  // -e zeros come first
        return shifted < 0 ? '0' : c.at(shifted);
    };
    const uint32_t window =
        integerLength + 1 < kMaxDigitString ? kMaxDigitString - integerLength - 1 : 0;
    const uint32_t significant = significantFraction(c, e, window);

    uint32_t fractionCount = 0;
    if (formatDecimals != 0 && significant <= formatDecimals)
        fractionCount = formatDecimals < window ? formatDecimals : window;
    else
        fractionCount = significant;

    uint32_t length = integerLength;
    if (fractionCount > 0) {
        work[length++] = '.';
        for (uint32_t k = 0; k < fractionCount; ++k)
            work[length++] = static_cast<uint8_t>(fractionDigit(k));
    }
    st.integerCount = integerLength;
    st.fractionCount = fractionCount;
    st.digitLength = length;
}

// The reach of the fixed form in one pass (layOutFixedDirect).
constexpr long kDirectLeadingZeros = 16;
constexpr uint32_t kDirectDecimals = 40;

// Whether a run of kNoiseRun '0's or '9's starts among the converted digits
// from `lo` on, up to the last significant one: the runs of each digit found
// at once on a mask of the sixteen bytes.
bool hasDigitRunFrom(const ConvertedDigits &c, long lo) {
    const long hi = c.lastSignificant - static_cast<long>(kNoiseRun) + 1;
    if (lo > hi) return false;
    const uint32_t starts =
        runStarts(digitMask(c.digits, '0')) | runStarts(digitMask(c.digits, '9'));
    const uint32_t window = ((2u << (hi - lo)) - 1) << lo;  // starts lo..hi, hi <= 11
    return (starts & window) != 0;
}

// Whether the clean-up could act on the fixed-form fraction of
// `fractionCount` digits whose digit k is digit k + e of the value: it scans
// from the second fraction digit for runs of kNoiseRun '0's or '9's, so a
// run among the leading zeros, among the converted digits up to the last
// significant one, or among the zeros that pad the fraction after it.
bool mayHaveNoise(const ConvertedDigits &c, long e, uint32_t fractionCount, uint32_t significant) {
    if (fractionCount < kNoiseMinFraction) return false;
    if (-e > static_cast<long>(kNoiseRun)) return true;
    const uint32_t firstPad = significant > 0 ? significant : 1;
    if (fractionCount >= firstPad + kNoiseRun) return true;
    return hasDigitRunFrom(c, e + 1 > 0 ? e + 1 : 0);
}

// The converted digits as 16-bit characters: one fixed-size widening the
// compiler does in a few vector instructions.
struct WideDigits {
    FMTWCHAR at[kConvertedRoom];
};

WideDigits widened(const ConvertedDigits &c) {
    WideDigits w;
    for (int i = 0; i < kConvertedRoom; ++i) w.at[i] = static_cast<uint8_t>(c.digits[i]);
    return w;
}

// Copies `count` (at most 16) characters without a call: two fixed-size
// moves that overlap, so exactly `count` characters are written.
void copyChars(FMTWCHAR *out, const FMTWCHAR *chars, uint32_t count) {
    QTX_ASSERT(count <= 16);
    constexpr std::size_t kChar = sizeof(FMTWCHAR);
    if (count >= 8) {
        std::memcpy(out, chars, 8 * kChar);
        std::memcpy(out + count - 8, chars + count - 8, 8 * kChar);
    } else if (count >= 4) {
        std::memcpy(out, chars, 4 * kChar);
        std::memcpy(out + count - 4, chars + count - 4, 4 * kChar);
    } else if (count >= 2) {
        std::memcpy(out, chars, 2 * kChar);
        std::memcpy(out + count - 2, chars + count - 2, 2 * kChar);
    } else if (count == 1) {
        out[0] = chars[0];
    }
}

void writeZeros(FMTWCHAR *out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) out[i] = '0';
}

// Fixed form in one pass, for a value whose integer digits are all among the
// converted ones (decimal exponent at most 15) and whose fraction is short
// (at most kDirectLeadingZeros leading zeros, at most kDirectDecimals
// decimals asked for): the string is written straight from the converted
// digits when the noise clean-up would leave it alone. Equal to layOutFixed
// followed by cleanNoise (tests/format/digit_layout_test.cpp); false, with
// nothing written, where they must do it.
bool layOutFixedDirect(const ConvertedDigits &c, uint32_t formatDecimals, FMTWCHAR *work,
                       DigitState &st) {
    const long e = c.decimalExponent;
    if (e > kSignificantDigits || e < -kDirectLeadingZeros || formatDecimals > kDirectDecimals)
        return false;
    // Fraction digit k is digit k + e of the value: '0' before the first and
    // past the last significant one. The window of layOutFixed (at least 238
    // digits here) always reaches the last significant digit.
    const uint32_t significant =
        c.lastSignificant >= e ? static_cast<uint32_t>(c.lastSignificant - e + 1) : 0;
    const uint32_t fractionCount =
        formatDecimals != 0 && significant <= formatDecimals ? formatDecimals : significant;
    if (mayHaveNoise(c, e, fractionCount, significant)) return false;

    const WideDigits wide = widened(c);
    uint32_t length = 0;
    if (e > 0) {
        length = static_cast<uint32_t>(e);
        copyChars(work, wide.at, length);
    } else {
        work[length++] = '0';
    }
    st.integerCount = length;
    if (fractionCount > 0) {
        work[length++] = '.';
        // Leading zeros, the significant digits, then the pad.
        const uint32_t leadingZeros = e < 0 ? static_cast<uint32_t>(-e) : 0;
        const uint32_t fromDigits = significant > leadingZeros ? significant - leadingZeros : 0;
        const uint32_t zeros = significant > leadingZeros ? leadingZeros : significant;
        writeZeros(work + length, zeros);
        length += zeros;
        copyChars(work + length, wide.at + (e > 0 ? e : 0), fromDigits);
        length += fromDigits;
        writeZeros(work + length, fractionCount - significant);
        length += fractionCount - significant;
    }
    st.fractionCount = fractionCount;
    st.digitLength = length;
    return true;
}

// The mantissa's integer digits and the exponent of the scientific form:
// one integer digit, or as many as make the exponent a multiple of the
// integer placeholders (engineering notation).
struct Mantissa {
    uint32_t integerLength;
    int32_t exponent;
};

Mantissa mantissaOf(const ConvertedDigits &c, bool zero, uint32_t integerPlaceholders) {
    int32_t exponent = zero ? 0 : c.decimalExponent - 1;
    uint32_t integerLength = 1;
    if (integerPlaceholders > 1) {
        int32_t k = static_cast<int32_t>(integerPlaceholders);
        int32_t r = ((exponent % k) + k) % k;
        integerLength = 1 + static_cast<uint32_t>(r);
    }
    if (integerLength > kMaxMantissaDigits) integerLength = kMaxMantissaDigits;
    exponent -= static_cast<int32_t>(integerLength) - 1;
    return Mantissa{integerLength, exponent};
}

// Scientific form in one pass, for a mantissa whose integer digits are all
// among the converted ones: its integer digits, the point and the
// significant digits after them (at least one), straight from the converted
// digits when the noise clean-up would leave them alone. Equal to
// layOutScientific followed by cleanNoise (tests/format/digit_layout_test.cpp);
// false, with nothing written, where they must do it.
bool layOutScientificDirect(const ConvertedDigits &c, bool zero, uint32_t integerPlaceholders,
                            FMTWCHAR *work, DigitState &st) {
    const Mantissa m = mantissaOf(c, zero, integerPlaceholders);
    if (m.integerLength > static_cast<uint32_t>(kSignificantDigits)) return false;
    const long shift = static_cast<long>(m.integerLength);
    const uint32_t significant =
        c.lastSignificant >= shift ? static_cast<uint32_t>(c.lastSignificant - shift + 1) : 0;
    const uint32_t fractionCount = significant == 0 ? 1 : significant;  // 5.0
    // The fraction is the converted digits after the integer ones: a run
    // among them is all the clean-up could act on.
    if (fractionCount >= kNoiseMinFraction && hasDigitRunFrom(c, shift + 1)) return false;

    const WideDigits wide = widened(c);
    copyChars(work, wide.at, m.integerLength);
    work[m.integerLength] = '.';
    // The significant digits after the integer ones, or the one '0'.
    if (significant == 0)
        work[m.integerLength + 1] = '0';
    else
        copyChars(work + m.integerLength + 1, wide.at + m.integerLength, significant);
    st.integerCount = m.integerLength;
    st.fractionCount = fractionCount;
    st.exponent = m.exponent;
    st.digitLength = m.integerLength + 1 + fractionCount;
    return true;
}

// Scientific form, digit by digit, with the mantissa of mantissaOf.
void layOutScientific(const ConvertedDigits &c, bool zero, uint32_t integerPlaceholders,
                      FMTWCHAR *work, DigitState &st) {
    const Mantissa m = mantissaOf(c, zero, integerPlaceholders);
    const uint32_t integerLength = m.integerLength;
    const int32_t exponent = m.exponent;

    for (uint32_t i = 0; i < integerLength; ++i) work[i] = static_cast<uint8_t>(c.at(i));
    auto fractionDigit = [&](uint32_t k) { return c.at(static_cast<long>(integerLength + k)); };
    const uint32_t window = kMaxDigitString - kExponentTextRoom - integerLength - 1;
    uint32_t fractionCount = significantFraction(c, integerLength, window);
    if (fractionCount == 0) fractionCount = 1;  // the point keeps one digit: 5.0

    uint32_t length = integerLength;
    work[length++] = '.';
    for (uint32_t k = 0; k < fractionCount; ++k)
        work[length++] = static_cast<uint8_t>(fractionDigit(k));
    st.integerCount = integerLength;
    st.fractionCount = fractionCount;
    st.exponent = exponent;
    st.digitLength = length;
}

// Adds one to the integer part after the fraction was dropped: trailing '9's
// become '0' and the digit before them goes up. An integer part of nines
// becomes 1 followed by zeros in the fixed form; in the scientific form the
// mantissa becomes 1 and the exponent rises by its number of integer digits
// (9.99999999E+05 is 1E+06, and 999.9999999E+03 under three integer
// placeholders is 1E+06, so the exponent stays a multiple of them).
void incrementInteger(FMTWCHAR *work, DigitState &st) {
    for (uint32_t i = st.integerCount; i > 0; --i) {
        if (work[i - 1] != '9') {
            ++work[i - 1];
            return;
        }
        work[i - 1] = '0';
    }
    if (st.scientific) {
        work[0] = '1';
        st.exponent += static_cast<int32_t>(st.integerCount);
        st.integerCount = 1;
        return;
    }
    work[0] = '1';
    work[st.integerCount] = '0';
    ++st.integerCount;
}

// Removes rounding noise from a fraction of six or more digits: a run of
// four or more '9's rounds the digit before it up and ends the fraction; a
// run of four or more '0's ends it once a significant digit has been seen.
// Leading zeros of a small number are kept, since no significant digit has
// been seen while they are scanned.
void cleanNoise(FMTWCHAR *work, DigitState &st) {
    if (st.fractionCount < kNoiseMinFraction) return;
    const uint32_t first = st.integerCount + 1;  // index of the first fraction digit
    const uint32_t end = first + st.fractionCount;
    bool significant = work[first] != '0';
    for (uint32_t i = 0; i < st.integerCount; ++i)
        if (work[i] != '0') significant = true;

    auto runLength = [&](uint32_t from, FMTWCHAR digit) {
        uint32_t n = 0;
        while (from + n < end && work[from + n] == digit) ++n;
        return n;
    };
    for (uint32_t i = first + 1; i < end;) {
        FMTWCHAR c = work[i];
        if (c == '9') {
            significant = true;
            uint32_t n = runLength(i, '9');
            if (n >= kNoiseRun) {
                if (work[i - 1] == '9') {  // the run starts right after a first '9'
                    st.fractionCount = 0;
                    incrementInteger(work, st);
                } else {
                    ++work[i - 1];
                    st.fractionCount = i - first;
                }
                return;
            }
            i += n;
        } else if (c == '0') {
            uint32_t n = runLength(i, '0');
            if (n >= kNoiseRun && significant) {
                st.fractionCount = i - first;
                return;
            }
            i += n;
        } else {
            significant = true;
            ++i;
        }
    }
}

}  // namespace

uint32_t writeExponentText(int32_t exponent, bool shortForm, FMTWCHAR *out) {
    uint32_t magnitude =
        exponent < 0 ? 0u - static_cast<uint32_t>(exponent) : static_cast<uint32_t>(exponent);
    if (magnitude > 9999) magnitude = 9999;  // beyond any double's exponent
    uint32_t digits = magnitude >= 1000  ? 4
                      : magnitude >= 100 ? 3
                      : magnitude >= 10  ? 2
                                         : (shortForm ? 1 : 2);
    out[0] = 'E';
    out[1] = exponent < 0 ? '-' : '+';
    for (uint32_t i = digits; i > 0; --i) {
        out[1 + i] = static_cast<FMTWCHAR>('0' + magnitude % 10);
        magnitude /= 10;
    }
    return digits;
}

bool prepareDigitsOn(DigitLayout layout, double value, const FMTCompiledFormat &format,
                     uint32_t numberFlags, FMTWCHAR *work, DigitState &st) {
    ConvertedDigits c;
    if (!convert(value, c)) return false;
    st = DigitState{};
    // Negative zero is shown as zero: the sign of a value equal to 0 would
    // only ever show as "-0".
    st.negative = c.negative && value != 0.0;
    const bool zero = isZeroDigits(c);

    // Percent: the value is shown times 100 by moving the point.
    if ((format.flags & CF_PERCENT) != 0 && value != 0.0) c.decimalExponent += 2;

    const bool general = (format.flags & CF_GENERAL) != 0;
    st.scientific = (format.flags & CF_EXPONENT) != 0 ||
                    (general && (c.decimalExponent >= 20 || c.decimalExponent <= -20));
    st.shortExponent = allowsShortExponent(format, numberFlags);

    if (st.scientific) {
        if (layout == DigitLayout::General ||
            !layOutScientificDirect(c, zero, format.integerDigits, work, st)) {
            layOutScientific(c, zero, format.integerDigits, work, st);
            cleanNoise(work, st);
        }
        if ((numberFlags & FMTNUM_DISPLAY_RULES) != 0 && !general)
            applySpreadsheetMantissa(format, zero, work, st);
    } else {
        // The display rules lay the string out unpadded and then keep only
        // the digits a spreadsheet shows (spreadsheet_digits.h).
        const bool spreadsheet = (numberFlags & FMTNUM_DISPLAY_RULES) != 0 && !general &&
                                 (format.flags & CF_DATETIME) == 0;
        // A plain number is laid out as the library lays it out (its decimals are all '0').
        const uint32_t padTo = spreadsheet && format.numberShape == 0 ? 0 : format.fractionDigits;
        if (layout == DigitLayout::General || !layOutFixedDirect(c, padTo, work, st)) {
            layOutFixed(c, padTo, work, st);
            cleanNoise(work, st);
        }
        if (spreadsheet) applySpreadsheetDigits(format, work, st);
    }
    uint32_t length = st.integerCount + (st.fractionCount > 0 ? 1 + st.fractionCount : 0);
    if (st.scientific) {
        st.exponentLength = writeExponentText(st.exponent, st.shortExponent, work + length);
        length += 2 + st.exponentLength;
    }
    work[length] = 0;
    st.digitLength = length;
    st.readIndex = 0;
    return true;
}

bool prepareDigits(double value, const FMTCompiledFormat &format, uint32_t numberFlags,
                   FMTWCHAR *work, DigitState &st) {
    return prepareDigitsOn(DigitLayout::Shortcuts, value, format, numberFlags, work, st);
}

void convertSignificantDigits(double value, ConvertedDigits &c) { convert(value, c); }

bool prepareFixedDigitsStraight(const ConvertedDigits &c, double value,
                                const FMTCompiledFormat &format, uint32_t numberFlags,
                                FMTWCHAR *work, DigitState &st) {
    QTX_ASSERT((format.flags & (CF_PERCENT | CF_EXPONENT | CF_GENERAL)) == 0);
    st = DigitState{};
    if (!layOutFixedDirect(c, format.fractionDigits, work, st)) return false;
    st.negative = c.negative && value != 0.0;  // as prepareDigitsOn shows it
    st.shortExponent = allowsShortExponent(format, numberFlags);
    work[st.digitLength] = 0;
    return true;
}

}  // namespace qtx::format
