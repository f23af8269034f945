// The options stand-in: the built-in locale records and option reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "qtxda_options.h"

namespace {

struct OptionsDeleter {
    void operator()(DAOptionSet *options) const { DAOptionsDestroy(options); }
};
using OptionsPtr = std::unique_ptr<DAOptionSet, OptionsDeleter>;

FMTLocaleInfo readLocale(DAHANDLE options) {
    FMTLocaleInfo record{};
    uint32_t size = sizeof record;
    EXPECT_EQ(DAGetOption(options, FMTOPT_LOCALE, &record, &size), 0);
    return record;
}

std::string text8(const uint8_t *bytes) {
    return std::string(reinterpret_cast<const char *>(bytes), strnlen((const char *)bytes, 8));
}

TEST(Options, ANewSetHoldsTheUsEnglishLocale) {
    OptionsPtr options{DAOptionsCreate()};
    const FMTLocaleInfo r = readLocale(options.get());
    EXPECT_EQ(r.decimalSeparator, '.');
    EXPECT_EQ(r.thousandsSeparator, ',');
    EXPECT_EQ(r.dateSeparator, '/');
    EXPECT_EQ(r.timeSeparator, ':');
    EXPECT_EQ(text8(r.currencyText), "$");
    EXPECT_EQ(text8(r.amText), "AM");
    EXPECT_EQ(text8(r.pmText), "PM");
    EXPECT_EQ(r.amSize, 2u);
    EXPECT_EQ(r.pmSize, 2u);
    EXPECT_EQ(r.currencyPlacement & 1, 1);  // before the number
    EXPECT_EQ(r.dateOrder, 0);              // month-day-year
    EXPECT_EQ(r.yearDigits, 4);
}

TEST(Options, BuiltInLocalesDifferWhereTheirConventionsDo) {
    struct Row {
        const char *name;
        char decimal, thousands, date;
        const char *currency;  // Latin-1
        uint32_t pmSize;
        uint8_t placement;
        uint16_t order;
    };
    const Row rows[] = {
        {"en-US", '.', ',', '/', "$", 2, 1, 0},
        {"en-GB", '.', ',', '/', "\xA3", 0, 1, 1},
        {"de-DE", ',', '.', '.', "EUR", 0, 2, 1},
        {"fr-FR", ',', '\xA0', '/', "EUR", 0, 2, 1},
        {"ja-JP", '.', ',', '/', "\xA5", 4, 1, 2},
    };
    for (const Row &row : rows) {
        FMTLocaleInfo r{};
        ASSERT_EQ(DALocaleRecord(row.name, &r), 0) << row.name;
        EXPECT_EQ(r.decimalSeparator, static_cast<uint8_t>(row.decimal)) << row.name;
        EXPECT_EQ(r.thousandsSeparator, static_cast<uint8_t>(row.thousands)) << row.name;
        EXPECT_EQ(r.dateSeparator, static_cast<uint8_t>(row.date)) << row.name;
        EXPECT_EQ(text8(r.currencyText), row.currency) << row.name;
        EXPECT_EQ(r.pmSize, row.pmSize) << row.name;
        EXPECT_EQ(r.currencyPlacement, row.placement) << row.name;
        EXPECT_EQ(r.dateOrder, row.order) << row.name;
    }
}

TEST(Options, JapaneseAmPmAreSixteenBitTexts) {
    FMTLocaleInfo r{};
    ASSERT_EQ(DALocaleRecord("ja-JP", &r), 0);
    ASSERT_EQ(r.amSize, 4u);
    char16_t am[2];
    std::memcpy(am, r.amText, sizeof am);
    EXPECT_EQ(std::u16string(am, 2), u"\u5348\u524D");
}

TEST(Options, SettingALocaleReplacesTheRecord) {
    OptionsPtr options{DAOptionsCreate()};
    ASSERT_EQ(DAOptionsSetLocale(options.get(), "de-DE"), 0);
    EXPECT_EQ(readLocale(options.get()).decimalSeparator, ',');
    EXPECT_NE(DAOptionsSetLocale(options.get(), "xx-XX"), 0);
    EXPECT_EQ(readLocale(options.get()).decimalSeparator, ',');
    EXPECT_NE(DALocaleRecord(nullptr, nullptr), 0);
}

TEST(Options, ReadsCopyAtMostTheBufferSize) {
    OptionsPtr options{DAOptionsCreate()};
    ASSERT_EQ(DAOptionsSetU32(options.get(), FMTOPT_ISO8601, 0x01020304u), 0);
    uint8_t buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    uint32_t size = 2;
    ASSERT_EQ(DAGetOption(options.get(), FMTOPT_ISO8601, buffer, &size), 0);
    EXPECT_EQ(buffer[0], 0x04);
    EXPECT_EQ(buffer[1], 0x03);
    EXPECT_EQ(buffer[2], 0xEE);
    EXPECT_EQ(size, 2u);

    // A larger buffer receives the value's own size; the rest stays.
    std::memset(buffer, 0xEE, sizeof buffer);
    size = sizeof buffer;
    ASSERT_EQ(DAGetOption(options.get(), FMTOPT_ISO8601, buffer, &size), 0);
    EXPECT_EQ(buffer[3], 0x01);
    EXPECT_EQ(buffer[4], 0xEE);
}

TEST(Options, UnknownOptionsAndBadArgumentsFailAndWriteNothing) {
    OptionsPtr options{DAOptionsCreate()};
    uint32_t word = 0x5A5A5A5A;
    uint32_t size = 4;
    EXPECT_NE(DAGetOption(options.get(), FMTOPT_KEEP_12H, &word, &size), 0);
    EXPECT_NE(DAGetOption(nullptr, FMTOPT_LOCALE, &word, &size), 0);
    EXPECT_NE(DAGetOption(options.get(), FMTOPT_LOCALE, &word, nullptr), 0);
    EXPECT_EQ(word, 0x5A5A5A5Au);
    uint8_t big[257] = {};
    EXPECT_NE(DAOptionsSet(options.get(), 1, big, sizeof big), 0);
    EXPECT_EQ(DAOptionsSet(options.get(), 1, big, 256), 0);
}

}  // namespace
