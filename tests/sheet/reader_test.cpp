// The workbook reader through its API: parts, cell types, layout, limits and
// the faults of damaged or hostile workbooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "workbook.h"

namespace {

using qtx::sheet::Row;
using qtx::sheet::Workbook;
using qtx::sheet::WorkbookError;
using qtx::sheet::WorkbookOptions;

std::string bookPath(const std::string &name) {
    return std::string(QTXFMT_SHEET_DATA) + "/" + name;
}

// Every row of a sheet, cells joined with '|'.
std::vector<std::string> readRows(
    Workbook &book, std::size_t sheet,
    const std::optional<qtx::sheet::CellRange> &range = std::nullopt) {
    std::vector<std::string> lines;
    auto rows = book.rows(sheet, range);
    Row row;
    while (rows.next(row)) {
        std::string line = std::to_string(row.number) + ":";
        for (std::size_t i = 0; i < row.cells.size(); ++i) line += (i ? "|" : "") + row.cells[i];
        lines.push_back(line);
    }
    return lines;
}

TEST(Reader, MinimalWorkbookGivesItsSheetAndCells) {
    Workbook book(bookPath("minimal.xlsx"));
    EXPECT_EQ(book.sheetNames(), std::vector<std::string>{"Sheet1"});
    EXPECT_EQ(readRows(book, 0), std::vector<std::string>{"1:one|1.5"});
}

}  // namespace
