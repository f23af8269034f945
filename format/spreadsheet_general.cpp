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
    int last;   // index of the last digit other than '0', -1 for zero

    // Digit i; '0' past the last significant one (rounding leaves the
    // digits after it as they were).
    char at(int i) const { return i <= last ? digits[i] : '0'; }
    void findLast() {
        last = kSignificant - 1;
        while (last >= 0 && digits[last] == '0') --last;
    }
};

// Keeps the first `keep` digits (0 <= keep), rounded half up on the next
// one; a carry out of the first digit makes the value 10^point and moves the
// point.
void roundTo(Decimal &d, int keep) {
    if (keep > d.last) return;  // nothing but zeros is dropped
    const bool up = d.digits[keep] >= '5';
    d.last = keep - 1;
    if (!up) {
        while (d.last >= 0 && d.digits[d.last] == '0') --d.last;
        return;
    }
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i >= 0) {
        ++d.digits[i];
        d.last = i;
        return;
    }
    // Every kept digit carried (or none was kept): the value is 10^point.
    d.digits[0] = '1';
    d.last = 0;
    ++d.point;
}

// The text is built aside and written with one copy: a sign, at most 16
// integer digits or 8 leading zeros, 15 digits, a point and an exponent.
class GeneralText {
  public:
    void put(FMTWCHAR c) { text_[n_++] = c; }
    void digits(const Decimal &d, int from, int to) {
        for (int i = from; i < to; ++i) text_[n_++] = static_cast<uint8_t>(d.at(i));
    }
    void writeTo(TextWriter &out) const { out.putRun(text_, n_); }

  private:
    FMTWCHAR text_[64];
    uint32_t n_ = 0;
};

// Fixed form: the digits up to the last significant one.
void writeFixed(const Decimal &d, FMTWCHAR separator, GeneralText &text) {
    const int end = d.last + 1;
    if (d.point > 0)
        text.digits(d, 0, d.point);
    else
        text.put('0');
    if (end <= d.point) return;
    text.put(separator);
    for (int i = d.point; i < 0; ++i) text.put('0');
    text.digits(d, d.point > 0 ? d.point : 0, end);
}

void writeScientific(const Decimal &d, FMTWCHAR separator, GeneralText &text) {
    text.put(static_cast<uint8_t>(d.digits[0]));
    if (d.last > 0) {
        text.put(separator);
        text.digits(d, 1, d.last + 1);
    }
    const int exponent = d.point - 1;
    text.put('E');
    text.put(exponent < 0 ? '-' : '+');
    const auto magnitude = static_cast<unsigned>(exponent < 0 ? -exponent : exponent);
    if (magnitude >= 100) text.put(static_cast<FMTWCHAR>('0' + magnitude / 100));
    text.put(static_cast<FMTWCHAR>('0' + magnitude / 10 % 10));
    text.put(static_cast<FMTWCHAR>('0' + magnitude % 10));
}

// Mantissa decimals the scientific form has room for in a cell: 'd.' and
// 'E+dd' (or 'E+ddd') leave 5 (or 4).
int scientificDecimals(int exponent) {
    const int exponentDigits = exponent <= -100 || exponent >= 100 ? 3 : 2;
    return kCellWidth - 4 - exponentDigits;
}

void writeCell(Decimal d, FMTWCHAR separator, GeneralText &text) {
    const int exponent = d.point - 1;
    const int integerDigits = d.point > 0 ? d.point : 1;
    if (integerDigits <= kCellWidth) {
        const int decimals = integerDigits + 1 < kCellWidth ? kCellWidth - integerDigits - 1 : 0;
        const int keep = d.point + decimals;  // the digits the fixed form has room for
        // The fixed form's last place is 10^-decimals, the scientific one's
        // 10^(exponent - its decimals): fixed wins ties, and when it shows
        // every digit.
        if (d.last < keep) {
            writeFixed(d, separator, text);
            return;
        }
        if (keep >= 0 && -decimals <= exponent - scientificDecimals(exponent)) {
            // Rounded in place: where the carry makes 12 integer digits
            // (99999999999.5), the scientific form of the rounded value is
            // the original's (1E+11).
            roundTo(d, keep);
            if ((d.point > 0 ? d.point : 1) <= kCellWidth && d.last >= 0) {
                writeFixed(d, separator, text);
                return;
            }
        }
    }
    roundTo(d, 1 + scientificDecimals(exponent));
    writeScientific(d, separator, text);
}

void writeFull(const Decimal &d, FMTWCHAR separator, GeneralText &text) {
    if (d.point <= kFullIntegerDigits && d.point > -9)
        writeFixed(d, separator, text);
    else
        writeScientific(d, separator, text);
}

}  // namespace

bool writeSpreadsheetGeneral(double value, GeneralWidth width, FMTWCHAR decimalSeparator,
                             TextWriter &out) {
    Decimal d;
    int sign = 0;
    static_assert(kSignificant == 15 && sizeof d.digits >= platform::kFifteenDigitsRoom,
                  "fifteen digits and their room");
    platform::convertFifteenDigits(d.digits, value, &d.point, &sign);
    d.findLast();
    GeneralText text;
    if (d.last < 0) {
        text.put('0');
    } else {
        if (sign != 0) text.put('-');
        if (width == GeneralWidth::Cell)
            writeCell(d, decimalSeparator, text);
        else
            writeFull(d, decimalSeparator, text);
    }
    text.writeTo(out);
    return true;
}

}  // namespace qtx::format
