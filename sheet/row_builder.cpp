// Rows and cells from a worksheet's XML events; see row_builder.h.
#include "sheet/row_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "sheet/references.h"

namespace qtx::sheet {

namespace {

// Turns the XML events of a worksheet into row records holding the text its cells show. start()
// and end() steer by flags: sheetData opens rows, a row opens cells, and inside a cell just the
// value elements let text() add to value_. When a cell ends, showCell() formats value_ straight
// into the text of current_, and addCell() records its slot and size. When a row ends, its record
// goes to rows_ in Collect mode, or into a batch that suspends the parse once full. Rows must come
// with rising numbers, because the numbering, the order check and the stop past the bounds all
// rest on rowIndex_.
bool parseIndex(std::string_view text, uint32_t &value) {
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && at == text.data() + text.size() && !text.empty();
}

// The same for an attribute's value, NUL-terminated (no length to take first).
bool parseIndex(const char *text, uint32_t &value) {
    // The sum is 64 bits wide and checked after each digit, so it is caught before it can wrap:
    // "4294967296" is refused at its tenth digit, when 429496729 * 10 + 6 exceeds UINT32_MAX.
    uint64_t number = 0;
    const char *at = text;
    for (; *at >= '0' && *at <= '9'; ++at) {
        number = number * 10 + static_cast<uint32_t>(*at - '0');
        if (number > UINT32_MAX) return false;
    }
    // Empty text, a sign, a space or a trailing character is refused here, and value is left
    // untouched.
    if (at == text || *at != '\0') return false;
    value = static_cast<uint32_t>(number);
    return true;
}

}  // namespace

SheetBounds sheetBounds(const Limits &limits, const std::optional<CellRange> &range) {
    SheetBounds bounds;
    // Limits are counts while bounds are inclusive indexes: a limit of 100 rows gives lastRow 99.
    bounds.lastRow = std::min(limits.maxRows, kMaxRows) - 1;
    bounds.lastColumn = std::min(limits.maxColumns, kMaxColumns) - 1;
    if (range) {
        // The first row and column are taken unclamped, so a range that starts past the limits
        // comes out empty: rows 200 to 300 under a limit of 100 give firstRow 200 and lastRow 99.
        bounds.firstRow = range->firstRow;
        bounds.firstColumn = range->firstColumn;
        bounds.lastRow = std::min(bounds.lastRow, range->lastRow);
        bounds.lastColumn = std::min(bounds.lastColumn, range->lastColumn);
    }
    return bounds;
}

// The texts lie end to end in the order of cells, so no offsets are stored. With sizes 2 and 3 in
// slots 0 and 4, the row gets five strings, the first from bytes 0 to 1 and the last from bytes 2
// to 4. The pointer must move on for a repeated slot too, or the texts after it would shift.
void RowRecord::handOut(Row &row) const {
    row.number = index + 1;
    row.cells.resize(width);
    for (auto &cell : row.cells) cell.clear();
    const char *at = text.data();
    for (const Cell &cell : cells) {
        std::string &shown = row.cells[cell.slot];
        shown.clear();  // a later cell of the same slot wins
        shown.append(at, cell.size);
        at += cell.size;
    }
}

// An empty or unlisted type gives Unknown, which startCell() turns into a failure. A cell without
// the attribute does not come here: it counts as a number.
RowBuilder::CellType RowBuilder::typeOf(const char *type) {
    // The one-letter types by their letter, without taking the length first.
    if (type[0] != '\0' && type[1] == '\0') {
        switch (type[0]) {
            case 'n':
                return CellType::Number;
            case 's':
                return CellType::SharedString;
            case 'b':
                return CellType::Boolean;
            case 'e':
                return CellType::Error;
            case 'd':
                return CellType::Date;
            default:
                return CellType::Unknown;
        }
    }
    if (std::strcmp(type, "inlineStr") == 0) return CellType::InlineString;
    if (std::strcmp(type, "str") == 0) return CellType::FormulaString;
    return CellType::Unknown;
}

// The builder keeps references to cells, scratch, strings and limits, so these must outlive it;
// the bounds are copied.
RowBuilder::RowBuilder(Mode mode, const CellText &cells, TextScratch &scratch,
                       const SharedStrings &strings, const Limits &limits,
                       const SheetBounds &bounds)
    : mode_(mode),
      cells_(cells),
      scratch_(scratch),
      strings_(strings),
      limits_(limits),
      bounds_(bounds) {}

void RowBuilder::start(std::string_view name, const char **attributes) {
    // Inside a cell other elements are passed over, and since they set no flag, text() drops their
    // characters: a formula's text does not mix with the value.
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
    if (!seenRoot_) startRoot(name);
    if (name == "sheetData") startSheetData();
}

void RowBuilder::startRoot(std::string_view name) {
    seenRoot_ = true;
    rootName_ = qualifiedName();
    // A sheet's relationship may point at any part (the workbook, a
    // relationships part): only a worksheet is read as one. (A chunk of
    // rows is read inside a sheetData of its own.)
    if (name != "worksheet" && !inSheetData_)
        fail("not a worksheet (its root element is <" + rootName_.substr(0, 64) + ">)");
}

void RowBuilder::end(std::string_view name) {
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
    if (name == "sheetData") {
        inSheetData_ = false;
        // Remembered so that startSheetData() can refuse a second sheetData.
        sheetDataEnded_ = true;
    }
}

void RowBuilder::text(std::string_view chars) {
    if (!inValue_ && !inInlineText_) return;
    // Tested before appending, so value_ does not grow past the limit. The parser may deliver one
    // value in several pieces, and an inline string may have several runs; they all join in
    // value_.
    if (value_.size() + chars.size() > limits_.maxCellText) return failCellTooLong();
    value_ += chars;
}

void RowBuilder::failCellTooLong() {
    fail("cell " + cellName(rowIndex_, column_) + " holds more than " +
         std::to_string(limits_.maxCellText) + " bytes (the cell text limit)");
}

void RowBuilder::startSheetData() {
    // Rows are read from one sheetData, in order and in chunks alike.
    if (sheetDataEnded_) return fail(kSecondSheetData);
    inSheetData_ = true;
    if (!pauseAtSheetData_ || atSheetData_) return;
    atSheetData_ = true;
    // These describe the tag being handled, so they are taken before the parse is suspended.
    sheetDataName_ = qualifiedName();
    sheetDataContentOffset_ = eventEnd();
    sheetDataIsEmpty_ = eventIsEmptyElement();
    suspend();
}

void RowBuilder::startRow(const char **attributes) {
    // A row without a number follows the one before it: after r="5" (index 4) it gets index 5,
    // which is row 6.
    uint32_t index = anyRow_ ? rowIndex_ + 1 : 0;
    if (const char *r = attribute(attributes, "r")) {
        uint32_t number = 0;
        if (!parseIndex(r, number) || number == 0 || number > kMaxRows)
            return fail(std::string("bad row number '") + r + "'");
        index = number - 1;
    }
    // Equal numbers are refused as well as falling ones. continueAfter() sets anyRow_, so the
    // check also holds against the last row of an earlier stretch.
    if (anyRow_ && index <= rowIndex_)
        return fail("row " + std::to_string(index + 1) + " after row " +
                    std::to_string(rowIndex_ + 1) + " (rows out of order)");
    // This comes ahead of the bounds test, so a row past the limit fails even when the range asked
    // for ended earlier.
    if (index >= kMaxRows || index + 1 > limits_.maxRows)
        return fail("row " + std::to_string(index + 1) + " past the row limit of " +
                    std::to_string(limits_.maxRows));
    // Numbers only rise, so no later row can be wanted. The row is left before anyRow_ and
    // rowIndex_ change and so does not count as read.
    if (index > bounds_.lastRow) {
        pastBounds_ = true;
        return suspend();
    }
    if (firstRowRead_ < 0) firstRowRead_ = index;
    anyRow_ = true;
    inRow_ = true;
    cellStarted_ = false;
    rowIndex_ = index;
    current_.index = index;
    current_.width = 0;
    current_.text.clear();
    current_.cells.clear();
    rowBytes_ = 0;
}

void RowBuilder::endRow() {
    inRow_ = false;
    // Rows above the range are still parsed, because the numbering and order of later rows depend
    // on them.
    if (rowIndex_ < bounds_.firstRow || current_.width == 0) return;  // an empty row
    if (mode_ == Mode::Collect) {
        // The next row gets room for as much as this one held.
        const std::size_t text = current_.text.size(), cells = current_.cells.size();
        rows_.push_back(std::move(current_));
        // A moved-from record has no promised contents, so a fresh one is assigned before room is
        // reserved.
        current_ = RowRecord();
        current_.text.reserve(text);
        current_.cells.reserve(cells);
        return;
    }
    // take() sets batchRows_ back to zero with the last record, so zero here means that a new
    // batch begins.
    if (batchRows_ == 0) batchBytes_ = 0;
    batchBytes_ += current_.text.size() + current_.cells.size() * sizeof(RowRecord::Cell);
    if (batchRows_ == batch_.size()) batch_.emplace_back();
    // The swap hands the finished row to the batch and takes back an old record, whose leftovers
    // startRow() clears.
    std::swap(current_, batch_[batchRows_++]);
    // The record the next row takes gives back the room of a long row it
    // held, so that the batch's records keep little between long rows.
    if (current_.text.capacity() > kKeptRoom) current_.text = std::string();
    if (current_.cells.capacity() * sizeof(RowRecord::Cell) > kKeptRoom) current_.cells = {};
    // A batch left short at the end of the sheet causes no pause, but ready() still reports its
    // rows.
    if (batchRows_ == kBatchRows || batchBytes_ >= kBatchBytes) suspend();
}

void RowBuilder::startCell(const char **attributes) {
    // One pass over the attributes: this runs for every cell.
    const char *r = nullptr;
    const char *s = nullptr;
    const char *t = nullptr;
    // The array holds name and value pairs and ends with a null name. Names that are not exactly
    // one letter long are skipped.
    for (const char **at = attributes; at[0]; at += 2) {
        if (at[0][0] == '\0' || at[0][1] != '\0') continue;
        if (at[0][0] == 'r')
            r = at[1];
        else if (at[0][0] == 's')
            s = at[1];
        else if (at[0][0] == 't')
            t = at[1];
    }
    // A cell without a reference follows the previous one: after C4 comes D4, and the first in a
    // row is column A. References may go back or repeat, since columns have no order check.
    uint32_t column = cellStarted_ ? column_ + 1 : 0;
    if (r) {
        CellReference reference;
        if (!parseCell(r, reference))
            return fail(std::string("bad cell reference '") + r + "' (past XFD1048576?)");
        if (reference.row != rowIndex_)
            return fail(std::string("cell ") + r + " in row " + std::to_string(rowIndex_ + 1));
        column = reference.column;
    }
    // The limit applies to cells outside the range too.
    if (column >= kMaxColumns || column + 1 > limits_.maxColumns)
        return fail("cell in row " + std::to_string(rowIndex_ + 1) + " past the column limit of " +
                    std::to_string(limits_.maxColumns));
    style_ = 0;
    if (s) {
        if (!parseIndex(s, style_)) return fail(std::string("bad style index '") + s + "'");
        // Checked here because showCell() looks the format up by style_ without a check of its
        // own.
        if (style_ >= cells_.styleCount())
            return fail("cell " + cellName(rowIndex_, column) + ": style " +
                        std::to_string(style_) + " out of range (" +
                        std::to_string(cells_.styleCount()) + " cell formats)");
    }
    type_ = t ? typeOf(t) : CellType::Number;
    if (type_ == CellType::Unknown)
        return fail("cell " + cellName(rowIndex_, column) + ": unknown type '" + t + "'");
    // Set only after the checks, which is why the messages above use the local column.
    column_ = column;
    cellStarted_ = true;
    inCell_ = true;
    hasValue_ = false;
    value_.clear();
}

void RowBuilder::endCell() {
    inCell_ = inValue_ = inInline_ = inInlineText_ = false;
    phonetic_ = 0;
    // Cells outside the range are dropped before their value is interpreted, so a bad number there
    // raises no fault, while a bad reference, style or type already has.
    if (!hasValue_ || column_ < bounds_.firstColumn || column_ > bounds_.lastColumn ||
        rowIndex_ < bounds_.firstRow)
        return;
    // The cell's text goes straight into the row's.
    const std::size_t start = current_.text.size();
    showCell(current_.text);
    const std::size_t size = current_.text.size() - start;
    if (size == 0) return;
    rowBytes_ += size;
    if (rowBytes_ > limits_.maxRowText) return failRowTooLong();
    if (mode_ == Mode::Collect) {
        // Rows gathered ahead of their reader must not hold what a few
        // short cells can make (a long shared string in every cell).
        collected_ += size;
        // collected_ runs over all rows of this builder and is not reset between them.
        if (collected_ > kCollectedText) return failCollectedTooMuch();
    }
    // Slots count from the first column of the range: with a range from B, a cell in D gets slot
    // 2. addCell() takes the size as everything after start, so it must run before more text is
    // added.
    current_.addCell(column_ - bounds_.firstColumn, start);
}

// The faults of a cell, out of the way of every cell's work.
void RowBuilder::failValue(const char *what, std::size_t shown) {
    fail("cell " + cellName(rowIndex_, column_) + ": " + what + " '" + value_.substr(0, shown) +
         "'");
}

void RowBuilder::failSharedString() {
    fail("cell " + cellName(rowIndex_, column_) + ": shared string " + value_.substr(0, 20) +
         " out of range (" + std::to_string(strings_.size()) + " strings)");
}

void RowBuilder::failRowTooLong() {
    fail("row " + std::to_string(rowIndex_ + 1) + " holds more than " +
         std::to_string(limits_.maxRowText) + " bytes of text (the row text limit)");
}

void RowBuilder::failCollectedTooMuch() {
    // The flag lets the reader tell this stop from a fault in the sheet itself.
    collectedTooMuch_ = true;
    fail("the rows gathered hold too much text");
}

// Formats are compared by address and noted once, with the first cell that used them, until the
// reader clears uses().
void RowBuilder::noteUse(const CellFormat &format) {
    for (const auto &use : uses_)
        if (use.format == &format) return;
    uses_.push_back({&format, rowIndex_, column_, {}});
}

void RowBuilder::noteNotFinite() {
    // An entry with a null format stands for the numbers that are not finite, so one such entry is
    // enough.
    for (const auto &use : uses_)
        if (!use.format) return;
    uses_.push_back({nullptr, rowIndex_, column_, value_.substr(0, 40)});
}

void RowBuilder::showCell(std::string &out) {
    const CellFormat &format = cells_.format(style_);
    switch (type_) {
        case CellType::Number:
        case CellType::Date: {
            double value = 0.0;
            // An empty value shows nothing and is no fault, unlike an empty shared string index,
            // which parseIndex() refuses.
            if (value_.empty()) return;
            const bool ok = type_ == CellType::Number
                                ? parseStoredNumber(value_, value)
                                : serialOfIsoText(value_, cells_.dates(), value);
            if (!ok)
                return failValue(
                    type_ == CellType::Number ? "not a number" : "not an ISO 8601 date", 40);
            // A value that is not finite is noted as such even if its format is refused too;
            // either way it still goes to appendNumber().
            if (!std::isfinite(value))
                noteNotFinite();
            else if (!format.refusal.empty())
                noteUse(format);
            return cells_.appendNumber(format, value, out);
        }
        case CellType::SharedString: {
            uint32_t index = 0;
            if (!parseIndex(value_, index) || index >= strings_.size()) return failSharedString();
            return scratch_.appendText(format, strings_.at(index), out);
        }
        case CellType::InlineString:
        case CellType::FormulaString:
            // Strings stored in the cell are decoded here; shared strings were decoded when their
            // table was read.
            unescapeStoredText(value_);
            return scratch_.appendText(format, value_, out);
        case CellType::Boolean:
            if (value_ != "0" && value_ != "1") return failValue("not a boolean", 20);
            cells_.boolean(value_ == "1", shown_);
            out += shown_;
            return;
        case CellType::Error:
            out += value_;
            return;
        // startCell() has already refused this type; the case completes the switch.
        case CellType::Unknown:
            return;
    }
}

}  // namespace qtx::sheet
