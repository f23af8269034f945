// The plain-number shortcut. What the output pass does for this shape, and
// so what is written here at once:
// - a negative number's '-' first, then the literals before the number;
// - the integer placeholders beyond the number's integer digits pad ('0'
//   writes '0', '#' nothing), then every integer digit is shown;
// - the decimals take the fraction digits and pad with '0'; the first digit
//   no placeholder shows rounds half up (on the first fraction digit when
//   the format has no decimals), carrying through the integer digits and
//   pads and growing the number by a leading '1' when all were '9';
// - thousands separators go before each group of three integer digits
//   counted from the point (after the carry, as the pass regroups);
// - then the literals after the number.
#include "format/plain_number.h"

#include <cmath>
#include <cstring>

#include "platform/assert.h"

namespace qtx::format {

namespace {

constexpr uint32_t kPlainBit = 0x1u;
constexpr uint32_t kGroupedBit = 0x2u;
constexpr uint32_t kSlotIndexBits = 9;  // 0..256
constexpr uint32_t kSlotIndexMask = (1u << kSlotIndexBits) - 1;
constexpr uint32_t kNumberStartShift = 2;
constexpr uint32_t kNumberEndShift = kNumberStartShift + kSlotIndexBits;

// Flags a plain number may carry: attribute and user value are written back
// before any text is made.
constexpr uint32_t kPlainFlags = CF_DIGITS | CF_ATTRIBUTE | CF_USERVALUE;

constexpr bool isDigit(FMTWCHAR c) { return c >= '0' && c <= '9'; }
constexpr bool roundsUp(FMTWCHAR c) { return c >= '5' && c <= '9'; }

bool isIntegerPlaceholder(uint32_t slot) {
    return slot == codeSlot(FC_DIGIT_ZERO) || slot == codeSlot(FC_DIGIT_OPTIONAL);
}

// Where the number's slots begin and end, and whether it is grouped.
struct Shape {
    uint32_t numberStart;
    uint32_t numberEnd;
    bool grouped;
};

Shape shapeOf(uint32_t numberShape) {
    return Shape{(numberShape >> kNumberStartShift) & kSlotIndexMask,
                 (numberShape >> kNumberEndShift) & kSlotIndexMask,
                 (numberShape & kGroupedBit) != 0};
}

// Bit k: integer placeholder k (counted from the left, the first
// kMaskedPlaceholders) is a '0'. Formats with more are left to the pass.
constexpr uint32_t kMaskedPlaceholders = 11;
constexpr uint32_t kZeroMaskShift = kNumberEndShift + kSlotIndexBits;
static_assert(kZeroMaskShift + kMaskedPlaceholders <= 32, "the shape fits its 32 bits");

// Bits set in x < 2^11.
constexpr uint32_t bitCount(uint32_t x) {
    x = x - ((x >> 1) & 0x55555555u);
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    return (((x + (x >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24;
}

// Zero pads in front of the integer digits: the '0' placeholders among the
// first `pads` integer placeholders.
uint32_t zeroPadsOf(uint32_t numberShape, uint32_t pads) {
    const uint32_t zeroMask = numberShape >> kZeroMaskShift;
    const uint32_t first =
        pads < kMaskedPlaceholders ? (1u << pads) - 1 : (1u << kMaskedPlaceholders) - 1;
    return bitCount(zeroMask & first);
}

bool allNines(const FMTWCHAR *digits, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        if (digits[i] != '9') return false;
    return true;
}

// Adds one to the last digit before `end`, carrying leftwards over the
// separators; the caller knows a digit other than '9' comes first.
void carryBack(FMTWCHAR *end) {
    for (FMTWCHAR *p = end - 1;; --p) {
        if (!isDigit(*p)) continue;
        if (*p != '9') {
            ++*p;
            return;
        }
        *p = '0';
    }
}

// Writes the integer part: `zeros` '0's then `count` digits, with a
// separator before each group of three counted from the right when
// grouped; returns the end.
FMTWCHAR *writeInteger(FMTWCHAR *at, uint32_t zeros, const FMTWCHAR *digits, uint32_t count,
                       bool grouped, FMTWCHAR separator) {
    const uint32_t length = zeros + count;
    if (!grouped || length <= 3) {
        for (uint32_t k = 0; k < zeros; ++k) *at++ = '0';
        for (uint32_t k = 0; k < count; ++k) *at++ = digits[k];
        return at;
    }
    // Character k of the part (zeros first), for the groups below.
    auto part = [&](uint32_t k) -> FMTWCHAR { return k < zeros ? '0' : digits[k - zeros]; };
    uint32_t k = 0;
    for (const uint32_t first = (length - 1) % 3 + 1; k < first; ++k) *at++ = part(k);
    if (zeros == 0) {
        for (; k < length; k += 3) {
            at[0] = separator;
            at[1] = digits[k];
            at[2] = digits[k + 1];
            at[3] = digits[k + 2];
            at += 4;
        }
        return at;
    }
    for (; k < length; k += 3) {
        at[0] = separator;
        at[1] = part(k);
        at[2] = part(k + 1);
        at[3] = part(k + 2);
        at += 4;
    }
    return at;
}

// Copies exactly `count` (at most 16) characters: two moves that may
// overlap, without the longer runs' cases of copyUnits.
void copyShortRun(FMTWCHAR *to, const FMTWCHAR *from, uint32_t count) {
    QTX_ASSERT(count <= 16);
    constexpr std::size_t kUnit = sizeof(FMTWCHAR);
    auto twoMoves = [&](uint32_t size) {
        std::memcpy(to, from, size * kUnit);
        std::memcpy(to + count - size, from + count - size, size * kUnit);
    };
    if (count >= 4) {
        if (count >= 8)
            twoMoves(8);
        else
            twoMoves(4);
    } else if (count >= 2) {
        twoMoves(2);
    } else if (count == 1) {
        to[0] = from[0];
    }
}

// Copies the `count` (at most 8) decimals a plain number shows: two moves
// that may overlap.
void copyDecimals(FMTWCHAR *to, const FMTWCHAR *from, uint32_t count) {
    QTX_ASSERT(count <= 8);
    constexpr std::size_t kUnit = sizeof(FMTWCHAR);
    if (count >= 4) {
        std::memcpy(to, from, 4 * kUnit);
        std::memcpy(to + count - 4, from + count - 4, 4 * kUnit);
    } else if (count >= 2) {
        std::memcpy(to, from, 2 * kUnit);
        std::memcpy(to + count - 2, from + count - 2, 2 * kUnit);
    } else {
        to[0] = from[0];  // a plain number shows at least one decimal here
    }
}

// Writes the `count` digits at `digits`, with a separator before each group
// of three counted from the right when grouped; returns the end. Each group
// is one move of four characters (the digit before it, then the group) with
// the separator put over the first.
FMTWCHAR *writeDigitGroups(FMTWCHAR *at, const FMTWCHAR *digits, uint32_t count, bool grouped,
                           FMTWCHAR separator) {
    constexpr std::size_t kUnit = sizeof(FMTWCHAR);
    if (!grouped || count <= 3) {
        copyShortRun(at, digits, count);
        return at + count;
    }
    // The first group's one to three digits, moved as three: the next group
    // is written over what is more.
    const uint32_t first = (count - 1) % 3 + 1;
    std::memcpy(at, digits, 3 * kUnit);
    at += first;
    for (uint32_t k = first; k < count; k += 3) {
        std::memcpy(at, digits + k - 1, 4 * kUnit);
        at[0] = separator;
        at += 4;
    }
    return at;
}

// The integer part of a number every shown digit of which was '9' and which
// rounds up: '1' and `length` '0's, grouped as the pass regroups it.
FMTWCHAR *writeGrownInteger(FMTWCHAR *at, uint32_t length, bool grouped, FMTWCHAR separator) {
    QTX_ASSERT(length < kMaxTextLength);  // the room check held the number and its carry
    FMTWCHAR one[kMaxTextLength + 1];
    one[0] = '1';
    for (uint32_t k = 1; k <= length; ++k) one[k] = '0';
    return writeInteger(at, 0, one, length + 1, grouped, separator);
}

// Writes the literals before the number at `at`; returns the end.
FMTWCHAR *writeLiteralsBefore(const FMTCompiledFormat &record, const Shape &shape, FMTWCHAR *at) {
    for (uint32_t i = 0; i < shape.numberStart; ++i)
        *at++ = static_cast<FMTWCHAR>(record.slots[i] & 0xFFFFu);
    return at;
}

// Writes the literals after the number at `at`, as many as `room` holds
// (the pass drops what does not fit); returns the end.
FMTWCHAR *writeLiteralsAfter(const FMTCompiledFormat &record, const Shape &shape, FMTWCHAR *at,
                             uint32_t room) {
    const uint32_t slotCount = record.slotCount;
    const uint32_t suffixEnd =
        slotCount - shape.numberEnd > room ? shape.numberEnd + room : slotCount;
    for (uint32_t i = shape.numberEnd; i < suffixEnd; ++i)
        *at++ = static_cast<FMTWCHAR>(record.slots[i] & 0xFFFFu);
    return at;
}

// How the number written straight from its digits is laid out, and whether
// the call lets it be: as for writePlainNumber, the number must fit whole
// (with room for a carry's extra digit and its separator: the pass would
// round on cut digits), its separators may not be digits, and small texts
// are left to the pass, which stops taking slots once its read position
// reaches textSize.
struct Layout {
    Shape shape;
    uint32_t zeroPads;       // '0' placeholders padding the integer digits
    uint32_t integerLength;  // the pads and the integer digits
    uint32_t longest;        // the most the number writes, a carry's digit included
};

bool layoutOf(const FMTCompiledFormat &record, const DigitState &state, const FMTLocaleInfo &locale,
              uint32_t textSize, const TextWriter &out, Layout &layout) {
    QTX_ASSERT(state.digitLength < kMaxDigitString);  // a straight string is short
    if (state.digitLength >= textSize) return false;
    if (isDigit(locale.decimalSeparator) || isDigit(locale.thousandsSeparator)) return false;
    layout.shape = shapeOf(record.numberShape);
    const Shape &shape = layout.shape;
    if (shape.numberStart >= shape.numberEnd || shape.numberEnd > record.slotCount) return false;
    const uint32_t integerDigits = state.integerCount;
    const uint32_t placeholders = record.integerDigits;
    const uint32_t decimals = record.fractionDigits;
    const uint32_t pads = placeholders > integerDigits ? placeholders - integerDigits : 0;
    layout.zeroPads = zeroPadsOf(record.numberShape, pads);
    layout.integerLength = layout.zeroPads + integerDigits;
    layout.longest = (state.negative ? 1 : 0) + shape.numberStart + layout.integerLength + 1 +
                     (shape.grouped ? layout.integerLength / 3 : 0) +
                     (decimals != 0 ? 1 + decimals : 0);
    return layout.longest <= out.room();
}

// The converted digits as characters with '0's before and after them, so
// that every digit a number shows, the pads before it, the digit a carry
// adds and the digit that rounds it are read and carried into without a
// bound: character kRunLead + i is digit i of the value.
constexpr int kRunLead = 16;
constexpr int kRunLength = 40;
// Most decimals the run holds after fifteen integer digits, the rounding
// digit included.
constexpr uint32_t kRunDecimals = kRunLength - kRunLead - kSignificantDigits - 1;
static_assert(kRunDecimals + 1 >= kPlainFromValueDecimals, "the run holds the decimals it is for");

struct DigitRun {
    FMTWCHAR at[kRunLength];
};

DigitRun digitRunOf(const ConvertedDigits &c) {
    DigitRun run;
    for (FMTWCHAR &d : run.at) d = '0';
    for (int i = 0; i < kConvertedRoom; ++i)  // sixteen at once: the terminator is put back
        run.at[kRunLead + i] = static_cast<uint8_t>(c.digits[i]);
    run.at[kRunLead + kSignificantDigits] = '0';
    return run;
}

// Adds one to the digits before `end`, '9's carrying into the digit before
// them; returns the first digit changed. A '0' comes before any run of '9's.
FMTWCHAR *addOneBefore(FMTWCHAR *end) {
    FMTWCHAR *p = end - 1;
    for (; *p == '9'; --p) *p = '0';
    ++*p;
    return p;
}

// The plain number straight from its converted digits, for a digit string
// that prepareFixedDigitsStraight wrote from them, laid out as `layout`
// says: rounded on the run, then written grouped, with no look at the
// string. False, having written nothing, where the string must be read.
bool writeStraightPlainNumber(const FMTCompiledFormat &record, const ConvertedDigits &c,
                              const DigitState &state, const Layout &layout,
                              const FMTLocaleInfo &locale, TextWriter &out) {
    const uint32_t decimals = record.fractionDigits;
    const int e = c.decimalExponent;       // -16..15 in a straight string
    QTX_ASSERT(decimals <= kRunDecimals);  // takesPlainNumberFromValue
    if (kRunLead + e <= static_cast<int>(layout.integerLength)) return false;

    // The first digit no placeholder shows rounds half up, a carry through
    // every shown digit adding one before them (a '0' pad takes it instead).
    DigitRun run = digitRunOf(c);
    FMTWCHAR *const point = run.at + kRunLead + e;
    const FMTWCHAR *first = point - layout.integerLength;
    if (roundsUp(point[decimals]) && addOneBefore(point + decimals) < first) --first;

    FMTWCHAR *const text = out.cursor();
    FMTWCHAR *at = text;
    if (state.negative) *at++ = '-';
    at = writeLiteralsBefore(record, layout.shape, at);
    at = writeDigitGroups(at, first, static_cast<uint32_t>(point - first), layout.shape.grouped,
                          locale.thousandsSeparator);
    if (decimals != 0) {
        *at++ = locale.decimalSeparator;
        copyDecimals(at, point, decimals);
        at += decimals;
    }
    QTX_ASSERT(static_cast<uint32_t>(at - text) <= layout.longest);  // what the room check allowed
    at =
        writeLiteralsAfter(record, layout.shape, at, out.room() - static_cast<uint32_t>(at - text));
    out.advance(static_cast<uint32_t>(at - text));  // asserts the literals were cut to fit
    return true;
}

// Whether the display rules leave the plain number's digit string as the
// library lays it out: unless its integer part is a zero that the last
// integer placeholder ('#') does not show (spreadsheet_digits.h).
bool laidOutAsLibrary(const FMTCompiledFormat &record, uint32_t numberFlags,
                      const ConvertedDigits &c) {
    if ((numberFlags & FMTNUM_DISPLAY_RULES) == 0 || c.decimalExponent > 0) return true;
    const uint32_t last = record.integerDigits - 1;  // 0..kMaskedPlaceholders - 1
    return ((record.numberShape >> kZeroMaskShift) >> last & 1u) != 0;
}

}  // namespace

uint32_t plainNumberShape(const FMTCompiledFormat &record) {
    if ((record.flags & CF_DIGITS) == 0 || (record.flags & ~kPlainFlags) != 0) return 0;
    const uint32_t count = record.slotCount;
    if (count == 0 || count > kSlotCapacity || record.exponentDigits != 0) return 0;
    uint32_t i = 0;
    while (i < count && !isCodeSlot(record.slots[i])) ++i;
    const uint32_t numberStart = i;

    // Integer placeholders; a thousands code after the last of them would
    // group only at a point, so it is left to the pass.
    uint32_t integer = 0;
    uint32_t zeroMask = 0;
    bool grouped = false;
    bool thousandsLast = false;
    for (; i < count; ++i) {
        const uint32_t slot = record.slots[i];
        if (isIntegerPlaceholder(slot)) {
            if (integer < kMaskedPlaceholders && slot == codeSlot(FC_DIGIT_ZERO))
                zeroMask |= 1u << integer;
            ++integer;
            thousandsLast = false;
        } else if (slot == codeSlot(FC_THOUSANDS)) {
            grouped = true;
            thousandsLast = true;
        } else {
            break;
        }
    }
    if (integer == 0 || integer > kMaskedPlaceholders || thousandsLast) return 0;

    uint32_t fraction = 0;
    if (i < count && record.slots[i] == codeSlot(FC_DECIMAL_POINT)) {
        if (record.decimalSlot != i) return 0;
        for (++i; i < count && record.slots[i] == codeSlot(FC_DIGIT_ZERO); ++i) ++fraction;
        if (fraction == 0) return 0;
    } else if (record.decimalSlot != kNoDecimalSlot) {
        return 0;
    }
    const uint32_t numberEnd = i;
    for (; i < count; ++i)
        if (isCodeSlot(record.slots[i])) return 0;
    if (record.integerDigits != integer || record.fractionDigits != fraction) return 0;
    return kPlainBit | (grouped ? kGroupedBit : 0) | numberStart << kNumberStartShift |
           numberEnd << kNumberEndShift | zeroMask << kZeroMaskShift;
}

bool writePlainNumber(const FMTCompiledFormat &record, const FMTWCHAR *digits,
                      const DigitState &state, const FMTLocaleInfo &locale, double value,
                      uint32_t textSize, TextWriter &out) {
    if ((record.numberShape & kPlainBit) == 0 || out.length() != 0) return false;
    if (!std::isfinite(value) || state.scientific) return false;
    // The pass stops taking slots once its read position reaches textSize.
    if (state.digitLength >= kMaxDigitString || state.digitLength >= textSize) return false;
    const FMTWCHAR point = locale.decimalSeparator;
    const FMTWCHAR comma = locale.thousandsSeparator;
    if (isDigit(point) || isDigit(comma)) return false;

    const Shape shape = shapeOf(record.numberShape);
    const uint32_t slotCount = record.slotCount;
    if (shape.numberStart >= shape.numberEnd || shape.numberEnd > slotCount) return false;
    const uint32_t integerDigits = state.integerCount;
    const uint32_t fractionDigits = state.fractionCount;
    if (integerDigits == 0 ||
        integerDigits + (fractionDigits != 0 ? 1 + fractionDigits : 0) != state.digitLength)
        return false;
    const uint32_t placeholders = record.integerDigits;
    const uint32_t decimals = record.fractionDigits;
    const uint32_t pads = placeholders > integerDigits ? placeholders - integerDigits : 0;
    const uint32_t zeroPads = zeroPadsOf(record.numberShape, pads);

    // The number must fit whole, with room for a carry's extra digit and
    // its separator (the pass would round on cut digits); the literals after
    // it are cut where the text ends, as the pass drops what does not fit.
    const uint32_t integerLength = zeroPads + integerDigits;
    const uint32_t longest = (state.negative ? 1 : 0) + shape.numberStart + integerLength + 1 +
                             (shape.grouped ? integerLength / 3 : 0) +
                             (decimals != 0 ? 1 + decimals : 0);
    if (longest > out.room()) return false;

    // The first digit no placeholder shows decides the rounding; when every
    // digit shown is a '9' the number becomes 1 followed by zeros.
    const FMTWCHAR *fraction = digits + integerDigits + 1;  // after the '.'
    FMTWCHAR next = 0;
    if (decimals == 0) {
        if (fractionDigits != 0 && digits[integerDigits] == '.') next = fraction[0];
    } else if (fractionDigits > decimals) {
        next = fraction[decimals];
    }
    const bool up = roundsUp(next);
    const bool grows =
        up && zeroPads == 0 && allNines(digits, integerDigits) && allNines(fraction, decimals);

    // Written in place: the room check above holds the number, and the
    // literals after it are cut to what is left.
    FMTWCHAR *const text = out.cursor();
    FMTWCHAR *at = text;
    if (state.negative) *at++ = '-';
    at = writeLiteralsBefore(record, shape, at);
    at = grows ? writeGrownInteger(at, integerLength, shape.grouped, comma)
               : writeInteger(at, zeroPads, digits, integerDigits, shape.grouped, comma);
    if (decimals != 0) {
        *at++ = point;
        const uint32_t shown = grows ? 0 : (decimals < fractionDigits ? decimals : fractionDigits);
        for (uint32_t k = 0; k < shown; ++k) *at++ = fraction[k];
        for (uint32_t k = shown; k < decimals; ++k) *at++ = '0';
    }
    if (up && !grows) carryBack(at);
    QTX_ASSERT(static_cast<uint32_t>(at - text) <= longest);  // what the room check allowed
    at = writeLiteralsAfter(record, shape, at, out.room() - static_cast<uint32_t>(at - text));
    out.advance(static_cast<uint32_t>(at - text));  // asserts the literals were cut to fit
    return true;
}

bool writePlainNumberOf(double value, const FMTCompiledFormat &record, uint32_t numberFlags,
                        const FMTLocaleInfo &locale, uint32_t textSize, FMTWCHAR *work,
                        DigitState &state, TextWriter &out) {
    QTX_ASSERT((record.numberShape & kPlainBit) != 0 && out.length() == 0);
    ConvertedDigits c;
    convertSignificantDigits(value, c);
    if (std::isfinite(value) && laidOutAsLibrary(record, numberFlags, c) &&
        prepareFixedDigitsStraight(c, value, record, numberFlags, work, state)) {
        Layout layout;
        if (!layoutOf(record, state, locale, textSize, out, layout)) return false;
        return writeStraightPlainNumber(record, c, state, layout, locale, out) ||
               writePlainNumber(record, work, state, locale, value, textSize, out);
    }
    // A string the noise clean-up acts on, or one the run cannot hold: the
    // general preparation, converting again (rare).
    prepareDigits(value, record, numberFlags, work, state);
    return writePlainNumber(record, work, state, locale, value, textSize, out);
}

}  // namespace qtx::format
