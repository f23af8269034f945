// Rows as CSV, TSV and JSON lines.
#include "sheet/delimited.h"

#include <gtest/gtest.h>

namespace {

using qtx::sheet::RowFormat;

// What needs quotes depends on the separator: a tab is plain in CSV and quoted in TSV, a comma the
// other way round. Quotes and line breaks, a lone carriage return included, need them in CSV. A
// row without cells is a blank line in CSV and [] in JSON.
TEST(Delimited, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        std::vector<std::string> cells;
        RowFormat format;
        const char *line;
    } cases[] = {
        {{"a", "", "1,234.50"}, RowFormat::Csv, "a,,\"1,234.50\"\n"},
        {{"say \"hi\"", "two\nlines", "cr\r"},
         RowFormat::Csv,
         "\"say \"\"hi\"\"\",\"two\nlines\",\"cr\r\"\n"},
        {{"tab\there", "a,b"}, RowFormat::Csv, "tab\there,\"a,b\"\n"},
        {{"tab\there", "a,b"}, RowFormat::Tsv, "\"tab\there\"\ta,b\n"},
        {{}, RowFormat::Csv, "\n"},
        {{"Grüße", "\"q\"", "a\\b", "x\ny", std::string("\x01", 1)},
         RowFormat::Json,
         "[\"Grüße\",\"\\\"q\\\"\",\"a\\\\b\",\"x\\ny\",\"\\u0001\"]\n"},
        {{}, RowFormat::Json, "[]\n"},
    };
    for (const auto &c : cases) {
        // Text already in the string shows that appendRow adds to it and does not replace it.
        std::string out = "before;";
        qtx::sheet::appendRow(out, c.cells, c.format);
        EXPECT_EQ(out, std::string("before;") + c.line);
    }
}

}  // namespace
