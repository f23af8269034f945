// The compiled-format cache: ownership and copies, its bound and CLOCK
// eviction, removal, and many threads at once (also while it evicts).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "qtxut_host.h"

namespace {

struct CacheDeleter {
    void operator()(UTCacheStore *cache) const { UTCacheDestroy(cache); }
};
using CachePtr = std::unique_ptr<UTCacheStore, CacheDeleter>;

// A heap block of `words` 32-bit words: the key, a tag telling blocks of one
// key apart, then a pattern of both, so that a torn or stale copy shows.
void *blockFor(uint32_t key, uint32_t tag = 0, uint32_t words = 16) {
    auto *block = static_cast<uint32_t *>(std::malloc(words * sizeof(uint32_t)));
    block[0] = key;
    block[1] = tag;
    for (uint32_t i = 2; i < words; ++i) block[i] = key * 2654435761u + tag + i;
    return block;
}

uint32_t keyIn(const void *block) { return static_cast<const uint32_t *>(block)[0]; }
uint32_t tagIn(const void *block) { return static_cast<const uint32_t *>(block)[1]; }

bool wholeBlock(const void *block, uint32_t words = 16) {
    const auto *w = static_cast<const uint32_t *>(block);
    for (uint32_t i = 2; i < words; ++i)
        if (w[i] != w[0] * 2654435761u + w[1] + i) return false;
    return true;
}

UTCacheCounters countersOf(UTCACHE cache) {
    UTCacheCounters c{};
    UTCacheGetCounters(cache, &c);
    return c;
}

TEST(Cache, ARetrieveGivesACopyOfTheBlockAddedUnderTheKey) {
    CachePtr cache{UTCacheCreate()};
    EXPECT_EQ(UTCacheRetrieve(7, cache.get()), nullptr);
    EXPECT_EQ(UTCacheAdd(blockFor(7, 70), 7, cache.get()), 0);
    const void *found = UTCacheRetrieve(7, cache.get());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(keyIn(found), 7u);
    EXPECT_EQ(tagIn(found), 70u);
    EXPECT_TRUE(wholeBlock(found));
    EXPECT_EQ(UTCacheRetrieve(8, cache.get()), nullptr);
    // Keys at both ends of the range are ordinary keys.
    UTCacheAdd(blockFor(FMT_NO_ITEM, 1), FMT_NO_ITEM, cache.get());
    UTCacheAdd(blockFor(0, 2), 0, cache.get());
    EXPECT_EQ(tagIn(UTCacheRetrieve(FMT_NO_ITEM, cache.get())), 1u);
    EXPECT_EQ(tagIn(UTCacheRetrieve(0, cache.get())), 2u);
    const UTCacheCounters c = countersOf(cache.get());
    EXPECT_EQ(c.retrieves, 5u);
    EXPECT_EQ(c.hits, 3u);
    EXPECT_EQ(c.adds, 3u);
    EXPECT_EQ(c.blocks, 3u);
    EXPECT_EQ(c.evictions, 0u);
    EXPECT_EQ(c.limit, uint64_t{64} << 20);
}

// Blocks of every length come back whole, each still whole after a longer
// one was read.
TEST(Cache, BlocksOfEveryLengthComeBackWhole) {
    CachePtr cache{UTCacheCreate()};
    const uint32_t lengths[] = {3, 31, 32, 33, 34, 40, 63, 64, 65, 100, 127, 128, 129, 1000, 4096};
    for (uint32_t words : lengths) UTCacheAdd(blockFor(words, 5, words), words, cache.get());
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t words : lengths) {
            const void *found = UTCacheRetrieve(words, cache.get());
            ASSERT_NE(found, nullptr) << words;
            EXPECT_EQ(keyIn(found), words);
            EXPECT_TRUE(wholeBlock(found, words)) << words;
        }
    }
}

