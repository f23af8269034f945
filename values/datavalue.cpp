// Stored values: a value item of chunk section 0 names a data record of
// section 0x11, the encoding of its bytes (the value kind) and a scale code.
// FMTDataVal fetches both records, FMTDataValFromUnion decodes the bytes.
#include <cstdint>
#include <cstring>

#include "qtxfmt.h"
#include "values/bytes.h"

namespace qtx::values {
namespace {

// Scale codes 0x140..0x14A, in code order; any other code scales by 1.
constexpr uint32_t kFirstScaleCode = 0x140;
constexpr double kScaleFactors[] = {
    5000.0,
    1000.0,
    500.0,
    0.05,
    0.005,
    0.0005,
    0.00005,
    0.0625,    // 1/16
    0.015625,  // 1/64
    0.01,
    1.0 / 864000000000.0,  // one 100-nanosecond tick in days
};
constexpr uint32_t kScaleCodeCount = sizeof kScaleFactors / sizeof kScaleFactors[0];

double scaleFactor(uint32_t scaleCode) {
    uint32_t index = scaleCode - kFirstScaleCode;  // codes below the range wrap far above it
    return index < kScaleCodeCount ? kScaleFactors[index] : 1.0;
}

// Value kinds without a named constant in the public header.
constexpr uint32_t kKindNone1 = 9, kKindNone2 = 10;   // no value
constexpr uint32_t kKindZero1 = 11, kKindZero2 = 12;  // the value 0
constexpr uint32_t kKindUint64Twin = 17;              // read as kind 16

constexpr std::size_t kValueRecordSize = 16;
constexpr std::size_t kExtendedSize = 10;

double readFloat(const uint8_t *b) {
    uint32_t bits = readLittleEndian32(b);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return static_cast<double>(f);
}

double readDouble(const uint8_t *b) { return doubleOfBits(readLittleEndian64(b)); }

// Big-endian kinds turn their bytes around in the caller's buffer and are
// then read as the little-endian kind; the buffer keeps the turned order.
void reverseInPlace(uint8_t *b, std::size_t count) {
    for (std::size_t i = 0, j = count - 1; i < j; ++i, --j) {
        uint8_t t = b[i];
        b[i] = b[j];
        b[j] = t;
    }
}

// Kind 4 marks an absent value with 0xFF in its two top bytes.
bool isAbsentDouble(const uint8_t *b) { return b[6] == 0xFF && b[7] == 0xFF; }

// Packed date and time: time word (day 11..15, hour 6..10, minute 0..5) and
// date word (year - 1900 in 4..12, month 0..3). The day number is that of
// the 1900 second count's day plus 2415019, with the time as a fraction.
double packedDateTime(const uint8_t *b) {
    constexpr double kSecondsPerDay = 86400.0;
    constexpr double kDayBefore1900Count = 2415019.0;
    uint16_t time = readLittleEndian16(b);
    uint16_t date = readLittleEndian16(b + 2);
    int32_t day = time >> 11;
    int32_t hour = (time >> 6) & 0x1F;
    int32_t minute = time & 0x3F;
    int32_t year = 1900 + ((date >> 4) & 0x1FF);
    int32_t month = date & 0xF;
    uint32_t dateSeconds = FMTConvertDaysToSeconds(day, month, year);
    uint32_t timeSeconds = static_cast<uint32_t>((minute + hour * 60) * 60);
    return dateSeconds / kSecondsPerDay + kDayBefore1900Count + timeSeconds / kSecondsPerDay;
}

// The decoded value of one union; false for the kinds that hold no value.
bool decodeUnion(uint8_t *b, uint32_t kind, double factor, double *value) {
    switch (kind) {
        case FMTVAL_INT32:
            *value = static_cast<int32_t>(readLittleEndian32(b)) * factor;
            return true;
        case FMTVAL_UINT32:
            *value = readLittleEndian32(b) * factor;
            return true;
        case FMTVAL_FLOAT_BE:
            reverseInPlace(b, 4);
            [[fallthrough]];
        case FMTVAL_FLOAT:
            *value = readFloat(b) * factor;
            return true;
        case FMTVAL_DOUBLE:
            if (isAbsentDouble(b)) {
                *value = 0.0;
                return false;
            }
            *value = readDouble(b) * factor;
            return true;
        case FMTVAL_DOUBLE_BE:  // no absent marker in this order
            reverseInPlace(b, 8);
            *value = readDouble(b) * factor;
            return true;
        case FMTVAL_EXTENDED_BE:
            reverseInPlace(b, kExtendedSize);
            [[fallthrough]];
        case FMTVAL_EXTENDED:
            *value = FMTSFloat10to8(b) * factor;
            return true;
        case FMTVAL_BCD:
            *value = FMTConvertBCDToDouble(b) * factor;
            return true;
        case kKindNone1:
        case kKindNone2:
            *value = 0.0;
            return false;
        case FMTVAL_INT32_BE:
            reverseInPlace(b, 4);
            *value = static_cast<int32_t>(readLittleEndian32(b)) * factor;
            return true;
        case FMTVAL_UINT32_BE:
            reverseInPlace(b, 4);
            *value = readLittleEndian32(b) * factor;
            return true;
        case FMTVAL_COMPACT:
            *value = FMTConvertCompactToDouble(readLittleEndian32(b)) * factor;
            return true;
        case FMTVAL_UINT64:
        case kKindUint64Twin: {
            // Both halves are unsigned; the sum is rounded once, so all bytes
            // 0xFF give 2^64, never -1.
            uint64_t whole = readLittleEndian64(b);
            *value = static_cast<double>(whole) * factor;
            return true;
        }
        case FMTVAL_DATETIME:  // a day number: the scale does not apply
            *value = packedDateTime(b);
            return true;
        case kKindZero1:
        case kKindZero2:
        default:  // kinds above 18 count as holding 0
            *value = 0.0;
            return true;
    }
}

}  // namespace
}  // namespace qtx::values

extern "C" {

QTXFMT_API int32_t FMTDataValFromUnion(uint8_t *valueBytes, uint32_t scaleCode, uint32_t valueKind,
                                       double *valueOut) {
    using namespace qtx::values;
    return decodeUnion(valueBytes, valueKind, scaleFactor(scaleCode), valueOut) ? 1 : 0;
}

QTXFMT_API int32_t FMTDataVal(CHHANDLE chunks, uint32_t valueId, double *valueOut) {
    using namespace qtx::values;
    FMTItem item{};
    if (CHGetItem(chunks, FMTSECT_ITEMS, valueId, &item, nullptr) != 0 ||
        item.type != FMTITEM_VALUE) {
        *valueOut = 0.0;
        return 0;
    }
    // Records may be shorter than the widest kind: the unread rest stays 0.
    uint8_t data[kValueRecordSize] = {};
    if (CHGetItem(chunks, FMTSECT_VALUES, item.a, data, nullptr) != 0) return 1;
    return FMTDataValFromUnion(data, item.b, item.c, valueOut);
}

}  // extern "C"
