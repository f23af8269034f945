// qtxfmt_sheet_bench: the workbook reader on one core against its floor, in
// one process, interleaved in rounds.
//
//   qtxfmt_sheet_bench BOOK.xlsx|BOOK.ods|BOOK.xls [ROUNDS]
//
// Each round times, in turn and on the calling thread:
//   inflate   the first sheet's ZIP member read through libzip into a
//             64 KiB buffer (the bytes counted, nothing kept);
//   parse     the same member inflated and parsed by expat with empty
//             handlers (the streaming parse alone);
//   reader    the reader with one thread (--threads 1), every row appended
//             to one CSV buffer that is cleared each MiB (no I/O);
//   all cores the same with as many threads as the reader takes.
// It prints the median of each over the rounds and the medians of the
// per-round ratios against inflate. An .ods book is timed on its content.xml
// the same way; a binary .xls book on its workbook stream read alone through
// libgsf (in the inflate column: there is no XML to parse).
#include <expat.h>
#include <zip.h>
#if defined(QTXBENCH_HAVE_GSF)
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sheet/delimited.h"
#include "sheet/workbook.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The member of the first sheet: xl/worksheets/sheet1.xml, or the first
// member under xl/worksheets/; an OpenDocument spreadsheet's content.xml
// (which holds every sheet: the bench's books have one).
std::string sheetMember(zip_t *zip) {
    if (zip_name_locate(zip, "content.xml", 0) >= 0) return "content.xml";
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (name && std::strcmp(name, "xl/worksheets/sheet1.xml") == 0) return name;
    }
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *name = zip_get_name(zip, static_cast<zip_uint64_t>(i), 0);
        if (name && std::strncmp(name, "xl/worksheets/", 14) == 0) return name;
    }
    return {};
}

// Reads the member in 64 KiB pieces, handing each to `use`; the bytes read.
template <typename Use>
std::size_t readMember(const char *path, const std::string &member, Use use) {
    int error = 0;
    zip_t *zip = zip_open(path, ZIP_RDONLY, &error);
    if (!zip) {
        std::fprintf(stderr, "qtxfmt_sheet_bench: cannot open %s\n", path);
        std::exit(2);
    }
    zip_file_t *file = zip_fopen(zip, member.c_str(), 0);
    std::vector<char> buffer(1 << 16);
    std::size_t total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n <= 0) break;
        use(buffer.data(), static_cast<std::size_t>(n), false);
        total += static_cast<std::size_t>(n);
    }
    use(buffer.data(), 0, true);
    zip_fclose(file);
    zip_close(zip);
    return total;
}

double timeInflate(const char *path, const std::string &member) {
    const auto start = Clock::now();
    std::size_t sink = 0;
    readMember(path, member, [&](const char *data, std::size_t n, bool) {
        if (n != 0) sink += static_cast<unsigned char>(data[n - 1]);
    });
    const double s = seconds(start);
    if (sink == 1) std::fputc(' ', stderr);  // keeps the reads
    return s;
}

void XMLCALL noStart(void *, const XML_Char *, const XML_Char **) {}
void XMLCALL noEnd(void *, const XML_Char *) {}
void XMLCALL noText(void *, const XML_Char *, int) {}

double timeParse(const char *path, const std::string &member) {
    const auto start = Clock::now();
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetElementHandler(parser, noStart, noEnd);
    XML_SetCharacterDataHandler(parser, noText);
    readMember(path, member, [&](const char *data, std::size_t n, bool last) {
        XML_Parse(parser, data, static_cast<int>(n), last ? 1 : 0);
    });
    XML_ParserFree(parser);
    return seconds(start);
}

