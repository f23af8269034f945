// Stored values: decoding of every value kind and scale code, the in-place
// byte effects, and reading value items and their data through the store.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "qtxch_store.h"
#include "qtxfmt.h"
#include "support/bits.h"

namespace {

using qtx::test::bitsOf;

// Lies outside the codes 0x140 to 0x14A that scale, so the decoded value is multiplied by 1.
constexpr uint32_t kNoScale = 0;

struct Decoded {
    int32_t result;
    double value;
    std::vector<uint8_t> bytesAfter;
};

// The bytes are taken by value because decoding may rewrite them, which leaves the caller's row
// intact. Padding to 16 gives even the ten-byte extended kinds a full buffer to read.
Decoded decode(std::vector<uint8_t> bytes, uint32_t kind, uint32_t scale = kNoScale) {
    bytes.resize(16, 0);
    Decoded d{};
    d.value = 12345.0;  // always overwritten
    d.result = FMTDataValFromUnion(bytes.data(), scale, kind, &d.value);
    d.bytesAfter = bytes;
    return d;
}

// The result is checked apart from the value because zero is ambiguous: kinds 9 and 10 and the
// absent double give 0.0 with result 0, while kinds 11, 12 and 19 give 0.0 with result 1. The
// 64-bit maximum 2^64 - 1 needs more than the 53 bits of a double and so rounds up to 2^64.
// Extended 3.0 is the significand 1.5 (top byte 0xC0) times 2^(0x4000 - 0x3FFF).
TEST(ValueUnion, EveryKindDecodesItsBytes) {
    struct Row {
        const char *what;
        uint32_t kind;
        std::vector<uint8_t> bytes;
        double expected;
        int32_t result;
    } rows[] = {
        // clang-format off
        {"int32 LE -2", FMTVAL_INT32, {0xFE, 0xFF, 0xFF, 0xFF}, -2.0, 1},
        {"uint32 LE all FF is 4294967295", FMTVAL_UINT32, {0xFF, 0xFF, 0xFF, 0xFF},
         4294967295.0, 1},
        {"float LE 1.5", FMTVAL_FLOAT, {0x00, 0x00, 0xC0, 0x3F}, 1.5, 1},
        {"float LE 0.1 widened exactly", FMTVAL_FLOAT, {0xCD, 0xCC, 0xCC, 0x3D},
         static_cast<double>(0.1f), 1},
        {"float BE 1.5", FMTVAL_FLOAT_BE, {0x3F, 0xC0, 0x00, 0x00}, 1.5, 1},
        {"double LE 2.5", FMTVAL_DOUBLE, {0, 0, 0, 0, 0, 0, 0x04, 0x40}, 2.5, 1},
        {"double LE with FF FF on top is absent", FMTVAL_DOUBLE, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF},
         0.0, 0},
        {"double BE 2.5", FMTVAL_DOUBLE_BE, {0x40, 0x04, 0, 0, 0, 0, 0, 0}, 2.5, 1},
        {"extended LE 3.0", FMTVAL_EXTENDED, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40}, 3.0, 1},
        {"extended BE 3.0", FMTVAL_EXTENDED_BE, {0x40, 0x00, 0xC0, 0, 0, 0, 0, 0, 0, 0}, 3.0, 1},
        {"BCD 1500000000000", FMTVAL_BCD, {0x45, 0x15, 0, 0, 0, 0, 0, 0}, 1500000000000.0, 1},
        {"kind 9 holds nothing", 9, {1, 2, 3, 4}, 0.0, 0},
        {"kind 10 holds nothing", 10, {1, 2, 3, 4}, 0.0, 0},
        {"kind 11 holds zero", 11, {1, 2, 3, 4}, 0.0, 1},
        {"kind 12 holds zero", 12, {1, 2, 3, 4}, 0.0, 1},
        {"int32 BE 256", FMTVAL_INT32_BE, {0x00, 0x00, 0x01, 0x00}, 256.0, 1},
        {"int32 BE -1", FMTVAL_INT32_BE, {0xFF, 0xFF, 0xFF, 0xFF}, -1.0, 1},
        {"uint32 BE all FF", FMTVAL_UINT32_BE, {0xFF, 0xFF, 0xFF, 0xFF}, 4294967295.0, 1},
        {"compact 0x191", FMTVAL_COMPACT, {0x91, 0x01, 0x00, 0x00}, 0.6000000000000001, 1},
        {"uint64 2^32", FMTVAL_UINT64, {0, 0, 0, 0, 1, 0, 0, 0}, 4294967296.0, 1},
        {"kind 17 reads as kind 16", 17, {0, 0, 0, 0, 1, 0, 0, 0}, 4294967296.0, 1},
        {"uint64 all FF is 2^64, never -1", FMTVAL_UINT64,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 18446744073709551616.0, 1},
        {"kind 17 all FF is 2^64 too", 17, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         18446744073709551616.0, 1},
        {"kind 19 holds zero", 19, {1, 2, 3, 4}, 0.0, 1},
        {"kind 0xFFFFFFFF holds zero", 0xFFFFFFFFu, {1, 2, 3, 4}, 0.0, 1},
        // clang-format on
    };
    for (auto &row : rows) {
        Decoded d = decode(row.bytes, row.kind);
        EXPECT_EQ(d.result, row.result) << row.what;
        // Comparing bits demands the exact double and also tells 0.0 from -0.0, which == would
        // not.
        EXPECT_EQ(bitsOf(d.value), bitsOf(row.expected)) << row.what << ": " << d.value;
    }
}

