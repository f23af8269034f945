// Workbooks read from Python; see sheet_rows.h.
#include "python/src/sheet_rows.h"

#include <cerrno>
#include <cstdio>

#include "cli/parse.h"
#include "python/src/compiled_code.h"
#include "python/src/settings.h"
#include "qtxut_host.h"
#include "sheet/delimited.h"

namespace py = pybind11;

namespace qtx::python {

namespace {

// Opens a workbook with options that were checked as text, then hands its rows to Python in
// batches or writes them to a CSV file. OpenBook owns the workbook, a mutex and the pending
// notices; a SheetRows keeps its OpenBook alive and reads one stream from it. Reading runs with
// the GIL released, under the book's mutex first and a SettingsScope second. Python objects are
// built only after both are let go and the GIL is held again. Faults met while reading are kept as
// a BookError until then.
sheet::WorkbookOptions workbookOptions(const BookOptions &options, int32_t zoneQuarters) {
    sheet::WorkbookOptions out;
    out.locale = options.locale;
    if (options.dateSystem == "1900")
        out.dateSystem = sheet::DateSystem::System1900;
    else if (options.dateSystem == "1904")
        out.dateSystem = sheet::DateSystem::System1904;
    else if (!options.dateSystem.empty())
        throw py::value_error("unknown date system '" + options.dateSystem +
                              "' (1900, 1904, or None for the workbook's own)");
    out.iso = options.iso;
    out.timezoneQuarters = zoneQuarters;
    // Both words are checked before use because the comparison below would quietly take a misspelt
    // one as "display".
    if (options.rules != "display" && options.rules != "library")
        throw py::value_error("unknown rules '" + options.rules + "' (display, library)");
    out.libraryRules = options.rules == "library";
    if (options.general != "full" && options.general != "short")
        throw py::value_error("unknown general '" + options.general + "' (full, short)");
    out.shortGeneral = options.general == "short";
    return out;
}

int32_t quartersOf(const std::string &zone) {
    int32_t quarters = 0;
    if (!cli::parseZone(zone, quarters))
        throw py::value_error("bad time zone '" + zone + "' (+HH:MM, minutes a multiple of 15)");
    return quarters;
}

// A row as a list of str; every empty cell is one shared empty str.
py::list listOfRow(const std::vector<std::string> &cells, PyObject *empty) {
    py::list row(cells.size());
    // The new list has null slots, and PyList_SET_ITEM steals a reference for each. Hence the
    // shared empty str needs its own INCREF per cell, while a decoded str is handed over as it is.
    for (std::size_t k = 0; k < cells.size(); ++k) {
        PyObject *text = nullptr;
        if (cells[k].empty()) {
            Py_INCREF(empty);
            text = empty;
        } else {
            // "replace" turns bytes that are not UTF-8 into U+FFFD, so one bad cell does not cost
            // the whole row.
            text = PyUnicode_DecodeUTF8(cells[k].data(), static_cast<Py_ssize_t>(cells[k].size()),
                                        "replace");
            if (!text) throw py::error_already_set();
        }
        PyList_SET_ITEM(row.ptr(), static_cast<Py_ssize_t>(k), text);
    }
    return row;
}

}  // namespace

OpenBook::OpenBook(const std::string &path, const BookOptions &options, py::object notices)
    : path_(path), locale_(options.locale), notices_(std::move(notices)) {
    const std::string &zone = options.zone.empty() ? zoneAtStart() : options.zone;
    zoneQuarters_ = quartersOf(zone);
    // SettingsScope compares settings by this string alone, so it must name everything that
    // applyProcessSettings sets: the language and the zone.
    settingsKey_ = options.locale + '\n' + zone;
    if (!notices_.is_none() && !PyList_Check(notices_.ptr()))
        throw py::type_error("notices must be None or a list");
    // Bad options are raised here, before the process's settings are locked and the file is
    // opened.
    const sheet::WorkbookOptions bookOptions = workbookOptions(options, zoneQuarters_);
    const bool collect = !notices_.is_none();
    // Opening sets the process's language and zone, so it is done alone.
    py::gil_scoped_release release;
    ExclusiveSettings settings;
    try {
        book_ = std::make_unique<sheet::Workbook>(path_, bookOptions);
    } catch (const sheet::WorkbookError &error) {
        throw BookError(error, path_);
    }
    // Reached only when opening succeeded. After a throw the key stays empty, and the next scope
    // applies its settings anew.
    settings.settled(settingsKey_);
    if (collect) {
        // These callbacks may run while the GIL is released, so they only fill C++ vectors;
        // flushNotices makes the Python objects later. Without a list they are not set, the
        // vectors stay empty and flushNotices returns before it would append to None.
        book_->onFormatNotice(
            [this](const sheet::FormatNotice &notice) { pending_.push_back(notice); });
        book_->onValueNotice(
            [this](const sheet::ValueNotice &notice) { pendingValues_.push_back(notice); });
    }
}

OpenBook::~OpenBook() = default;

// Run by SettingsScope while it holds the settings lock exclusively, so it must not open a scope
// itself.
void OpenBook::applyProcessSettings() const {
    UTSetLanguage(locale_.c_str());
    UTSetTimezone(zoneQuarters_);
}

std::size_t OpenBook::indexOf(py::handle sheet) const {
    const auto &names = sheetNames();
    if (sheet.is_none()) {
        if (names.empty()) throw py::value_error(path_ + ": the workbook has no worksheets");
        return 0;
    }
    if (PyUnicode_Check(sheet.ptr())) {
        const std::string name = sheet.cast<std::string>();
        const auto found = book_->sheetIndex(name);
        if (!found) throw py::value_error(path_ + ": no sheet '" + name + "'");
        return *found;
    }
    // bool is a subclass of int in Python; without the second test True would mean sheet 1.
    if (PyLong_Check(sheet.ptr()) && !PyBool_Check(sheet.ptr())) {
        // Any int: one past a long (10**30) is as missing a sheet as 10.
        int overflow = 0;
        const long long wanted = PyLong_AsLongLongAndOverflow(sheet.ptr(), &overflow);
        if (wanted == -1 && PyErr_Occurred()) throw py::error_already_set();
        // On overflow the call returns -1 with no exception set, so the flag is tested as well.
        // With 3 sheets, 0 to 2 pass; 3, -1 and 10**30 raise IndexError. Negative numbers do not
        // count from the end.
        if (overflow != 0 || wanted < 0 || static_cast<unsigned long long>(wanted) >= names.size())
            throw py::index_error(path_ + ": no sheet " +
                                  std::string(py::str(sheet)).substr(0, 40) + " (it has " +
                                  std::to_string(names.size()) + ")");
        return static_cast<std::size_t>(wanted);
    }
    throw py::type_error("sheet must be None, a sheet name or a 0-based index");
}

std::unique_ptr<SheetRows> OpenBook::rows(py::handle sheet, std::optional<std::string> range) {
    const std::size_t index = indexOf(sheet);
    std::optional<sheet::CellRange> cells;
    if (range) {
        cells = sheet::parseRange(*range);
        if (!cells)
            throw py::value_error("bad range '" + *range +
                                  "' (A1:B2 or a single cell, up to XFD1048576)");
    }
    try {
        // Another thread may be reading a different sheet of this workbook, so making a stream
        // takes the same lock as a batch.
        std::lock_guard<std::mutex> lock(mutex_);
        return std::make_unique<SheetRows>(shared_from_this(), book_->rows(index, cells));
    } catch (const sheet::WorkbookError &error) {
        throw BookError(error, path_);
    }
}

void OpenBook::flushNotices() {
    std::vector<sheet::FormatNotice> notices;
    std::vector<sheet::ValueNotice> values;
    {
        // The lock covers the swap only. Python calls below may let another thread have the GIL,
        // and that thread could then block on mutex_ while holding it. The vectors belong to the
        // book, so a flush may also deliver notices from another stream's rows.
        std::lock_guard<std::mutex> lock(mutex_);
        notices.swap(pending_);
        values.swap(pendingValues_);
    }
    if (notices.empty() && values.empty()) return;
    const py::module_ errors = py::module_::import("qtxfmt._errors");
    py::object type = errors.attr("FormatNotice");
    for (const auto &notice : notices)
        notices_.attr("append")(type(notice.sheet, notice.cell, notice.code, notice.reason));
    py::object valueType = errors.attr("ValueNotice");
    for (const auto &notice : values)
        notices_.attr("append")(valueType(notice.sheet, notice.cell, notice.value));
}

SheetRows::SheetRows(std::shared_ptr<OpenBook> book, sheet::RowStream rows)
    : book_(std::move(book)), rows_(std::move(rows)) {}

SheetRows::~SheetRows() {
    // The stream reads from the workbook: it goes first, under its lock.
    std::lock_guard<std::mutex> lock(book_->mutex_);
    // Left to the member destructors, the stream would go only after the lock had been released at
    // the end of this body.
    rows_.reset();
}

py::list SheetRows::next(std::size_t most) {
    // A fault kept back by the previous call is raised once. As ended_ is set by then, calls after
    // that return empty lists.
    if (failure_) {
        const BookError failure = *failure_;
        failure_.reset();
        throw failure;
    }
    std::vector<std::vector<std::string>> batch;
    std::optional<BookError> failure;
    {
        py::gil_scoped_release release;
        // Declared after the GIL release, so it is unlocked before the GIL is taken back: no
        // thread waits for the GIL while holding this mutex.
        std::lock_guard<std::mutex> lock(book_->mutex_);
        if (!ended_) {
            // Another book or Format may have switched the process's settings since the last
            // batch, so they are checked for every batch.
            SettingsScope scope(book_->settingsKey_, [this] { book_->applyProcessSettings(); });
            sheet::Row row;
            try {
                while (batch.size() < most) {
                    if (!rows_->next(row)) {
                        ended_ = true;
                        break;
                    }
                    batch.push_back(std::move(row.cells));
                }
            } catch (const sheet::WorkbookError &error) {
                ended_ = true;
                failure.emplace(error, book_->path());
            }
        }
    }
    // Flushed before any fault is raised, so notices from the rows already read still reach the
    // list.
    book_->flushNotices();
    if (failure) {
        // With most = 100 and a fault after 30 rows, those 30 are returned and the next call
        // raises. rest() passes SIZE_MAX and raises at once, dropping the batch.
        if (batch.empty() || most == SIZE_MAX) throw *failure;
        failure_ = failure;
    }
    py::list rows(batch.size());
    const py::str empty("");
    for (std::size_t k = 0; k < batch.size(); ++k)
        PyList_SET_ITEM(rows.ptr(), static_cast<Py_ssize_t>(k),
                        listOfRow(batch[k], empty.ptr()).release().ptr());
    return rows;
}

std::size_t SheetRows::writeCsv(const std::string &file) {
    std::size_t cells = 0;
    int writeError = 0;
    std::optional<BookError> failure;
    {
        py::gil_scoped_release release;
        std::lock_guard<std::mutex> lock(book_->mutex_);
        // An existing file is emptied even when no rows are left. If opening fails, no row has
        // been read and ended_ is unchanged.
        std::FILE *out = std::fopen(file.c_str(), "wb");
        if (!out) {
            writeError = errno;
        } else {
            SettingsScope scope(book_->settingsKey_, [this] { book_->applyProcessSettings(); });
            constexpr std::size_t kFlushSize = 64 * 1024;
            std::string buffer;
            sheet::Row row;
            // Keeps the first write error only; the row loop tests writeError and stops reading
            // after it.
            const auto flush = [&] {
                if (!buffer.empty() &&
                    std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size() &&
                    writeError == 0)
                    writeError = errno ? errno : EIO;
                buffer.clear();
            };
            try {
                while (!ended_ && writeError == 0 && rows_->next(row)) {
                    sheet::appendRow(buffer, row.cells, sheet::RowFormat::Csv);
                    for (const auto &cell : row.cells) cells += cell.empty() ? 0 : 1;
                    if (buffer.size() >= kFlushSize) flush();
                }
            } catch (const sheet::WorkbookError &error) {
                failure.emplace(error, book_->path());
            }
            // Set after a fault or a write error too, so the stream is not read again.
            ended_ = true;
            flush();
            // Closing writes out what stdio still buffers, so a full disk may show up only here.
            if (std::fclose(out) != 0 && writeError == 0) writeError = errno ? errno : EIO;
        }
    }
    book_->flushNotices();
    // A workbook fault takes precedence over a write error; the rows before it have already gone
    // to the file.
    if (failure) throw *failure;
    if (writeError != 0) {
        // Unlocking, taking the GIL and flushing notices may all have changed errno, from which
        // the OSError is made.
        errno = writeError;
        PyErr_SetFromErrnoWithFilename(PyExc_OSError, file.c_str());
        throw py::error_already_set();
    }
    return cells;
}

}  // namespace qtx::python
