// The same workbooks in every kind the reader takes (LibreOffice's .ods,
// flat .fods and .xls of tests/sheet/workbooks/*.xlsx, made by
// make_workbooks.py): each shows the text its .xlsx shows, cell by cell,
// save the lines listed with their reason. The kind is told by the bytes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/delimited.h"
#include "sheet/workbook.h"

namespace {

using qtx::sheet::Workbook;
using qtx::sheet::WorkbookError;

std::string dataPath(const std::string &name) {
    return std::string(QTXFMT_SHEET_DATA) + "/" + name;
}

std::string readFile(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::vector<std::string> sheetLines(Workbook &book, std::size_t sheet) {
    std::vector<std::string> lines;
    auto rows = book.rows(sheet);
    qtx::sheet::Row row;
    while (rows.next(row)) {
        std::string line;
        qtx::sheet::appendRow(line, row.cells, qtx::sheet::RowFormat::Csv);
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Why lines differ from the .xlsx (1-based lines of its sheet).
constexpr const char *kZeroPlaces =
    "the accounting zero's \"-\"?? keeps its two digit places in .xlsx; the other kinds store a "
    "plain \"-\"";
constexpr const char *kFormulaValues =
    "openpyxl's .xlsx holds no formula values; the converted kinds hold LibreOffice's";

struct KindCase {
    const char *file;  // in kinds/
    const char *book;  // the .xlsx it was converted from
    std::map<std::string, std::map<int, const char *>> differences;  // by sheet
};

const KindCase kCases[] = {
    {"formats.ods", "formats.xlsx", {{"Formats", {{21, kZeroPlaces}}}}},
    {"types.ods", "types.xlsx", {}},
    {"types.fods", "types.xlsx", {}},
    {"formulas.ods", "resaved-formulas.xlsx", {}},
    {"formulas.ods", "formulas.xlsx", {{"Formulas", {{1, kFormulaValues}}}}},
    {"dates1904.ods", "dates1904.xlsx", {}},
};

TEST(Kinds, EveryKindShowsWhatItsXlsxShows) {
    for (const auto &kind : kCases) {
        Workbook theirs(dataPath(kind.book));
        Workbook ours(dataPath(std::string("kinds/") + kind.file));
        ASSERT_EQ(ours.sheetNames(), theirs.sheetNames()) << kind.file;
        EXPECT_EQ(ours.uses1904(), theirs.uses1904()) << kind.file;
        for (std::size_t sheet = 0; sheet < ours.sheetNames().size(); ++sheet) {
            const std::string &name = ours.sheetNames()[sheet];
            const auto expected = sheetLines(theirs, sheet);
            const auto got = sheetLines(ours, sheet);
            const auto listed = kind.differences.find(name);
            const std::size_t count = std::max(expected.size(), got.size());
            for (std::size_t i = 0; i < count; ++i) {
                const int line = static_cast<int>(i + 1);
                if (listed != kind.differences.end() && listed->second.count(line)) continue;
                EXPECT_EQ(i < got.size() ? got[i] : "(none)",
                          i < expected.size() ? expected[i] : "(none)")
                    << kind.file << " " << name << " line " << line;
            }
        }
    }
}

TEST(Kinds, TheBytesTellTheKindNotTheName) {
    // An .ods under an .xlsx name, and read from memory, reads as an .ods.
    const std::string bytes = readFile(dataPath("kinds/types.ods"));
    Workbook fromBytes = Workbook::fromBytes(bytes);
    Workbook fromFile(dataPath("kinds/types.ods"));
    EXPECT_EQ(fromBytes.sheetNames(), fromFile.sheetNames());
    EXPECT_EQ(sheetLines(fromBytes, 0), sheetLines(fromFile, 0));
    const std::string flat = readFile(dataPath("kinds/types.fods"));
    Workbook flatBytes = Workbook::fromBytes(flat);
    EXPECT_EQ(sheetLines(flatBytes, 0), sheetLines(fromFile, 0));
}

TEST(Kinds, ARangeAndTheLimitsHoldForEveryKind) {
    for (const char *file : {"kinds/types.ods", "kinds/types.fods"}) {
        Workbook book(dataPath(file));
        auto rows = book.rows(0, qtx::sheet::parseRange("B2:C3"));
        qtx::sheet::Row row;
        std::vector<std::string> got;
        while (rows.next(row)) {
            std::string line = std::to_string(row.number) + ":";
            for (const auto &cell : row.cells) line += cell + "|";
            got.push_back(line);
        }
        EXPECT_EQ(got, (std::vector<std::string>{"2:1|-2.5|", "3:TRUE|FALSE|"})) << file;
        qtx::sheet::WorkbookOptions options;
        options.limits.maxRowText = 8;
        Workbook small(dataPath(file), options);
        auto limited = small.rows(0);
        try {
            while (limited.next(row)) {
            }
            ADD_FAILURE() << file << ": no error past the row text limit";
        } catch (const WorkbookError &error) {
            EXPECT_NE(std::string(error.what()).find("row text limit"), std::string::npos)
                << error.what();
        }
    }
}

}  // namespace
