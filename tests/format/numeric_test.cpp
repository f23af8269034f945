// Numbers through FMTFormatNumber: formats spelled in the compact notation of
// format_notation.h, en-US separators unless a row says otherwise.
#include <gtest/gtest.h>

#include <string>

#include "format_notation.h"
#include "support/fixtures.h"

namespace {

using namespace qtx::test;

// Checks number formatting from tables of spelled format, value and expected text. Each test hands
// its rows to expectRows, which keeps one store for the whole table and has show turn a row into a
// run in that store, a call and the UTF-8 result. Flags and locale options hold for a whole table,
// so rows that need other settings go into another expectRows call. The expected texts are exact:
// padding spaces, sign position and exponent width all count.
struct Row {
    const char *format;
    double value;
    const char *expected;
};

// A fresh NumberCall per value keeps settings from leaking between rows. The notation must not be
// null, and an unclosed quote in it makes itemsOf throw before anything is formatted.
std::string show(Store &store, const char *notation, double value, uint32_t numberFlags = 0,
                 DAHANDLE options = nullptr) {
    NumberCall call;
    call.chunks = store;
    call.formatId = store.addRun(itemsOf(notation));
    call.value = value;
    call.numberFlags = numberFlags;
    call.options = options;
    return format(call).utf8();
}

void expectRows(std::initializer_list<Row> rows, uint32_t numberFlags = 0,
                DAHANDLE options = nullptr) {
    Store store;
    for (const Row &row : rows) {
        // EXPECT_EQ rather than ASSERT_EQ lets the remaining rows run after a mismatch; the
        // message names the row, since the line number is the same for the whole table.
        EXPECT_EQ(show(store, row.format, row.value, numberFlags, options), row.expected)
            << "format " << row.format << " with " << row.value;
    }
}

TEST(NumericCodes, PlaceholdersRoundHalfUpWithCarry) {
    expectRows({
        {"0.00", 3.14159, "3.14"},
        {"0.00", -3.14159, "-3.14"},
        {"0.00", 9.999, "10.00"},
        {"0.00", -9.999, "-10.00"},
        {"0.00", 2.675, "2.68"},  // the 15-digit string 2.67500000000000 rounds up
        {"0", 0.5, "1"},
        {"0", 1.49999, "1"},
        {"0", 1.4999999, "2"},  // the noise clean-up reads 1.4999999 as 1.5
        {"00", 12345, "12345"},
        {".00", 0.456, "0.46"},
        {"0.000000", 0.1 + 0.2, "0.300000"},
        {"0", 1e20, "100000000000000000000"},
        {"0.0%", 0.123, "12.3%"},
        {"0%", 0.25, "25%"},
        {"0%", 0, "0%"},
    });
}

// In fixed formats '#' after the point still shows a zero (0.5 in 0.## gives 0.50), but before an
// exponent it drops the zero and '?' leaves a space: 1.5E+05 against 1.5 E+05.
TEST(NumericCodes, PadCharactersOfTheThreePlaceholders) {
    expectRows({
        {"000", 5, "005"},
        {"###", 5, "5"},
        {"???", 5, "  5"},
        {"???", 0, "   "},
        {"?.??", 0, " 0.00"},
        {"#.##", 0, "0.00"},
        {"0.##", 0.5, "0.50"},
        {"0.00E00", 1.5e5, "1.50E+05"},
        {"0.##E00", 1.5e5, "1.5E+05"},
        {"0.??E00", 1.5e5, "1.5 E+05"},
    });
}

// The minus goes when the finished text shows only zeros, so rounding decides: -0.4 gives 0, while
// -0.5 rounds away from zero to -1.
TEST(NumericCodes, MinusSignOfNumbersThatShowOnlyZeros) {
    expectRows({
        {"0", -0.3, "0"},
        {"0", -0.4, "0"},
        {"0", -0.7, "-1"},
        {"0", -0.5, "-1"},
        {"0.00", -0.001, "0.00"},
        {"0.00", -0.0, "0.00"},
        {"G", -0.0, "0"},
        {"0' 1x'", -0.3, "-0 1x"},  // a digit 1 in a literal keeps the sign
        {"'x'0.00", -9.999, "-x10.00"},
    });
}

// A comma groups only when it stands before the decimal point; in 0.00, it neither groups nor
// scales. Separators must fit the rounded number: 999999.5 becomes 1,000,000.
TEST(NumericCodes, GroupingAndRegroupingAfterACarry) {
    expectRows({
        {",0", 1234567.5, "1,234,568"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 999.999, "1,000.00"},
        {"#,##0", 999999.5, "1,000,000"},
        {"0.00,", 1234.5, "1234.50"},
        {",0.00", 1234.5, "1,234.50"},
        {"'ab',0", 1234567, "ab1,234,567"},
        {"$#,##0.00", 999.999, "$1,000.00"},
        {"$#,##0.00", -999.999, "-$1,000.00"},
        // Grouping starts at the number, not at a digit of a literal before it.
        {"'2024: '#,##0", 1234, "2024: 1,234"},
        {"'Q1 '#,##0", 12, "Q1 12"},
        {"'x1'#,##0", 999999.6, "x11,000,000"},
    });
}

// Digits fill the placeholders from the right and the first placeholder takes the surplus, so
// 12345 in 0-00 gives 123-45.
TEST(NumericCodes, LiteralsAroundAndInsideTheDigits) {
    expectRows({
        {"'ab'000", 999.6, "ab1000"},
        {"'abc'0.00", 9.999, "abc10.00"},
        {"0-00", 12345, "123-45"},
        // A carry passes the literals inside the number; a '1' goes in only
        // before its first digit.
        {"0-00", 99999.6, "1000-00"},
        {"'x'0-00", -99999.6, "-x1000-00"},
        {"0.0x0", 9.996, "10.0x0"},
        {"0-0", 9.6, "1-0"},             // the leading zero is the number's first digit
        {"'x1'0.00", 9.999, "x110.00"},  // a digit before the number is a literal
        {"$0.00", -5, "-$5.00"},
    });
}

// The V row keeps its point under de-DE: value text does not take the locale's separator, unlike
// placeholders.
TEST(NumericCodes, OtherSeparatorsFromTheLocale) {
    Options german("de-DE");
    expectRows(
        {
            {"0.00", 9.999, "10,00"},
            {",0", 1234, "1.234"},
            {"V", 1234.5, "1234.5"},
            {"#,##0.00", 999.999, "1.000,00"},
        },
        0, german);
}

// When rounding carries out of the mantissa, a positive number moves its exponent up (9.96e5 gives
// 1.0E+06), while a negative normal number keeps it (-10.0E+05). Exponents have at least two
// digits here, even with ### after the E.
TEST(NumericCodes, ScientificFormAndItsCarry) {
    expectRows({
        {"0.0E00", 9.96e5, "1.0E+06"},
        {"0.0E00", -9.96e5, "-10.0E+05"},
        {"0.0E00", 9.96e-5, "1.0E-04"},
        {"0E00", 9.6e19, "1E+20"},
        {"0E00", -9.6e19, "-10E+19"},
        {"0E00", 9.6e9, "1E+10"},
        {"0E00", 5, "5E+00"},
        {"0E00", 9.6e99, "1E+100"},
        {"0E00", 9.6e-10, "1E-09"},
        {"0.00E00", 9.9996e99, "1.00E+100"},
        {"00E00", 99.6, "10E+01"},
        {"0.00E00", 9.9999999, "1.00E+01"},
        {"0.00E00", 0, "0.00E+00"},
        {"0.0E00", 9.9999999e5, "1.0E+06"},
        {"0E00", 1e123, "1E+123"},  // the exponent is never cut
        {"0E000", 1e5, "1E+005"},
        {"0E###", 1e5, "1E+05"},
        // A subnormal's digits past its precision carry: its mantissa is
        // renormalised on both sides of zero.
        {"0.00E00", -1e-320, "-1.00E-320"},
        {"0.00E00", 1e-320, "1.00E-320"},
        {"0E00", -9.6e-321, "-1E-320"},
        {"0.00E00", -9.99e-321, "-9.99E-321"},
    });
}

// Three integer placeholders hold the exponent to multiples of three: 0.05 becomes 50.0E-03, not
// 5.0E-02.
TEST(NumericCodes, EngineeringExponents) {
    expectRows({
        {"###.0E0", 12345, "12.3E+03"},
        {"###.0E0", 0.05, "50.0E-03"},
        {"###.0E0", 0.5, "500.0E-03"},
        {"###.0E0", 0.005, "5.0E-03"},
    });
}

TEST(NumericCodes, OneDigitExponentOnlyWithTheFlagAndOnePlaceholder) {
    expectRows({{"0.0E0", 5, "5.0E+00"}, {"0.0E00", 5, "5.0E+00"}}, 0);
    // Flag 0x2 shortens the exponent only for a single placeholder after the E; E00 still gives
    // E+00.
    expectRows({{"0.0E0", 5, "5.0E+0"}, {"0.0E00", 5, "5.0E+00"}, {"0.0E0", 123456, "1.2E+5"}},
               0x2);
}

// The mask stars digits but leaves sign and point. The repeat count rounds up, so 2.5 gives three
// characters and 0.2 one; zero and negatives give none. Any nonzero value is TRUE, and -0.5 shows
// no minus.
TEST(NumericCodes, ValueTextMaskRepeatCurrencyBoolean) {
    expectRows({
        {"V", 1234.5, "1234.5"},
        {"V", -1234.5, "-1234.5"},
        {"M0.00", 3.14, "*.**"},
        {"MV", -12.5, "-**.*"},
        {"R*", 3, "***"},
        {"R*", 2.5, "***"},
        {"R*", 0.2, "*"},
        {"R*", 0, ""},
        {"R*", -2, ""},
        {"Lx0", 7, "x7"},
        {"$0", 5, "$5"},
        {"B", 1, "TRUE"},
        {"B", 0, "FALSE"},
        {"B", -0.5, "TRUE"},
    });
}

TEST(GeneralText, FifteenDigitsFixedOrScientific) {
    expectRows({
        {"G", 3.14159265, "3.14159"},
        {"G", 1234.5678, "1234.5678"},
        {"G", 0.5, "0.5"},
        {"G", 5, "5"},
        {"G", 5.0000001, "5.0"},
        {"G", 0, "0"},
        {"G", -3.5, "-3.5"},
        {"G", 0.1 + 0.2, "0.3"},
        {"G", 1e19, "1.0E+19"},
        {"G", 9.99e18, "9990000000000000000"},
        {"G", 1e20, "1.0E+20"},
        {"G", 1e-20, "0.00000000000000000001"},
        {"G", 1e-21, "1.0E-21"},
        {"G", 1.23456789e-25, "1.23E-25"},
        {"G", 9.87654321e-5, "0.00010"},
        {"G", 0.000123456789, "0.00012"},
        {"G", 0.00000123, "0.000001"},
        {"G", 1.9995123e25, "2E+25"},
        {"G", 9.9951234e25, "10E+25"},
        {"G", 123456789012345678.0, "123456789012346000"},
        {"G' kg'", 3.5, "3.5 kg"},
        {"G' kg'", -3.5, "-3.5 kg"},
    });
}

TEST(GeneralText, UsesTheLocaleSeparator) {
    Options german("de-DE");
    expectRows({{"G", 3.25, "3,25"}, {"G", 3.14159265, "3,14159"}}, 0, german);
}

}  // namespace
