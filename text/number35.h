// Internals of FMTFormatNumber35, the fixed-descriptor number formatter: the
// descriptor, the request a call builds from its arguments, and the number
// path (digits, layouts, the widened text).
#pragma once

#include <cstdint>

#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::text::number35 {

// Size of each 8-bit work area (digit area, number area).
constexpr uint32_t kAreaSize = 256;
// The digit string is 15 significant digits padded with '0' to this length.
constexpr int kDigitCount = 127;
// decpt outside -kMaxDecpt..kMaxDecpt gives an empty text.
constexpr int kMaxDecpt = 126;

// The descriptor item: display type, decimal places and flags word.
struct Descriptor {
    uint32_t displayType = FMTDISP_GENERAL;
    uint32_t places = 0;
    uint32_t flags = 0;
};

// The two 8-bit work areas of a call, kAreaSize bytes each.
struct WorkAreas {
    char *digits;
    char *number;
};

// What the number path needs of a call.
struct NumberJob {
    Descriptor descriptor;
    const FMTLocaleInfo *locale;
    WorkAreas areas;
    double value;   // unscaled
    double factor;  // scale nibble, times 100 for percent
    uint32_t *attributeOut;
};

// The factor of the descriptor's scale nibble (flags & FMTDESC_SCALE).
double scaleFactor(uint32_t flags);

// Writes the number text of types 0 to 4 into `text` (room FMTNUMBER35_ROOM,
// terminated) and returns its length. Returns 0 and leaves `text` untouched
// when the digits can't be made; writes an empty text and returns 0 for a
// value that is not finite or out of the digit string's range.
uint32_t formatNumber(const NumberJob &job, FMTWCHAR *text);

// ---- Layouts (number35_layouts.cpp) --------------------------------------

// The layout chosen for a display type and the decimals it shows.
struct Layout {
    bool scientific;
    int decimals;
};
Layout chooseLayout(uint32_t displayType, uint32_t places, int decpt);

// The fixed layout: builds the number text in the number area (kAreaSize
// bytes) from the kDigitCount-digit string `digits` and its decimal point
// position, rounding half up. Decimals that the digit string can't supply
// (decimals + decpt above kDigitCount) are dropped: the number is shown
// without them.
void buildFixed(char *number, const char *digits, int decpt, int decimals,
                const Descriptor &descriptor, char decimalSeparator);
// The scientific layout: one digit, the decimals, and the exponent text
// "E+nn" or "E-nn". Decimals beyond the digit string are dropped as above.
void buildScientific(char *number, const char *digits, int decpt, int decimals,
                     char decimalSeparator);

}  // namespace qtx::text::number35
