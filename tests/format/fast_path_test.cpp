// The plain-number shortcut against the output pass it stands in for: the
// same call on both paths must leave the same text, result, terminator,
// untouched room beyond the capacity, and work text, for every value,
// plain-number shape, locale and text size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "format/compile.h"
#include "format/format_notation.h"
#include "join/driver.h"
#include "support/fixtures.h"

namespace {

using qtx::join::NumberPath;
using namespace qtx::test;

constexpr FMTWCHAR kSentinel = 0xEEEE;
constexpr uint32_t kSentinelRoom = 8;
constexpr uint32_t kTextSizes[] = {0, 1, 2, 3, 5, 8, 12, 256};

// What one call leaves behind.
struct Outcome {
    uint32_t result = 0;
    std::vector<FMTWCHAR> text;  // textSize characters and the sentinel room
    std::vector<FMTWCHAR> work;
};

Outcome formatOn(NumberPath path, CHHANDLE chunks, uint32_t formatId, double value,
                 uint32_t textSize, UTCACHE cache, DAHANDLE options, uint32_t numberFlags) {
    Outcome o;
    o.text.assign(textSize + kSentinelRoom, kSentinel);
    o.work.assign(256, 0x5A5A);
    o.result = qtx::join::formatNumberOn(path, nullptr, chunks, o.text.data(), textSize, formatId,
                                         value, 0, 0, numberFlags, nullptr, nullptr, cache,
                                         o.work.data(), 0, options);
    return o;
}

// The text as far as the sentinel room, non-ASCII characters as '?'.
std::string shown(const std::vector<FMTWCHAR> &text) {
    std::string s = "\"";
    for (FMTWCHAR c : text)
        s += c == kSentinel ? '~' : c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    return s + "\"";
}

// The plain-number shapes: integer placeholders 1..6 ('0' and '#' mixed, with
// and without grouping), 0..10 decimals, literals before and after or none.
std::vector<std::string> plainShapes() {
    const char *integers[] = {"0",     "#",      "00",     "#0",      "0#",     "#,##0", "#,#0",
                              "0,000", "##0",    "000",    "###",     "#,###",  "0000",  "#,##,0",
                              "00000", "##,##0", "000000", "###,##0", "#,##0#", ",0",    "0,0"};
    const char *literals[][2] = {{"", ""}, {"'$ '", ""}, {"", "' kg'"}, {"'Q1 '", "'x9'"}};
    std::vector<std::string> shapes;
    for (const char *integer : integers)
        for (int decimals = 0; decimals <= 10; ++decimals)
            for (const auto &lit : literals) {
                std::string s = std::string(lit[0]) + integer;
                if (decimals > 0) s += "." + std::string(decimals, '0');
                shapes.push_back(s + lit[1]);
            }
    return shapes;
}

// Near relatives the shortcut leaves to the pass; they must agree too.
const char *const kOtherShapes[] = {
    "0.",    "0,",      "#.##",   "0.0#", "?0.00", "0%",  "0.00E+00",
    "0'a'0", "0.0'a'0", "0.00.0", "G",    "0$",    "00,", "#,###,###,###,##0.00"};

FMTLocaleInfo zeroedLocale() { return FMTLocaleInfo{}; }
FMTLocaleInfo zeroThousands() {
    FMTLocaleInfo l{};
    l.decimalSeparator = '.';
    return l;
}
// Separators that are digits, which the shortcut leaves to the pass.
FMTLocaleInfo digitSeparators() {
    FMTLocaleInfo l{};
    l.decimalSeparator = '5';
    l.thousandsSeparator = '0';
    return l;
}

// A fixture with every shape stored once, one cache and the locales.
class PlainNumberPaths : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const std::string &s : plainShapes()) plainIds_.push_back(store_.addRun(itemsOf(s)));
        for (const char *s : kOtherShapes) otherIds_.push_back(store_.addRun(itemsOf(s)));
        for (const char *name : {"en-US", "de-DE", "fr-FR"})
            options_.push_back(std::make_unique<Options>(name));
        options_.push_back(std::make_unique<Options>());
        options_.back()->setLocale(zeroedLocale());
        options_.push_back(std::make_unique<Options>());
        options_.back()->setLocale(zeroThousands());
        options_.push_back(std::make_unique<Options>());
        options_.back()->setLocale(digitSeparators());
    }

    // Formats on both paths and compares everything the call leaves.
    void expectSame(uint32_t formatId, double value, uint32_t textSize, size_t locale,
                    uint32_t numberFlags = 0) {
        DAHANDLE options = options_[locale]->get();
        const Outcome fast = formatOn(NumberPath::Shortcuts, store_, formatId, value, textSize,
                                      cache_, options, numberFlags);
        const Outcome generic = formatOn(NumberPath::GenericPass, store_, formatId, value, textSize,
                                         cache_, options, numberFlags);
        const bool same =
            fast.result == generic.result && fast.text == generic.text && fast.work == generic.work;
        bool sentinelKept = true;
        for (uint32_t i = textSize; i < textSize + kSentinelRoom; ++i)
            sentinelKept = sentinelKept && fast.text[i] == kSentinel;
        if (!same || !sentinelKept) {
            ++failures_;
            if (failures_ <= 10) {
                ADD_FAILURE() << "format id " << formatId << " value " << std::hexfloat << value
                              << std::defaultfloat << " (" << value << ") textSize " << textSize
                              << " locale " << locale << " flags " << numberFlags << ": result "
                              << fast.result << " vs " << generic.result << ", text "
                              << shown(fast.text) << " vs " << shown(generic.text) << ", work "
                              << (fast.work == generic.work ? "same" : "differs") << ", sentinel "
                              << (sentinelKept ? "kept" : "overwritten");
            }
        }
    }

    Store store_;
    Cache cache_;
    std::vector<std::unique_ptr<Options>> options_;
    std::vector<uint32_t> plainIds_;
    std::vector<uint32_t> otherIds_;
    int failures_ = 0;
};

