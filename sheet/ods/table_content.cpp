// The tables of an OpenDocument body; see table_content.h.
#include "sheet/ods/table_content.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "sheet/references.h"

namespace qtx::sheet::ods {

namespace {

// Column runs a table may define for its default cell styles.
constexpr std::size_t kMaxColumnRuns = 16384;

// The attribute of a cell's repeat: number-columns-repeated, with a prefix
// (as attribute() finds it by its local name).
bool isRepeatAttribute(std::string_view qualified) {
    constexpr std::string_view kRepeat = ":number-columns-repeated";
    // The colon is part of the suffix, so a prefix is required. The size test comes first because
    // the subtraction would wrap for a shorter name.
    return qualified.size() >= kRepeat.size() &&
           qualified.substr(qualified.size() - kRepeat.size()) == kRepeat;
}

// A repeat count: 1 when absent or not a positive number, at most 2^31.
uint64_t repeatOf(const char *text) {
    if (!text) return 1;
    uint64_t value = 0;
    const char *end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    // The whole text must be digits: "3x", "-2" and "0" all give 1. So does a number too large for
    // 64 bits, which is not brought down to the cap.
    if (error != std::errc() || at != end || value == 0) return 1;
    return std::min<uint64_t>(value, uint64_t{1} << 31);
}

// An ISO 8601 duration as days: "PT13H30M00S", "-P1DT2H", "PT0.5S".
bool durationDays(std::string_view text, double &days) {
    // A leading minus applies to the whole duration: "-P1DT2H" is -(1 + 2/24), about -1.0833 days.
    bool negative = false;
    if (!text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() != 'P') return false;
    text.remove_prefix(1);
    bool inTime = false;
    bool any = false;
    double total = 0;
    while (!text.empty()) {
        if (text.front() == 'T') {
            inTime = true;
            text.remove_prefix(1);
            continue;
        }
        double amount = 0;
        const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), amount);
        // Running into the end of the text means a number without its unit letter, as in "PT5",
        // which is refused.
        if (error != std::errc() || at == text.data() || at == text.data() + text.size())
            return false;
        const char unit = *at;
        text.remove_prefix(static_cast<std::size_t>(at - text.data()) + 1);
        // D counts only before the T, and H, M and S only after it. Years and months have no fixed
        // length in days, so "P1M" is refused while "PT1M" is 1/1440. "PT13H30M00S" gives 13/24 +
        // 30/1440 = 0.5625.
        if (!inTime && unit == 'D')
            total += amount;
        else if (inTime && unit == 'H')
            total += amount / 24;
        else if (inTime && unit == 'M')
            total += amount / 1440;
        else if (inTime && unit == 'S')
            total += amount / 86400;
        else
            return false;
        any = true;
    }
    days = negative ? -total : total;
    // "P" and "PT" have no component at all and are not durations.
    return any;
}

}  // namespace

// Date values count from the null date as numbers do: 1904-01-01, or
// 1899-12-30 with no leap day of 1900, so that a date shows what the same
// number shows in the workbook this one was saved from.
DateBase TableContent::dateValueBase() const {
    // In the second case 1899-12-30 is day 0, which makes 1900-01-01 day 2.
    return cells_->dates().base == kDates1904.base ? kDates1904 : DateBase{2415019, 0};
}

// A survey collects styles, sheet names and the null date. It has no grid, cell formatter or
// resolved styles, so start() must return before any row or cell handling while survey_ is set.
TableContent::TableContent(const Limits &limits, TableStyles *styles,
                           std::vector<SheetEntry> &sheets)
    : limits_(limits), survey_(true), styles_(styles), sheets_(&sheets) {}

// A reading pass places the cells of one table in the grid. Apart from the limits and the sheet
// name, whose storage is not settled here, the arguments are kept as pointers and must outlive
// this object.
TableContent::TableContent(const Limits &limits, const ResolvedStyles &resolved, CellText &cells,
                           TextScratch &scratch, const std::string &sheetName, uint32_t table,
                           CellGrid &grid)
    : limits_(limits),
      survey_(false),
      resolved_(&resolved),
      cells_(&cells),
      scratch_(&scratch),
      sheetName_(sheetName),
      target_(table),
      grid_(&grid) {}

