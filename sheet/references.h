// A1 cell references: "C4" is row 3, column 2 (0-based); columns run to XFD
// (16384) and rows to 1048576.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qtx::sheet {

constexpr uint32_t kMaxColumns = 16384;
constexpr uint32_t kMaxRows = 1048576;

struct CellReference {
    uint32_t row = 0;
    uint32_t column = 0;
};

// Parses "C4" (letters case ignored, no '$'). False for anything else or a
// reference past XFD1048576.
bool parseCell(std::string_view text, CellReference &out);
// The same for NUL-terminated text (an attribute's value).
bool parseCell(const char *text, CellReference &out);
// The column letters of "C4" alone; false past XFD.
bool parseColumn(std::string_view letters, uint32_t &column);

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

}  // namespace qtx::sheet
