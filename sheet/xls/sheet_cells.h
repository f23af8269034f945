/*
 * The cells of one worksheet substream (its BOF to its EOF), record by
 * record: NUMBER, RK, MULRK, LABELSST, LABEL and RSTRING, BOOLERR, FORMULA
 * with its cached result (a string result in the STRING record after it),
 * BLANK and MULBLANK (nothing to show). DIMENSION, the extent the sheet
 * declares, widens nothing (as in .xlsx). An embedded substream (a chart's
 * BOF to EOF) is passed over.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "sheet/cell_text.h"
#include "sheet/grid_rows.h"
#include "sheet/xls/workbook_globals.h"

namespace qtx::sheet::xls {

class SheetCells : public CellReader {
  public:
    // Reads the substream at `sheet.offset` of its own stream reader.
    SheetCells(std::unique_ptr<StreamReader> stream, const Globals &globals, CellText &cells,
               const Limits &limits, const SheetEntry &sheet);
    void readMore(CellGrid &grid) override;

  private:
    void readRecord(const Record &record, CellGrid &grid);
    void readFormula(RecordCursor &cursor, uint16_t row, uint16_t column, uint16_t style,
                     CellGrid &grid);
    // Checks the cell's place and style; false when it lies outside the grid.
    bool placeCell(RecordCursor &cursor, uint16_t row, uint16_t column, uint16_t style,
                   const CellGrid &grid);
    void showNumber(double value, uint16_t style, std::string &out);
    // Places the cell's text (shown_) in the grid, and tells of what it noted.
    void put(CellGrid &grid, uint16_t row, uint16_t column);

    std::unique_ptr<StreamReader> stream_;
    RecordStream records_;
    const Globals &globals_;
    CellText &cells_;
    TextScratch scratch_;
    const Limits &limits_;
    std::string sheetName_;
    int depth_ = 0;  // embedded substreams open
    bool started_ = false;
    // A FORMULA whose string result the next STRING record holds.
    bool stringPending_ = false;
    const CellFormat *noteUse_ = nullptr;  // a refused format met by the cell being read
    std::optional<double> notFinite_;      // its value, when it is no finite number
    uint16_t pendingRow_ = 0, pendingColumn_ = 0, pendingStyle_ = 0;
    // The text of the cell being read and what it shows (their room reused).
    std::string text_;
    std::string shown_;
};

// Rows are handed out once the records are this many rows past them (a
// sheet's rows come in blocks of 32, each in order).
constexpr uint32_t kRowWindow = 64;

// The value of an RK number: a 30-bit integer or the top of a double,
// perhaps divided by 100.
double rkValue(uint32_t rk);

}  // namespace qtx::sheet::xls
