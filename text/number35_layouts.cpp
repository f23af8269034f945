// The layouts of the fixed-descriptor formatter: which layout a display type
// takes, and how the fixed and scientific texts are built in the 8-bit number
// area from the padded digit string.
//
// Room: the digit string is kDigitCount digits and its terminator. Both
// layouts copy at most kDigitCount digits, so the fixed text is at most a
// leading '0', 126 zeros, 127 digits and a separator (255 bytes and the
// terminator) and the scientific text at most 133 bytes.
#include <cstring>

#include "platform/print8.h"
#include "qtxfmt.h"
#include "text/number35.h"

namespace qtx::text::number35 {

namespace {

// General shows the digits it has up to these limits, then switches to the
// scientific form with two decimals.
constexpr int kGeneralFixedFrom = -4;  // decpt at or above
constexpr int kGeneralFixedTo = 9;     // decpt at or below
constexpr int kGeneralMaxWholeDecimals = 5;
constexpr int kGeneralScientificDecimals = 2;

// Removes trailing zeros of the decimals and then a separator left last.
// Only characters after the separator are touched: a separator of 0 ends the
// text where it was inserted, and the whole digits before it stay.
void trimDecimals(char *number, std::size_t separatorAt) {
    std::size_t length = std::strlen(number);
    if (length <= separatorAt) return;
    while (length > separatorAt + 1 && number[length - 1] == '0') --length;
    if (length == separatorAt + 1) --length;
    number[length] = '\0';
}

// The exponent decpt - 1 appended: "E+nn" for a number at or above 1, else
// "E-nn" (the sign comes with the exponent itself); at least two digits.
void appendExponent(char *number, int decpt) {
    std::size_t at = std::strlen(number);
    if (decpt > 0) {
        platform::printExponentPlus(number + at, kAreaSize - at, decpt - 1);
    } else {
        platform::printExponent(number + at, kAreaSize - at, decpt - 1);
    }
}

// Whole digits: decpt > 0. Returns where the separator was inserted, or -1.
int buildFixedWhole(char *number, const char *digits, int decpt, int decimals,
                    char decimalSeparator) {
    if (decimals + decpt > kDigitCount) decimals = 0;
    if (FMTRoundCopy(number, digits, decimals + decpt) != 0) {
        FMTInsertCh(number, '1', 0);
        ++decpt;
    }
    if (decimals == 0) return -1;
    FMTInsertCh(number, decimalSeparator, static_cast<uint16_t>(decpt));
    return decpt;
}

// No whole digits: decpt <= 0. Leading zeros of the decimals come first; the
// digits follow as far as the decimals reach. Returns whether a separator
// was inserted (at position 1).
bool buildFixedFraction(char *number, const char *digits, int decpt, int decimals,
                        bool separatorWanted, char decimalSeparator) {
    if (decimals + decpt > kDigitCount) {
        decimals = 0;
        separatorWanted = false;
    }
    std::size_t length = 0;
    number[length++] = '0';
    while (decpt < 0 && decimals > 0) {
        number[length++] = '0';
        ++decpt;
        --decimals;
    }
    number[length] = '\0';
    if (decimals > 0) {
        if (FMTRoundCopy(number + length, digits, decimals) != 0) number[length - 1] = '1';
    } else if (decpt == 0 && digits[0] >= '5') {
        number[length - 1] = '1';
    }
    if (separatorWanted) FMTInsertCh(number, decimalSeparator, 1);
    return separatorWanted;
}

}  // namespace

Layout chooseLayout(uint32_t displayType, uint32_t places, int decpt) {
    int decimals = static_cast<int>(places);
    switch (displayType) {
        case FMTDISP_GENERAL:
            if (decpt < kGeneralFixedFrom || decpt > kGeneralFixedTo) {
                return Layout{true, kGeneralScientificDecimals};
            }
            if (decpt > 0) {
                int wanted = kGeneralFixedTo - decpt;
                return Layout{
                    false, wanted < kGeneralMaxWholeDecimals ? wanted : kGeneralMaxWholeDecimals};
            }
            return Layout{false, 8 - decpt};
        case FMTDISP_SCIENTIFIC:
            return Layout{true, decimals};
        default:
            return Layout{false, decimals};
    }
}

void buildFixed(char *number, const char *digits, int decpt, int decimals,
                const Descriptor &descriptor, char decimalSeparator) {
    bool general = descriptor.displayType == FMTDISP_GENERAL;
    if (decpt > 0) {
        int separatorAt = buildFixedWhole(number, digits, decpt, decimals, decimalSeparator);
        if (general && separatorAt >= 0) {
            trimDecimals(number, static_cast<std::size_t>(separatorAt));
        }
        return;
    }
    bool separatorWanted = descriptor.places != 0 || general;
    if (buildFixedFraction(number, digits, decpt, decimals, separatorWanted, decimalSeparator) &&
        general) {
        trimDecimals(number, 1);
    }
}

void buildScientific(char *number, const char *digits, int decpt, int decimals,
                     char decimalSeparator) {
    if (decimals + 1 > kDigitCount) decimals = 0;
    if (FMTRoundCopy(number, digits, decimals + 1) != 0) {
        number[0] = '1';
        ++decpt;
    }
    if (decimals > 0) FMTInsertCh(number, decimalSeparator, 1);
    appendExponent(number, decpt);
}

}  // namespace qtx::text::number35
