// The built-in number format codes; see builtin_formats.h.
#include "sheet/builtin_formats.h"

namespace qtx::sheet {

namespace {

struct BuiltinFormat {
    uint32_t id;
    std::string_view code;
};

// In id order; ids 23-36 have no en-US code.
constexpr BuiltinFormat kBuiltinFormats[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
    {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
    {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13,
     "# ??"
     "/??"},  // split: "??/" would be a trigraph
    {14, "m/d/yyyy"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "m/d/yyyy h:mm"},
    {37, "#,##0_);(#,##0)"},
    {38, "#,##0_);[Red](#,##0)"},
    {39, "#,##0.00_);(#,##0.00)"},
    {40, "#,##0.00_);[Red](#,##0.00)"},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
};

bool isEastAsianDate(uint32_t numFmtId) {
    return (numFmtId >= 27 && numFmtId <= 31) || numFmtId == 36 ||
           (numFmtId >= 50 && numFmtId <= 58);
}

bool isEastAsianTime(uint32_t numFmtId) { return numFmtId >= 32 && numFmtId <= 35; }

}  // namespace

std::string localBuiltinFormatCode(uint32_t numFmtId, std::string_view shortDateCode,
                                   bool eastAsianDates) {
    if (eastAsianDates && isEastAsianDate(numFmtId)) return std::string(shortDateCode);
    if (eastAsianDates && isEastAsianTime(numFmtId)) return "h:mm:ss";
    if (numFmtId == 14) return std::string(shortDateCode);
    if (numFmtId == 22) return std::string(shortDateCode) + " h:mm";
    return std::string(builtinFormatCode(numFmtId));
}

std::string_view builtinFormatCode(uint32_t numFmtId) {
    for (const auto &format : kBuiltinFormats)
        if (format.id == numFmtId) return format.code;
    return "General";
}

}  // namespace qtx::sheet
