// What the workbook reader's targets share: the limits of a small machine,
// and the checks they make on every sheet of a workbook (rows come in order
// and within the column limit, a fault is a WorkbookError with a message,
// and, when given a bound, the CSV of all the sheets stays within it).
// Header only: the reader is linked into the reader's targets alone.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "sheet/delimited.h"
#include "sheet/workbook.h"
#include "support/guard.h"

namespace qtx::fuzz {

// The limits of a small machine that every reader's target keeps, so one
// input stays quick; a target sets the limits of its kind on top.
inline qtx::sheet::WorkbookOptions smallMachineOptions() {
    qtx::sheet::WorkbookOptions options;
    options.limits.maxMemberSize = 8u << 20;
    options.limits.maxCellText = 4096;
    options.limits.maxStyles = 4096;
    options.limits.maxNumberFormats = 256;
    options.limits.maxColumns = 1024;
    options.limits.maxRows = 65536;
    return options;
}

// The range a target's mode byte asks for: with bit 2 set, from B2 to a
// corner that the high bits move; otherwise every cell.
inline std::optional<qtx::sheet::CellRange> rangeOfMode(uint8_t mode) {
    if ((mode & 4) == 0) return std::nullopt;
    return qtx::sheet::CellRange{1, 1, 3u + (mode >> 4), 2u + (mode >> 5)};
}

// Reads every sheet as CSV text; a fault ends the text with its message.
inline std::string readSheets(const std::string &bytes, const qtx::sheet::WorkbookOptions &options,
                              const std::optional<qtx::sheet::CellRange> &range = std::nullopt,
                              uint64_t bound = std::numeric_limits<uint64_t>::max()) {
    std::string out;
    try {
        qtx::sheet::Workbook book = qtx::sheet::Workbook::fromBytes(bytes, options);
        for (std::size_t i = 0; i < book.sheetNames().size(); ++i) {
            auto rows = book.rows(i, range);
            qtx::sheet::Row row;
            uint32_t previous = 0;
            while (rows.next(row)) {
                QTX_FUZZ_EXPECT(row.number > previous, "rows come in order");
                QTX_FUZZ_EXPECT(row.cells.size() <= options.limits.maxColumns,
                                "rows stay within the column limit");
                previous = row.number;
                qtx::sheet::appendRow(out, row.cells, qtx::sheet::RowFormat::Csv);
                QTX_FUZZ_EXPECT(out.size() <= bound,
                                "what a workbook shows is bounded by the size of its file");
            }
        }
    } catch (const qtx::sheet::WorkbookError &error) {
        QTX_FUZZ_EXPECT(!error.message().empty(), "a fault names its problem");
        out += "error: ";
        out += error.what();
    }
    return out;
}

}  // namespace qtx::fuzz
