// The workbook reader through its API: parts, cell types, layout, options,
// limits and the faults of damaged or hostile workbooks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/input_spool.h"
#include "sheet/workbook.h"
#include "sheet_fixtures.h"
#include "support/command_run.h"

namespace {

using qtx::sheet::CellRange;
using qtx::sheet::FormatNotice;
using qtx::sheet::Row;
using qtx::sheet::Workbook;
using qtx::sheet::WorkbookError;
using qtx::sheet::WorkbookOptions;
using qtx::sheet::testing::readRows;

// Takes a bare fixture name, so the tables below can list plain file names.
std::string bookPath(const std::string &name) { return qtx::sheet::testing::dataPath(name); }

// Overload for tests that need one sheet and no handle on the workbook. It opens the file afresh
// on each call, so nothing carries over between calls, and passes on to the fixture helper of the
// same name. That helper writes a row as its number, a colon and its cells joined by bars, so row
// 1 holding one and 1.5 becomes "1:one|1.5".
std::vector<std::string> readRows(const std::string &file, std::size_t sheet = 0,
                                  WorkbookOptions options = {}) {
    Workbook book(bookPath(file), std::move(options));
    return readRows(book, sheet);
}

using Lines = std::vector<std::string>;

TEST(Reader, CellsOfEveryTypeArePlacedByTheirReferences) {
    // Inline strings with runs, references left out (counted on), a gap row,
    // prefixed element names, a formula string with an escaped carriage
    // return, a dated cell and a boolean; the first row's five cells make
    // the later ones as wide.
    EXPECT_EQ(readRows("hand-written.xlsx"),
              (Lines{"1:inline|2|||f\rx", "2:||||", "3:|two|45352.5|TRUE|"}));
    EXPECT_EQ(readRows("minimal.xlsx"), Lines{"1:one|1.5"});
    // Strict Open XML names its namespaces and relationship types otherwise.
    EXPECT_EQ(readRows("strict.xlsx"), Lines{"1:one|1.5"});
}

TEST(Reader, SheetsAreNamedInWorkbookOrderAndFoundByNameOrCase) {
    Workbook book(bookPath("types.xlsx"));
    EXPECT_EQ(book.sheetNames(), (Lines{"Types", "Empty", "Ledger"}));
    EXPECT_EQ(book.sheetIndex("Ledger"), 2u);
    // The lower-case spelling finds the same sheet, while an unknown name gives nullopt instead of
    // an exception.
    EXPECT_EQ(book.sheetIndex("ledger"), 2u);
    EXPECT_EQ(book.sheetIndex("Nothing"), std::nullopt);
    // A sheet without rows gives no lines at all, not one blank line.
    EXPECT_EQ(readRows(book, 1), Lines{});
    EXPECT_EQ(readRows(book, 2),
              (Lines{"1:Date|Item|Amount", "2:1 Mar 2024|Rent|(950.00)",
                     "3:2 Mar 2024|Salary|3,200.50", "4:3 Mar 2024|Books|(42.25)"}));
    // Sheet indexes count from zero, so with three sheets 3 is the first index out of range.
    EXPECT_THROW(book.rows(3), WorkbookError);
}

// The lines of this sheet are seven cells wide, so each holds six bars. In row 6 the text after
// the gap belongs to D, hence three bars before it (two empty cells, B and C) and three after it
// for E to G.
TEST(Reader, EmptyRowsAndSkippedColumnsKeepTheirPlaces) {
    const Lines rows = readRows("types.xlsx");
    // An ASSERT rather than an EXPECT, because the lines below index up to rows[8] and would run
    // off a shorter vector.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[3], "4:errors|#DIV/0!|#N/A|#VALUE!|||");
    EXPECT_EQ(rows[4], "5:||||||");
    EXPECT_EQ(rows[5], "6:after a gap|||skips B and C|||");
    EXPECT_EQ(rows[8], "9:last|42|||||");
}

// Covers how a range is parsed, how it cuts a sheet down, and the parser of single references that
// ranges are made of.
TEST(Reader, ARangeGivesItsRowsAndColumnsOnly) {
    Workbook book(bookPath("types.xlsx"));
    // The corners may come in either order and either case, and a single cell is a range of its
    // own. A range below the last row or right of the last column gives no lines, not empty ones.
    // A5:B6 spans two columns but yields one cell per row, as B holds nothing in those rows.
    struct Case {
        const char *range;
        Lines rows;
    } cases[] = {
        {"B2:C3", {"2:1|-2.5", "3:TRUE|FALSE"}},
        {"c3:b2", {"2:1|-2.5", "3:TRUE|FALSE"}},
        {"D6", {"6:skips B and C"}},
        {"A5:B6", {"5:", "6:after a gap"}},  // as wide as its cells, not as the range
        {"A20:C30", {}},
        {"H1:H9", {}},
    };
    for (const auto &c : cases) {
        const auto range = qtx::sheet::parseRange(c.range);
        // Stops here on a range that fails to parse: an empty optional handed on below could not
        // stand for the range under test.
        ASSERT_TRUE(range) << c.range;
        EXPECT_EQ(readRows(book, 0, range), c.rows) << c.range;
    }
    // The refused texts include those just past the sheet's edge: XFD is the last column and
    // 1048576 the last row, so XFE1 and A1048577 are each one too far. Half a range, a third
    // corner and dollar signs are refused too.
    for (const char *bad : {"", "A", "1", "A0", "XFE1", "A1048577", "A1:", "A1:B2:C3", "$A$1"})
        EXPECT_FALSE(qtx::sheet::parseRange(bad)) << bad;
    // A cell's reference, as a cell's r attribute holds it and as a piece of a range.
    struct Reference {
        std::string_view text;
        bool ok;
        uint32_t row, column;
    } references[] = {
        {"A1", true, 0, 0},
        {"xfd1048576", true, 1048575, 16383},
        {"Zz10", true, 9, 701},
        {"AAA1", true, 0, 702},
        {"AAAA1", false, 0, 0},
        {"XFE1", false, 0, 0},
        {"A01", false, 0, 0},
        {"A10485760", false, 0, 0},
        {"A12345678", false, 0, 0},
        {"A1 ", false, 0, 0},
        {"1A", false, 0, 0},
        {"A1B", false, 0, 0},
        {"\xc3\x81"
         "1",
         false, 0, 0},
    };
    for (const auto &c : references) {
        // Both overloads of parseCell run on the same text, one given a length and the other a
        // terminated string, and must agree on what they accept. The starting value 7, 7 matches
        // no expected result, so a parser that returned true without storing anything would be
        // caught.
        qtx::sheet::CellReference viewed{7, 7}, terminated{7, 7};
        // A string_view promises no terminator, so the C string overload gets a copy that has one.
        const std::string text(c.text);
        EXPECT_EQ(qtx::sheet::parseCell(c.text, viewed), c.ok) << text;
        EXPECT_EQ(qtx::sheet::parseCell(text.c_str(), terminated), c.ok) << text;
        // The outputs are compared only after success; what a refused reference leaves in them is
        // not pinned down here.
        if (c.ok) {
            EXPECT_EQ(viewed.row, c.row) << text;
            EXPECT_EQ(viewed.column, c.column) << text;
            EXPECT_EQ(terminated.row, c.row) << text;
            EXPECT_EQ(terminated.column, c.column) << text;
        }
    }
    qtx::sheet::CellReference reference;
    // The view is three characters long and its last is a NUL. It must be refused, which a parser
    // stopping at the first NUL would fail to do by reading it as A1.
    EXPECT_FALSE(qtx::sheet::parseCell(std::string_view("A1\0", 3), reference));
    // The way back from zero-based numbers to a name, at the far corner of the sheet.
    EXPECT_EQ(qtx::sheet::cellName(1048575, 16383), "XFD1048576");
}

// The same stored serial numbers are read under both date systems, which lie 1462 days apart.
// Serial 1 is 2 January 1904 in one and 1 January 1900 in the other, and 1 March 2024 moves back
// to 29 February 2020. The fraction .5625 is 13:30 either way.
TEST(Reader, DatesCountFromTheWorkbooksOwnSystemUnlessOverridden) {
    EXPECT_EQ(readRows("dates1904.xlsx"), (Lines{"1:1904-01-02 00:00", "2:2024-03-01 13:30"}));
    WorkbookOptions from1900;
    from1900.dateSystem = qtx::sheet::DateSystem::System1900;
    Workbook book(bookPath("dates1904.xlsx"), from1900);
    // The override changes what the workbook reports, not just how its cells are shown.
    EXPECT_FALSE(book.uses1904());
    EXPECT_EQ(readRows(book, 0), (Lines{"1:1900-01-01 00:00", "2:2020-02-29 13:30"}));
    EXPECT_EQ(readRows("isodates.xlsx"), Lines{"1:2024-03-01 13:30|1 Mar 1900"});
}

TEST(Reader, LocaleAndIsoOptionsReachEveryCell) {
    WorkbookOptions german;
    german.locale = "de-DE";
    // Index 2 is the third line of the sheet, the one for 2 March, whose month name and separators
    // both differ from the English ones.
    EXPECT_EQ(readRows("types.xlsx", 2, german)[2], "3:2 März 2024|Salary|3.200,50");
    WorkbookOptions iso;
    iso.iso = true;
    // Twelve characters are the row prefix "2:" and the ten of the date, so the check leaves out
    // whatever follows.
    EXPECT_EQ(readRows("types.xlsx", 2, iso)[1].substr(0, 12), "2:2024-03-01");
    WorkbookOptions unknown;
    unknown.locale = "xx-YY";
    // An unknown locale is refused when the workbook is opened, before a row is asked for.
    EXPECT_THROW(Workbook(bookPath("types.xlsx"), unknown), WorkbookError);
    // The words are process-wide: back to English for the other tests.
    Workbook english(bookPath("minimal.xlsx"));
}

// Built-in ids 14 and 22 are the locale's short date, as a spreadsheet under
// that locale shows them; the other built-in dates keep their codes.
TEST(Reader, BuiltInShortDatesFollowTheLocale) {
    // This local Row hides the reader's Row inside the test.
    struct Row {
        const char *locale;
        std::string id14, id22, id15;
    };
    const Row rows[] = {
        {"en-US", "3/1/2024", "3/1/2024 13:30", "1-Mar-24"},
        {"de-DE", "01.03.2024", "01.03.2024 13:30", "1-M\u00E4rz-24"},
        {"ja-JP", "2024/03/01", "2024/03/01 13:30", "1-3\u6708-24"},
        {"sv-SE", "2024-03-01", "2024-03-01 13:30", "1-mars-24"},
    };
    for (const Row &row : rows) {
        WorkbookOptions options;
        options.locale = row.locale;
        std::map<std::string, std::string> dateCell;  // id -> the cell of 45352.5625
        // Sheet 1 holds one format per row: the id in the first cell, and in the third the date
        // shown with it. The loop gathers those into a map so that the checks can pick ids without
        // knowing their rows.
        for (const std::string &line : readRows("formats.xlsx", 1, options)) {
            // Cuts at the first colon only, which ends the row number; later ones, as in 13:30,
            // stay in the text.
            const std::string cells = line.substr(line.find(':') + 1);
            // Finds the first two bars, after the id and after the second cell, so the wanted text
            // starts just past the second. In "14|x|3/1/2024|y" they stand at 2 and 4, and the
            // third cell starts at 5. Should no third bar follow, the huge count is clamped by
            // substr and the rest of the line is taken.
            const std::size_t code = cells.find('|');
            const std::size_t value = cells.find('|', code + 1);
            dateCell[cells.substr(0, code)] =
                cells.substr(value + 1, cells.find('|', value + 1) - value - 1);
        }
        // An id absent from the sheet yields an empty string from the map, so the comparison fails
        // with the locale named.
        EXPECT_EQ(dateCell["14"], row.id14) << row.locale;
        EXPECT_EQ(dateCell["22"], row.id22) << row.locale;
        EXPECT_EQ(dateCell["15"], row.id15) << row.locale;
    }
    Workbook english(bookPath("minimal.xlsx"));  // the words back to English
}

// A1 keeps its 0.5 instead of being rounded to a whole number by the refused code. The notice
// carries the sheet, the cell, the code as written and the reason, so a caller can tell the user
// what was not honoured.
TEST(Reader, ARefusedCodeIsReportedOnceWithItsFirstCellAndShownAsGeneral) {
    Workbook book(bookPath("refused-code.xlsx"));
    std::vector<FormatNotice> notices;
    // The handler goes in before the rows are read, since notices arise during reading.
    book.onFormatNotice([&](const FormatNotice &notice) { notices.push_back(notice); });
    // The text section of 0.0;-0.0;0;"Ref: "@ applies to text cells only.
    EXPECT_EQ(readRows(book, 0), Lines{"1:0.5|0.25|Ref: one|7.0"});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].sheet, "Sheet1");
    EXPECT_EQ(notices[0].cell, "A1");
    EXPECT_EQ(notices[0].code, "[DBNum1]0");
    EXPECT_EQ(notices[0].reason, "digit system [DBNum1]");
}

