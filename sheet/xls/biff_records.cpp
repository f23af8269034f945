// BIFF records and their fields; see biff_records.h.
#include "sheet/xls/biff_records.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "notation/notation.h"  // its UTF-16 to UTF-8 conversion

namespace qtx::sheet::xls {

namespace {

struct RecordRule {
    uint16_t type;
    std::string_view name;
    uint16_t minimumLength;
};

// Every record the reader reads, and how long it is at least.
constexpr RecordRule kRecordRules[] = {
    {record::kFormula, "FORMULA", 20},
    {record::kEof, "EOF", 0},
    {record::kDateMode, "DATEMODE", 2},
    {record::kFilePass, "FILEPASS", 0},
    {record::kContinue, "CONTINUE", 0},
    {record::kCodePage, "CODEPAGE", 2},
    {record::kBoundSheet, "BOUNDSHEET", 7},
    {record::kMulRk, "MULRK", 6},
    {record::kMulBlank, "MULBLANK", 6},
    {record::kRString, "RSTRING", 8},
    {record::kXf, "XF", 4},
    {record::kSst, "SST", 8},
    {record::kLabelSst, "LABELSST", 10},
    {record::kDimension, "DIMENSION", 8},
    {record::kBlank, "BLANK", 6},
    {record::kNumber, "NUMBER", 14},
    {record::kLabel, "LABEL", 8},
    {record::kBoolErr, "BOOLERR", 8},
    {record::kString, "STRING", 2},
    {record::kRk, "RK", 10},
    {record::kFormat, "FORMAT", 3},
    {record::kBof, "BOF", 4},
};

// The highest type among the rules, and each type's place in them (+1; 0
// for the types the reader does not know), looked up once per record.
constexpr uint16_t kHighestRuleType = record::kBof;

constexpr bool rulesWithinIndex() {
    for (const auto &rule : kRecordRules)
        if (rule.type > kHighestRuleType) return false;
    return true;
}
static_assert(rulesWithinIndex(), "a record rule past kHighestRuleType");

constexpr std::array<uint8_t, kHighestRuleType + 1> kRuleIndex = [] {
    std::array<uint8_t, kHighestRuleType + 1> index{};
    for (std::size_t i = 0; i < std::size(kRecordRules); ++i)
        index[kRecordRules[i].type] = static_cast<uint8_t>(i + 1);
    return index;
}();

// The rule of a record type, or nullptr.
const RecordRule *ruleOf(uint16_t type) {
    const unsigned place = type <= kHighestRuleType ? kRuleIndex[type] : 0;
    return place ? &kRecordRules[place - 1] : nullptr;
}

struct CodePage {
    uint16_t id;
    const char *converter;  // ICU's name
};

// The code pages of BIFF5 workbooks (CODEPAGE), by ICU converter name.
constexpr CodePage kCodePages[] = {
    {367, "US-ASCII"},       {437, "ibm-437"},       {737, "ibm-737"},       {775, "ibm-775"},
    {850, "ibm-850"},        {852, "ibm-852"},       {855, "ibm-855"},       {857, "ibm-857"},
    {860, "ibm-860"},        {861, "ibm-861"},       {862, "ibm-862"},       {863, "ibm-863"},
    {864, "ibm-864"},        {865, "ibm-865"},       {866, "ibm-866"},       {869, "ibm-869"},
    {874, "windows-874"},    {932, "windows-932"},   {936, "windows-936"},   {949, "windows-949"},
    {950, "windows-950"},    {1250, "windows-1250"}, {1251, "windows-1251"}, {1252, "windows-1252"},
    {1253, "windows-1253"},  {1254, "windows-1254"}, {1255, "windows-1255"}, {1256, "windows-1256"},
    {1257, "windows-1257"},  {1258, "windows-1258"}, {10000, "macintosh"},   {32768, "macintosh"},
    {32769, "windows-1252"},
};

uint16_t readU16(const uint8_t *bytes) { return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)); }