// Once reversed, these bytes are the same as those of the absent little-endian double, yet here
// they decode as an ordinary NaN with result 1. Only the NaN property is checked, not its exact
// bits.
TEST(ValueUnion, BigEndianDoubleHasNoAbsentMarker) {
    Decoded d = decode({0xFF, 0xFF, 0, 0, 0, 0, 0, 0}, FMTVAL_DOUBLE_BE);
    EXPECT_EQ(d.result, 1);
    EXPECT_TRUE(std::isnan(d.value));
}

// The rows at 0x13F and 0x14B pin both ends of the table, where an index off by one would show.
// The comparison is on bits, so the way a factor is applied matters: 0x149 expects the double
// nearest to 42949672.95, and a product with a rounded 0.01 could differ from it in the last bit.
TEST(ValueUnion, ScaleCodesMultiplyAfterDecoding) {
    struct Row {
        uint32_t scale;
        double expected;  // for the uint32 value 4294967295
    } rows[] = {
        {0x13F, 4294967295.0},  // just below the table: 1
        {0x140, 4294967295.0 * 5000.0},
        {0x141, 4294967295.0 * 1000.0},
        {0x142, 4294967295.0 * 500.0},
        {0x143, 4294967295.0 * 0.05},
        {0x144, 4294967295.0 * 0.005},
        {0x145, 4294967295.0 * 0.0005},
        {0x146, 4294967295.0 * 0.00005},
        {0x147, 4294967295.0 / 16.0},
        {0x148, 4294967295.0 / 64.0},
        {0x149, 42949672.95},
        {0x14A, 4294967295.0 * 1.1574074074074074e-12},
        {0x14B, 4294967295.0},  // just above the table: 1
        {0, 4294967295.0},
    };
    for (auto &row : rows) {
        Decoded d = decode({0xFF, 0xFF, 0xFF, 0xFF}, FMTVAL_UINT32, row.scale);
        EXPECT_EQ(bitsOf(d.value), bitsOf(row.expected)) << std::hex << row.scale;
    }
}

// Decoding works in place, so for the big-endian kinds and negative BCD the buffer no longer holds
// the stored value afterwards. Whoever needs the bytes again must decode a copy. The extra byte in
// the big-endian rows (5, 9 or 11) shows that the reversal stops at the width of the kind. For
// BCD, 0xC6 without its top bit is 0x46.
TEST(ValueUnion, BytesAreLeftInTheOrderTheyWereRead) {
    struct Row {
        const char *what;
        uint32_t kind;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> after;
    } rows[] = {
        // clang-format off
        {"int32 BE reverses four bytes", FMTVAL_INT32_BE, {0x00, 0x00, 0x01, 0x00},
         {0x00, 0x01, 0x00, 0x00}},
        {"uint32 BE reverses four", FMTVAL_UINT32_BE, {1, 2, 3, 4, 5}, {4, 3, 2, 1, 5}},
        {"float BE reverses four", FMTVAL_FLOAT_BE, {1, 2, 3, 4, 5}, {4, 3, 2, 1, 5}},
        {"double BE reverses eight", FMTVAL_DOUBLE_BE, {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {8, 7, 6, 5, 4, 3, 2, 1, 9}},
        {"extended BE reverses ten", FMTVAL_EXTENDED_BE, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11}},
        {"negative BCD loses its sign bit", FMTVAL_BCD, {0xC6, 0x10, 0, 0, 0, 0, 0, 0},
         {0x46, 0x10, 0, 0, 0, 0, 0, 0}},
        {"little-endian kinds leave the bytes", FMTVAL_DOUBLE, {1, 2, 3, 4, 5, 6, 7, 8},
         {1, 2, 3, 4, 5, 6, 7, 8}},
        // clang-format on
    };
    for (auto &row : rows) {
        Decoded d = decode(row.bytes, row.kind);
        // Only as many bytes as the row lists are compared, which leaves out the padding added by
        // decode().
        std::vector<uint8_t> head(d.bytesAfter.begin(), d.bytesAfter.begin() + row.after.size());
        EXPECT_EQ(head, row.after) << row.what;
    }
}

