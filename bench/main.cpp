// qtxfmt_bench: our cases, the peers' and the scales, in four modes.
//
//   qtxfmt_bench [benchmark options]       Google Benchmark over every case
//                                          and the thread scale
//   qtxfmt_bench --list                    the case names, one a line
//   qtxfmt_bench --count NAME [--calls N]  warm up, then N calls of case NAME
//                                          (for callgrind)
//   qtxfmt_bench --rounds [N] [--block B]  interleaved time ratios of every
//                                          comparison (bench/rounds.h)
//   qtxfmt_bench --values SET N            N numbers of the input set SET
//                                          ("typical", "full precision"), one
//                                          a line, shortest round-trip form
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cases.h"
#include "inputs.h"
#include "rounds.h"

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

int printValues(const std::string &set, std::size_t count) {
    if (set != "typical" && set != "full precision") {
        std::fprintf(stderr, "qtxfmt_bench: no input set '%s'\n", set.c_str());
        return 2;
    }
    for (double v : qtx::bench::drawNumbers(set, count)) {
        char text[32];
        const auto r = std::to_chars(text, text + sizeof text, v);
        std::fwrite(text, 1, static_cast<std::size_t>(r.ptr - text), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

int timeRounds(int argc, char **argv) {
    qtx::bench::RoundSettings settings;
    if (argc >= 3 && argv[2][0] != '-') settings.rounds = std::strtoull(argv[2], nullptr, 10);
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--block") == 0)
            settings.block = std::strtoull(argv[i + 1], nullptr, 10);
    if (settings.rounds == 0 || settings.block == 0) {
        std::fprintf(stderr, "qtxfmt_bench: --rounds N --block B need N, B >= 1\n");
        return 2;
    }
    qtx::bench::timeInRounds(cases(), settings, stdout);
    return 0;
}

void registerCases() {
    for (const Case &c : cases()) {
        benchmark::RegisterBenchmark(c.name().c_str(), [&c](benchmark::State &state) {
            std::size_t i = 0;
            for (auto _ : state) benchmark::DoNotOptimize(c.call(i++));
            state.SetItemsProcessed(state.iterations());
        });
    }
    qtx::bench::registerThreadBenchmarks();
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
    if (argc >= 4 && std::strcmp(argv[1], "--values") == 0)
        return printValues(argv[2], std::strtoull(argv[3], nullptr, 10));
    if (argc >= 2 && std::strcmp(argv[1], "--rounds") == 0) return timeRounds(argc, argv);
    registerCases();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