double timeReader(const char *path, unsigned threads, std::size_t &bytesOut) {
    const auto start = Clock::now();
    qtx::sheet::WorkbookOptions options;
    options.threads = threads;
    qtx::sheet::Workbook book(path, options);
    qtx::sheet::RowStream rows = book.rows(0);
    qtx::sheet::Row row;
    std::string csv;
    csv.reserve(std::size_t{2} << 20);
    bytesOut = 0;
    while (rows.next(row)) {
        qtx::sheet::appendRow(csv, row.cells, qtx::sheet::RowFormat::Csv);
        if (csv.size() >= (std::size_t{1} << 20)) {
            bytesOut += csv.size();
            csv.clear();
        }
    }
    bytesOut += csv.size();
    return seconds(start);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void printHeader() {
    std::printf(
        "| member | rounds | inflate s | parse s | one core s | all cores s | "
        "parse / inflate | one core / inflate | all cores / inflate | CSV bytes |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
}

// Whether the file is an OLE2 compound document (a binary .xls workbook).
bool isCompoundFile(const char *path) {
    static const unsigned char kMagic[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    unsigned char head[8] = {};
    std::FILE *file = std::fopen(path, "rb");
    if (!file) return false;
    const bool read = std::fread(head, 1, sizeof head, file) == sizeof head;
    std::fclose(file);
    return read && std::memcmp(head, kMagic, sizeof kMagic) == 0;
}

#if defined(QTXBENCH_HAVE_GSF)
// The workbook stream ("Workbook", or BIFF5's "Book") read through libgsf in
// 64 KiB pieces, nothing kept: the binary reader's floor.
double timeStream(const char *path, std::string &name) {
    const auto start = Clock::now();
    GError *error = nullptr;
    GsfInput *input = gsf_input_stdio_new(path, &error);
    GsfInfile *infile = input ? gsf_infile_msole_new(input, &error) : nullptr;
    GsfInput *stream = nullptr;
    for (const char *candidate : {"Workbook", "Book"}) {
        if (infile && !stream) {
            stream = gsf_infile_child_by_name(infile, candidate);
            if (stream) name = candidate;
        }
    }
    if (!stream) {
        std::fprintf(stderr, "qtxfmt_sheet_bench: no workbook stream in %s\n", path);
        std::exit(2);
    }
    std::vector<guint8> buffer(1 << 16);
    std::size_t sink = 0;
    gsf_off_t left = gsf_input_size(stream);
    while (left > 0) {
        const auto n = static_cast<std::size_t>(
            left < static_cast<gsf_off_t>(buffer.size()) ? left : buffer.size());
        if (!gsf_input_read(stream, n, buffer.data())) break;
        sink += buffer[n - 1];
        left -= static_cast<gsf_off_t>(n);
    }
    if (left != 0) {
        std::fprintf(stderr, "qtxfmt_sheet_bench: the workbook stream of %s ends early\n", path);
        std::exit(2);
    }
    g_object_unref(stream);
    g_object_unref(infile);
    g_object_unref(input);
    const double s = seconds(start);
    if (sink == 1) std::fputc(' ', stderr);  // keeps the reads
    return s;
}
#endif

// A binary workbook: its stream read alone (in the inflate column) against
// the reader, in rounds.
int benchCompoundFile(const char *path, int rounds) {
#if defined(QTXBENCH_HAVE_GSF)
    std::string name;
    std::vector<double> stream, one, all, oneRatio, allRatio;
    std::size_t csvBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        const double s = timeStream(path, name);
        const double o = timeReader(path, 1, csvBytes);
        const double a = timeReader(path, 0, csvBytes);
        stream.push_back(s);
        one.push_back(o);
        all.push_back(a);
        oneRatio.push_back(o / s);
        allRatio.push_back(a / s);
    }
    std::printf("| %s stream (read alone) | %d | %.3f | | %.3f | %.3f | | %.2f | %.2f | %zu |\n",
                name.c_str(), rounds, median(stream), median(one), median(all), median(oneRatio),
                median(allRatio), csvBytes);
    return 0;
#else
    (void)rounds;
    std::fprintf(stderr, "qtxfmt_sheet_bench: built without libgsf, %s not timed\n", path);
    return 2;
#endif
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qtxfmt_sheet_bench BOOK.xlsx|BOOK.ods|BOOK.xls [ROUNDS]\n");
        return 2;
    }
    const char *path = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (isCompoundFile(path)) {
        printHeader();
        return benchCompoundFile(path, rounds);
    }
    int error = 0;
    zip_t *zip = zip_open(path, ZIP_RDONLY, &error);
    if (!zip) {
        std::fprintf(stderr, "qtxfmt_sheet_bench: cannot open %s\n", path);
        return 2;
    }
    const std::string member = sheetMember(zip);
    zip_close(zip);
    if (member.empty()) {
        std::fprintf(stderr, "qtxfmt_sheet_bench: no worksheet in %s\n", path);
        return 2;
    }
    std::vector<double> inflate, parse, one, all, parseRatio, oneRatio, allRatio;
    std::size_t csvBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        const double i = timeInflate(path, member);
        const double p = timeParse(path, member);
        const double o = timeReader(path, 1, csvBytes);
        const double a = timeReader(path, 0, csvBytes);
        inflate.push_back(i);
        parse.push_back(p);
        one.push_back(o);
        all.push_back(a);
        parseRatio.push_back(p / i);
        oneRatio.push_back(o / i);
        allRatio.push_back(a / i);
    }
    printHeader();
    std::printf("| %s | %d | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %zu |\n",
                member.c_str(), rounds, median(inflate), median(parse), median(one), median(all),
                median(parseRatio), median(oneRatio), median(allRatio), csvBytes);
    return 0;
}
