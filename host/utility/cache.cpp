// The compiled-format cache: a hash table of entries (cache_table.h), each
// holding a copy of one block, bounded in bytes and evicting by CLOCK (a hit
// sets the entry's referenced bit; the hand clears set bits and evicts the
// first entry it finds without one), so formats in use stay.
//
// Reads take no lock and write nothing shared but their own lane's counters
// and their thread's pin. A reader enters one of two epochs on its lane,
// finds the entry, pins it (each thread has one pin: the entry its last hit
// handed out) and leaves; the caller reads the block in place until the
// thread's next call on a cache. Writers serialize on a mutex. What they
// unlink (an evicted or removed entry, a replaced table) is retired, not
// freed: a batch is freed after two phases, each ending when the readers of
// the epoch a flip closed have left, so every reader that could still reach
// it has gone (one phase for each of the two epochs a reader may be in); an
// entry still pinned then waits for the next batch. Retired bytes count
// against the limit until they are freed.
#include <malloc.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "cache_limit.h"
#include "cache_table.h"
#include "qtxut_host.h"

namespace {

using qtx::host::chargeOf;
using qtx::host::Entry;
using qtx::host::findEntry;
using qtx::host::kDefaultCacheLimit;
using qtx::host::kRemoved;
using qtx::host::Probe;
using qtx::host::probe;
using qtx::host::Slot;
using qtx::host::Table;
using qtx::host::tableCharge;

constexpr size_t kFirstTableSize = 64;

// A reader's lane: call counters striped over cache lines so that threads
// reading at once do not all write the same line. `entered` and the two
// `left` counters of an epoch tell whether any of its readers is inside.
struct alignas(64) Lane {
    std::atomic<uint64_t> entered[2]{};
    std::atomic<uint64_t> leftWithHit[2]{};
    std::atomic<uint64_t> leftWithMiss[2]{};
    std::atomic<uint64_t> adds{0};
};
constexpr size_t kLanes = 16;

// A thread's pin: the entry whose block its last hit handed out. Writers
// free no entry a pin holds. Pins are made once per thread, linked into one
// list that only grows (writers walk it without a lock), and taken over by
// a later thread once their thread has ended. Each pin names the lane its
// thread counts in, in every cache: pins take lanes in turn as they are
// made, so up to kLanes threads at once never share one.
struct alignas(64) Pin {
    std::atomic<Entry *> entry{nullptr};
    std::atomic<bool> taken{true};
    uint32_t laneOffset = 0;  // bytes from a cache's first lane to this pin's
    Pin *next = nullptr;
};

std::atomic<Pin *> pins{nullptr};
std::atomic<uint32_t> pinsMade{0};

Lane &laneOf(Lane *lanes, const Pin &pin) {
    return *reinterpret_cast<Lane *>(reinterpret_cast<char *>(lanes) + pin.laneOffset);
}

// The calling thread's pin, in initial-exec thread-local storage (a register
// read in this shared library), null until its first hit. A thread-specific
// key gives the pin up when the thread ends.
thread_local Pin *threadPin __attribute__((tls_model("initial-exec")));

void givePinUp(void *data) {
    auto *pin = static_cast<Pin *>(data);
    pin->entry.store(nullptr, std::memory_order_seq_cst);
    pin->taken.store(false, std::memory_order_release);
    threadPin = nullptr;
}

pthread_key_t pinKey() {
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        pthread_key_create(&made, givePinUp);
        return made;
    }();
    return key;
}

// The calling thread's first pin: one given up by an ended thread, or a
// new one. Null when none can be made (the hit is then reported as a miss).
Pin *takePin() {
    Pin *pin = nullptr;
    for (Pin *p = pins.load(std::memory_order_acquire); p && !pin; p = p->next) {
        bool expected = false;
        if (p->taken.compare_exchange_strong(expected, true, std::memory_order_acquire)) pin = p;
    }
    const bool fresh = pin == nullptr;
    if (fresh) {
        pin = new (std::nothrow) Pin;
        if (!pin) return nullptr;
        pin->laneOffset = static_cast<uint32_t>(pinsMade.fetch_add(1, std::memory_order_relaxed) %
                                                kLanes * sizeof(Lane));
    }
    if (pthread_setspecific(pinKey(), pin) != 0) {
        if (fresh) {
            delete pin;
        } else {
            pin->taken.store(false, std::memory_order_release);
        }
        return nullptr;
    }
    if (fresh) {
        pin->next = pins.load(std::memory_order_relaxed);
        while (!pins.compare_exchange_weak(pin->next, pin, std::memory_order_release,
                                           std::memory_order_relaxed)) {
        }
    }
    threadPin = pin;
    return pin;
}

