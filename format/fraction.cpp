// The text of a fraction format: whole part and common fraction, such as
// 3 1/7 or 2 5/16. The fraction code alone decides the text; the nearest
// one-digit fraction, the best convergent below 100 or 1000, or a fixed
// denominator shown without reducing (8/16).
#include "format/fraction.h"

#include <cmath>
#include <cstdint>

#include "format/writer.h"
#include "platform/digits.h"

namespace qtx::format {

namespace {

// A common fraction; numerator 0 means no fraction is written.
struct Fraction {
    int64_t numerator;
    int64_t denominator;
};

// How each code finds its fraction, and its rounding step: the amount added
// to the value before its whole part is taken, so that a fraction closer to
// the next whole number than half of the finest step shows that number.
enum class Method { NearestOneDigit, Convergent, Fixed, Hundredths };

struct FractionKind {
    uint32_t code;
    Method method;
    int64_t denominator;  // the fixed denominator, or the convergents' limit
    double step;
};

constexpr FractionKind kKinds[] = {
    {FC_FRACTION_1DIGIT, Method::NearestOneDigit, 9, 0.05},
    {FC_FRACTION_2DIGITS, Method::Convergent, 100, 0.005},
    {FC_FRACTION_3DIGITS, Method::Convergent, 1000, 0.0005},
    {FC_FRACTION_HALVES, Method::Fixed, 2, 0.25},
    {FC_FRACTION_QUARTERS, Method::Fixed, 4, 0.125},
    {FC_FRACTION_EIGHTHS, Method::Fixed, 8, 0.0625},
    {FC_FRACTION_SIXTEENTHS, Method::Fixed, 16, 0.03125},
    {FC_FRACTION_TENTHS, Method::Fixed, 10, 0.05},
    {FC_FRACTION_HUNDREDTHS, Method::Hundredths, 100, 0.005},
};

const FractionKind *findKind(uint32_t code) {
    for (const FractionKind &kind : kKinds)
        if (kind.code == code) return &kind;
    return nullptr;
}

// 0 and the 27 reduced fractions n/d with 0 < n < d <= 9, in ascending order
// of value: the nearest one is found by walking up until the distance grows.
struct Candidate {
    uint8_t numerator, denominator;
};
constexpr Candidate kOneDigitCandidates[] = {
    {0, 1}, {1, 9}, {1, 8}, {1, 7}, {1, 6}, {1, 5}, {2, 9}, {1, 4}, {2, 7}, {1, 3},
    {3, 8}, {2, 5}, {3, 7}, {4, 9}, {1, 2}, {5, 9}, {4, 7}, {3, 5}, {5, 8}, {2, 3},
    {5, 7}, {3, 4}, {7, 9}, {4, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9},
};

// The candidate nearest to the fractional part f; of two equally near ones
// the larger wins. Parts from 8/9 up give 8/9 (rounding has taken the rest).
Fraction nearestOneDigitFraction(double f) {
    double best = 1.0;
    Candidate chosen = kOneDigitCandidates[0];
    for (const Candidate &c : kOneDigitCandidates) {
        const double distance = std::fabs(f - static_cast<double>(c.numerator) / c.denominator);
        if (distance > best) break;
        best = distance;
        chosen = c;
    }
    return {chosen.numerator, chosen.denominator};
}

// Past the limit, the convergent h/k with k exactly `limit` is not allowed;
// the fraction with denominator limit - k(i-1) just below it may still beat
// the previous convergent, and is taken when it is strictly nearer.
Fraction closerBelowLimit(double f, int64_t limit, const Fraction &previous) {
    const Fraction candidate{
        static_cast<int64_t>(std::trunc(static_cast<double>(limit) * f)) - previous.numerator,
        limit - previous.denominator};
    const double candidateDistance =
        std::fabs(f - static_cast<double>(candidate.numerator) / candidate.denominator);
    const double previousDistance =
        std::fabs(f - static_cast<double>(previous.numerator) / previous.denominator);
    return candidateDistance < previousDistance ? candidate : previous;
}

// The last continued-fraction convergent of f in [0, 1) whose denominator
// stays below `limit`, expanded by the Euclidean algorithm on (1, f).
Fraction bestConvergent(double f, int64_t limit) {
    constexpr int kMaxTerms = 100;  // term 0 included
    constexpr double kMaxQuotient = 10000;
    double remainderBefore = 1.0, remainder = f;
    Fraction before{1, 0}, current{0, 1};  // h/k of terms -1 and 0 (term 0 is 0)
    if (!(remainder > 0)) return current;
    for (int term = 1; term < kMaxTerms; ++term) {
        // The whole part of the ratio, taken by conversion once it is known
        // to be in range (a quotient above kMaxQuotient ends the expansion).
        const double ratio = remainderBefore / remainder;
        if (!(ratio >= 0 && ratio < kMaxQuotient + 1)) return current;
        const auto q = static_cast<int64_t>(ratio);
        const auto quotient = static_cast<double>(q);
        const Fraction next{q * current.numerator + before.numerator,
                            q * current.denominator + before.denominator};
        if (next.denominator >= limit) {
            return next.denominator == limit ? closerBelowLimit(f, limit, current) : current;
        }
        const double nextRemainder = remainderBefore - quotient * remainder;
        before = current;
        current = next;
        remainderBefore = remainder;
        remainder = nextRemainder;
        if (!(remainder > 0)) break;
    }
    return current;
}

// n/D for the n whose interval [(2n-1)/2D, (2n+1)/2D) holds f; each midpoint
// belongs to the upper neighbour. Not reduced: 0.5 in sixteenths is 8/16.
Fraction fixedDenominatorFraction(double f, int64_t denominator) {
    int64_t n = 0;
    while (n + 1 < denominator &&
           f >= static_cast<double>(2 * n + 1) / static_cast<double>(2 * denominator))
        ++n;
    return {n, denominator};
}

// Hundredths round the fractional part to two decimals by truncation of the
// shifted value. At most 99/100: a part that rounds to 100 has already been
// carried into the whole part, up to floating-point noise.
Fraction hundredthsFraction(double f) {
    auto n = static_cast<int64_t>(std::trunc((f + 0.005) * 100.0));
    if (n > 99) n = 99;
    return {n, 100};
}

Fraction fractionOf(const FractionKind &kind, double f) {
    switch (kind.method) {
        case Method::NearestOneDigit:
            return nearestOneDigitFraction(f);
        case Method::Convergent:
            return bestConvergent(f, kind.denominator);
        case Method::Fixed:
            return fixedDenominatorFraction(f, kind.denominator);
        case Method::Hundredths:
            return hundredthsFraction(f);
    }
    return {0, 1};
}

// Appends a positive number in decimal, without leading zeros.
void putNumber(TextWriter &writer, int64_t n) {
    char digits[20];
    char *const end = digits + sizeof digits;
    for (const char *p = platform::writeDecimalBefore(end, static_cast<uint64_t>(n)); p < end; ++p)
        writer.put(static_cast<FMTWCHAR>(*p));
}

// The digits of a whole number in 15 significant digits, the places beyond
// them shown as '0'; `count` receives how many there are (0 for zero).
struct WholeDigits {
    char digits[256];
    const char *first;  // the first digit, in `digits`
    int count;
};

// Whole numbers below 10^15 have at most 15 digits, all exact: they are
// written from the integer itself, as the conversion would give them.
constexpr double kExactWholeLimit = 1e15;

bool convertWholeNumber(double whole, WholeDigits &out) {
    if (whole >= 0 && whole < kExactWholeLimit) {
        const auto n = static_cast<uint64_t>(whole);
        char *const end = out.digits + sizeof out.digits;
        out.first = platform::writeDecimalBefore(end, n);
        out.count = n == 0 ? 0 : static_cast<int>(end - out.first);
        return true;
    }
    constexpr int kSignificant = 15;
    int decpt = 0, sign = 0;
    if (platform::convertDigits(out.digits, sizeof out.digits, whole, kSignificant, &decpt,
                                &sign) != 0)
        return false;
    out.first = out.digits;
    out.count = decpt > 0 ? decpt : 0;
    return true;
}

void writeWholeNumber(TextWriter &writer, const WholeDigits &whole) {
    constexpr int kSignificant = 15;
    for (int i = 0; i < whole.count; ++i)
        writer.put(static_cast<FMTWCHAR>(i < kSignificant ? whole.first[i] : '0'));
}

}  // namespace

bool writeFraction(double &value, uint32_t fractionCode, FMTWCHAR *out, uint32_t room,
                   uint32_t *length) {
    const FractionKind *kind = findKind(fractionCode);
    if (kind == nullptr) return false;
    const bool negative = value < 0;
    const double a = std::isnan(value) ? 0.0 : std::fabs(value);
    const double wholeOfA = std::floor(a);
    const double f = a - wholeOfA;
    // The whole part shown is the whole number part of a + step, converted as
    // an integer: converting a + step itself could round its fraction up into
    // a whole number that the fraction below then counts again.
    const double rounded = std::floor(a + kind->step);
    WholeDigits whole;
    if (!convertWholeNumber(rounded, whole)) return false;

    // The writer keeps one place for a terminator: give it one more than the room.
    TextWriter writer(out, room > kMaxTextLength ? kMaxTextLength + 1 : room + 1);
    if (negative) writer.put(u'-');
    writeWholeNumber(writer, whole);
    const bool wroteWhole = whole.count > 0;
    if (rounded <= wholeOfA) {  // not carried into the next whole number
        if (f != 0 && wroteWhole) writer.put(u' ');
        const Fraction fraction = a == 0 ? Fraction{0, 1} : fractionOf(*kind, f);
        if (fraction.numerator > 0) {
            putNumber(writer, fraction.numerator);
            writer.put(u'/');
            putNumber(writer, fraction.denominator);
        } else if (!wroteWhole) {
            writer.put(u'0');  // nothing else to show: 0, or -0 for a small negative value
        }
    }
    *length = writer.length();
    value = std::isnan(value) ? value : a;
    return true;
}

}  // namespace qtx::format
