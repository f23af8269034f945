// The number path of the fixed-descriptor formatter (display types 0 to 4):
// the padded digit string, the sign, the currency text, the layout built in
// the 8-bit number area, and its widening into the caller's 16-bit text with
// thousands grouping.
#include <cmath>
#include <cstring>

#include "platform/digits.h"
#include "qtxfmt.h"
#include "text/number35.h"

namespace qtx::text::number35 {

namespace {

constexpr int kSignificantDigits = 15;
constexpr uint32_t kCurrencyTextSize = sizeof(FMTLocaleInfo::currencyText);
constexpr uint32_t kNegativeAttribute = 0xFF;

// currencyPlacement bits.
constexpr uint8_t kCurrencyBefore = 0x1;
constexpr uint8_t kCurrencySpace = 0x2;

// The 15 significant digits of the scaled value padded with '0' to
// kDigitCount, and where the decimal point falls.
struct DigitString {
    char digits[kAreaSize];
    int decpt;
    bool negative;
};

// False when the digit conversion fails.
bool makeDigits(double scaled, DigitString &out) {
    int sign = 0;
    static_assert(kSignificantDigits == 15 && sizeof out.digits >= platform::kFifteenDigitsRoom,
                  "fifteen digits and their room");
    platform::convertFifteenDigits(out.digits, scaled, &out.decpt, &sign);
    // Zero is shown as 0E+00 in the scientific layout, as a number in 1..10 is.
    if (scaled == 0.0) out.decpt = 1;
    std::memset(out.digits + kSignificantDigits, '0', kDigitCount - kSignificantDigits);
    out.digits[kDigitCount] = '\0';
    out.negative = sign != 0;
    return true;
}

bool parenthesized(uint32_t flags) { return (flags & (FMTDESC_PARENS | FMTDESC_PARENS_MARK)) != 0; }
bool marked(uint32_t flags) { return (flags & (FMTDESC_MARK | FMTDESC_PARENS_MARK)) != 0; }

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The number area widened into `out`; with grouping, a thousands separator
// follows each whole digit that has a multiple of three whole digits after it.
// A separator of 0 (no locale) is no separator.
void widenNumber(const char *number, bool grouping, char thousandsSeparator,
                 format::TextWriter &out) {
    std::size_t wholeDigits = 0;
    while (isDigit(number[wholeDigits])) ++wholeDigits;
    bool separate = grouping && thousandsSeparator != '\0';
    for (std::size_t k = 0; number[k] != '\0'; ++k) {
        out.put(static_cast<FMTWCHAR>(static_cast<unsigned char>(number[k])));
        std::size_t after = wholeDigits - k - 1;
        if (separate && k + 1 < wholeDigits && after % 3 == 0) {
            out.put(static_cast<FMTWCHAR>(static_cast<unsigned char>(thousandsSeparator)));
        }
    }
}

void putCurrency(const FMTLocaleInfo &locale, format::TextWriter &out) {
    out.putBytes(locale.currencyText, kCurrencyTextSize);
}

uint32_t emptyText(FMTWCHAR *text) {
    format::TextWriter::withTerminator(text, FMTNUMBER35_ROOM).terminate();
    return 0;
}

}  // namespace

double scaleFactor(uint32_t flags) {
    // Indexed by the nibble: the scale codes' factors of stored values, in
    // another order, with 0.0001, 1/60000 and 1/600 added.
    constexpr double kFactors[16] = {
        1.0,                   // 0x00
        0.01,                  // 0x10
        5000.0,                // 0x20
        500.0,                 // 0x30
        0.05,                  // 0x40
        0.005,                 // 0x50
        0.0005,                // 0x60
        0.00005,               // 0x70
        0.0625,                // 0x80: 1/16
        0.015625,              // 0x90: 1/64
        0.0001,                // 0xA0
        1.0 / 60000.0,         // 0xB0
        1.0 / 600.0,           // 0xC0
        1.0 / 864000000000.0,  // 0xD0: one 100-nanosecond tick in days
        1.0,                   // 0xE0
        1.0,                   // 0xF0
    };
    return kFactors[(flags & FMTDESC_SCALE) >> 4];
}

uint32_t formatNumber(const NumberJob &job, FMTWCHAR *text) {
    const Descriptor &descriptor = job.descriptor;
    const FMTLocaleInfo &locale = *job.locale;
    if (!std::isfinite(job.value)) return emptyText(text);
    double scaled = job.factor * job.value;
    // A finite value that the factor carries past the double range has no
    // digits to show.
    if (!std::isfinite(scaled)) return emptyText(text);

    DigitString digitString;
    if (!makeDigits(scaled, digitString)) return 0;
    int decpt = digitString.decpt;
    if (decpt < -kMaxDecpt || decpt > kMaxDecpt) return emptyText(text);
    std::memcpy(job.areas.digits, digitString.digits, kDigitCount + 1);

    auto out = format::TextWriter::withTerminator(text, FMTNUMBER35_ROOM);
    bool negative = digitString.negative;
    if (negative) {
        out.put(parenthesized(descriptor.flags) ? '(' : '-');
        if (job.attributeOut != nullptr && marked(descriptor.flags)) {
            *job.attributeOut = kNegativeAttribute;
        }
    }
    bool currency = descriptor.displayType == FMTDISP_CURRENCY;
    if (currency && (locale.currencyPlacement & kCurrencyBefore) != 0) {
        putCurrency(locale, out);
        if ((locale.currencyPlacement & kCurrencySpace) != 0) out.put(' ');
    }

    Layout layout = chooseLayout(descriptor.displayType, descriptor.places, decpt);
    char decimalSeparator = static_cast<char>(locale.decimalSeparator);
    if (layout.scientific) {
        buildScientific(job.areas.number, job.areas.digits, decpt, layout.decimals,
                        decimalSeparator);
    } else {
        buildFixed(job.areas.number, job.areas.digits, decpt, layout.decimals, descriptor,
                   decimalSeparator);
    }
    widenNumber(job.areas.number, (descriptor.flags & FMTDESC_GROUPING) != 0,
                static_cast<char>(locale.thousandsSeparator), out);

    if (descriptor.displayType == FMTDISP_PERCENT) out.put('%');
    if (negative && parenthesized(descriptor.flags)) out.put(')');
    if (currency && (locale.currencyPlacement & kCurrencyBefore) == 0) {
        if ((locale.currencyPlacement & kCurrencySpace) != 0) out.put(' ');
        putCurrency(locale, out);
    }
    out.terminate();
    return out.length();
}

}  // namespace qtx::text::number35
