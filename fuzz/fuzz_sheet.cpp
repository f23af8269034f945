// The workbook reader on hostile input, in process, at both layers: the
// first byte picks a whole ZIP file (the bytes that follow) or XML parts
// (sheet, shared strings, styles, workbook, split at NUL bytes) that are
// packed into a ZIP with fixed relationships, so the fuzzer reaches the XML
// handlers without having to forge deflate streams. Every fault must be a
// WorkbookError with a message; rows must come in order, within the column
// limit, and reading in chunks on threads must give what one thread reads.
// What a workbook shows is bounded by its size: the CSV of all its sheets is
// at most kOutputFloor + kOutputPerByte times the input's bytes, and the
// process's memory stays under kMemoryCap.
#include <sys/resource.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/workbook.h"
#include "support/guard.h"
#include "support/sheet_read.h"

namespace {

constexpr std::string_view kPackageRelationships =
    "<?xml version=\"1.0\"?><Relationships "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
    "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
constexpr std::string_view kRelationshipType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The workbook's relationships: the sheet, and the tables that are there.
std::string workbookRelationships(bool sharedStrings, bool styles) {
    std::string text =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const auto add = [&](const char *id, const char *type, const char *target) {
        text += std::string("<Relationship Id=\"") + id + "\" Type=\"" +
                std::string(kRelationshipType) + type + "\" Target=\"" + target + "\"/>";
    };
    add("rId1", "worksheet", "worksheets/sheet1.xml");
    if (sharedStrings) add("rId2", "sharedStrings", "sharedStrings.xml");
    if (styles) add("rId3", "styles", "styles.xml");
    return text + "</Relationships>";
}
constexpr std::string_view kWorkbook =
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
    "</workbook>";

// The shown bounds of fuzzOptions, and what they allow the CSV of a workbook
// to hold: a field is its text (doubled at most, by quoting) and at most
// four bytes more (quotes, separator or line end).
constexpr uint64_t kCellFloor = 1u << 16;
constexpr uint32_t kCellsPerByte = 64;
constexpr uint64_t kTextFloor = 1u << 20;
constexpr uint32_t kTextPerByte = 256;
constexpr uint64_t kOutputFloor = 2 * kTextFloor + 4 * kCellFloor;
constexpr uint64_t kOutputPerByte = 2 * kTextPerByte + 4 * kCellsPerByte;  // 768
// Peak resident memory of the whole run, sanitizers' shadow included.
constexpr long kMemoryCapKiB = 1536L << 10;

// The limits of a small machine, so one input stays quick.
qtx::sheet::WorkbookOptions fuzzOptions(unsigned threads, std::size_t chunkBytes) {
    qtx::sheet::WorkbookOptions options = qtx::fuzz::smallMachineOptions();
    options.threads = threads;
    options.chunkBytes = chunkBytes;
    options.limits.maxTablePartSize = 1u << 20;
    options.limits.maxSharedStrings = 4096;
    options.limits.maxSharedStringBytes = 1u << 20;
    options.limits.cellFloor = kCellFloor;
    options.limits.maxCellsPerByte = kCellsPerByte;
    options.limits.textFloor = kTextFloor;
    options.limits.maxTextPerByte = kTextPerByte;
    return options;
}

// Packs the parts into ZIP bytes with libzip (stored or deflated).
std::string packParts(const std::vector<std::string_view> &parts, bool deflate) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    std::string bytes;
    if (!buffer) return bytes;
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (archive) {
        const std::string_view sheet = parts.size() > 0 ? parts[0] : std::string_view();
        const std::string_view strings = parts.size() > 1 ? parts[1] : std::string_view();
        const std::string_view styles = parts.size() > 2 ? parts[2] : std::string_view();
        const std::string relationships = workbookRelationships(!strings.empty(), !styles.empty());
        const std::pair<const char *, std::string_view> members[] = {
            {"_rels/.rels", kPackageRelationships},
            {"xl/_rels/workbook.xml.rels", relationships},
            {"xl/worksheets/sheet1.xml", sheet},
            {"xl/sharedStrings.xml", strings},
            {"xl/styles.xml", styles},
            {"xl/workbook.xml", parts.size() > 3 ? parts[3] : kWorkbook},
        };
        for (const auto &[name, text] : members) {
            if (text.empty() && std::string_view(name) != "xl/worksheets/sheet1.xml") continue;
            zip_source_t *source = zip_source_buffer(archive, text.data(), text.size(), 0);
            const zip_int64_t index = source ? zip_file_add(archive, name, source, 0) : -1;
            if (index < 0) {
                zip_source_free(source);
                continue;
            }
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                     deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 1);
        }
        if (zip_close(archive) != 0) zip_discard(archive);
    }
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        zip_source_open(buffer) == 0) {
        bytes.resize(stat.size);
        const zip_int64_t got = zip_source_read(buffer, bytes.data(), bytes.size());
        bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

std::vector<std::string_view> splitParts(std::string_view text) {
    std::vector<std::string_view> parts;
    while (parts.size() < 3) {
        const std::size_t nul = text.find('\0');
        if (nul == std::string_view::npos) break;
        parts.push_back(text.substr(0, nul));
        text.remove_prefix(nul + 1);
    }
    parts.push_back(text);
    return parts;
}

// Every sheet as CSV text, within the bound the file's size sets.
std::string readAll(const std::string &bytes, const std::optional<qtx::sheet::CellRange> &range,
                    unsigned threads, std::size_t chunkBytes) {
    const uint64_t bound = kOutputFloor + kOutputPerByte * uint64_t{bytes.size()};
    return qtx::fuzz::readSheets(bytes, fuzzOptions(threads, chunkBytes), range, bound);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string bytes =
        (mode & 1) ? packParts(splitParts(rest), (mode & 2) != 0) : std::string(rest);
    const auto range = qtx::fuzz::rangeOfMode(mode);
    // In order on one thread, then in chunks (small ones, cut at almost
    // every row) on worker threads: the same rows, notices and faults.
    const std::string first = readAll(bytes, range, 1, 1 << 18);
    const std::string second = readAll(bytes, range, 2, 16u + (mode >> 3) * 61u);
    if (std::getenv("QTXFMT_FUZZ_SHOW"))
        std::fprintf(stderr, "in order:\n%s\nin chunks:\n%s\n", first.c_str(), second.c_str());
    QTX_FUZZ_EXPECT(first == second, "chunks on threads read what one thread reads");
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        QTX_FUZZ_EXPECT(usage.ru_maxrss < kMemoryCapKiB, "memory stays under its cap");

    return 0;
}