// True when some thread's pin holds `entry`.
bool pinned(const Entry *entry) {
    for (Pin *p = pins.load(std::memory_order_acquire); p; p = p->next)
        if (p->entry.load(std::memory_order_seq_cst) == entry) return true;
    return false;
}

// The calling thread lets go of the block its last hit handed out: a
// writer's call from that thread ends the block's use.
void unpinThread() {
    if (Pin *pin = threadPin) pin->entry.store(nullptr, std::memory_order_seq_cst);
}

// Clears every pin that holds `entry` (the cache that holds it is going);
// a pin is only read unless it holds it.
void unpinEverywhere(Entry *entry) {
    for (Pin *p = pins.load(std::memory_order_acquire); p; p = p->next) {
        Entry *held = entry;
        if (p->entry.load(std::memory_order_relaxed) == entry)
            p->entry.compare_exchange_strong(held, nullptr, std::memory_order_seq_cst);
    }
}

// True when `block` is the one the calling thread's last hit handed out;
// `size` is then its size.
bool isHandedOut(const void *block, size_t *size) {
    const Pin *pin = threadPin;
    Entry *entry = pin ? pin->entry.load(std::memory_order_relaxed) : nullptr;
    if (!block || !entry || block != entry->bytes()) return false;
    *size = entry->size;
    return true;
}

// What was unlinked at one time, freed together.
struct Batch {
    Entry *entries = nullptr;
    Table *tables = nullptr;
    uint64_t charge = 0;
    bool empty() const { return !entries && !tables; }
};

constexpr int kPatience = 1000;  // yields a writer waits for readers still inside

}  // namespace

struct UTCacheStore {
    std::atomic<Table *> current{nullptr};
    std::atomic<uint64_t> epoch{0};
    Lane lanes[kLanes];

    // The rest belongs to writers, under `writing`.
    std::mutex writing;
    size_t live = 0;          // entries in the current table
    size_t removedSlots = 0;  // slots of the current table marked removed
    size_t hand = 0;          // CLOCK's hand: a slot of the current table
    uint64_t limit = kDefaultCacheLimit;
    uint64_t bytes = 0;  // live entries, the current table and every batch not yet freed
    uint64_t evictions = 0, removals = 0, refusals = 0;
    Batch retired;           // unlinked since the last flip
    Batch first, second;     // waiting for one more phase, for two
    bool phaseOpen = false;  // a flip waits for the readers of `oldEpoch` to leave
    unsigned oldEpoch = 0;

    bool drained(unsigned parity) const {
        // The left counts first: a reader that enters after they are read
        // can no longer reach anything unlinked before the flip.
        uint64_t left = 0, entered = 0;
        for (const Lane &lane : lanes)
            left += lane.leftWithHit[parity].load(std::memory_order_seq_cst) +
                    lane.leftWithMiss[parity].load(std::memory_order_seq_cst);
        for (const Lane &lane : lanes)
            entered += lane.entered[parity].load(std::memory_order_seq_cst);
        return entered == left;
    }

    void freeBatch(Batch &batch) {
        for (Entry *e = batch.entries; e;) std::free(std::exchange(e, e->retiredNext));
        for (Table *t = batch.tables; t;) delete std::exchange(t, t->retiredNext);
        bytes -= batch.charge;
        batch = Batch{};
    }

    // Makes every hit that has left its epoch happen before what follows:
    // an RMW reads the last value of each lane's hit counters, so the pins
    // those readers set before they left are seen. (A reader still inside
    // cannot reach what waited two phases.)
    void seeEveryHit() {
        for (Lane &lane : lanes)
            for (auto &hits : lane.leftWithHit) hits.fetch_add(0, std::memory_order_acq_rel);
    }

    // Frees a batch that has waited its two phases, but for the entries a
    // thread's pin still holds: those are retired again. No reader can reach
    // them any more, so a pin that lets one go never takes it again.
    void freeUnpinned(Batch &batch) {
        if (batch.entries) seeEveryHit();
        for (Entry *e = std::exchange(batch.entries, nullptr); e;) {
            Entry *next = e->retiredNext;
            if (pinned(e)) {
                batch.charge -= chargeOf(e->size);
                retire(e);
            } else {
                std::free(e);
            }
            e = next;
        }
        freeBatch(batch);
    }