void TableContent::start(std::string_view name, const char **attributes) {
    if (rootName_.empty()) rootName_ = std::string(name);
    // Depth 0 means outside the body, where elements go to the style reader if there is one. The
    // body itself counts as 1, so its own end tag brings the depth back to 0.
    if (bodyDepth_ == 0) {
        if (name == "body") {
            bodyDepth_ = 1;
        } else if (styles_ && styles_->start(name, attributes)) {
            if (!styles_->fault().empty()) fail(styles_->fault());
        }
        return;
    }
    // Every element within the body is counted before any early return below; end() takes one off
    // in the same place, which keeps the two in step.
    ++bodyDepth_;
    // While skipping, only the nesting is tracked. The skipped element itself counted as 1, so the
    // end tag that reaches 0 is its own.
    if (skipDepth_ > 0) {
        ++skipDepth_;
        return;
    }
    if (inCell_) return startTextElement(name, attributes);
    if (name == "table") {
        if (inTable_) {
            skipDepth_ = 1;  // a table inside a table
            return;
        }
        return startTable(attributes);
    }
    if (name == "null-date" && survey_) {
        const char *date = attribute(attributes, "date-value", true);
        // Ten characters are compared, so a value with a time part, such as "1904-01-01T00:00:00",
        // also selects 1904. Any other date, or none, leaves the book on the 1899-12-30 base.
        uses1904_ = date && std::strncmp(date, "1904-01-01", 10) == 0;
        return;
    }
    if (!inTable_ || survey_) return;  // the survey wants the tables alone
    if (name == "table-column")
        startColumn(attributes);
    else if (name == "table-row")
        startRow(attributes);
    else if ((name == "table-cell" || name == "covered-table-cell") && inRow_)
        startCell(attributes);
    else if (name == "shapes" || name == "annotation" || name == "named-expressions" ||
             name == "table-source" || name == "forms")
        skipDepth_ = 1;
}

void TableContent::end(std::string_view name) {
    if (bodyDepth_ == 0) {
        if (styles_ && styles_->end(name) && !styles_->fault().empty()) fail(styles_->fault());
        return;
    }
    --bodyDepth_;
    if (skipDepth_ > 0) {
        --skipDepth_;
        return;
    }
    if (inCell_) {
        if (name == "table-cell" || name == "covered-table-cell") return endCell();
        // Paragraphs inside an annotation, or in a cell that has a string value, are not counted
        // when they open. The tests against zero keep their end tags from driving a depth
        // negative.
        if (name == "annotation" && annotationDepth_ > 0)
            --annotationDepth_;
        else if ((name == "p" || name == "h") && paragraphDepth_ > 0)
            --paragraphDepth_;
        return;
    }
    if (!inTable_) return;
    if (name == "table-row" && inRow_)
        endRow();
    else if (name == "table")
        endTable();
}

void TableContent::text(std::string_view chars) {
    if (bodyDepth_ == 0) {
        if (styles_) styles_->text(chars);
        return;
    }
    // Characters outside a paragraph are mostly the indentation between elements. A string-value
    // attribute has already supplied the text, so adding the paragraph too would show it twice.
    if (inCell_ && paragraphDepth_ > 0 && annotationDepth_ == 0 && !hasStringValue_)
        appendText(chars);
}

void TableContent::startTable(const char **attributes) {
    // The count goes up for hidden and unwanted tables as well, because target_ is a position
    // among the tables met, not among the listed sheets.
    const uint32_t index = tables_++;
    // With inTable_ left false, the columns, rows and cells of another table are ignored.
    if (!survey_ && index != target_) return;
    inTable_ = true;
    row_ = 0;
    repeatedCells_ = 0;
    columnStyles_.clear();
    columnsDefined_ = 0;
    const char *style = attribute(attributes, "style-name", true);
    // The table's style must already be known here, which holds as the styles stand ahead of the
    // body. A hidden table is still entered, but gets no entry and does not count towards the
    // sheet limit.
    tableHidden_ = survey_ && style && styles_ && styles_->hidesTable(style);
    if (survey_ && !tableHidden_) {
        if (sheets_->size() >= limits_.maxSheets)
            return fail("more than " + std::to_string(limits_.maxSheets) +
                        " sheets (the sheet limit)");
        const char *tableName = attribute(attributes, "name", true);
        // An unnamed table is named by its position: index 2 becomes "Sheet3".
        sheets_->push_back({tableName ? tableName : "Sheet" + std::to_string(index + 1), index});
    }
}

