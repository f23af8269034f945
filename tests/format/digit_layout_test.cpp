// The fixed-form layout written in one pass against the general layout and
// noise clean-up it stands in for: the same call on both must leave the same
// result, state and whole work text, for every kind of value a sheet holds
// (full precision over many decades, short decimals, values one step from a
// short decimal, rounding noise, whole numbers, random bits) and every
// decimal count, plain and as a percent; and the scientific form in one pass
// against its general layout.
//
// QTXFMT_LAYOUT_VALUES raises the number of random values (default 30,000,
// each at every decimal count) for a longer run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "format/digits.h"
#include "support/bits.h"

namespace {

using qtx::format::DigitLayout;
using qtx::format::DigitState;
using qtx::format::FMTCompiledFormat;
using qtx::format::kWorkTextSize;
using qtx::test::fromBits;

constexpr FMTWCHAR kUntouched = 0xEEEE;

// Every count the one-pass layout takes (0..40), the first it leaves to the
// general one, and the long ones up to the work text's room.
std::vector<uint32_t> decimalCounts() {
    std::vector<uint32_t> counts;
    for (uint32_t d = 0; d <= 42; ++d) counts.push_back(d);
    for (uint32_t d : {64u, 128u, 200u, 253u, 254u, 255u}) counts.push_back(d);
    return counts;
}

struct Prepared {
    bool ok = false;
    DigitState state;
    FMTWCHAR work[kWorkTextSize];
};

void prepare(DigitLayout layout, double value, const FMTCompiledFormat &format, Prepared &out) {
    for (FMTWCHAR &c : out.work) c = kUntouched;
    out.state = DigitState{};
    out.ok = qtx::format::prepareDigitsOn(layout, value, format, 0, out.work, out.state);
}

std::string shown(const Prepared &p) {
    std::string s;
    for (uint32_t i = 0; i < kWorkTextSize && p.work[i] != 0; ++i)
        s += p.work[i] == kUntouched ? '~' : static_cast<char>(p.work[i]);
    return s + " (integer " + std::to_string(p.state.integerCount) + ", fraction " +
           std::to_string(p.state.fractionCount) + ", length " +
           std::to_string(p.state.digitLength) + ")";
}

bool sameState(const DigitState &a, const DigitState &b) {
    return a.integerCount == b.integerCount && a.fractionCount == b.fractionCount &&
           a.exponentLength == b.exponentLength && a.readIndex == b.readIndex &&
           a.exponent == b.exponent && a.digitLength == b.digitLength && a.negative == b.negative &&
           a.scientific == b.scientific && a.shortExponent == b.shortExponent;
}

// The values: each kind drawn in turn from a fixed-seed generator.
std::vector<double> values(std::size_t count) {
    std::mt19937_64 rng(0x1A407u);
    auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
    auto sign = [&](double v) { return (rng() & 1) != 0 ? -v : v; };
    auto shortDecimal = [&] {
        const int digits = 1 + static_cast<int>(rng() % 15);
        const double n = std::floor(unit() * std::pow(10.0, digits));
        return n / std::pow(10.0, static_cast<int>(rng() % 21));
    };
    std::vector<double> out;
    out.reserve(count + 64);
    for (std::size_t i = 0; out.size() < count; ++i) {
        switch (i % 6) {
            case 0:  // full precision, decades 1E-25 .. 1E+20
                out.push_back(
                    sign((1.0 + 9.0 * unit()) * std::pow(10.0, static_cast<int>(rng() % 46) - 25)));
                break;
            case 1:
                out.push_back(sign(shortDecimal()));
                break;
            case 2: {  // one step or a few from a short decimal: runs of 9s and 0s
                double v = shortDecimal();
                for (int steps = 1 + static_cast<int>(rng() % 3); steps > 0; --steps)
                    v = std::nextafter(v, (rng() & 1) != 0 ? HUGE_VAL : 0.0);
                out.push_back(sign(v));
                break;
            }
            case 3:  // sums and products of short decimals, the noise of arithmetic
                out.push_back(sign(shortDecimal() * 0.1 + shortDecimal() * 0.01));
                break;
            case 4:  // whole numbers, and whole numbers with a tiny part
                out.push_back(sign(std::floor(unit() * std::pow(10.0, rng() % 17)) +
                                   ((rng() & 1) != 0 ? 0.0 : 1e-7 * unit())));
                break;
            default: {  // random bits, finite
                const double v = fromBits(rng());
                out.push_back(std::isfinite(v) ? v : unit());
                break;
            }
        }
    }
    out.insert(out.end(), {0.0,
                           -0.0,
                           0.1 + 0.2,
                           1.29999,
                           1.299999,
                           0.0000129999999,
                           9.999996,
                           99.999999,
                           999999999999999.0,
                           1e15,
                           1e16,
                           0.5,
                           1e-16,
                           1e-17,
                           1.5e-16,
                           123456789012345.0,
                           0.30000000000000004,
                           1.2000000001,
                           0.000099999999,
                           1234.5,
                           0.005,
                           0.995,
                           9.995});
    return out;
}

std::size_t valueCount() {
    if (const char *n = std::getenv("QTXFMT_LAYOUT_VALUES")) {
        const unsigned long long parsed = std::strtoull(n, nullptr, 10);
        if (parsed > 0) return static_cast<std::size_t>(parsed);
    }
    return 30000;
}

TEST(FixedDigitLayout, EqualsTheGeneralLayoutForEveryValueAndDecimalCount) {
    const std::vector<uint32_t> counts = decimalCounts();
    Prepared direct;
    Prepared general;
    std::size_t checked = 0;
    for (double value : values(valueCount())) {
        for (uint32_t flags : {CF_DIGITS, CF_DIGITS | CF_PERCENT}) {
            for (uint32_t decimals : counts) {
                FMTCompiledFormat format{};
                format.flags = flags;
                format.integerDigits = 1;
                format.fractionDigits = decimals;
                prepare(DigitLayout::Shortcuts, value, format, direct);
                prepare(DigitLayout::General, value, format, general);
                ASSERT_TRUE(direct.ok == general.ok && sameState(direct.state, general.state) &&
                            std::memcmp(direct.work, general.work, sizeof direct.work) == 0)
                    << std::hexfloat << value << " (" << std::defaultfloat << value << "), "
                    << decimals << " decimals, flags " << flags << ": " << shown(direct)
                    << " against " << shown(general);
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 2900000u);
}

// The scientific form in one pass against the general one, with one to five
// integer placeholders (engineering notation from two on), plain and as a
// percent.
TEST(ScientificDigitLayout, EqualsTheGeneralLayoutForEveryValueAndPlaceholderCount) {
    Prepared direct;
    Prepared general;
    for (double value : values(valueCount())) {
        for (uint32_t flags : {CF_DIGITS | CF_EXPONENT, CF_DIGITS | CF_EXPONENT | CF_PERCENT}) {
            for (uint32_t integer = 0; integer <= 5; ++integer) {
                FMTCompiledFormat format{};
                format.flags = flags;
                format.integerDigits = integer;
                format.fractionDigits = 2;
                format.exponentDigits = 2;
                prepare(DigitLayout::Shortcuts, value, format, direct);
                prepare(DigitLayout::General, value, format, general);
                ASSERT_TRUE(direct.ok == general.ok && sameState(direct.state, general.state) &&
                            std::memcmp(direct.work, general.work, sizeof direct.work) == 0)
                    << std::hexfloat << value << " (" << std::defaultfloat << value << "), "
                    << integer << " integer placeholders, flags " << flags << ": " << shown(direct)
                    << " against " << shown(general);
            }
        }
    }
}

// The General format also lays out the fixed form (below 1E+20): the one
// value each of the kinds above at its decimal count of 0.
TEST(FixedDigitLayout, EqualsTheGeneralLayoutUnderGeneral) {
    Prepared direct;
    Prepared general;
    FMTCompiledFormat format{};
    format.flags = CF_GENERAL;
    for (double value : values(200000)) {
        prepare(DigitLayout::Shortcuts, value, format, direct);
        prepare(DigitLayout::General, value, format, general);
        ASSERT_TRUE(sameState(direct.state, general.state) &&
                    std::memcmp(direct.work, general.work, sizeof direct.work) == 0)
            << std::hexfloat << value << ": " << shown(direct) << " against " << shown(general);
    }
}

}  // namespace