TEST(Reader, BytesReadLikeTheFile) {
    // Binary mode keeps the ZIP bytes as they are on platforms that translate line ends.
    std::ifstream file(bookPath("types.xlsx"), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    Workbook book = Workbook::fromBytes(bytes.str());
    EXPECT_EQ(readRows(book, 0), readRows("types.xlsx"));
    // The text opens with the signature of a ZIP member, so the first four bytes alone must not be
    // enough to accept it.
    EXPECT_THROW(Workbook::fromBytes("PK\3\4 not really"), WorkbookError);
}

// Each damaged or hostile workbook: the part named and what the message says.
struct Fault {
    // The part must match in full and is empty when the ZIP container itself is at fault, not a
    // part in it. The message is a fragment to be found somewhere in the whole text.
    const char *file;
    const char *part;
    const char *message;
};

// Some rows sit right at a boundary: XFE2 is one column past XFD. Shared string 7 is refused since
// two strings allow only indexes 0 and 1.
constexpr Fault kFaults[] = {
    {"notzip.xlsx", "", "not a workbook (not a ZIP file"},
    {"no-relationships.xlsx", "_rels/.rels", "no office document relationship"},
    {"missing-sheet.xlsx", "xl/worksheets/sheet1.xml", "missing part"},
    {"doctype.xlsx", "xl/worksheets/sheet1.xml", "document type declarations are not allowed"},
    {"external-entity.xlsx", "xl/sharedStrings.xml", "document type declarations are not allowed"},
    {"bomb.xlsx", "xl/worksheets/sheet1.xml", "more than the compression ratio limit of 1000"},
    {"bad-reference.xlsx", "xl/worksheets/sheet1.xml", "bad cell reference 'XFE2'"},
    {"wide.xlsx", "xl/worksheets/sheet1.xml", "past the column limit of 16384"},
    {"shared-string-range.xlsx", "xl/worksheets/sheet1.xml",
     "cell A2: shared string 7 out of range (2 strings)"},
    {"truncated-xml.xlsx", "xl/worksheets/sheet1.xml", "malformed XML at line 1"},
    {"rows-out-of-order.xlsx", "xl/worksheets/sheet1.xml", "row 3 after row 5"},
    {"bad-number.xlsx", "xl/worksheets/sheet1.xml", "cell A2: not a number '12abc'"},
    // nesting that would make the parser hold every level, in each kind of part
    {"deep-sheet.xlsx", "xl/worksheets/sheet1.xml",
     "elements nested deeper than 64 (the nesting limit) at line 1"},
    {"deep-styles.xlsx", "xl/styles.xml", "elements nested deeper than 64 (the nesting limit)"},
    {"deep-strings.xlsx", "xl/sharedStrings.xml",
     "elements nested deeper than 64 (the nesting limit)"},
    {"format-id-range.xlsx", "xl/styles.xml",
     "a numFmt whose numFmtId '99999999999' is no number format id (0 to 4294967295)"},
    {"duplicate-member.xlsx", "", "two ZIP members have the same name"},
};

TEST(Reader, EachFaultIsAnErrorNamingItsPart) {
    for (const auto &fault : kFaults) {
        // Opening and reading share one try block, because a fault may show up at either step.
        // ADD_FAILURE records the miss and lets the loop go on to the remaining files.
        try {
            Workbook book(bookPath(fault.file));
            readRows(book, 0);
            ADD_FAILURE() << fault.file << " was read without an error";
        } catch (const WorkbookError &error) {
            EXPECT_EQ(error.part(), fault.part) << fault.file;
            EXPECT_NE(error.message().find(fault.message), std::string::npos)
                << fault.file << ": " << error.what();
        }
    }
}

// The bad relationships do not stop the workbook from opening, listing its sheets or reading the
// good one. Only reading the sheet concerned fails.
TEST(Reader, ASheetRelationshipToAnotherKindOfPartIsAnErrorNamingItsRoot) {
    Workbook book(bookPath("not-a-worksheet.xlsx"));
    EXPECT_EQ(book.sheetNames(), (Lines{"Good", "Book", "Rels"}));
    EXPECT_EQ(readRows(book, 0), Lines{"1:one|1.5"});
    const struct {
        std::size_t sheet;
        const char *what;
    } cases[] = {
        {1, "xl/workbook.xml: not a worksheet (its root element is <workbook>)"},
        {2, "xl/_rels/workbook.xml.rels: not a worksheet (its root element is <Relationships>)"},
    };
    for (const auto &c : cases) {
        // The message must be the same whether one thread reads the sheet or several do.
        for (unsigned threads : {1u, 4u}) {
            WorkbookOptions options;
            options.threads = threads;
            Workbook again(bookPath("not-a-worksheet.xlsx"), options);
            try {
                readRows(again, c.sheet);
                ADD_FAILURE() << c.what << ": read without an error";
            } catch (const WorkbookError &error) {
                // what() is compared whole, which pins its form too: the part, a colon, then the
                // message.
                EXPECT_STREQ(error.what(), c.what);
            }
        }
    }
}

// A declared extent of A1:XFD1000 over one-cell rows widens nothing; a row
// is as wide as its cells and at least as wide as the rows before it.
TEST(Reader, RowsAreAsWideAsTheirCellsWhateverTheDeclaredExtent) {
    Workbook book(bookPath("declared-extent.xlsx"));
    auto rows = book.rows(0);
    Row row;
    std::size_t count = 0;
    while (rows.next(row)) {
        ++count;
        // Each row must hold exactly one cell with its own number as text; padding to the declared
        // extent would give 16384 cells.
        ASSERT_EQ(row.cells, Lines{std::to_string(row.number)});
    }
    // Without the count, a reader that returned no rows would pass the loop above.
    EXPECT_EQ(count, 1000u);
    // A gap row between wide rows keeps their width; a narrower row after
    // a wide one takes it.
    EXPECT_EQ(readRows("types.xlsx")[4], "5:||||||");
    EXPECT_EQ(readRows("hand-written.xlsx")[1], "2:||||");
}

// Cells of no finite number show #NUM!; the first is noticed once per
// sheet, and the rest of the sheet reads as usual (a number below the
// double's range is as near zero as a double comes).
TEST(Reader, ACellOfNoFiniteNumberShowsNumErrorAndIsNoticedOnce) {
    for (unsigned threads : {1u, 3u}) {
        WorkbookOptions options;
        options.threads = threads;
        // Chunks of 16 bytes are meant to split even this small sheet, so the notice must name the
        // first cell, B1, however the work is divided.
        options.chunkBytes = 16;
        Workbook book(bookPath("not-finite.xlsx"), options);
        std::vector<qtx::sheet::ValueNotice> notices;
        book.onValueNotice(
            [&](const qtx::sheet::ValueNotice &notice) { notices.push_back(notice); });
        // Row 2 has two cells of its own and is padded to the five of row 1.
        EXPECT_EQ(readRows(book, 0), (Lines{"1:1.5|#NUM!|#NUM!|#NUM!|0", "2:2|#NUM!|||"}))
            << threads;
        ASSERT_EQ(notices.size(), 1u) << threads;
        EXPECT_EQ(notices[0].sheet, "Sheet1");
        EXPECT_EQ(notices[0].cell, "B1");
        EXPECT_EQ(notices[0].value, "NaN");
        // A second pass over the same sheet of the same workbook must not add a notice.
        readRows(book, 0);
        EXPECT_EQ(notices.size(), 1u) << "once per sheet";
    }
}

// What the rows of a workbook hold is bounded by its file's size: cells
// (the 1000 rows of declared-extent.xlsx, three sheets on one part) and
// the bytes of their text.
TEST(Reader, TheRowsShownAreBoundedByTheFilesSize) {
    // The lambdas capture nothing, so they convert to plain function pointers and the table needs
    // no std::function.
    struct Case {
        const char *file;
        void (*tighten)(qtx::sheet::Limits &);
        const char *message;
    } cases[] = {
        {"declared-extent.xlsx",
         [](qtx::sheet::Limits &l) {
             // With zero cells per byte the floor alone is the bound, whatever the size of the
             // file. One cell per row uses up 500 cells by row 500, so row 501 is the one refused.
             l.cellFloor = 500;
             l.maxCellsPerByte = 0;
         },
         "sheet 'Sheet1', row 501: the rows shown pass 500 cells, 0 per byte of the file (the "
         "shown cell limit)"},
        {"sheet-names.xlsx",
         [](qtx::sheet::Limits &l) {
             l.textFloor = 10;
             l.maxTextPerByte = 0;
         },
         "sheet '..', row 1: the rows shown pass 10 bytes of text, 0 per byte of the file (the "
         "shown text limit)"},
    };
    for (const auto &c : cases) {
        WorkbookOptions options;
        c.tighten(options.limits);
        Workbook book(bookPath(c.file), options);
        try {
            // The sheets are read in turn through one workbook, so a bound first passed in a later
            // sheet is still met.
            for (std::size_t sheet = 0; sheet < book.sheetNames().size(); ++sheet)
                readRows(book, sheet);
            ADD_FAILURE() << c.file << ": no error";
        } catch (const WorkbookError &error) {
            EXPECT_EQ(error.part(), "");  // the file as a whole
            EXPECT_EQ(error.message(), c.message);
        }
    }
    // The default bounds leave room for a workbook's own rows.
    Workbook book(bookPath("sheet-names.xlsx"));
    // Opened with default options, the same file that failed above gives one row for each of these
    // three sheets.
    for (std::size_t sheet = 0; sheet < 3; ++sheet) EXPECT_EQ(readRows(book, sheet).size(), 1u);
}

// A workbook from a stream: refused by its first bytes, kept in memory when
// short, spooled to a file (removed afterwards) when long.
TEST(Reader, AStreamIsCheckedByItsFirstBytesAndSpooledWhenLong) {
    std::string bytes = qtx::test::slurp(bookPath("types.xlsx"));
    // The two thresholds drive both ways of holding the input: 1 MiB keeps this workbook in
    // memory, 1000 bytes sends it to a file.
    for (std::size_t inMemory : {std::size_t{1} << 20, std::size_t{1000}}) {
        std::FILE *stream = fmemopen(bytes.data(), bytes.size(), "rb");
        ASSERT_NE(stream, nullptr);
        // Declared outside the block so that the path outlives the input and can be looked up once
        // the input is gone.
        std::string path;
        {
            // The arguments are the stream, the most bytes accepted, and the size up to which the
            // input stays in memory.
            qtx::sheet::SpooledInput input(stream, 1u << 30, inMemory);
            // Closing the stream at once shows that the constructor has read all it needs and
            // keeps no hold on it.
            std::fclose(stream);
            EXPECT_EQ(input.inMemory(), inMemory > bytes.size());
            Workbook book =
                input.inMemory() ? Workbook::fromBytes(input.takeBytes()) : Workbook(input.path());
            // The workbook is declared after the input and so is destroyed first; the spool file
            // goes only when no workbook reads it any more. For input kept in memory the path is
            // expected to be empty, which skips the check below.
            path = input.path();
            EXPECT_EQ(readRows(book, 2), readRows("types.xlsx", 2));
        }
        if (!path.empty()) {
            EXPECT_NE(access(path.c_str(), F_OK), 0) << "the spool stays behind";
        }
    }
    // The first input is long text, well over the memory threshold of 100 bytes used below; the
    // second is a single byte that begins like a ZIP file but ends there. The third is a sound
    // workbook refused for its length alone.
    const struct {
        std::string bytes;
        uint64_t limit;
        const char *message;
    } refused[] = {
        {"Name,Amount\n" + std::string(1 << 20, 'x'), 1u << 30,
         "not a workbook (not a ZIP file: Not a zip archive)"},
        {"P", 1u << 30, "not a workbook (not a ZIP file: Not a zip archive)"},
        {bytes, 1000, "the input holds more than 1000 bytes"},
    };
    for (const auto &r : refused) {
        // fmemopen takes a pointer to writable memory, and the table's strings are const.
        std::string text = r.bytes;
        std::FILE *stream = fmemopen(text.data(), text.size(), "rb");
        ASSERT_NE(stream, nullptr);
        try {
            // The constructor itself must throw, before any Workbook is made from the input.
            qtx::sheet::SpooledInput input(stream, r.limit, 100);
            ADD_FAILURE() << r.message << ": taken";
        } catch (const WorkbookError &error) {
            EXPECT_EQ(error.message(), r.message);
        }
        // The stream stays the caller's even when the constructor throws, so it is closed here on
        // both paths.
        std::fclose(stream);
    }
}

// A failing next must leave the caller's row as the last good one. A reader that filled it in
// place would leave it half overwritten by row 2.
TEST(Reader, RowsHandedOutBeforeAFaultStayAsTheyWere) {
    Workbook book(bookPath("bad-number.xlsx"));
    auto rows = book.rows(0);
    Row row;
    ASSERT_TRUE(rows.next(row));
    EXPECT_EQ(row.cells, (Lines{"one", "1.5"}));
    EXPECT_THROW(rows.next(row), WorkbookError);
    EXPECT_EQ(row.cells, (Lines{"one", "1.5"}));
}

TEST(Reader, EveryRowBeforeAFaultComesOutOnOneThreadAndOnMany) {
    // 150 rows (every tenth with 56 KB of text) before a bad number: more
    // than one thread reads in a chunk, or than one thread hands out at once.
    for (unsigned threads : {1u, 0u, 3u}) {
        WorkbookOptions options;
        options.threads = threads;
        options.chunkBytes = 4096;
        Workbook book(bookPath("late-fault.xlsx"), options);
        auto rows = book.rows(0);
        Row row;
        for (uint32_t number = 1; number <= 150; ++number) {
            ASSERT_TRUE(rows.next(row)) << threads << " threads, row " << number;
            ASSERT_EQ(row.number, number) << threads << " threads";
            // Rebuilds the text expected in column B. In each tenth row it is a word and a space
            // repeated 8000 times: "long10 " has 7 bytes, which makes 56000.
            const std::string text = number % 10 == 0 ? "long" + std::to_string(number) + " "
                                                      : "r" + std::to_string(number);
            EXPECT_EQ(row.cells[0], std::to_string(number)) << threads << " threads";
            // Only the first copy of the word is compared here; the length check after it covers
            // the rest without building the long string.
            EXPECT_EQ(row.cells[1].substr(0, text.size()), text) << threads << " threads";
            EXPECT_EQ(row.cells[1].size(), text.size() * (number % 10 == 0 ? 8000 : 1));
        }
        try {
            // The call for row 151 is the first that may throw, even where a thread met the bad
            // number long before the rows ahead of it were handed out.
            rows.next(row);
            ADD_FAILURE() << threads << " threads: no fault after row 150";
        } catch (const WorkbookError &error) {
            EXPECT_EQ(error.message(), "cell A151: not a number '151x'") << threads;
        }
        // The row object still holds row 150 after the failed call.
        EXPECT_EQ(row.number, 150u);
    }
}

TEST(Reader, EveryLimitIsEnforcedAndNamed) {
    // Each entry lowers one limit below what its file needs and leaves the others at their
    // defaults, so the error can be traced to it. The row of minimal.xlsx holds one and 1.5, three
    // bytes each: a cell limit of 2 and a row limit of 5 both fall short. Likewise types.xlsx has
    // nine rows against 8 and three sheets against 2.
    struct Case {
        const char *file;
        void (*tighten)(qtx::sheet::Limits &);
        const char *message;
    } cases[] = {
        {"minimal.xlsx", [](qtx::sheet::Limits &l) { l.maxSharedStrings = 1; },
         "shared string limit"},
        {"minimal.xlsx", [](qtx::sheet::Limits &l) { l.maxSharedStringBytes = 4; },
         "shared string limit"},
        {"minimal.xlsx", [](qtx::sheet::Limits &l) { l.maxMemberSize = 100; }, "part size limit"},
        {"minimal.xlsx", [](qtx::sheet::Limits &l) { l.maxCellText = 2; }, "cell text limit"},
        {"minimal.xlsx", [](qtx::sheet::Limits &l) { l.maxRowText = 5; }, "row text limit"},
        {"minimal.xlsx", [](qtx::sheet::Limits &l) { l.maxColumns = 1; }, "column limit of 1"},
        {"types.xlsx", [](qtx::sheet::Limits &l) { l.maxRows = 8; }, "row limit of 8"},
        {"types.xlsx", [](qtx::sheet::Limits &l) { l.maxSheets = 2; }, "sheet limit"},
        {"types.xlsx", [](qtx::sheet::Limits &l) { l.maxStyles = 2; }, "style limit"},
        {"formats.xlsx", [](qtx::sheet::Limits &l) { l.maxNumberFormats = 3; },
         "number format limit"},
        {"types.xlsx", [](qtx::sheet::Limits &l) { l.maxMembers = 3; }, "member limit"},
    };
    for (const auto &c : cases) {
        WorkbookOptions options;
        c.tighten(options.limits);
        try {
            // Some limits can stop the opening and others the reading, so both stand inside the
            // try.
            Workbook book(bookPath(c.file), options);
            readRows(book, 0);
            ADD_FAILURE() << c.message << ": no error";
        } catch (const WorkbookError &error) {
            EXPECT_NE(error.message().find(c.message), std::string::npos) << error.what();
        }
    }
}

}  // namespace