void TableContent::endTable() {
    inTable_ = false;
    if (survey_) return;
    // The wanted table is complete, so the parse stops here instead of going through the rest of
    // the document. A survey has returned above, as it needs the later tables too.
    done_ = true;
    suspend();
}

void TableContent::startColumn(const char **attributes) {
    const uint64_t repeat = repeatOf(attribute(attributes, "number-columns-repeated", true));
    const char *style = attribute(attributes, "default-cell-style-name", true);
    if (columnsDefined_ >= limits_.maxColumns) return;
    // Columns are kept as runs of first column and style index, and neighbours with the same style
    // are merged. Three columns of style 5, two more of style 5 and one of style 7 give the runs
    // (0,5) and (5,7), with columnsDefined_ at 6.
    const uint32_t index = styleIndexOf(style);
    if (columnStyles_.empty() || columnStyles_.back().second != index) {
        if (columnStyles_.size() >= kMaxColumnRuns) return;
        columnStyles_.emplace_back(columnsDefined_, index);
    }
    columnsDefined_ = static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{columnsDefined_} + repeat, limits_.maxColumns));
}

uint32_t TableContent::styleAt(uint32_t column) const {
    // A row's default style takes precedence over the column's. Columns past the defined ones get
    // the default style.
    if (rowHasStyle_) return rowStyle_;
    if (column >= columnsDefined_ || columnStyles_.empty()) return ResolvedStyles::kDefault;
    // The search finds the first run that starts after the column, so the one before it covers the
    // column. With the runs (0,5) and (5,7), column 4 stops at the second and yields style 5. The
    // first run starts at column 0, so there is one to step back to.
    auto run = std::upper_bound(columnStyles_.begin(), columnStyles_.end(), column,
                                [](uint32_t value, const std::pair<uint32_t, uint32_t> &entry) {
                                    return value < entry.first;
                                });
    return (run - 1)->second;
}

uint32_t TableContent::styleIndexOf(const char *name) const {
    if (!name || !resolved_) return ResolvedStyles::kDefault;
    const auto found = resolved_->indexOf.find(std::string_view(name));
    // An unknown style name is not an error; the cell is shown in the default style.
    return found == resolved_->indexOf.end() ? ResolvedStyles::kDefault : found->second;
}

void TableContent::startRow(const char **attributes) {
    inRow_ = true;
    rowRepeat_ = repeatOf(attribute(attributes, "number-rows-repeated", true));
    const char *style = attribute(attributes, "default-cell-style-name", true);
    // This depends on the attribute being there, not on its name being found: a row naming an
    // unknown style still overrides the column styles, with the default.
    rowHasStyle_ = style != nullptr;
    rowStyle_ = styleIndexOf(style);
    column_ = 0;
    // The row's cells are gathered as one string plus a list of columns and sizes, because the
    // repeat applies to the row as a whole and is carried out in endRow().
    rowText_.clear();
    rowCells_.clear();
    rowBytes_ = 0;
}

