// The display rules beside the library's rules: one row per point where the
// two rule sets show a code differently (README's Format codes section lists
// them), each formatted through the notation compiler and FMTFormatNumber
// under both, with the text each gives.
#include <gtest/gtest.h>

#include <string>

#include "notation/notation.h"
#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxut_host.h"

namespace {

namespace notation = qtx::notation;

std::string formatted(notation::Rules rules, const char *code, double value) {
    CHHANDLE store = CHStoreCreate();
    UTCACHE cache = UTCacheCreate();
    DAHANDLE options = DAOptionsCreate();
    const auto compiled = notation::compileNotation(store, code, {rules});
    std::string text = compiled.ok ? "" : "error: " + compiled.error.describe();
    if (compiled.ok) {
        FMTWCHAR out[256], work[256];
        uint32_t attribute = 0, userValue = 0;
        const notation::FormatInput in = notation::formatInputFor(compiled.format, value);
        const uint32_t length = FMTFormatNumber(nullptr, store, out, 256, in.formatId, in.value,
                                                2415020, 1, compiled.format.numberFlags, &attribute,
                                                &userValue, cache, work, 0, options);
        notation::utf16ToUtf8(out, length < 256 ? length : 255, text);
    }
    DAOptionsDestroy(options);
    UTCacheDestroy(cache);
    CHStoreDestroy(store);
    return text;
}

struct Row {
    const char *code;
    double value;
    const char *display;  // what spreadsheets show
    const char *library;  // the library's stored-format rules
};

// clang-format off
const Row kRows[] = {
    // General: at most 11 characters, scientific beyond, two exponent digits.
    {"General", 1.0 / 3, "0.333333333", "0.33333"},
    {"General", 123456700000, "1.23457E+11", "123456700000"},
    {"General", 1.234567e-14, "1.23457E-14", "0.00000000000001"},
    {"General", 2.5e-20, "2.5E-20", "0.00000000000000000003"},
    // Fractions: the nearest one, '?' padding, improper without '#'.
    {"# ?\?/?\?", 0.456, " 31/68", "26/57"},
    {"# ?\?/?\?", -1.2, "-1  1/5 ", "-1 1/5"},
    {"?\?/?\?", 12.3, "123/10", "12 3/10"},
    {"# ?/8", 0.25, " 2/8", "2/8"},
    // Optional and space digits: '#' writes nothing where a zero would stand, '?' a space.
    {"0.0?", 1.5, "1.5 ", "1.50"},
    {"0.##", 1, "1.", "1.00"},
    {"#.##", 0.5, ".5", "0.50"},
    {"#,###.00", 0.25, ".25", "0.25"},
    {"#,###", -0.25, "", "0"},
    {"0,????", 1, "0    1", "0 ,  1"},
    {".", 1, ".", "1."},
    // Scientific: literals stay where the code puts them, E- signs only below zero.
    {"0 E+ 0", 10000000, "1 E +7", "1 E+0 7"},
    {".0E+0", 1, ".1E+1", "1.0E+0"},
    {"0.00E-00", 12345, "1.23E04", "1.23E+04"},
    // A mantissa whose rounding carries through every digit moves its
    // exponent, negative or not (the library's rules keep -10.00E+05).
    {"0.00E+00", -999600, "-1.00E+06", "-10.00E+05"},
    {"0.00E+00", 999600, "1.00E+06", "1.00E+06"},
    {"##0.0E+0", -999960, "-1.0E+6", "-1000.0E+3"},
    // The 1900 calendar as spreadsheets keep it.
    {"yyyy-mm-dd", 0, "1900-01-00", "1899-12-31"},
    {"yyyy-mm-dd ddd", 60, "1900-02-29 Wed", "1900-02-28 Tue"},
    {"yyyy-mm-dd", 2958466, "######", "10000-01-01"},
    // Times.
    {"s", 6.0 / 86400, "6", "06"},
    {"h:mm A/P", 0.75, "6:00 P", "6:00 PM"},
    {"[mm]", 0, "00", "0"},
    {"[h]:mm", -0.5, "-12:00", "######"},
    {"HH[M]", 1.2345, "051777", "291777"},
    // A General section its condition chooses keeps the sign.
    {"[<=-25]General;[>=25]General;General", -25, "-25", "25"},
    // The system long date, once.
    {"[$-F800]dddd, mmmm dd, yyyy", 45352, "Friday, March 1, 2024",
     "Friday,March 1, 2024Friday, March 01, 2024"},
    // Alike under both: the compiler's mended faults and its own codes.
    {"0.0_;(0.0)", -1.5, "(1.5)", "(1.5)"},
    {"mm:ss.0", 0.0001, "00:08.6", "00:08.6"},
    {"[ss]", 0.0001, "09", "09"},
};
// clang-format on

TEST(NotationDisplay, EachRuleShowsWhatSpreadsheetsShowAndTheLibraryKeepsItsText) {
    UTSetLanguage("en");
    for (const Row &row : kRows) {
        EXPECT_EQ(formatted(notation::Rules::Display, row.code, row.value), row.display)
            << row.code << " with " << row.value;
        EXPECT_EQ(formatted(notation::Rules::Library, row.code, row.value), row.library)
            << row.code << " with " << row.value << " (library)";
    }
}

// Fixed denominators beyond the stored fraction codes, and an integer part
// written '0': compiled under the display rules only (the library's rules
// refuse them as before). The text is LibreOffice's and SheetJS's where they
// agree; where they differ the comment says whose is shown.
struct FixedRow {
    const char *code;
    double value;
    const char *display;
};

// clang-format off
const FixedRow kFixedRows[] = {
    {"# ?/3", 3.5, "3 2/3"},
    {"# ?/3", 0.25, " 1/3"},
    {"# ?/3", -2.7, "-2 2/3"},
    {"# ?/3", 12.345, "12 1/3"},
    {"# ?\?/50", -0.1, "-  5/50"},
    {"# ?\?/50", 1.3333, "1 17/50"},
    {"# ?\?/50", 0.25, " 13/50"},        // 12.5/50, half up: SheetJS (LibreOffice 12/50)
    {"# ?/5", 3.5, "3 3/5"},            // half up: SheetJS (LibreOffice 3 2/5)
    {"# ?/5", -0.1, "- 1/5"},           // half up: SheetJS (LibreOffice "0   ")
    {"# ?\?\?/1000", 0.01, "  10/1000"},
    {"# ?\?\?/1000", 0.999, " 999/1000"},
    {"# ?\?\?\?\?/99999", 1.3333, "1 33330/99999"},
    {"# ?/64", 0.01, " 1/64"},
    {"# ?/3", 7, "7    "},             // a whole number: the stored codes' spaces (SheetJS's)
    {"# ?/3", 0, "0    "},             // zero: '0' as the stored codes show it (LibreOffice's)
    // An improper fraction without the integer part (LibreOffice; SheetJS shows the value).
    {"?/7", 3.5, "25/7"},
    {"?/7", 0, "0/7"},
    {"?/7", -0.1, "-1/7"},
    {"?\?/50", 0.999, "50/50"},
    {"?\?\?/1000", 0.01, " 10/1000"},
    // An integer part written '0' shows a zero whole part (LibreOffice; SheetJS shows the value).
    {"0 ?/?", 0.25, "0 1/4"},
    {"0 ?/?", -0.1, "-0 1/9"},
    {"0 ?/?", -2.7, "-2 5/7"},
    {"0 ?\?/?\?", 12.345, "12 10/29"},
    {"0 ?/3", 0.25, "0 1/3"},
};
// clang-format on

TEST(NotationDisplay, FixedDenominatorsAndAZeroIntegerPartCompileUnderTheDisplayRulesOnly) {
    UTSetLanguage("en");
    for (const FixedRow &row : kFixedRows) {
        EXPECT_EQ(formatted(notation::Rules::Display, row.code, row.value), row.display)
            << row.code << " with " << row.value;
        EXPECT_EQ(formatted(notation::Rules::Library, row.code, row.value).rfind("error: ", 0), 0u)
            << row.code << " (library)";
    }
    // Spellings the display rules refuse too: no denominator, a zero one, more than
    // five digits or '?'s, a numerator of '#' or '0'.
    for (const char *code :
         {"# ?/0", "# ?/03", "# ?/123456", "# ?\?\?\?\?\?/7", "# #/3", "# 0/3", "00 ?/3", "0  ?/3"})
        EXPECT_EQ(formatted(notation::Rules::Display, code, 1.5).rfind("error: ", 0), 0u) << code;
}

TEST(NotationDisplay, TheRulesTravelInTheNumberFlagsOfTheFrontEndsCalls) {
    CHHANDLE store = CHStoreCreate();
    const auto display = notation::compileNotation(store, "0.##", {notation::Rules::Display});
    const auto library = notation::compileNotation(store, "0.##");
    EXPECT_NE(display.format.numberFlags & FMTNUM_DISPLAY_RULES, 0u);
    EXPECT_EQ(library.format.numberFlags, 0u);
    EXPECT_EQ(
        notation::generalNumberFlags({notation::Rules::Display, notation::GeneralWidth::Full}),
        FMTNUM_DISPLAY_RULES | FMTNUM_GENERAL_FULL);
    EXPECT_EQ(notation::generalNumberFlags({}), 0u);
    EXPECT_EQ(notation::rulesNamed("library"), notation::Rules::Library);
    EXPECT_FALSE(notation::rulesNamed("excel"));
    CHStoreDestroy(store);
}

}  // namespace
