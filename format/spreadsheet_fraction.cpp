// Fractions under the display rules; see spreadsheet_fraction.h.
#include "format/spreadsheet_fraction.h"

#include <cmath>
#include <cstdio>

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

struct Fraction {
    double whole;
    uint64_t numerator;
    uint64_t denominator;
};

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
    Fraction best{whole, 0, 1};
    double bestError = part;
    for (uint64_t d = 1; d <= shape.maxDenominator; ++d) {
        const double dd = static_cast<double>(d);
        const auto n = static_cast<uint64_t>(std::floor(part * dd + 0.5));
        const double error = std::fabs(part - static_cast<double>(n) / dd);
        if (error < bestError) {
            bestError = error;
            best = {whole, n, d};
        }
    }
    if (best.numerator == best.denominator) return {whole + 1.0, 0, 1};
    return best;
}

void putSpaces(TextWriter &out, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) out.put(' ');
}

// Decimal digits of n; at most 20.
uint32_t digitsOf(uint64_t n, char *text) {
    char reversed[20];
    uint32_t count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    for (uint32_t i = 0; i < count; ++i) text[i] = reversed[count - 1 - i];
    return count;
}

uint32_t countDigits(uint64_t n) {
    char text[20];
    return digitsOf(n, text);
}

void putNumber(TextWriter &out, uint64_t n, uint32_t width, bool padLeft) {
    char text[20];
    const uint32_t count = digitsOf(n, text);
    if (padLeft && count < width) putSpaces(out, width - count);
    for (uint32_t i = 0; i < count; ++i) out.put(static_cast<FMTWCHAR>(text[i]));
    if (!padLeft && count < width) putSpaces(out, width - count);
}

// The whole part's digits; beyond 2^64 they are those of its double.
void putWhole(TextWriter &out, double whole) {
    if (whole < 18446744073709551616.0) {
        putNumber(out, static_cast<uint64_t>(whole), 0, true);
        return;
    }
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%.0f", whole);
    for (int i = 0; i < n && i < static_cast<int>(sizeof text); ++i)
        out.put(static_cast<FMTWCHAR>(text[i]));
}

void putFraction(TextWriter &out, uint64_t numerator, const Fraction &f,
                 const FractionShape &shape) {
    putNumber(out, numerator, shape.numeratorWidth, true);
    out.put('/');
    putNumber(out, f.denominator, shape.fixed ? 0 : shape.denominatorWidth, false);
}

}  // namespace

void writeSpreadsheetFraction(double value, uint32_t fractionCode, bool mixed, TextWriter &out) {
    const FractionShape shape = shapeOf(fractionCode);
    const double magnitude = std::fabs(value);
    const double whole = std::floor(magnitude);
    const Fraction f = nearest(whole, magnitude - whole, shape);
    const bool zero = f.whole == 0.0 && f.numerator == 0;
    if (value < 0.0 && !zero) out.put('-');
    if (!mixed) {
        // The whole number goes into the numerator: 12.3 is 123/10.
        const double total =
            f.whole * static_cast<double>(f.denominator) + static_cast<double>(f.numerator);
        if (total < 18446744073709551616.0) {
            putFraction(out, static_cast<uint64_t>(total), f, shape);
            return;
        }
        putWhole(out, total);
        out.put('/');
        putNumber(out, f.denominator, 0, false);
        return;
    }
    // The integer placeholder '#' shows nothing for a zero whole part beside a fraction.
    if (f.whole != 0.0 || zero) putWhole(out, f.whole);
    out.put(' ');
    if (f.numerator == 0) {
        // No fraction: its characters are spaces.
        putSpaces(out, shape.numeratorWidth + 1 +
                           (shape.fixed ? countDigits(f.denominator) : shape.denominatorWidth));
        return;
    }
    putFraction(out, f.numerator, f, shape);
}

}  // namespace qtx::format
