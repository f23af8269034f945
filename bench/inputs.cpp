// The input tables, drawn from a fixed-seed generator whose arithmetic is our
// own (the standard distributions differ between library implementations).
#include "inputs.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace qtx::bench {

namespace {

// Turns fixed seeds into the tables of numbers, date serials and counters that the cases format.
// Each table is a function-local static, filled on the first request and handed out by reference
// from then on, so a case can keep that reference. Each table also starts a generator of its own,
// so its contents do not depend on which table is requested first.
constexpr std::size_t kTableSize = 1024;

// SplitMix64: small, fast and the same everywhere.
class Generator {
  public:
    explicit Generator(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        // Unsigned addition wraps modulo 2^64 and the step is odd, so the state takes all 2^64
        // values before it repeats.
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1) with 53 random bits.
    double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // n must not be 0. The remainder slightly favours low results, by a negligible share for
    // ranges up to 86400.
    uint64_t below(uint64_t n) { return next() % n; }

  private:
    uint64_t state_;
};

double drawNumber(Generator &g, std::size_t index) {
    // Magnitude 10^-6 .. 10^12, spread evenly over the decades.
    const double magnitude = std::pow(10.0, -6.0 + 18.0 * g.unit());
    double v = magnitude;
    // Small magnitudes can round away entirely: 0.004 becomes 0 as cents, and the sign applied
    // below can make that -0.0.
    switch (index % 4) {
        case 0:
            break;  // full precision
        case 1:
            v = std::round(v * 100.0) / 100.0;
            break;  // cents
        case 2:
            v = std::round(v);
            break;  // whole numbers
        case 3:
            v = std::round(v * 1000.0) / 1000.0;
            break;  // three decimals
    }
    return (g.next() & 1) != 0 ? -v : v;
}

double drawFullPrecision(Generator &g) {
    constexpr int kLowestDecade = -2;
    constexpr int kDecades = 11;  // -2..8
    const double m = 1.0 + 9.0 * g.unit();
    // A statement of its own, so that the draws come in a fixed order; below(11) gives 0..10,
    // hence d from -2 to 8.
    const int d = kLowestDecade + static_cast<int>(g.below(kDecades));
    const double v = m * std::pow(10.0, d);
    return (g.next() & 1) != 0 ? -v : v;
}

constexpr uint64_t kTypicalSeed = 0x51CE0F00Dull;
constexpr uint64_t kFullPrecisionSeed = 0xF011DEC1ull;

}  // namespace

const std::vector<double> &numberInputs() {
    static const std::vector<double> table = drawNumbers("typical", kTableSize);
    return table;
}

const std::vector<double> &fullPrecisionInputs() {
    static const std::vector<double> table = drawNumbers("full precision", kTableSize);
    return table;
}

std::vector<double> drawNumbers(const std::string &set, std::size_t count) {
    const bool full = set == "full precision";
    // Any name but "full precision" selects the typical set. Starting afresh makes a longer draw
    // begin with the values of a shorter one.
    Generator g(full ? kFullPrecisionSeed : kTypicalSeed);
    std::vector<double> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(full ? drawFullPrecision(g) : drawNumber(g, i));
    return values;
}

std::vector<NumberInputSet> numberInputSets() {
    return {{"typical", &numberInputs()}, {"full precision", &fullPrecisionInputs()}};
}

const std::vector<double> &dateInputs() {
    static const std::vector<double> table = [] {
        Generator g(0xDA7E5ull);
        constexpr uint64_t kFirstDay = 1;     // 1900-01-01
        constexpr uint64_t kLastDay = 73050;  // 2099-12-31
        std::vector<double> serials;
        for (std::size_t i = 0; i < kTableSize; ++i) {
            const double day = static_cast<double>(kFirstDay + g.below(kLastDay - kFirstDay + 1));
            const double second = static_cast<double>(g.below(86400));
            // second is at most 86399, so the fraction stays below 1 and the day is kept; 43200
            // adds 0.5.
            serials.push_back(day + second / 86400.0);
        }
        return serials;
    }();
    return table;
}

const std::vector<int> &counterInputs() {
    static const std::vector<int> table = [] {
        Generator g(0xC0047ull);
        std::vector<int> values;
        for (std::size_t i = 0; i < kTableSize; ++i)
            values.push_back(static_cast<int>(1 + g.below(999)));
        return values;
    }();
    return table;
}

}  // namespace qtx::bench
