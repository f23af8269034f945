// A worksheet read row by row; see sheet_rows.h.
#include "sheet_rows.h"

#include <charconv>
#include <cstring>

#include "references.h"

namespace qtx::sheet {

namespace {

bool parseIndex(std::string_view text, uint32_t &value) {
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && at == text.data() + text.size() && !text.empty();
}

bool parseDouble(std::string_view text, double &value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && at == text.data() + text.size() && !text.empty();
}

}  // namespace

SheetParser::CellType SheetParser::typeOf(std::string_view type) {
    if (type == "n") return CellType::Number;
    if (type == "s") return CellType::SharedString;
    if (type == "inlineStr") return CellType::InlineString;
    if (type == "str") return CellType::FormulaString;
    if (type == "b") return CellType::Boolean;
    if (type == "e") return CellType::Error;
    if (type == "d") return CellType::Date;
    return CellType::Unknown;
}

SheetParser::SheetParser(std::unique_ptr<MemberReader> member, std::string sheetName,
                         CellText &cells, const SharedStrings &strings, const Limits &limits,
                         const std::optional<CellRange> &range)
    : feed_(std::move(member), *this),
      sheet_(std::move(sheetName)),
      cells_(cells),
      strings_(strings),
      limits_(limits) {
    const uint32_t maxRows = limits.maxRows < kMaxRows ? limits.maxRows : kMaxRows;
    const uint32_t maxColumns = limits.maxColumns < kMaxColumns ? limits.maxColumns : kMaxColumns;
    lastRow_ = maxRows - 1;
    lastColumn_ = maxColumns - 1;
    if (range) {
        firstRow_ = range->firstRow;
        firstColumn_ = range->firstColumn;
        if (range->lastRow < lastRow_) lastRow_ = range->lastRow;
        if (range->lastColumn < lastColumn_) lastColumn_ = range->lastColumn;
        if (firstColumn_ <= lastColumn_) width_ = lastColumn_ - firstColumn_ + 1;
        if (firstRow_ > lastRow_) finished_ = true;
    }
    nextRow_ = firstRow_;
}

bool SheetParser::next(Row &row) {
    if (!ready_) {
        if (finished_) return false;
        while (!ready_ && !finished_) {
            if (!feed_.advance()) finished_ = true;
        }
        if (!ready_) return false;
    }
    if (nextRow_ < rowIndex_) {
        emptyRow(row, nextRow_++);
        return true;
    }
    std::swap(row, current_);
    ready_ = false;
    nextRow_ = rowIndex_ + 1;
    return true;
}

void SheetParser::emptyRow(Row &row, uint32_t number) const {
    row.number = number + 1;
    row.cells.resize(width_);
    for (auto &cell : row.cells) cell.clear();
}

void SheetParser::start(std::string_view name, const char **attributes) {
    if (inCell_) {
        if (name == "v") {
            inValue_ = true;
            hasValue_ = true;
        } else if (name == "is") {
            inInline_ = true;
            hasValue_ = true;
        } else if (name == "rPh") {
            ++phonetic_;
        } else if (name == "t" && inInline_ && phonetic_ == 0) {
            inInlineText_ = true;
        }
        return;
    }
    if (name == "c" && inRow_) return startCell(attributes);
    if (name == "row" && inSheetData_) return startRow(attributes);
    if (name == "sheetData")
        inSheetData_ = true;
    else if (name == "dimension")
        readDimension(attributes);
}

void SheetParser::end(std::string_view name) {
    if (inCell_) {
        if (name == "c") return endCell();
        if (name == "v")
            inValue_ = false;
        else if (name == "is")
            inInline_ = false;
        else if (name == "t")
            inInlineText_ = false;
        else if (name == "rPh" && phonetic_ > 0)
            --phonetic_;
        return;
    }
    if (name == "row" && inRow_) return endRow();
    if (name == "sheetData") inSheetData_ = false;
}

void SheetParser::text(std::string_view chars) {
    if (!inValue_ && !inInlineText_) return;
    if (value_.size() + chars.size() > limits_.maxCellText)
        return fail("cell " + cellName(rowIndex_, column_) + " holds more than " +
                    std::to_string(limits_.maxCellText) + " bytes (the cell text limit)");
    value_ += chars;
}

void SheetParser::readDimension(const char **attributes) {
    // The recorded extent makes every row as wide as the sheet; only its
    // width is used, and only when it is a sound reference.
    const char *ref = attribute(attributes, "ref");
    if (!ref || width_ != 0 || firstColumn_ != 0) return;
    const auto range = parseRange(ref);
    if (range && range->lastColumn <= lastColumn_) width_ = range->lastColumn + 1;
}

void SheetParser::startRow(const char **attributes) {
    uint32_t index = anyRow_ ? rowIndex_ + 1 : 0;
    if (const char *r = attribute(attributes, "r")) {
        uint32_t number = 0;
        if (!parseIndex(r, number) || number == 0 || number > kMaxRows)
            return fail(std::string("bad row number '") + r + "'");
        index = number - 1;
    }
    if (anyRow_ && index <= rowIndex_)
        return fail("row " + std::to_string(index + 1) + " after row " +
                    std::to_string(rowIndex_ + 1) + " (rows out of order)");
    if (index >= kMaxRows || index + 1 > limits_.maxRows)
        return fail("row " + std::to_string(index + 1) + " past the row limit of " +
                    std::to_string(limits_.maxRows));
    if (index > lastRow_) {
        // Past the range: nothing more to hand out.
        finished_ = true;
        return suspend();
    }
    anyRow_ = true;
    inRow_ = true;
    cellStarted_ = false;
    rowIndex_ = index;
    current_.number = index + 1;
    for (auto &cell : current_.cells) cell.clear();
    usedColumns_ = 0;
    rowBytes_ = 0;
}

void SheetParser::endRow() {
    inRow_ = false;
    if (rowIndex_ < firstRow_ || usedColumns_ == 0) return;  // shown as an empty row, if at all
    current_.cells.resize(std::max<std::size_t>(width_, static_cast<std::size_t>(usedColumns_)));
    ready_ = true;
    suspend();
}

void SheetParser::startCell(const char **attributes) {
    // One pass over the attributes: this runs for every cell.
    const char *r = nullptr;
    const char *s = nullptr;
    const char *t = nullptr;
    for (const char **at = attributes; at[0]; at += 2) {
        if (at[0][0] == '\0' || at[0][1] != '\0') continue;
        if (at[0][0] == 'r')
            r = at[1];
        else if (at[0][0] == 's')
            s = at[1];
        else if (at[0][0] == 't')
            t = at[1];
    }
    uint32_t column = cellStarted_ ? column_ + 1 : 0;
    if (r) {
        CellReference reference;
        if (!parseCell(r, reference))
            return fail(std::string("bad cell reference '") + r + "' (past XFD1048576?)");
        if (reference.row != rowIndex_)
            return fail(std::string("cell ") + r + " in row " + std::to_string(rowIndex_ + 1));
        column = reference.column;
    }
    if (column >= kMaxColumns || column + 1 > limits_.maxColumns)
        return fail("cell in row " + std::to_string(rowIndex_ + 1) + " past the column limit of " +
                    std::to_string(limits_.maxColumns));
    style_ = 0;
    if (s) {
        if (!parseIndex(s, style_)) return fail(std::string("bad style index '") + s + "'");
        if (!cells_.hasStyle(style_))
            return fail("cell " + cellName(rowIndex_, column) + ": style " +
                        std::to_string(style_) + " out of range (" +
                        std::to_string(cells_.styleCount()) + " cell formats)");
    }
    type_ = t ? typeOf(t) : CellType::Number;
    if (type_ == CellType::Unknown)
        return fail("cell " + cellName(rowIndex_, column) + ": unknown type '" + t + "'");
    column_ = column;
    cellStarted_ = true;
    inCell_ = true;
    hasValue_ = false;
    value_.clear();
}

bool SheetParser::cellInRange() const {
    return column_ >= firstColumn_ && column_ <= lastColumn_ && rowIndex_ >= firstRow_;
}

void SheetParser::endCell() {
    inCell_ = inValue_ = inInline_ = inInlineText_ = false;
    phonetic_ = 0;
    if (!hasValue_ || !cellInRange()) return;
    const std::size_t slot = column_ - firstColumn_;
    if (current_.cells.size() <= slot) current_.cells.resize(slot + 1);
    std::string &out = current_.cells[slot];
    showCell(out);
    rowBytes_ += out.size();
    if (rowBytes_ > limits_.maxRowText)
        return fail("row " + std::to_string(rowIndex_ + 1) + " holds more than " +
                    std::to_string(limits_.maxRowText) + " bytes of text (the row text limit)");
    if (!out.empty() && static_cast<long>(slot) >= usedColumns_)
        usedColumns_ = static_cast<long>(slot) + 1;
}

void SheetParser::showCell(std::string &out) {
    const CellSite site{sheet_, rowIndex_, column_};
    switch (type_) {
        case CellType::Number: {
            double value = 0.0;
            if (value_.empty()) return out.clear();
            if (!parseDouble(value_, value))
                return fail("cell " + cellName(rowIndex_, column_) + ": not a number '" +
                            value_.substr(0, 40) + "'");
            return cells_.number(style_, value, site, out);
        }
        case CellType::Date: {
            double value = 0.0;
            if (!serialOfIsoText(value_, cells_.dates(), value))
                return fail("cell " + cellName(rowIndex_, column_) + ": not an ISO 8601 date '" +
                            value_.substr(0, 40) + "'");
            return cells_.number(style_, value, site, out);
        }
        case CellType::SharedString: {
            uint32_t index = 0;
            if (!parseIndex(value_, index) || index >= strings_.size())
                return fail("cell " + cellName(rowIndex_, column_) + ": shared string " +
                            value_.substr(0, 20) + " out of range (" +
                            std::to_string(strings_.size()) + " strings)");
            return cells_.text(style_, strings_.at(index), site, out);
        }
        case CellType::InlineString:
        case CellType::FormulaString:
            unescapeStoredText(value_);
            return cells_.text(style_, value_, site, out);
        case CellType::Boolean:
            if (value_ != "0" && value_ != "1")
                return fail("cell " + cellName(rowIndex_, column_) + ": not a boolean '" +
                            value_.substr(0, 20) + "'");
            return cells_.boolean(value_ == "1", out);
        case CellType::Error:
            out = value_;
            return;
        case CellType::Unknown:
            return;
    }
}

}  // namespace qtx::sheet
