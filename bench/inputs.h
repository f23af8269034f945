// The fixed inputs every benchmark case formats: the same values for our
// formatter and for each peer, so that their figures compare.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qtx::bench {

// The "typical" set: about a thousand doubles of magnitudes 1E-6 to 1E12,
// both signs: a quarter each of full-precision values, cents, whole numbers
// and three-decimal values, the mix a sheet of figures holds. Fixed: the
// same on every run.
const std::vector<double> &numberInputs();

// The "full precision" set: about a thousand doubles +-m * 10^d with m
// uniform in [1, 10) (53 random bits), d uniform in -2..8 and a random sign.
// None reaches the cheap digit tiers of whole numbers or short decimals, so
// the goals are judged on this set.
const std::vector<double> &fullPrecisionInputs();

// A named input set of numbers, as the tables show it.
struct NumberInputSet {
    const char *name;
    const std::vector<double> *values;
};

// Both number sets, typical first.
std::vector<NumberInputSet> numberInputSets();

// The first `count` numbers of the set named `set` ("typical" or "full
// precision"): the tables above are their first thousand or so.
std::vector<double> drawNumbers(const std::string &set, std::size_t count);

// Date serials of the 1900 system between 1900 and 2100, each with a time
// of day in whole seconds.
const std::vector<double> &dateInputs();

// Counter values 1..999 (the range Roman numerals of a list take).
const std::vector<int> &counterInputs();

// Input `index` of a table, cycling.
template <typename T>
const T &cycled(const std::vector<T> &table, std::size_t index) {
    return table[index % table.size()];
}

// Serial day of 1970-01-01 in the 1900 system: the offset to Unix time.
constexpr double kUnixEpochSerial = 25569.0;

}  // namespace qtx::bench
