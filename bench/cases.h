// A benchmark case: one formatter (ours or a peer) applied to one kind of
// input. The same cases run under Google Benchmark (time per call) and under
// callgrind (instructions per call), so both tables measure the same code.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxfmt.h"
#include "qtxut_host.h"

namespace qtx::bench {

struct Case {
    std::string group;  // what is formatted, e.g. "#,##0.00 cached"
    std::string impl;   // who formats it: "qtxfmt" or the peer's name
    // Formats input `index` of the case's table (cycling); returns the
    // characters written, which the caller keeps from being optimised away.
    std::function<std::size_t(std::size_t)> call;

    std::string name() const { return group + " | " + impl; }
};

// The store, cache and options our cases share, with the formats compiled
// into the store. Built once; read-only while benchmarks run.
struct World {
    World();
    ~World();
    World(const World &) = delete;
    World &operator=(const World &) = delete;

    CHHANDLE store = nullptr;
    UTCACHE cache = nullptr;
    DAHANDLE options = nullptr;

    // Compiles format-code text into the store; aborts on a bad code.
    uint32_t compile(const char *code) const;
};

World &world();

// Our cases, then every peer the build found.
void addOwnCases(std::vector<Case> &cases);
void addPeerCases(std::vector<Case> &cases);

std::vector<Case> allCases();

// Registers the scale benchmarks (slots, conditions, threads) with Google
// Benchmark; they measure one formatter against itself.
void registerScaleBenchmarks();

}  // namespace qtx::bench
