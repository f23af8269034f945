// The declared capacity of the text: FMTFormatNumber writes nothing at or
// past index min(textSize, 256) - 1 except its terminator, which stands at
// the result; textSize 0 writes nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "format_notation.h"
#include "support/fixtures.h"

namespace {

using namespace qtx::test;

// Formats values under many declared text sizes and checks which units of an oversized, marked
// buffer have changed. Each test stores a format, takes its full text from formatNumber and hands
// both to expectWithinCapacity, which repeats the call with a smaller or larger size. Fixed tables
// cover chosen formats and boundary sizes, and a seeded generator adds mixed runs of codes and
// literals. Two tests look at the cut text itself instead, for boolean words and for very long
// numbers.
constexpr FMTWCHAR kSentinel = 0xEEEE;

// Formats into a sentinel-filled buffer far larger than the declared size
// and checks every index the call may not touch.
void expectWithinCapacity(CHHANDLE chunks, uint32_t formatId, double value, uint32_t textSize,
                          const std::u16string &fullText) {
    // The buffer holds 600 units while callers declare up to 4096, which works only because the
    // formatter caps the size at 256.
    std::vector<FMTWCHAR> buffer(600, kSentinel);
    std::vector<FMTWCHAR> work(256, 0);
    uint32_t result =
        FMTFormatNumber(nullptr, chunks, buffer.data(), textSize, formatId, value, 0, 0, 0, nullptr,
                        nullptr, nullptr, work.data(), 0, usEnglishOptions());
    const std::string where = "size " + std::to_string(textSize) + " for " + toUtf8(fullText);
    // Size 0 has to leave before the limit is computed, since 0 - 1 in unsigned arithmetic would
    // give 4294967295.
    if (textSize == 0) {
        EXPECT_EQ(result, 0u) << where;
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](FMTWCHAR c) {
            return c == kSentinel;
        })) << where;
        return;
    }
    const uint32_t limit = std::min<uint32_t>(textSize, 256) - 1;
    // An assertion that ends the helper, because result is used as an index right below.
    ASSERT_LE(result, limit) << where;
    EXPECT_EQ(buffer[result], 0) << where;
    // Starts just after the terminator and not at the limit, so units inside the room but past the
    // text must be untouched as well.
    for (uint32_t i = result + 1; i < buffer.size(); ++i)
        ASSERT_EQ(buffer[i], kSentinel) << where << " index " << i;
    // From 256 on the cap decides, so the text must equal the full one exactly.
    if (textSize >= 256) {
        EXPECT_EQ(std::u16string(buffer.begin(), buffer.begin() + result), fullText) << where;
    } else {
        // A cut text is a prefix of the full text, up to carries and
        // regrouping that may differ at the cut; it never runs longer.
        EXPECT_LE(result, fullText.size()) << where;
    }
}

struct Case {
    const char *format;
    double value;
};

TEST(Capacity, EveryCodeStaysWithinTheDeclaredSize) {
    Store store;
    const std::u16string longText(300, u'x');
    const Case cases[] = {
        {"#,##0.00", -1234567.891},
        {"0.00E00", 9.9996e99},
        {"G", 1.23456789e-25},
        {"G' kg'", -3.5},
        {"B", 1},
        {"B", 0},
        {"R*", 1e300},
        {"'abc'0.00", 9.999},
        {"$#,##0.00", -999.999},
        {"V", -1234.5},
        {"0", 1e300},
        {"0.00", 1e-300},
        {"0%", 1e306},
        {"0E+000", 1e-300},
    };
    for (const Case &c : cases) {
        uint32_t id = store.addRun(itemsOf(c.format));
        const std::u16string full = formatNumber(store, id, c.value);
        // The sizes crowd around the two edges: no room or only a terminator at the low end, and
        // 255, 256 and 257 on both sides of the cap.
        for (uint32_t size : {0u, 1u, 2u, 3u, 4u, 5u, 7u, 10u, 30u, 255u, 256u, 257u, 1000u})
            expectWithinCapacity(store, id, c.value, size, full);
    }
    // 300 literal characters and a digit make 301, more than the 255 that fit beside the
    // terminator.
    uint32_t longRun = store.addRun({text(longText), code(FC_DIGIT_ZERO)});
    const std::u16string full = formatNumber(store, longRun, 5);
    EXPECT_EQ(full.size(), 255u) << "cut at 255 characters";
    for (uint32_t size : {0u, 1u, 100u, 255u, 256u, 4096u})
        expectWithinCapacity(store, longRun, 5, size, full);
}

