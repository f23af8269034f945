// The chunk store stand-in: chains, sections, locks, counts, and calls that
// must fail without writing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "qtxch_store.h"
#include "store.h"

namespace {

// Lets unique_ptr destroy the store when a test ends, also when a failed ASSERT returns early.
struct StoreDeleter {
    void operator()(CHChunkStore *store) const { CHStoreDestroy(store); }
};
using StorePtr = std::unique_ptr<CHChunkStore, StoreDeleter>;

// A store with a run of two items, six characters, three tags and a value.
struct SmallStore {
    // Declared first, so the store exists before the constructor body fills it.
    StorePtr store{CHStoreCreate()};
    uint32_t run = 0;
    // The run takes three item ids, because CHStoreAddRun appends an end item after the two given.
    // Tests below rely on these exact counts: three items, six characters, three tags and one
    // value.
    SmallStore() {
        const FMTItem items[] = {{FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0}, {FMTITEM_TEXT, 0, 6, 0}};
        run = CHStoreAddRun(store.get(), items, 2);
        const FMTWCHAR text[] = {'a', 'b', 'c', 'd', 'e', 'f'};
        CHStoreAddText(store.get(), text, 6);
        CHStoreAddTag(store.get(), run, FMT_CHANGE_FORMAT, 7);
        CHStoreAddTag(store.get(), run + 1, FMT_CHANGE_FORMAT, 8);
        // run + 2 is the appended end item, so this tag sits just behind the two items that were
        // passed in.
        CHStoreAddTag(store.get(), run + 2, 0, 9);
        const uint8_t value[] = {1, 2, 3, 4, 5};
        CHStoreAddValueData(store.get(), value, sizeof value);
    }
    // Lends the handle without giving up ownership, so it is good only while this SmallStore
    // lives.
    CHHANDLE get() const { return store.get(); }
};

TEST(ChunkStore, WalkingARunWithOneVariableEndsAtTheEndItem) {
    SmallStore s;
    std::vector<uint32_t> types;
    uint32_t id = s.run;
    FMTItem item{};
    // The id goes in by value and the next id comes back through the same variable, so one
    // variable is enough for a walk. The ids read are run, run + 1 and run + 2.
    while (CHGetItem(s.get(), FMTSECT_ITEMS, id, &item, &id) == 0) {
        types.push_back(item.type);
        // Stops on the type of the item, after recording it, so the walk never asks for the
        // FMT_NO_ITEM that the end item returned as its next id.
        if (item.type == FMTITEM_END) break;
    }
    EXPECT_EQ(types, (std::vector<uint32_t>{FMTITEM_CODE, FMTITEM_TEXT, FMTITEM_END}));
    EXPECT_EQ(id, FMT_NO_ITEM);
}

TEST(ChunkStore, ItemsKeepTheChainTheyWereAddedWith) {
    StorePtr store{CHStoreCreate()};
    const FMTItem code{FMTITEM_CODE, FC_PERCENT, 0, 0};
    // An item chained to itself, and one chained to an id not yet added.
    const uint32_t self = CHStoreAddItem(store.get(), &code, 0);
    // This item gets id 1, so its link to 5 points at nothing yet. Links are stored as given and
    // not checked when an item is added.
    const uint32_t ahead = CHStoreAddItem(store.get(), &code, 5);
    // A start value that no check expects, so a call that left it unwritten would show.
    uint32_t next = 1234;
    FMTItem item{};
    ASSERT_EQ(CHGetItem(store.get(), FMTSECT_ITEMS, self, &item, &next), 0);
    EXPECT_EQ(next, self);
    ASSERT_EQ(CHGetItem(store.get(), FMTSECT_ITEMS, ahead, &item, &next), 0);
    EXPECT_EQ(next, 5u);
    // The dangling link shows up only when it is followed: the store holds ids 0 and 1, so reading
    // 5 fails.
    EXPECT_EQ(CHGetItem(store.get(), FMTSECT_ITEMS, next, &item, &next), 1);
    EXPECT_EQ(CHStoreSetNext(store.get(), ahead, FMT_NO_ITEM), 0);
    // Id 2 was never added, so there is no link to change, even though the target 0 exists.
    EXPECT_NE(CHStoreSetNext(store.get(), 2, 0), 0);
    ASSERT_EQ(CHGetItem(store.get(), FMTSECT_ITEMS, ahead, &item, &next), 0);
    EXPECT_EQ(next, FMT_NO_ITEM);
}

// Runs appended one after another grow the item section geometrically: the
// number of reallocations stays logarithmic in the items written, and every
// run keeps its chain to its own end item.
TEST(ChunkStore, RunsAppendedOneByOneGrowGeometrically) {
    StorePtr store{CHStoreCreate()};
    // With 0 to 3 items and an end item each, the runs average 2.5 items, which makes 50,000 in
    // all.
    constexpr uint32_t kRuns = 20000;
    const FMTItem items[] = {{FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0},
                             {FMTITEM_CODE, FC_DECIMAL_POINT, 0, 0},
                             {FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0}};
    std::vector<uint32_t> runs;
    uint32_t reallocations = 0;
    // Looks into the store's own vector, where a changed capacity means that a reallocation took
    // place.
    size_t capacity = store->items.capacity();
    for (uint32_t i = 0; i < kRuns; ++i) {
        // Passes only the first i % 4 entries of the array, so runs of all four lengths follow one
        // another and run starts are unevenly spaced.
        runs.push_back(CHStoreAddRun(store.get(), items, i % 4));  // 0 to 3 items
        ASSERT_NE(runs.back(), FMT_NO_ITEM);
        if (store->items.capacity() != capacity) ++reallocations;
        capacity = store->items.capacity();
    }
    // Doubling reaches 50,000 items in about 17 steps and growth by half in under 30, so 40 allows
    // either. Growing by a fixed amount for each run would take thousands.
    EXPECT_LE(reallocations, 40u);
    // Bounds the spare room too: the links may hold at most as much unused space as used.
    EXPECT_LE(store->nextIds.capacity(), 2 * store->nextIds.size());
    // 997 leaves 1 when divided by 4, so successive samples go through the lengths 0, 1, 2, 3 in
    // turn while spanning all the runs.
    for (uint32_t i = 0; i < kRuns; i += 997) {
        uint32_t id = runs[i], steps = 0;
        FMTItem item{};
        while (CHGetItem(store.get(), 0, id, &item, &id) == 0 && item.type != FMTITEM_END) ++steps;
        // Tells a walk that reached its end item from one that stopped on a failed read, which
        // would leave the type of the item before.
        EXPECT_EQ(item.type, uint32_t{FMTITEM_END});
        EXPECT_EQ(steps, i % 4);
    }
}

TEST(ChunkStore, AnEmptyRunIsItsEndItem) {
    StorePtr store{CHStoreCreate()};
    // A null array is accepted with a count of zero. The id returned is then that of the end item
    // itself.
    const uint32_t run = CHStoreAddRun(store.get(), nullptr, 0);
    FMTItem item{};
    uint32_t id = run;
    ASSERT_EQ(CHGetItem(store.get(), FMTSECT_ITEMS, id, &item, &id), 0);
    EXPECT_EQ(item.type, FMTITEM_END);
    EXPECT_EQ(id, FMT_NO_ITEM);
}

TEST(ChunkStore, RecordsOfEverySectionCopyTheirOwnSize) {
    SmallStore s;
    // The fill marks bytes the call must not touch, so a copy longer than the record shows behind
    // it.
    uint8_t record[20];
    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(CHGetItem(s.get(), FMTSECT_TAGS, 1, record, nullptr), 0);
    FMTTagRecord tag;
    // Copied out rather than cast, because a plain byte array need not be aligned for the record.
    std::memcpy(&tag, record, sizeof tag);
    EXPECT_EQ(tag.itemId, s.run + 1);
    EXPECT_EQ(tag.change, FMT_CHANGE_FORMAT);
    EXPECT_EQ(tag.tag, 8u);
    // The tag record is three 32-bit fields, bytes 0 to 11, so byte 12 is the first one past it.
    EXPECT_EQ(record[12], 0xEE);

    std::memset(record, 0xEE, sizeof record);
    ASSERT_EQ(CHGetItem(s.get(), FMTSECT_VALUES, 0, record, nullptr), 0);
    // The value was added with five bytes and only those come back. The sixth keeps its fill, so
    // the record is not padded out to the sixteen bytes a value may have.
    EXPECT_EQ(std::vector<uint8_t>(record, record + 6),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 0xEE}));

    // The last element is a guard: three characters from index 2 are c, d and e, and the fourth
    // must stay as it was.
    FMTWCHAR chars[4] = {0, 0, 0, 0xEEEE};
    ASSERT_EQ(CHGetItems(s.get(), FMTSECT_TEXT, 2, 3, chars), 0);
    EXPECT_EQ(std::u16string(chars, chars + 4), std::u16string(u"cde\xEEEE"));
}

