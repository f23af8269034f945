// Fractions under the display rules; see spreadsheet_fraction.h.
#include "format/spreadsheet_fraction.h"

#include <cmath>

#include "platform/digits.h"

namespace qtx::format {

namespace {

// A fraction code's shape: the most denominator digits (or a fixed
// denominator) and the '?'s of its numerator and denominator.
struct FractionShape {
    uint32_t maxDenominator;    // 9, 99, 999; or the fixed denominator
    bool fixed;                 // a fixed denominator, written as it is
    uint32_t numeratorWidth;    // '?'s before the bar
    uint32_t denominatorWidth;  // characters after it
};

constexpr FractionShape shapeOf(uint32_t code) {
    switch (code) {
        case FC_FRACTION_2DIGITS:
            return {99, false, 2, 2};
        case FC_FRACTION_3DIGITS:
            return {999, false, 3, 3};
        case FC_FRACTION_HALVES:
            return {2, true, 1, 1};
        case FC_FRACTION_QUARTERS:
            return {4, true, 1, 1};
        case FC_FRACTION_EIGHTHS:
            return {8, true, 1, 1};
        case FC_FRACTION_SIXTEENTHS:
            return {16, true, 2, 2};
        case FC_FRACTION_TENTHS:
            return {10, true, 1, 2};
        case FC_FRACTION_HUNDREDTHS:
            return {100, true, 2, 3};
        default:
            return {9, false, 1, 1};
    }
}

// The fixed denominator that the text after FCX_FIXED_DENOMINATOR spells
// ("??/50": two '?'s, 50), in the slots from `first` on; false when the
// slots spell no such fraction (a record the notation compiler did not make).
bool fixedShapeAt(const FMTCompiledFormat &record, uint32_t first, FractionShape &shape) {
    constexpr uint32_t kMostWidth = 5;  // '?'s and denominator digits
    const uint32_t end = record.slotCount < kSlotCapacity ? record.slotCount : kSlotCapacity;
    uint32_t k = first;
    uint32_t width = 0;
    while (k < end && record.slots[k] == '?' && width < kMostWidth) ++width, ++k;
    if (width == 0 || k >= end || record.slots[k] != '/') return false;
    ++k;
    uint32_t denominator = 0;
    uint32_t digits = 0;
    for (; k < end && record.slots[k] >= '0' && record.slots[k] <= '9'; ++k) {
        if (++digits > kMostWidth) return false;
        denominator = denominator * 10 + (record.slots[k] - '0');
    }
    if (denominator == 0) return false;
    shape = {denominator, true, width, digits};
    return true;
}

// The record's fraction: a fixed denominator its modifier spells, else the
// fraction code's. The compiler puts the modifier before FC_FRACTION_1DIGIT only.
FractionShape shapeOf(const FMTCompiledFormat &record) {
    if (record.fractionCode != FC_FRACTION_1DIGIT) return shapeOf(record.fractionCode);
    const uint32_t end = record.slotCount < kSlotCapacity ? record.slotCount : kSlotCapacity;
    for (uint32_t k = 0; k < end; ++k) {
        FractionShape shape{};
        if (record.slots[k] == codeSlot(FCX_FIXED_DENOMINATOR) &&
            fixedShapeAt(record, k + 1, shape))
            return shape;
    }
    return shapeOf(record.fractionCode);
}

// An integer placeholder '0' ("0 ?/?") shows a zero whole part.
bool showsZeroWhole(const FMTCompiledFormat &record) {
    const uint32_t end = record.slotCount < kSlotCapacity ? record.slotCount : kSlotCapacity;
    for (uint32_t k = 0; k < end; ++k)
        if (record.slots[k] == codeSlot(FC_DIGIT_ZERO)) return true;
    return false;
}

struct Fraction {
    double whole;
    uint64_t numerator;
    uint64_t denominator;
};

// The best approximation of x (0 <= x < 1) with a denominator up to `most`:
// the last convergent of its continued fraction within the bound, or the
// semiconvergent after it with the largest denominator within the bound,
// whichever is nearer (the convergent when they are as near). Either is
// in lowest terms.
Fraction nearestFraction(double x, uint64_t most) {
    // x < 1: its first term is 0, its first convergent 0/1.
    if (x < 1e-12) return {0.0, 0, 1};
    uint64_t p0 = 1, q0 = 0, p1 = 0, q1 = 1;  // the convergents before the next
    double y = 1.0 / x;
    for (int step = 0; step < 64; ++step) {
        if (!(y <= static_cast<double>(most))) break;  // y >= 0: a term beyond any denominator
        const auto whole = static_cast<uint64_t>(y);
        const double a = static_cast<double>(whole);
        const uint64_t q2 = whole * q1 + q0;
        if (q2 > most) break;
        const uint64_t p2 = whole * p1 + p0;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        const double rest = y - a;
        if (rest < 1e-12) break;
        y = 1.0 / rest;
    }
    const uint64_t t = (most - q0) / q1;
    if (t == 0) return {0.0, p1, q1};
    const uint64_t ps = p0 + t * p1;
    const uint64_t qs = q0 + t * q1;
    // |x - ps/qs| < |x - p1/q1|, without dividing: both sides times q1 * qs.
    const double q1d = static_cast<double>(q1);
    const double qsd = static_cast<double>(qs);
    const double convergentError = std::fabs(x * q1d - static_cast<double>(p1)) * qsd;
    const double semiError = std::fabs(x * qsd - static_cast<double>(ps)) * q1d;
    if (semiError < convergentError) return {0.0, ps, qs};
    return {0.0, p1, q1};
}

// The fraction nearest to `part` (0 <= part < 1) with a denominator up to
// the shape's, the smallest denominator among equals (so it is reduced);
// a fixed denominator takes the numerator nearest, half up.
Fraction nearest(double whole, double part, const FractionShape &shape) {
    if (shape.fixed) {
        const double den = static_cast<double>(shape.maxDenominator);
        auto n = static_cast<uint64_t>(std::floor(part * den + 0.5));
        if (n >= shape.maxDenominator) return {whole + 1.0, 0, shape.maxDenominator};
        return {whole, n, shape.maxDenominator};
    }
    const Fraction best = nearestFraction(part, shape.maxDenominator);
    if (best.numerator == best.denominator) return {whole + 1.0, 0, 1};
    return {whole, best.numerator, best.denominator};
}

// The text is built aside, then written with one copy: at most a sign, a
// whole part of 20 digits and a fraction of 2 x 20 digits with its blanks.
class FractionText {
  public:
    void put(char c) { text_[n_++] = static_cast<uint8_t>(c); }
    void spaces(uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) text_[n_++] = ' ';
    }
    // n's digits, padded with spaces on the left (or right) to `width`.
    void number(uint64_t n, uint32_t width, bool padLeft) {
        char digits[20];
        char *const end = digits + sizeof digits;
        const char *first = platform::writeDecimalBefore(end, n);
        const auto count = static_cast<uint32_t>(end - first);
        if (padLeft && count < width) spaces(width - count);
        for (const char *p = first; p < end; ++p) text_[n_++] = static_cast<uint8_t>(*p);
        if (!padLeft && count < width) spaces(width - count);
    }
    // A whole number of 2^63 or more: its 15 significant digits and zeros.
    void bigNumber(double whole) {
        char digits[17];
        int point = 0;
        int sign = 0;
        if (platform::convertDigits(digits, sizeof digits, whole, 15, &point, &sign) != 0) return;
        for (int i = 0; i < point && n_ < kRoom - 48; ++i)
            text_[n_++] = static_cast<uint8_t>(i < 15 ? digits[i] : '0');
    }
    void writeTo(TextWriter &out) const { out.putRun(text_, n_); }

