// The compiled-format cache: an open-addressing hash table whose reads take
// no lock. Writers serialize on a mutex, fill a slot's key before publishing
// its block, and grow by building a larger table and publishing it whole; old
// tables stay allocated until the cache is destroyed, so a reader that still
// walks one stays safe. Nothing is ever removed, so a slot once filled keeps
// its key and block, and a probe ends at the first empty slot.
#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "qtxut_host.h"

namespace {

struct Slot {
    std::atomic<void *> block{nullptr};  // null: empty slot
    std::atomic<uint32_t> key{0};
};

struct Table {
    explicit Table(size_t size) : mask(size - 1), slots(new Slot[size]) {}
    size_t mask;  // size - 1; the size is a power of two
    std::unique_ptr<Slot[]> slots;
};

constexpr size_t kFirstTableSize = 64;

// Spreads consecutive ids over the table (the finalizer of MurmurHash3).
size_t slotHash(uint32_t key) {
    key ^= key >> 16;
    key *= 0x85EBCA6Bu;
    key ^= key >> 13;
    key *= 0xC2B2AE35u;
    key ^= key >> 16;
    return key;
}

// Call counters striped over cache lines so that threads reading the cache
// at once do not all write the same line.
struct alignas(64) CounterLane {
    std::atomic<uint64_t> retrieves{0};
    std::atomic<uint64_t> hits{0};
    std::atomic<uint64_t> adds{0};
};
constexpr size_t kLanes = 16;

// The calling thread's lane: threads take lanes in turn on their first call,
// so up to kLanes threads never share one. The turn is process-wide (one
// counter for all caches); the lane is kept in initial-exec TLS without an
// initializer, a register read in this shared library, 0 until assigned.
std::atomic<uint32_t> nextLane{0};

CounterLane &laneOf(CounterLane *lanes) {
    static thread_local uint32_t lanePlusOne __attribute__((tls_model("initial-exec")));
    if (lanePlusOne == 0)
        lanePlusOne = 1 + nextLane.fetch_add(1, std::memory_order_relaxed) % kLanes;
    return lanes[lanePlusOne - 1];
}

void bump(std::atomic<uint64_t> &counter) { counter.fetch_add(1, std::memory_order_relaxed); }

// The block held under key, or null. Each slot's block is loaded once: a
// slot seen empty may be filled with another key a moment later, so the probe
// must not look at it again.
void *findBlock(const Table &table, uint32_t key) {
    for (size_t i = slotHash(key) & table.mask;; i = (i + 1) & table.mask) {
        const Slot &slot = table.slots[i];
        void *block = slot.block.load(std::memory_order_acquire);
        if (!block) return nullptr;
        if (slot.key.load(std::memory_order_relaxed) == key) return block;
    }
}

// For writers (who hold the writing mutex, so no slot changes meanwhile): the
// slot holding key, or the empty slot where it would go.
Slot &slotFor(const Table &table, uint32_t key) {
    for (size_t i = slotHash(key) & table.mask;; i = (i + 1) & table.mask) {
        Slot &slot = table.slots[i];
        if (!slot.block.load(std::memory_order_relaxed)) return slot;
        if (slot.key.load(std::memory_order_relaxed) == key) return slot;
    }
}

void fill(Slot &slot, uint32_t key, void *block) {
    slot.key.store(key, std::memory_order_relaxed);
    slot.block.store(block, std::memory_order_release);
}

}  // namespace

struct UTCacheStore {
    std::atomic<Table *> current{nullptr};
    std::mutex writing;
    std::vector<std::unique_ptr<Table>> tables;  // every table built, the current one last
    std::atomic<uint64_t> blocks{0};
    CounterLane lanes[kLanes];

    // Doubles the table when one more block would fill it beyond half, which
    // keeps probes short and guarantees an empty slot. Runs under `writing`.
    bool makeRoomForOne() {
        const Table &now = *tables.back();
        const size_t size = now.mask + 1;
        if ((blocks.load(std::memory_order_relaxed) + 1) * 2 <= size) return true;
        std::unique_ptr<Table> larger(new (std::nothrow) Table(size * 2));
        if (!larger) return false;
        for (size_t i = 0; i < size; ++i) {
            void *block = now.slots[i].block.load(std::memory_order_relaxed);
            if (!block) continue;
            const uint32_t key = now.slots[i].key.load(std::memory_order_relaxed);
            fill(slotFor(*larger, key), key, block);
        }
        tables.push_back(std::move(larger));
        current.store(tables.back().get(), std::memory_order_release);
        return true;
    }
};

extern "C" {

UTCACHE UTCacheCreate(void) {
    try {
        auto cache = std::make_unique<UTCacheStore>();
        cache->tables.push_back(std::make_unique<Table>(kFirstTableSize));
        cache->current.store(cache->tables.back().get(), std::memory_order_release);
        return cache.release();
    } catch (...) {
        return nullptr;
    }
}

// Frees every block (each is in the current table) and then the tables.
void UTCacheDestroy(UTCACHE cache) {
    if (!cache) return;
    const Table &table = *cache->tables.back();
    for (size_t i = 0; i <= table.mask; ++i)
        std::free(table.slots[i].block.load(std::memory_order_relaxed));
    delete cache;
}

void *UTCacheRetrieve(uint32_t key, UTCACHE cache) {
    if (!cache) return nullptr;
    CounterLane &lane = laneOf(cache->lanes);
    bump(lane.retrieves);
    void *block = findBlock(*cache->current.load(std::memory_order_acquire), key);
    if (block) bump(lane.hits);
    return block;
}

// Takes over any non-null block, even when it cannot keep it: a block under a
// key already held is freed (the held one stays), and so is a block the cache
// has no room for (result non-zero). Adding the held block itself again
// changes nothing. A null cache or block returns non-zero and takes nothing.
int32_t UTCacheAdd(void *block, uint32_t key, UTCACHE cache) {
    if (!cache || !block) return 1;
    bump(laneOf(cache->lanes).adds);
    std::lock_guard<std::mutex> guard(cache->writing);
    Slot &held = slotFor(*cache->tables.back(), key);
    if (void *heldBlock = held.block.load(std::memory_order_relaxed)) {
        if (heldBlock != block) std::free(block);
        return 0;
    }
    bool room = false;
    try {
        room = cache->makeRoomForOne();
    } catch (...) {
        room = false;
    }
    if (!room) {
        std::free(block);
        return 1;
    }
    fill(slotFor(*cache->tables.back(), key), key, block);
    cache->blocks.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void UTCacheGetCounters(UTCACHE cache, UTCacheCounters *counters) {
    if (!cache || !counters) return;
    *counters = UTCacheCounters{};
    for (const CounterLane &lane : cache->lanes) {
        counters->retrieves += lane.retrieves.load(std::memory_order_relaxed);
        counters->hits += lane.hits.load(std::memory_order_relaxed);
        counters->adds += lane.adds.load(std::memory_order_relaxed);
    }
    counters->blocks = cache->blocks.load(std::memory_order_relaxed);
}

}  // extern "C"