void TableContent::endRow() {
    inRow_ = false;
    const uint64_t first = row_;
    // The position moves past all copies at once: row 9 repeated 3 times covers rows 9 to 11 and
    // leaves row_ at 12, while first keeps the 9.
    row_ += rowRepeat_;
    // Rows without cells skip the limits below, since sheets are often padded to the bottom with
    // one hugely repeated empty row. The numbers are clamped to kMaxRows before they are narrowed
    // to 32 bits.
    if (rowCells_.empty()) {
        grid_->completeBelow(static_cast<uint32_t>(std::min<uint64_t>(row_, kMaxRows)));
        if (grid_->pastLastRow(static_cast<uint32_t>(std::min<uint64_t>(first, kMaxRows)))) {
            done_ = true;
            suspend();
        } else if (grid_->ready()) {
            suspend();
        }
        return;
    }
    if (row_ > limits_.maxRows || row_ > kMaxRows)
        return fail("row " + std::to_string(std::min<uint64_t>(row_, uint64_t{1} << 32)) +
                    " past the row limit of " + std::to_string(limits_.maxRows));
    if (rowRepeat_ > 1) {
        // Only the additional copies are charged: a row of 5 cells repeated 4 times adds 15. The
        // sum runs over the whole table and shares its limit with repeated cells.
        repeatedCells_ += (rowRepeat_ - 1) * rowCells_.size();
        if (repeatedCells_ > limits_.maxRepeatedCells)
            return fail("repeated rows stand for more than " +
                        std::to_string(limits_.maxRepeatedCells) +
                        " cells (the repeated cell limit)");
    }
    if (grid_->pastLastRow(static_cast<uint32_t>(first))) {
        // Rows come in ascending order, so once one starts past the grid's last row nothing
        // further can be wanted.
        done_ = true;
        return suspend();
    }
    // The copies within the grid's rows (a repeat may start above them).
    const uint64_t last = std::min<uint64_t>(row_, uint64_t{grid_->bounds().lastRow} + 1);
    for (uint64_t row = std::max<uint64_t>(first, grid_->bounds().firstRow); row < last; ++row) {
        std::size_t at = 0;
        // The sizes are summed up to find each cell's text in rowText_, so the list must keep the
        // order in which endCell() appended.
        for (const auto &[column, size] : rowCells_) {
            grid_->place(static_cast<uint32_t>(row), column,
                         std::string_view(rowText_).substr(at, size));
            at += size;
        }
    }
    grid_->completeBelow(static_cast<uint32_t>(last));
    // Pausing here lets TableCells::readMore() return with the finished rows before more of the
    // table is parsed.
    if (grid_->ready()) suspend();
}

void TableContent::startCell(const char **attributes) {
    type_ = ValueType::None;
    value_.clear();
    text_.clear();
    hasStringValue_ = false;
    paragraphs_ = 0;
    paragraphDepth_ = 0;
    annotationDepth_ = 0;
    const char *style = nullptr;
    const char *valueType = nullptr;
    const char *number = nullptr, *date = nullptr, *time = nullptr, *boolean = nullptr;
    const char *stringValue = nullptr;
    const char *repeat = nullptr;
    bool isError = false;
    formula_ = false;
    // One pass over the attributes picks out all that a cell needs, matching most names with their
    // usual prefixes.
    for (const char **at = attributes; at[0]; at += 2) {
        const std::string_view qualified = at[0];
        if (qualified == "table:style-name")
            style = at[1];
        else if (qualified == "office:value-type")
            valueType = at[1];
        else if (qualified == "calcext:value-type") {
            // The office:value-type wins in either order: it overwrites unconditionally, while
            // this one only fills a gap.
            if (!valueType) valueType = at[1];
            isError = std::strcmp(at[1], "error") == 0;
        } else if (qualified == "table:formula")
            formula_ = true;
        else if (qualified == "office:value")
            number = at[1];
        else if (qualified == "office:date-value")
            date = at[1];
        else if (qualified == "office:time-value")
            time = at[1];
        else if (qualified == "office:boolean-value")
            boolean = at[1];
        else if (qualified == "office:string-value")
            stringValue = at[1];
        else if (!repeat && isRepeatAttribute(qualified))
            repeat = at[1];
    }
    cellRepeat_ = repeatOf(repeat);
    // The cell's own style comes first, then the row's, then the column's. The column is clamped
    // before the cast, as earlier repeats may have taken it beyond 32 bits.
    cellStyle_ = style ? styleIndexOf(style)
                       : styleAt(static_cast<uint32_t>(std::min<uint64_t>(column_, kMaxColumns)));
    if (valueType) {
        const std::string_view kind = valueType;
        if (kind == "float" || kind == "percentage" || kind == "currency") {
            type_ = ValueType::Number;
            if (number) value_ = number;
        } else if (kind == "date") {
            type_ = ValueType::Date;
            if (date) value_ = date;
        } else if (kind == "time") {
            type_ = ValueType::Time;
            if (time) value_ = time;
        } else if (kind == "boolean") {
            type_ = ValueType::Boolean;
            if (boolean) value_ = boolean;
        } else {
            // Every other type name, "string" among them, is treated as text. Without a type
            // attribute the type stays None, and the cell counts only if it has text.
            type_ = ValueType::String;
        }
    }
    // An error's string value is empty; its paragraph shows the error.
    if (stringValue && type_ == ValueType::String && !isError) {
        // This has to follow the choice of type, and it makes text() and startTextElement() ignore
        // the cell's paragraphs from here on.
        hasStringValue_ = true;
        appendText(stringValue);
    }
    inCell_ = true;
}

