// The notation compiler: which items each spelling gives, which texts are
// refused and where, and that no input breaks it.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "notation/notation.h"
#include "qtxch_store.h"

namespace {

using qtx::notation::compileNotation;
using qtx::notation::describeRun;

// Owns one library store for the length of a scope: created with the object, destroyed in the
// destructor. An ASSERT that fails returns from the test at once, and the store is still released
// on that way out. Pass it by reference or through its handle; a copy would hold the same handle
// and destroy it a second time.
struct Store {
    CHHANDLE handle = CHStoreCreate();
    ~Store() { CHStoreDestroy(handle); }
};

// Compiles the code in a store of its own, so a row's result cannot depend on the rows before it.
// Success gives the run as text and refusal gives "error: " and the described error, which lets
// both tables go through this one function. With no options passed, the compiler's default rules
// apply, the ones whose numberFlags are 0; they refuse "# ?/3", which the display rules accept.
std::string itemsOf(const std::string &code) {
    Store store;
    const auto result = compileNotation(store.handle, code);
    if (!result.ok) return "error: " + result.error.describe();
    // The run is read back through the store, so this has to happen before the local store goes
    // out of scope; the returned string no longer needs it.
    return describeRun(store.handle, result.format.formatId);
}

// A row's items are the main section first, then the sections its tests jump to, labelled s2, s3
// and so on. For example "0.0_;(0.0)" starts with if<0->s2,magnitude: -1.5 goes to s2 without its
// sign, and s2 puts the brackets round it, giving "(1.5)". Dates send negative values to s6, which
// holds only '######'.
struct ItemRow {
    const char *code;
    // Compared as a whole string, so spaces, quotes and section labels must be just as describeRun
    // writes them. The closing "end" belongs to the text as well; the empty code gives nothing but
    // that word.
    const char *items;
};

// Each row: the format code, and the run it compiles to (see describeRun).
constexpr ItemRow kItemRows[] = {
    // digits, decimal point, grouping, percent, exponent
    {"0.00", "0 . 0 0 end"},
    {"#", "# end"},
    {"\?\?\?", "? ? ? end"},
    {"#,##0", ", # # # 0 end"},
    {"#,###,##0.00", ", # # # # # # 0 . 0 0 end"},
    {"\"$\"#,##0", "'$' , # # # 0 end"},
    {"0.0%", "0 . 0 % end"},
    {"0.00E+00", "0 . 0 0 E 0 0 end"},
    {"0e-0", "0 E 0 end"},
    {"##0.0E+0", "# # 0 . 0 E 0 end"},
    {"General", "General end"},
    {"gEnErAl", "General end"},
    {"\"Total: \"General", "'Total: ' General end"},
    {"@", "General end s1: @ end"},  // numbers show as General
    // literal text, merged with its neighbours
    {"\"kg\" 0", "'kg ' 0 end"},
    {"0\" m\"\"/s\"", "0 ' m/s' end"},
    {"\\x0", "'x' 0 end"},
    {"$ -+()^'{}<>=!&~0", "'$ -+()^'{}<>=!&~' 0 end"},
    {"€0", "'€' 0 end"},
    {"0_)", "0 ' ' end"},
    {"*-0", "0 end"},
    // letters and digits that are not codes stand for themselves
    {"a\\/b", "if<0->s7,magnitude 'a/b' end s7: '-' 'a/b' end"},
    {"x.0", "'x' . 0 end"},
    {"0 kg", "0 ' kg' end"},
    {"A\"TODO\"", "if<0->s7,magnitude 'ATODO' end s7: '-' 'ATODO' end"},
    {"aa 0", "'aa ' 0 end"},
    {"0|1", "0 '|1' end"},
    {"123", "if<0->s7,magnitude '123' end s7: '-' '123' end"},
    {"#.#x#0", "# . # 'x' # 0 end"},
    {"\"a\"/\"b\"", "if<0->s7,magnitude 'a/b' end s7: '-' 'a/b' end"},
    {"0 \"/\" 0", "0 ' / ' 0 end"},
    // a lone '/' literal must not turn the format into General
    {"\"/\"", "if<0->s7,magnitude literal_char chr(/) end s7: '-' literal_char chr(/) end"},
    {"\\/0", "literal_char chr(/) 0 end"},
    {"0:0", "0 ':' 0 end"},
    // currency and locale brackets
    {"[$€-407]#,##0.00", "'€' , # # # 0 . 0 0 end"},
    {"[$USD] 0", "'USD ' 0 end"},
    {"[$-409]d", "if<0->s6 day end s6: '######' end"},
    {"[$-F800]", "if<0->s6 long_date end s6: '######' end"},
    {"[$-x-sysdate]", "if<0->s6 long_date end s6: '######' end"},
    // colours
    {"[Red]0", "attr(3) 0 end"},
    {"[BLACK]0", "attr(1) 0 end"},
    {"[Color17]0", "attr(17) 0 end"},
    // Spaced colour numbers read as spreadsheets read them; Color0 is no colour.
    {"[color 3]0", "attr(3) 0 end"},
    {"[Color 12]0", "attr(12) 0 end"},
    {"[color 0]0", "0 end"},
    // '_' before ';' is one space, and the ';' still ends the section.
    {"0.0_;(0.0)", "if<0->s2,magnitude 0 . 0 ' ' end s2: '(' 0 . 0 ')' end"},
    // Fractional and elapsed seconds: the compiler's own codes.
    {"ss.00", "if<0->s6 second_2 '.' second_digit second_digit end s6: '######' end"},
    {"h:[ss]",
     "if<0->s6 hour24 hour time_separator elapsed two_digits elapsed_seconds end s6: '######' end"},
    {"0[Blue]", "attr(5) 0 end"},
    // implicit sections
    {"#,##0.00;(#,##0.00)",
     "if<0->s2,magnitude , # # # 0 . 0 0 end s2: '(' , # # # 0 . 0 0 ')' end"},
    {"0;-0;\"zero\"", "if<0->s2,magnitude if=0->s3,magnitude 0 end s2: '-' 0 end s3: 'zero' end"},
    {"[Blue]0;[Red]0", "if<0->s2,magnitude attr(5) 0 end s2: attr(3) 0 end"},
    {"0;;", "if<0->s2,magnitude if=0->s3,magnitude 0 end s2: blank end s3: blank end"},
    {";", "if<0->s2,magnitude blank end s2: blank end"},
    {"", "end"},
    {"0;-0;0;\"text \"@",
     "if<0->s2,magnitude if=0->s3,magnitude 0 end s2: '-' 0 end s3: 0 end s4: 'text ' @ end"},
    {"[$-409]mmmm d, yyyy;@",
     "if<0->s6 month_name ' ' day ', ' year_4 end s6: '######' end s2: @ end"},
    {"0.00;-0.00;\"[\"@\"]\"",
     "if<0->s2,magnitude 0 . 0 0 end s2: '-' 0 . 0 0 end s3: '[' @ ']' end"},
    {"0;0 @", "if<0->s2,magnitude 0 end s2: 0 ' ' @ end"},  // digits make it a number section
    // conditions: sign kept, the rest to the first section without one
    {"[<100]0;0.0", "if<100->s1 0 . 0 end s1: 0 end"},
    {"[>=5]0;[<0]-0;0.0", "if>=5->s1 if<0->s2,magnitude 0 . 0 end s1: 0 end s2: '-' 0 end"},
    {"[=0]\"none\"", "if=0->s1 General end s1: 'none' end"},  // other values: General
    {"[<>1]0;[<=-1.5]0.0", "if<>1->s1 if<=-1.5->s2,magnitude '######' end s1: 0 end s2: 0 . 0 end"},
    {"[>1e3]0;0", "if>1000->s1 0 end s1: 0 end"},
    {"0;[Red][<-10]0", "if<-10->s2,magnitude 0 end s2: attr(3) 0 end"},
    // fractions, with or without "# "
    {"# ?/?", "?/? end"},
    {"?/?", "?/? end"},
    {"# \?\?/\?\?", "\?\?/\?\? end"},
    {"\?\?\?/\?\?\?", "\?\?\?/\?\?\? end"},
    {"# ?/2", "?/2 end"},
    {"?/4", "?/4 end"},
    {"# ?/8", "?/8 end"},
    {"# \?\?/16", "\?\?/16 end"},
    {"?/10", "?/10 end"},
    {"# \?\?/100", "\?\?/100 end"},
    {"[Red]# ?/?", "attr(3) ?/? end"},
    // dates
    {"d dd ddd dddd",
     "if<0->s6 day ' ' day_2 ' ' day_name_short ' ' day_name end s6: '######' end"},
    {"m mm mmm mmmm mmmmm",
     "if<0->s6 month ' ' month_2 ' ' month_name_short ' ' month_name ' ' month_initial end s6: "
     "'######' end"},
    {"yy yyyy", "if<0->s6 year_2 ' ' year_4 end s6: '######' end"},
    {"dd/mm/yyyy",
     "if<0->s6 day_2 date_separator month_2 date_separator year_4 end s6: '######' end"},
    {"d-mmm-yy", "if<0->s6 day '-' month_name_short '-' year_2 end s6: '######' end"},
    {"dd.mm.yyyy", "if<0->s6 day_2 '.' month_2 '.' year_4 end s6: '######' end"},
    {"mmmm d, yyyy", "if<0->s6 month_name ' ' day ', ' year_4 end s6: '######' end"},
    {"DD/MM/YYYY",
     "if<0->s6 day_2 date_separator month_2 date_separator year_4 end s6: '######' end"},
    // times: minutes after an hour or before seconds; 24-hour clock without AM/PM
    {"h:mm:ss",
     "if<0->s6 hour24 hour time_separator minute_2 time_separator second_2 end s6: '######' end"},
    {"hh:mm AM/PM", "if<0->s6 hour_2 time_separator minute_2 ' ' ampm end s6: '######' end"},
    {"h:mm a/p", "if<0->s6 hour time_separator minute_2 ' ' ampm end s6: '######' end"},
    {"mm:ss", "if<0->s6 minute_2 time_separator second_2 end s6: '######' end"},
    {"s", "if<0->s6 second_2 end s6: '######' end"},
    {"h\"h\" m\"m\"", "if<0->s6 hour24 hour 'h ' minute 'm' end s6: '######' end"},
    {"yyyy-mm-dd hh:mm",
     "if<0->s6 hour24 year_4 '-' month_2 '-' day_2 ' ' hour_2 time_separator minute_2 end s6: "
     "'######' end"},
    {"m/d h:m",
     "if<0->s6 hour24 month date_separator day ' ' hour time_separator minute end s6: '######' "
     "end"},
    {"hh/mm", "if<0->s6 hour24 hour_2 literal_char chr(/) minute_2 end s6: '######' end"},
    {"mm:dd", "if<0->s6 month_2 ':' day_2 end s6: '######' end"},
    // runs longer than a code read as the longest code of their letter
    {"y yyy yyyyy", "if<0->s6 year_2 ' ' year_4 ' ' year_4 end s6: '######' end"},
    {"ddddd", "if<0->s6 day_name end s6: '######' end"},
    {"mmmmmm", "if<0->s6 month_name end s6: '######' end"},
    {"hhh:mm", "if<0->s6 hour24 hour_2 time_separator minute_2 end s6: '######' end"},
    {"sss", "if<0->s6 second_2 end s6: '######' end"},
    {"hhh:mmm:sss",
     "if<0->s6 hour24 hour_2 time_separator month_name_short time_separator second_2 end s6: "
     "'######' end"},
    {"aaa aaaa", "if<0->s6 day_name_short ' ' day_name end s6: '######' end"},
    {"s:m",
     "if<0->s6 second_2 time_separator minute end s6: '######' end"},  // a minute after seconds
    {"hh:mm:ss AM/P",
     "if<0->s6 hour24 hour_2 time_separator minute_2 time_separator second_2 ' A' month "
     "date_separator 'P' end s6: '######' end"},
    {"yyyy1", "if<0->s6 year_4 '1' end s6: '######' end"},
    // elapsed time
    {"[h]:mm:ss",
     "if<0->s6 hour24 elapsed hour time_separator minute_2 time_separator second_2 end s6: "
     "'######' end"},
    {"[hh]", "if<0->s6 hour24 elapsed hour_2 end s6: '######' end"},
    {"[mm]:ss", "if<0->s6 elapsed_minutes time_separator second_2 end s6: '######' end"},
    {"[m]", "if<0->s6 elapsed_minutes end s6: '######' end"},
    // engine-only codes
    {"[Currency]0", "currency 0 end"},
    {"[Boolean]", "boolean end"},
    {"[Mask]0.00", "mask 0 . 0 0 end"},
    {"[Repeat:*]", "repeat_char chr(*) end"},
    {"[Repeat:/]", "repeat_char chr(/) end"},
    {"[ShortDate]", "if<0->s6 short_date end s6: '######' end"},
    {"[LongDate]", "if<0->s6 long_date end s6: '######' end"},
    {"[Hour24]", "hour24 end"},
};

TEST(NotationItems, EachSpellingGivesItsItems) {
    // EXPECT rather than ASSERT, so one wrong row does not hide the ones after it; the streamed
    // code tells which row failed.
    for (const auto &row : kItemRows)
        EXPECT_EQ(itemsOf(row.code), row.items) << "format: " << row.code;
}

// Positions count from 1 and in characters, not bytes. In "€0\"" the euro sign takes three bytes,
// yet the open quote is reported at 3: euro 1, zero 2, quote 3. In "hh:mm:ss.0000" the position is
// 13, the fourth digit after the point, which is the first one too many.
struct ErrorRow {
    const char *code;
    // The message and its " at N" ending, without the "error: " that itemsOf puts in front; the
    // test adds that prefix before comparing.
    const char *error;
};

// Each row: a format code the compiler refuses, and the message with its position.
constexpr ErrorRow kErrorRows[] = {
    {"0.00\"abc", "unclosed quote at 5"},
    {"€0\"", "unclosed quote at 3"},
    {"hh:mm:ss.0000", "unsupported: more than 3 digits of a second at 13"},
    {"[sss]", "unsupported: [sss] at 1"},
    {"B1dd", "unsupported: calendar 'B1' at 1"},
    {"yyyy e", "unsupported: era year 'e' at 6"},
    {"ggg", "unsupported: era 'g' at 1"},
    {"0E0", "unsupported: 'E' without '+' or '-' at 2"},
    {"0;0;0;0;0", "too many sections (at most 4) at 8"},
    {"[Red", "unclosed '[' at 1"},
    {"0[]", "empty '[]' at 2"},
    {"0\\", "'\\' needs a character after it at 2"},
    {"0_", "'_' needs a character after it at 2"},
    {"0.0.0", "unsupported: second decimal point at 4"},
    {"0E+", "exponent needs digit placeholders after it at 2"},
    {"E+0", "exponent needs a digit placeholder before it at 1"},
    {"0E+0.0", "unsupported: decimal point in the exponent at 5"},
    {"# ?/3",
     "unsupported fraction '# \?/3': write # \?/\?, # \?\?/\?\?, # \?\?\?/\?\?\? or one of the "
     "denominators 2, 4, "
     "8, 16, 10, 100 at 1"},
    {"0 ?/?",
     "unsupported fraction '0 \?/\?': write # \?/\?, # \?\?/\?\?, # \?\?\?/\?\?\? or one of the "
     "denominators 2, 4, "
     "8, 16, 10, 100 at 1"},
    {"# ?/? %", "unsupported: a fraction holds only its placeholders (# ?/?) at 1"},
    {"[Color57]0", "unsupported: colour [Color57] (Color0 to Color56) at 1"},
    {"#\\:#=/=0",
     "unsupported: text between a fraction's digits and its '/' (write # ?/? or quote the '/') at "
     "6"},
    {"0 x/ 0",
     "unsupported: text between a fraction's digits and its '/' (write # ?/? or quote the '/') at "
     "4"},
    {"[Red][Blue]0", "a section holds one colour at 6"},
    {"[<abc]0", "bad number in condition at 1"},
    {"[>1e999]0", "bad number in condition at 1"},
    {"[<1][>2]0", "a section holds one condition at 5"},
    {"[Foo]0", "unknown code [Foo] at 1"},
    {"[DBNum1]0", "unsupported: digit system [DBNum1] at 1"},
    {"[$-F400]h", "unsupported: system long time [$-F400] at 1"},
    {"[$-1010409]d", "unsupported: calendar or digit system in [$-1010409] at 1"},
    {"[$-zz]0", "bad locale id in [$...]: zz at 1"},
    {"[Repeat:ab]", "[Repeat:c] needs one character up to U+00FF at 1"},
    {"[Repeat:€]", "[Repeat:c] needs one character up to U+00FF at 1"},
    {"[hhh]", "unsupported: [hhh] at 1"},
    {"yyyy 0", "unsupported: digit placeholders in a date or time format at 6"},
    {"d %", "unsupported: '%' in a date or time format at 3"},
    {"0;0;0;0", "the text section holds only literal text, '@' and General at 7"},
    {"0;0;0;[<1]@", "the text section cannot hold a condition at 7"},
    {"\t0", "unexpected control character at 1"},
    {"\xff", "invalid UTF-8 at 1"},
    {"0\xc3", "invalid UTF-8 at 2"},
    {"0\xed\xa0\x80", "invalid UTF-8 at 2"},  // a surrogate
    {"\xe0\x80\xaf", "invalid UTF-8 at 1"},   // overlong '/'
};

TEST(NotationItems, RefusedCodesNameTheProblemAndItsPosition) {
    // The full wording is compared along with the position, so rewording a compiler message means
    // changing its row here too.
    for (const auto &row : kErrorRows)
        EXPECT_EQ(itemsOf(row.code), std::string("error: ") + row.error) << "format: " << row.code;
}

// Number of records in one section of the store. The count starts at zero, so the result is
// defined even if the call leaves it untouched.
uint32_t recordCount(CHHANDLE store, uint32_t section) {
    uint32_t count = 0;
    CHGetItemCount(store, section, &count);
    return count;
}

TEST(NotationItems, ARefusedCodeWritesNothing) {
    Store store;
    // A good format goes in first, so the counts below are compared in a store already in use and
    // not in an empty one. Its '@' section also gives the store a text section to register.
    ASSERT_TRUE(compileNotation(store.handle, "0;0;0;@").ok);
    // Both snapshots list the same four store sections in the same order, because the loop at the
    // end pairs them by index. A section added to one must be added to the other, and the loop's
    // bound raised.
    const uint32_t before[] = {
        recordCount(store.handle, FMTSECT_ITEMS), recordCount(store.handle, FMTSECT_TEXT),
        recordCount(store.handle, FMTSECT_TAGS), recordCount(store.handle, FMTSECT_VALUES)};
    // Five sections, one more than allowed. The conditions, the quoted text and the '@' section
    // all come before the surplus one, so a compiler that wrote records while still reading would
    // leave some behind and change the counts.
    EXPECT_FALSE(compileNotation(store.handle, "[<5]\"ab\"0;[>1]0;0;\"x\"@;0").ok);
    const uint32_t after[] = {
        recordCount(store.handle, FMTSECT_ITEMS), recordCount(store.handle, FMTSECT_TEXT),
        recordCount(store.handle, FMTSECT_TAGS), recordCount(store.handle, FMTSECT_VALUES)};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(before[k], after[k]) << "section index " << k;
}

// A format with a text section has a textTag equal to its own formatId, whether that section is
// the fourth or the only one. Without a text section textTag is FMT_NO_ITEM, so callers must
// compare with that before using it.
TEST(NotationItems, TheTextSectionIsRegisteredUnderTheFormatId) {
    Store store;
    const auto four = compileNotation(store.handle, "0;-0;0;\"<\"@\">\"");
    ASSERT_TRUE(four.ok);
    EXPECT_EQ(four.format.textTag, four.format.formatId);
    const auto sole = compileNotation(store.handle, "\"Name: \"@");
    ASSERT_TRUE(sole.ok);
    EXPECT_EQ(sole.format.textTag, sole.format.formatId);
    // Two number sections and no '@', so there is nothing to register.
    const auto none = compileNotation(store.handle, "0;-0");
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.format.textTag, FMT_NO_ITEM);
    // Records {itemId, change, tag}: the four-section format's record points at its fourth section.
    FMTTagRecord record{};
    uint32_t first = 0;
    // Index 0 is the record of the four-section format because that one was compiled first into a
    // fresh store. Moving another compile with a text section ahead of it would make the checks
    // below look at the wrong record.
    ASSERT_EQ(CHGetItemId(store.handle, FMTSECT_TAGS, 0, &first), 0);
    ASSERT_EQ(CHGetItem(store.handle, FMTSECT_TAGS, first, &record, nullptr), 0);
    EXPECT_EQ(record.change, FMT_CHANGE_FORMAT);
    EXPECT_EQ(record.tag, four.format.formatId);
    // The record leads straight to the text section and not to the start of the format: the
    // described run opens with the label s4 and has none of the three number sections.
    EXPECT_EQ(describeRun(store.handle, record.itemId), "s4: '<' @ '>' end");
}

