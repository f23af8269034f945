/*
 * The text a cell shows: numbers and dates through FMTFormatNumber with the
 * cell's number format (compiled once per code, when the workbook opens,
 * into its one store and cache; its number flags and thousands scale
 * applied), text through the format's text section with FMTFormatText,
 * booleans as the TRUE/FALSE words. A code the notation compiler refuses
 * shows its cells as General; report() tells of it once.
 *
 * After construction a CellText is only read: number() may run on many
 * threads at once. Text sections keep a store per thread (TextScratch).
 */
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "notation/notation.h"
#include "sheet/errors.h"
#include "sheet/options.h"
#include "sheet/references.h"
#include "sheet/serial_dates.h"
#include "sheet/styles.h"

namespace qtx::sheet {

// One number format of the workbook, compiled.
struct CellFormat {
    std::string code;
    notation::CompiledFormat compiled;  // formatId FMT_NO_ITEM: General
    bool hasTextSection = false;
    std::string refusal;  // why the compiler refused the code; empty when it did not
};

// A number as a cell stores it ("1234.5", " -1e3", "+2", "NaN"), nothing
// else around it but spaces; past the double's range it is an infinity
// (1e400), below it as near zero as a double comes (1e-400).
bool parseStoredNumber(std::string_view text, double &value);

// What a cell of no finite number (NaN, INF, 1e400) shows, whatever its
// format: a spreadsheet's error for a number out of range.
constexpr const char *kNotFiniteText = "#NUM!";

// The first cell that uses a refused format, or (format null) the first
// cell of no finite number, with the value as stored.
struct FormatUse {
    const CellFormat *format;
    uint32_t row;
    uint32_t column;
    std::string value;
};

class TextSection;

// What text sections need per thread: a store for the text values of each.
class TextScratch {
  public:
    TextScratch();
    ~TextScratch();
    TextScratch(const TextScratch &) = delete;
    TextScratch &operator=(const TextScratch &) = delete;

    // Replaces out with utf8 through the format's text section (unchanged
    // when it has none).
    void text(const CellFormat &format, std::string_view utf8, std::string &out);
    // Appends the same to out (utf8 must not lie in out).
    void appendText(const CellFormat &format, std::string_view utf8, std::string &out);

  private:
    std::map<const CellFormat *, std::unique_ptr<TextSection>> sections_;
    std::string shown_;
};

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
    void onValueNotice(std::function<void(const ValueNotice &)> handler) {
        valueNotice_ = std::move(handler);
    }

    std::size_t styleCount() const { return styleFormats_.size(); }
    // Requires style < styleCount().
    const CellFormat &format(uint32_t style) const { return *styleFormats_[style]; }

    // Replaces out with the text of a number in a format of this workbook;
    // a value of no finite number shows kNotFiniteText (report it with a
    // FormatUse of no format).
    void number(const CellFormat &format, double value, std::string &out) const {
        out.clear();
        appendNumber(format, value, out);
    }
    // Appends the same to out.
    void appendNumber(const CellFormat &format, double value, std::string &out) const;
    void boolean(bool value, std::string &out) const { out = value ? trueWord_ : falseWord_; }

    // Tells the notice handler of a refused format, the first time only;
    // of a cell of no finite number, the first time for its sheet.
    void report(const FormatUse &use, const std::string &sheet);

    const DateBase &dates() const { return dates_; }

  private:
    const CellFormat &compile(uint32_t numFmtId, const Styles &styles);

    DateBase dates_;
    CHHANDLE store_;
    UTCACHE cache_;
    DAHANDLE options_;
    std::map<uint32_t, std::unique_ptr<CellFormat>> formats_;  // by numFmtId

    std::vector<const CellFormat *> styleFormats_;  // by style index
    std::vector<const CellFormat *> reported_;
    std::vector<std::string> sheetsWithValueNotice_;
    std::function<void(const FormatNotice &)> notice_;
    std::function<void(const ValueNotice &)> valueNotice_;
    notation::NotationOptions notation_;  // the rules cells are shown by
    std::string shortDate_ = "m/d/yyyy";  // the locale's, for built-in ids 14 and 22
    std::string trueWord_;
    std::string falseWord_;
};

}  // namespace qtx::sheet
