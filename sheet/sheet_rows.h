/*
 * One worksheet streamed row by row: expat reads the sheet's XML piece by
 * piece and pauses at the end of each row that has something to show; the
 * rows between are handed out empty. Cells are placed by their references
 * (missing references counted on from the previous cell or row).
 */
#ifndef QTX_SHEET_SHEET_ROWS_H
#define QTX_SHEET_SHEET_ROWS_H

#include <memory>
#include <optional>
#include <string>

#include "cell_text.h"
#include "shared_strings.h"
#include "workbook.h"
#include "xml.h"

namespace qtx::sheet {

class SheetParser : public XmlHandler {
  public:
    SheetParser(std::unique_ptr<MemberReader> member, std::string sheetName, CellText &cells,
                const SharedStrings &strings, const Limits &limits,
                const std::optional<CellRange> &range);

    // See RowStream::next.
    bool next(Row &row);

    void start(std::string_view name, const char **attributes) override;
    void end(std::string_view name) override;
    void text(std::string_view chars) override;

  private:
    enum class CellType {
        Number,
        SharedString,
        InlineString,
        FormulaString,
        Boolean,
        Error,
        Date,
        Unknown
    };
    static CellType typeOf(std::string_view type);

    void startRow(const char **attributes);
    void endRow();
    void startCell(const char **attributes);
    void endCell();
    void readDimension(const char **attributes);
    bool cellInRange() const;
    void showCell(std::string &out);
    void emptyRow(Row &row, uint32_t number) const;

    MemberFeed feed_;
    std::string sheet_;
    CellText &cells_;
    const SharedStrings &strings_;
    const Limits &limits_;
    // The rows and columns handed out, 0-based and inclusive.
    uint32_t firstRow_ = 0, lastRow_ = 0, firstColumn_ = 0, lastColumn_ = 0;
    std::size_t width_ = 0;  // cells in every row handed out, at least

    Row current_;            // the row being read, then waiting to be handed out
    bool ready_ = false;     // current_ is complete
    bool finished_ = false;  // no more rows (end of the sheet or past the range)
    uint32_t nextRow_ = 0;   // 0-based number of the next row to hand out
    bool inSheetData_ = false;
    bool inRow_ = false;
    bool anyRow_ = false;
    uint32_t rowIndex_ = 0;  // 0-based row being read
    long usedColumns_ = 0;   // cells of current_ up to the last non-empty one
    uint64_t rowBytes_ = 0;  // text of current_ so far

    bool inCell_ = false;
    bool cellStarted_ = false;  // a cell has been seen in this row
    uint32_t column_ = 0;
    uint32_t style_ = 0;
    CellType type_ = CellType::Number;
    bool hasValue_ = false;
    bool inValue_ = false;
    bool inInline_ = false;
    bool inInlineText_ = false;
    int phonetic_ = 0;
    std::string value_;
};

}  // namespace qtx::sheet

#endif