// textAttribute takes the colour of the text section alone, as the number that attr() shows in the
// item rows, and 0 stands for none. So "[Blue]0;-0;0;@" gives 0, since the blue belongs to the
// first section, while "0;-0;0;[Red]@" gives 3.
TEST(NotationItems, TheTextSectionsColourIsKeptForTheCaller) {
    Store store;
    struct Case {
        const char *code;
        uint32_t colour;
    };
    const Case cases[] = {
        {"0;-0;0;[Red]@", 3}, {"[Blue]0;-0;0;@", 0}, {"[Color17]@", 17}, {"0;-0", 0}};
    // The cases share one store, so each format is compiled beside the records of those before it.
    for (const auto &c : cases) {
        const auto compiled = compileNotation(store.handle, c.code);
        ASSERT_TRUE(compiled.ok) << c.code;
        EXPECT_EQ(compiled.format.textAttribute, c.colour) << c.code;
    }
}

// The limit holds for a section, not for the whole code. Each literal character takes a slot and
// so does the digit, while the quotes take none: 255 letters and a '0' make 256 and pass, 256
// letters and a '0' make 257 and are refused. The error is at 3, where the second section begins
// after "0;".
TEST(NotationItems, ASectionOfMoreThan256SlotsIsRefused) {
    EXPECT_EQ(itemsOf("\"" + std::string(255, 'x') + "\"0"),
              "'" + std::string(255, 'x') + "' 0 end");
    EXPECT_EQ(itemsOf("0;\"" + std::string(256, 'x') + "\"0"),
              "error: section too long: 257 characters and codes (at most 256) at 3");
}

