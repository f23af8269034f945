// Binary workbooks built here record by record and written into compound
// documents with libgsf: every cell record, strings split across CONTINUE
// records, BIFF5's code pages, and the faults of hostile streams and
// containers, each an error naming the stream and the record.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sheet/workbook.h"
#include "sheet_fixtures.h"

namespace {

using qtx::sheet::Workbook;
using qtx::sheet::WorkbookError;
using qtx::sheet::WorkbookOptions;
using qtx::sheet::testing::expectFault;
using qtx::sheet::testing::rowsOf;

using Bytes = std::string;

Bytes u16(unsigned value) { return {char(value & 0xFF), char((value >> 8) & 0xFF)}; }
Bytes u32(uint32_t value) { return u16(value & 0xFFFF) + u16(value >> 16); }
Bytes f64(double value) {
    Bytes out(8, '\0');
    std::memcpy(out.data(), &value, 8);  // the test machines are little-endian, as BIFF is
    return out;
}
Bytes record(unsigned type, const Bytes &payload) {
    return u16(type) + u16(static_cast<unsigned>(payload.size())) + payload;
}
// A BIFF8 string of Latin-1 characters (8-bit count for sheet names).
Bytes latin(const std::string &text, bool longCount = true) {
    return (longCount ? u16(static_cast<unsigned>(text.size())) : Bytes(1, char(text.size()))) +
           '\0' + text;
}
Bytes cell(unsigned row, unsigned column, unsigned style) {
    return u16(row) + u16(column) + u16(style);
}

// A compound document holding `stream` as its Workbook (or Book) stream.
Bytes compoundDocument(const Bytes &stream, const char *name = "Workbook") {
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *document = gsf_outfile_msole_new(memory);
    GsfOutput *child = gsf_outfile_new_child(document, name, FALSE);
    gsf_output_write(child, stream.size(), reinterpret_cast<const guint8 *>(stream.data()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(document));
    g_object_unref(document);
    Bytes bytes(
        reinterpret_cast<const char *>(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory))),
        static_cast<std::size_t>(gsf_output_size(memory)));
    g_object_unref(memory);
    return bytes;
}

struct Book {
    Bytes globals;  // the records between BOF and the BOUNDSHEETs
    std::vector<std::pair<std::string, Bytes>> sheets;  // name (hidden when it starts '~'), cells
    unsigned version = 0x0600;
};

// The stream of a workbook: BOF, globals, a BOUNDSHEET per sheet, EOF, then
// each sheet's substream.
Bytes streamOf(const Book &book) {
    const Bytes bof = record(0x0809, u16(book.version) + u16(0x0005) + u32(0));
    std::size_t size = bof.size() + book.globals.size() + 4;
    std::vector<Bytes> names;
    for (const auto &[name, cells] : book.sheets) {
        names.push_back(book.version == 0x0600 ? latin(name, false)
                                               : Bytes(1, char(name.size())) + name);
        size += 4 + 6 + names.back().size();
    }
    Bytes bound;
    Bytes bodies;
    for (std::size_t i = 0; i < book.sheets.size(); ++i) {
        const bool hidden = book.sheets[i].first[0] == '~';
        bound += record(0x0085, u32(static_cast<uint32_t>(size + bodies.size())) +
                                    Bytes(1, hidden ? '\1' : '\0') + '\0' + names[i]);
        bodies += record(0x0809, u16(book.version) + u16(0x0010) + u32(0)) + book.sheets[i].second +
                  record(0x000A, "");
    }
    return bof + book.globals + bound + record(0x000A, "") + bodies;
}

// Styles: XF 0 General, 1 "0.00", 2 the short date, 3 a code of the book's own.
Bytes styleRecords() {
    Bytes out = record(0x041E, u16(164) + latin("#,##0.00;[Red](#,##0.00)"));
    for (unsigned format : {0u, 2u, 14u, 164u})
        out += record(0x00E0, u16(0) + u16(format) + u16(0) + Bytes(14, '\0'));
    return out;
}