// The packed date-time as its two little-endian words.
std::vector<uint8_t> packed(int day, int hour, int minute, int yearSince1900, int month) {
    // The minute takes bits 0 to 5, the hour bits 6 to 10 and the day bits 11 to 15. Day 1 at
    // 12:30 is 2048 + 768 + 30 = 0x0B1E, stored as 1E 0B. Nothing is range-checked, so a field
    // that is too large would spill into its neighbour.
    uint16_t time = static_cast<uint16_t>(day << 11 | hour << 6 | minute);
    // The month takes the low four bits and the year the bits above: year 100, month 1 is 1601 =
    // 0x0641, stored as 41 06.
    uint16_t date = static_cast<uint16_t>(yearSince1900 << 4 | month);
    return {static_cast<uint8_t>(time), static_cast<uint8_t>(time >> 8), static_cast<uint8_t>(date),
            static_cast<uint8_t>(date >> 8)};
}

// 2000-01-01 is serial day 36526, and 2415019 + 36526 = 2451545; 12:30 adds 45000 of 86400
// seconds. 1900-03-01 is day 61 because 31 + 29 + 1 days are counted. With month 0 the day 5 and
// the year 100 are ignored, and 6 hours leave 0.25.
TEST(ValueUnion, PackedDateTimeIsADayNumberWithTheTimeAsFraction) {
    struct Row {
        const char *what;
        std::vector<uint8_t> bytes;
        uint32_t scale;
        double expected;
    } rows[] = {
        {"2000-01-01 12:30", packed(1, 12, 30, 100, 1), kNoScale,
         36526.0 + 2415019.0 + 45000.0 / 86400.0},
        {"the scale code leaves it alone", packed(1, 12, 30, 100, 1), 0x140,
         36526.0 + 2415019.0 + 45000.0 / 86400.0},
        {"1900-01-01 00:00 is day 2415020", packed(1, 0, 0, 0, 1), kNoScale, 2415020.0},
        {"1900-03-01 counts the 1900 leap day", packed(1, 0, 0, 0, 3), kNoScale, 2415019.0 + 61.0},
        {"month 0: no date, the time alone on 2415019", packed(5, 6, 0, 100, 0), kNoScale,
         2415019.0 + 0.25},
        {"bits 13..15 of the date word are not read",
         [] {
             auto b = packed(1, 0, 0, 100, 1);
             // b[3] is the high byte of the date word, so 0xE0 sets exactly bits 13 to 15. The
             // expected day is the same as without them.
             b[3] |= 0xE0;
             return b;
         }(),
         kNoScale, 2451545.0},
    };
    for (auto &row : rows) {
        Decoded d = decode(row.bytes, FMTVAL_DATETIME, row.scale);
        EXPECT_EQ(d.result, 1) << row.what;
        EXPECT_EQ(bitsOf(d.value), bitsOf(row.expected)) << row.what << ": " << d.value;
    }
    // A decimal written out by hand checks the day number independently of the sums used in the
    // rows.
    EXPECT_NEAR(decode(packed(1, 12, 30, 100, 1), FMTVAL_DATETIME).value, 2451545.5208333, 1e-7);
}