// Untrusted text: every byte sequence gives a format or an error with a
// position inside the text, and the run it gives can be walked to its end.
TEST(NotationItems, AnyBytesGiveAFormatOrAnError) {
    // The seed is fixed and mt19937's sequence is set by the standard, so the same codes come up
    // on every run and a failure can be repeated.
    std::mt19937 random(12345);
    // Mostly characters that mean something in a format code, so random picks often get past the
    // first checks. The last three bytes are the two halves of a UTF-8 'é', picked one at a time
    // and so often left broken, and 0xFF, which UTF-8 never uses.
    const std::string alphabet =
        "0#?.,%E+-e@\"\\_*[]$;<>=/:dmyhsAMPGeneral Red Color1 h]x\xc3\xa9\xff";
    // One store serves all the rounds, so later formats are compiled and walked among the records
    // of thousands of earlier ones.
    Store store;
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 23, so the empty code is tried too; it is a valid format.
        const std::size_t length = random() % 24;
        std::string code;
        for (std::size_t k = 0; k < length; ++k) {
            // One round in four takes raw bytes from 0 to 255, zero bytes included; the others
            // draw from the alphabet.
            code += round % 4 == 0 ? static_cast<char>(random() & 0xFF)
                                   : alphabet[random() % alphabet.size()];
        }
        const auto result = compileNotation(store.handle, code);
        if (result.ok) {
            const std::string run = describeRun(store.handle, result.format.formatId);
            // The shortest run is the bare "end", three characters long, so 3 is the least a
            // complete description can have.
            EXPECT_GE(run.size(), 3u) << code;
        } else {
            // Positions count characters from 1 and size() counts bytes, which are never fewer, so
            // the bound also holds for multi-byte text. The extra 1 allows an error reported just
            // past the last character.
            EXPECT_LE(result.error.position, code.size() + 1) << code;
            EXPECT_FALSE(result.error.message.empty()) << code;
        }
    }
}

}  // namespace