TEST(BinaryWorkbook, EveryCellRecordShowsItsValueThroughItsStyle) {
    // Shared strings split inside a string's characters (the CONTINUE
    // starts with the options of the rest: 16-bit characters).
    const Bytes sst = u32(3) + u32(3) + latin("one") + u16(5) + '\0' + "Gr";
    const Bytes rest = Bytes(1, '\1') + u16(0xFC) + u16('\xDF' & 0xFF) + u16('e') + latin("third");
    Book book;
    book.globals =
        record(0x0022, u16(1)) + styleRecords() + record(0x00FC, sst) + record(0x003C, rest);
    const Bytes cells =
        record(0x0200, u32(0) + u32(3) + u16(0) + u16(5) + u16(0)) +
        record(0x0203, cell(0, 0, 3) + f64(-1234.5)) +
        record(0x027E, cell(0, 1, 2) + u32((1000 << 2) | 2)) +
        record(0x00FD, cell(0, 2, 0) + u32(1)) + record(0x0205, cell(0, 3, 0) + '\1' + '\0') +
        record(0x0205, cell(0, 4, 0) + '\x07' + '\1') +
        record(0x00BD,
               u16(1) + u16(1) + u16(1) + u32((314 << 2) | 3) + u16(0) + u32(0x3FF00000) + u16(2)) +
        record(0x0006, cell(2, 0, 0) + Bytes("\0\0\0\0\0\0\xFF\xFF", 8) + Bytes(6, '\0') + u16(0)) +
        record(0x04BC, Bytes(10, '\0')) + record(0x0207, latin("formula text")) +
        record(0x0006, cell(2, 2, 0) + Bytes("\1\0\1\0\0\0\xFF\xFF", 8) + Bytes(6, '\0') + u16(0)) +
        record(0x0204, cell(2, 3, 0) + latin("label")) +
        record(0x00BE, u16(2) + u16(4) + u16(0) + u16(0) + u16(5)) +
        // A chart inside the sheet: its records are not the sheet's.
        record(0x0809, u16(0x0600) + u16(0x0020) + u32(0)) +
        record(0x0203, cell(9, 0, 0) + f64(9)) + record(0x000A, "");
    book.sheets = {{"~Hidden", record(0x0203, cell(0, 0, 0) + f64(1))}, {"Data", cells}};
    const Bytes document = compoundDocument(streamOf(book));
    Workbook workbook = Workbook::fromBytes(document);
    EXPECT_EQ(workbook.sheetNames(), std::vector<std::string>{"Data"});
    EXPECT_TRUE(workbook.uses1904());
    EXPECT_EQ(rowsOf(document),
              (std::vector<std::string>{"1:(1,234.50)|9/27/1906|Grüße|TRUE|#DIV/0!", "2:|3.14|1||",
                                        "3:formula text||TRUE|label|"}));
}

TEST(BinaryWorkbook, Biff5TextIsReadInItsCodePage) {
    const std::string name = "\xCB\xE8\xF1\xF2";  // Лист in windows-1251
    Book book;
    book.version = 0x0500;
    book.globals =
        record(0x0042, u16(1251)) + record(0x00E0, u16(0) + u16(0) + u16(0) + Bytes(10, '\0'));
    book.sheets = {{name, record(0x0204, cell(0, 0, 0) + u16(3) + "\xCF\xF0\xE8")}};
    const Bytes document = compoundDocument(streamOf(book), "Book");
    EXPECT_EQ(Workbook::fromBytes(document).sheetNames(), std::vector<std::string>{"Лист"});
    EXPECT_EQ(rowsOf(document), std::vector<std::string>{"1:При"});
}

TEST(BinaryWorkbook, HostileStreamsAndContainersAreErrorsNamingTheRecord) {
    auto withCells = [](const Bytes &globals, const Bytes &cells) {
        Book book;
        book.globals = styleRecords() + globals;
        book.sheets = {{"S", cells}};
        return compoundDocument(streamOf(book));
    };
    Bytes cutShort =
        compoundDocument(streamOf(Book{styleRecords(), {{"S", u16(0x0203) + u16(200) + "xx"}}}));
    Bytes noWorkbook = compoundDocument("data", "Other");
    Bytes damaged = compoundDocument("data");
    damaged.replace(48, 4, u32(0x7FFFFF00));  // the directory's first sector
    struct Fault {
        Bytes document;
        const char *message;
    };
    const Fault faults[] = {
        {withCells(record(0x002F, Bytes(6, '\0')), ""),
         "Workbook stream: FILEPASS record: the workbook is encrypted"},
        {withCells(record(0x00FC, u32(1) + u32(1) + latin("a")),
                   record(0x00FD, cell(0, 0, 0) + u32(7))),
         "LABELSST record at 0x"},
        {withCells("", record(0x0203, cell(0, 0, 99) + f64(1))),
         "style 99 out of range (4 cell formats)"},
        {withCells("", record(0x0204, cell(0, 0, 0) + u16(50) + '\0' + "short")),
         "LABEL record at 0x"},
        {withCells(record(0x00FC, u32(1) + u32(1) + u16(9) + '\0' + "abc"), ""),
         "SST record at 0x"},
        {withCells("", record(0x0203, Bytes(4, '\0'))), "NUMBER record at 0x"},
        {withCells(
             "", record(0x00BD, u16(0) + u16(0xFFFF) + u16(0) + u32(2) + u16(0) + u32(2) + u16(0))),
         "MULRK record at 0x"},
        {cutShort, "cut short by the stream's end"},
        {compoundDocument(record(0x0409, u16(0) + u16(0x10))), "BIFF2 to BIFF4"},
        {compoundDocument(record(0x0809, u16(0x0600) + u16(5) + u32(0)) + styleRecords()),
         "end without an EOF record"},
        {noWorkbook, "without a Workbook or Book stream"},
        {compoundDocument("data", "EncryptedPackage"),
         "an encrypted workbook (saved with a password)"},
        {damaged, "not a workbook (a damaged OLE2 compound document"},
        {Bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + Bytes(600, '\x55'), "not a workbook"},
    };
    for (const auto &fault : faults) expectFault(fault.document, fault.message);
    // A sheet's BOUNDSHEET pointing past the stream.
    Book book;
    book.globals = styleRecords();
    book.sheets = {{"S", ""}};
    Bytes stream = streamOf(book);
    const std::size_t bound = stream.find(Bytes("\x85\x00", 2));
    stream.replace(bound + 4, 4, u32(0x00FFFFFF));
    try {
        rowsOf(compoundDocument(stream));
        ADD_FAILURE() << "no error for a sheet past the stream";
    } catch (const WorkbookError &error) {
        EXPECT_NE(std::string(error.what()).find("lies past its end"), std::string::npos)
            << error.what();
    }
}

