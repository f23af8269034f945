// The shortcuts of FMTFormatNumber for date and time formats (the digit
// string skipped by a flag of the compiled record, the date parts written by
// direct writers or by the format's date plan, a planned date's fields and
// parts from its value in one go, the time of day converted once) against
// the generic pass (the slot scan, the code dispatch, every step done): on
// random serials up to 9999 and past it, formats, locales, capacities, date
// systems, the library's and the display rules, the ISO option and time
// zones, every call gives the same buffer, result, attribute, user value and
// option reads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "join/driver.h"
#include "qtxfmt.h"
#include "qtxut_host.h"
#include "support/fixtures.h"

namespace {

using qtx::join::NumberPath;
using qtx::test::code;
using qtx::test::Item;
using qtx::test::kBase1900;
using qtx::test::Options;
using qtx::test::Store;
using qtx::test::text;

// The buffer and everything else one call hands back.
struct Outcome {
    uint32_t result = 0;
    std::vector<FMTWCHAR> buffer;
    uint32_t attribute = 0xEEEEEEEEu;
    uint32_t userValue = 0xEEEEEEEEu;
    uint32_t optionReads = 0;
    bool operator==(const Outcome &o) const {
        return result == o.result && buffer == o.buffer && attribute == o.attribute &&
               userValue == o.userValue && optionReads == o.optionReads;
    }
};

// Options through a context callback, so that the reads can be counted.
struct CountingContext {
    FMTContext base{};
    FMTLocaleInfo locale{};
    uint32_t iso = 0;
    uint32_t reads = 0;
};

int32_t answerOption(FMTContext *c, uint32_t id, uint32_t size, void *buffer) {
    auto *self = reinterpret_cast<CountingContext *>(c);
    ++self->reads;
    if (id == FMTOPT_LOCALE && size >= sizeof(FMTLocaleInfo))
        std::memcpy(buffer, &self->locale, sizeof(FMTLocaleInfo));
    if (id == FMTOPT_ISO8601 && size == 4) std::memcpy(buffer, &self->iso, 4);
    return 0;
}

struct Call {
    uint32_t formatId;
    double value;
    uint32_t textSize;
    uint32_t dateBase;
    uint32_t dateFlags;
    uint32_t numberFlags;  // the library's rules, the notation's codes or the display rules
    UTCACHE cache;
    DAHANDLE options;          // null: through the counting context
    CountingContext *context;  // used when options is null
};

Outcome run(NumberPath path, CHHANDLE chunks, const Call &c) {
    Outcome out;
    out.buffer.assign(c.textSize == 0 ? 1 : c.textSize, 0xEEEE);
    std::vector<FMTWCHAR> work(256, 0x5555);
    std::vector<uint8_t> scratch(0xE48, 0);
    FMTContext *context = nullptr;
    if (c.options == nullptr) {
        c.context->base.chunks = chunks;
        c.context->base.scratch = scratch.data();
        c.context->base.getOption = answerOption;
        c.context->reads = 0;
        context = &c.context->base;
    }
    out.result =
        qtx::join::formatNumberOn(path, context, chunks, out.buffer.data(), c.textSize, c.formatId,
                                  c.value, c.dateBase, c.dateFlags, c.numberFlags, &out.attribute,
                                  &out.userValue, c.cache, work.data(), 0, c.options);
    if (context != nullptr) out.optionReads = c.context->reads;
    return out;
}

// Date and time formats of every kind: the shortcuts take those of codes
// and points only; the last two read the digit string and take the generic
// pass on both paths.
std::vector<std::vector<Item>> formatRuns() {
    return {
        // yyyy-mm-dd hh:mm:ss
        {code(FC_YEAR_4), text(u"-"), code(FC_MONTH_2), text(u"-"), code(FC_DAY_2), text(u" "),
         code(FC_HOUR_2), text(u":"), code(FC_MINUTE_2), text(u":"), code(FC_SECOND_2)},
        // the same with the locale's time separator (a date plan, as the
        // first), and with the date separator, a point and the year twice
        {code(FC_YEAR_4), text(u"-"), code(FC_MONTH_2), text(u"-"), code(FC_DAY_2), text(u" "),
         code(FC_HOUR_2), code(FC_TIME_SEPARATOR), code(FC_MINUTE_2), code(FC_TIME_SEPARATOR),
         code(FC_SECOND_2)},
        {code(FC_DAY_2), code(FC_DATE_SEPARATOR), code(FC_MONTH_2), code(FC_DATE_SEPARATOR),
         code(FC_YEAR_4), text(u" "), code(FC_MINUTE_2), code(FC_DECIMAL_POINT), code(FC_SECOND_2),
         text(u" "), code(FC_YEAR_2)},
        // the same with the locale's separators and the 24-hour code
        {code(FC_DAY_2), code(FC_DATE_SEPARATOR), code(FC_MONTH_2), code(FC_DATE_SEPARATOR),
         code(FC_YEAR_2), text(u" "), code(FC_HOUR_2), code(FC_TIME_SEPARATOR), code(FC_MINUTE_2),
         code(FC_TIME_SEPARATOR), code(FC_SECOND_2), code(FC_HOUR24)},
        // 12-hour clock with AM/PM and names
        {code(FC_DAY_NAME_SHORT), text(u", "), code(FC_MONTH_NAME), text(u" "), code(FC_DAY),
         text(u" "), code(FC_YEAR_4), text(u" "), code(FC_HOUR), text(u":"), code(FC_MINUTE_2),
         text(u" "), code(FC_AMPM)},
        {code(FC_HOUR_2), text(u":"), code(FC_MINUTE), code(FC_AMPM), code(FC_MONTH_INITIAL),
         code(FC_MONTH_NAME_SHORT), code(FC_DAY_NAME), code(FC_MONTH)},
        // time of day only, with a point, and with the locale's separators
        {code(FC_HOUR_2), text(u":"), code(FC_MINUTE_2), text(u":"), code(FC_SECOND_2),
         code(FC_DECIMAL_POINT), text(u"h")},
        {code(FC_HOUR_2), code(FC_TIME_SEPARATOR), code(FC_MINUTE_2), code(FC_TIME_SEPARATOR),
         code(FC_SECOND_2)},
        // elapsed counts
        {code(FC_ELAPSED), code(FC_HOUR_2), text(u":"), code(FC_MINUTE_2), text(u":"),
         code(FC_SECOND_2)},
        {code(FC_ELAPSED_MINUTES), text(u":"), code(FC_SECOND_2)},
        {code(FC_ELAPSED), code(FC_HOUR), code(FC_AMPM), code(FC_YEAR_4)},
        // ready-made dates and the codes that write nothing
        {code(FC_LONG_DATE), text(u" | "), code(FC_SHORT_DATE), code(0x12E), code(0x136),
         code(0x13B), code(0x13E)},
        {code(FC_YEAR_2), code(FC_DECIMAL_POINT), code(FC_MINUTE), code(FC_DECIMAL_POINT)},
        // digit placeholders beside date codes (plain numbers have a test of
        // their own, tests/format/fast_path_test.cpp)
        {code(FC_YEAR_4), text(u" "), code(FC_DIGIT_ZERO), code(FC_DECIMAL_POINT),
         code(FC_DIGIT_ZERO)},
        {code(FC_HOUR_2), text(u":"), code(FC_MINUTE_2), text(u" "), code(FC_DIGIT_OPTIONAL)},
    };
}

// Serials 1900..2100 with random times, and the edges: times a hair before
// and after midnight, 59.x/60.x/61.x of the 1900 system, negatives, values
// beyond the date range, huge, tiny and non-finite values.
double randomSerial(std::mt19937_64 &rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double day = std::floor(unit(rng) * 73416.0);
    switch (rng() % 13) {
        case 0:
            return day + 1.0 - unit(rng) * 1e-5;  // before midnight (may round up)
        case 1:
            return day + unit(rng) * 1e-5;  // just after it
        case 2:
            return 59.0 + std::floor(unit(rng) * 3.0) + unit(rng);  // 59.x, 60.x, 61.x
        case 3:
            return -unit(rng) * std::pow(10.0, std::floor(unit(rng) * 11.0));  // negative
        case 4: {
            // clang-format off
            const double edges[] = {4026531840.0, 4026531841.0, -4026531840.0, -4026531841.0,
                                    4.3e9,        1e300,        -1e300,        5e-324,
                                    -0.0,         0.0,          2147483647.5,  -2147483648.5,
                                    std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(),
                                    1.0 - 1.0 / 1728000.0, 2.0 - 1.0 / 1728000.0,
                                    60.0, 61.0, 59.99999999,
                                    // the last days of 9999 (serial 2958465 is
                                    // 31 December in the 1900 system)
                                    2958463.99999999, 2958464.0, 2958464.99999999,
                                    2958465.5, 2958466.0, 2958466.99999999};
            // clang-format on
            return edges[rng() % (sizeof edges / sizeof edges[0])];
        }
        case 5:
            return day + std::floor(unit(rng) * 86400.0) / 86400.0;  // whole seconds
        case 6:
            return unit(rng) * 4026531840.0 * (rng() % 2 == 0 ? 1.0 : -1.0);
        case 7:
            return unit(rng) * 3.0e6;  // with base 0: years -4713..3500, short years too
        case 8:                        // negative, a hair from a whole day (beyond the base, too)
            return -(std::floor(unit(rng) * 3.0e6) + 1.0 - unit(rng) * 1e-5);
        case 9:  // any day up to 9999 and a little past it
            return std::floor(unit(rng) * 2958470.0) + unit(rng);
        default:
            return day + unit(rng);
    }
}

TEST(DateFastPath, EqualsTheGenericPassOnRandomCalls) {
    Store store;
    std::vector<uint32_t> formats;
    for (const auto &items : formatRuns()) formats.push_back(store.addRun(items));

    Options us{"en-US"}, de{"de-DE"}, ko{"ko-KR"}, zeroed{"en-US"};
    zeroed.setLocale(FMTLocaleInfo{});
    Options usIso{"en-US"}, deIso{"de-DE"}, koIso{"ko-KR"}, zeroedIso{"en-US"};
    zeroedIso.setLocale(FMTLocaleInfo{});
    for (Options *o : {&usIso, &deIso, &koIso, &zeroedIso}) o->set(FMTOPT_ISO8601, 1);
    DAHANDLE optionSets[] = {us, de, ko, zeroed, usIso, deIso, koIso, zeroedIso, nullptr};
    FMTLocaleInfo contextLocale{};
    {
        // The context serves the German locale record.
        uint32_t bytes = sizeof contextLocale;
        DAGetOption(de, FMTOPT_LOCALE, &contextLocale, &bytes);
    }
    const uint32_t textSizes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 256};
    const int32_t zones[] = {0, 4, -20, 22, 36, -48, 57};
    const uint32_t numberFlags[] = {0, 0, FMTNUM_NOTATION_CODES, FMTNUM_DISPLAY_RULES};
    const struct {
        uint32_t base, flags;
    } systems[] = {{kBase1900, 1}, {kBase1900, 0}, {kBase1900 + 1462, 0}, {0, 0}};