// Values where rounding, carries, grouping, noise and signs meet.
const double kEdgeValues[] = {0.0,
                              -0.0,
                              9.995,
                              -9.995,
                              9.999,
                              999.999,
                              99999.995,
                              999999.5,
                              0.5,
                              -0.5,
                              -0.4999,
                              -0.001,
                              0.005,
                              0.0049999,
                              0.30000000000000004,
                              1.2000000001,
                              -1.2000000001,
                              0.1 + 0.2,
                              123456789.125,
                              1e15 + 0.5,
                              1e20,
                              -1e20,
                              1e-12,
                              std::numeric_limits<double>::denorm_min(),
                              -std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::min(),
                              0.99999999999,
                              9999999.9999999,
                              1.0000000000001,
                              1234.5,
                              -1234.5,
                              999.995,
                              -999.995,
                              999.994999,
                              0.995,
                              -0.005,
                              0.05,
                              99.95,
                              123456789012345.6,
                              999999999999999.9,
                              -999999999999999.4,
                              9999999999999.995,
                              0.00001234,
                              -0.0000099999,
                              1e-16,
                              5e-17,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};

// A random value: magnitudes 1E-12..1E20 of both signs, with many of the
// ties, integers and near-carries the edge table has one of each.
double randomValue(std::mt19937_64 &rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double sign = (rng() & 1) != 0 ? -1.0 : 1.0;
    const double magnitude = std::pow(10.0, -12.0 + 32.0 * unit(rng));
    switch (rng() % 8) {
        case 0:  // full precision
            return sign * magnitude;
        case 1:  // a whole number
            return sign * std::floor(magnitude);
        case 2: {  // a tie x.xx5 at some number of decimals
            const int decimals = static_cast<int>(rng() % 11);
            const double scale = std::pow(10.0, decimals);
            return sign * (std::floor(magnitude * scale) + 0.5) / scale;
        }
        case 3: {  // just below a power of ten: 9.995, 99999.995, 0.0999999
            const int digits = static_cast<int>(rng() % 18);
            const int decimals = static_cast<int>(rng() % 11);
            return sign * (std::pow(10.0, digits % 8) - 0.5 * std::pow(10.0, -decimals));
        }
        case 4:  // cents with noise
            return sign * (std::floor(magnitude * 100.0) / 100.0 + 1e-11);
        case 5: {  // any bit pattern (subnormals included), kept finite
            uint64_t bits = rng();
            double d = 0;
            std::memcpy(&d, &bits, sizeof d);
            return std::isfinite(d) ? d : sign;
        }
        case 6:  // a subnormal
            return sign * std::numeric_limits<double>::denorm_min() *
                   static_cast<double>(rng() % 1000000);
        default:  // a few decimals
            return sign * std::floor(magnitude * 1000.0) / 1000.0;
    }
}

