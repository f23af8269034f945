// The compiled-format cache: ownership, no eviction, and many threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "qtxut_host.h"

namespace {

struct CacheDeleter {
    void operator()(UTCacheStore *cache) const { UTCacheDestroy(cache); }
};
using CachePtr = std::unique_ptr<UTCacheStore, CacheDeleter>;

// A heap block that records the key it was made for.
void *blockFor(uint32_t key) {
    auto *block = static_cast<uint32_t *>(std::malloc(64));
    block[0] = key;
    return block;
}

uint32_t keyIn(const void *block) { return static_cast<const uint32_t *>(block)[0]; }

UTCacheCounters countersOf(UTCACHE cache) {
    UTCacheCounters c{};
    UTCacheGetCounters(cache, &c);
    return c;
}

TEST(Cache, ARetrieveGivesTheBlockAddedUnderTheKey) {
    CachePtr cache{UTCacheCreate()};
    EXPECT_EQ(UTCacheRetrieve(7, cache.get()), nullptr);
    void *block = blockFor(7);
    EXPECT_EQ(UTCacheAdd(block, 7, cache.get()), 0);
    EXPECT_EQ(UTCacheRetrieve(7, cache.get()), block);
    EXPECT_EQ(UTCacheRetrieve(8, cache.get()), nullptr);
    // Keys at both ends of the range are ordinary keys.
    void *none = blockFor(FMT_NO_ITEM);
    void *zero = blockFor(0);
    UTCacheAdd(none, FMT_NO_ITEM, cache.get());
    UTCacheAdd(zero, 0, cache.get());
    EXPECT_EQ(UTCacheRetrieve(FMT_NO_ITEM, cache.get()), none);
    EXPECT_EQ(UTCacheRetrieve(0, cache.get()), zero);
    const UTCacheCounters c = countersOf(cache.get());
    EXPECT_EQ(c.retrieves, 5u);
    EXPECT_EQ(c.hits, 3u);
    EXPECT_EQ(c.adds, 3u);
    EXPECT_EQ(c.blocks, 3u);
}

// The sanitizer build shows a leak if the newcomer is not freed, a double
// free if the held block is.
TEST(Cache, AnAddUnderAHeldKeyKeepsTheHeldBlock) {
    CachePtr cache{UTCacheCreate()};
    void *held = blockFor(3);
    ASSERT_EQ(UTCacheAdd(held, 3, cache.get()), 0);
    EXPECT_EQ(UTCacheAdd(blockFor(3), 3, cache.get()), 0);
    EXPECT_EQ(UTCacheAdd(held, 3, cache.get()), 0);  // the same block again
    EXPECT_EQ(UTCacheRetrieve(3, cache.get()), held);
    EXPECT_EQ(countersOf(cache.get()).blocks, 1u);
}

TEST(Cache, NullArgumentsTakeNothing) {
    CachePtr cache{UTCacheCreate()};
    EXPECT_NE(UTCacheAdd(nullptr, 1, cache.get()), 0);
    void *block = blockFor(1);
    EXPECT_NE(UTCacheAdd(block, 1, nullptr), 0);
    std::free(block);
    EXPECT_EQ(UTCacheRetrieve(1, nullptr), nullptr);
    UTCacheDestroy(nullptr);
}

// Blocks returned before the table grows stay valid and findable after.
TEST(Cache, GrowingKeepsEveryBlock) {
    CachePtr cache{UTCacheCreate()};
    constexpr uint32_t kBlocks = 5000;
    std::vector<void *> blocks;
    for (uint32_t key = 0; key < kBlocks; ++key) {
        blocks.push_back(blockFor(key * 7919u));
        ASSERT_EQ(UTCacheAdd(blocks.back(), key * 7919u, cache.get()), 0);
    }
    for (uint32_t key = 0; key < kBlocks; ++key) {
        void *found = UTCacheRetrieve(key * 7919u, cache.get());
        ASSERT_EQ(found, blocks[key]);
        EXPECT_EQ(keyIn(found), key * 7919u);
    }
    EXPECT_EQ(countersOf(cache.get()).blocks, kBlocks);
}

// Threads add overlapping keys while others read them: every key ends with
// exactly one block, every block read holds its own key, and no thread ever
// sees a key's block change once it has seen one.
TEST(Cache, ThreadsAddAndReadAtOnce) {
    CachePtr cache{UTCacheCreate()};
    constexpr uint32_t kKeys = 3000;
    constexpr int kWriters = 4;
    constexpr int kReaders = 4;
    std::atomic<int> wrong{0};
    std::atomic<int> writing{kWriters};
    std::atomic<uint64_t> reads{0};
    std::vector<std::thread> threads;
    // Readers sweep the keys for as long as writers run, then once more.
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&] {
            std::vector<void *> seen(kKeys, nullptr);
            for (bool last = false; !last;) {
                last = writing.load() == 0;
                reads += kKeys;
                for (uint32_t key = 0; key < kKeys; ++key) {
                    void *block = UTCacheRetrieve(key, cache.get());
                    if (!block) {
                        if (seen[key]) ++wrong;  // a block disappeared
                        continue;
                    }
                    if (keyIn(block) != key || (seen[key] && seen[key] != block)) ++wrong;
                    seen[key] = block;
                }
            }
        });
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (uint32_t i = 0; i < kKeys; ++i) {
                const uint32_t key = (i * 31u + static_cast<uint32_t>(w)) % kKeys;
                UTCacheAdd(blockFor(key), key, cache.get());
            }
            --writing;
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    const UTCacheCounters c = countersOf(cache.get());
    EXPECT_EQ(c.blocks, kKeys);
    EXPECT_EQ(c.adds, uint64_t{kWriters} * kKeys);
    EXPECT_EQ(c.retrieves, reads.load());
    for (uint32_t key = 0; key < kKeys; ++key) {
        void *block = UTCacheRetrieve(key, cache.get());
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(keyIn(block), key);
    }
}

}  // namespace
