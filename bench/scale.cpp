// How the cost of one call grows: with the slots of the format (on the
// shortcut and on the output pass), with the conditions it compares, with
// and without the cache, and with the threads that share one cache and one
// store (each thread its own text and work text).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cases.h"
#include "inputs.h"
#include "join/driver.h"

namespace qtx::bench {

namespace {

using join::NumberPath;

constexpr uint32_t kTextRoom = 256;

struct NumberBuffers {
    FMTWCHAR text[kTextRoom];
    FMTWCHAR work[kTextRoom];
};

std::size_t formatOn(NumberPath path, NumberBuffers &b, uint32_t formatId, double value,
                     UTCACHE cache) {
    World &w = world();
    return join::formatNumberOn(path, nullptr, w.store, b.text, kTextRoom, formatId, value, 0, 0, 0,
                                nullptr, nullptr, cache, b.work, 0, w.options);
}

// One member of a scale group: `formatId` on `path` over the full-precision
// inputs, cached unless `cache` is false.
Case scaleCase(std::string group, std::string impl, uint32_t formatId,
               NumberPath path = NumberPath::Shortcuts, bool cached = true) {
    auto buffers = std::make_shared<NumberBuffers>();
    UTCACHE cache = cached ? world().cache : nullptr;
    return Case{std::move(group), std::move(impl), [buffers, formatId, path, cache](std::size_t i) {
                    return formatOn(path, *buffers, formatId, cycled(fullPrecisionInputs(), i),
                                    cache);
                }};
}

// "0.00" and literal text up to `slots` slots: each literal character takes one.
uint32_t formatOfSlots(int slots) {
    std::string code = "0.00";
    if (slots > 4) code += "\"" + std::string(static_cast<std::size_t>(slots - 4), 'x') + "\"";
    return world().compile(code.c_str());
}

FMTItem item(uint32_t type, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
    return FMTItem{type, a, b, c};
}

// `count` conditions "value > 1E+300", which no input meets, each sending
// the value to a section of the run; then the body "0.00". Built from items,
// since the notation knows at most two conditions.
uint32_t formatOfConditions(int count) {
    CHHANDLE store = world().store;
    constexpr uint32_t kSectionKey = 2;
    const double operand = 1e300;
    const uint32_t operandId = CHStoreAddValueData(store, &operand, sizeof operand);
    std::vector<FMTItem> items;
    for (int i = 0; i < count; ++i) {
        items.push_back(item(FMTITEM_CONDITION, FMTCOND_GT | FMTCOND_INSTREAM, 0, kSectionKey));
        items.push_back(item(FMTITEM_VALUE, operandId, 0, FMTVAL_DOUBLE));
    }
    for (uint32_t code : {FC_DIGIT_ZERO, FC_DECIMAL_POINT, FC_DIGIT_ZERO, FC_DIGIT_ZERO})
        items.push_back(item(FMTITEM_CODE, code));
    items.push_back(item(FMTITEM_END));
    items.push_back(item(FMTITEM_SECTION, FMT_SECTION_KIND, kSectionKey));
    items.push_back(item(FMTITEM_CODE, FC_DIGIT_ZERO));
    const uint32_t first = CHStoreAddRun(store, items.data(), static_cast<uint32_t>(items.size()));
    if (first == FMT_NO_ITEM) {
        std::fprintf(stderr, "qtxfmt_bench: condition run not stored\n");
        std::abort();
    }
    return first;
}

constexpr int kSlotScale[] = {4, 32, 240, 256};

}  // namespace

void addScaleCases(std::vector<Case> &cases) {
    std::vector<uint32_t> slotFormats;
    for (int slots : kSlotScale) slotFormats.push_back(formatOfSlots(slots));
    for (NumberPath path : {NumberPath::Shortcuts, NumberPath::GenericPass}) {
        const char *name = path == NumberPath::Shortcuts ? "shortcut " : "generic ";
        for (std::size_t k = 0; k < slotFormats.size(); ++k)
            cases.push_back(scaleCase("scale: slots", name + std::to_string(kSlotScale[k]),
                                      slotFormats[k], path));
    }
    for (int conditions : {0, 1, 3})
        cases.push_back(scaleCase("scale: conditions", std::to_string(conditions),
                                  formatOfConditions(conditions)));
    const uint32_t grouped = world().compile("#,##0.00");
    cases.push_back(scaleCase("scale: cache", "hit", grouped));
    cases.push_back(scaleCase("scale: cache", "none (compiled every call)", grouped,
                              NumberPath::Shortcuts, false));
}

void registerThreadBenchmarks() {
    const uint32_t grouped = world().compile("#,##0.00");
    benchmark::RegisterBenchmark("scale threads #,##0.00",
                                 [grouped](benchmark::State &state) {
                                     NumberBuffers buffers;
                                     std::size_t i = 0;
                                     for (auto _ : state)
                                         benchmark::DoNotOptimize(formatOn(
                                             NumberPath::Shortcuts, buffers, grouped,
                                             cycled(fullPrecisionInputs(), i++), world().cache));
                                     state.SetItemsProcessed(state.iterations());
                                 })
        ->Threads(1)
        ->Threads(2)
        ->Threads(4)
        ->Threads(8)
        ->Threads(14)
        ->UseRealTime();
}

}  // namespace qtx::bench
