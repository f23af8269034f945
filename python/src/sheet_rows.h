/*
 * The workbook functions of the package: a workbook opened once with its
 * options (the command's: locale, date system, zone, ISO), and the rows of
 * its sheets read in batches with the GIL released, as lists of the texts
 * the cells show. Faults of the workbook become qtxfmt.WorkbookError naming
 * the part.
 */
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sheet/workbook.h"

namespace qtx::python {

// A fault of a workbook, with the file it is in.
class BookError : public std::runtime_error {
  public:
    BookError(const sheet::WorkbookError &error, std::string path)
        : std::runtime_error(error.what()),
          part(error.part()),
          message(error.message()),
          path(std::move(path)) {}
    std::string part, message, path;
};

struct BookOptions {
    std::string locale = "en-US";
    std::string dateSystem;  // "", "1900" or "1904"; "" for the workbook's own
    bool iso = false;
    std::string zone;               // "+HH:MM"; "" for the zone the process started with
    std::string rules = "display";  // "display" or "library"
    std::string general = "full";  // General numbers: "full" (15 digits) or "short" (11 characters)
};

class SheetRows;

// An open workbook. Its sheets' rows may be read by any thread, one batch
// at a time (a lock sees to it).
class OpenBook : public std::enable_shared_from_this<OpenBook> {
  public:
    // notices: None or a list that gets a qtxfmt.FormatNotice for each
    // refused format code and a qtxfmt.ValueNotice for each sheet with a
    // cell of no finite number (shown #NUM!).
    OpenBook(const std::string &path, const BookOptions &options, pybind11::object notices);
    ~OpenBook();

    const std::string &path() const { return path_; }
    const std::vector<std::string> &sheetNames() const { return book_->sheetNames(); }
    bool uses1904() const { return book_->uses1904(); }

    // sheet: None (the first), a name or a 0-based index; range: A1 text.
    std::unique_ptr<SheetRows> rows(pybind11::handle sheet, std::optional<std::string> range);

  private:
    friend class SheetRows;
    std::size_t indexOf(pybind11::handle sheet) const;
    void applyProcessSettings() const;
    void flushNotices();

    std::string path_;
    std::string locale_;
    int32_t zoneQuarters_ = 0;
    std::string settingsKey_;
    std::unique_ptr<sheet::Workbook> book_;
    pybind11::object notices_;
    std::vector<sheet::FormatNotice> pending_;       // under mutex_
    std::vector<sheet::ValueNotice> pendingValues_;  // under mutex_
    std::mutex mutex_;
};

// One sheet's rows, from its first row (or the range's) on.
class SheetRows {
  public:
    SheetRows(std::shared_ptr<OpenBook> book, sheet::RowStream rows);
    ~SheetRows();

    // Up to `most` more rows; an empty list at the end. A fault of the sheet
    // is raised after the rows before it have been handed out.
    pybind11::list next(std::size_t most);
    // Every row left; a fault is raised at once.
    pybind11::list rest() { return next(SIZE_MAX); }
    // Writes every row left to `file` as CSV lines, as `qtxfmt sheet` writes
    // them; the number of cells that show some text. Raises WorkbookError for
    // a fault of the sheet, OSError when the file cannot be written.
    std::size_t writeCsv(const std::string &file);

  private:
    std::shared_ptr<OpenBook> book_;
    std::optional<sheet::RowStream> rows_;  // reads from book_'s workbook
    std::optional<BookError> failure_;
    bool ended_ = false;
};

}  // namespace qtx::python