std::string hexOf(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace

std::string recordName(uint16_t type) {
    const RecordRule *rule = ruleOf(type);
    return rule ? std::string(rule->name) : hexOf(type);
}

uint16_t minimumLength(uint16_t type) {
    const RecordRule *rule = ruleOf(type);
    return rule ? rule->minimumLength : 0;
}

bool RecordStream::readHeader() {
    if (pending_) return true;
    uint8_t header[4];
    pendingOffset_ = stream_.offset();
    if (!stream_.read(header, 4)) return false;
    pendingType_ = readU16(header);
    pendingLength_ = readU16(header + 2);
    pending_ = true;
    return true;
}

uint16_t RecordStream::peekType() { return readHeader() ? pendingType_ : 0; }

void RecordStream::seek(uint64_t offset) {
    pending_ = false;
    stream_.seek(offset);
}

bool RecordStream::next(Record &record) {
    if (!readHeader()) return false;
    pending_ = false;
    record.type = pendingType_;
    record.offset = pendingOffset_;
    const bool fits = pendingLength_ <= stream_.size() - stream_.offset();
    const char *payload = !fits ? nullptr : pendingLength_ == 0 ? "" : stream_.take(pendingLength_);
    if (!payload)
        throw WorkbookError(part(), recordName(record.type) + " record at " + hexOf(record.offset) +
                                        ": cut short by the stream's end");
    record.data = std::string_view(payload, pendingLength_);
    if (record.data.size() < minimumLength(record.type))
        throw WorkbookError(part(), recordName(record.type) + " record at " + hexOf(record.offset) +
                                        ": " + std::to_string(record.data.size()) +
                                        " bytes, fewer than " +
                                        std::to_string(minimumLength(record.type)));
    return true;
}

TextDecoder::TextDecoder() { setCodePage(1252); }

TextDecoder::~TextDecoder() {
    if (converter_) ucnv_close(static_cast<UConverter *>(converter_));
}

void TextDecoder::setCodePage(uint16_t codePage) {
    const char *name = nullptr;
    for (const auto &page : kCodePages)
        if (page.id == codePage) name = page.converter;
    if (!name) return;  // 1200 (UTF-16, BIFF8's own) and unknown pages change nothing
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(name, &status);
    if (U_FAILURE(status) || !converter) return;
    if (converter_) ucnv_close(static_cast<UConverter *>(converter_));
    converter_ = converter;
}

void TextDecoder::bytesToUtf8(const uint8_t *bytes, std::size_t size, std::string &out) const {
    out.clear();
    if (size == 0) return;
    std::u16string units(size * 2 + 2, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    auto *converter = static_cast<UConverter *>(converter_);
    ucnv_resetToUnicode(converter);
    const int32_t length = ucnv_toUChars(
        converter, reinterpret_cast<UChar *>(units.data()), static_cast<int32_t>(units.size()),
        reinterpret_cast<const char *>(bytes), static_cast<int32_t>(size), &status);
    if (U_FAILURE(status) || length < 0) {
        // Latin-1, byte by byte, rather than nothing.
        for (std::size_t i = 0; i < size; ++i) notation::appendUtf8(out, bytes[i]);
        return;
    }
    notation::utf16ToUtf8(reinterpret_cast<const uint16_t *>(units.data()),
                          static_cast<std::size_t>(length), out);
}

RecordCursor::RecordCursor(const Record &record, const std::string &part, RecordStream *stream)
    : part_(part),
      stream_(stream),
      type_(record.type),
      offset_(record.offset),
      data_(record.data) {}

void RecordCursor::fail(const std::string &message) const {
    throw WorkbookError(part_, recordName(type_) + " record at " + hexOf(offset_) + ": " + message);
}

bool RecordCursor::nextSegment() {
    if (!stream_ || stream_->peekType() != record::kContinue) return false;
    stream_->next(continued_);
    data_ = continued_.data;
    at_ = 0;
    return true;
}

bool RecordCursor::atEnd() {
    while (left() == 0)
        if (!nextSegment()) return true;
    return false;
}

void RecordCursor::need(std::size_t size) {
    // A field is never split across records; an empty CONTINUE is passed over.
    while (left() == 0 && size > 0 && nextSegment()) {
    }
    if (left() < size) fail("a field runs past the record's end");
}

double RecordCursor::f64() {
    need(8);
    uint64_t bits = 0;
    const uint8_t *bytes = here();
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
    at_ += 8;
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void RecordCursor::skip(uint64_t size) {
    while (size > 0) {
        if (left() == 0 && !nextSegment()) fail("data runs past the record's end");
        const uint64_t step = std::min<uint64_t>(size, left());
        at_ += static_cast<std::size_t>(step);
        size -= step;
    }
}

void RecordCursor::unicodeString(bool longCount, std::string &out, uint32_t maxBytes) {
    const uint32_t count = longCount ? u16() : u8();
    uint8_t options = u8();
    const uint16_t runs = (options & 0x08) ? u16() : 0;
    const uint32_t extended = (options & 0x04) ? u32() : 0;
    units_.clear();
    uint32_t read = 0;
    while (read < count) {
        if (left() == 0) {
            // Characters go on in a CONTINUE, which starts with their options.
            if (!nextSegment()) fail("a string runs past the record's end");
            options = u8();
        }
        const std::size_t width = (options & 0x01) ? 2 : 1;
        const std::size_t run = std::min<std::size_t>(count - read, left() / width);
        if (run == 0) fail("a string's character is split across records");
        const uint8_t *bytes = here();
        for (std::size_t i = 0; i < run; ++i)
            units_.push_back(width == 2 ? static_cast<char16_t>(readU16(bytes + 2 * i))
                                        : static_cast<char16_t>(bytes[i]));
        at_ += run * width;
        read += static_cast<uint32_t>(run);
    }
    skip(uint64_t{runs} * 4 + extended);
    out.clear();
    notation::utf16ToUtf8(reinterpret_cast<const uint16_t *>(units_.data()), units_.size(), out);
    if (out.size() > maxBytes)
        fail("a string of more than " + std::to_string(maxBytes) + " bytes (the cell text limit)");
}

void RecordCursor::byteString(bool longCount, const TextDecoder &decoder, std::string &out,
                              uint32_t maxBytes) {
    const uint32_t count = longCount ? u16() : u8();
    need(count);
    decoder.bytesToUtf8(here(), count, out);
    at_ += count;
    if (out.size() > maxBytes)
        fail("a string of more than " + std::to_string(maxBytes) + " bytes (the cell text limit)");
}

}  // namespace qtx::sheet::xls
