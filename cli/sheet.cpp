// qtxfmt sheet FILE: the cells of a workbook as they are shown, as CSV, TSV
// or JSON lines, through the workbook reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/parse.h"
#include "cli/session.h"
#include "sheet/delimited.h"
#include "sheet/input_spool.h"
#include "sheet/workbook.h"

namespace qtx::cli {

namespace {

constexpr const char *kHelp =
    "usage: qtxfmt sheet [options] FILE\n"
    "\n"
    "Writes the cells of a workbook (.xlsx, .xlsm, .xls, .ods, .fods: the kind is\n"
    "told by the file's first bytes, not its name) as they are shown: every\n"
    "number through the workbook's own number format, every row from the first\n"
    "to the last used one, empty cells as empty fields. FILE - reads the\n"
    "workbook from standard input.\n"
    "\n"
    "options:\n"
    "  --sheet NAME|N      the sheet by name or 1-based index (default: the first)\n"
    "  --sheets            print the sheet names, one a line\n"
    "  --all               every sheet, each to OUTDIR/NAME.csv (.tsv, .json)\n"
    "  --outdir DIR        the folder for --all (default: .)\n"
    "  --range A1:B2       only the cells of a range\n"
    "  --tsv               tab-separated fields instead of CSV\n"
    "  --json              one JSON array of strings per row, one row a line\n"
    "  --strict            exit status 2 when a format code is not supported\n"
    "  --locale TAG        any BCP 47 tag with CLDR data (en-US default; see qtxfmt locales)\n"
    "  --date-system SYS   1900 or 1904 (default: the workbook's own)\n"
    "  --tz +HH:MM         time zone that dates and times are shown in\n"
    "  --iso               dates and times as ISO 8601 text\n"
    "  --rules RULES       display (default: the text spreadsheets show) or library (the\n"
    "                      library's stored-format rules; README lists where they differ)\n"
    "  --general WIDTH     full (default: General numbers with up to 15 significant digits,\n"
    "                      as spreadsheets write CSV) or short (at most 11 characters, as a\n"
    "                      cell shows them); display rules only\n"
    "  --threads N         threads that read the rows (default 0: as many as there are cores,\n"
    "                      up to 8; 1 reads on one thread)\n"
    "\n"
    "A format code the formatter does not support shows its cells as General\n"
    "and is reported once on standard error; so is a cell whose value is no\n"
    "finite number (NaN, INF, 1e400), which shows #NUM!. A damaged or hostile\n"
    "workbook is reported on one line of standard error (the file and its\n"
    "part) with exit status 2; the rows written before it stay complete.\n";

void printHelp() { std::printf("%s", kHelp); }

// Rows to a file (or standard output) in 64 KiB writes.
class RowSink {
  public:
    explicit RowSink(std::FILE *file) : file_(file) { buffer_.reserve(kFlushSize + 4096); }
    ~RowSink() { flush(); }
    RowSink(const RowSink &) = delete;
    RowSink &operator=(const RowSink &) = delete;

