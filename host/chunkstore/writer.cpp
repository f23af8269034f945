// The writer API of libqtxch: creating a store and appending records. Writes
// run alone (no reader at the same time), so they need no locking.
#include <algorithm>
#include <cstring>
#include <new>

#include "store.h"

namespace {

// Ids are 32-bit and FMT_NO_ITEM is reserved, so a section stops growing
// before its next id would reach it.
template <typename Vector>
bool roomFor(const Vector &records, uint64_t count) {
    // The sum is taken in 64 bits where `count` is widened by the caller, so a huge count is
    // refused instead of wrapping to a small one.
    return records.size() + count < FMT_NO_ITEM;
}

// Makes room for `count` more records, growing the capacity geometrically
// (at least doubling it) so that appending runs one after another stays
// linear in the records written.
template <typename Vector>
void reserveMore(Vector &records, size_t count) {
    const size_t needed = records.size() + count;
    if (needed <= records.capacity()) return;
    // With 10 records in a capacity of 10, asking for 4 more reserves 20, not 14; asking for 30
    // more reserves 40.
    records.reserve(std::max(needed, 2 * records.capacity()));
}

}  // namespace

extern "C" {

// Returns null when the allocation fails; the caller owns the handle until CHStoreDestroy, which
// accepts null.
CHHANDLE CHStoreCreate(void) { return new (std::nothrow) CHChunkStore(); }

void CHStoreDestroy(CHHANDLE store) { delete store; }

// `items` and `nextIds` must stay the same length, since one id indexes both. `nextId` is stored
// unchecked, so it can name an item added later.
uint32_t CHStoreAddItem(CHHANDLE store, const FMTItem *item, uint32_t nextId) {
    if (!store || !item || !roomFor(store->items, 1)) return FMT_NO_ITEM;
    try {
        store->items.push_back(*item);
        store->nextIds.push_back(nextId);
    } catch (...) {
        // If the second push_back threw, `items` is one longer than `nextIds`; this drops the
        // extra item. If the first threw, the lengths already match and nothing changes.
        store->items.resize(store->nextIds.size());
        return FMT_NO_ITEM;
    }
    return static_cast<uint32_t>(store->items.size() - 1);
}

int32_t CHStoreSetNext(CHHANDLE store, uint32_t id, uint32_t nextId) {
    if (!store || id >= store->nextIds.size()) return 1;
    store->nextIds[id] = nextId;
    return 0;
}

int32_t CHStoreSetReportedTagCount(CHHANDLE store, uint32_t count) {
    if (!store) return 1;
    // FMT_NO_ITEM clears the override. Zero is a real count: with 5 tags, 0 to 5 are accepted and
    // 6 returns 1.
    if (count == FMT_NO_ITEM) {
        store->reportedTagCount = -1;
        return 0;
    }
    if (count > store->tags.size()) return 1;
    store->reportedTagCount = count;
    return 0;
}

// Appends `count` linked items plus an end item, and returns the id of the first. With 10 items
// stored and a count of 3, items 10, 11 and 12 link to 11, 12 and 13, and 13 is the end item. A
// count of 0 adds the end item alone.
uint32_t CHStoreAddRun(CHHANDLE store, const FMTItem *items, uint32_t count) {
    if (!store || (count && !items) || !roomFor(store->items, uint64_t{count} + 1))
        return FMT_NO_ITEM;
    const auto first = static_cast<uint32_t>(store->items.size());
    const FMTItem end{FMTITEM_END, 0, 0, 0};
    try {
        // Both vectors get their capacity before anything is appended, so the CHStoreAddItem calls
        // below need no reallocation and a failed allocation leaves no partial run behind.
        reserveMore(store->items, size_t{count} + 1);
        reserveMore(store->nextIds, size_t{count} + 1);
    } catch (...) {
        return FMT_NO_ITEM;
    }
    for (uint32_t i = 0; i < count; ++i) CHStoreAddItem(store, &items[i], first + i + 1);
    CHStoreAddItem(store, &end, FMT_NO_ITEM);
    return first;
}

// Returns the position of the first character. An empty text adds nothing and returns the current
// end of the section; `chars` may be null only then.
uint32_t CHStoreAddText(CHHANDLE store, const FMTWCHAR *chars, uint32_t count) {
    if (!store || (count && !chars) || !roomFor(store->text, count)) return FMT_NO_ITEM;
    const auto first = static_cast<uint32_t>(store->text.size());
    try {
        store->text.insert(store->text.end(), chars, chars + count);
    } catch (...) {
        return FMT_NO_ITEM;
    }
    return first;
}

uint32_t CHStoreAddTag(CHHANDLE store, uint32_t itemId, uint32_t change, uint32_t tag) {
    if (!store || !roomFor(store->tags, 1)) return FMT_NO_ITEM;
    try {
        store->tags.push_back(FMTTagRecord{itemId, change, tag});
    } catch (...) {
        return FMT_NO_ITEM;
    }
    return static_cast<uint32_t>(store->tags.size() - 1);
}

uint32_t CHStoreAddValueData(CHHANDLE store, const void *bytes, uint32_t size) {
    // Zeroed first, so the bytes past `size` are always zero in the stored record.
    qtx::host::ValueData record{};
    if (!store || size > sizeof record.bytes || (size && !bytes) || !roomFor(store->values, 1))
        return FMT_NO_ITEM;
    // Skipped for an empty value, where `bytes` may be null and must not reach memcpy.
    if (size) std::memcpy(record.bytes, bytes, size);
    record.size = size;
    try {
        store->values.push_back(record);
    } catch (...) {
        return FMT_NO_ITEM;
    }
    return static_cast<uint32_t>(store->values.size() - 1);
}

void CHStoreGetCounters(CHHANDLE store, CHStoreCounters *counters) {
    if (!store || !counters) return;
    // Each counter is loaded on its own, so totals read while readers are running need not belong
    // to one moment.
    const auto read = [](const std::atomic<uint64_t> &c) {
        return c.load(std::memory_order_relaxed);
    };
    counters->getItem = read(store->counters.getItem);
    counters->getItems = read(store->counters.getItems);
    counters->lockRange = read(store->counters.lockRange);
    counters->unlockRange = read(store->counters.unlockRange);
    counters->tagCalls = read(store->counters.tagCalls);
}

void CHStoreResetCounters(CHHANDLE store) {
    if (!store) return;
    for (auto *c : {&store->counters.getItem, &store->counters.getItems, &store->counters.lockRange,
                    &store->counters.unlockRange, &store->counters.tagCalls})
        c->store(0, std::memory_order_relaxed);
}

}  // extern "C"
