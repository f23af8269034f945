// The options stand-in: the built-in locale records and option reads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "qtxda_options.h"

namespace {

// Checks option sets and the locale calls against fixed expectations. A set is held in an
// OptionsPtr, which destroys it through this deleter, and its values are read back with
// DAGetOption. The DALocale calls need no set: they take a tag or an index and fill the caller's
// buffer. A result of 0 is success, and where a test marks its buffer before a call that must
// fail, the mark has to survive.
struct OptionsDeleter {
    void operator()(DAOptionSet *options) const { DAOptionsDestroy(options); }
};
using OptionsPtr = std::unique_ptr<DAOptionSet, OptionsDeleter>;

// The size goes in as the room in the record. EXPECT is used because ASSERT cannot return from a
// function that has a result, so after a failed read the caller still gets a record, zeroed where
// nothing was written.
FMTLocaleInfo readLocale(DAHANDLE options) {
    FMTLocaleInfo record{};
    uint32_t size = sizeof record;
    EXPECT_EQ(DAGetOption(options, FMTOPT_LOCALE, &record, &size), 0);
    return record;
}

// The length is capped at 8, so a text with no zero among its first eight bytes does not run the
// scan further.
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

// Records made from CLDR: each row's values are the locale's own, with the
// Latin-1 stand-ins where CLDR's symbol has none (fr-FR's U+202F as 0xA0,
// de-CH's U+2019 as ', ar-EG's U+066B and U+066C as . and ,, currency signs
// outside Latin-1 as their ISO code, ja-JP's full-width yen as 0xA5).
TEST(Options, RecordsComeFromTheLocalesOwnData) {
    struct Row {
        const char *tag;
        char decimal, thousands, date, time;
        const char *currency;  // Latin-1
        uint8_t placement;     // bit 0 before the number, bit 1 a space between
        uint16_t order;        // 0 m-d-y, 1 d-m-y, 2 y-m-d
        uint16_t monthDigits, dayDigits;
        uint32_t pmSize;  // 0 on the 24-hour clock
    };
    // The placement adds its two bits: 1 puts the sign directly before the number, 3 before it
    // with a space (CHF), and 2 after it with a space (EUR).
    const Row rows[] = {
        {"en-US", '.', ',', '/', ':', "$", 1, 0, 1, 1, 2},
        {"en-GB", '.', ',', '/', ':', "\xA3", 1, 1, 2, 2, 0},
        {"de-DE", ',', '.', '.', ':', "EUR", 2, 1, 2, 2, 0},
        {"fr-FR", ',', '\xA0', '/', ':', "EUR", 2, 1, 2, 2, 0},
        {"ja-JP", '.', ',', '/', ':', "\xA5", 1, 2, 2, 2, 0},
        {"de-CH", '.', '\'', '.', ':', "CHF", 3, 1, 2, 2, 0},
        {"ar-EG", '.', ',', '/', ':', "EGP", 2, 1, 1, 1, 4},
        {"hi-IN", '.', ',', '/', ':', "INR", 3, 1, 1, 1, 2},
        {"sv-SE", ',', '\xA0', '-', ':', "kr", 2, 2, 2, 2, 0},
        {"ko-KR", '.', ',', '.', ':', "KRW", 3, 2, 1, 1, 4},
        {"da-DK", ',', '.', '.', '.', "kr.", 2, 1, 2, 2, 0},
        {"ru-RU", ',', '\xA0', '.', ':', "RUB", 2, 1, 2, 2, 0},
        {"pt-BR", ',', '.', '/', ':', "R$", 3, 1, 2, 2, 0},
        {"fr-CA", ',', '\xA0', '-', 'h', "$", 2, 2, 2, 2, 0},
        {"zh-Hans-CN", '.', ',', '/', ':', "\xA5", 1, 2, 1, 1, 0},
        {"de", ',', '.', '.', ':', "EUR", 2, 1, 2, 2, 0},  // the likely region's currency
    };
    for (const Row &row : rows) {
        FMTLocaleInfo r{};
        ASSERT_EQ(DALocaleRecord(row.tag, &r), 0) << row.tag;
        // The cast keeps Latin-1 values positive: where char is signed, '\xA0' would be -96 and
        // never equal the stored 160.
        EXPECT_EQ(r.decimalSeparator, static_cast<uint8_t>(row.decimal)) << row.tag;
        EXPECT_EQ(r.thousandsSeparator, static_cast<uint8_t>(row.thousands)) << row.tag;
        EXPECT_EQ(r.dateSeparator, static_cast<uint8_t>(row.date)) << row.tag;
        EXPECT_EQ(r.timeSeparator, static_cast<uint8_t>(row.time)) << row.tag;
        EXPECT_EQ(text8(r.currencyText), row.currency) << row.tag;
        EXPECT_EQ(r.currencyPlacement, row.placement) << row.tag;
        EXPECT_EQ(r.dateOrder, row.order) << row.tag;
        EXPECT_EQ(r.yearDigits, 4) << row.tag;  // always the whole year
        EXPECT_EQ(r.monthDigits, row.monthDigits) << row.tag;
        EXPECT_EQ(r.dayDigits, row.dayDigits) << row.tag;
        EXPECT_EQ(r.pmSize, row.pmSize) << row.tag;
        // Both designators are checked against the one pmSize column, so a row can only describe a
        // locale whose two sizes agree.
        EXPECT_EQ(r.amSize, row.pmSize) << row.tag;
        // On the 24-hour clock the size alone is not enough: the text must be empty too.
        if (row.pmSize == 0) {
            EXPECT_EQ(r.pmText[0], 0) << row.tag;
        }
    }
}

// Texts outside Latin-1 are 16-bit characters, little-endian whatever the
// host; a one-character text has size 4 and ends in a zero character, so the
// formatter does not read it as 8-bit text.
TEST(Options, DesignatorsOutsideLatin1AreSixteenBitTexts) {
    struct Row {
        const char *tag;
        std::u16string am, pm;
        uint32_t size;
    };
    const Row rows[] = {
        {"ko-KR", u"\uC624\uC804", u"\uC624\uD6C4", 4},
        {"ar-EG", u"\u0635", u"\u0645", 4},
        {"zh-Hant-TW", u"\u4E0A\u5348", u"\u4E0B\u5348", 4},
    };
    // Joins the byte pairs low byte first, so the result does not depend on the host: 0x24 and
    // 0xC6 give U+C624. It stops at a zero pair or after four characters, which is all that eight
    // bytes hold.
    auto wide = [](const uint8_t(&bytes)[8]) {
        std::u16string text;
        // Both bytes must be zero to end the text, since a character such as U+4E00 has a zero low
        // byte.
        for (int i = 0; i < 4 && (bytes[2 * i] | bytes[2 * i + 1]) != 0; ++i)
            text.push_back(static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
        return text;
    };
    for (const Row &row : rows) {
        FMTLocaleInfo r{};
        ASSERT_EQ(DALocaleRecord(row.tag, &r), 0) << row.tag;
        EXPECT_EQ(r.amSize, row.size) << row.tag;
        EXPECT_EQ(r.pmSize, row.size) << row.tag;
        EXPECT_EQ(wide(r.amText), row.am) << row.tag;
        EXPECT_EQ(wide(r.pmText), row.pm) << row.tag;
    }
    // Latin-1 texts of more than two characters stay 8-bit, with size 2.
    FMTLocaleInfo r{};
    ASSERT_EQ(DALocaleRecord("es-US", &r), 0);
    // Five bytes with a size of 2, so the size tells the character width here and not the length;
    // text8 finds the end by the zero byte.
    EXPECT_EQ(text8(r.pmText), "p.\xA0m.");
    EXPECT_EQ(r.pmSize, 2u);
    // Texts too long for the field (Tamil's eight characters) give AM and PM.
    ASSERT_EQ(DALocaleRecord("ta-IN", &r), 0);
    EXPECT_EQ(text8(r.amText), "AM");
    EXPECT_EQ(text8(r.pmText), "PM");
}

// Accepted tags may use an underscore, any letter case, a script, a numeric region or an
// extension. The refused ones are malformed, or well formed but without locale data.
TEST(Options, TagsAreBcp47TagsIcuHasDataFor) {
    FMTLocaleInfo r{};
    for (const char *tag :
         {"de_DE", "sr-Latn-RS", "zh-Hant-TW", "es-419", "ar-EG-u-nu-latn", "EN-us"})
        EXPECT_EQ(DALocaleRecord(tag, &r), 0) << tag;
    // 108 characters, with a last subtag of 100 where BCP 47 allows at most 8.
    const std::string tooLong = "en-US-x-" + std::string(100, 'a');
    for (const char *tag : {"", "xx-YY", "en-ZZ", "und", "de-", "de--DE", "-de", "d", "en US",
                            "de-DE-u-", "en-QQ", tooLong.c_str()})
        EXPECT_NE(DALocaleRecord(tag, &r), 0) << tag;
    EXPECT_NE(DALocaleRecord(nullptr, &r), 0);
    EXPECT_NE(DALocaleRecord("en-US", nullptr), 0);
    // The record of a refused tag is left as it was.
    FMTLocaleInfo marked{};
    // No separator a locale record is expected to hold in these tests, so an overwrite would show.
    marked.decimalSeparator = '#';
    EXPECT_NE(DALocaleRecord("xx", &marked), 0);
    EXPECT_EQ(marked.decimalSeparator, '#');
    // A numbering system in the tag brings its separators.
    ASSERT_EQ(DALocaleRecord("ar-EG-u-nu-latn", &r), 0);
    EXPECT_EQ(r.decimalSeparator, '.');
}

TEST(Options, SettingALocaleReplacesTheRecord) {
    OptionsPtr options{DAOptionsCreate()};
    ASSERT_EQ(DAOptionsSetLocale(options.get(), "de-DE"), 0);
    EXPECT_EQ(readLocale(options.get()).decimalSeparator, ',');
    // After this refusal the separator must still be the German comma; a fall back to the initial
    // en-US record would give a point.
    EXPECT_NE(DAOptionsSetLocale(options.get(), "xx-XX"), 0);
    EXPECT_EQ(readLocale(options.get()).decimalSeparator, ',');
    EXPECT_NE(DAOptionsSetLocale(nullptr, "de-DE"), 0);
    EXPECT_NE(DALocaleRecord(nullptr, nullptr), 0);
}

// The short date as a format code, for a spreadsheet's built-in date format.
TEST(Options, ShortDateCodesFollowTheLocale) {
    struct Row {
        const char *tag;
        const char *code;
    };
    // The order and the digit counts follow the locale, but the separator is a slash throughout:
    // de-DE has a point in its record and sv-SE a hyphen. The bg-BG row shows that day and month
    // widths are independent.
    const Row rows[] = {{"en-US", "m/d/yyyy"},   {"en-GB", "dd/mm/yyyy"}, {"de-DE", "dd/mm/yyyy"},
                        {"ja-JP", "yyyy/mm/dd"}, {"sv-SE", "yyyy/mm/dd"}, {"ko-KR", "yyyy/m/d"},
                        {"hi-IN", "d/m/yyyy"},   {"bg-BG", "d/mm/yyyy"}};
    for (const Row &row : rows) {
        // The longest code here, dd/mm/yyyy, needs 11 bytes with its zero.
        char code[16];
        ASSERT_EQ(DALocaleShortDateCode(row.tag, code, sizeof code), 0) << row.tag;
        EXPECT_STREQ(code, row.code) << row.tag;
    }
    char small[8] = "unset";
    EXPECT_NE(DALocaleShortDateCode("en-GB", small, sizeof small), 0);  // 10 characters + 0
    // A code that does not fit is refused whole, not cut to the buffer.
    EXPECT_STREQ(small, "unset");
    EXPECT_NE(DALocaleShortDateCode("xx", small, sizeof small), 0);
    EXPECT_NE(DALocaleShortDateCode("en-US", nullptr, 16), 0);
}

TEST(Options, DisplayNamesAreEnglishAndFitOrAreRefused) {
    struct Row {
        const char *tag;
        const char *name;
    };
    const Row rows[] = {{"de-CH", "German (Switzerland)"},
                        {"zh-Hant-TW", "Chinese (Traditional, Taiwan)"},
                        {"sv", "Swedish"}};
    for (const Row &row : rows) {
        char name[64];
        ASSERT_EQ(DALocaleDisplayName(row.tag, name, sizeof name), 0) << row.tag;
        EXPECT_STREQ(name, row.name) << row.tag;
    }
    char small[8] = "unset";
    // The name has 20 characters and needs 21 bytes, so 8 are too few.
    EXPECT_NE(DALocaleDisplayName("de-CH", small, sizeof small), 0);
    EXPECT_STREQ(small, "unset");
    EXPECT_NE(DALocaleDisplayName("xx-YY", small, sizeof small), 0);
    EXPECT_NE(DALocaleDisplayName("de", nullptr, 64), 0);
}

TEST(Options, TheListedLocalesAreSortedAndEachIsTaken) {
    const uint32_t count = DALocaleCount();
    // Without a lower bound an empty list would pass the loop below unchecked.
    ASSERT_GT(count, 300u);
    std::string previous;
    bool sawSwedish = false;
    for (uint32_t i = 0; i < count; ++i) {
        char tag[100];
        ASSERT_EQ(DALocaleTag(i, tag, sizeof tag), 0) << i;
        // The strict comparison also rules out duplicates, and because previous starts empty, the
        // first tag cannot be empty.
        EXPECT_LT(previous, tag);
        FMTLocaleInfo r{};
        EXPECT_EQ(DALocaleRecord(tag, &r), 0) << tag;
        sawSwedish = sawSwedish || std::string(tag) == "sv-SE";
        previous = tag;
    }
    EXPECT_TRUE(sawSwedish);
    char tag[100];
    // Indexes run from 0 to count - 1, so count itself is the first one refused.
    EXPECT_NE(DALocaleTag(count, tag, sizeof tag), 0);
    // One byte holds only the terminator, so the tag is refused for want of room.
    EXPECT_NE(DALocaleTag(0, tag, 1), 0);
}

// Records are made and remembered under a lock: many threads asking for
// many locales at once get what one thread gets.
TEST(Options, RecordsMadeOnManyThreadsEqualThoseMadeOnOne) {
    std::vector<std::string> tags;
    // Every seventh locale keeps the test short; with the more than 300 that the list test
    // demands, at least 43 tags remain.
    for (uint32_t i = 0; i < DALocaleCount(); i += 7) {
        char tag[100];
        ASSERT_EQ(DALocaleTag(i, tag, sizeof tag), 0);
        tags.push_back(tag);
    }
    // Filled on this thread before the others start and only read afterwards, so it needs no lock.
    std::vector<FMTLocaleInfo> expected(tags.size());
    for (size_t i = 0; i < tags.size(); ++i)
        ASSERT_EQ(DALocaleRecord(tags[i].c_str(), &expected[i]), 0) << tags[i];
    // The threads only count their mismatches; the check is made once, after they have all been
    // joined.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (size_t k = 0; k < tags.size(); ++k) {
                // Threads start 11 tags apart and step by 5, so they ask for different locales at
                // the same time: thread 0 takes 0, 5, 10 and thread 1 takes 11, 16, 21, wrapped to
                // the list. A thread meets every tag once if their number is not a multiple of 5.
                const size_t i = (k * 5 + static_cast<size_t>(t) * 11) % tags.size();
                FMTLocaleInfo r{};
                if (DALocaleRecord(tags[i].c_str(), &r) != 0 ||
                    std::memcmp(&r, &expected[i], sizeof r) != 0)
                    ++mismatches;
            }
        });
    // The threads hold references to tags, expected and mismatches, so they must end before these
    // go out of scope; destroying a thread that is still joinable would also terminate the
    // program.
    for (std::thread &thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(Options, ReadsCopyAtMostTheBufferSize) {
    OptionsPtr options{DAOptionsCreate()};
    // Four different bytes show which part of the value was copied; the checks expect it
    // little-endian, as 04 03 02 01.
    ASSERT_EQ(DAOptionsSetU32(options.get(), FMTOPT_ISO8601, 0x01020304u), 0);
    uint8_t buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    // The size is the room on the way in and the bytes written on the way out. With 2, only 04 and
    // 03 arrive and the third byte keeps its 0xEE.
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
    // The fourth byte is the last of the value; the one after it must keep its mark although the
    // buffer has room.
    EXPECT_EQ(buffer[3], 0x01);
    EXPECT_EQ(buffer[4], 0xEE);
}

TEST(Options, UnknownOptionsAndBadArgumentsFailAndWriteNothing) {
    OptionsPtr options{DAOptionsCreate()};
    uint32_t word = 0x5A5A5A5A;
    uint32_t size = 4;
    // Nothing has set this option in the new set, so there is no value to read.
    EXPECT_NE(DAGetOption(options.get(), FMTOPT_KEEP_12H, &word, &size), 0);
    EXPECT_NE(DAGetOption(nullptr, FMTOPT_LOCALE, &word, &size), 0);
    EXPECT_NE(DAGetOption(options.get(), FMTOPT_LOCALE, &word, nullptr), 0);
    // One check covers the three failed reads above, as they all share this word.
    EXPECT_EQ(word, 0x5A5A5A5Au);
    // One byte more than the longest value a set takes, which is 256.
    uint8_t big[257] = {};
    EXPECT_NE(DAOptionsSet(options.get(), 1, big, sizeof big), 0);
    EXPECT_EQ(DAOptionsSet(options.get(), 1, big, 256), 0);
}

}  // namespace
