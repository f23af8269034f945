// Interleaved timing: the members of one comparison (ours and its peers, or
// the members of a scale) take turns in many short blocks of calls, so that
// whatever slows the machine for a while slows them all alike. Each round
// times one block of every member on the same inputs; the figure of a member
// is the median over the rounds of its time divided by the first member's.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "cases.h"

namespace qtx::bench {

struct RoundSettings {
    std::size_t rounds = 1001;  // blocks per member
    std::size_t block = 128;    // calls per block
};

// Times every comparison of `cases` (members grouped by Case::comparison(),
// the first met being the base) and writes one line per member to `out`:
//   COMPARISON<TAB>IMPL<TAB>median ratio<TAB>first quartile<TAB>third quartile
// where a ratio is the member's block time over the base's in the same round
// (1 for the base itself).
void timeInRounds(const std::vector<Case> &cases, const RoundSettings &settings, std::FILE *out);

}  // namespace qtx::bench
