// Format codes as people write them, through the library: the text
// FMTFormatNumber and FMTFormatText give for each spelling of the notation.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "notation/notation.h"
#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxut_host.h"
#include "support/fixtures.h"

namespace {

using qtx::notation::compileNotation;

using qtx::test::kBase1900;
using qtx::test::kLeapDay1900;

class Formatter {
  public:
    explicit Formatter(const char *locale = "en-US") {
        DAOptionsSetLocale(options_, locale);
        UTSetLanguage(locale);
    }
    ~Formatter() {
        UTSetLanguage("en");
        UTCacheDestroy(cache_);
        DAOptionsDestroy(options_);
        CHStoreDestroy(store_);
    }

    // The text of value under code, or "error: ..." when the code does not compile.
    // Through the whole contract: the run, the value and the flags the compiled format asks for.
    std::string number(const std::string &code, double value, uint32_t *attribute = nullptr) {
        const auto compiled = compileNotation(store_, code);
        if (!compiled.ok) return "error: " + compiled.error.describe();
        const auto &format = compiled.format;
        return numberWith(qtx::notation::formatIdForValue(format, value),
                          qtx::notation::valueForFormat(format, value), attribute,
                          format.numberFlags);
    }

    std::string numberWith(uint32_t formatId, double value, uint32_t *attribute = nullptr,
                           uint32_t numberFlags = 0) {
        FMTWCHAR text[256], work[256];
        uint32_t attributeOut = 0, userValue = 0;
        const uint32_t length =
            FMTFormatNumber(nullptr, store_, text, 256, formatId, value, kBase1900, kLeapDay1900,
                            numberFlags, &attributeOut, &userValue, cache_, work, 0, options_);
        if (attribute) *attribute = attributeOut;
        std::string out;
        qtx::notation::utf16ToUtf8(text, length < 256 ? length : 255, out);
        return out;
    }

    std::string text(const std::string &code, const std::u16string &value) {
        const auto compiled = compileNotation(store_, code);
        if (!compiled.ok) return "error: " + compiled.error.describe();
        const uint32_t first =
            CHStoreAddText(store_, reinterpret_cast<const FMTWCHAR *>(value.data()),
                           static_cast<uint32_t>(value.size()));
        const FMTItem item{FMTITEM_TEXT, first, static_cast<uint32_t>(value.size()), 0};
        const uint32_t valueId = CHStoreAddItem(store_, &item, FMT_NO_ITEM);
        static FMTWCHAR out[FMTTEXT_ROOM];
        const uint32_t length = FMTFormatText(nullptr, store_, out, 0, compiled.format.textTag,
                                              valueId, FMTTEXT_FORMAT);
        std::string result;
        qtx::notation::utf16ToUtf8(out, length < FMTTEXT_ROOM ? length : FMTTEXT_ROOM, result);
        return result;
    }

    DAHANDLE options() const { return options_; }
    CHHANDLE store() const { return store_; }