namespace {

// Every sheet of a workbook with its notices and its fault, as text.
std::string readEverything(const std::string &file, unsigned threads, std::size_t chunkBytes) {
    // Folds the outcome of a whole workbook into one string, so that two ways of reading it can be
    // compared with a single equality. A fault ends the text: the sheets and ranges after it are
    // not read.
    WorkbookOptions options;
    options.threads = threads;
    options.chunkBytes = chunkBytes;
    std::string out;
    try {
        Workbook book(bookPath(file), options);
        // Notices go into the same string as the rows, so their order and their place among the
        // reads are compared too. The handler runs while readRows is working, which puts a notice
        // before the lines of that read.
        book.onFormatNotice([&](const FormatNotice &notice) {
            out += "notice " + notice.sheet + "!" + notice.cell + " " + notice.code + "\n";
        });
        for (std::size_t sheet = 0; sheet < book.sheetNames().size(); ++sheet) {
            // Each sheet is read twice, whole and then through a range, since the range has to
            // pick out the same rows and columns when the sheet is cut into chunks.
            for (const auto &range : {std::optional<CellRange>(), qtx::sheet::parseRange("B3:C40")})
                for (const std::string &line : readRows(book, sheet, range)) out += line + "\n";
        }
    } catch (const WorkbookError &error) {
        out += std::string("error ") + error.what() + "\n";
    }
    return out;
}

TEST(Reader, ChunksReadOnThreadsGiveWhatOneThreadReads) {
    // Tiny chunks cut the sheets at nearly every row; comments and CDATA
    // among the rows, rows without numbers and every fault must come out
    // the same, with the rows before a fault.
    for (const char *file : {"types.xlsx",
                             "formats.xlsx",
                             "resaved-formats.xlsx",
                             "resaved-types.xlsx",
                             "hand-written.xlsx",
                             "comments.xlsx",
                             "unnumbered.xlsx",
                             "refused-code.xlsx",
                             "dates1904.xlsx",
                             "isodates.xlsx",
                             "bad-number.xlsx",
                             "late-fault.xlsx",
                             "bad-reference.xlsx",
                             "rows-out-of-order.xlsx",
                             "shared-string-range.xlsx",
                             "truncated-xml.xlsx",
                             "wide.xlsx",
                             "doctype.xlsx",
                             "deep-sheet.xlsx",
                             "declared-extent.xlsx",
                             "not-finite.xlsx"}) {
        // The reference result comes from one thread with chunks of 256 KiB. Three threads then
        // repeat the read with chunks from one byte, smaller than any row, up to 5000, so that the
        // cuts fall in different places.
        const std::string inOrder = readEverything(file, 1, 1 << 18);
        for (std::size_t chunk : {1, 40, 300, 5000})
            EXPECT_EQ(readEverything(file, 3, chunk), inOrder) << file << " in chunks of " << chunk;
    }
}

}  // namespace
