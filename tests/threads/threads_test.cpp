// Many threads formatting at once: eight threads share one chunk store and
// one compiled-format cache, each with its own text and work text (or, in the
// last test, its own context record and scratch block), and every text must
// equal the one a single thread produced without a cache, also when the
// cache is too small to hold the formats. Run under
// ThreadSanitizer in CI, this also shows that the library keeps no shared
// mutable state and that the cache's first compilations race safely.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.h"

namespace qtx::test {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 20;

// Formats of every kind the number formatter has: digits, decimals,
// grouping, percent, currency, exponent, General with literals, fractions,
// dates and times, a masked and a boolean format, conditions to a tagged
// format and to a section of the same run, and a missing format.
std::vector<uint32_t> storeFormats(Store &store) {
    const uint32_t z = FC_DIGIT_ZERO, o = FC_DIGIT_OPTIONAL, p = FC_DECIMAL_POINT;
    std::vector<std::vector<Item>> runs = {
        {code(z)},
        {code(z), code(p), code(z), code(z)},
        {code(o), code(FC_THOUSANDS), code(o), code(o), code(z), code(p), code(z), code(z)},
        {code(z), code(p), code(z), code(FC_PERCENT)},
        {code(FC_CURRENCY), code(o), code(FC_THOUSANDS), code(z), code(p), code(z), code(z)},
        {code(z), code(p), code(z), code(z), code(FC_EXPONENT), code(z), code(z)},
        {text(u"about "), code(FC_GENERAL), text(u" units")},
        {code(o), text(u" "), code(FC_FRACTION_2DIGITS)},
        {code(o), text(u" "), code(FC_FRACTION_SIXTEENTHS)},
        {code(FC_DAY), code(FC_DATE_SEPARATOR), code(FC_MONTH_NAME_SHORT), code(FC_DATE_SEPARATOR),
         code(FC_YEAR_4)},
        {code(FC_HOUR), code(FC_TIME_SEPARATOR), code(FC_MINUTE_2), code(FC_TIME_SEPARATOR),
         code(FC_SECOND_2), text(u" "), code(FC_AMPM)},
        {code(FC_LONG_DATE)},
        {code(FC_ELAPSED), code(FC_HOUR), code(FC_TIME_SEPARATOR), code(FC_MINUTE_2)},
        {code(FC_MASK_DIGITS), code(z), code(z), code(z)},
        {code(FC_BOOLEAN)},
        {userValue(7), attribute(true), code(z), code(p), code(z)},
    };
    // Conditions, which a cache hit checks again: values below zero go to a
    // format of the tag table, values above 1000 to a section further down.
    const uint32_t negative = store.addRun({text(u"minus "), code(z), code(p), code(z)});
    store.addTag(negative, 42);
    runs.push_back({condition(FMTCOND_LT, 42), value(0.0), code(z), code(p), code(z), code(z),
                    end(), section(7), text(u"large "), code(FC_GENERAL)});
    runs.back().insert(runs.back().begin() + 2,
                       {condition(FMTCOND_GT, 7, FMTCOND_INSTREAM), value(1000.0)});
    std::vector<uint32_t> ids;
    for (const auto &run : runs) ids.push_back(store.addRun(run));
    ids.push_back(FMT_NO_ITEM);  // General
    ids.push_back(0xFFFFFF00u);  // an id the store does not hold
    return ids;
}

const std::vector<double> kValues = {
    0.0,        -0.0,       1.0,       -1.0,           0.5,         -0.3,
    3.14159265, -1234.5678, 1e20,      1.23456789e-25, 99.99999999, 0.30000000000000004,
    29445.75,   36526.5,    44927.999, 12345678.9,
};

struct Case {
    uint32_t formatId;
    double value;
};

std::vector<Case> allCases(const std::vector<uint32_t> &formats) {
    std::vector<Case> cases;
    for (uint32_t id : formats)
        for (double v : kValues) cases.push_back({id, v});
    return cases;
}

struct Buffers {
    FMTWCHAR text[256];
    FMTWCHAR work[256];
};

std::u16string formatWith(CHHANDLE chunks, const Case &c, UTCACHE cache, DAHANDLE options,
                          FMTContext *context, Buffers &buffers) {
    std::memset(&buffers, 0, sizeof buffers);
    uint32_t attribute = 0, userValue = 0;
    const uint32_t n =
        FMTFormatNumber(context, context ? nullptr : chunks, buffers.text, 256, c.formatId, c.value,
                        kBase1900, kLeapDay1900, 0, &attribute, &userValue, cache,
                        context ? nullptr : buffers.work, 0, options);
    return std::u16string(buffers.text, buffers.text + (n < 256 ? n : 0));
}

std::vector<std::u16string> singleThreaded(CHHANDLE chunks, const std::vector<Case> &cases,
                                           DAHANDLE options) {
    std::vector<std::u16string> expected;
    Buffers buffers;
    for (const Case &c : cases)
        expected.push_back(formatWith(chunks, c, nullptr, options, nullptr, buffers));
    return expected;
}

// Runs `work(thread)` on kThreads threads released together.
template <typename Work>
void onAllThreads(Work work) {
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            work(t);
        });
    }
    for (auto &thread : threads) thread.join();
}

