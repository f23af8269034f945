// Format compilation: slots, counters and flags of item runs, bounded chain
// walks, and the compiled-format cache.
#include "format/compile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "format/date_plan.h"
#include "format_notation.h"
#include "support/fixtures.h"

namespace {

using namespace qtx::test;
using qtx::format::codeSlot;
using qtx::format::CompileRequest;
using qtx::format::compileRun;
using qtx::format::FMTCompiledFormat;
using qtx::format::kNoDecimalSlot;
using qtx::format::Redirect;

// Pairs the compiled record with the number of getItem calls it took, so a test can tell where the
// walk stopped even when the record alone would look the same.
struct Compiled {
    FMTCompiledFormat record{};
    uint64_t reads = 0;
};

// Compiles straight from the store, with no cache in between. The counters are reset after the run
// has been added and just before compileRun, so reads holds this compilation's item reads alone.
// compileRun is expected to return true for every input used here, including missing items and
// cyclic chains; those show only in the record.
Compiled compile(Store &store, uint32_t formatId) {
    Compiled out;
    CompileRequest request;
    request.chunks = store;
    request.formatId = formatId;
    Redirect redirect{FMT_NO_ITEM, 0.0};
    store.resetCounters();
    EXPECT_TRUE(compileRun(request, out.record, redirect));
    out.reads = store.counters().getItem;
    return out;
}

// Each call adds a new run to the store, so one store can serve several compilations in a test
// without their items mixing.
Compiled compile(Store &store, std::initializer_list<Item> items) {
    return compile(store, store.addRun(items));
}

TEST(Compile, CountersOfPlaceholdersAroundPointAndExponent) {
    Store store;
    struct Expect {
        const char *format;
        uint32_t slots, integer, decimalSlot, fraction, exponent, flags;
    };
    // decimalSlot is a zero-based slot index and the digit counters leave out other codes.
    // "0.00E00" takes 7 slots: one integer digit, the point in slot 1, two fraction digits, the
    // exponent mark and two exponent digits. In "#,##0" the comma takes a slot but is no digit,
    // giving 5 slots and 4 digits. In "0.0.0" the recorded slot is that of the second point, 3,
    // while the zero between the points counts as fraction, giving 1 and 2.
    const Expect rows[] = {
        {"0.00", 4, 1, 1, 2, 0, CF_DIGITS},
        {"0.00E00", 7, 1, 1, 2, 2, CF_DIGITS | CF_EXPONENT},
        {"#,##0", 5, 4, kNoDecimalSlot, 0, 0, CF_DIGITS},
        // Placeholders are counted against the last decimal point.
        {"0.0.0", 5, 1, 3, 2, 0, CF_DIGITS},
        {"0%", 2, 1, kNoDecimalSlot, 0, 0, CF_DIGITS | CF_PERCENT},
        {"G", 1, 0, kNoDecimalSlot, 0, 0, CF_GENERAL | CF_DIGITS},
        {"V", 1, 0, kNoDecimalSlot, 0, 0, 0},
    };
    for (const Expect &row : rows) {
        Compiled c = compile(store, store.addRun(itemsOf(row.format)));
        EXPECT_EQ(c.record.slotCount, row.slots) << row.format;
        EXPECT_EQ(c.record.integerDigits, row.integer) << row.format;
        EXPECT_EQ(c.record.decimalSlot, row.decimalSlot) << row.format;
        EXPECT_EQ(c.record.fractionDigits, row.fraction) << row.format;
        EXPECT_EQ(c.record.exponentDigits, row.exponent) << row.format;
        EXPECT_EQ(c.record.flags, row.flags) << row.format;
    }
    Compiled twoDecimals = compile(store, store.addRun(itemsOf("0.00")));
    // Codes are stored in their codeSlot form, which keeps them apart from literal characters;
    // those are stored as their plain character values.
    const uint32_t expected[] = {codeSlot(FC_DIGIT_ZERO), codeSlot(FC_DECIMAL_POINT),
                                 codeSlot(FC_DIGIT_ZERO), codeSlot(FC_DIGIT_ZERO)};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(twoDecimals.record.slots[i], expected[i]);
}

TEST(Compile, FlagsOfDateTimeFractionAndOtherCodes) {
    Store store;
    struct Expect {
        uint32_t code, flags;
    };
    // Date codes set CF_DATE together with CF_DATETIME, while clock codes set CF_DATETIME alone,
    // so CF_DATE tells whether a date part is present. FC_ELAPSED counts as a date code here
    // although it names no date field. The plain numbers at the end set no flag but must still
    // take a slot.
    const Expect rows[] = {
        {FC_DAY_NAME_SHORT, CF_DATE | CF_DATETIME},
        {FC_YEAR_2, CF_DATE | CF_DATETIME},
        {FC_HOUR_2, CF_DATETIME},
        {FC_SECOND_2, CF_DATETIME},
        {FC_AMPM, CF_DATETIME},
        {FC_TIME_SEPARATOR, CF_DATETIME},
        {FC_HOUR24, CF_HOUR24},
        {FC_SHORT_DATE, CF_DATE | CF_DATETIME},
        {FC_MONTH_INITIAL, CF_DATE | CF_DATETIME},
        {FC_ELAPSED, CF_ELAPSED | CF_DATE | CF_DATETIME},
        {FC_FRACTION_QUARTERS, CF_FRACTION},
        {0x10e, 0},
        {0x12e, 0},
        {0x13b, 0},
        {0x200, 0},
    };
    for (const Expect &row : rows) {
        Compiled c = compile(store, {code(row.code)});
        EXPECT_EQ(c.record.flags, row.flags) << std::hex << row.code;
        EXPECT_EQ(c.record.slotCount, 1u) << "every code takes a slot";
    }
    // One record has room for a single fraction code, so a second one replaces the first.
    Compiled fraction = compile(store, {code(FC_FRACTION_HALVES), code(FC_FRACTION_TENTHS)});
    EXPECT_EQ(fraction.record.fractionCode, FC_FRACTION_TENTHS) << "the last fraction code";
}

TEST(Compile, ItemsThatTakeNoSlot) {
    Store store;
    // Only the last of these seven items takes a slot. The section, value and raw items must also
    // leave the flags alone, which is why the flags are compared as a whole and not bit by bit.
    Compiled c = compile(store, {attribute(true, 7), userValue(42), section(5), value(1.0),
                                 raw(0x05), raw(0x99), code(FC_DIGIT_ZERO)});
    EXPECT_EQ(c.record.slotCount, 1u);
    EXPECT_EQ(c.record.attribute, 0x04000000u) << "bit 0 of a wins over b";
    EXPECT_EQ(c.record.userValue, 42u);
    EXPECT_EQ(c.record.flags, CF_ATTRIBUTE | CF_USERVALUE | CF_DIGITS);
    Compiled plain = compile(store, {attribute(false, 7)});
    EXPECT_EQ(plain.record.attribute, 7u);
}

TEST(Compile, TheSlotTableHoldsAtMost256) {
    Store store;
    // 300 characters overrun the 256 slots by themselves, so whatever follows the text meets a
    // full table.
    const std::u16string long300(300, u'x');
    // The percent code is the second and last item read. The digit code after it is never reached,
    // so CF_DIGITS stays clear.
    Compiled codeAfter = compile(store, {text(long300), code(FC_PERCENT), code(FC_DIGIT_ZERO)});
    EXPECT_EQ(codeAfter.record.slotCount, 256u);
    EXPECT_EQ(codeAfter.record.flags, CF_PERCENT) << "the code's effect counts, its slot not";
    EXPECT_EQ(codeAfter.reads, 2u) << "a code that finds the table full ends compilation";

    // A user value needs no slot, so the full table does not stop it: a text that fills the table
    // leaves the walk running, and only a code ends it.
    Compiled endAfter = compile(store, {text(long300), userValue(3)});
    EXPECT_EQ(endAfter.record.slotCount, 256u);
    EXPECT_EQ(endAfter.record.flags, CF_USERVALUE) << "items go on after a full text";

    // The code that takes slot 256 ends the walk at once, without reading the 257th item to find
    // the table full.
    std::vector<Item> codes(300, code(FC_DIGIT_OPTIONAL));
    Compiled manyCodes = compile(store, store.addRun(codes));
    EXPECT_EQ(manyCodes.record.slotCount, 256u);
    EXPECT_EQ(manyCodes.reads, 256u) << "the code filling the last slot ends compilation";
}

TEST(Compile, ALoneSlashMakesTheFormatGeneral) {
    Store store;
    // Clearing the flags also drops the CF_DIGITS that the first item had set, and the percent
    // code cannot add its flag because the walk ends at the slash.
    Compiled slash = compile(store, {code(FC_DIGIT_ZERO), text(u"/"), code(FC_PERCENT)});
    EXPECT_EQ(slash.record.flags, CF_GENERAL) << "every other flag cleared";
    EXPECT_EQ(slash.record.slotCount, 2u) << "the slash slot stays";
    EXPECT_EQ(slash.record.integerDigits, 1u) << "counters stay";
    EXPECT_EQ(slash.reads, 2u) << "the items after it are not read";

    // After a day code the same one-character text is an ordinary literal: it takes its slot, the
    // month is read and the date flags survive.
    Compiled afterDate = compile(store, {code(FC_DAY), text(u"/"), code(FC_MONTH)});
    EXPECT_EQ(afterDate.record.slotCount, 3u);
    EXPECT_EQ(afterDate.record.flags, CF_DATE | CF_DATETIME);

    // The rule needs a text that is exactly one slash. Here "a/" gives two literal slots, so the
    // total is 1 + 2 + 1 = 4 and the percent code is still read.
    Compiled twoChars = compile(store, {code(FC_DIGIT_ZERO), text(u"a/"), code(FC_PERCENT)});
    EXPECT_EQ(twoChars.record.slotCount, 4u);
    EXPECT_EQ(twoChars.record.flags, CF_DIGITS | CF_PERCENT);
}

TEST(Compile, AFailedReadKeepsTheSlotsReadSoFar) {
    Store store;
    // The chain is built from its end because an item needs the id of its successor. The walk
    // reads "ab" and the digit, filling 3 slots, and then fails on id 999999.
    uint32_t last = store.addItem(code(FC_DIGIT_ZERO), 999999);  // chained to no item
    uint32_t first = store.addItem(text(u"ab"), last);
    Compiled c = compile(store, first);
    ASSERT_EQ(c.record.slotCount, 3u);
    EXPECT_EQ(c.record.slots[0], static_cast<uint32_t>('a')) << "the first slot is not cleared";
    EXPECT_EQ(c.record.slots[1], static_cast<uint32_t>('b'));

    Compiled missing = compile(store, 123456);
    EXPECT_EQ(missing.record.slotCount, 0u);
    // An empty record needs the marker too, since 0 would name the first slot as the decimal
    // point.
    EXPECT_EQ(missing.record.decimalSlot, kNoDecimalSlot);
}

TEST(Compile, CyclicChainsEndAsAFailedRead) {
    Store store;
    // A format whose chain loops back to its second item, and one looping on
    // itself, through items that take no slot.
    uint32_t a = store.addItem(code(FC_DIGIT_ZERO), FMT_NO_ITEM);
    // Neither looping item takes a slot, so the limit of 256 slots can never end this walk; the
    // cycle itself has to be noticed.
    uint32_t b = store.addItem(userValue(1), FMT_NO_ITEM);
    uint32_t c = store.addItem(section(9), FMT_NO_ITEM);
    store.setNext(a, b);
    store.setNext(b, c);
    store.setNext(c, b);
    Compiled loop = compile(store, a);
    EXPECT_EQ(loop.record.slotCount, 1u);
    EXPECT_EQ(loop.record.flags, CF_DIGITS | CF_USERVALUE);
    // The bound is loose on purpose: it allows a few repeated items before the cycle is noticed,
    // but not a walk that goes round many times.
    EXPECT_LT(loop.reads, 16u);

    uint32_t self = store.addItem(attribute(false, 3), FMT_NO_ITEM);
    store.setNext(self, self);
    Compiled selfLoop = compile(store, self);
    EXPECT_EQ(selfLoop.record.slotCount, 0u);
    EXPECT_LT(selfLoop.reads, 4u);

    // Through the export: a cycle of text items formats what it read.
    uint32_t t = store.addItem(text(u"x"), FMT_NO_ITEM);
    // Each turn of this loop would add another x, so without the cycle check the text would grow
    // until the slots ran out. At most 4 characters shows that the walk stopped early.
    store.setNext(t, t);
    NumberCall call;
    call.chunks = store;
    call.formatId = t;
    Formatted f = format(call);
    EXPECT_LE(f.result, 4u);
    EXPECT_EQ(f.text.find_first_not_of(u'x'), std::u16string::npos);
}

TEST(Compile, ALongChainWithoutCycleIsWalkedToItsEnd) {
    Store store;
    // Section items take no slot, so the single slot can only come from the digit after 5000 of
    // them. A cycle check that merely capped the number of steps below the chain's length would
    // fail here.
    std::vector<Item> items(5000, section(1));
    items.push_back(code(FC_DIGIT_ZERO));
    Compiled c = compile(store, store.addRun(items));
    EXPECT_EQ(c.record.slotCount, 1u);
}

TEST(Cache, TheSecondCallReadsNothingAndAddsNothing) {
    Store store;
    Cache cache;
    uint32_t id = store.addRun(itemsOf("#,##0.00' kg'"));
    NumberCall call;
    call.chunks = store;
    call.formatId = id;
    call.value = 1234.5;
    call.cache = cache;
    EXPECT_EQ(format(call).utf8(), "1,234.50 kg");
    UTCacheCounters first = cache.counters();
    EXPECT_EQ(first.adds, 1u);
    EXPECT_EQ(first.blocks, 1u);

    // With the store's counters back at zero, a second call that leaves them there must have taken
    // the format from the cache. The changed value shows that the format is what is kept, not the
    // finished text.
    store.resetCounters();
    call.value = -2;
    EXPECT_EQ(format(call).utf8(), "-2.00 kg");
    EXPECT_EQ(store.counters().getItem, 0u);
    EXPECT_EQ(store.counters().lockRange, 0u);
    UTCacheCounters second = cache.counters();
    EXPECT_EQ(second.adds, 1u);
    EXPECT_EQ(second.hits, 1u);
}

TEST(Cache, AnUnknownFormatIsCachedAsAnEmptyOne) {
    Store store;
    Cache cache;
    NumberCall call;
    call.chunks = store;
    // The store has no items at all, so the first read fails and an empty record results, which
    // shows the value as a general number. Caching that record spares the next call the failed
    // read.
    call.formatId = 4242;
    call.value = 2.5;
    call.cache = cache;
    EXPECT_EQ(format(call).utf8(), "2.5");
    EXPECT_EQ(format(call).utf8(), "2.5");
    EXPECT_EQ(cache.counters().adds, 1u);
}

// The block a format leaves in the cache is sized to its record (the
// header, the used slots, the conditions it keeps, which the header counts), not to a full table of
// slots: the cache's bytes grow by about that much and no more.
TEST(Cache, AFormatTakesABlockSizedToIt) {
    const struct {
        std::string code;
        uint32_t conditions;
    } rows[] = {{"0.00", 0},
                {"#,##0.00' kg'", 0},
                {"[>100]0.00;0", 1},
                {"0.00'" + std::string(200, 'x') + "'", 0}};
    for (const auto &row : rows) {
        Store store;
        Cache cache;
        const uint32_t id = store.addRun(itemsOf(row.code.c_str()));
        // The slot count comes from a separate compilation that does not touch the cache, so it
        // cannot disturb the byte count taken next.
        const uint32_t slots = compile(store, id).record.slotCount;
        // Taken before the call, so that the cache's own overhead drops out of the difference.
        const uint64_t empty = cache.counters().bytes;
        NumberCall call;
        call.chunks = store;
        call.formatId = id;
        call.value = 1;
        call.cache = cache;
        format(call);
        ASSERT_EQ(cache.counters().blocks, 1u) << row.code;
        // Each slot is 4 bytes, so "0.00" needs 16 bytes after the header, against 1024 for a full
        // table. None of these formats is a date format, so no plan words have to be added.
        const uint64_t record = qtx::format::kCompiledHeaderSize + 4 * slots +
                                row.conditions * sizeof(qtx::format::KeptCondition);
        const uint64_t block = cache.counters().bytes - empty;
        EXPECT_GE(block, record) << row.code;
        // The 128 bytes leave room for the cache's bookkeeping. Even the longest row, with 204
        // slots, would exceed them if a full table were stored, as that is 208 bytes more.
        EXPECT_LE(block, record + 128) << row.code << ": " << slots << " slots";
    }
}

// A date and time format of literals, points, two-digit fields, the year
// and the locale's separators gets a date plan after its slots: the text
// with each field's place; any other format none (what it writes is
// compared with the generic pass in tests/datetime/fast_path_test.cpp).
TEST(Compile, DatePlanOfFixedWidthDateFormats) {
    using qtx::format::DatePlanHead;
    using qtx::format::kNotPlanned;
    Store store;
    const std::u16string thirtyTwo(32, u'x');
    const struct {
        std::vector<Item> run;
        const char16_t *text;  // with '0' for fields, ' ' for separators; null: no plan
        // Zero-based index of each field's first character in the text, or kNotPlanned for a field
        // the format lacks. Rows without a plan never have these compared.
        uint8_t year4, hour, second;
    } rows[] = {
        {{code(FC_YEAR_4), text(u"-"), code(FC_MONTH_2), text(u"-"), code(FC_DAY_2), text(u" "),
          code(FC_HOUR_2), code(FC_TIME_SEPARATOR), code(FC_MINUTE_2), code(FC_TIME_SEPARATOR),
          code(FC_SECOND_2)},
         u"0000-00-00 00 00 00",
         0,
         11,
         17},
        {{code(FC_HOUR24), code(FC_HOUR_2), code(FC_DECIMAL_POINT), code(FC_SECOND_2)},
         u"00.00",
         kNotPlanned,
         0,
         3},
        {{code(FC_DAY_2), text(u" "), code(FC_DAY_2)}, nullptr, 0, 0, 0},  // a field twice
        {{code(FC_DAY), text(u"/"), code(FC_MONTH_2)}, nullptr, 0, 0, 0},  // one digit
        {{code(FC_ELAPSED), code(FC_HOUR_2), code(FC_MINUTE_2)}, nullptr, 0, 0, 0},  // elapsed
        {{code(FC_MONTH_NAME), text(u" "), code(FC_YEAR_4)}, nullptr, 0, 0, 0},
        {{code(FCX_UNPADDED), code(FC_SECOND_2)}, nullptr, 0, 0, 0},  // a modifier
        {{code(FC_DIGIT_ZERO), code(FC_HOUR_2)}, nullptr, 0, 0, 0},   // reads digits
        {{text(thirtyTwo), code(FC_DAY_2)}, nullptr, 0, 0, 0},        // past 32 characters
    };
    for (const auto &row : rows) {
        // Binding the reference to a member of the returned temporary keeps the whole Compiled
        // alive until the end of the loop body.
        const FMTCompiledFormat &r = compile(store, store.addRun(row.run)).record;
        if (row.text == nullptr) {
            EXPECT_EQ(r.datePlanWords, 0u) << r.slotCount << " slots";
            continue;
        }
        ASSERT_NE(r.datePlanWords, 0u) << r.slotCount << " slots";
        DatePlanHead head;
        // The plan lies in the words right after the used slots, first the head and then the
        // characters. It is copied out as bytes because those words are declared as slots, not as
        // a DatePlanHead.
        std::memcpy(&head, r.slots + r.slotCount, sizeof head);
        const std::u16string expected(row.text);
        // This has to stop the test on a mismatch, since the length decides how many bytes are
        // copied below.
        ASSERT_EQ(head.length, expected.size());
        std::u16string planned(head.length, u'?');
        std::memcpy(&planned[0],
                    reinterpret_cast<const unsigned char *>(r.slots + r.slotCount) + sizeof head,
                    head.length * sizeof(char16_t));
        EXPECT_EQ(planned, expected);
        EXPECT_EQ(head.at[qtx::format::kPlanYear4], row.year4);
        EXPECT_EQ(head.at[qtx::format::kPlanHour], row.hour);
        EXPECT_EQ(head.at[qtx::format::kPlanSecond], row.second);
    }
}

TEST(Cache, FormatIdNoItemIsGeneralWithoutReadsOrCache) {
    Store store;
    Cache cache;
    NumberCall call;
    call.chunks = store;
    call.formatId = FMT_NO_ITEM;
    call.value = 1.5;
    call.cache = cache;
    Formatted f = format(call);
    EXPECT_EQ(f.utf8(), "1.5");
    EXPECT_EQ(store.counters().getItem, 0u);
    // Zero retrieves means the cache was not even asked, which is stricter than a lookup that
    // misses.
    EXPECT_EQ(cache.counters().retrieves, 0u);
    EXPECT_EQ(f.attribute, 0xEEEEEEEEu) << "nothing written back";
    EXPECT_EQ(f.userValue, 0xEEEEEEEEu);
}

TEST(Driver, AttributeAndUserValueGoBack) {
    Store store;
    NumberCall call;
    call.chunks = store;
    call.formatId = store.addRun({attribute(false, 0x55), userValue(77), code(FC_DIGIT_ZERO)});
    call.value = 3;
    Formatted f = format(call);
    EXPECT_EQ(f.utf8(), "3");
    EXPECT_EQ(f.attribute, 0x55u);
    EXPECT_EQ(f.userValue, 77u);
    // A second format without the two items shows that the values of the first call are not
    // carried over.
    call.formatId = store.addRun({code(FC_DIGIT_ZERO)});
    Formatted plain = format(call);
    EXPECT_EQ(plain.attribute, 0xEEEEEEEEu) << "left untouched without the items";
    EXPECT_EQ(plain.userValue, 0xEEEEEEEEu);
}

}  // namespace
