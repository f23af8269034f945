// The same workbooks in every kind the reader takes (LibreOffice's .ods,
// flat .fods and .xls of tests/sheet/workbooks/*.xlsx, made by
// make_workbooks.py): each shows the text its .xlsx shows, cell by cell,
// save the lines listed with their reason. The kind is told by the bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "known_differences.h"
#include "sheet/delimited.h"
#include "sheet/workbook.h"
#include "sheet_fixtures.h"
#include "support/command_run.h"

namespace {

using qtx::sheet::Workbook;
using qtx::sheet::WorkbookError;
using qtx::sheet::testing::dataPath;
using qtx::sheet::testing::parseCsv;
using qtx::test::slurp;

// A build without libgsf refuses .xls files (saying so): their cases are
// left out there.
bool readsKind(const std::string &file) {
#ifdef QTXFMT_TEST_XLS
    (void)file;
    return true;
#else
    // The length test comes first because size() - 4 would wrap around for a shorter name. Only
    // the last four characters count: "types.biff5.xls" is left out here, while "types.xlsx" ends
    // in "xlsx" and stays.
    return file.size() < 4 || file.compare(file.size() - 4, 4, ".xls") != 0;
#endif
}

// Each row becomes one CSV line, so that a whole row compares as one string. The index in the
// result counts the rows handed out; Row::number is not kept, so a line number in the lists below
// is this index plus one.
std::vector<std::string> sheetLines(Workbook &book, std::size_t sheet) {
    std::vector<std::string> lines;
    auto rows = book.rows(sheet);
    qtx::sheet::Row row;
    while (rows.next(row)) {
        std::string line;
        qtx::sheet::appendRow(line, row.cells, qtx::sheet::RowFormat::Csv);
        // Takes off the one character appendRow ends a row with. pop_back needs a string that is
        // not empty, so this relies on that ending being written even for a row without cells.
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

// A pair of files that must show the same lines. The reasons are there for the reader of the
// table: the test looks only at which lines are listed, and never prints a reason or checks that a
// listed line really differs.
struct KindCase {
    const char *file;  // in kinds/
    const char *book;  // the .xlsx it was converted from
    // Sheet name, then 1-based line, then reason. The sheet name has to match the workbook's
    // exactly, or the entry excuses nothing.
    std::map<std::string, std::map<int, const char *>> differences;  // by sheet
};

// formulas.ods stands here twice: it must equal the resaved book on every line, and the openpyxl
// book on every line but the first. The .xls entries are present in every build and are passed
// over at run time by readsKind.
const KindCase kCases[] = {
    {"formats.ods", "formats.xlsx", {{"Formats", {{21, kZeroPlaces}}}}},
    {"types.ods", "types.xlsx", {}},
    {"types.fods", "types.xlsx", {}},
    {"formulas.ods", "resaved-formulas.xlsx", {}},
    {"formulas.ods", "formulas.xlsx", {{"Formulas", {{1, kFormulaValues}}}}},
    {"dates1904.ods", "dates1904.xlsx", {}},
    {"formats.xls", "formats.xlsx", {}},
    {"types.xls", "types.xlsx", {}},
    {"formulas.xls", "resaved-formulas.xlsx", {}},
    {"dates1904.xls", "dates1904.xlsx", {}},
};

TEST(Kinds, EveryKindShowsWhatItsXlsxShows) {
    for (const auto &kind : kCases) {
        if (!readsKind(kind.file)) continue;
        // Both books go through the same reader: "theirs" is the .xlsx and "ours" the converted
        // file. This test therefore shows that the kinds agree with each other, not that the text
        // is right; the comparison with the peers is further down.
        Workbook theirs(dataPath(kind.book));
        Workbook ours(dataPath(std::string("kinds/") + kind.file));
        // The loop uses one sheet index for both books, so names and order must match before it
        // starts. A mismatch ends the whole test, and the kinds after it are not tried.
        ASSERT_EQ(ours.sheetNames(), theirs.sheetNames()) << kind.file;
        EXPECT_EQ(ours.uses1904(), theirs.uses1904()) << kind.file;
        for (std::size_t sheet = 0; sheet < ours.sheetNames().size(); ++sheet) {
            const std::string &name = ours.sheetNames()[sheet];
            const auto expected = sheetLines(theirs, sheet);
            const auto got = sheetLines(ours, sheet);
            const auto listed = kind.differences.find(name);
            // The longer side sets the count, so that a row lost or added by one kind fails
            // instead of being passed over. With five expected lines and four read, i = 4 compares
            // "(none)" with the fifth line.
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
    // Read from memory, each kind reads as from its file.
    const std::string bytes = slurp(dataPath("kinds/types.ods"));
    // fromBytes is given no file name, so nothing but the content can decide the kind.
    Workbook fromBytes = Workbook::fromBytes(bytes);
    Workbook fromFile(dataPath("kinds/types.ods"));
    EXPECT_EQ(fromBytes.sheetNames(), fromFile.sheetNames());
    EXPECT_EQ(sheetLines(fromBytes, 0), sheetLines(fromFile, 0));
    const std::string flat = slurp(dataPath("kinds/types.fods"));
    Workbook flatBytes = Workbook::fromBytes(flat);
    // The flat document is held against the .ods and not against its own file, which works because
    // both were saved from the same types.xlsx.
    EXPECT_EQ(sheetLines(flatBytes, 0), sheetLines(fromFile, 0));
    if (readsKind("types.xls")) {
        Workbook binaryBytes = Workbook::fromBytes(slurp(dataPath("kinds/types.xls")));
        EXPECT_EQ(sheetLines(binaryBytes, 0), sheetLines(fromFile, 0));
    }
}

TEST(Kinds, HiddenSheetsAreLeftOutOfEveryKind) {
    // The .xls and .ods cases are built in their own tests; here an .xlsx
    // with a hidden and a very hidden sheet around the shown one.
    Workbook book(dataPath("hidden-sheets.xlsx"));
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"Shown"});
    // A hidden sheet cannot be reached by name either: the lookup gives nothing, just as for a
    // name that does not exist.
    EXPECT_FALSE(book.sheetIndex("Hidden"));
    EXPECT_FALSE(sheetLines(book, 0).empty());
}

TEST(Kinds, ARangeAndTheLimitsHoldForEveryKind) {
    for (const char *file : {"kinds/types.ods", "kinds/types.fods", "kinds/types.xls"}) {
        if (!readsKind(file)) continue;
        Workbook book(dataPath(file));
        auto rows = book.rows(0, qtx::sheet::parseRange("B2:C3"));
        qtx::sheet::Row row;
        std::vector<std::string> got;
        while (rows.next(row)) {
            // The number is the row's place in the sheet, not in the range, and the cells start at
            // the range's first column: B2:C3 gives "2:1|-2.5|" first, with B2 and C2 as its two
            // cells.
            std::string line = std::to_string(row.number) + ":";
            for (const auto &cell : row.cells) line += cell + "|";
            got.push_back(line);
        }
        EXPECT_EQ(got, (std::vector<std::string>{"2:1|-2.5|", "3:TRUE|FALSE|"})) << file;
        qtx::sheet::WorkbookOptions options;
        options.limits.maxRowText = 8;
        // Opening the book and asking for its rows both stand outside the try. The limit must
        // therefore be met while rows are read; an error thrown any earlier fails the test.
        Workbook small(dataPath(file), options);
        auto limited = small.rows(0);
        try {
            // The rows are read and dropped. Only a loop that reaches the end of the sheet without
            // an error gets to the failure below.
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

namespace {

// A missing row or cell reads as empty text, so a table that leaves off its trailing blanks
// compares equal to one that writes them.
std::string cellAt(const std::vector<std::vector<std::string>> &rows, std::size_t row,
                   std::size_t column) {
    return row < rows.size() && column < rows[row].size() ? rows[row][column] : "";
}

// Cells (FILE SHEET!CELL) where the two peers agree and qtxfmt shows
// another text, with the reason (README names each).
struct PeerDifference {
    // Compared as a whole with the name built in the test, such as "types.ods Types!D2": file with
    // its ending, a space, sheet, exclamation mark, cell. An entry that matches no cell is not
    // reported.
    const char *cell;
    const char *reason;
};

// Only the named file is excused. The .xls files of the same book have no entry, so their D2 is
// still checked where the peers agree.
const PeerDifference kPeerDifferences[] = {
    {"types.ods Types!D2", kGeneral},
    {"types.fods Types!D2", kGeneral},
};

TEST(Kinds, WhereLibreOfficeAndSheetJsAgreeTheReaderShowsTheSame) {
    const char *files[] = {"formats.ods",     "formats.xls",   "formats.biff5.xls",
                           "types.ods",       "types.fods",    "types.xls",
                           "types.biff5.xls", "formulas.ods",  "formulas.xls",
                           "dates1904.ods",   "dates1904.xls", "dates1904.biff5.xls"};
    // The lines where the .xlsx of the same book differs from LibreOffice
    // for a named reason differ here for the same one.
    const std::map<std::string, const std::map<int, const char *> *> knownLines = {
        {"formats Formats", &kFormatDifferences}, {"formats Builtins", &kBuiltinDifferences}};
    std::size_t agreed = 0;
    for (const char *file : files) {
        if (!readsKind(file)) continue;
        Workbook book(dataPath(std::string("kinds/") + file));
        for (std::size_t sheet = 0; sheet < book.sheetNames().size(); ++sheet) {
            const std::string name = book.sheetNames()[sheet];
            // The file's ending stays in the name, since each kind has its own references:
            // formats.ods with sheet Formats leads to formats.ods-Formats.lo.csv and
            // formats.ods-Formats.sheetjs.csv.
            const std::string base = dataPath("kinds/references/") + file + "-" + name;
            const auto office = parseCsv(slurp(base + ".lo.csv"));
            const auto sheetjs = parseCsv(slurp(base + ".sheetjs.csv"));
            std::string csv;
            auto rows = book.rows(sheet);
            qtx::sheet::Row row;
            while (rows.next(row))
                qtx::sheet::appendRow(csv, row.cells, qtx::sheet::RowFormat::Csv);
            // The reader's rows are written as CSV and parsed again, so that quotes and line
            // breaks inside cells take the same path as the peers' files.
            const auto ours = parseCsv(csv);
            // Cut at the first dot, not the last: "formats.biff5.xls" becomes "formats" and so
            // shares its known lines with formats.ods and formats.xls.
            const std::string bookName = std::string(file).substr(0, std::string(file).find('.'));
            const auto known = knownLines.find(bookName + " " + name);
            // Only the peers' tables set the bounds. A row or cell that the reader shows beyond
            // both of them is not looked at.
            for (std::size_t r = 0; r < std::max(office.size(), sheetjs.size()); ++r) {
                const std::size_t width = std::max(r < office.size() ? office[r].size() : 0,
                                                   r < sheetjs.size() ? sheetjs[r].size() : 0);
                for (std::size_t c = 0; c < width; ++c) {
                    const std::string theirs = cellAt(office, r, c);
                    // Text that both peers leave empty settles nothing, so whatever the reader
                    // shows there goes unchecked.
                    if (theirs.empty() || theirs != cellAt(sheetjs, r, c)) continue;
                    // Counted before the exceptions are applied, so the total tells how often the
                    // peers agree, not how many cells were compared.
                    ++agreed;
                    if (known != knownLines.end() && known->second->count(static_cast<int>(r + 1)))
                        continue;
                    const std::string where =
                        std::string(file) + " " + name + "!" +
                        qtx::sheet::cellName(static_cast<uint32_t>(r), static_cast<uint32_t>(c));
                    bool listed = false;
                    for (const auto &difference : kPeerDifferences)
                        listed |= where == difference.cell;
                    if (listed) continue;
                    EXPECT_EQ(cellAt(ours, r, c), theirs) << where;
                    if (std::getenv("QTXFMT_SHOW_PEERS") && cellAt(ours, r, c) != theirs)
                        std::printf("PEER %s | ours '%s' | peers '%s'\n", where.c_str(),
                                    cellAt(ours, r, c).c_str(), theirs.c_str());
                }
            }
        }
    }
    if (std::getenv("QTXFMT_SHOW_PEERS")) std::printf("PEERS agree on %zu cells\n", agreed);
    // Empty or misread references would agree on nothing and let the test pass without a single
    // comparison. Without .xls support the .ods and .fods files have to pass this count alone.
    EXPECT_GT(agreed, 500u);
}

}  // namespace
