/*
 * The rows and cells of a worksheet's sheetData, as expat events: each row
 * becomes a RowRecord of the texts its cells show, placed by their
 * references (missing references counted on from the previous cell or row).
 * One builder reads one stretch of rows on one thread: the whole sheet in
 * order, or a chunk of whole rows of it.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sheet/cell_text.h"
#include "sheet/errors.h"
#include "sheet/options.h"
#include "sheet/references.h"
#include "sheet/row_stream.h"
#include "sheet/shared_strings.h"
#include "sheet/xml.h"

namespace qtx::sheet {

// The fault of a worksheet with more than one sheetData.
constexpr const char *kSecondSheetData = "more than one sheetData (a worksheet has one)";

// The rows and columns handed out, 0-based and inclusive.
struct SheetBounds {
    uint32_t firstRow = 0;
    uint32_t lastRow = 0;
    uint32_t firstColumn = 0;
    uint32_t lastColumn = 0;
};

// The rows and columns a sheet hands out: the range asked for, within the
// limits and the largest sheet. Empty (firstRow > lastRow) when the range
// lies past them.
SheetBounds sheetBounds(const Limits &limits, const std::optional<CellRange> &range);

// One row with something to show: its cells that are not empty, by slot
// (column - first column), in the order read (a later cell of the same
// slot wins), their texts one after another in one buffer (no string of
// its own per cell).
struct RowRecord {
    struct Cell {
        uint32_t slot;
        std::size_t size;  // bytes of its text in `text`
    };
    uint32_t index = 0;     // 0-based row
    std::size_t width = 0;  // slots up to the last non-empty one
    std::string text;
    std::vector<Cell> cells;

    // Adds the cell whose text is `text` from `start` on (not empty).
    void addCell(uint32_t slot, std::size_t start) {
        cells.push_back({slot, text.size() - start});
        if (slot + 1 > width) width = slot + 1;
    }
    // Fills row with the cells (the texts copied into the strings it has).
    void handOut(Row &row) const;
};

class RowBuilder : public XmlHandler {
  public:
    enum class Mode {
        Suspend,  // pause the parse after a batch of rows (read them with take())
        Collect,  // gather the rows in rows()
    };

    RowBuilder(Mode mode, const CellText &cells, TextScratch &scratch, const SharedStrings &strings,
               const Limits &limits, const SheetBounds &bounds);

    void start(std::string_view name, const char **attributes) override;
    void end(std::string_view name) override;
    void text(std::string_view chars) override;

    // Rows are read inside sheetData; a chunk of rows is read as if it
    // were inside one.
    void enterSheetData() { inSheetData_ = true; }
    // Pauses the parse at the start of sheetData (the reader then decides
    // how to read the rows): its qualified name, the root's, and where in
    // the member the start tag ends.
    void pauseAtSheetData() { pauseAtSheetData_ = true; }
    bool atSheetData() const { return atSheetData_; }
    const std::string &sheetDataName() const { return sheetDataName_; }
    const std::string &rootName() const { return rootName_; }
    uint64_t sheetDataContentOffset() const { return sheetDataContentOffset_; }
    bool sheetDataIsEmpty() const { return sheetDataIsEmpty_; }

    // Suspend mode: a row is ready; take() hands the next over. The rows
    // come in batches (at most kBatchRows, or once their texts and cells
    // take kBatchBytes), so that the parse is not paused after every row; a
    // batch's records take the rows of the next once it is handed out, so
    // the record take() gives stays as it is until the parse goes on.
    static constexpr std::size_t kBatchRows = 64;
    static constexpr uint64_t kBatchBytes = 64 * 1024;
    static constexpr std::size_t kKeptRoom = 4096;  // bytes a record keeps of a long row
    bool ready() const { return taken_ < batchRows_; }
    RowRecord &take() {
        RowRecord &row = batch_[taken_++];
        if (taken_ == batchRows_) taken_ = batchRows_ = 0;
        return row;
    }
    // Collect mode: every row read.
    std::vector<RowRecord> &rows() { return rows_; }
    // Collect mode: the rows gathered hold more text than kCollectedText
    // (the parse stopped there): a stretch of such rows is read in order,
    // a row at a time, instead.
    bool collectedTooMuch() const { return collectedTooMuch_; }
    static constexpr uint64_t kCollectedText = uint64_t{4} << 20;
    // A row past the last one wanted was met: nothing more to read.
    bool pastBounds() const { return pastBounds_; }
    // The first cells of refused formats (and the first cell of no finite
    // number), in reading order.
    std::vector<FormatUse> &uses() { return uses_; }
    // The first and the last row met (wanted or not): -1 when none.
    int64_t firstRowRead() const { return firstRowRead_; }
    int64_t lastRowRead() const { return anyRow_ ? static_cast<int64_t>(rowIndex_) : -1; }
    // Continues the row count of an earlier stretch.
    void continueAfter(uint32_t rowIndex) {
        anyRow_ = true;
        rowIndex_ = rowIndex;
    }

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
    static CellType typeOf(const char *type);

    void startRow(const char **attributes);
    void endRow();
    void startCell(const char **attributes);
    void endCell();
    void startRoot(std::string_view name);
    void startSheetData();
    void failCellTooLong();
    void failValue(const char *what, std::size_t shown);  // "cell B7: <what> '<value>'"
    void failSharedString();
    void failRowTooLong();
    void failCollectedTooMuch();
    void showCell(std::string &out);  // appends to out
    void noteUse(const CellFormat &format);
    void noteNotFinite();

    Mode mode_;
    const CellText &cells_;
    TextScratch &scratch_;
    const SharedStrings &strings_;
    const Limits &limits_;
    SheetBounds bounds_;

    bool pauseAtSheetData_ = false;
    bool atSheetData_ = false;
    bool sheetDataIsEmpty_ = false;
    bool sheetDataEnded_ = false;
    bool seenRoot_ = false;
    std::string rootName_;
    std::string sheetDataName_;
    uint64_t sheetDataContentOffset_ = 0;

    RowRecord current_;  // the row being read
    std::string shown_;  // a boolean's word, before it joins the row's text
    std::vector<RowRecord> rows_;
    // Suspend mode: the batch, its rows in use and those handed out; the
    // records' room is reused batch after batch.
    std::vector<RowRecord> batch_;
    std::size_t batchRows_ = 0;
    std::size_t taken_ = 0;
    uint64_t batchBytes_ = 0;
    std::vector<FormatUse> uses_;
    bool pastBounds_ = false;
    bool inSheetData_ = false;
    bool inRow_ = false;
    bool anyRow_ = false;
    uint32_t rowIndex_ = 0;
    int64_t firstRowRead_ = -1;
    uint64_t rowBytes_ = 0;
    uint64_t collected_ = 0;  // text of the rows gathered (Collect mode)
    bool collectedTooMuch_ = false;

    bool inCell_ = false;
    bool cellStarted_ = false;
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