    uint64_t pendingCharge() const { return retired.charge + first.charge + second.charge; }

    // One step of reclamation: once the readers of the epoch the last flip
    // closed have left, frees the batch that has waited two phases, moves
    // the others on and flips again. False while such readers remain.
    bool advance() {
        if (phaseOpen && !drained(oldEpoch)) return false;
        phaseOpen = false;
        freeUnpinned(second);
        second = std::exchange(first, std::exchange(retired, Batch{}));
        if (!first.empty() || !second.empty()) {
            oldEpoch = static_cast<unsigned>(epoch.fetch_add(1, std::memory_order_seq_cst) & 1);
            phaseOpen = true;
        }
        return true;
    }

    // Without `patient`, one step if it can be taken now; with it, every
    // step needed to free all that waits, yielding to readers still inside
    // (for a while: a reader stopped inside leaves its batch waiting; a
    // pinned entry waits for its thread's next call).
    void reclaim(bool patient) {
        for (int step = 0; step < 3; ++step) {
            for (int tries = 0; !advance(); ++tries) {
                if (!patient || tries == kPatience) return;
                std::this_thread::yield();
            }
            if (!patient || (retired.empty() && first.empty() && second.empty())) return;
        }
    }

    void retire(Entry *entry) {
        entry->retiredNext = retired.entries;
        retired.entries = entry;
        retired.charge += chargeOf(entry->size);
    }

    void retire(Table *table) {
        table->retiredNext = retired.tables;
        retired.tables = table;
        retired.charge += table->charge();
    }

    void unlink(Slot &slot, Entry *entry) {
        slot.store(kRemoved, std::memory_order_seq_cst);
        --live;
        ++removedSlots;
        retire(entry);
    }

    // CLOCK: the hand passes entries whose referenced bit is set, clearing
    // it, and evicts the first without one; two turns always find one.
    bool evictOne() {
        if (live == 0) return false;
        const Table &table = *current.load(std::memory_order_relaxed);
        for (size_t steps = 0; steps <= 2 * (table.mask + 1); ++steps) {
            Slot &slot = table.slots[hand];
            hand = (hand + 1) & table.mask;
            Entry *entry = slot.load(std::memory_order_relaxed);
            if (!entry || entry == kRemoved) continue;
            if (entry->referenced.load(std::memory_order_relaxed) != 0) {
                entry->referenced.store(0, std::memory_order_relaxed);
                continue;
            }
            unlink(slot, entry);
            ++evictions;
            return true;
        }
        return false;
    }

    // Room for `charge` more bytes within the limit: evicts down to a little
    // under it (1/64), so that the adds after this one find room too, and
    // frees what waits. False when that is not enough.
    bool makeRoom(uint64_t charge) {
        if (charge > limit) return false;
        if (bytes + charge <= limit) return true;
        const uint64_t slack = limit / 64;
        const uint64_t goal = limit - charge > slack ? limit - charge - slack : 0;
        while (bytes - pendingCharge() > goal && evictOne()) {
        }
        reclaim(true);
        if (bytes + charge > limit) shrinkTable();
        return bytes + charge <= limit;
    }

    // After many evictions the table may be far larger than its entries
    // need: rebuilds it a quarter full.
    void shrinkTable() {
        size_t size = kFirstTableSize;
        while ((live + 1) * 4 > size) size *= 2;
        if (size >= current.load(std::memory_order_relaxed)->mask + 1 || !rebuild(size)) return;
        reclaim(true);
    }

    // Publishes a table of `size` slots holding every live entry; the old
    // one is retired.
    bool rebuild(size_t size) {
        Table *fresh = new (std::nothrow) Table(size);
        if (!fresh) return false;
        Table *old = current.load(std::memory_order_relaxed);
        for (size_t i = 0; i <= old->mask; ++i) {
            Entry *entry = old->slots[i].load(std::memory_order_relaxed);
            if (entry && entry != kRemoved)
                probe(*fresh, entry->key).free->store(entry, std::memory_order_relaxed);
        }
        current.store(fresh, std::memory_order_seq_cst);
        bytes += fresh->charge();
        retire(old);
        removedSlots = 0;
        hand = 0;
        return true;
    }