    void write(const std::vector<std::string> &cells, sheet::RowFormat format) {
        sheet::appendRow(buffer_, cells, format);
        if (buffer_.size() >= kFlushSize) flush();
    }
    void writeLine(const std::string &line) {
        buffer_ += line;
        buffer_ += '\n';
        if (buffer_.size() >= kFlushSize) flush();
    }
    // False when any write failed.
    bool flush() {
        if (!buffer_.empty() && !failed_ &&
            std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
            fail();
        if (!failed_ && std::fflush(file_) != 0) fail();
        buffer_.clear();
        return !failed_;
    }
    bool failed() const { return failed_; }
    // What the first failed write said.
    const char *failure() const { return error_ != 0 ? std::strerror(error_) : "write failed"; }

  private:
    void fail() {
        failed_ = true;
        error_ = errno;
    }

    static constexpr std::size_t kFlushSize = 64 * 1024;
    std::FILE *file_;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
};

struct SheetOptions {
    sheet::RowFormat format = sheet::RowFormat::Csv;
    std::optional<sheet::CellRange> range;
    bool strict = false;
};

bool parseOptions(const Arguments &args, sheet::WorkbookOptions &book, SheetOptions &sheet,
                  std::string &error) {
    book.locale = args.value("locale").value_or("en-US");
    if (const auto system = args.value("date-system")) {
        if (*system == "1900")
            book.dateSystem = sheet::DateSystem::System1900;
        else if (*system == "1904")
            book.dateSystem = sheet::DateSystem::System1904;
        else {
            error = "unknown date system '" + *system + "' (1900, 1904)";
            return false;
        }
    }
    if (const auto zone = args.value("tz")) {
        int32_t quarters = 0;
        if (!parseZone(*zone, quarters)) {
            error = "bad time zone '" + *zone + "' (+HH:MM, minutes a multiple of 15)";
            return false;
        }
        book.timezoneQuarters = quarters;
    }
    book.iso = args.has("iso");
    notation::NotationOptions rules;
    if (!parseRules(args, rules, error)) return false;
    book.libraryRules = rules.rules == notation::Rules::Library;
    if (const auto width = args.value("general")) {
        if (*width == "full")
            book.shortGeneral = false;
        else if (*width == "short")
            book.shortGeneral = true;
        else {
            error = "unknown --general '" + *width + "' (full, short)";
            return false;
        }
    }
    if (args.has("tsv") && args.has("json")) {
        error = "--tsv and --json exclude each other";
        return false;
    }
    if (args.has("tsv")) sheet.format = sheet::RowFormat::Tsv;
    if (args.has("json")) sheet.format = sheet::RowFormat::Json;
    if (const auto range = args.value("range")) {
        sheet.range = sheet::parseRange(*range);
        if (!sheet.range) {
            error = "bad range '" + *range + "' (A1:B2 or a single cell, up to XFD1048576)";
            return false;
        }
    }
    sheet.strict = args.has("strict");
    if (const auto threads = args.value("threads")) {
        if (threads->empty() || threads->size() > 3 ||
            threads->find_first_not_of("0123456789") != std::string::npos) {
            error = "bad --threads '" + *threads + "' (0 to 999)";
            return false;
        }
        book.threads = static_cast<unsigned>(std::stoul(*threads));
    }
    return true;
}

// The sheet an argument names: a name first, then a 1-based index.
std::optional<std::size_t> findSheet(const sheet::Workbook &book, const std::string &wanted) {
    if (const auto index = book.sheetIndex(wanted)) return index;
    if (wanted.empty() || wanted.size() > 6 ||
        wanted.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const std::size_t number = std::stoul(wanted);
    if (number == 0 || number > book.sheetNames().size()) return std::nullopt;
    return number - 1;
}

// At most 64 bytes of a format code for a message, cut at a character (a
// code may be a megabyte long).
std::string shortCode(const std::string &code) {
    constexpr std::size_t kShown = 64;
    if (code.size() <= kShown) return code;
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(code[cut]) & 0xC0) == 0x80) --cut;
    return code.substr(0, cut) + "\u2026";
}

// A file name for a sheet name that cannot leave the folder: path
// separators, control characters and a leading dot become '_'.
std::string fileNameOf(const std::string &sheetName) {
    std::string name;
    for (char c : sheetName) {
        const auto byte = static_cast<unsigned char>(c);
        name += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
    }
    if (name.empty() || name.front() == '.') name.insert(name.begin(), '_');
    if (name.size() > 200) {
        // Cut at a character boundary, not inside a UTF-8 sequence.
        std::size_t cut = 200;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name;
}

const char *extensionOf(sheet::RowFormat format) {
    switch (format) {
        case sheet::RowFormat::Tsv:
            return ".tsv";
        case sheet::RowFormat::Json:
            return ".json";
        case sheet::RowFormat::Csv:
            break;
    }
    return ".csv";
}

// The workbook FILE names; "-" is standard input, checked for a workbook's
// first bytes and spooled to a temporary file when long (at most the size
// of one part).
sheet::Workbook openWorkbook(const std::string &path, const sheet::WorkbookOptions &options) {
    if (path != "-") return sheet::Workbook(path, options);
    sheet::SpooledInput input(stdin, options.limits.maxMemberSize);
    if (input.inMemory()) return sheet::Workbook::fromBytes(input.takeBytes(), options);
    return sheet::Workbook(input.path(), options);  // reads on once the file is unlinked
}

// Writes a sheet's rows; stops once a write fails.
void writeSheet(sheet::Workbook &book, std::size_t index, const SheetOptions &options,
                RowSink &sink) {
    sheet::RowStream rows = book.rows(index, options.range);
    sheet::Row row;
    while (!sink.failed() && rows.next(row)) sink.write(row.cells, options.format);
}

// Output files of --all: one free name per sheet, each written to a new
// temporary file in the folder and renamed over its name, so that nothing is
// ever written through a link that stands there and no sheet takes another's
// file.
class SheetFiles {
  public:
    SheetFiles(std::string folder, std::string extension)
        : folder_(std::move(folder)), extension_(std::move(extension)) {
        // The files get the permissions a plain create would give them.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_ = 0666 & ~mask;
    }

    // A name no earlier sheet has (compared ignoring ASCII case, as some
    // file systems do): the sheet's own, else with _N for the first free N
    // from its position on (a_3, a, a give a_3, a, a_4).
    std::string nameFor(const std::string &sheetName, std::size_t position) {
        const std::string base = fileNameOf(sheetName);
        std::string name = base;
        for (std::size_t n = position; !used_.insert(folded(name)).second; ++n)
            name = base + "_" + std::to_string(n);
        return folder_ + "/" + name + extension_;
    }

    // A new file in the folder (O_EXCL, never through a link), for `target`.
    std::FILE *createFor(const std::string &target, std::string &temporary) {
        temporary = target + ".XXXXXX";
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0) return nullptr;
        ::fchmod(fd, mode_);
        std::FILE *file = ::fdopen(fd, "wb");
        if (!file) {
            ::close(fd);
            ::unlink(temporary.c_str());
        }
        return file;
    }

  private:
    static std::string folded(std::string name) {
        for (char &c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return name;
    }

    std::string folder_;
    std::string extension_;
    std::set<std::string> used_;
    mode_t mode_ = 0644;
};

// One sheet to its file through a temporary one: 0, or the exit status of
// a failed write (reported). A fault of the workbook comes out as its
// WorkbookError, after the rows before it are in the file.
int writeSheetFile(sheet::Workbook &book, std::size_t index, const SheetOptions &options,
                   SheetFiles &files, const std::string &file) {
    std::string temporary;
    std::FILE *handle = files.createFor(file, temporary);
    if (!handle) {
        reportError("sheet", file + ": " + std::strerror(errno));
        return kExitBadInput;
    }
    const auto finish = [&](bool written) {
        const bool closed = std::fclose(handle) == 0;
        if (closed && written && std::rename(temporary.c_str(), file.c_str()) == 0) return true;
        const int error = errno;
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    };
    RowSink sink(handle);
    try {
        writeSheet(book, index, options, sink);
    } catch (...) {
        // The rows before the fault stay, as on standard output.
        finish(sink.flush());
        throw;
    }
    if (!finish(sink.flush())) {
        reportError("sheet", file + ": write failed: " +
                                 (sink.failed() ? sink.failure() : std::strerror(errno)));
        return kExitOutputFailed;
    }
    return 0;
}

}  // namespace

int runSheet(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand("sheet", argv,
                                         {{"locale", true},
                                          {"date-system", true},
                                          {"tz", true},
                                          {"iso", false},
                                          {"sheet", true},
                                          {"sheets", false},
                                          {"all", false},
                                          {"outdir", true},
                                          {"range", true},
                                          {"tsv", false},
                                          {"json", false},
                                          {"strict", false},
                                          {"threads", true},
                                          {"rules", true},
                                          {"general", true}},
                                         printHelp, args))
        return *status;
    sheet::WorkbookOptions bookOptions;
    SheetOptions sheetOptions;
    std::string error;
    if (!parseOptions(args, bookOptions, sheetOptions, error)) {
        reportError("sheet", error);
        return kExitBadInput;
    }
    if (args.positionals().size() != 1) {
        reportError("sheet", "give one workbook FILE (see qtxfmt sheet --help)");
        return kExitBadInput;
    }
    if (args.has("outdir") && !args.has("all")) {
        reportError("sheet", "--outdir goes with --all");
        return kExitBadInput;
    }
    const std::string &path = args.positionals().front();
    bool refused = false;
    RowSink out(stdout);
    try {
        sheet::Workbook book = openWorkbook(path, bookOptions);
        book.onFormatNotice([&](const sheet::FormatNotice &notice) {
            refused = true;
            reportError("sheet", path + ": " + notice.sheet + "!" + notice.cell + ": format \"" +
                                     shortCode(notice.code) + "\" not supported (" + notice.reason +
                                     "), shown as General");
        });
        book.onValueNotice([&](const sheet::ValueNotice &notice) {
            reportError("sheet", path + ": " + notice.sheet + "!" + notice.cell + ": " +
                                     inQuotes(notice.value) + " is no finite number, shown as " +
                                     "#NUM!");
        });
        if (args.has("sheets")) {
            for (const auto &name : book.sheetNames()) out.writeLine(name);
        } else if (args.has("all")) {
            SheetFiles files(args.value("outdir").value_or("."), extensionOf(sheetOptions.format));
            for (std::size_t i = 0; i < book.sheetNames().size(); ++i) {
                const std::string file = files.nameFor(book.sheetNames()[i], i + 1);
                if (const int status = writeSheetFile(book, i, sheetOptions, files, file))
                    return status;
            }
        } else {
            std::size_t index = 0;
            if (const auto wanted = args.value("sheet")) {
                const auto found = findSheet(book, *wanted);
                if (!found) {
                    reportError("sheet", path + ": no sheet '" + *wanted + "'");
                    return kExitBadInput;
                }
                index = *found;
            }
            if (book.sheetNames().empty()) {
                reportError("sheet", path + ": the workbook has no worksheets");
                return kExitBadInput;
            }
            writeSheet(book, index, sheetOptions, out);
        }
    } catch (const sheet::WorkbookError &failure) {
        out.flush();
        reportError("sheet", path + ": " + failure.what());
        return kExitBadInput;
    } catch (const std::bad_alloc &) {
        out.flush();
        reportError("sheet", path + ": out of memory");
        return kExitBadInput;
    }
    if (!out.flush()) {
        reportError("", std::string("cannot write standard output: ") + out.failure());
        return kExitOutputFailed;
    }
    return refused && sheetOptions.strict ? kExitBadInput : kExitOk;
}

}  // namespace qtx::cli
