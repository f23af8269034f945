// The OpenDocument reader on hostile input: the first byte picks whole
// bytes (a flat document, or a package) or number styles and a table's rows
// (split at the first NUL byte) put into a flat document whose cells use the
// styles, so the fuzzer reaches the style translation and the table reader
// directly. Every fault must be a WorkbookError with a message; rows must
// come in order and within the column limit, and a second read must give the
// same text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/workbook.h"
#include "support/guard.h"
#include "support/sheet_read.h"

namespace {

constexpr std::string_view kHead =
    "<?xml version=\"1.0\"?><office:document "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" "
    "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
    "<office:automatic-styles>";
// Cell styles ce0..ce3 name the number styles N0..N3 the input defines.
constexpr std::string_view kCellStyles =
    "<style:style style:name=\"ce0\" style:family=\"table-cell\" style:data-style-name=\"N0\"/>"
    "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
    "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
    "<style:style style:name=\"ce3\" style:family=\"table-cell\" style:data-style-name=\"N3\"/>"
    "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"S\">";
constexpr std::string_view kTail =
    "</table:table></office:spreadsheet></office:body></office:document>";

qtx::sheet::WorkbookOptions fuzzOptions() {
    qtx::sheet::WorkbookOptions options = qtx::fuzz::smallMachineOptions();
    options.limits.maxTablePartSize = 1u << 20;
    options.limits.maxRowText = 1u << 20;
    options.limits.maxRepeatedCells = 1u << 16;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string bytes;
    if (data[0] & 1) {
        const std::size_t nul = rest.find('\0');
        const std::string_view styles = rest.substr(0, nul);
        const std::string_view rows = nul == std::string_view::npos ? "" : rest.substr(nul + 1);
        bytes.append(kHead).append(styles).append(kCellStyles).append(rows).append(kTail);
    } else {
        bytes.assign(rest);
    }
    const std::string first = qtx::fuzz::readSheets(bytes, fuzzOptions());
    const std::string second = qtx::fuzz::readSheets(bytes, fuzzOptions());
    if (std::getenv("QTXFMT_FUZZ_SHOW")) std::fprintf(stderr, "%s\n", first.c_str());
    QTX_FUZZ_EXPECT(first == second, "a second read gives the same text");
    return 0;
}