  private:
    CHHANDLE store_ = CHStoreCreate();
    UTCACHE cache_ = UTCacheCreate();
    DAHANDLE options_ = DAOptionsCreate();
};

struct OutputRow {
    const char *code;
    double value;
    const char *text;
};

// Each row: a format code, a value, and the text the library gives (en-US).
constexpr OutputRow kNumberRows[] = {
    // placeholders and the decimal point
    {"0.00", 3.14159, "3.14"},
    {"0.00", -3.14159, "-3.14"},
    {"0", 0.5, "1"},
    {"000", 5, "005"},
    {"###", 5, "5"},
    {"\?\?\?", 5, "  5"},
    {"#.##", 0, "0.00"},  // '#' after the point shows zeros as the library does
    // grouping: one comma between placeholders, wherever it stands
    {"#,##0.00", 1234567.891, "1,234,567.89"},
    {"#,###,##0", 1234567.5, "1,234,568"},
    {"#,##0.00", 999.999, "1,000.00"},
    // percent and exponent (the exponent's sign is always written)
    {"0.0%", 0.123, "12.3%"},
    {"0.00E+00", 12345, "1.23E+04"},
    {"0.00E-00", 12345, "1.23E+04"},
    {"0.0e+00", 0.000123, "1.2E-04"},
    // General and the value's own text
    {"General", 1234.5, "1234.5"},
    {"general", 0.1, "0.1"},
    {"\"Total: \"General", 12, "Total: 12"},
    {"@", -1234.5, "-1234.5"},
    // literal text
    {"\"$\"#,##0.00", 1234.5, "$1,234.50"},
    {"0.0\" kg\"", 2.5, "2.5 kg"},
    {"\\x0", 7, "x7"},
    {"$ -+()^'{}<>=!&~0", 1, "$ -+()^'{}<>=!&~1"},
    {"€ 0", 1, "€ 1"},
    {"0_)", 1, "1 "},
    {"**0", 1, "1"},
    {"[$€-407] 0.00", 1.5, "€ 1.50"},
    {"[$USD] 0", 3, "USD 3"},
    {"0\"/\"0", 12, "1/2"},
    {"\"/\"0", 3, "/3"},  // a lone '/' stays a literal and does not make the format General
    {"0:00", 123, "1:23"},
    // engine-only codes
    {"[Currency]0.00", 1.5, "$1.50"},
    {"[Boolean]", 1, "TRUE"},
    {"[Boolean]", 0, "FALSE"},
    {"[Boolean]", -1, "TRUE"},  // engine codes write no sign of their own
    {"[Mask]0.00", 3.14, "*.**"},
    {"[Repeat:*]", 3, "***"},
    // fractions
    {"# ?/?", 3.14159, "3 1/7"},
    {"?/?", 0.25, "1/4"},
    {"# \?\?/\?\?", 0.85, "17/20"},
    {"# \?\?\?/\?\?\?", 123.456, "123 57/125"},
    {"# ?/2", 1.5, "1 1/2"},
    {"# ?/4", 1.5, "1 2/4"},
    {"# ?/8", 0.5, "4/8"},
    {"# \?\?/16", 0.1, "2/16"},
    {"# ?/10", 0.25, "3/10"},
    {"# \?\?/100", 0.875, "88/100"},
    {"# ?/?", -2.3, "-2 2/7"},
    // dates: 45352 is 1 March 2024 in the 1900 date system, 60 its 29 February 1900
    {"d dd ddd dddd", 45352, "1 01 Fri Friday"},
    {"m mm mmm mmmm mmmmm", 45352, "3 03 Mar March M"},
    {"yy yyyy", 45352, "24 2024"},
    {"dd/mm/yyyy", 45352, "01/03/2024"},
    {"d-mmm-yy", 45352, "1-Mar-24"},
    {"dd.mm.yyyy", 45352, "01.03.2024"},
    {"mmmm d, yyyy", 45352, "March 1, 2024"},
    {"d mmm yyyy", 60, "28 Feb 1900"},
    {"d mmm yyyy", 61, "1 Mar 1900"},
    {"[ShortDate]", 45352, "3/1/2024"},
    {"[LongDate]", 45352, "Friday,March 1, 2024"},
    {"[$-F800]", 45352, "Friday,March 1, 2024"},
    // times: minutes after hours or before seconds; hours without AM/PM on the 24-hour clock
    {"h:mm:ss", 0.75, "18:00:00"},
    {"h", 0.75, "18"},
    {"hh:mm AM/PM", 0.75, "06:00 PM"},
    {"h:mm a/p", 0.25, "6:00 AM"},
    {"mm:ss", 90.0 / 86400, "01:30"},
    {"s", 7.0 / 86400, "07"},
    {"h\"h\" m\"m\"", 0.5625, "13h 30m"},
    {"hh/mm", 0.5625, "13/30"},
    {"yyyy-mm-dd hh:mm", 45352.5625, "2024-03-01 13:30"},
    {"m/d h:m", 45352.5625, "3/1 13:30"},
    {"[Hour24]h AM/PM", 0.75, "18 PM"},
    // longer runs read as the longest code of their letter; aaa and aaaa are weekday names
    {"y yyy yyyyy", 45352, "24 2024 2024"},
    {"dddddd mmmmmm", 45352, "Friday March"},
    {"aaa aaaa", 45352, "Fri Friday"},
    {"hhh:mm:sss", 0.75, "18:00:00"},
    {"s:m", 97.0 / 86400, "37:1"},  // a minute right after seconds
    {"yyyy7", 45352, "20247"},      // a digit in a date is a literal
    // sections: negatives to the second as magnitude, zero to the third
    {"#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
    {"#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
    {"#,##0.00;(#,##0.00)", 0, "0.00"},
    {"0;-0;\"zero\"", -5, "-5"},
    {"0;-0;\"zero\"", 0, "zero"},
    {"0;;", 5, "5"},
    {"0;;", -5, ""},
    {"0;;", 0, ""},
    {"0;0;0;@", -5, "5"},
    {"0.00;@", -5, "-5.00"},  // a last section of '@' is the text section, not the negatives
    {"0;-0;@", 0, "0"},
    // the zero section's '?' and '#' show a zero as a space and as nothing, beside literals too
    {"0;-0;\"-\"??_)", 0, "-   "},
    {"0;-0;#\"x\"", 0, "x"},
    {"0;-0;#,##0", 0, "0"},
    {"0;-0;?.00", 0, " 0.00"},  // a point writes the zero as the library does
    {"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", 0, " $-   "},
    {"_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)", -2, " $(2.00)"},
    // conditions: the first that holds, with the value's sign; the rest to the first section
    // without one
    {"[<100]\"small \"0;\"big \"0", 5, "small 5"},
    {"[<100]\"small \"0;\"big \"0", 500, "big 500"},
    {"[<100]\"small \"0;\"big \"0", -5, "-small 5"},
    {"[>=5]0;[<0]0;0.0", 7, "7"},
    {"[>=5]0;[<0]0;0.0", -3, "3"},  // only negatives meet [<0]: the magnitude
    {"[>=5]0;[<0]0;0.0", 2, "2.0"},
    {"[=0]\"none\"", 0, "none"},
    {"[=0]\"none\"", 3, "3"},  // no condition holds: General
    {"[<>1]0;0.0", 1, "1.0"},
    {"[<>1]0;0.0", 2, "2"},
    {"[<=-1.5]0.0;0", -2, "2.0"},  // only negatives meet the condition: the magnitude
    {"[<=-1.5]0.0;0", -1, "1"},    // the rest, after a single <=: the magnitude too
    {"[>1e3]0;0.0", 1001, "1001"},
    {"[>1e3]0;0.0", 999, "999.0"},
    // scaling commas: a comma after the last digit placeholder divides by 1000
    {"#,##0,", 1234567, "1,235"},
    {"0.0,,\"M\"", 2500000, "2.5M"},
    {"0,", 3000000, "3000"},
    {"0.000,", 1, "0.001"},
    {"0.0,,", 1e6 * 0.3, "0.3"},  // scaled in the decimal digits: no binary noise
    {"#,##0,;(#,##0,)", -1500, "(2)"},
    {"0,\"K\";0", 1500, "2K"},
    {"0,;0,,", -2500000, "3"},  // each section its own scale
    // the scale applies after the section is chosen on the value as written
    {"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 1500000, "1.5M"},
    {"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 1500, "1.5K"},
    {"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", 15, "15"},
    {"[>=1000000]0.0,,\"M\";[>=1000]0.0,\"K\";0", -1500, "-1500"},
    {"[<-1000]0,\"K\";0", -5000, "5K"},  // only negatives meet it: the scaled magnitude
    // commas elsewhere: grouping between placeholders, else dropped or literal
    {"0.0,0", 1.25, "1.25"},
    {",0", 5, ",5"},
    {"0 , 0", 12, "1 , 2"},
    // conditions that only negative numbers meet show the magnitude
    {"[<-4]\"n\"0", -5, "n5"},
    {"[=-2]\"n\"0;0", -2, "n2"},
    {"[<=0]\"n\"0", -3, "-n3"},  // zero meets it too: the sign stays
    {"[>-10]\"n\"0", -3, "-n3"},
    // values no condition takes: the section without one, General, or ######
    {"[>=10]\"big \"0;\"rest \"0", -3, "-rest 3"},  // after a single >=: the sign
    {"[=7]\"seven\";\"other \"0", -3, "-other 3"},
    {"[<-10]\"low\"", 5, "5"},
    {"[<-10]\"low\"", -5, "5"},  // after a single <: the magnitude, as General
    {"[>10]\"high\"", -5, "-5"},
    {"[>10]\"high\";[<-10]\"low\"", 5, "######"},
    {"[>10]\"high\";[<-10]\"low\";\"mid \"0", -5, "-mid 5"},
    // a section without digits writes the sign for them; a negative date shows ######
    {"\"n/a\"", -1, "-n/a"},
    {"\"n/a\"", 1, "n/a"},
    {"x;\"neg\"", -1, "neg"},
    {"d mmm yyyy", -1, "######"},
    {"[h]:mm", -0.5, "######"},
    {"d;\"before\"", -1, "before"},
    // only a text section: numbers show as General
    {"@@", -1.5, "-1.5"},
    {"\"bar \"@", 2, "2"},
    // an exponent of one placeholder shows as few digits as it needs
    {"0.0E+0", 12345, "1.2E+4"},
    {"0.0E+0", 1.5e-12, "1.5E-12"},
    {"0.0E+00", 12345, "1.2E+04"},
    {"##0.0E+0", 0.05, "50.0E-3"},
    {"0 E+ 0", 1e7, "1 E+0 7"},  // a literal between: the library's two digits
    // elapsed time
    {"[h]:mm:ss", 1.5, "36:00:00"},
    {"[hh]:mm", 0.0625, "01:30"},
    {"[mm]:ss", 0.0625, "90:00"},
    {"[m]", 0.0625, "90"},
};

TEST(NotationOutput, NumbersShowAsTheCodeSays) {
    Formatter formatter;
    for (const auto &row : kNumberRows)
        EXPECT_EQ(formatter.number(row.code, row.value), row.text)
            << "format " << row.code << " value " << row.value;
}

TEST(NotationOutput, ColoursComeBackAsTheirPaletteIndex) {
    Formatter formatter;
    uint32_t attribute = 0;
    EXPECT_EQ(formatter.number("[Red]0.0", 5, &attribute), "5.0");
    EXPECT_EQ(attribute, 3u);
    EXPECT_EQ(formatter.number("[Color17]0", 5, &attribute), "5");
    EXPECT_EQ(attribute, 17u);
    EXPECT_EQ(formatter.number("[Blue]0;[Red]0", -5, &attribute), "5");
    EXPECT_EQ(attribute, 3u);  // the section's own colour
}

// The scaled value is the value's decimal digits moved, not a binary
// quotient: 1234567.89 / 1000 in doubles is 1234.5678899999998.
TEST(NotationOutput, ScalingMovesTheDecimalDigits) {
    Formatter formatter;
    const auto compiled = compileNotation(formatter.store(), "0.0000000000,;0,,");
    ASSERT_TRUE(compiled.ok);
    EXPECT_EQ(qtx::notation::valueForFormat(compiled.format, 1234567.89), 1234.56789);
    EXPECT_EQ(qtx::notation::valueForFormat(compiled.format, -3e6),
              3.0);  // the negative section's magnitude
    EXPECT_EQ(qtx::notation::valueForFormat(compiled.format, 1e-300), 1e-303);
    EXPECT_EQ(qtx::notation::valueForFormat(compiled.format, 0.0), 0.0);
    EXPECT_NE(qtx::notation::formatIdForValue(compiled.format, 5), compiled.format.formatId);
    const auto plain = compileNotation(formatter.store(), "[>5]0;0.0");
    ASSERT_TRUE(plain.ok);
    EXPECT_EQ(qtx::notation::formatIdForValue(plain.format, 7), plain.format.formatId);
    EXPECT_EQ(qtx::notation::valueForFormat(plain.format, -7), -7.0);
}

// Separators, currency and the AM/PM texts are the locale's, not the code's characters.
TEST(NotationOutput, SeparatorsComeFromTheLocale) {
    Formatter german("de-DE");
    EXPECT_EQ(german.number("#,##0.00", 1234.5), "1.234,50");
    EXPECT_EQ(german.number("dd/mm/yyyy h:mm", 45352.5625), "01.03.2024 13:30");
    EXPECT_EQ(german.number("dd\"/\"mm", 45352), "01/03");  // a quoted '/' stays itself
    EXPECT_EQ(german.number("dddd", 45352), "Freitag");
    Formatter korean("ko-KR");
    EXPECT_EQ(korean.number("h:mm AM/PM", 0.75), "6:00 오후");
    Formatter arabic("ar-EG");  // a one-character 16-bit designator
    EXPECT_EQ(arabic.number("h:mm AM/PM", 0.75), "6:00 م");
}

struct TextRow {
    const char *code;
    const char16_t *value;
    const char *text;
};

// Each row: a format code, a text value, and what FMTFormatText gives with
// the code's text section.
constexpr TextRow kTextRows[] = {
    {"\"<\"@\">\"", u"abc", "<abc>"},
    {"0.00;-0.00;0;\"Name: \"@", u"Ada", "Name: Ada"},
    {"0;0;0;@\" and \"@", u"x", "x and x"},
    {"0;0;0;\"fixed\"", u"ignored", "fixed"},
    {"mmmm d, yyyy;@", u"2024", "2024"},
    {"@@", u"ab", "abab"},
    {"@ \"foo\"", u"x", "x foo"},
    {"0;0;0;General", u"as is", "as is"},
    {"0;0;0;General\"!\"", u"as is", "as is!"},
    {"0.00;\"(\"@\")\"", u"n/a", "(n/a)"},
};

TEST(NotationOutput, TheTextSectionWrapsTextValues) {
    Formatter formatter;
    for (const auto &row : kTextRows)
        EXPECT_EQ(formatter.text(row.code, row.value), row.text) << "format " << row.code;
}

// One compiled format and the cache serve every value, each in its section.
TEST(NotationOutput, ACachedFormatKeepsItsSections) {
    Formatter formatter;
    const auto again = compileNotation(formatter.store(), "0.0;(0.0);\"zero\"");
    ASSERT_TRUE(again.ok);
    const char *expected[] = {"1.0", "(1.0)", "zero", "(2.0)", "3.0", "zero"};
    const double values[] = {1, -1, 0, -2, 3, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(formatter.numberWith(again.format.formatId, values[k]), expected[k]) << k;
}

// Whatever compiles formats every value within the library's 255 characters.
TEST(NotationOutput, EveryCompiledCodeFormatsEveryValue) {
    const std::string alphabet = "0#?.,%E+-@\"\\_*[]$;<>=/:dmyhsAMPG Red h]x1";
    const double values[] = {0.0,     -0.0,       1.5,      -1234.5678, 1e300,
                             -1e-300, 45352.5625, 0.999999, 1e15,       -7};
    std::mt19937 random(2024);
    Formatter formatter;
    int compiled = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string code;
        const std::size_t length = random() % 16;
        for (std::size_t k = 0; k < length; ++k) code += alphabet[random() % alphabet.size()];
        for (double value : values) {
            const std::string text = formatter.number(code, value);
            if (text.rfind("error: ", 0) == 0) break;
            ++compiled;
            EXPECT_LE(text.size(), 255u * 3) << code;
        }
    }
    EXPECT_GT(compiled, 1000);
}

}  // namespace
