// How the command's messages show a value: one line, escapes, a cut.
#include <gtest/gtest.h>

#include <string>

#include "cli/output.h"

namespace {

using qtx::cli::inQuotes;

struct QuotedRow {
    std::string value;
    std::string shown;
};

// clang-format off
const QuotedRow kQuoted[] = {
    {"abc", "'abc'"},
    {"", "''"},
    {"a\nb\r\tc", "'a\\nb\\r\\tc'"},
    {"it's a \\", "'it\\'s a \\\\'"},
    {std::string("nul\0x", 5), "'nul\\x00x'"},
    {"\x1b[31mred\x7f", "'\\x1b[31mred\\x7f'"},
    {"\xff\xfe", "'\\xff\\xfe'"},                          // bytes that start no character
    {"\xc3", "'\\xc3'"},                                    // a sequence cut short
    {"\xc0\xaf", "'\\xc0\\xaf'"},                           // an overlong '/'
    {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},                  // a surrogate in UTF-8
    {"\xe2\x80\xae" "abc", "'\\u202eabc'"},                    // a direction override
    {"\xc2\x85line\xe2\x80\xa8", "'\\u0085line\\u2028'"},   // C1 next-line, line separator
    {"1\xc2\xa0\xe2\x82\xac \xf0\x9f\x98\x80", "'1\xc2\xa0\xe2\x82\xac \xf0\x9f\x98\x80'"},  // other characters as they are
    {std::string(64, 'x'), "'" + std::string(64, 'x') + "'"},
    {std::string(65, 'x'), "'" + std::string(64, 'x') + "\xe2\x80\xa6'"},
    {std::string(1000, '\n'), "'" + [] { std::string s; for (int k = 0; k < 64; ++k) s += "\\n"; return s; }() + "\xe2\x80\xa6'"},
    {std::string(63, 'x') + "\xe2\x82\xac\xe2\x82\xac", "'" + std::string(63, 'x') + "\xe2\x82\xac\xe2\x80\xa6'"},
};
// clang-format on

TEST(CliMessages, AValueIsQuotedOnOneLineWithEscapesAndACut) {
    for (const auto &row : kQuoted) {
        const std::string shown = inQuotes(row.value);
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(shown.find('\n'), std::string::npos);
    }
}

}  // namespace
