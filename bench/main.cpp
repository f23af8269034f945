// qtxfmt_bench: Google Benchmark over our cases, the peers' and the scale
// benchmarks; or, with --count, one case run a fixed number of times so that
// callgrind can count its instructions per call.
//
//   qtxfmt_bench [benchmark options]
//   qtxfmt_bench --list                    the case names, one a line
//   qtxfmt_bench --count NAME [--calls N]  warm up, then N calls of case NAME
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cases.h"

namespace {

using qtx::bench::Case;

std::vector<Case> &cases() {
    static std::vector<Case> all = qtx::bench::allCases();
    return all;
}

}  // namespace

// The calls callgrind counts (--toggle-collect=qtxbench_measured_calls):
// kept out of line and unmangled so that its name is known.
extern "C" __attribute__((noinline)) std::size_t qtxbench_measured_calls(const Case &c,
                                                                          std::size_t calls) {
    std::size_t sink = 0;
    for (std::size_t i = 0; i < calls; ++i) sink += c.call(i);
    return sink;
}

namespace {

// Every input once before counting: the format is compiled and cached, and
// the peers' lazy set-up is done, as in a long-running engine.
constexpr std::size_t kWarmUpCalls = 1024;

int countCalls(const std::string &name, std::size_t calls) {
    for (const Case &c : cases()) {
        if (c.name() != name) continue;
        std::size_t sink = 0;
        for (std::size_t i = 0; i < kWarmUpCalls; ++i) sink += c.call(i);  // not counted
        sink += qtxbench_measured_calls(c, calls);
        std::printf("%s: %zu calls (%zu characters)\n", name.c_str(), calls, sink);
        return 0;
    }
    std::fprintf(stderr, "qtxfmt_bench: no case named '%s' (see --list)\n", name.c_str());
    return 2;
}

void registerCases() {
    for (const Case &c : cases()) {
        benchmark::RegisterBenchmark(c.name().c_str(), [&c](benchmark::State &state) {
            std::size_t i = 0;
            for (auto _ : state) benchmark::DoNotOptimize(c.call(i++));
            state.SetItemsProcessed(state.iterations());
        });
    }
    qtx::bench::registerScaleBenchmarks();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Case &c : cases()) std::printf("%s\n", c.name().c_str());
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "--count") == 0) {
        std::size_t calls = 4096;
        if (argc >= 5 && std::strcmp(argv[3], "--calls") == 0)
            calls = std::strtoull(argv[4], nullptr, 10);
        return countCalls(argv[2], calls);
    }
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
