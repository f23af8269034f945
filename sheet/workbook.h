/*
 * Office Open XML workbooks (.xlsx, .xlsm) read as the text their cells show:
 * every number cell formatted by the library through the workbook's own
 * number format, text through the format's text section, booleans as the
 * TRUE/FALSE words, errors as stored.
 *
 * A sheet is streamed row by row from the ZIP member (never loaded whole);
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
// ("xl/worksheets/sheet1.xml"), or empty for the file as a whole.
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
    // What all the rows a workbook hands out may hold, against the size of
    // its file (as a ZIP member's expanded size is held to its compressed
    // one): cells (every row counts at least one) and bytes of shown text,
    // each up to its floor plus so many per byte of the file.
    uint64_t cellFloor = uint64_t{1} << 24;
    uint32_t maxCellsPerByte = 64;
    uint64_t textFloor = uint64_t{64} << 20;
    uint32_t maxTextPerByte = 256;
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

// A cell whose value is no finite number (NaN, INF, 1e400): it shows
// #NUM!. Reported once per sheet, with the first such cell.
struct ValueNotice {
    std::string sheet;  // sheet name
    std::string cell;   // "B2"
    std::string value;  // the value as stored (at most 40 bytes of it)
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

class SheetParser;

class ShownBudget;

// The rows of one sheet, one at a time: every row from the first (row 1, or
// the range's first) to the last row with something to show, the empty rows
// between included.
// A row is as wide as its cells, and at least as wide as any row before it
// (so the rows of a table keep its width); a dimension the sheet records is
// a hint a file states freely and widens nothing. Empty cells are empty
// strings. Every row counts against the workbook's shown budget (see
// Limits): past it, next() throws.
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
    RowStream(std::unique_ptr<SheetParser> parser, ShownBudget &budget, std::string part);
    std::unique_ptr<SheetParser> parser_;
    ShownBudget *budget_;
    std::string part_;       // where the rows come from, for the budget's error
    std::size_t width_ = 0;  // the widest row handed out so far
};

class WorkbookState;

class Workbook {
  public:
    // Opens the file and reads its workbook part, relationships, styles and
    // shared strings. Throws WorkbookError.
    explicit Workbook(const std::string &path, WorkbookOptions options = {});
    // The same from the bytes of a file (kept by the workbook).
    static Workbook fromBytes(std::string bytes, WorkbookOptions options = {});
    Workbook(Workbook &&) noexcept;
    Workbook &operator=(Workbook &&) noexcept;
    ~Workbook();

    // Sheet names in workbook order (chart sheets and other non-worksheets
    // are left out).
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
    // Called once per sheet read that has a cell of no finite number
    // (default: none). Set before rows().
    void onValueNotice(std::function<void(const ValueNotice &)> handler);

  private:
    explicit Workbook(std::unique_ptr<WorkbookState> state);
    std::unique_ptr<WorkbookState> state_;
};

}  // namespace qtx::sheet