// Each thread walks the cases from its own starting point, so that threads
// meet on the same formats at different times and the first compilations of
// a format race.
template <typename FormatOne>
int mismatchesAcrossThreads(const std::vector<Case> &cases,
                            const std::vector<std::u16string> &expected, FormatOne formatOne) {
    std::atomic<int> mismatches{0};
    onAllThreads([&](int t) {
        Buffers buffers;
        for (int round = 0; round < kRounds; ++round) {
            for (size_t k = 0; k < cases.size(); ++k) {
                const size_t i = (k * 7 + static_cast<size_t>(t) * 13 + round) % cases.size();
                if (formatOne(t, cases[i], buffers) != expected[i]) mismatches.fetch_add(1);
            }
        }
    });
    return mismatches.load();
}

TEST(Threads, SharedCacheAndStoreWithOwnWorkTextsGiveTheSingleThreadedTexts) {
    Store store;
    Options options("en-US");
    const std::vector<Case> cases = allCases(storeFormats(store));
    const std::vector<std::u16string> expected = singleThreaded(store, cases, options);
    // Both conditional targets take part.
    const auto shows = [&](std::u16string_view piece) {
        for (const auto &text : expected)
            if (text.find(piece) != std::u16string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shows(u"minus ") && shows(u"large "));
    Cache cache;
    const int mismatches =
        mismatchesAcrossThreads(cases, expected, [&](int, const Case &c, Buffers &buffers) {
            return formatWith(store, c, cache, options, nullptr, buffers);
        });
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(cache.counters().hits, 0u);
}

// The same with a cache too small for the formats: threads read blocks while
// others evict them, and a host thread drops formats now and then.
TEST(Threads, ACacheThatEvictsAllTheTimeGivesTheSingleThreadedTexts) {
    Store store;
    Options options("en-US");
    const std::vector<uint32_t> formats = storeFormats(store);
    const std::vector<Case> cases = allCases(formats);
    const std::vector<std::u16string> expected = singleThreaded(store, cases, options);
    Cache cache;
    UTCacheSetLimit(cache, 2048);
    const int mismatches =
        mismatchesAcrossThreads(cases, expected, [&](int t, const Case &c, Buffers &buffers) {
            if (t == 0 && c.value == 0.5) UTCacheRemove(cache, c.formatId);
            if (t == 1 && c.value == 0.5 && c.formatId == formats[3]) UTCacheClear(cache);
            return formatWith(store, c, cache, options, nullptr, buffers);
        });
    EXPECT_EQ(mismatches, 0);
    const UTCacheCounters counters = cache.counters();
    EXPECT_GT(counters.hits, 0u);
    EXPECT_GT(counters.evictions, 0u);
    EXPECT_LE(counters.bytes, 2048u);
}

// The option callback of the contexts: the en-US record, the same for all.
FMTLocaleInfo gLocale;
int32_t localeCallback(FMTContext *, uint32_t optionId, uint32_t size, void *buffer) {
    if (optionId != FMTOPT_LOCALE) return 1;
    std::memcpy(buffer, &gLocale, size < sizeof gLocale ? size : sizeof gLocale);
    return 0;
}

TEST(Threads, OwnContextsWithOneStoreAndCacheGiveTheSingleThreadedTexts) {
    ASSERT_EQ(DALocaleRecord("en-US", &gLocale), 0);
    Store store;
    Options options("en-US");
    const std::vector<Case> cases = allCases(storeFormats(store));
    const std::vector<std::u16string> expected = singleThreaded(store, cases, options);

    struct ThreadContext {
        FMTContext record{};
        std::vector<uint8_t> scratch = std::vector<uint8_t>(0xE48, 0);
    };
    std::vector<ThreadContext> contexts(kThreads);
    for (ThreadContext &c : contexts) {
        c.record.chunks = store;
        c.record.getOption = localeCallback;
        c.record.scratch = c.scratch.data();
    }
    Cache cache;
    const int mismatches =
        mismatchesAcrossThreads(cases, expected, [&](int t, const Case &c, Buffers &buffers) {
            return formatWith(store, c, cache, nullptr, &contexts[t].record, buffers);
        });
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace qtx::test