  private:
    // The text a call may write (255 characters) and a fraction's room.
    static constexpr uint32_t kRoom = 320;
    FMTWCHAR text_[kRoom];
    uint32_t n_ = 0;
};

uint32_t countDigits(uint64_t n) {
    uint32_t count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

// Whole numbers from 2^63 on are written from their decimal digits.
constexpr double kBigWhole = 9223372036854775808.0;

void putWhole(FractionText &text, double whole, uint32_t width) {
    if (whole < kBigWhole)
        text.number(static_cast<uint64_t>(whole), width, true);
    else
        text.bigNumber(whole);
}

void putFraction(FractionText &text, double numerator, const Fraction &f,
                 const FractionShape &shape) {
    putWhole(text, numerator, shape.numeratorWidth);
    text.put('/');
    text.number(f.denominator, shape.fixed ? 0 : shape.denominatorWidth, false);
}

}  // namespace

void writeSpreadsheetFraction(double value, const FMTCompiledFormat &record, TextWriter &out) {
    const FractionShape shape = shapeOf(record);
    // The integer placeholder of "# ?/?" is the record's only one.
    const bool mixed = record.integerDigits != 0;
    const double magnitude = std::fabs(value);
    const double whole = std::floor(magnitude);
    const Fraction f = nearest(whole, magnitude - whole, shape);
    const bool zero = f.whole == 0.0 && f.numerator == 0;
    FractionText text;
    if (value < 0.0 && !zero) text.put('-');
    if (!mixed) {
        // The whole number goes into the numerator: 12.3 is 123/10.
        const double total =
            f.whole * static_cast<double>(f.denominator) + static_cast<double>(f.numerator);
        putFraction(text, total, f, shape);
    } else {
        // The integer placeholder '#' shows nothing for a zero whole part beside a fraction.
        if (f.whole != 0.0 || zero || showsZeroWhole(record)) putWhole(text, f.whole, 0);
        text.put(' ');
        if (f.numerator == 0) {
            // No fraction: its characters are spaces.
            text.spaces(shape.numeratorWidth + 1 +
                        (shape.fixed ? countDigits(f.denominator) : shape.denominatorWidth));
        } else {
            putFraction(text, static_cast<double>(f.numerator), f, shape);
        }
    }
    text.writeTo(out);
}

}  // namespace qtx::format
