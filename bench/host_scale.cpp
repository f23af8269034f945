// The stand-in host under a long-running engine's load: the compiled-format
// cache with 1 to 10^6 distinct formats (calls per second, hit ratio, the
// memory it takes, beside an exact LRU of the same size replayed over the
// same calls), and the chunk store built run by run.
//
//   qtxfmt_bench --benchmark_filter='^host'
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxfmt.h"
#include "qtxut_host.h"

namespace {

// Bytes of the C heap in use.
uint64_t heapInUse() { return mallinfo2().uordblks; }

// A "0.00"-like run of 4 to 8 codes, one per id, added item by item (linear
// whatever CHStoreAddRun costs).
uint32_t addFormat(CHHANDLE store, uint32_t i) {
    const uint32_t digits = 2 + i % 5;
    FMTItem items[8] = {{FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0},
                        {FMTITEM_CODE, FC_DECIMAL_POINT, 0, 0}};
    uint32_t count = 2;
    for (uint32_t d = 0; d < digits; ++d)
        items[count++] = FMTItem{FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0};
    items[count++] = FMTItem{FMTITEM_END, 0, 0, 0};
    uint32_t id = FMT_NO_ITEM;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t placed = CHStoreAddItem(store, &items[k], 0);
        if (k == 0) id = placed;
        CHStoreSetNext(store, placed, k + 1 < count ? placed + 1 : FMT_NO_ITEM);
    }
    return id;
}

// The calls of a run: uniform over the formats, or with nine calls in ten
// going to the hottest hundredth of them.
enum class Spread { Uniform, Hot };

std::vector<uint32_t> callOrder(uint32_t formats, Spread spread, size_t calls) {
    std::mt19937 rng(20261224);
    std::vector<uint32_t> order(calls);
    const uint32_t hot = formats / 100 ? formats / 100 : 1;
    for (uint32_t &k : order) {
        if (spread == Spread::Hot && rng() % 10 != 0)
            k = static_cast<uint32_t>(rng() % hot);
        else
            k = static_cast<uint32_t>(rng() % formats);
    }
    return order;
}

// Hit ratio of an exact LRU holding `capacity` formats over the second half
// of `order` (the first half fills it, as the benchmark's earlier calls fill
// the cache).
double lruHitRatio(const std::vector<uint32_t> &order, size_t capacity) {
    std::list<uint32_t> recent;
    std::unordered_map<uint32_t, std::list<uint32_t>::iterator> where;
    size_t hits = 0, counted = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const uint32_t k = order[i];
        const bool counts = i >= order.size() / 2;
        counted += counts;
        auto found = where.find(k);
        if (found != where.end()) {
            hits += counts;
            recent.splice(recent.begin(), recent, found->second);
            continue;
        }
        recent.push_front(k);
        where[k] = recent.begin();
        if (recent.size() > capacity) {
            where.erase(recent.back());
            recent.pop_back();
        }
    }
    return counted ? static_cast<double>(hits) / static_cast<double>(counted) : 0.0;
}

// A store of `formats` formats and a cache that has seen each once.
struct CacheWorld {
    CHHANDLE store = CHStoreCreate();
    UTCACHE cache = UTCacheCreate();
    DAHANDLE options = DAOptionsCreate();
    std::vector<uint32_t> ids;
    uint64_t cacheHeap = 0;  // heap bytes the cache took to see every format once
    size_t next = 0;         // the next call of the call order, across runs

    explicit CacheWorld(uint32_t formats) {
        for (uint32_t i = 0; i < formats; ++i) ids.push_back(addFormat(store, i));
        const uint64_t before = heapInUse();
        for (uint32_t id : ids) format(id, 1.5);
        cacheHeap = heapInUse() - before;
    }
    ~CacheWorld() {
        UTCacheDestroy(cache);
        DAOptionsDestroy(options);
        CHStoreDestroy(store);
    }
    CacheWorld(const CacheWorld &) = delete;
    CacheWorld &operator=(const CacheWorld &) = delete;

    uint32_t format(uint32_t id, double value) {
        uint32_t attribute = 0, userValue = 0;
        return FMTFormatNumber(nullptr, store, text, 256, id, value, 0, 0, 0, &attribute,
                               &userValue, cache, work, 0, options);
    }
    FMTWCHAR text[256];
    FMTWCHAR work[256];
};

}  // namespace

