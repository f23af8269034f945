// The chunk store's records: one vector per section, and the call counters.
// Ids are positions in the section's vector, so every lookup is a bounds
// check followed by an index.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "qtxch_store.h"

namespace qtx::host {

// A value data record of section 0x11: up to 16 raw bytes.
struct ValueData {
    uint8_t bytes[16];
    uint32_t size;
};

// Counters are relaxed atomics: readers on many threads bump them without
// ordering anything else.
struct StoreCounters {
    std::atomic<uint64_t> getItem{0};
    std::atomic<uint64_t> getItems{0};
    std::atomic<uint64_t> lockRange{0};
    std::atomic<uint64_t> unlockRange{0};
    std::atomic<uint64_t> tagCalls{0};
};

inline void bump(std::atomic<uint64_t> &counter) {
    counter.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace qtx::host

struct CHChunkStore {
    std::vector<FMTItem> items;                // section 0
    std::vector<uint32_t> nextIds;             // section 0: the chain, one per item
    std::vector<FMTWCHAR> text;                // section 2
    std::vector<FMTTagRecord> tags;            // section 16
    std::vector<qtx::host::ValueData> values;  // section 0x11
    int64_t reportedTagCount = -1;             // CHGetItemCount of section 16 when >= 0
    qtx::host::StoreCounters counters;
};
