// The workbook globals of a binary workbook; see workbook_globals.h.
#include "sheet/xls/workbook_globals.h"

namespace qtx::sheet::xls {

namespace {

constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kGlobalsKind = 0x0005;
constexpr uint8_t kWorksheet = 0x00;

class GlobalsReader {
  public:
    GlobalsReader(RecordStream &records, const Limits &limits, Globals &out)
        : records_(records), limits_(limits), out_(out) {}

    void readBof(const Record &bof, bool isBook) {
        if (bof.type == record::kBofBiff2 || bof.type == record::kBofBiff3 ||
            bof.type == record::kBofBiff4)
            throw WorkbookError(records_.part(),
                                "a BIFF2 to BIFF4 workbook (Excel 2 to 4), which is not read");
        if (bof.type != record::kBof)
            throw WorkbookError(records_.part(), "does not start with a BOF record");
        RecordCursor cursor(bof, records_.part());
        const uint16_t version = cursor.u16();
        const uint16_t kind = cursor.u16();
        if (kind != kGlobalsKind) cursor.fail("not the workbook globals");
        out_.biff8 = !isBook && version == kBiff8;
    }

    void read(const Record &record) {
        switch (record.type) {
            case record::kFilePass:
                throw WorkbookError(records_.part(),
                                    "FILEPASS record: the workbook is encrypted (saved with a "
                                    "password); open it in a spreadsheet and save it without one");
            case record::kCodePage: {
                RecordCursor cursor(record, records_.part());
                out_.decoder.setCodePage(cursor.u16());
                return;
            }
            case record::kDateMode: {
                RecordCursor cursor(record, records_.part());
                out_.uses1904 = cursor.u16() == 1;
                return;
            }
            case record::kFormat:
                return readFormat(record);
            case record::kXf:
                return readXf(record);
            case record::kBoundSheet:
                return readBoundSheet(record);
            case record::kSst:
                return readSst(record);
            default:
                return;
        }
    }

  private:
    void readFormat(const Record &record) {
        RecordCursor cursor(record, records_.part(), &records_);
        const uint16_t id = cursor.u16();
        std::string code;
        if (out_.biff8)
            cursor.unicodeString(true, code, limits_.maxCellText);
        else
            cursor.byteString(false, out_.decoder, code, limits_.maxCellText);
        if (out_.styles.codes.size() >= limits_.maxNumberFormats && !out_.styles.codes.count(id))
            cursor.fail("more than " + std::to_string(limits_.maxNumberFormats) +
                        " number formats (the number format limit)");
        out_.styles.codes[id] = std::move(code);
    }

    void readXf(const Record &record) {
        RecordCursor cursor(record, records_.part());
        cursor.u16();  // font
        const uint16_t format = cursor.u16();
        if (out_.styles.cellFormats.size() >= limits_.maxStyles)
            cursor.fail("more than " + std::to_string(limits_.maxStyles) +
                        " cell formats (the style limit)");
        out_.styles.cellFormats.push_back(format);
    }

    void readBoundSheet(const Record &record) {
        RecordCursor cursor(record, records_.part());
        const uint32_t offset = cursor.u32();
        const uint8_t state = cursor.u8() & 0x03;
        const uint8_t kind = cursor.u8();
        std::string name;
        if (out_.biff8)
            cursor.unicodeString(false, name, limits_.maxCellText);
        else
            cursor.byteString(false, out_.decoder, name, limits_.maxCellText);
        ++boundSheets_;
        if (boundSheets_ > limits_.maxSheets)
            cursor.fail("more than " + std::to_string(limits_.maxSheets) +
                        " sheets (the sheet limit)");
        if (kind != kWorksheet || state != 0) return;  // charts, macros, modules; hidden sheets
        out_.sheets.push_back({std::move(name), offset});
    }

    // The shared strings: SST and the CONTINUE records after it, read as
    // one run of strings.
    void readSst(const Record &record) {
        RecordCursor cursor(record, records_.part(), &records_);
        cursor.u32();  // references to strings in the workbook
        const uint32_t unique = cursor.u32();
        std::string text;
        uint64_t bytes = 0;
        for (uint32_t i = 0; i < unique && !cursor.atEnd(); ++i) {
            if (out_.strings.size() >= limits_.maxSharedStrings)
                cursor.fail("more than " + std::to_string(limits_.maxSharedStrings) +
                            " shared strings (the shared string limit)");
            if (out_.biff8)
                cursor.unicodeString(true, text, limits_.maxCellText);
            else
                cursor.byteString(true, out_.decoder, text, limits_.maxCellText);
            bytes += text.size();
            if (bytes > limits_.maxSharedStringBytes)
                cursor.fail("shared strings of more than " +
                            std::to_string(limits_.maxSharedStringBytes) +
                            " bytes (the shared string limit)");
            out_.strings.append(text);
        }
    }

    RecordStream &records_;
    const Limits &limits_;
    Globals &out_;
    uint32_t boundSheets_ = 0;
};

}  // namespace

void readGlobals(RecordStream &records, const Limits &limits, bool isBook, Globals &out) {
    GlobalsReader reader(records, limits, out);
    Record record;
    if (!records.next(record)) throw WorkbookError(records.part(), "empty stream");
    reader.readBof(record, isBook);
    while (records.next(record)) {
        if (record.type == record::kEof) return;
        reader.read(record);
    }
    throw WorkbookError(records.part(), "the workbook globals end without an EOF record");
}

}  // namespace qtx::sheet::xls