// The measured calls, out of line and unmangled so that callgrind can count
// them alone (--toggle-collect=qtxbench_host_cache_call).
extern "C" __attribute__((noinline)) uint32_t qtxbench_host_cache_call(void *world, uint32_t id) {
    return static_cast<CacheWorld *>(world)->format(id, 1.5);
}

namespace {

// One world at a time: 10^6 formats are large.
CacheWorld &worldOf(uint32_t formats) {
    static std::unique_ptr<CacheWorld> world;
    static uint32_t held = 0;
    if (!world || held != formats) {
        world.reset();
        world = std::make_unique<CacheWorld>(formats);
        held = formats;
    }
    return *world;
}

void cacheCalls(benchmark::State &state, Spread spread) {
    const auto formats = static_cast<uint32_t>(state.range(0));
    CacheWorld &world = worldOf(formats);
    constexpr size_t kCalls = 1 << 21;
    const std::vector<uint32_t> order = callOrder(formats, spread, kCalls);
    UTCacheCounters before{};
    UTCacheGetCounters(world.cache, &before);
    size_t &i = world.next;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qtxbench_host_cache_call(&world, world.ids[order[i]]));
        i = (i + 1) & (kCalls - 1);
    }
    UTCacheCounters after{};
    UTCacheGetCounters(world.cache, &after);
    const double calls = static_cast<double>(after.retrieves - before.retrieves);
    const double hitRatio = calls > 0 ? static_cast<double>(after.hits - before.hits) / calls : 0;
    state.SetItemsProcessed(state.iterations());
    state.counters["hit_ratio"] = hitRatio;
    state.counters["hits_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * hitRatio, benchmark::Counter::kIsRate);
    state.counters["cache_MB"] = static_cast<double>(after.bytes) / (1 << 20);
    state.counters["heap_MB"] = static_cast<double>(world.cacheHeap) / (1 << 20);
    state.counters["held"] = static_cast<double>(after.blocks);
    // An exact LRU holding as many formats as the cache holds now.
    if (after.blocks < formats) state.counters["lru_hit_ratio"] = lruHitRatio(order, after.blocks);
}

void hostCacheUniform(benchmark::State &state) { cacheCalls(state, Spread::Uniform); }
void hostCacheHot(benchmark::State &state) { cacheCalls(state, Spread::Hot); }

// QTXBENCH_HOST_CALLS=N fixes the calls of each cache case (for callgrind:
// instructions per call are the difference of two counts over the
// difference of their N).
void registerCacheCases() {
    const char *fixed = std::getenv("QTXBENCH_HOST_CALLS");
    const auto calls = fixed ? std::strtoll(fixed, nullptr, 10) : 0;
    auto *uniform = benchmark::RegisterBenchmark("host cache, uniform calls", hostCacheUniform);
    for (int64_t formats : {1, 1000, 100000, 1000000}) uniform->Arg(formats);
    auto *hot = benchmark::RegisterBenchmark("host cache, 90% to 1% of the formats", hostCacheHot);
    for (int64_t formats : {100000, 1000000}) hot->Arg(formats);
    if (calls > 0) {
        uniform->Iterations(calls);
        hot->Iterations(calls);
    }
}

[[maybe_unused]] const bool cacheCasesRegistered = (registerCacheCases(), true);

// A store built from `runs` runs of four items with CHStoreAddRun.
void hostStoreBuild(benchmark::State &state) {
    const auto runs = static_cast<uint32_t>(state.range(0));
    const FMTItem items[] = {{FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0},
                             {FMTITEM_CODE, FC_DECIMAL_POINT, 0, 0},
                             {FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0},
                             {FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0}};
    for (auto _ : state) {
        CHHANDLE store = CHStoreCreate();
        for (uint32_t i = 0; i < runs; ++i)
            benchmark::DoNotOptimize(CHStoreAddRun(store, items, 4));
        CHStoreDestroy(store);
    }
    state.SetItemsProcessed(state.iterations() * runs);
}

BENCHMARK(hostStoreBuild)
    ->Name("host store build, runs")
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
