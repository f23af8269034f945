// What the workbook tests share; see sheet_fixtures.h.
#include "sheet_fixtures.h"

#include <gtest/gtest.h>

#include <utility>

namespace qtx::sheet::testing {

// Turns workbooks and CSV text into plain strings that tests can compare. Workbook bytes are
// opened and read row by row into one line per row, and the fault check drives that same path, so
// an error from opening or from reading is caught alike. The CSV parser stands apart and works on
// text alone.
std::string dataPath(const std::string &name) {
    return std::string(QTXFMT_SHEET_DATA) + "/" + name;
}

std::vector<std::string> readRows(Workbook &book, std::size_t sheet,
                                  const std::optional<CellRange> &range) {
    std::vector<std::string> lines;
    auto rows = book.rows(sheet, range);
    Row row;
    while (rows.next(row)) {
        std::string line = std::to_string(row.number) + ":";
        // Empty cells keep their bars: row 2 with "", "3.14", "1", "", "" becomes "2:|3.14|1||".
        for (std::size_t i = 0; i < row.cells.size(); ++i) line += (i ? "|" : "") + row.cells[i];
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> rowsOf(const std::string &bytes, std::size_t sheet,
                                WorkbookOptions options) {
    Workbook book = Workbook::fromBytes(bytes, options);
    return readRows(book, sheet);
}

void expectFault(const std::string &bytes, const std::string &message) {
    try {
        rowsOf(bytes);
        ADD_FAILURE() << "no error for " << message;
    } catch (const WorkbookError &error) {
        // The message need only occur somewhere in the error text; an exception of another type is
        // not caught here.
        EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
}

CsvTable parseCsv(const std::string &text) {
    CsvTable rows(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // Tested before the closing quote, so "a""b" in quotes yields a"b; the extra step
            // skips the pair's second quote.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    // Text without a final line feed still has its last field pending; after a final line feed the
    // row just opened is empty and is dropped.
    if (!field.empty() || !rows.back().empty()) rows.back().push_back(std::move(field));
    if (rows.back().empty()) rows.pop_back();
    return rows;
}

}  // namespace qtx::sheet::testing
