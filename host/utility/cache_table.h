// The compiled-format cache's table: an open-addressing hash table of
// entries, each a header followed by a copy of one block. Readers probe it
// without a lock; writers, who hold the cache's mutex, link and unlink.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace qtx::host {

constexpr uint64_t kHeapOverhead = 16;  // what the C heap keeps beside each allocation

// One cached block: immutable while readers can reach it, except for the
// referenced bit. The block's bytes follow the header, aligned as the C
// heap aligns a block.
struct alignas(16) Entry {
    uint32_t key = 0;
    uint32_t size = 0;                    // bytes of the block
    std::atomic<uint32_t> referenced{0};  // set by hits, cleared by the hand
    uint32_t reserved = 0;
    Entry *retiredNext = nullptr;  // for writers, once unlinked
    unsigned char *bytes() { return reinterpret_cast<unsigned char *>(this + 1); }
};
static_assert(sizeof(Entry) % 16 == 0, "an entry's block starts aligned as malloc's");

inline uint64_t chargeOf(uint32_t size) { return sizeof(Entry) + size + kHeapOverhead; }

// Marks a slot whose entry was unlinked: probes go on past it.
inline Entry removedSlotMark;
inline Entry *const kRemoved = &removedSlotMark;

using Slot = std::atomic<Entry *>;

struct Table {
    explicit Table(size_t size)
        : mask(size - 1),
          shift(static_cast<unsigned>(64 - __builtin_ctzll(size))),
          slots(new Slot[size]()) {}
    size_t mask;     // size - 1; the size is a power of two
    unsigned shift;  // 64 - log2(size): a key's first slot is the top bits of its hash
    std::unique_ptr<Slot[]> slots;
    Table *retiredNext = nullptr;
    uint64_t charge() const;
};

inline uint64_t tableCharge(size_t size) {
    return sizeof(Table) + size * sizeof(Slot) + 2 * kHeapOverhead;
}
inline uint64_t Table::charge() const { return tableCharge(mask + 1); }

// A key's first slot: Fibonacci hashing (the key times 2^64 over the golden
// ratio, top bits), which spreads consecutive ids over the table.
inline size_t firstSlot(const Table &table, uint32_t key) {
    return static_cast<size_t>((key * uint64_t{0x9E3779B97F4A7C15}) >> table.shift);
}

// The entry under key, for readers. Each slot is loaded once: it may change
// a moment later. The table always keeps an empty slot, which ends a probe.
inline Entry *findEntry(const Table &table, uint32_t key) {
    const Slot *slots = table.slots.get();
    size_t i = firstSlot(table, key);
    for (Entry *entry = slots[i].load(std::memory_order_seq_cst); entry;
         entry = slots[i].load(std::memory_order_seq_cst)) {
        if (entry->key == key && entry != kRemoved) return entry;
        i = (i + 1) & table.mask;
    }
    return nullptr;
}

// For writers (who hold the mutex): the slot holding key, if any, and the
// first slot where it could go.
struct Probe {
    Slot *held = nullptr;
    Slot *free = nullptr;
};

inline Probe probe(const Table &table, uint32_t key) {
    Probe found;
    for (size_t i = firstSlot(table, key);; i = (i + 1) & table.mask) {
        Slot &slot = table.slots[i];
        Entry *entry = slot.load(std::memory_order_relaxed);
        if (!entry || entry == kRemoved) {
            if (!found.free) found.free = &slot;
            if (!entry) return found;
        } else if (entry->key == key) {
            found.held = &slot;
            return found;
        }
    }
}

}  // namespace qtx::host
