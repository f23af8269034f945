// The fixed inputs every benchmark case formats: the same values for our
// formatter and for each peer, so that their figures compare.
#pragma once

#include <cstddef>
#include <vector>

namespace qtx::bench {

// About a thousand doubles of magnitudes 1E-6 to 1E12, both signs: a quarter
// each of full-precision values, cents, whole numbers and three-decimal
// values, the mix a sheet of figures holds. Fixed: the same on every run.
const std::vector<double> &numberInputs();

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
