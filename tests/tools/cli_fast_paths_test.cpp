// The command's shortcuts on every value, against what they stand in for:
// the UTF-8 of a result with its ASCII runs copied a byte a unit equals the
// encoder's.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "output.h"
#include "unicode.h"

namespace {

// A UTF-16 text of `length` units: ASCII runs, Latin-1 and other BMP
// characters, surrogate pairs, lone and reversed surrogates.
std::vector<uint16_t> randomUtf16(std::mt19937_64 &rng, std::size_t length) {
    std::vector<uint16_t> units;
    while (units.size() < length) {
        switch (rng() % 8) {
            case 0:
                units.push_back(static_cast<uint16_t>(0x80 + rng() % 0x780));  // two bytes
                break;
            case 1:
                units.push_back(static_cast<uint16_t>(0x800 + rng() % 0xD000));  // three
                break;
            case 2:  // a pair
                units.push_back(static_cast<uint16_t>(0xD800 + rng() % 0x400));
                units.push_back(static_cast<uint16_t>(0xDC00 + rng() % 0x400));
                break;
            case 3:  // a lone half of either kind
                units.push_back(static_cast<uint16_t>(0xD800 + rng() % 0x800));
                break;
            default:
                for (std::size_t n = 1 + rng() % 12; n > 0; --n)
                    units.push_back(static_cast<uint16_t>(rng() % 0x80));
                break;
        }
    }
    units.resize(length);
    return units;
}

TEST(CliUtf8, AsciiRunsGiveTheEncodersText) {
    std::mt19937_64 rng(0x07F8);
    for (int n = 0; n < 20000; ++n) {
        const std::size_t length = n < 600 ? static_cast<std::size_t>(n) : rng() % 600;
        const std::vector<uint16_t> units = randomUtf16(rng, length);
        std::string fast = "prefix:";
        std::string encoder = fast;
        qtx::cli::appendUtf16AsUtf8(units.data(), units.size(), fast);
        qtx::notation::utf16ToUtf8(units.data(), units.size(), encoder);
        ASSERT_EQ(fast, encoder) << "length " << length << ", case " << n;
    }
}

}  // namespace