    qtx::test::Cache fastCache, genericCache;
    std::mt19937_64 rng(20261222);
    constexpr int kSerials = 300000;
    constexpr int kFormatsPerSerial = 3;
    uint64_t compared = 0, mismatches = 0;
    for (int i = 0; i < kSerials; ++i) {
        const double value = randomSerial(rng);
        UTSetTimezoneUnchecked(zones[rng() % std::size(zones)]);
        for (int k = 0; k < kFormatsPerSerial; ++k) {
            CountingContext fastContext, genericContext;
            fastContext.locale = genericContext.locale = contextLocale;
            fastContext.iso = genericContext.iso = static_cast<uint32_t>(rng() % 2);
            const auto &system = systems[rng() % std::size(systems)];
            const bool cached = rng() % 2 == 0;
            Call c{formats[rng() % formats.size()],
                   value,
                   textSizes[rng() % std::size(textSizes)],
                   system.base,
                   system.flags,
                   numberFlags[rng() % std::size(numberFlags)],
                   nullptr,
                   optionSets[rng() % std::size(optionSets)],
                   &fastContext};
            Call g = c;
            g.context = &genericContext;
            c.cache = cached ? fastCache.get() : nullptr;
            g.cache = cached ? genericCache.get() : nullptr;
            const Outcome fast = run(NumberPath::Shortcuts, store, c);
            const Outcome generic = run(NumberPath::GenericPass, store, g);
            ++compared;
            if (!(fast == generic) && ++mismatches <= 5) {
                ADD_FAILURE() << "format " << c.formatId << " value " << value << " textSize "
                              << c.textSize << " base " << c.dateBase << " flags " << c.dateFlags
                              << ": result " << fast.result << " vs " << generic.result
                              << ", user value " << fast.userValue << " vs " << generic.userValue
                              << ", option reads " << fast.optionReads << " vs "
                              << generic.optionReads;
            }
        }
    }
    UTSetTimezone(0);
    EXPECT_EQ(mismatches, 0u) << "of " << compared << " calls";
}

}  // namespace
