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

#include "sheet/errors.h"
#include "sheet/options.h"
#include "sheet/references.h"
#include "sheet/row_stream.h"

namespace qtx::sheet {

class BookReader;
class ShownBudget;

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
    // Called once per sheet read that has a cell of no finite number
    // (default: none). Set before rows().
    void onValueNotice(std::function<void(const ValueNotice &)> handler);

  private:
    Workbook(std::unique_ptr<BookReader> reader, uint64_t fileBytes, const Limits &limits);
    std::unique_ptr<BookReader> reader_;
    std::unique_ptr<ShownBudget> budget_;  // what all the rows handed out may hold
};

}  // namespace qtx::sheet
