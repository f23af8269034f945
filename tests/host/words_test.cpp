// The words and the time zone of the utility stand-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qtxut_host.h"

namespace {

// Puts the process-wide word settings back as they were (English, no
// replaced words) when a test ends.
struct WordSettingsGuard {
    // The guard does not see calls to UTSetWord, so a test must list here the ids it replaces.
    std::vector<uint32_t> replaced;
    // Also runs when an ASSERT leaves the test early. A null text removes the replacement, and the
    // built-in word shows again.
    ~WordSettingsGuard() {
        UTSetLanguage("en");
        for (uint32_t id : replaced) UTSetWord(id, nullptr);
    }
};

// Reads a word and checks the buffer around it. The buffer has one element more than the call is
// told of, and its mark must survive. The returned length leaves out the terminator. Capacity must
// be at least 1: with 0 nothing is written, so the terminator check would fail.
std::u16string word(uint32_t id, uint32_t capacity = 64) {
    std::vector<FMTWCHAR> buffer(capacity + 1, 0xEEEE);
    const int32_t length = UTGetWordString(id, buffer.data(), capacity, 0);
    EXPECT_EQ(buffer[length], 0) << "terminator at the returned length";
    EXPECT_EQ(buffer[capacity], 0xEEEE) << "wrote past the capacity";
    return std::u16string(buffer.begin(), buffer.begin() + length);
}

// The same checks as word(), for the 8-bit call, with 0x7F as the mark.
std::string word8(uint32_t id, uint32_t capacity = 64) {
    std::vector<char> buffer(capacity + 1, '\x7F');
    const int32_t length = UTGetString(id, buffer.data(), capacity, 0);
    EXPECT_EQ(buffer[length], 0);
    EXPECT_EQ(buffer[capacity], '\x7F');
    return std::string(buffer.begin(), buffer.begin() + length);
}

// Weekdays count from 0, which is Monday, but months from 1, so the bare month bases are not
// words. The fixed words are one unbroken range with both ends included.
std::vector<uint32_t> everyWordId() {
    std::vector<uint32_t> ids;
    for (uint32_t d = 0; d < 7; ++d) ids.push_back(FMTWORD_WEEKDAY + d);
    for (uint32_t d = 0; d < 7; ++d) ids.push_back(FMTWORD_WEEKDAY_SHORT + d);
    for (uint32_t m = 1; m <= 12; ++m) ids.push_back(FMTWORD_MONTH + m);
    for (uint32_t m = 1; m <= 12; ++m) ids.push_back(FMTWORD_MONTH_SHORT + m);
    for (uint32_t d = 0; d < 7; ++d) ids.push_back(UTWORD_WEEKDAY_INITIAL + d);
    for (uint32_t m = 1; m <= 12; ++m) ids.push_back(UTWORD_MONTH_INITIAL + m);
    for (uint32_t id = FMTWORD_INVALID_DATE; id <= FMTWORD_FALSE; ++id) ids.push_back(id);
    return ids;
}

TEST(Words, EveryLanguageHasAWordForEveryId) {
    WordSettingsGuard guard;
    for (const char *language : {"en", "de", "fr", "ja", "sv-SE", "ar-EG", "hi-IN", "zh-Hans-CN",
                                 "ru-RU", "th-TH", "ko-KR", "he-IL"}) {
        // Stops the test on failure, as the loop below would otherwise check the words of the
        // previous language.
        ASSERT_EQ(UTSetLanguage(language), 0);
        for (uint32_t id : everyWordId())
            EXPECT_FALSE(word(id).empty()) << language << " id 0x" << std::hex << id;
    }
}

TEST(Words, WordsOfEachLanguage) {
    WordSettingsGuard guard;
    struct Row {
        const char *language;
        uint32_t id;
        std::u16string expected;
    };
    const Row rows[] = {
        {"en", FMTWORD_WEEKDAY + 0, u"Monday"},
        {"en", FMTWORD_WEEKDAY + 6, u"Sunday"},
        {"en", FMTWORD_WEEKDAY_SHORT + 2, u"Wed"},
        {"en", FMTWORD_MONTH + 1, u"January"},
        {"en", FMTWORD_MONTH + 12, u"December"},
        {"en", FMTWORD_MONTH_SHORT + 9, u"Sep"},
        {"en", FMTWORD_TRUE, u"TRUE"},
        {"en", FMTWORD_FALSE, u"FALSE"},
        {"de-DE", FMTWORD_MONTH + 3, u"M\u00E4rz"},
        {"de", FMTWORD_WEEKDAY_SHORT + 3, u"Do."},
        {"de", FMTWORD_TRUE, u"WAHR"},
        {"fr", FMTWORD_MONTH + 8, u"ao\u00FBt"},
        {"fr-FR", FMTWORD_WEEKDAY + 4, u"vendredi"},
        {"ja", FMTWORD_MONTH + 10, u"10\u6708"},
        {"ja-JP", FMTWORD_WEEKDAY + 6, u"\u65E5\u66DC\u65E5"},
        // Every language CLDR has, in its own script; the fixed words are
        // English where the built-in table has no entry.
        {"sv-SE", FMTWORD_WEEKDAY + 0, u"m\u00E5ndag"},
        {"sv-SE", FMTWORD_MONTH_SHORT + 3, u"mars"},
        {"sv-SE", FMTWORD_TRUE, u"TRUE"},
        {"pt-BR", FMTWORD_MONTH + 2, u"fevereiro"},
        {"ru-RU", FMTWORD_MONTH + 3, u"\u043C\u0430\u0440\u0442\u0430"},  // genitive, as in a date
        {"ar-EG", FMTWORD_WEEKDAY + 4, u"\u0627\u0644\u062C\u0645\u0639\u0629"},
        {"hi-IN", FMTWORD_MONTH + 3, u"\u092E\u093E\u0930\u094D\u091A"},
        {"zh-Hans-CN", FMTWORD_WEEKDAY_SHORT + 0, u"\u5468\u4E00"},
        {"de-CH", FMTWORD_FALSE, u"FALSCH"},
        // Initials: CLDR's narrow names.
        {"en", UTWORD_WEEKDAY_INITIAL + 2, u"W"},
        {"en", UTWORD_MONTH_INITIAL + 3, u"M"},
        {"ja", UTWORD_MONTH_INITIAL + 3, u"3"},
    };
    for (const Row &row : rows) {
        // A refused language keeps the earlier words, so going on would compare this row with the
        // wrong language.
        ASSERT_EQ(UTSetLanguage(row.language), 0);
        EXPECT_EQ(word(row.id), row.expected) << row.language << " 0x" << std::hex << row.id;
    }
}

TEST(Words, UnknownLanguageKeepsTheWords) {
    WordSettingsGuard guard;
    // German first, so that keeping the words (WAHR) can be told from a fall back to English
    // (TRUE).
    ASSERT_EQ(UTSetLanguage("de"), 0);
    for (const char *tag : {"xx", "en-ZZ", "", "de-", "und"})
        EXPECT_NE(UTSetLanguage(tag), 0) << tag;
    EXPECT_NE(UTSetLanguage(nullptr), 0);
    EXPECT_EQ(word(FMTWORD_TRUE), u"WAHR");
}

TEST(Words, IdsBesideTheTableGiveTheEmptyWord) {
    // Most of these lie just outside a range, such as month 0 and month 13. The empty word still
    // comes with its terminator, which word() checks.
    for (uint32_t id : {0u, FMTWORD_MONTH, FMTWORD_MONTH + 13, FMTWORD_MONTH_SHORT,
                        FMTWORD_WEEKDAY + 7 + 7, FMTWORD_FALSE + 1, UTWORD_WEEKDAY_INITIAL + 7,
                        UTWORD_MONTH_INITIAL, UTWORD_MONTH_INITIAL + 13, 0xFFFFFFFFu})
        EXPECT_EQ(word(id), u"") << std::hex << id;
}

TEST(Words, CapacityCutsTheWordAndKeepsTheTerminator) {
    struct Row {
        uint32_t capacity;
        std::u16string expected;
    };
    // The capacity counts the terminator: September has nine letters, so 9 cuts it to eight and 10
    // is the first that holds it whole.
    const Row rows[] = {
        {1, u""}, {2, u"S"}, {9, u"Septembe"}, {10, u"September"}, {30, u"September"}};
    for (const Row &row : rows)
        EXPECT_EQ(word(FMTWORD_MONTH + 9, row.capacity), row.expected) << row.capacity;
}

TEST(Words, CapacityZeroWritesNothing) {
    // Single marked elements, so even a lone terminator would be noticed.
    FMTWCHAR wide = 0xEEEE;
    char narrow = 'x';
    EXPECT_EQ(UTGetWordString(FMTWORD_TRUE, &wide, 0, 0), 0);
    EXPECT_EQ(UTGetString(FMTWORD_TRUE, &narrow, 0, 0), 0);
    EXPECT_EQ(wide, 0xEEEE);
    EXPECT_EQ(narrow, 'x');
    EXPECT_EQ(UTGetWordString(FMTWORD_TRUE, nullptr, 30, 0), 0);
}

TEST(Words, EightBitWordsAreLatin1) {
    WordSettingsGuard guard;
    EXPECT_EQ(word8(FMTWORD_MONTH + 5), "May");
    // Room for three bytes is two letters and the zero.
    EXPECT_EQ(word8(FMTWORD_MONTH + 5, 3), "Ma");
    ASSERT_EQ(UTSetLanguage("de"), 0);
    EXPECT_EQ(word8(FMTWORD_MONTH + 3), "M\xE4rz");
    ASSERT_EQ(UTSetLanguage("ja"), 0);
    // The month sign after the number has no Latin-1 form and becomes a question mark.
    EXPECT_EQ(word8(FMTWORD_MONTH + 11), "11?");
}

TEST(Words, ReplacedWordsComeFromUtf8AndCanBeRestored) {
    WordSettingsGuard guard;
    // Listed before the first replacement, so the words are restored even if an ASSERT below
    // fails.
    guard.replaced = {FMTWORD_TRUE, FMTWORD_FALSE};
    ASSERT_EQ(UTSetWord(FMTWORD_TRUE, "Oui \xC3\xA9\xF0\x9F\x98\x80"), 0);
    // Seven UTF-16 units: four for "Oui ", one for the accented letter and two for the emoji. A
    // capacity of 7 leaves room for six, which would split the pair, so the cut moves back to
    // five.
    EXPECT_EQ(word(FMTWORD_TRUE), u"Oui \u00E9\U0001F600");
    // A cut never leaves half of a surrogate pair.
    EXPECT_EQ(word(FMTWORD_TRUE, 7), u"Oui \u00E9");
    // The surrogate pair gives one question mark, not two.
    EXPECT_EQ(word8(FMTWORD_TRUE), "Oui \xE9?");
    // Malformed UTF-8 becomes U+FFFD.
    ASSERT_EQ(UTSetWord(FMTWORD_FALSE, "a\xC3(\xE0\x80\x80z"), 0);
    // The byte C3 needs a continuation byte and "(" is none, so C3 alone is replaced and "("
    // stays. E0 cannot be followed by 80, so those three bytes are replaced one by one.
    EXPECT_EQ(word(FMTWORD_FALSE), u"a\uFFFD(\uFFFD\uFFFD\uFFFDz");
    ASSERT_EQ(UTSetWord(FMTWORD_TRUE, nullptr), 0);
    EXPECT_EQ(word(FMTWORD_TRUE), u"TRUE");
    EXPECT_NE(UTSetWord(0x12345, "x"), 0);
}

TEST(Timezone, SetValueIsReturned) {
    // The zone is shared by the whole process, so the value found here is put back at the end.
    const int32_t before = UTGetTimezone();
    for (int32_t quarters : {4, -22, 0, 56}) {
        UTSetTimezone(quarters);
        EXPECT_EQ(UTGetTimezone(), quarters);
    }
    UTSetTimezone(before);
}

}  // namespace
