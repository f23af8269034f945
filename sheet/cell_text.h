/*
 * The text a cell shows: numbers and dates through FMTFormatNumber with the
 * cell's number format (compiled once per code into the workbook's one store
 * and cache, its number flags and thousands scale applied), text through the
 * format's text section with FMTFormatText, booleans as the TRUE/FALSE words.
 * A code the notation compiler refuses shows its cells as General and is
 * reported once, with the first cell that uses it.
 */
#ifndef QTX_SHEET_CELL_TEXT_H
#define QTX_SHEET_CELL_TEXT_H

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "notation.h"
#include "serial_dates.h"
#include "styles.h"
#include "workbook.h"

namespace qtx::sheet {

// Where a cell is, for the notice of a refused code.
struct CellSite {
    const std::string &sheet;
    uint32_t row;
    uint32_t column;
};

class TextSection;

class CellText {
  public:
    // Throws WorkbookError for an unknown locale.
    CellText(Styles styles, const WorkbookOptions &options, DateBase dates);
    ~CellText();
    CellText(const CellText &) = delete;
    CellText &operator=(const CellText &) = delete;

    void onNotice(std::function<void(const FormatNotice &)> handler) {
        notice_ = std::move(handler);
    }

    // A style index the workbook defines (0 is always one).
    bool hasStyle(uint32_t style) const { return style < styleFormats_.size(); }
    std::size_t styleCount() const { return styleFormats_.size(); }

    // Each replaces `out` with the cell's text. Requires hasStyle(style).
    void number(uint32_t style, double value, const CellSite &site, std::string &out);
    void text(uint32_t style, std::string_view utf8, const CellSite &site, std::string &out);
    void boolean(bool value, std::string &out) const { out = value ? trueWord_ : falseWord_; }

    const DateBase &dates() const { return dates_; }

  private:
    struct Format;
    Format &formatOf(uint32_t style, const CellSite &site);
    Format &compile(uint32_t numFmtId, const CellSite &site);

    Styles styles_;
    DateBase dates_;
    CHHANDLE store_;
    UTCACHE cache_;
    DAHANDLE options_;
    std::map<uint32_t, std::unique_ptr<Format>> formats_;  // by numFmtId
    std::vector<Format *> styleFormats_;                   // by style index, resolved on first use
    std::function<void(const FormatNotice &)> notice_;
    std::string shortDate_ = "m/d/yyyy";  // the locale's, for built-in ids 14 and 22
    std::string trueWord_;
    std::string falseWord_;
};

}  // namespace qtx::sheet

#endif
