// The binary workbook reader on hostile input: the first byte picks a whole
// compound document (the bytes that follow) or a BIFF record stream that is
// written into one as its Workbook stream (BIFF8) or Book stream (BIFF5)
// with libgsf, so the fuzzer reaches the record readers without having to
// forge sector chains. Every fault must be a WorkbookError with a message;
// rows must come in order and within the column limit, and a second read
// must give the same text.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheet/workbook.h"
#include "support/guard.h"
#include "support/sheet_read.h"

namespace {

// The stream in a compound document of its own.
std::string compoundDocument(std::string_view stream, const char *name) {
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *document = gsf_outfile_msole_new(memory);
    std::string bytes;
    if (document) {
        GsfOutput *child = gsf_outfile_new_child(document, name, FALSE);
        if (child) {
            gsf_output_write(child, stream.size(), reinterpret_cast<const guint8 *>(stream.data()));
            gsf_output_close(child);
            g_object_unref(child);
        }
        gsf_output_close(GSF_OUTPUT(document));
        g_object_unref(document);
        const guint8 *data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
        if (data)
            bytes.assign(reinterpret_cast<const char *>(data),
                         static_cast<std::size_t>(gsf_output_size(memory)));
    }
    g_object_unref(memory);  // closed with the document
    return bytes;
}

qtx::sheet::WorkbookOptions fuzzOptions() {
    qtx::sheet::WorkbookOptions options = qtx::fuzz::smallMachineOptions();
    options.threads = 1;
    options.limits.maxSharedStrings = 4096;
    options.limits.maxSharedStringBytes = 1u << 20;
    options.limits.maxRowText = 1u << 20;
    return options;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const std::string_view rest(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::string bytes =
        (mode & 1) ? compoundDocument(rest, (mode & 2) ? "Book" : "Workbook") : std::string(rest);
    const auto range = qtx::fuzz::rangeOfMode(mode);
    const std::string first = qtx::fuzz::readSheets(bytes, fuzzOptions(), range);
    const std::string second = qtx::fuzz::readSheets(bytes, fuzzOptions(), range);
    if (std::getenv("QTXFMT_FUZZ_SHOW")) std::fprintf(stderr, "%s\n", first.c_str());
    QTX_FUZZ_EXPECT(first == second, "a second read gives the same text");
    return 0;
}