TEST(ChunkStore, ValueDataLongerThanSixteenBytesIsRefused) {
    StorePtr store{CHStoreCreate()};
    const uint8_t bytes[17] = {};
    EXPECT_EQ(CHStoreAddValueData(store.get(), bytes, 17), FMT_NO_ITEM);
    // Sixteen is the longest length taken. Getting id 0 also shows that the refused value before
    // it used up no id.
    EXPECT_EQ(CHStoreAddValueData(store.get(), bytes, 16), 0u);
}

TEST(ChunkStore, LocksGiveRecordsInPlace) {
    SmallStore s;
    void *at = nullptr;
    // The pointer is to the start of the range, not of the section: index 1 with four characters
    // gives bcde. The unlock then names the same range.
    ASSERT_EQ(CHLockItemRange(s.get(), FMTSECT_TEXT, 1, 4, &at), 0);
    EXPECT_EQ(std::u16string(static_cast<const char16_t *>(at), 4), u"bcde");
    EXPECT_EQ(CHUnlockItemRange(s.get(), FMTSECT_TEXT, 1, 4), 0);

    ASSERT_EQ(CHLockItemRange(s.get(), FMTSECT_TAGS, 0, 3, &at), 0);
    // Indexing to the third record works because a locked range is contiguous.
    EXPECT_EQ(static_cast<const FMTTagRecord *>(at)[2].tag, 9u);
    EXPECT_EQ(CHUnlockItemRange(s.get(), FMTSECT_TAGS, 0, 3), 0);

    // An empty range at the end of a section is inside it.
    EXPECT_EQ(CHLockItemRange(s.get(), FMTSECT_TEXT, 6, 0, &at), 0);
}

