// General under the display rules; see spreadsheet_general.h.
//
// A cell's General text takes whichever form keeps the finer last digit in
// 11 characters: the fixed form (0.000123457, 1000000000) where it shows the
// value to at least the place the scientific one would, or all of its
// digits; else the scientific form with as many mantissa digits as fit
// (1.23457E-05, 1.2E-09). The full form keeps 15 significant digits and
// turns scientific only where the fixed form would need more than 16 integer
// digits or more than 8 leading zeros after the point.
#include "format/spreadsheet_general.h"

#include "platform/digits.h"

namespace qtx::format {

namespace {

constexpr int kSignificant = 15;
constexpr int kCellWidth = 11;
// The full form writes integers below 10^16 whole (1000000000000000), as
// spreadsheets' CSV does; the digits past the fifteenth are zeros.
constexpr int kFullIntegerDigits = 16;

// 15 significant digits of |value|: digit i stands for 10^(point - 1 - i).
struct Decimal {
    char digits[kSignificant + 1];
    int point;  // digits before the decimal point (may be <= 0)
    bool negative;

    char at(int i) const { return i >= 0 && i < kSignificant ? digits[i] : '0'; }
    // Index of the last digit other than '0', -1 for zero.
    int last() const {
        for (int i = kSignificant - 1; i >= 0; --i)
            if (digits[i] != '0') return i;
        return -1;
    }
};

// Keeps the first `keep` digits, rounded half up on the next one; a carry
// out of the first digit makes the value 10^point and moves the point.
void roundTo(Decimal &d, int keep) {
    if (keep >= kSignificant) return;
    if (keep < 0) {
        for (char &c : d.digits) c = c == 0 ? 0 : '0';
        return;
    }
    const bool up = d.at(keep) >= '5';
    for (int i = keep; i < kSignificant; ++i) d.digits[i] = '0';
    if (!up) return;
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
        return;
    }
    // Every kept digit carried (or none was kept): the value is 10^point.
    d.digits[0] = '1';
    for (int k = 1; k < kSignificant; ++k) d.digits[k] = '0';
    ++d.point;
}

void putDigits(TextWriter &out, const Decimal &d, int from, int to) {
    for (int i = from; i < to; ++i) out.put(static_cast<FMTWCHAR>(d.at(i)));
}

// Fixed form, the digits up to index `end` (exclusive) and no trailing zeros.
void writeFixed(const Decimal &d, FMTWCHAR separator, TextWriter &out) {
    const int end = d.last() + 1;
    if (d.point > 0) {
        putDigits(out, d, 0, d.point);
    } else {
        out.put('0');
    }
    if (end <= d.point) return;
    out.put(separator);
    for (int i = d.point; i < 0; ++i) out.put('0');
    putDigits(out, d, d.point > 0 ? d.point : 0, end);
}

void writeScientific(const Decimal &d, FMTWCHAR separator, TextWriter &out) {
    const int end = d.last() + 1;
    out.put(static_cast<FMTWCHAR>(d.at(0)));
    if (end > 1) {
        out.put(separator);
        putDigits(out, d, 1, end);
    }
    const int exponent = d.point - 1;
    out.put('E');
    out.put(exponent < 0 ? '-' : '+');
    unsigned magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    FMTWCHAR text[4];
    int n = 0;
    do {
        text[n++] = static_cast<FMTWCHAR>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && n < 4);
    if (n < 2) text[n++] = '0';
    while (n > 0) out.put(text[--n]);
}

// Mantissa decimals the scientific form has room for in a cell: 'd.' and
// 'E+dd' (or 'E+ddd') leave 5 (or 4).
int scientificDecimals(int exponent) {
    const int exponentDigits = exponent <= -100 || exponent >= 100 ? 3 : 2;
    return kCellWidth - 4 - exponentDigits;
}

void writeCell(Decimal d, FMTWCHAR separator, TextWriter &out) {
    const int exponent = d.point - 1;
    const int integerDigits = d.point > 0 ? d.point : 1;
    if (integerDigits <= kCellWidth) {
        const int decimals = integerDigits + 1 < kCellWidth ? kCellWidth - integerDigits - 1 : 0;
        Decimal fixed = d;
        const bool exact = d.last() < d.point + decimals;
        roundTo(fixed, fixed.point + decimals);
        const bool fits = (fixed.point > 0 ? fixed.point : 1) <= kCellWidth && fixed.last() >= 0;
        // The fixed form's last place is 10^-decimals, the scientific one's
        // 10^(exponent - its decimals): fixed wins ties.
        if (fits && (exact || -decimals <= exponent - scientificDecimals(exponent))) {
            writeFixed(fixed, separator, out);
            return;
        }
    }
    roundTo(d, 1 + scientificDecimals(exponent));
    writeScientific(d, separator, out);
}

void writeFull(const Decimal &d, FMTWCHAR separator, TextWriter &out) {
    const bool fixed = d.point <= kFullIntegerDigits && d.point > -9;
    if (fixed)
        writeFixed(d, separator, out);
    else
        writeScientific(d, separator, out);
}

}  // namespace

bool writeSpreadsheetGeneral(double value, GeneralWidth width, FMTWCHAR decimalSeparator,
                             TextWriter &out) {
    Decimal d;
    int sign = 0;
    static_assert(kSignificant == 15 && sizeof d.digits >= platform::kFifteenDigitsRoom,
                  "fifteen digits and their room");
    platform::convertFifteenDigits(d.digits, value, &d.point, &sign);
    d.negative = sign != 0 && value != 0.0;
    if (d.last() < 0) {
        out.put('0');
        return true;
    }
    if (d.negative) out.put('-');
    if (width == GeneralWidth::Cell)
        writeCell(d, decimalSeparator, out);
    else
        writeFull(d, decimalSeparator, out);
    return true;
}

}  // namespace qtx::format
