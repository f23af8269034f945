/*
 * The workbook functions of the package: a workbook opened with its options
 * (the command's: locale, date system, zone, ISO) and one sheet's rows read
 * in batches with the GIL released, as lists of the texts the cells show.
 * Faults of the workbook become qtxfmt.WorkbookError naming the part.
 */
#ifndef QTXFMT_PY_SHEET_ROWS_H
#define QTXFMT_PY_SHEET_ROWS_H

#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "workbook.h"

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
    std::string zone;  // "+HH:MM"; "" for the zone the process started with
};

// One sheet of one workbook, read from its first row on. Used by one thread
// at a time (a lock sees to it).
class SheetRows {
  public:
    // sheet: None (the first), a name or a 0-based index. notices: None or a
    // list that gets a qtxfmt.FormatNotice for each refused format code.
    SheetRows(const std::string &path, pybind11::object sheet, std::optional<std::string> range,
              const BookOptions &options, pybind11::object notices);
    ~SheetRows();

    // Up to `most` more rows; an empty list at the end. A fault of the sheet
    // is raised after the rows before it have been handed out.
    pybind11::list next(std::size_t most);
    // Every row left.
    pybind11::list rest() { return next(SIZE_MAX); }

  private:
    void flushNotices();

    std::string path_;
    std::string settingsKey_;
    std::string locale_;
    int32_t zoneQuarters_ = 0;
    std::unique_ptr<sheet::Workbook> book_;
    std::optional<sheet::RowStream> rows_;
    std::vector<sheet::FormatNotice> pending_;
    std::optional<BookError> failure_;
    pybind11::object notices_;
    std::mutex mutex_;
    bool ended_ = false;
};

// The sheet names of a workbook, in workbook order.
std::vector<std::string> sheetNamesOf(const std::string &path);

}  // namespace qtx::python

#endif
