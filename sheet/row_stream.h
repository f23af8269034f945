// The rows of a sheet as the readers hand them out, one at a time.
#pragma once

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
class Workbook;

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

}  // namespace qtx::sheet
