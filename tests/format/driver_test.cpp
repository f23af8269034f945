// FMTFormatNumber's frame: special values, empty and General formats,
// fraction formats, the option sources and the context record.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "format_notation.h"
#include "support/bits.h"
#include "support/fixtures.h"

namespace {

using namespace qtx::test;

TEST(Driver, InfinitiesAndSomeNaNsShowTheUndefinedWord) {
    Store store;
    uint32_t id = store.addRun(itemsOf("0.00"));
    struct Row {
        uint64_t bits;
        const char *expected;
    };
    const Row rows[] = {
        {0x7FF0000000000000ull, "Undefined"},  // +infinity
        {0xFFF0000000000000ull, "Undefined"},  // -infinity
        {0xFFFFFFFFFFFFFFFFull, "Undefined"},  // all bytes 0xFF
        {0x7FF0000000000001ull, "Undefined"},  // NaN with top bits 0x7FF0
        {0x7FF8000000000000ull, "0.00"},       // the quiet NaN is not caught
        {0xFFF8000000000000ull, "-0.00"},
    };
    for (const Row &row : rows) {
        NumberCall call;
        call.chunks = store;
        call.formatId = id;
        call.value = fromBits(row.bits);
        Formatted f = format(call);
        EXPECT_EQ(f.utf8(), row.expected) << std::hex << row.bits;
        EXPECT_EQ(f.result, f.text.size());
    }
}

TEST(Driver, EmptyFormatsAndTheNoItemIdAreGeneral) {
    Store store;
    EXPECT_EQ(formatNumberUtf8(store, store.addRun({}), 0.1 + 0.2), "0.3");
    EXPECT_EQ(formatNumberUtf8(store, store.addRun({userValue(4)}), 1e25), "1.0E+25");
    EXPECT_EQ(formatNumberUtf8(store, FMT_NO_ITEM, -12.5), "-12.5");
    // An empty format clears the short-exponent flag: two exponent digits.
    NumberCall call;
    call.chunks = store;
    call.formatId = store.addRun({});
    call.value = 1e-25;
    call.numberFlags = 0x2;
    EXPECT_EQ(format(call).utf8(), "1.0E-25");
}

TEST(Driver, FractionFormatsShowOnlyTheFractionText) {
    Store store;
    uint32_t id =
        store.addRun({text(u"x"), code(FC_DIGIT_ZERO), code(FC_FRACTION_HALVES), text(u" kg")});
    EXPECT_EQ(formatNumberUtf8(store, id, 1.5), "1 1/2");
    EXPECT_EQ(formatNumberUtf8(store, id, -0.01), "-0") << "the fraction keeps its sign";
}

TEST(Driver, WithoutOptionsTheLocaleIsZeros) {
    Store store;
    NumberCall call;
    call.chunks = store;
    call.formatId = store.addRun(itemsOf("#,##0.00$"));
    call.value = 1234.5;
    call.noOptions = true;
    Formatted f = format(call);
    EXPECT_EQ(f.text, std::u16string(u"1\0"
                                     u"234\0"
                                     u"50",
                                     8));
}

struct CallbackProbe {
    FMTContext context{};
    std::vector<uint8_t> scratch = std::vector<uint8_t>(0xE48, 0);
    int calls = 0;
    std::vector<uint32_t> optionIds;  // in the order they were read
};

int32_t probeOption(FMTContext *context, uint32_t optionId, uint32_t size, void *buffer) {
    CallbackProbe *probe = reinterpret_cast<CallbackProbe *>(context);
    ++probe->calls;
    probe->optionIds.push_back(optionId);
    if (optionId == FMTOPT_LOCALE && size == sizeof(FMTLocaleInfo)) {
        FMTLocaleInfo locale{};
        DALocaleRecord("de-DE", &locale);
        std::memcpy(buffer, &locale, sizeof locale);
    }
    return 0;
}

// Formats `value` with `format` through the probe's context alone: its store,
// its work area and its option callback.
std::u16string formatThroughContext(CallbackProbe &probe, const char *format, double value) {
    Store store;
    probe.context.chunks = store;
    probe.context.getOption = probeOption;
    probe.context.scratch = probe.scratch.data();
    std::vector<FMTWCHAR> text(256, 0xEEEE);
    const uint32_t id = store.addRun(itemsOf(format));
    const uint32_t n = FMTFormatNumber(&probe.context, nullptr, text.data(), 256, id, value, 0, 0,
                                       0, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    probe.context.chunks = nullptr;
    return std::u16string(text.begin(), text.begin() + n);
}

TEST(Driver, TheContextSuppliesStoreWorkTextAndOptions) {
    CallbackProbe probe;
    EXPECT_EQ(formatThroughContext(probe, "0.00", 3.14159), u"3,14");
    EXPECT_GE(probe.calls, 1);
    // The digit string was prepared in the context's number work area.
    const FMTWCHAR *work = reinterpret_cast<const FMTWCHAR *>(probe.scratch.data() + 0xC48);
    EXPECT_EQ(work[0], u'3');
    EXPECT_EQ(work[1], u'.');
}

// Every call that reaches the output pass reads the locale and then the ISO
// option, whatever its format and whichever way its text is written; a
// one-slot General format returns before the ISO option.
TEST(Driver, OptionReadsAreTheLocaleThenTheIsoOption) {
    struct Row {
        const char *format;
        double value;
        std::vector<uint32_t> reads;
    } rows[] = {
        {"0.00", 3.14159, {FMTOPT_LOCALE, FMTOPT_ISO8601}},
        {"#,##0.00", -1234.5, {FMTOPT_LOCALE, FMTOPT_ISO8601}},
        {"'<'0'>'", 7, {FMTOPT_LOCALE, FMTOPT_ISO8601}},
        {"0.0%", 0.25, {FMTOPT_LOCALE, FMTOPT_ISO8601}},
        {"0.00E+00", 12345, {FMTOPT_LOCALE, FMTOPT_ISO8601}},
        {"G", 2.5, {FMTOPT_LOCALE}},
    };
    for (const Row &row : rows) {
        CallbackProbe probe;
        formatThroughContext(probe, row.format, row.value);
        EXPECT_EQ(probe.optionIds, row.reads) << row.format;
    }
}

TEST(Driver, CodesWithoutAHandlerTakeASlotAndWriteNothing) {
    Store store;
    for (uint32_t silent : {0x10eu, 0x12eu, 0x13bu, 0x200u, 0x132u, 0xFFFFu}) {
        uint32_t id = store.addRun({text(u"<"), code(silent), code(FC_DIGIT_ZERO), text(u">")});
        EXPECT_EQ(formatNumberUtf8(store, id, 7), "<7>") << std::hex << silent;
    }
}

TEST(Driver, GeneralWithLiteralsRunsThePassOverTheGeneralText) {
    Store store;
    EXPECT_EQ(formatNumberUtf8(store, store.addRun(itemsOf("'<'G'>'")), -0.5), "<-0.5>");
    Options german("de-DE");
    EXPECT_EQ(formatNumberUtf8(store, store.addRun(itemsOf("G'!'")), 2.5, nullptr, german), "2,5!");
}

}  // namespace
