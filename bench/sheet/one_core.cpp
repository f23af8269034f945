// qtxfmt_sheet_bench: the workbook reader on one core against its floor, in
// one process, interleaved in rounds.
//
//   qtxfmt_sheet_bench BOOK.xlsx|BOOK.ods|BOOK.xls [ROUNDS]
//
// Each round times, in turn and on the calling thread:
//   inflate   the first sheet's ZIP member read as the reader reads it
//             (ISA-L) into a 64 KiB buffer (the bytes counted, nothing
//             kept); for a worksheet also as libzip inflates it (zlib);
//   parse     the same member inflated and parsed by expat with empty
//             handlers (the streaming parse alone), fed as the reader feeds
//             it on one thread: a UTF-8 parser, 64 KiB pieces, paused and
//             resumed (after each row: the reader pauses after each batch
//             of up to 64, so this floor pauses no less than it);
//   reader    the reader with one thread (--threads 1), every row appended
//             to one CSV buffer that is cleared each MiB (no I/O);
//   all cores the same with as many threads as the reader takes.
// It prints the median of each over the rounds and the medians of the
// per-round ratios against inflate.
//
// An .ods book is timed on its content.xml, which the reader parses twice:
// once when the workbook opens (the sheets and styles), once for the rows.
// Its parse is fed as the reader feeds expat (a UTF-8 parser, 64 KiB pieces,
// the parse paused after each table row and resumed), and the opening of the
// workbook is timed alone too, so the rows' part is one core minus open.
//
// A binary .xls book is timed on its workbook stream: read alone through
// libgsf in 64 KiB pieces, and walked record by record with the cell
// records' fixed fields decoded (row, column, XF, the number or string
// index; RK and MULRK values made doubles), nothing formatted.
#include <expat.h>
#include <zip.h>
#if defined(QTXBENCH_HAVE_GSF)
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "sheet/archive.h"
#include "sheet/delimited.h"
#if defined(QTXBENCH_HAVE_GSF)
#include "sheet/xls/sheet_cells.h"
#endif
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

// Reads the member in 64 KiB pieces as the reader does (its archive: ISA-L
// for a deflated member), handing each to `use`; the bytes read.
template <typename Use>
std::size_t readMember(const char *path, const std::string &member, Use use) {
    const qtx::sheet::Limits limits;
    const auto archive = qtx::sheet::Archive::openFile(path, limits);
    const auto reader = archive->open(member, limits.maxMemberSize);
    std::vector<char> buffer(1 << 16);
    std::size_t total = 0;
    for (;;) {
        const std::size_t n = reader->read(buffer.data(), buffer.size());
        if (n == 0) break;
        use(buffer.data(), n, false);
        total += n;
    }
    use(buffer.data(), 0, true);
    return total;
}

// The member inflated by libzip itself (zlib) in 64 KiB pieces: the unit
// the reader was measured against before it inflated with ISA-L.
double timeLibzipInflate(const char *path, const std::string &member) {
    const auto start = Clock::now();
    int error = 0;
    zip_t *zip = zip_open(path, ZIP_RDONLY, &error);
    if (!zip) {
        std::fprintf(stderr, "qtxfmt_sheet_bench: cannot open %s\n", path);
        std::exit(2);
    }
    zip_file_t *file = zip_fopen(zip, member.c_str(), 0);
    std::vector<char> buffer(1 << 16);
    std::size_t sink = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
        if (n <= 0) break;
        sink += static_cast<unsigned char>(buffer[static_cast<std::size_t>(n) - 1]);
    }
    zip_fclose(file);
    zip_close(zip);
    const double s = seconds(start);
    if (sink == 1) std::fputc(' ', stderr);  // keeps the reads
    return s;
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
void XMLCALL noText(void *, const XML_Char *, int) {}

// The parse as the reader feeds expat for a worksheet read on one thread: a
// UTF-8 parser, 64 KiB pieces, paused after each row and resumed (the
// reader pauses after each batch of rows, at most as often).
void XMLCALL pauseAfterSheetRow(void *data, const XML_Char *name) {
    const char *colon = std::strrchr(name, ':');
    if (std::strcmp(colon ? colon + 1 : name, "row") == 0)
        XML_StopParser(*static_cast<XML_Parser *>(data), XML_TRUE);
}

double timeParse(const char *path, const std::string &member) {
    const auto start = Clock::now();
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &parser);
    XML_SetElementHandler(parser, noStart, pauseAfterSheetRow);
    XML_SetCharacterDataHandler(parser, noText);
    readMember(path, member, [&](const char *data, std::size_t n, bool last) {
        int status = XML_Parse(parser, data, static_cast<int>(n), last ? 1 : 0);
        while (status == XML_STATUS_SUSPENDED) status = XML_ResumeParser(parser);
    });
    XML_ParserFree(parser);
    return seconds(start);
}

// The parse as the reader feeds expat for an OpenDocument table: a UTF-8
// parser, paused after each table row and resumed.
struct RowPauses {
    XML_Parser parser;
};

void XMLCALL pauseAfterRow(void *data, const XML_Char *name) {
    if (std::strcmp(name, "table:table-row") == 0)
        XML_StopParser(static_cast<RowPauses *>(data)->parser, XML_TRUE);
}

