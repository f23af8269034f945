// A benchmark case: one formatter (ours or a peer) applied to one kind of
// input. The same cases run under Google Benchmark (time per call) and under
// callgrind (instructions per call), so both tables measure the same code.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxfmt.h"
#include "qtxut_host.h"

namespace qtx::bench {

struct Case {
    Case(std::string group_, std::string impl_, std::function<std::size_t(std::size_t)> call_,
         std::string inputs_ = {})
        : group(std::move(group_)),
          impl(std::move(impl_)),
          call(std::move(call_)),
          inputs(std::move(inputs_)) {}

    std::string group;  // what is formatted, e.g. "#,##0.00"
    std::string impl;   // who formats it: "qtxfmt" or the peer's name
    // Formats input `index` of the case's table (cycling); returns the
    // characters written, which the caller keeps from being optimised away.
    std::function<std::size_t(std::size_t)> call;
    // The input set it formats ("typical", "full precision"), or empty for
    // the cases with one set of their own (dates, counters, scales).
    std::string inputs;

    // "GROUP [INPUTS] | IMPL": the members of one comparison share the part
    // before " | ".
    std::string comparison() const { return inputs.empty() ? group : group + " [" + inputs + "]"; }
    std::string name() const { return comparison() + " | " + impl; }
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
    // The same under the display rules: the run and the numberFlags that
    // carry the rules to FMTFormatNumber.
    struct Compiled {
        uint32_t formatId;
        uint32_t numberFlags;
    };
    Compiled compileForDisplay(const char *code) const;

    // Stores a run built item by item through the C interface, as an engine
    // that writes its own items does: `spelling` holds one item per
    // character, '0' '#' '?' the digit placeholders, '.' the point, ','
    // the thousands code, '/' the fraction code of two digits, 'y' 'm' 'd'
    // 'h' 'n' 's' the two-digit date and time fields (four for the year),
    // ':' the time separator; any other character is a one-character text
    // item.
    uint32_t build(const char *spelling) const;
};

World &world();

// Our cases, then every peer the build found.
void addOwnCases(std::vector<Case> &cases);
void addPeerCases(std::vector<Case> &cases);

// The scale cases: one formatter against itself as the slots of a format
// grow (shortcut and output pass), as conditions are added, and with and
// without the cache. The first member of each group is its base.
void addScaleCases(std::vector<Case> &cases);

// Every case: ours, the peers', the scales; the members of one comparison
// are grouped in this order with ours (or the scale's base) first.
std::vector<Case> allCases();

// Registers the thread scale with Google Benchmark: calls per second of
// threads sharing one cache and one store.
void registerThreadBenchmarks();

}  // namespace qtx::bench
