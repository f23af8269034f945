// The cells and text a workbook's rows may hold; see shown_budget.h.
#include "sheet/shown_budget.h"

#include <algorithm>
#include <limits>

#include "sheet/errors.h"

namespace qtx::sheet {

namespace {

// "sheet 'Sheet1', row 4103: ".
std::string where(const std::string &sheet, const Row &row) {
    // Only the first 64 bytes of the sheet name go in, so a very long name cannot swell the
    // message.
    return "sheet '" + sheet.substr(0, 64) + "', row " + std::to_string(row.number) + ": ";
}

// floor + perByte * bytes, without overflow.
uint64_t bound(uint64_t floor, uint32_t perByte, uint64_t bytes) {
    // The guard divides instead of multiplying, so the test itself cannot wrap. A floor of 100
    // with 10 per byte and 5 bytes gives 150; a perByte of 0 skips the division and leaves the
    // floor alone.
    constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
    if (perByte != 0 && bytes > (kMost - floor) / perByte) return kMost;
    return floor + perByte * bytes;
}

}  // namespace

// Both bounds are fixed here from the file size. With a size of 0 they are just the floors.
ShownBudget::ShownBudget(uint64_t fileBytes, const Limits &limits)
    : maxCells_(bound(limits.cellFloor, limits.maxCellsPerByte, fileBytes)),
      maxText_(bound(limits.textFloor, limits.maxTextPerByte, fileBytes)),
      cellsPerByte_(limits.maxCellsPerByte),
      textPerByte_(limits.maxTextPerByte) {}

void ShownBudget::count(const Row &row, const std::string &sheet) {
    // The totals are never reset, so they carry over from one sheet to the next.
    cells_ += std::max<std::size_t>(row.cells.size(), 1);
    for (const auto &cell : row.cells) text_ += cell.size();
    // The test follows the addition and is strict: a total exactly at the bound still passes.
    if (cells_ > maxCells_)
        throw WorkbookError("", where(sheet, row) + "the rows shown pass " +
                                    std::to_string(maxCells_) + " cells, " +
                                    std::to_string(cellsPerByte_) +
                                    " per byte of the file (the shown cell limit)");
    if (text_ > maxText_)
        throw WorkbookError("", where(sheet, row) + "the rows shown pass " +
                                    std::to_string(maxText_) + " bytes of text, " +
                                    std::to_string(textPerByte_) +
                                    " per byte of the file (the shown text limit)");
}

}  // namespace qtx::sheet
