// What a caller sets for reading a workbook: the locale, the date system,
// the bounds on what a file may make the reader hold or do, the threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qtx::sheet {

// Bounds on what a workbook may make the reader hold or do. A workbook that
// goes past one is refused with a WorkbookError naming the limit.
struct Limits {
    uint64_t maxMemberSize = uint64_t{4} << 30;       // expanded bytes of any one part
    uint64_t maxTablePartSize = uint64_t{256} << 20;  // workbook, relationships, styles
    uint32_t maxRatio = 1000;                         // expanded / compressed, parts above 1 MiB
    uint32_t maxMembers = 100000;                     // ZIP members
    uint32_t maxSheets = 10000;
    uint32_t maxSharedStrings = 1u << 24;
    uint64_t maxSharedStringBytes = uint64_t{512} << 20;
    uint32_t maxCellText = 1u << 20;           // bytes of one cell's value or string
    uint64_t maxRowText = uint64_t{64} << 20;  // bytes of the shown text of one row
    uint32_t maxStyles = 1u << 20;             // cellXfs records
    uint32_t maxNumberFormats = 1u << 16;      // numFmt records
    uint32_t maxColumns = 16384;               // column XFD
    uint32_t maxRows = 1048576;
    // Cells with something to show that the repeat counts of an .ods sheet
    // stand for, per sheet (a repeat of empty cells costs nothing).
    uint64_t maxRepeatedCells = uint64_t{1} << 24;
    // What all the rows a workbook hands out may hold, against the size of
    // its file (as a ZIP member's expanded size is held to its compressed
    // one), whatever its kind: cells (every row counts at least one) and
    // bytes of shown text, each up to its floor plus so many per byte of the
    // file.
    uint64_t cellFloor = uint64_t{1} << 22;
    uint32_t maxCellsPerByte = 64;
    uint64_t textFloor = uint64_t{16} << 20;
    uint32_t maxTextPerByte = 256;
};

enum class DateSystem { FromWorkbook, System1900, System1904 };

struct WorkbookOptions {
    std::string locale = "en-US";  // any BCP 47 tag with CLDR data ("de-CH", "sv-SE")
    DateSystem dateSystem = DateSystem::FromWorkbook;
    bool iso = false;  // dates and times as ISO 8601 text
    // The rules cells are shown by: the display rules (the text spreadsheets
    // show) unless libraryRules (the library's stored-format rules); General
    // numbers in full (up to 15 significant digits, as spreadsheets write
    // CSV) unless shortGeneral (at most 11 characters, as a cell shows them).
    bool libraryRules = false;
    bool shortGeneral = false;
    std::optional<int32_t> timezoneQuarters;  // quarter hours east of UTC (process-wide)
    Limits limits;
    // Threads that read a sheet's rows (in chunks of this much XML, handed
    // out in order): 0 for as many as the machine has, up to 8; 1 reads
    // everything on the caller's thread; at most 64.
    unsigned threads = 0;
    std::size_t chunkBytes = std::size_t{1} << 18;
};

// A format code the notation compiler refuses: its cells are shown as
// General. Reported once per code, with the first cell that uses it.
struct FormatNotice {
    std::string sheet;   // sheet name
    std::string cell;    // "C4"
    std::string code;    // "mm:ss.0"
    std::string reason;  // "fractional seconds"
};

// A cell whose value is no finite number (NaN, INF, 1e400): it shows
// #NUM!. Reported once per sheet, with the first such cell.
struct ValueNotice {
    std::string sheet;  // sheet name
    std::string cell;   // "B2"
    std::string value;  // the value as stored (at most 40 bytes of it)
};

}  // namespace qtx::sheet