    // Keeps used slots (live and removed) to at most half the table, so
    // probes stay short and end at an empty slot: the size of the table to
    // rebuild for one more entry (a quarter full), or 0 when it has room.
    size_t tableSizeForOneMore() const {
        const Table &table = *current.load(std::memory_order_relaxed);
        if ((live + removedSlots + 1) * 2 <= table.mask + 1) return 0;
        size_t size = kFirstTableSize;
        while ((live + 1) * 4 > size) size *= 2;
        return size;
    }

    // Room within the limit for an entry of `charge` bytes and, when the
    // table must be rebuilt for it, the new table beside the old one.
    bool roomForEntry(uint64_t charge) {
        size_t size = tableSizeForOneMore();
        if (size == 0) return makeRoom(charge);
        if (!makeRoom(charge + tableCharge(size))) return false;
        // Evictions may have emptied enough slots for a smaller table.
        size = tableSizeForOneMore();
        if (size != 0) {
            if (!rebuild(size)) return false;
            reclaim(true);  // the old table, once no reader walks it
        }
        return true;
    }

    // Keeps a copy of `size` bytes of `block` under key. 0 when kept or when
    // key is already held (the held block stays).
    int32_t keep(const void *block, size_t size, uint32_t key) {
        if (probe(*current.load(std::memory_order_relaxed), key).held) return 0;
        if (size > UINT32_MAX - sizeof(Entry)) {
            ++refusals;
            return 1;
        }
        const auto blockSize = static_cast<uint32_t>(size);
        const uint64_t charge = chargeOf(blockSize);
        void *memory = nullptr;
        if (!roomForEntry(charge) || !(memory = std::malloc(sizeof(Entry) + blockSize))) {
            ++refusals;
            return 1;
        }
        auto *entry = new (memory) Entry;
        entry->key = key;
        entry->size = blockSize;
        std::memcpy(entry->bytes(), block, size);
        Slot *slot = probe(*current.load(std::memory_order_relaxed), key).free;
        if (slot->load(std::memory_order_relaxed) == kRemoved) --removedSlots;
        slot->store(entry, std::memory_order_seq_cst);
        ++live;
        bytes += charge;
        return 0;
    }
};