void TableContent::startTextElement(std::string_view name, const char **attributes) {
    if (name == "annotation") {
        ++annotationDepth_;
        return;
    }
    if (annotationDepth_ > 0 || hasStringValue_) return;
    if (name == "p" || name == "h") {
        // The line break goes between paragraphs, not before the first: "a" and "b" become "a\nb".
        // Empty paragraphs count, so blank lines are kept.
        if (paragraphs_++ > 0) appendText("\n");
        ++paragraphDepth_;
    } else if (paragraphDepth_ > 0 && name == "s") {
        const uint64_t count = repeatOf(attribute(attributes, "c", true));
        // The count can be as high as 2^31, so it is checked before that many spaces are
        // allocated. A string one byte over the limit sends the case through appendText() for its
        // error message.
        if (text_.size() + count > limits_.maxCellText)
            return appendText(std::string(limits_.maxCellText + 1, ' '));
        text_.append(static_cast<std::size_t>(count), ' ');
    } else if (paragraphDepth_ > 0 && name == "tab") {
        appendText("\t");
    } else if (paragraphDepth_ > 0 && name == "line-break") {
        appendText("\n");
    }
}

void TableContent::appendText(std::string_view chars) {
    // The limit is in bytes and is tested before anything is added. column_ still names the cell's
    // first column, since endCell() advances it later; both positions are clamped so that
    // cellName() gets one within the sheet.
    if (text_.size() + chars.size() > limits_.maxCellText)
        return fail("cell " +
                    cellName(static_cast<uint32_t>(std::min<uint64_t>(row_, kMaxRows - 1)),
                             static_cast<uint32_t>(std::min<uint64_t>(column_, kMaxColumns - 1))) +
                    " holds more than " + std::to_string(limits_.maxCellText) +
                    " bytes (the cell text limit)");
    text_ += chars;
}

void TableContent::endCell() {
    inCell_ = false;
    const uint64_t first = column_;
    // The column advances before any return, so that empty or unwanted cells still push the
    // following ones to their right place.
    column_ += cellRepeat_;
    const bool hasValue = type_ != ValueType::None || !text_.empty();
    if (!hasValue) return;
    // Tested only for cells with a value, so a row may be padded with empty repeats beyond the
    // limit. column_ is one past the last copy, hence a cell ending exactly at the limit passes.
    if (column_ > limits_.maxColumns || column_ > kMaxColumns)
        return fail("cell in row " + std::to_string(std::min<uint64_t>(row_ + 1, kMaxRows)) +
                    " past the column limit of " + std::to_string(limits_.maxColumns));
    if (cellRepeat_ > 1) {
        // This is charged before the range is looked at, so copies outside the requested columns
        // count too.
        repeatedCells_ += cellRepeat_ - 1;
        if (repeatedCells_ > limits_.maxRepeatedCells)
            return fail("repeated cells stand for more than " +
                        std::to_string(limits_.maxRepeatedCells) +
                        " cells (the repeated cell limit)");
    }
    const SheetBounds &bounds = grid_->bounds();
    const uint64_t from = std::max<uint64_t>(first, bounds.firstColumn);
    const uint64_t to = std::min<uint64_t>(column_, uint64_t{bounds.lastColumn} + 1);
    // Cells outside the grid's columns, and rows whose last copy lies above its first row, are
    // dropped before any formatting is done.
    if (from >= to || row_ + rowRepeat_ <= bounds.firstRow) return;
    std::string &shown = shown_;
    // A cell that shows nothing takes no place in the row, and a row left without any goes the
    // short way in endRow().
    if (!showCell(shown) || shown.empty()) return;
    // Each copy within the range is charged before any is appended: 10 bytes shown in 4 columns
    // count as 40. That bounds rowText_ whatever the repeat.
    rowBytes_ += shown.size() * (to - from);
    if (rowBytes_ > limits_.maxRowText)
        return fail("row " + std::to_string(row_ + 1) + " holds more than " +
                    std::to_string(limits_.maxRowText) + " bytes of text (the row text limit)");
    for (uint64_t column = from; column < to; ++column) {
        rowText_ += shown;
        rowCells_.emplace_back(static_cast<uint32_t>(column), shown.size());
    }
}

