/*
 * Rows assembled from the cells a reader meets in (about) row order, for the
 * readers that find cells one at a time rather than as row elements (.xls
 * records, .ods table cells). Cells outside the bounds are dropped; a row is
 * handed out once the reader has gone `window` rows past it (the rows of an
 * .xls come in blocks, each in order), or at the end, as wide as its cells
 * (RowStream keeps the widths of a table). Memory is bounded by the rows
 * still open, never by the rows of the sheet.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/book_reader.h"
#include "sheet/row_builder.h"

namespace qtx::sheet {

class CellGrid {
  public:
    // `part` names the stream or member in errors.
    CellGrid(std::string part, const Limits &limits, const std::optional<CellRange> &range,
             uint32_t window);
    CellGrid(const CellGrid &) = delete;
    CellGrid &operator=(const CellGrid &) = delete;

    const SheetBounds &bounds() const { return bounds_; }
    bool hasRange() const { return hasRange_; }
    const std::string &part() const { return part_; }
    // True when the cell lies inside the bounds (row and column 0-based).
    bool wants(uint32_t row, uint32_t column) const {
        return row >= bounds_.firstRow && row <= bounds_.lastRow && column >= bounds_.firstColumn &&
               column <= bounds_.lastColumn;
    }
    // The reader is past the last row wanted.
    bool pastLastRow(uint32_t row) const { return row > bounds_.lastRow; }

    // Adds a cell's text (copied; empty texts and cells outside the bounds
    // are dropped). Throws WorkbookError for a cell of a row already handed
    // out, or a row past the row text limit.
    void place(uint32_t row, uint32_t column, std::string_view text);
    // Every row below `row` is complete (readers in strict row order).
    void completeBelow(uint32_t row);
    // The sheet is read to its end (or past the bounds): every row is complete.
    void finish() { finished_ = true; }
    bool finished() const { return finished_; }
    // A row is ready to hand out.
    bool ready() const;
    // The next row, or the empty row before it; false when none is ready.
    bool take(Row &row);

  private:
    // A row read but not handed out, with the bytes of its cells' text.
    struct OpenRow {
        RowRecord record;
        uint64_t bytes = 0;
    };

    using OpenRows = std::map<uint32_t, OpenRow>;

    bool hasReadyRow() const;
    // The open row, or open_.end(); a row opened with the room of the last
    // one handed out.
    OpenRows::iterator findRow(uint32_t row);
    OpenRows::iterator addRow(uint32_t row);

    std::string part_;
    const Limits &limits_;
    SheetBounds bounds_;
    bool hasRange_ = false;
    uint32_t window_;
    OpenRows open_;  // rows read but not handed out, by 0-based row
    // The row the last cell went to, or open_.end() (cells come row after row).
    OpenRows::iterator last_;
    // The room of a row handed out (its text and cells), kept for the next
    // row opened.
    RowRecord spare_;
    uint64_t totalOpenBytes_ = 0;
    uint32_t complete_ = 0;  // rows below this are complete
    uint32_t nextRow_ = 0;   // the next row to hand out
    int64_t lastSeen_ = -1;  // the highest row a cell was placed in
    bool finished_ = false;
};

// A reader of one sheet's cells into a grid.
class CellReader {
  public:
    virtual ~CellReader() = default;
    // Reads on until the grid has a row ready or the sheet ends (then it
    // calls grid.finish()). Throws WorkbookError.
    virtual void readMore(CellGrid &grid) = 0;
};

class GridRows : public RowSource {
  public:
    GridRows(std::unique_ptr<CellReader> reader, std::unique_ptr<CellGrid> grid)
        : reader_(std::move(reader)), grid_(std::move(grid)) {}
    bool next(Row &row) override;

  private:
    std::unique_ptr<CellReader> reader_;
    std::unique_ptr<CellGrid> grid_;
};

}  // namespace qtx::sheet