extern "C" {

UTCACHE UTCacheCreate(void) {
    try {
        auto cache = std::make_unique<UTCacheStore>();
        auto *table = new Table(kFirstTableSize);
        cache->current.store(table, std::memory_order_seq_cst);
        cache->bytes = table->charge();
        cache->limit = qtx::host::cacheLimitFromEnvironment();
        return cache.release();
    } catch (...) {
        return nullptr;
    }
}

// Frees every entry of the current table, the table, and every batch.
void UTCacheDestroy(UTCACHE cache) {
    if (!cache) return;
    Table *table = cache->current.load(std::memory_order_relaxed);
    for (size_t i = 0; i <= table->mask; ++i) {
        Entry *entry = table->slots[i].load(std::memory_order_relaxed);
        if (entry && entry != kRemoved) {
            unpinEverywhere(entry);
            std::free(entry);
        }
    }
    delete table;
    for (Batch *batch : {&cache->retired, &cache->first, &cache->second}) {
        for (Entry *e = batch->entries; e; e = e->retiredNext) unpinEverywhere(e);
        cache->freeBatch(*batch);
    }
    delete cache;
}

namespace {

// A reader's way out of its epoch, with the block it found (null: a miss).
inline void *leave(Lane &lane, unsigned parity, unsigned char *block) {
    (block ? lane.leftWithHit : lane.leftWithMiss)[parity].fetch_add(1, std::memory_order_release);
    return block;
}

// A thread's first retrieve: takes its pin, then retrieves (out of line, so
// that the hit keeps nothing across a call). Without a pin, a miss counted
// in the first lane.
__attribute__((noinline)) void *retrieveTakingPin(uint32_t key, UTCACHE cache) {
    if (takePin()) return UTCacheRetrieve(key, cache);
    Lane &lane = cache->lanes[0];
    const auto parity = static_cast<unsigned>(cache->epoch.load(std::memory_order_seq_cst) & 1);
    lane.entered[parity].fetch_add(1, std::memory_order_seq_cst);
    return leave(lane, parity, nullptr);
}

}  // namespace

void *UTCacheRetrieve(uint32_t key, UTCACHE cache) {
    if (!cache) return nullptr;
    Pin *pin = threadPin;
    if (!pin) return retrieveTakingPin(key, cache);
    Lane &lane = laneOf(cache->lanes, *pin);
    const auto parity = static_cast<unsigned>(cache->epoch.load(std::memory_order_seq_cst) & 1);
    lane.entered[parity].fetch_add(1, std::memory_order_seq_cst);
    Entry *entry = findEntry(*cache->current.load(std::memory_order_seq_cst), key);
    if (!entry) return leave(lane, parity, nullptr);
    if (entry->referenced.load(std::memory_order_relaxed) == 0)
        entry->referenced.store(1, std::memory_order_relaxed);
    // Pinned before the reader leaves its epoch with a hit: a writer that
    // frees what it unlinked reads the hit counters first (seeEveryHit), so
    // it sees the pin.
    pin->entry.store(entry, std::memory_order_release);
    return leave(lane, parity, entry->bytes());
}

// Takes over any non-null block, even when it cannot keep it: the cache
// keeps a copy and frees the block. A block under a key already held is
// freed (the held one stays), and so is a block the cache has no room for
// (result non-zero). A block this cache handed out is the cache's, not the
// caller's: it is copied but never freed. A null cache or block returns
// non-zero and takes nothing.
int32_t UTCacheAdd(void *block, uint32_t key, UTCACHE cache) {
    if (!cache || !block) return 1;
    const Pin *pin = threadPin ? threadPin : takePin();
    (pin ? laneOf(cache->lanes, *pin) : cache->lanes[0])
        .adds.fetch_add(1, std::memory_order_relaxed);
    size_t size = 0;
    const bool handedOut = isHandedOut(block, &size);
    if (!handedOut) size = malloc_usable_size(block);
    int32_t result = 1;
    {
        std::lock_guard<std::mutex> guard(cache->writing);
        cache->reclaim(false);
        result = cache->keep(block, size, key);
    }
    unpinThread();
    if (!handedOut) std::free(block);
    return result;
}

int32_t UTCacheRemove(UTCACHE cache, uint32_t key) {
    if (!cache) return 1;
    unpinThread();
    std::lock_guard<std::mutex> guard(cache->writing);
    const Probe found = probe(*cache->current.load(std::memory_order_relaxed), key);
    if (!found.held) return 1;
    cache->unlink(*found.held, found.held->load(std::memory_order_relaxed));
    ++cache->removals;
    cache->reclaim(false);
    return 0;
}

void UTCacheClear(UTCACHE cache) {
    if (!cache) return;
    unpinThread();
    std::lock_guard<std::mutex> guard(cache->writing);
    cache->removals += cache->live;
    Table *fresh = new (std::nothrow) Table(kFirstTableSize);
    Table *old = cache->current.load(std::memory_order_relaxed);
    if (!fresh) {
        // No memory for an empty table: unlink the entries one by one.
        for (size_t i = 0; i <= old->mask; ++i) {
            Entry *entry = old->slots[i].load(std::memory_order_relaxed);
            if (entry && entry != kRemoved) cache->unlink(old->slots[i], entry);
        }
    } else {
        cache->current.store(fresh, std::memory_order_seq_cst);
        cache->bytes += fresh->charge();
        for (size_t i = 0; i <= old->mask; ++i) {
            Entry *entry = old->slots[i].load(std::memory_order_relaxed);
            if (entry && entry != kRemoved) cache->retire(entry);
        }
        cache->retire(old);
        cache->removedSlots = 0;
        cache->hand = 0;
    }
    cache->live = 0;
    cache->reclaim(true);
}

void UTCacheSetLimit(UTCACHE cache, uint64_t bytes) {
    if (!cache) return;
    unpinThread();
    std::lock_guard<std::mutex> guard(cache->writing);
    cache->limit = bytes;
    cache->makeRoom(0);
}

void UTCacheGetCounters(UTCACHE cache, UTCacheCounters *counters) {
    if (!cache || !counters) return;
    *counters = UTCacheCounters{};
    for (const Lane &lane : cache->lanes) {
        for (unsigned parity = 0; parity < 2; ++parity) {
            counters->retrieves += lane.entered[parity].load(std::memory_order_relaxed);
            counters->hits += lane.leftWithHit[parity].load(std::memory_order_relaxed);
        }
        counters->adds += lane.adds.load(std::memory_order_relaxed);
    }
    std::lock_guard<std::mutex> guard(cache->writing);
    counters->blocks = cache->live;
    counters->evictions = cache->evictions;
    counters->removals = cache->removals;
    counters->refusals = cache->refusals;
    counters->bytes = cache->bytes;
    counters->limit = cache->limit;
}

}  // extern "C"
