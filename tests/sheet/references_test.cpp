// The reader against LibreOffice's "as shown" CSV export of the same
// workbooks (tests/sheet/make_workbooks.py made both). Lines where the two
// differ for a known reason are listed with it; every other line must match.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "known_differences.h"
#include "sheet/delimited.h"
#include "sheet/workbook.h"
#include "sheet_fixtures.h"

namespace {

using qtx::sheet::testing::dataPath;

// Writes a sheet out as CSV text, cuts it and the stored reference text into lines with the same
// splitter, and compares the two line by line. A table gives the workbook, the sheet and the line
// numbers to pass over, and one test walks it. The comparison is of finished text, so separators
// and quoting count as well as cell values.
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

std::string sheetCsv(const std::string &book, const std::string &sheet) {
    qtx::sheet::Workbook workbook(dataPath(book + ".xlsx"));
    auto rows = workbook.rows(*workbook.sheetIndex(sheet));
    qtx::sheet::Row row;
    std::string csv;
    while (rows.next(row)) qtx::sheet::appendRow(csv, row.cells, qtx::sheet::RowFormat::Csv);
    return csv;
}

struct Reference {
    const char *book;
    const char *sheet;
    // Keyed by line of the CSV text, counted from 1, not by sheet row: a quoted cell holding a
    // line feed spreads over several lines. The test looks only at the key; the value records the
    // reason.
    std::map<int, const char *> differences;
};

const Reference kReferences[] = {
    {"formats", "Formats", kFormatDifferences},
    {"resaved-formats", "Formats", kFormatDifferences},
    {"formats", "Builtins", kBuiltinDifferences},
    {"resaved-formats", "Builtins", kBuiltinDifferences},
    {"types", "Types", {{3, kGeneral}}},
    {"resaved-types", "Types", {{3, kGeneral}}},
    {"types", "Empty", {{1, kEmptySheet}}},
    {"resaved-types", "Empty", {{1, kEmptySheet}}},
    {"types", "Ledger", {}},
    {"resaved-types", "Ledger", {}},
    {"formulas", "Formulas", {{1, kNoCachedValue}}},
    {"resaved-formulas", "Formulas", {}},
    {"dates1904", "Dates", {}},
    {"isodates", "Iso", {}},
    {"readme", "Ledger", {}},
};

TEST(References, EveryCellShowsWhatLibreOfficeShowsSaveTheKnownDifferences) {
    for (const auto &reference : kReferences) {
        const std::string name = std::string(reference.book) + "-" + reference.sheet;
        std::ifstream file(dataPath("references/" + name + ".csv"), std::ios::binary);
        // A missing reference ends the whole test here, leaving later table entries uncompared,
        // while a differing line below is reported and the loop goes on.
        ASSERT_TRUE(file) << name;
        std::ostringstream expected;
        expected << file.rdbuf();
        const auto theirs = lines(expected.str());
        const auto ours = lines(sheetCsv(reference.book, reference.sheet));
        // Going to the longer length makes a surplus line on either side fail against "(none)"
        // unless it is listed.
        const std::size_t count = std::max(theirs.size(), ours.size());
        for (std::size_t i = 0; i < count; ++i) {
            const int line = static_cast<int>(i + 1);
            if (reference.differences.count(line)) continue;
            EXPECT_EQ(i < ours.size() ? ours[i] : "(none)",
                      i < theirs.size() ? theirs[i] : "(none)")
                << name << " line " << line;
        }
    }
}

}  // namespace
