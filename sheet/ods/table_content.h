/*
 * The tables of an OpenDocument spreadsheet's body, as expat events. Read
 * once when the workbook opens (Survey: the sheets' names and which are
 * hidden, with the styles of the same part; rows are passed over) and
 * again for each sheet's rows (Rows: the cells of one table placed in a
 * grid, the parse paused after each row that completes one).
 *
 * Repeated columns and rows (number-columns-repeated, number-rows-repeated)
 * stand for copies only where they have something to show: an empty repeat
 * only moves on, and the copies of cells with text count against the
 * repeated cell limit.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sheet/cell_text.h"
#include "sheet/grid_rows.h"
#include "sheet/ods/table_styles.h"
#include "sheet/xml.h"

namespace qtx::sheet::ods {

struct SheetEntry {
    std::string name;
    uint32_t table = 0;     // its place among the body's tables
    std::size_t width = 0;  // columns up to the last cell with a value
};

class TableContent : public XmlHandler {
  public:
    // Survey: the sheets and (when `styles` is given) the styles of the part.
    TableContent(const Limits &limits, TableStyles *styles, std::vector<SheetEntry> &sheets);
    // Rows: the cells of table `table` into `grid`.
    TableContent(const Limits &limits, const ResolvedStyles &resolved, CellText &cells,
                 TextScratch &scratch, const std::string &sheetName, uint32_t table,
                 CellGrid &grid);

    void start(std::string_view name, const char **attributes) override;
    void end(std::string_view name) override;
    void text(std::string_view chars) override;

    // Rows: the table is read to its end (or past the grid's last row).
    bool done() const { return done_; }
    // Survey: the body's null date says the workbook counts from 1904.
    bool uses1904() const { return uses1904_; }
    // The local name of the document's root element ("document" for a flat
    // document, "document-content" for content.xml).
    const std::string &rootName() const { return rootName_; }

  private:
    enum class ValueType { None, Number, Date, Time, Boolean, String };

    void startTable(const char **attributes);
    void endTable();
    void startColumn(const char **attributes);
    void startRow(const char **attributes);
    void endRow();
    void startCell(const char **attributes);
    void endCell();
    void startTextElement(std::string_view name, const char **attributes);
    void appendText(std::string_view chars);
    uint32_t styleAt(uint32_t column) const;
    uint32_t styleIndexOf(const char *name) const;
    bool showCell(std::string &out);
    DateBase dateValueBase() const;
    // The cell's refused format, or its value of no finite number, reported.
    void noteUse(const CellFormat &format, double value);

    const Limits &limits_;
    bool survey_;
    TableStyles *styles_ = nullptr;
    std::vector<SheetEntry> *sheets_ = nullptr;
    const ResolvedStyles *resolved_ = nullptr;
    CellText *cells_ = nullptr;
    TextScratch *scratch_ = nullptr;
    std::string sheetName_;
    uint32_t target_ = 0;
    CellGrid *grid_ = nullptr;
    bool done_ = false;
    bool uses1904_ = false;
    std::string rootName_;

    int bodyDepth_ = 0;     // inside office:body
    uint32_t tables_ = 0;   // tables met so far
    bool inTable_ = false;  // the table being read is one of ours
    int skipDepth_ = 0;     // inside a nested table or shapes: ignored
    bool tableHidden_ = false;
    uint64_t repeatedCells_ = 0;

    // Default cell styles of the columns: (first column, style) runs.
    std::vector<std::pair<uint32_t, uint32_t>> columnStyles_;
    uint32_t columnsDefined_ = 0;

    uint64_t row_ = 0;  // 0-based row of the row being read
    uint64_t rowRepeat_ = 1;
    bool inRow_ = false;
    uint32_t rowStyle_ = 0;
    bool rowHasStyle_ = false;
    uint64_t column_ = 0;
    // The row's cells to place: their texts one after another in rowText_,
    // a column and a size each (the room reused row after row).
    std::string rowText_;
    std::vector<std::pair<uint32_t, std::size_t>> rowCells_;
    uint64_t rowBytes_ = 0;
    std::string shown_;  // what the cell being ended shows

    bool inCell_ = false;
    uint64_t cellRepeat_ = 1;
    uint32_t cellStyle_ = 0;
    ValueType type_ = ValueType::None;
    std::string value_;  // office:value, date-value, time-value or boolean-value
    bool hasStringValue_ = false;
    bool formula_ = false;
    std::string text_;  // the paragraphs of the cell, or its string-value
    int paragraphs_ = 0;
    int paragraphDepth_ = 0;
    int annotationDepth_ = 0;
};

}  // namespace qtx::sheet::ods
