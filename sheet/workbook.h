/*
 * Workbooks read as the text their cells show: Office Open XML (.xlsx,
 * .xlsm), OpenDocument (.ods and the flat .fods) and the binary workbooks of
 * Excel 5 to 2003 (.xls, BIFF5 and BIFF8), the kind told by the file's first
 * bytes, not its name. In each,
 * every number cell formatted by the library through the workbook's own
 * number format, text through the format's text section, booleans as the
 * TRUE/FALSE words, errors as stored.
 *
 * A sheet is streamed row by row from its ZIP member or stream (never loaded
 * whole);
 * memory is bounded by the tables a workbook must keep (shared strings and
 * styles) and by the limits below, never by the number of rows. Every fault
 * of the input is a WorkbookError naming the part it was found in; rows
 * already handed out stay as they were.
 *
 *     qtx::sheet::Workbook book("book.xlsx");
 *     for (const auto &name : book.sheetNames()) ...
 *     qtx::sheet::RowStream rows = book.rows(0);
 *     qtx::sheet::Row row;
 *     while (rows.next(row)) use(row.number, row.cells);
 *
 * A Workbook and its RowStreams are used from one thread at a time (a
 * stream may read with worker threads of its own, see `threads`). The time
 * zone and the words of the locale are process-wide settings of the host
 * stand-ins: opening a workbook with a time zone or a locale sets them.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qtx::sheet {

// A fault of the input: `part` is the ZIP member it was found in
// ("xl/worksheets/sheet1.xml", "content.xml"), the record of a binary
// workbook ("Workbook stream, SST record at 0x1a2c"), or empty for the file
// as a whole.
// what() is "PART: MESSAGE" (or MESSAGE alone without a part).
class WorkbookError : public std::runtime_error {
  public:
    WorkbookError(std::string part, const std::string &message);
    const std::string &part() const { return part_; }
    const std::string &message() const { return message_; }

  private:
    std::string part_;
    std::string message_;
};

// Bounds on what a workbook may make the reader hold or do. A workbook that
// goes past one is refused with a WorkbookError naming the limit.
struct Limits {
    uint64_t maxMemberSize = uint64_t{4} << 30;       // expanded bytes of any one part
    uint64_t maxTablePartSize = uint64_t{256} << 20;  // workbook, relationships, styles
    uint32_t maxRatio = 1000;                         // expanded / compressed, parts above 1 MiB
    uint32_t maxMembers = 100000;                     // ZIP members
    uint32_t maxSheets = 10000;
    uint32_t maxSharedStrings = 1u << 24;
    uint64_t maxSharedStringBytes = uint64_t{512} << 20;
    uint32_t maxCellText = 1u << 20;           // bytes of one cell's value or string
    uint64_t maxRowText = uint64_t{64} << 20;  // bytes of the shown text of one row
    uint32_t maxStyles = 1u << 20;             // cellXfs records
    uint32_t maxNumberFormats = 1u << 16;      // numFmt records
    uint32_t maxColumns = 16384;               // column XFD
    uint32_t maxRows = 1048576;
    // Cells with something to show that the repeat counts of an .ods sheet
    // stand for, per sheet (a repeat of empty cells costs nothing).
    uint64_t maxRepeatedCells = uint64_t{1} << 24;
};

enum class DateSystem { FromWorkbook, System1900, System1904 };

struct WorkbookOptions {
    std::string locale = "en-US";  // any BCP 47 tag with CLDR data ("de-CH", "sv-SE")
    DateSystem dateSystem = DateSystem::FromWorkbook;
    bool iso = false;                         // dates and times as ISO 8601 text
    std::optional<int32_t> timezoneQuarters;  // quarter hours east of UTC (process-wide)
    Limits limits;
    // Threads that read a sheet's rows (in chunks of this much XML, handed
    // out in order): 0 for as many as the machine has, up to 8; 1 reads
    // everything on the caller's thread; at most 64.
    unsigned threads = 0;
    std::size_t chunkBytes = std::size_t{1} << 18;
};

// A format code the notation compiler refuses: its cells are shown as
// General. Reported once per code, with the first cell that uses it.
struct FormatNotice {
    std::string sheet;   // sheet name
    std::string cell;    // "C4"
    std::string code;    // "mm:ss.0"
    std::string reason;  // "fractional seconds"
};

// A rectangle of cells, 0-based and inclusive ("B2:F40" is rows 1..39,
// columns 1..5).
struct CellRange {
    uint32_t firstRow = 0;
    uint32_t firstColumn = 0;
    uint32_t lastRow = 0;
    uint32_t lastColumn = 0;
};

// "B2:F40" or a single cell "C3" (case ignored, no '$'); nullopt when the
// text is not such a range or lies beyond XFD1048576.
std::optional<CellRange> parseRange(std::string_view a1);

// "C4" for row 3, column 2 (0-based).
std::string cellName(uint32_t row, uint32_t column);

struct Row {
    uint32_t number = 0;             // 1-based row number in the sheet
    std::vector<std::string> cells;  // UTF-8 text as shown, from column A (or the range's first)
};

class RowSource;

// The rows of one sheet, one at a time: every row from the first (row 1, or
// the range's first) to the last row with something to show, the empty rows
// between included.
// Each row has at least as many cells as the sheet's recorded dimension is
// wide (clipped to the range); empty cells are empty strings.
class RowStream {
  public:
    RowStream(RowStream &&) noexcept;
    RowStream &operator=(RowStream &&) noexcept;
    ~RowStream();

    // Fills row with the next row; false at the end of the sheet. Throws
    // WorkbookError on bad input (row keeps the last good row).
    bool next(Row &row);

  private:
    friend class Workbook;
    explicit RowStream(std::unique_ptr<RowSource> source);
    std::unique_ptr<RowSource> source_;
};

class BookReader;

class Workbook {
  public:
    // Opens the file and reads the tables a workbook keeps (its sheets,
    // styles and number formats, shared strings). Throws WorkbookError.
    explicit Workbook(const std::string &path, WorkbookOptions options = {});
    // The same from the bytes of a file (kept by the workbook).
    static Workbook fromBytes(std::string bytes, WorkbookOptions options = {});
    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    ~Workbook();

    // Sheet names in workbook order (chart sheets and other non-worksheets
    // are left out, and so are hidden sheets).
    const std::vector<std::string> &sheetNames() const;
    // The index of a sheet by name (exact, then ignoring ASCII case); nullopt
    // when there is none.
    std::optional<std::size_t> sheetIndex(std::string_view name) const;
    // True when the workbook counts dates from 1904 (after the override).
    bool uses1904() const;

    // The rows of sheet `index` (0-based), optionally only a range. The
    // stream reads from the workbook, which must outlive it. Throws
    // WorkbookError for an index out of range.
    RowStream rows(std::size_t index, const std::optional<CellRange> &range = std::nullopt);

    // Called once per refused format code (default: none). Set before rows().
    void onFormatNotice(std::function<void(const FormatNotice &)> handler);

  private:
    explicit Workbook(std::unique_ptr<BookReader> reader);
    std::unique_ptr<BookReader> reader_;
};

}  // namespace qtx::sheet
