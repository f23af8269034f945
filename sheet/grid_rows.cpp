// Rows from cells read one at a time; see grid_rows.h.
#include "sheet/grid_rows.h"

#include <algorithm>

#include "sheet/references.h"

namespace qtx::sheet {

// Gathers single cells into open rows, kept sorted by row number, and releases them from the
// lowest up. GridRows::next asks take for a row and, when none is ready, has the reader place more
// cells until one is or the grid is finished. complete_ is the bound below which no new row may be
// opened, and nextRow_ the next row to hand out; neither ever goes back.
CellGrid::CellGrid(std::string part, const Limits &limits, const std::optional<CellRange> &range,
                   uint32_t window)
    : part_(std::move(part)),
      limits_(limits),
      bounds_(sheetBounds(limits, range)),
      hasRange_(range.has_value()),
      window_(window),
      last_(open_.end()) {
    finished_ = bounds_.firstRow > bounds_.lastRow;
    nextRow_ = bounds_.firstRow;
    complete_ = bounds_.firstRow;
}

CellGrid::OpenRows::iterator CellGrid::findRow(uint32_t row) {
    if (last_ == open_.end() || last_->first != row) last_ = open_.find(row);
    return last_;
}

CellGrid::OpenRows::iterator CellGrid::addRow(uint32_t row) {
    last_ = open_.try_emplace(row).first;
    std::swap(last_->second.record, spare_);
    last_->second.record.index = row;
    return last_;
}

void CellGrid::place(uint32_t row, uint32_t column, std::string_view text) {
    if (!wants(row, column) || text.empty()) return;
    auto open = row < nextRow_ ? open_.end() : findRow(row);
    // A row below complete_ still takes cells while it is open; only opening a new one there is
    // refused.
    if (row < nextRow_ || (row < complete_ && open == open_.end()))
        throw WorkbookError(part_, "cell " + cellName(row, column) +
                                       " after the rows below it were read (cells out of order)");
    const uint64_t bytes = (open == open_.end() ? 0 : open->second.bytes) + text.size();
    totalOpenBytes_ += text.size();
    if (bytes > limits_.maxRowText)
        throw WorkbookError(part_, "row " + std::to_string(row + 1) + " holds more than " +
                                       std::to_string(limits_.maxRowText) +
                                       " bytes of text (the row text limit)");
    if (open == open_.end()) open = addRow(row);
    open->second.bytes = bytes;
    RowRecord &record = open->second.record;
    const std::size_t start = record.text.size();
    record.text += text;
    record.addCell(column - bounds_.firstColumn, start);
    // The highest row so far, not the latest. With a window of 2 and lastSeen_ at 10, complete_
    // becomes 8: rows up to 7 may go out, while 8 to 10 stay open.
    if (static_cast<int64_t>(row) > lastSeen_) lastSeen_ = row;
    // Rows far enough behind the reader are complete; so is every row below
    // the last one when the open rows hold more text than one row may.
    if (lastSeen_ > static_cast<int64_t>(window_))
        complete_ = std::max<uint32_t>(complete_, static_cast<uint32_t>(lastSeen_) - window_);
    if (totalOpenBytes_ > limits_.maxRowText)
        complete_ = std::max<uint32_t>(complete_, static_cast<uint32_t>(lastSeen_));
}

void CellGrid::completeBelow(uint32_t row) { complete_ = std::max(complete_, row); }

bool CellGrid::hasReadyRow() const {
    // Empty rows after the last row with text are therefore never handed out.
    return !open_.empty() && (finished_ || open_.begin()->first < complete_);
}

bool CellGrid::ready() const { return hasReadyRow(); }

bool CellGrid::take(Row &row) {
    if (!hasReadyRow()) return false;
    auto first = open_.begin();
    // Gaps go out one empty row per call: with nextRow_ at 3 and the first open row at 5, the rows
    // numbered 4 and 5 come first, then the open row.
    if (nextRow_ < first->first) {
        row.number = nextRow_++ + 1;
        row.cells.clear();
        return true;
    }
    RowRecord &record = first->second.record;
    record.handOut(row);
    nextRow_ = first->first + 1;
    totalOpenBytes_ -= std::min(totalOpenBytes_, first->second.bytes);
    // The row's room serves the next row opened.
    std::swap(spare_, record);
    spare_.text.clear();
    spare_.cells.clear();
    spare_.width = 0;
    // Erasing the row would leave last_ dangling.
    if (last_ == first) last_ = open_.end();
    open_.erase(first);
    return true;
}

bool GridRows::next(Row &row) {
    for (;;) {
        if (grid_->take(row)) return true;
        if (grid_->finished()) return false;
        reader_->readMore(*grid_);
    }
}

}  // namespace qtx::sheet