// The sanitizer build shows a leak if the newcomer is not freed, a double
// free if the block handed out is.
TEST(Cache, AnAddUnderAHeldKeyKeepsTheHeldBlock) {
    CachePtr cache{UTCacheCreate()};
    ASSERT_EQ(UTCacheAdd(blockFor(3, 1), 3, cache.get()), 0);
    EXPECT_EQ(UTCacheAdd(blockFor(3, 2), 3, cache.get()), 0);
    void *copy = UTCacheRetrieve(3, cache.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(tagIn(copy), 1u);
    EXPECT_EQ(UTCacheAdd(copy, 3, cache.get()), 0);  // the block handed out, added back
    EXPECT_EQ(tagIn(UTCacheRetrieve(3, cache.get())), 1u);
    EXPECT_EQ(countersOf(cache.get()).blocks, 1u);
    // Added back under a key not held, it is kept as a block of its own.
    EXPECT_EQ(UTCacheAdd(UTCacheRetrieve(3, cache.get()), 4, cache.get()), 0);
    EXPECT_EQ(tagIn(UTCacheRetrieve(4, cache.get())), 1u);
    EXPECT_EQ(countersOf(cache.get()).blocks, 2u);
}

// A hit hands out the kept block itself: another thread may remove and
// clear it, and it stays whole (the sanitizer build sees any read after it
// is freed) until the reading thread's next call on a cache; a thread that
// ends lets go of it too. Then nothing is left held.
TEST(Cache, AHandedOutBlockStaysUntilItsThreadsNextCall) {
    CachePtr cache{UTCacheCreate()};
    const uint64_t empty = countersOf(cache.get()).bytes;
    UTCacheAdd(blockFor(1, 11), 1, cache.get());
    UTCacheAdd(blockFor(2, 22), 2, cache.get());
    const void *held = UTCacheRetrieve(1, cache.get());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(UTCacheRetrieve(1, cache.get()), held);  // the block itself, each time
    std::thread([&] {
        EXPECT_EQ(UTCacheRemove(cache.get(), 1), 0);
        UTCacheClear(cache.get());
        for (uint32_t key = 10; key < 200; ++key) UTCacheAdd(blockFor(key), key, cache.get());
        UTCacheClear(cache.get());
    }).join();
    EXPECT_EQ(keyIn(held), 1u);
    EXPECT_EQ(tagIn(held), 11u);
    EXPECT_TRUE(wholeBlock(held));
    EXPECT_GT(countersOf(cache.get()).bytes, empty);  // kept for the reader
    EXPECT_EQ(UTCacheRetrieve(1, cache.get()), nullptr);
    // A thread that read a block and ended holds nothing either.
    UTCacheAdd(blockFor(3, 33), 3, cache.get());
    std::thread([&] { EXPECT_EQ(tagIn(UTCacheRetrieve(3, cache.get())), 33u); }).join();
    UTCacheClear(cache.get());
    EXPECT_EQ(countersOf(cache.get()).bytes, empty);
}

TEST(Cache, NullArgumentsTakeNothing) {
    CachePtr cache{UTCacheCreate()};
    EXPECT_NE(UTCacheAdd(nullptr, 1, cache.get()), 0);
    void *block = blockFor(1);
    EXPECT_NE(UTCacheAdd(block, 1, nullptr), 0);
    std::free(block);
    EXPECT_EQ(UTCacheRetrieve(1, nullptr), nullptr);
    EXPECT_NE(UTCacheRemove(nullptr, 1), 0);
    UTCacheClear(nullptr);
    UTCacheSetLimit(nullptr, 0);
    UTCacheGetCounters(cache.get(), nullptr);
    UTCacheDestroy(nullptr);
}

// Every block stays findable with its own contents while the table grows.
TEST(Cache, GrowingKeepsEveryBlock) {
    CachePtr cache{UTCacheCreate()};
    constexpr uint32_t kBlocks = 5000;
    for (uint32_t key = 0; key < kBlocks; ++key)
        ASSERT_EQ(UTCacheAdd(blockFor(key * 7919u, key), key * 7919u, cache.get()), 0);
    for (uint32_t key = 0; key < kBlocks; ++key) {
        const void *found = UTCacheRetrieve(key * 7919u, cache.get());
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(keyIn(found), key * 7919u);
        EXPECT_EQ(tagIn(found), key);
    }
    EXPECT_EQ(countersOf(cache.get()).blocks, kBlocks);
}

// A block costs about its own size: 10,000 blocks of 256 bytes take under
// 150 bytes each beside their own, table included.
TEST(Cache, BlocksCostTheirOwnSize) {
    CachePtr cache{UTCacheCreate()};
    constexpr uint32_t kBlocks = 10000;
    for (uint32_t key = 0; key < kBlocks; ++key) UTCacheAdd(blockFor(key, 0, 64), key, cache.get());
    const UTCacheCounters c = countersOf(cache.get());
    EXPECT_EQ(c.blocks, kBlocks);
    EXPECT_GT(c.bytes, kBlocks * 256u);
    EXPECT_LT(c.bytes, kBlocks * 400u);
}

// Past its limit the cache evicts: it never holds more than the limit, every
// block it still gives is the one added under its key, and a limit lowered
// later takes effect at once.
TEST(Cache, ItHoldsNoMoreThanItsLimit) {
    CachePtr cache{UTCacheCreate()};
    constexpr uint64_t kLimit = 64 * 1024;
    UTCacheSetLimit(cache.get(), kLimit);
    constexpr uint32_t kBlocks = 20000;
    for (uint32_t key = 0; key < kBlocks; ++key) {
        UTCacheAdd(blockFor(key, key + 1), key, cache.get());
        ASSERT_LE(countersOf(cache.get()).bytes, kLimit) << key;
    }
    UTCacheCounters c = countersOf(cache.get());
    EXPECT_GT(c.evictions, kBlocks / 2);
    EXPECT_EQ(c.blocks + c.evictions, kBlocks);
    uint32_t held = 0;
    for (uint32_t key = 0; key < kBlocks; ++key)
        if (const void *found = UTCacheRetrieve(key, cache.get())) {
            ++held;
            EXPECT_EQ(tagIn(found), key + 1);
            EXPECT_TRUE(wholeBlock(found));
        }
    EXPECT_EQ(held, c.blocks);

    UTCacheSetLimit(cache.get(), kLimit / 4);
    c = countersOf(cache.get());
    EXPECT_LE(c.bytes, kLimit / 4);
    EXPECT_EQ(c.limit, kLimit / 4);
    // A block larger than the whole limit is refused (and freed).
    EXPECT_NE(UTCacheAdd(blockFor(1u << 30, 0, 8192), 1u << 30, cache.get()), 0);
    EXPECT_EQ(countersOf(cache.get()).refusals, 1u);
    UTCacheSetLimit(cache.get(), 0);
    EXPECT_EQ(countersOf(cache.get()).blocks, 0u);
}

// CLOCK keeps what is in use: a hot set retrieved between adds survives a
// stream of formats used once that is a hundred times the cache.
TEST(Cache, FormatsInUseStayWhileOthersComeAndGo) {
    CachePtr cache{UTCacheCreate()};
    UTCacheSetLimit(cache.get(), 32 * 1024);
    constexpr uint32_t kHot = 20;
    for (uint32_t key = 0; key < kHot; ++key) UTCacheAdd(blockFor(key, 1), key, cache.get());
    uint32_t hotMisses = 0;
    for (uint32_t cold = 1000; cold < 21000; ++cold) {
        UTCacheAdd(blockFor(cold, 2), cold, cache.get());
        for (uint32_t key = 0; key < kHot; ++key)
            if (!UTCacheRetrieve(key, cache.get())) ++hotMisses;
    }
    EXPECT_EQ(hotMisses, 0u);
    EXPECT_GT(countersOf(cache.get()).evictions, 15000u);
}

TEST(Cache, RemoveAndClearDropBlocks) {
    CachePtr cache{UTCacheCreate()};
    const uint64_t empty = countersOf(cache.get()).bytes;
    for (uint32_t key = 0; key < 100; ++key) UTCacheAdd(blockFor(key), key, cache.get());
    EXPECT_EQ(UTCacheRemove(cache.get(), 42), 0);
    EXPECT_EQ(UTCacheRetrieve(42, cache.get()), nullptr);
    EXPECT_NE(UTCacheRemove(cache.get(), 42), 0);    // no longer held
    EXPECT_NE(UTCacheRemove(cache.get(), 1000), 0);  // never held
    EXPECT_NE(UTCacheRetrieve(41, cache.get()), nullptr);
    EXPECT_NE(UTCacheRetrieve(43, cache.get()), nullptr);
    // The key can be added again, with another block.
    EXPECT_EQ(UTCacheAdd(blockFor(42, 9), 42, cache.get()), 0);
    EXPECT_EQ(tagIn(UTCacheRetrieve(42, cache.get())), 9u);
    UTCacheCounters c = countersOf(cache.get());
    EXPECT_EQ(c.blocks, 100u);
    EXPECT_EQ(c.removals, 1u);

    UTCacheClear(cache.get());
    for (uint32_t key = 0; key < 100; ++key) EXPECT_EQ(UTCacheRetrieve(key, cache.get()), nullptr);
    c = countersOf(cache.get());
    EXPECT_EQ(c.blocks, 0u);
    EXPECT_EQ(c.removals, 101u);
    EXPECT_EQ(c.bytes, empty);  // every block and the old table freed
    EXPECT_EQ(UTCacheAdd(blockFor(5, 5), 5, cache.get()), 0);
    EXPECT_EQ(tagIn(UTCacheRetrieve(5, cache.get())), 5u);
}

// QTXUT_CACHE_LIMIT, read as a cache is created.
TEST(Cache, TheLimitComesFromTheEnvironment) {
    const struct {
        const char *text;
        uint64_t limit;
    } rows[] = {
        {"4096", 4096},
        {"12k", 12288},
        {"1M", 1u << 20},
        {"2G", uint64_t{2} << 30},
        {"0", 0},
        {"", uint64_t{64} << 20},
        {"lots", uint64_t{64} << 20},
        {"-5", uint64_t{64} << 20},
        {"5MB", uint64_t{64} << 20},
        {"99999999999999999999", uint64_t{64} << 20},
    };
    for (const auto &row : rows) {
        setenv("QTXUT_CACHE_LIMIT", row.text, 1);
        CachePtr cache{UTCacheCreate()};
        EXPECT_EQ(countersOf(cache.get()).limit, row.limit) << row.text;
    }
    unsetenv("QTXUT_CACHE_LIMIT");
}

// Threads add overlapping keys while others read them: every key ends with
// exactly one block, every block read is whole and holds its own key, and no
// thread ever sees a key's block change once it has seen one.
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
            std::vector<uint32_t> seen(kKeys, 0);  // tag + 1 of the block seen
            for (bool last = false; !last;) {
                last = writing.load() == 0;
                reads += kKeys;
                for (uint32_t key = 0; key < kKeys; ++key) {
                    const void *block = UTCacheRetrieve(key, cache.get());
                    if (!block) {
                        if (seen[key]) ++wrong;  // a block disappeared
                        continue;
                    }
                    if (keyIn(block) != key || !wholeBlock(block) ||
                        (seen[key] && seen[key] != tagIn(block) + 1))
                        ++wrong;
                    seen[key] = tagIn(block) + 1;
                }
            }
        });
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&, w] {
            for (uint32_t i = 0; i < kKeys; ++i) {
                const uint32_t key = (i * 31u + static_cast<uint32_t>(w)) % kKeys;
                UTCacheAdd(blockFor(key, static_cast<uint32_t>(w)), key, cache.get());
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
        const void *block = UTCacheRetrieve(key, cache.get());
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(keyIn(block), key);
    }
}

