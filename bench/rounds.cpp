/*
 * Cases are first grouped into comparisons; each group is then warmed up, timed round by round and
 * reduced to quartiles of ratios before the next one starts. One sink passes by reference through
 * all the timing and collects every call's result. The groups point into the caller's vector, so
 * it must stay unchanged until the last group is timed.
 */
#include "rounds.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace qtx::bench {

namespace {

using Clock = std::chrono::steady_clock;

// The members of one comparison, base first.
struct Comparison {
    std::string name;
    std::vector<const Case *> members;
};

std::vector<Comparison> comparisonsOf(const std::vector<Case> &cases) {
    std::vector<Comparison> comparisons;
    std::map<std::string, std::size_t> index;
    for (const Case &c : cases) {
        // An existing entry is left alone by emplace, so `at` gives the position the group got
        // when first met. The map only finds groups; the vector keeps them in order of first
        // appearance.
        auto [at, added] = index.emplace(c.comparison(), comparisons.size());
        if (added) comparisons.push_back(Comparison{c.comparison(), {}});
        comparisons[at->second].members.push_back(&c);
    }
    return comparisons;
}

// Nanoseconds of `block` calls from input `first` on.
double timeBlock(const Case &c, std::size_t first, std::size_t block, std::size_t &sink) {
    const Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < block; ++i) sink += c.call(first + i);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The value at fraction q (0..1) of the sorted `values`.
double quantile(std::vector<double> values, double q) {
    // The rank is rounded down without interpolation: 1001 values at q = 0.25 give k = 250.
    // `values` must not be empty, or the unsigned size() - 1 wraps.
    const std::size_t k = static_cast<std::size_t>(q * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

void timeComparison(const Comparison &comparison, const RoundSettings &settings, std::FILE *out,
                    std::size_t &sink) {
    const std::size_t n = comparison.members.size();
    for (const Case *c : comparison.members) timeBlock(*c, 0, settings.block, sink);  // warm-up
    std::vector<std::vector<double>> ratios(n);
    std::vector<double> times(n);
    for (std::size_t round = 0; round < settings.rounds; ++round) {
        const std::size_t first = round * settings.block;
        // Each round starts with another member, so none always runs first.
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t m = (round + k) % n;
            times[m] = timeBlock(*comparison.members[m], first, settings.block, sink);
        }
        // Ratios wait until the whole round is timed, because the base may run late: with three
        // members, round 1 runs them in the order 1, 2, 0.
        for (std::size_t m = 0; m < n; ++m) ratios[m].push_back(times[m] / times[0]);
    }
    for (std::size_t m = 0; m < n; ++m) {
        std::fprintf(out, "%s\t%s\t%.4f\t%.4f\t%.4f\n", comparison.name.c_str(),
                     comparison.members[m]->impl.c_str(), quantile(ratios[m], 0.5),
                     quantile(ratios[m], 0.25), quantile(ratios[m], 0.75));
    }
    std::fflush(out);
}

}  // namespace

void timeInRounds(const std::vector<Case> &cases, const RoundSettings &settings, std::FILE *out) {
    std::size_t sink = 0;
    for (const Comparison &comparison : comparisonsOf(cases))
        timeComparison(comparison, settings, out, sink);
    if (sink == 1) std::fprintf(stderr, "\n");  // keeps the calls' results alive
}

}  // namespace qtx::bench