// A document whose Workbook stream of 600 NUMBER cells takes big sectors,
// with the places of its sector chain, for the tests that damage the chain.
struct ChainedDocument {
    Bytes bytes;
    uint32_t word(std::size_t at) const {
        uint32_t value = 0;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }
    // The sector table's entry of `sector` (the table in one sector).
    std::size_t tableEntry(uint32_t sector) const { return (word(0x4C) + 1) * 512 + sector * 4; }
    // The first sector of the Workbook stream (the directory's second entry).
    uint32_t firstSector() const { return word((word(0x30) + 1) * 512 + 128 + 0x74); }
};

ChainedDocument chainedDocument() {
    Book book;
    book.globals = styleRecords();
    Bytes cells;
    for (unsigned row = 0; row < 600; ++row) cells += record(0x0203, cell(row, 0, 0) + f64(row));
    book.sheets = {{"S", cells}};
    return {compoundDocument(streamOf(book))};
}

TEST(BinaryWorkbook, ASectorChainThatLoopsIsAnErrorNotAHang) {
    // The Workbook stream's first sector is its own successor.
    ChainedDocument document = chainedDocument();
    const uint32_t first = document.firstSector();
    document.bytes.replace(document.tableEntry(first), 4, u32(first));
    try {
        rowsOf(document.bytes);
        ADD_FAILURE() << "no error for a looping sector chain";
    } catch (const WorkbookError &error) {
        EXPECT_FALSE(error.message().empty());
    }
}

TEST(BinaryWorkbook, ASectorChainCutShortIsToldAtTheRecordItCuts) {
    // The Workbook stream's chain ends after its fourth sector: the reader
    // takes the stream in windows, yet the fault names the record's own
    // bytes and place, as a read of that record alone finds it.
    ChainedDocument document = chainedDocument();
    uint32_t sector = document.firstSector();
    for (int i = 0; i < 3; ++i) sector = document.word(document.tableEntry(sector));
    document.bytes.replace(document.tableEntry(sector), 4, u32(0xFFFFFFFE));
    try {
        rowsOf(document.bytes);
        ADD_FAILURE() << "no error for a sector chain cut short";
    } catch (const WorkbookError &error) {
        const std::string message = error.what();
        const auto at = message.find("cannot read ");
        ASSERT_NE(at, std::string::npos) << message;
        unsigned size = 0;
        unsigned long offset = 0;
        ASSERT_EQ(std::sscanf(message.c_str() + at, "cannot read %u bytes at %lu", &size, &offset),
                  2)
            << message;
        // A record header or a NUMBER's payload, within a record of the sector's end.
        EXPECT_TRUE(size == 4 || size == 14) << message;
        EXPECT_LT(offset, 4u * 512);
        EXPECT_GT(offset + 18, 4u * 512) << message;
    }
}

TEST(BinaryWorkbook, SharedStringsOverManyWindowsOfTheStreamReadWhole) {
    // 4,000 shared strings in an SST and the CONTINUE records after it,
    // some 200 KB: the stream is read in windows of 64 KiB, so records and
    // the CONTINUE after them lie across windows; strings split inside their
    // characters (each CONTINUE then starts with the rest's options).
    constexpr unsigned kCount = 4000;
    constexpr std::size_t kRoom = 8000;
    std::vector<std::string> strings;
    for (unsigned i = 0; i < kCount; ++i)
        strings.push_back("string " + std::to_string(i) + std::string(30 + i % 17, 'x'));
    Book book;
    book.globals = styleRecords();
    Bytes chunk = u32(kCount) + u32(kCount);
    unsigned type = 0x00FC;
    auto flush = [&] {
        book.globals += record(type, chunk);
        type = 0x003C;
        chunk.clear();
    };
    for (const auto &text : strings) {
        if (chunk.size() + 3 >= kRoom) flush();  // a string's header is never split
        chunk += u16(static_cast<unsigned>(text.size())) + '\0';
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t run = std::min(text.size() - at, kRoom - chunk.size());
            chunk += text.substr(at, run);
            at += run;
            if (at < text.size()) {
                flush();
                chunk += '\0';
            }
        }
    }
    flush();
    Bytes cells;
    std::vector<std::string> expected;
    for (unsigned i = 0; i < kCount; ++i) {
        cells += record(0x00FD, cell(i, 0, 0) + u32(kCount - 1 - i));
        expected.push_back(std::to_string(i + 1) + ":" + strings[kCount - 1 - i]);
    }
    book.sheets = {{"S", cells}};
    EXPECT_EQ(rowsOf(compoundDocument(streamOf(book))), expected);
}

}  // namespace