TEST(ChunkStore, TagNavigationFollowsRecordOrder) {
    SmallStore s;
    uint32_t value = 0;
    ASSERT_EQ(CHGetItemCount(s.get(), FMTSECT_TAGS, &value), 0);
    EXPECT_EQ(value, 3u);
    ASSERT_EQ(CHGetItemId(s.get(), FMTSECT_TAGS, 2, &value), 0);
    EXPECT_EQ(value, 2u);
    ASSERT_EQ(CHNextItemId(s.get(), FMTSECT_TAGS, 1, &value), 0);
    EXPECT_EQ(value, 2u);
    // The last record has no successor, yet the call succeeds and reports that with FMT_NO_ITEM.
    // An id that does not exist fails instead.
    ASSERT_EQ(CHNextItemId(s.get(), FMTSECT_TAGS, 2, &value), 0);
    EXPECT_EQ(value, FMT_NO_ITEM);
    // The item count includes the run's end item, and the text section counts characters, not text
    // items.
    for (auto [section, count] : {std::pair{FMTSECT_ITEMS, 3u}, std::pair{FMTSECT_TEXT, 6u},
                                  std::pair{FMTSECT_VALUES, 1u}}) {
        ASSERT_EQ(CHGetItemCount(s.get(), section, &value), 0);
        EXPECT_EQ(value, count) << "section " << section;
    }
}

