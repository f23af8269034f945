/*
 * What the rows of one workbook may hold against the size of its file, for
 * every kind of file the reader takes: a small file must not be able to make
 * the reader hand out gigabytes (a declared extent, gaps of empty rows, many
 * sheets on one part, one long string used by every cell). Cells and bytes of
 * shown text are counted over all the rows of all the sheets read, each held
 * to its floor plus so many per byte of the file (see Limits).
 */
#pragma once

#include <cstdint>
#include <string>

#include "sheet/options.h"
#include "sheet/row_stream.h"

namespace qtx::sheet {

class ShownBudget {
  public:
    ShownBudget(uint64_t fileBytes, const Limits &limits);

    // Counts a row of `sheet` handed out: its cells (at least one, for the
    // line it takes) and the bytes of their text. Throws WorkbookError (of
    // the file as a whole) once the workbook's rows pass a bound.
    void count(const Row &row, const std::string &sheet);

  private:
    uint64_t cells_ = 0;
    uint64_t text_ = 0;
    uint64_t maxCells_;
    uint64_t maxText_;
    uint32_t cellsPerByte_;
    uint32_t textPerByte_;
};

}  // namespace qtx::sheet