double timeParseByRows(const char *path, const std::string &member) {
    const auto start = Clock::now();
    RowPauses pauses{XML_ParserCreate("UTF-8")};
    XML_SetUserData(pauses.parser, &pauses);
    XML_SetElementHandler(pauses.parser, noStart, pauseAfterRow);
    XML_SetCharacterDataHandler(pauses.parser, noText);
    readMember(path, member, [&](const char *data, std::size_t n, bool last) {
        int status = XML_Parse(pauses.parser, data, static_cast<int>(n), last ? 1 : 0);
        while (status == XML_STATUS_SUSPENDED) status = XML_ResumeParser(pauses.parser);
    });
    XML_ParserFree(pauses.parser);
    return seconds(start);
}

// The workbook opened alone (its styles and sheets read), no rows.
double timeOpen(const char *path) {
    const auto start = Clock::now();
    qtx::sheet::WorkbookOptions options;
    options.threads = 1;
    qtx::sheet::Workbook book(path, options);
    const double s = seconds(start);
    if (book.sheetNames().empty()) std::fputc(' ', stderr);
    return s;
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
        "| member | rounds | inflate s | zlib inflate s | parse s | one core s | all cores s | "
        "parse / inflate | one core / inflate | one core / zlib inflate | all cores / inflate | "
        "CSV bytes |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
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
// 64 KiB pieces, each handed to `use`: the binary reader's floor.
template <typename Use>
void readStream(const char *path, std::string &name, Use use) {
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
    gsf_off_t left = gsf_input_size(stream);
    while (left > 0) {
        const auto n = static_cast<std::size_t>(
            left < static_cast<gsf_off_t>(buffer.size()) ? left : buffer.size());
        if (!gsf_input_read(stream, n, buffer.data())) break;
        use(buffer.data(), n);
        left -= static_cast<gsf_off_t>(n);
    }
    if (left != 0) {
        std::fprintf(stderr, "qtxfmt_sheet_bench: the workbook stream of %s ends early\n", path);
        std::exit(2);
    }
    g_object_unref(stream);
    g_object_unref(infile);
    g_object_unref(input);
}

double timeStream(const char *path, std::string &name) {
    const auto start = Clock::now();
    std::size_t sink = 0;
    readStream(path, name, [&](const guint8 *data, std::size_t n) { sink += data[n - 1]; });
    const double s = seconds(start);
    if (sink == 1) std::fputc(' ', stderr);  // keeps the reads
    return s;
}

unsigned field16(const guint8 *at) { return static_cast<unsigned>(at[0] | (at[1] << 8)); }

uint32_t field32(const guint8 *at) {
    return static_cast<uint32_t>(field16(at)) | (static_cast<uint32_t>(field16(at + 2)) << 16);
}

double field64(const guint8 *at) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | at[i];
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// What the record walk keeps of the cells, so that nothing is left out.
struct CellSums {
    uint64_t places = 0;  // row + column + XF of every cell
    double values = 0;    // numbers, RK values, string indexes
};

// One record's fixed fields: NUMBER, RK, MULRK, LABELSST, BOOLERR, FORMULA.
void walkRecord(unsigned type, const guint8 *data, std::size_t size, CellSums &sums) {
    const auto place = [&](const guint8 *at) {
        sums.places += field16(at) + field16(at + 2) + field16(at + 4);
    };
    switch (type) {
        case 0x0203:  // NUMBER
            if (size >= 14) place(data), sums.values += field64(data + 6);
            break;
        case 0x027E:  // RK
            if (size >= 10) place(data), sums.values += qtx::sheet::xls::rkValue(field32(data + 6));
            break;
        case 0x00FD:  // LABELSST
            if (size >= 10) place(data), sums.values += field32(data + 6);
            break;
        case 0x0205:  // BOOLERR
            if (size >= 8) place(data), sums.values += data[6];
            break;
        case 0x0006:  // FORMULA
            if (size >= 20) place(data), sums.values += field64(data + 6);
            break;
        case 0x00BD:  // MULRK
            if (size >= 6) {
                const unsigned row = field16(data), first = field16(data + 2);
                for (std::size_t at = 4; at + 6 <= size - 2; at += 6) {
                    sums.places += row + first + field16(data + at);
                    sums.values += qtx::sheet::xls::rkValue(field32(data + at + 2));
                }
            }
            break;
        default:
            break;
    }
}

// The stream read in 64 KiB pieces and walked record by record (a record
// that spans two pieces is put together first).
double timeRecords(const char *path, std::string &name, uint64_t &records) {
    const auto start = Clock::now();
    CellSums sums;
    std::vector<guint8> carry;  // the start of a record cut by a piece's end
    records = 0;
    readStream(path, name, [&](const guint8 *data, std::size_t n) {
        const guint8 *at = data;
        const guint8 *end = data + n;
        if (!carry.empty()) {
            std::size_t wanted = 4;
            if (carry.size() >= 4) wanted += field16(carry.data() + 2);
            while (carry.size() < wanted && at < end) {
                carry.push_back(*at++);
                if (carry.size() == 4) wanted += field16(carry.data() + 2);
            }
            if (carry.size() < wanted) return;
            walkRecord(field16(carry.data()), carry.data() + 4, carry.size() - 4, sums);
            ++records;
            carry.clear();
        }
        while (end - at >= 4) {
            const std::size_t size = field16(at + 2);
            if (static_cast<std::size_t>(end - at) < 4 + size) break;
            walkRecord(field16(at), at + 4, size, sums);
            ++records;
            at += 4 + size;
        }
        carry.assign(at, end);
    });
    const double s = seconds(start);
    if (sums.places == 1 && sums.values == 1) std::fputc(' ', stderr);  // keeps the walk
    return s;
}
#endif

// A binary workbook: its stream read alone and walked record by record,
// against the reader, in rounds.
int benchCompoundFile(const char *path, int rounds) {
#if defined(QTXBENCH_HAVE_GSF)
    std::string name;
    std::vector<double> stream, walk, one, all, walkRatio, oneRatio, oneWalkRatio;
    std::size_t csvBytes = 0;
    uint64_t records = 0;
    for (int r = 0; r < rounds; ++r) {
        const double s = timeStream(path, name);
        const double w = timeRecords(path, name, records);
        const double o = timeReader(path, 1, csvBytes);
        const double a = timeReader(path, 0, csvBytes);
        stream.push_back(s);
        walk.push_back(w);
        one.push_back(o);
        all.push_back(a);
        walkRatio.push_back(w / s);
        oneRatio.push_back(o / s);
        oneWalkRatio.push_back(o / w);
    }
    std::printf(
        "| stream | rounds | records | read alone s | records walked s | one core s | all cores "
        "s | walked / read | one core / read | one core / walked | CSV bytes |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| %s | %d | %llu | %.4f | %.4f | %.3f | %.3f | %.1f | %.1f | %.2f | %zu |\n",
                name.c_str(), rounds, static_cast<unsigned long long>(records), median(stream),
                median(walk), median(one), median(all), median(walkRatio), median(oneRatio),
                median(oneWalkRatio), csvBytes);
    return 0;
#else
    (void)rounds;
    std::fprintf(stderr, "qtxfmt_sheet_bench: built without libgsf, %s not timed\n", path);
    return 2;
#endif
}

// An OpenDocument book: content.xml inflated alone and parsed as the reader
// feeds expat, the workbook opened alone, and the reader, in rounds.
int benchOpenDocument(const char *path, const std::string &member, int rounds) {
    std::vector<double> inflate, parse, open, one, all, parseRatio, oneRatio, oneParseRatio,
        rowsParseRatio;
    std::size_t csvBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        const double i = timeInflate(path, member);
        const double p = timeParseByRows(path, member);
        const double w = timeOpen(path);
        const double o = timeReader(path, 1, csvBytes);
        const double a = timeReader(path, 0, csvBytes);
        inflate.push_back(i);
        parse.push_back(p);
        open.push_back(w);
        one.push_back(o);
        all.push_back(a);
        parseRatio.push_back(p / i);
        oneRatio.push_back(o / i);
        oneParseRatio.push_back(o / p);
        rowsParseRatio.push_back((o - w) / p);
    }
    std::printf(
        "| member | rounds | inflate s | parse s | open s | one core s | all cores s | parse / "
        "inflate | one core / inflate | one core / parse | (one core - open) / parse | CSV bytes "
        "|\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::printf(
        "| %s | %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %.2f | %zu |\n",
        member.c_str(), rounds, median(inflate), median(parse), median(open), median(one),
        median(all), median(parseRatio), median(oneRatio), median(oneParseRatio),
        median(rowsParseRatio), csvBytes);
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qtxfmt_sheet_bench BOOK.xlsx|BOOK.ods|BOOK.xls [ROUNDS]\n");
        return 2;
    }
    const char *path = argv[1];
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    if (isCompoundFile(path)) return benchCompoundFile(path, rounds);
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
    if (member == "content.xml") return benchOpenDocument(path, member, rounds);
    std::vector<double> inflate, zlib, parse, one, all, parseRatio, oneRatio, oneZlibRatio,
        allRatio;
    std::size_t csvBytes = 0;
    for (int r = 0; r < rounds; ++r) {
        const double i = timeInflate(path, member);
        const double z = timeLibzipInflate(path, member);
        const double p = timeParse(path, member);
        const double o = timeReader(path, 1, csvBytes);
        const double a = timeReader(path, 0, csvBytes);
        inflate.push_back(i);
        zlib.push_back(z);
        parse.push_back(p);
        one.push_back(o);
        all.push_back(a);
        parseRatio.push_back(p / i);
        oneRatio.push_back(o / i);
        oneZlibRatio.push_back(o / z);
        allRatio.push_back(a / i);
    }
    printHeader();
    std::printf(
        "| %s | %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %.2f | %.2f | %zu |\n",
        member.c_str(), rounds, median(inflate), median(zlib), median(parse), median(one),
        median(all), median(parseRatio), median(oneRatio), median(oneZlibRatio), median(allRatio),
        csvBytes);
    return 0;
}