TEST_F(PlainNumberPaths, CompilationRecognisesExactlyThePlainShapes) {
    auto shapeOf = [&](uint32_t id) {
        qtx::format::CompileRequest request;
        request.chunks = store_;
        request.formatId = id;
        qtx::format::FMTCompiledFormat record{};
        qtx::format::Redirect redirect{FMT_NO_ITEM, 0.0};
        EXPECT_TRUE(qtx::format::compileRun(request, record, redirect));
        return record.numberShape;
    };
    for (size_t i = 0; i < plainIds_.size(); ++i)
        EXPECT_NE(shapeOf(plainIds_[i]), 0u) << plainShapes()[i];
    for (size_t i = 0; i < otherIds_.size(); ++i)
        EXPECT_EQ(shapeOf(otherIds_[i]), 0u) << kOtherShapes[i];
}

// Under the display rules the plain number's digit string and text are
// made the same way (the rules rewrite only a zero integer under '#').
TEST_F(PlainNumberPaths, EdgeValuesGiveTheSameCallOnBothPathsUnderBothRuleSets) {
    std::vector<uint32_t> ids = plainIds_;
    ids.insert(ids.end(), otherIds_.begin(), otherIds_.end());
    for (uint32_t flags : {0u, uint32_t{FMTNUM_DISPLAY_RULES}})
        for (uint32_t id : ids)
            for (double value : kEdgeValues)
                for (uint32_t textSize : kTextSizes)
                    for (size_t locale = 0; locale < options_.size(); ++locale)
                        expectSame(id, value, textSize, locale, flags);
    EXPECT_EQ(failures_, 0);
}

// Literals that fill the text: the number fits and what follows it is cut,
// or the literals before it leave the number no room.
TEST_F(PlainNumberPaths, LiteralsThatFillTheTextGiveTheSameCallOnBothPaths) {
    std::vector<uint32_t> ids;
    for (size_t n : {200u, 236u, 240u, 244u, 245u, 246u, 247u, 248u, 250u, 251u, 252u, 254u}) {
        const std::string x(n, 'x');
        for (const char *number : {"0.00", "#,##0.00", "0", "#,##0"}) {
            ids.push_back(store_.addRun(itemsOf(number + ("'" + x + "'"))));
            ids.push_back(store_.addRun(itemsOf("'" + x + "'" + number)));
            ids.push_back(store_.addRun(
                itemsOf("'" + x.substr(n / 2) + "'" + number + "'" + x.substr(n / 2) + "'")));
        }
    }
    for (uint32_t id : ids)
        for (double value : kEdgeValues)
            for (uint32_t textSize : {3u, 12u, 200u, 250u, 255u, 256u})
                expectSame(id, value, textSize, 0);
    EXPECT_EQ(failures_, 0);
}

TEST_F(PlainNumberPaths, RandomCallsUnderTheDisplayRulesGiveTheSameCallOnBothPaths) {
    std::mt19937_64 rng(20270101);
    for (int n = 0; n < 300000; ++n) {
        const double value = randomValue(rng);
        const uint32_t id = plainIds_[rng() % plainIds_.size()];
        const uint32_t textSize = (rng() % 2) == 0 ? 256 : kTextSizes[rng() % 8];
        expectSame(id, value, textSize, rng() % options_.size(), FMTNUM_DISPLAY_RULES);
    }
    EXPECT_EQ(failures_, 0);
}

TEST_F(PlainNumberPaths, AMillionRandomCallsGiveTheSameCallOnBothPaths) {
    std::mt19937_64 rng(20261222);
    for (int n = 0; n < 1000000; ++n) {
        const double value = randomValue(rng);
        const uint32_t id = (rng() % 16) == 0 ? otherIds_[rng() % otherIds_.size()]
                                              : plainIds_[rng() % plainIds_.size()];
        const uint32_t textSize = (rng() % 2) == 0 ? 256 : kTextSizes[rng() % 8];
        expectSame(id, value, textSize, rng() % options_.size());
    }
    EXPECT_EQ(failures_, 0);
}

}  // namespace
