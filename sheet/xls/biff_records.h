/*
 * BIFF records of a workbook stream: each a 16-bit type and length, then at
 * most 65,535 bytes. RecordStream reads them one at a time; a RecordCursor
 * reads the fields of one record (and of the CONTINUE records after it, for
 * the records whose strings may go on there), every read checked against
 * what is left, so no length, count or index in a record can read past it.
 * A fault names the stream, the record and its offset.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/xls/compound_file.h"

namespace qtx::sheet::xls {

// The records the reader knows, with the shortest payload each may have.
namespace record {
constexpr uint16_t kFormula = 0x0006;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kFilePass = 0x002F;
constexpr uint16_t kDateMode = 0x0022;
constexpr uint16_t kContinue = 0x003C;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kMulBlank = 0x00BE;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kXf = 0x00E0;
constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD;
constexpr uint16_t kDimension = 0x0200;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kBoolErr = 0x0205;
constexpr uint16_t kString = 0x0207;
constexpr uint16_t kRk = 0x027E;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kBofBiff2 = 0x0009;
constexpr uint16_t kBofBiff3 = 0x0209;
constexpr uint16_t kBofBiff4 = 0x0409;
}  // namespace record

// The name of a record type for messages ("SST"), or its number ("0x1234").
std::string recordName(uint16_t type);
// The shortest payload a record of the type may have (0 for the others).
uint16_t minimumLength(uint16_t type);

struct Record {
    uint16_t type = 0;
    uint64_t offset = 0;  // of its header in the stream
    // The payload where it lies in the stream reader: valid until the
    // stream is read again (a cursor reads the CONTINUE after a record
    // only once the record's own bytes are read).
    std::string_view data;
};

class RecordStream {
  public:
    explicit RecordStream(StreamReader &stream) : stream_(stream) {}

    // The next record; false at the end of the stream. Throws WorkbookError
    // for a record shorter than its type needs.
    bool next(Record &record);
    // The type of the record next() would give, 0 at the end.
    uint16_t peekType();
    void seek(uint64_t offset);
    StreamReader &stream() { return stream_; }
    // "Workbook stream", for a record's faults.
    const std::string &part() const { return stream_.name(); }

  private:
    bool readHeader();

    StreamReader &stream_;
    bool pending_ = false;
    uint16_t pendingType_ = 0;
    uint16_t pendingLength_ = 0;
    uint64_t pendingOffset_ = 0;
};

// How strings of a workbook are stored: BIFF8's Unicode strings, or BIFF5's
// bytes in the workbook's code page.
class TextDecoder {
  public:
    TextDecoder();
    ~TextDecoder();
    TextDecoder(const TextDecoder &) = delete;
    TextDecoder &operator=(const TextDecoder &) = delete;

    // The CODEPAGE record's value (1252, 1251, 10000, ...); an unknown one
    // stays Windows-1252.
    void setCodePage(uint16_t codePage);
    void bytesToUtf8(const uint8_t *bytes, std::size_t size, std::string &out) const;

  private:
    void *converter_ = nullptr;  // an ICU UConverter
};

class RecordCursor {
  public:
    // Reads `record`; with `stream` it goes on into the CONTINUE records
    // that follow it.
    RecordCursor(const Record &record, const std::string &part, RecordStream *stream = nullptr);

    // The fields of the record; a field never runs on into a CONTINUE, but
    // an empty CONTINUE is passed over (the checked way, out of line).
    uint8_t u8() {
        if (left() < 1) need(1);
        const uint8_t value = *here();
        ++at_;
        return value;
    }
    uint16_t u16() {
        if (left() < 2) need(2);
        const uint8_t *bytes = here();
        at_ += 2;
        return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    }
    uint32_t u32() {
        const uint32_t low = u16();
        return low | (static_cast<uint32_t>(u16()) << 16);
    }
    double f64();
    void skip(uint64_t size);
    std::size_t left() const { return data_.size() - at_; }
    // True when nothing is left here nor in a CONTINUE after it.
    bool atEnd();

    // BIFF8 strings: cch (8 or 16 bits), options, the characters (1 byte
    // each, or UTF-16), rich-text runs and extended data skipped. In a
    // continued record, characters split across a CONTINUE start it with
    // their options again.
    void unicodeString(bool longCount, std::string &out, uint32_t maxBytes);
    // BIFF5 strings: cch (8 or 16 bits), then the code page's bytes.
    void byteString(bool longCount, const TextDecoder &decoder, std::string &out,
                    uint32_t maxBytes);

    [[noreturn]] void fail(const std::string &message) const;

  private:
    void need(std::size_t size);
    const uint8_t *here() const { return reinterpret_cast<const uint8_t *>(data_.data()) + at_; }
    bool nextSegment();

    const std::string &part_;
    RecordStream *stream_;
    uint16_t type_;
    uint64_t offset_;  // of the first record, for messages
    std::string_view data_;
    Record continued_;  // the CONTINUE record being read
    std::size_t at_ = 0;
    std::u16string units_;
};

}  // namespace qtx::sheet::xls