TEST(Capacity, SpecialValueWordAndGeneralRecord) {
    Store store;
    const double infinity = 1.0 / 0.0;
    // Both infinities give a word in place of digits, and 0.1 + 0.2 has no short exact decimal
    // form; FMT_NO_ITEM formats them without a stored run.
    for (double v : {infinity, -infinity, 0.1 + 0.2}) {
        const std::u16string full = formatNumber(store, FMT_NO_ITEM, v);
        for (uint32_t size : {0u, 1u, 2u, 4u, 9u, 10u, 256u})
            expectWithinCapacity(store, FMT_NO_ITEM, v, size, full);
    }
}

TEST(Capacity, BooleanWordsAreFetchedWithTheRoomLeft) {
    Store store;
    uint32_t id = store.addRun(itemsOf("'ab'B"));
    NumberCall call;
    call.chunks = store;
    call.formatId = id;
    call.value = 0;
    // Five units hold four characters and the terminator. The literal "ab" takes two, which leaves
    // two for the word, so FALSE is cut to "FA".
    call.textSize = 5;
    Formatted f = format(call);
    EXPECT_EQ(f.utf8(), "abFA");
    EXPECT_EQ(f.buffer[4], 0);
}

TEST(Capacity, HugeFixedFormValuesKeepTheirFirst255Characters) {
    Store store;
    // 1e300 has 301 digits before the point, so the cut falls inside the integer part and no
    // decimal point appears.
    const std::u16string big = formatNumber(store, store.addRun(itemsOf("0.00")), 1e300);
    ASSERT_EQ(big.size(), 255u);
    EXPECT_EQ(big[0], u'1');
    // The double nearest to 1e300 is not a 1 followed only by zeros, so this pins that digits
    // beyond the significant ones are written as 0.
    EXPECT_EQ(big.find_first_not_of(u'0', 1), std::u16string::npos);
    // The value rounds to zero at two decimals, and the minus sign goes with it.
    const std::u16string tiny = formatNumber(store, store.addRun(itemsOf("0.00")), -1e-300);
    EXPECT_EQ(toUtf8(tiny), "0.00");
    std::string manyDecimals = "0.";
    manyDecimals += std::string(300, '0');
    const std::u16string third = formatNumber(store, store.addRun(itemsOf(manyDecimals)), 1.0 / 3);
    ASSERT_EQ(third.size(), 255u);
    // The 19 characters are "0.", fifteen threes and two zeros: the digits stop at fifteen
    // significant ones, and zeros fill the places after them.
    EXPECT_EQ(toUtf8(third.substr(0, 19)), "0.33333333333333300");
}

}  // namespace

namespace {

// Random runs of every numeric code, some date codes and literals, with
// extreme values and small capacities: no call writes outside its room.
TEST(Capacity, RandomFormatsStayWithinTheirRoom) {
    Store store;
    // The fixed seed and the plain remainders below, used in place of library distributions, give
    // the same runs on every platform, so a failure can be repeated.
    std::mt19937 rng(7);
    const uint32_t codes[] = {0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x106,
                              0x107, 0x108, 0x109, 0x10a, 0x10b, 0x10c, 0x10d,
                              0x10e, 0x121, 0x127, 0x12b, 0x130, 0x13c, 0x200};
    // 1e19 lies beyond the signed 64-bit range and -9.6e19 is larger in magnitude than the
    // unsigned one, so neither can pass through such an integer unharmed.
    const double values[] = {0,    -0.4,       0.5,       9.99999, -999.999, 1e300,     -1e-300,
                             1e19, 123456.789, 0.1 + 0.2, -9.6e19, 3e5,      1.0 / 0.0, 7.0};
    const char16_t *literals[] = {u"", u"a", u"/", u"-", u"xyz", u"9"};
    for (int run = 0; run < 400; ++run) {
        std::vector<Item> items;
        const int length = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < length; ++i) {
            if (rng() % 4 == 0)
                items.push_back(text(literals[rng() % std::size(literals)]));
            else
                items.push_back(code(codes[rng() % std::size(codes)]));
        }
        uint32_t id = store.addRun(items);
        const double value = values[rng() % std::size(values)];
        // The full text is taken anew for each run, as the helper compares against it at size 256
        // and uses its length as the upper bound for the smaller sizes.
        const std::u16string full = formatNumber(store, id, value);
        for (uint32_t size : {0u, 1u, 2u, 3u, 6u, 256u})
            expectWithinCapacity(store, id, value, size, full);
    }
}

}  // namespace