void TableContent::noteUse(const CellFormat &format, double value) {
    if (!std::isfinite(value)) {
        // Shown as #NUM! (CellText::number), told once a sheet.
        cells_->report({nullptr, static_cast<uint32_t>(row_),
                        static_cast<uint32_t>(column_ - cellRepeat_), value_.substr(0, 40)},
                       sheetName_);
        return;
    }
    // An empty refusal means there is nothing to report about the format.
    if (format.refusal.empty()) return;
    cells_->report(
        {&format, static_cast<uint32_t>(row_), static_cast<uint32_t>(column_ - cellRepeat_), {}},
        sheetName_);
}

bool TableContent::showCell(std::string &out) {
    // An index beyond the known styles falls back to style 0. Whether it is general is settled
    // now, before a date or time default may replace it.
    uint32_t style = cellStyle_ < cells_->styleCount() ? cellStyle_ : 0;
    const bool general = resolved_->isGeneral(style);
    double number = 0;
    // A typed cell without its value attribute shows its paragraph, as the
    // spreadsheet that wrote it did.
    if (value_.empty() && type_ != ValueType::String && type_ != ValueType::None) {
        scratch_->text(cells_->format(style), text_, out);
        return true;
    }
    switch (type_) {
        case ValueType::Number:
            // Each break in this switch leads to the failure at the end, so a float cell holding
            // "abc" is an error, while one without a value has been shown by its paragraph above.
            if (!parseStoredNumber(value_, number)) break;
            // A formula's boolean result is stored as 1 or 0 and shown as
            // the word its paragraph holds.
            if (formula_ && general && (number == 0 || number == 1) &&
                (text_ == "TRUE" || text_ == "FALSE")) {
                cells_->boolean(number == 1, out);
                return true;
            }
            noteUse(cells_->format(style), number);
            cells_->number(cells_->format(style), number, out);
            return true;
        case ValueType::Date:
            if (!serialOfIsoText(value_, dateValueBase(), number)) break;
            // In the general format a date would appear as its bare serial number, so the default
            // date style steps in. A style with a format of its own is kept.
            if (general) style = ResolvedStyles::kDateDefault;
            noteUse(cells_->format(style), number);
            cells_->number(cells_->format(style), number, out);
            return true;
        case ValueType::Time:
            if (!durationDays(value_, number)) break;
            if (general) style = ResolvedStyles::kTimeDefault;
            noteUse(cells_->format(style), number);
            cells_->number(cells_->format(style), number, out);
            return true;
        case ValueType::Boolean:
            // Both spellings are accepted, and the cell's style plays no part in how a boolean is
            // shown.
            if (value_ != "true" && value_ != "false" && value_ != "1" && value_ != "0") break;
            cells_->boolean(value_ == "true" || value_ == "1", out);
            return true;
        case ValueType::String:
        case ValueType::None:
            scratch_->text(cells_->format(style), text_, out);
            return true;
    }
    fail("cell " +
         cellName(static_cast<uint32_t>(row_), static_cast<uint32_t>(column_ - cellRepeat_)) +
         ": not a value of its type '" + value_.substr(0, 40) + "'");
    return false;
}

}  // namespace qtx::sheet::ods
