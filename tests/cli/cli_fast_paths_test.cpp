// The command's two shortcuts on every value, against what they stand in
// for: the UTF-8 of a result with its ASCII runs copied a byte a unit equals
// the encoder's, and a value is read as a number before it is tried as a
// date or time because no text reads as both.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cli/output.h"
#include "cli/parse.h"
#include "notation/notation.h"

namespace {

using qtx::cli::Calendar;
using qtx::cli::CivilDateTime;
using qtx::cli::CivilRead;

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

// Texts of every shape near both readers: numbers written every way, dates
// and times, and random strings over the characters both read.
std::vector<std::string> valueTexts() {
    std::mt19937_64 rng(0xDA7E);
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "+1",
                                      "1e5",
                                      "1E-05",
                                      "inf",
                                      "-infinity",
                                      "nan",
                                      "12:30",
                                      "12:30:15",
                                      "12:30:15.5",
                                      "2024-03-01",
                                      "1900-02-29",
                                      "2023-02-29",
                                      "2024-03-01T13:30",
                                      "2024-03-01 13:30:15",
                                      " 12:30 ",
                                      "12345",
                                      "1234-5678",
                                      "2024-13-01",
                                      "24:00",
                                      "0x1p3",
                                      "1.5e+300"};
    const char alphabet[] = "0123456789:-.eE+ T";
    for (int n = 0; n < 200000; ++n) {
        std::string s;
        for (std::size_t k = 1 + rng() % 20; k > 0; --k)
            s += alphabet[rng() % (sizeof alphabet - 1)];
        texts.push_back(s);
    }
    for (int n = 0; n < 50000; ++n) {
        const double v =
            std::ldexp(static_cast<double>(rng() >> 11), static_cast<int>(rng() % 200) - 150);
        char buffer[64];
        const std::chars_format forms[] = {std::chars_format::fixed, std::chars_format::scientific,
                                           std::chars_format::general};
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, (rng() & 1) ? -v : v, forms[rng() % 3]);
        texts.emplace_back(buffer, r.ptr);
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", static_cast<int>(rng() % 10000),
                      static_cast<int>(rng() % 14), static_cast<int>(rng() % 33));
        texts.emplace_back(date);
    }
    return texts;
}

TEST(CliValues, NoTextReadsAsBothANumberAndADateOrTime) {
    std::size_t numbers = 0;
    std::size_t civil = 0;
    for (const std::string &text : valueTexts()) {
        double value = 0.0;
        const bool number = qtx::cli::parseNumber(text, value);
        for (Calendar calendar : {Calendar::Gregorian, Calendar::Spreadsheet1900}) {
            CivilDateTime when;
            const CivilRead read = qtx::cli::parseCivil(text, calendar, when);
            ASSERT_FALSE(number && read != CivilRead::NotCivil) << "'" << text << "'";
            civil += read != CivilRead::NotCivil ? 1 : 0;
        }
        numbers += number ? 1 : 0;
    }
    // Both readers were reached many times.
    EXPECT_GT(numbers, 50000u);
    EXPECT_GT(civil, 10000u);
}

}  // namespace