// Each row: a call that must fail and leave its output untouched.
TEST(ChunkStore, OutOfRangeCallsFailAndWriteNothing) {
    SmallStore s;
    const CHHANDLE h = s.get();
    struct Row {
        const char *call;
        // Every call is wrapped to take a plain byte buffer, so functions that write records,
        // pointers or ids can share one check.
        std::function<int32_t(uint8_t *out)> run;
    };
    // Sections appear by number: 0 items, 2 text, 16 tags, 0x11 values. Several rows miss by just
    // one, such as three characters from index 4 of six. In the wrapping row 2 + 0xFFFFFFFF is 1
    // in 32 bits, so a bounds check on that sum would wrongly pass.
    const Row rows[] = {
        {"item past the last", [&](uint8_t *o) { return CHGetItem(h, 0, 3, o, nullptr); }},
        {"item FMT_NO_ITEM", [&](uint8_t *o) { return CHGetItem(h, 0, FMT_NO_ITEM, o, nullptr); }},
        {"item of an unknown section", [&](uint8_t *o) { return CHGetItem(h, 5, 0, o, nullptr); }},
        {"item of a null store", [&](uint8_t *o) { return CHGetItem(nullptr, 0, 0, o, nullptr); }},
        {"tag past the last", [&](uint8_t *o) { return CHGetItem(h, 16, 3, o, nullptr); }},
        {"value past the last", [&](uint8_t *o) { return CHGetItem(h, 0x11, 1, o, nullptr); }},
        {"characters past the end", [&](uint8_t *o) { return CHGetItems(h, 2, 4, 3, o); }},
        {"characters wrapping around",
         [&](uint8_t *o) { return CHGetItems(h, 2, 2, 0xFFFFFFFFu, o); }},
        {"characters of section 0", [&](uint8_t *o) { return CHGetItems(h, 0, 0, 1, o); }},
        {"lock past the end",
         [&](uint8_t *o) { return CHLockItemRange(h, 2, 5, 2, reinterpret_cast<void **>(o)); }},
        {"lock wrapping around",
         [&](uint8_t *o) {
             // Here the 32-bit sum of start and count is exactly 0, which also looks smaller than
             // the three tags held.
             return CHLockItemRange(h, 16, 1, 0xFFFFFFFFu, reinterpret_cast<void **>(o));
         }},
        {"lock of the value section",
         [&](uint8_t *o) { return CHLockItemRange(h, 0x11, 0, 1, reinterpret_cast<void **>(o)); }},
        {"id past the last",
         [&](uint8_t *o) { return CHGetItemId(h, 16, 3, reinterpret_cast<uint32_t *>(o)); }},
        {"next of an unknown id",
         [&](uint8_t *o) { return CHNextItemId(h, 16, 3, reinterpret_cast<uint32_t *>(o)); }},
        {"next of FMT_NO_ITEM",
         [&](uint8_t *o) {
             return CHNextItemId(h, 16, FMT_NO_ITEM, reinterpret_cast<uint32_t *>(o));
         }},
        {"count of an unknown section",
         [&](uint8_t *o) { return CHGetItemCount(h, 1, reinterpret_cast<uint32_t *>(o)); }},
    };
    for (const Row &row : rows) {
        // Aligned for the pointers and 32-bit ids that the rows write through a cast.
        alignas(8) uint8_t out[32];
        std::memset(out, 0xAB, sizeof out);
        EXPECT_NE(row.run(out), 0) << row.call;
        // ASSERT stops at the first changed byte, so one stray write is not reported up to 32
        // times.
        for (uint8_t byte : out) ASSERT_EQ(byte, 0xAB) << row.call << " wrote";
    }
    // Unlocking has no output to watch, so it stands outside the table. Index 6 is one past the
    // last character.
    EXPECT_NE(CHUnlockItemRange(h, 2, 6, 1), 0);
    EXPECT_NE(CHGetItem(h, 0, 0, nullptr, nullptr), 0);
}

TEST(ChunkStore, CountersCountEveryCallAndReset) {
    SmallStore s;
    FMTItem item;
    uint32_t id;
    void *at;
    // The counts below are exact, so filling the store beforehand must not have added to them.
    CHGetItem(s.get(), 0, 0, &item, &id);
    CHGetItem(s.get(), 0, 99, &item, &id);  // failures count too
    CHLockItemRange(s.get(), 2, 0, 1, &at);
    CHUnlockItemRange(s.get(), 2, 0, 1);
    // Asking for the tag count is counted under tagCalls, not as an item read.
    CHGetItemCount(s.get(), 16, &id);
    CHStoreCounters c{};
    CHStoreGetCounters(s.get(), &c);
    EXPECT_EQ(c.getItem, 2u);
    EXPECT_EQ(c.lockRange, 1u);
    EXPECT_EQ(c.unlockRange, 1u);
    EXPECT_EQ(c.tagCalls, 1u);
    EXPECT_EQ(c.getItems, 0u);
    CHStoreResetCounters(s.get());
    CHStoreGetCounters(s.get(), &c);
    EXPECT_EQ(c.getItem + c.lockRange + c.unlockRange + c.tagCalls, 0u);
}

TEST(ChunkStore, ManyReadersAtOnceSeeTheSameRecords) {
    SmallStore s;
    constexpr int kThreads = 8;
    constexpr int kReads = 2000;
    std::vector<std::thread> readers;
    // One slot for each thread, so no two threads write the same element and no lock is needed.
    // The slots are read only after the joins.
    std::vector<int> wrong(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; i < kReads; ++i) {
                FMTItem item{};
                uint32_t id = s.run;
                // The return value is tested first, so the item is looked at only after a
                // successful read.
                if (CHGetItem(s.get(), 0, id, &item, &id) != 0 || item.a != FC_DIGIT_ZERO)
                    ++wrong[t];
            }
        });
    for (auto &r : readers) r.join();
    for (int w : wrong) EXPECT_EQ(w, 0);
    CHStoreCounters c{};
    CHStoreGetCounters(s.get(), &c);
    // 8 threads with 2000 reads each must give exactly 16000: an increment lost between threads
    // would make it less.
    EXPECT_EQ(c.getItem, uint64_t{kThreads} * kReads);
}

}  // namespace