// Readers go on while writers evict, remove and clear all the time: every
// block is whole and of its key (the sanitizer builds also see that nothing
// evicted is read after it is freed), and the limit holds throughout.
TEST(Cache, ReadersStaySafeWhileBlocksAreEvicted) {
    CachePtr cache{UTCacheCreate()};
    constexpr uint64_t kLimit = 16 * 1024;
    UTCacheSetLimit(cache.get(), kLimit);
    constexpr uint32_t kKeys = 2000;
    constexpr uint32_t kWords = 48;
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::atomic<uint64_t> hits{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < 4; ++r)
        threads.emplace_back([&, r] {
            uint32_t key = static_cast<uint32_t>(r);
            while (!done.load()) {
                key = (key * 1103515245u + 12345u) % kKeys;
                const void *block = UTCacheRetrieve(key, cache.get());
                if (!block) continue;
                ++hits;
                if (keyIn(block) != key || tagIn(block) != key + 7 || !wholeBlock(block, kWords))
                    ++wrong;
            }
        });
    for (int w = 0; w < 2; ++w)
        threads.emplace_back([&, w] {
            for (uint32_t round = 0; round < 12; ++round) {
                for (uint32_t i = 0; i < kKeys; ++i) {
                    const uint32_t key = (i * 7u + static_cast<uint32_t>(w)) % kKeys;
                    UTCacheAdd(blockFor(key, key + 7, kWords), key, cache.get());
                    if (i % 97 == 0) UTCacheRemove(cache.get(), key / 2);
                    if (countersOf(cache.get()).bytes > kLimit) ++wrong;
                }
                if (w == 0 && round % 4 == 3) UTCacheClear(cache.get());
            }
        });
    for (size_t i = 4; i < threads.size(); ++i) threads[i].join();
    done = true;
    for (size_t i = 0; i < 4; ++i) threads[i].join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GT(hits.load(), 0u);
    EXPECT_GT(countersOf(cache.get()).evictions, 1000u);
}

}  // namespace
