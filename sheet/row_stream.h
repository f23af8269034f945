// The rows of a sheet as the readers hand them out, one at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qtx::sheet {

struct Row {
    uint32_t number = 0;             // 1-based row number in the sheet
    std::vector<std::string> cells;  // UTF-8 text as shown, from column A (or the range's first)
};

class RowSource;
class ShownBudget;
class Workbook;

// The rows of one sheet, one at a time: every row from the first (row 1, or
// the range's first) to the last row with something to show, the empty rows
// between included.
// A row is as wide as its cells, and at least as wide as any row before it
// (so the rows of a table keep its width); an extent the sheet declares is a
// hint a file states freely and widens nothing. Empty cells are empty
// strings. Every row counts against what the workbook's rows may hold (see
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
    RowStream(std::unique_ptr<RowSource> source, ShownBudget &budget, std::string sheet);
    std::unique_ptr<RowSource> source_;
    ShownBudget *budget_;
    std::string sheet_;      // the sheet's name, for the budget's error
    std::size_t width_ = 0;  // the widest row handed out so far
};

}  // namespace qtx::sheet