TEST(ValueUnion, PackedMonthsAbove12GiveNoDateOnlyTheTime) {
    // 13 to 15 are all the values above 12 that four bits can hold. Day and year are at their
    // largest, so any share of them in the result would show. The time is (59 + 1380) * 60 = 86340
    // seconds, about 0.9993 of a day.
    for (int month = 13; month <= 15; ++month) {
        Decoded d = decode(packed(31, 23, 59, 511, month), FMTVAL_DATETIME);
        EXPECT_EQ(d.result, 1);
        EXPECT_EQ(d.value, 2415019.0 + (59 + 23 * 60) * 60 / 86400.0) << month;
    }
}

// ---- Reading value items through the chunk store --------------------------

class StoredValue : public ::testing::Test {
  protected:
    // Each test gets a store of its own, so ids and counters from one test can't affect another.
    void SetUp() override { store = CHStoreCreate(); }
    void TearDown() override { CHStoreDestroy(store); }

    uint32_t addValue(const std::vector<uint8_t> &bytes, uint32_t scale, uint32_t kind) {
        // The data record has to be added first, because the item refers to it by the id returned
        // here.
        uint32_t data =
            CHStoreAddValueData(store, bytes.data(), static_cast<uint32_t>(bytes.size()));
        FMTItem item{FMTITEM_VALUE, data, scale, kind};
        return CHStoreAddItem(store, &item, FMT_NO_ITEM);
    }

    CHHANDLE store = nullptr;
};

TEST_F(StoredValue, ReadsItemAndDataRecord) {
    // The scale code comes from the item and the bytes from the data record: 4294967295 with 0x149
    // gives 42949672.95.
    uint32_t id = addValue({0xFF, 0xFF, 0xFF, 0xFF}, 0x149, FMTVAL_UINT32);
    double value = 0.0;
    EXPECT_EQ(FMTDataVal(store, id, &value), 1);
    EXPECT_EQ(value, 42949672.95);
}

TEST_F(StoredValue, ShortRecordReadsZerosBeyondItsBytes) {
    // A two-byte record read as a double: the missing bytes count as 0.
    uint32_t id = addValue({0x01, 0x00}, kNoScale, FMTVAL_UINT64);
    double value = -1.0;
    EXPECT_EQ(FMTDataVal(store, id, &value), 1);
    EXPECT_EQ(value, 1.0);
}

TEST_F(StoredValue, AbsentDoubleIsZeroWithResultZero) {
    // The start value 7.0 below tells a written zero from an output left untouched.
    uint32_t id = addValue({0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, kNoScale, FMTVAL_DOUBLE);
    double value = 7.0;
    EXPECT_EQ(FMTDataVal(store, id, &value), 0);
    EXPECT_EQ(value, 0.0);
}

TEST_F(StoredValue, ItemOfAnotherTypeIsZeroAndItsDataIsNeverRead) {
    // The record is readable and holds 5, so a zero result can only come from the item's type. The
    // length is passed explicitly since the literal contains zero bytes.
    uint32_t data = CHStoreAddValueData(store, "\x05\0\0\0", 4);
    FMTItem code{FMTITEM_CODE, data, kNoScale, FMTVAL_INT32};
    uint32_t id = CHStoreAddItem(store, &code, FMT_NO_ITEM);
    // Reset after the setup, so that the counters cover the FMTDataVal call alone.
    CHStoreResetCounters(store);
    double value = 7.0;
    EXPECT_EQ(FMTDataVal(store, id, &value), 0);
    EXPECT_EQ(value, 0.0);
    CHStoreCounters counters{};
    CHStoreGetCounters(store, &counters);
    // A single item fetch is enough to see the type and give up.
    EXPECT_EQ(counters.getItem, 1u);
}

TEST_F(StoredValue, MissingItemIsZeroWithResultZero) {
    double value = 7.0;
    // Nothing was added to this store, so the id refers to no item.
    EXPECT_EQ(FMTDataVal(store, 12345, &value), 0);
    EXPECT_EQ(value, 0.0);
}

TEST_F(StoredValue, UnreadableDataLeavesTheValueAlone) {
    // The item is a proper value item, but no data record was added under 999. Unlike a missing
    // item, this gives result 1 and writes nothing, so a caller can't rely on the result alone and
    // must set the output beforehand.
    FMTItem item{FMTITEM_VALUE, 999, kNoScale, FMTVAL_INT32};
    uint32_t id = CHStoreAddItem(store, &item, FMT_NO_ITEM);
    double value = 7.0;
    EXPECT_EQ(FMTDataVal(store, id, &value), 1);
    EXPECT_EQ(value, 7.0);
}

}  // namespace
