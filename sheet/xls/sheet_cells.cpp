// The cells of a worksheet substream; see sheet_cells.h.
#include "sheet/xls/sheet_cells.h"

#include <cmath>
#include <cstring>

namespace qtx::sheet::xls {

namespace {

constexpr uint16_t kWorksheetKind = 0x0010;
constexpr uint16_t kSharedFormula = 0x04BC;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kTable = 0x0236;

struct ErrorCode {
    uint8_t code;
    const char *text;
};

constexpr ErrorCode kErrorCodes[] = {
    {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
    {0x1D, "#NAME?"}, {0x24, "#NUM!"},   {0x2A, "#N/A"},    {0x2B, "#GETTING_DATA"},
};

std::string errorText(uint8_t code) {
    for (const auto &error : kErrorCodes)
        if (error.code == code) return error.text;
    return "#N/A";
}

}  // namespace

double rkValue(uint32_t rk) {
    double value = 0;
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

SheetCells::SheetCells(std::unique_ptr<StreamReader> stream, const Globals &globals,
                       CellText &cells, const Limits &limits, const SheetEntry &sheet)
    : stream_(std::move(stream)),
      records_(*stream_),
      globals_(globals),
      cells_(cells),
      limits_(limits),
      sheetName_(sheet.name) {
    records_.seek(sheet.offset);
}

void SheetCells::readMore(CellGrid &grid) {
    Record record;
    while (!grid.ready() && !grid.finished()) {
        if (!records_.next(record))
            throw WorkbookError(records_.part(),
                                "sheet '" + sheetName_ + "' ends without an EOF record");
        readRecord(record, grid);
    }
}

void SheetCells::readRecord(const Record &record, CellGrid &grid) {
    RecordCursor cursor(record, records_.part(), &records_);
    if (!started_) {
        if (record.type != record::kBof) cursor.fail("the sheet does not start with a BOF record");
        cursor.u16();
        if (cursor.u16() != kWorksheetKind) cursor.fail("not a worksheet");
        started_ = true;
        return;
    }
    if (record.type == record::kBof) {
        ++depth_;  // a chart or other substream inside the sheet
        return;
    }
    if (record.type == record::kEof) {
        if (depth_ == 0) return grid.finish();
        --depth_;
        return;
    }
    if (depth_ > 0) return;
    if (record.type == record::kString) {
        if (!stringPending_) return;
        stringPending_ = false;
        if (globals_.biff8)
            cursor.unicodeString(true, text_, limits_.maxCellText);
        else
            cursor.byteString(true, globals_.decoder, text_, limits_.maxCellText);
        scratch_.text(cells_.format(pendingStyle_), text_, shown_);
        return put(grid, pendingRow_, pendingColumn_);
    }
    switch (record.type) {
        case record::kNumber:
        case record::kRk:
        case record::kLabelSst:
        case record::kLabel:
        case record::kRString:
        case record::kBoolErr:
        case record::kFormula:
            break;
        case record::kMulRk: {
            const uint16_t row = cursor.u16();
            const uint16_t first = cursor.u16();
            const std::size_t count = (cursor.left() - 2) / 6;
            for (std::size_t i = 0; i < count; ++i) {
                const uint16_t style = cursor.u16();
                const uint32_t rk = cursor.u32();
                const auto column = static_cast<uint16_t>(first + i);
                if (column < first) cursor.fail("columns past 65535");
                if (!placeCell(cursor, row, column, style, grid)) continue;
                showNumber(rkValue(rk), style, shown_);
                put(grid, row, column);
            }
            return;
        }
        default:
            // A formula's string result may follow its shared formula,
            // array or table record.
            stringPending_ = stringPending_ && (record.type == kSharedFormula ||
                                                record.type == kArray || record.type == kTable);
            return;  // BLANK, MULBLANK, ROW, formats of the sheet: nothing to show
    }
    stringPending_ = false;
    const uint16_t row = cursor.u16();
    const uint16_t column = cursor.u16();
    const uint16_t style = cursor.u16();
    if (!placeCell(cursor, row, column, style, grid)) return;
    std::string &shown = shown_;
    switch (record.type) {
        case record::kNumber:
            showNumber(cursor.f64(), style, shown);
            break;
        case record::kRk:
            showNumber(rkValue(cursor.u32()), style, shown);
            break;
        case record::kLabelSst: {
            const uint32_t index = cursor.u32();
            if (index >= globals_.strings.size())
                cursor.fail("shared string " + std::to_string(index) + " out of range (" +
                            std::to_string(globals_.strings.size()) + " strings)");
            scratch_.text(cells_.format(style), globals_.strings.at(index), shown);
            break;
        }
        case record::kLabel:
        case record::kRString: {
            if (globals_.biff8)
                cursor.unicodeString(true, text_, limits_.maxCellText);
            else
                cursor.byteString(true, globals_.decoder, text_, limits_.maxCellText);
            scratch_.text(cells_.format(style), text_, shown);
            break;
        }
        case record::kBoolErr: {
            const uint8_t value = cursor.u8();
            if (cursor.u8() != 0)
                shown = errorText(value);
            else
                cells_.boolean(value != 0, shown);
            break;
        }
        case record::kFormula:
            return readFormula(cursor, row, column, style, grid);
        default:
            return;
    }
    put(grid, row, column);
}

void SheetCells::readFormula(RecordCursor &cursor, uint16_t row, uint16_t column, uint16_t style,
                             CellGrid &grid) {
    uint8_t result[8];
    for (auto &byte : result) byte = cursor.u8();
    std::string &shown = shown_;
    if (result[6] == 0xFF && result[7] == 0xFF) {
        switch (result[0]) {
            case 0:  // a string, in the STRING record that follows
                stringPending_ = true;
                pendingRow_ = row;
                pendingColumn_ = column;
                pendingStyle_ = style;
                return;
            case 1:
                cells_.boolean(result[2] != 0, shown);
                break;
            case 2:
                shown = errorText(result[2]);
                break;
            default:
                return;  // an empty string
        }
    } else {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | result[i];
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        showNumber(value, style, shown);
    }
    put(grid, row, column);
}

bool SheetCells::placeCell(RecordCursor &cursor, uint16_t row, uint16_t column, uint16_t style,
                           const CellGrid &grid) {
    if (row >= limits_.maxRows)
        cursor.fail("row " + std::to_string(row + 1) + " past the row limit of " +
                    std::to_string(limits_.maxRows));
    if (column >= limits_.maxColumns)
        cursor.fail("cell in row " + std::to_string(row + 1) + " past the column limit of " +
                    std::to_string(limits_.maxColumns));
    if (style >= cells_.styleCount())
        cursor.fail("cell " + cellName(row, column) + ": style " + std::to_string(style) +
                    " out of range (" + std::to_string(cells_.styleCount()) + " cell formats)");
    return grid.wants(row, column);
}

void SheetCells::showNumber(double value, uint16_t style, std::string &out) {
    const CellFormat &format = cells_.format(style);
    if (!format.refusal.empty()) noteUse_ = &format;
    if (!std::isfinite(value)) notFinite_ = value;  // shown as #NUM!, and reported
    cells_.number(format, value, out);
}

void SheetCells::put(CellGrid &grid, uint16_t row, uint16_t column) {
    if (noteUse_) {
        cells_.report({noteUse_, row, column, {}}, sheetName_);
        noteUse_ = nullptr;
    }
    if (notFinite_) {
        const double value = *notFinite_;
        cells_.report({nullptr, row, column,
                       value != value ? "NaN"
                       : value < 0    ? "-INF"
                                      : "INF"},
                      sheetName_);
        notFinite_.reset();
    }
    if (grid.pastLastRow(row > kRowWindow ? row - kRowWindow : 0)) return grid.finish();
    grid.place(row, column, shown_);
}

}  // namespace qtx::sheet::xls
