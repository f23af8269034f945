// UTGetWordString and UTGetString: the current locale's words, with words
// replaced one by one through UTSetWord. The locale and the replacements are
// process-wide; readers share a lock that only the setters take exclusively.
#include <cstring>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "qtxut_host.h"
#include "utf.h"
#include "word_sets.h"

namespace {

using qtx::host::WordSet;

// The English words every process starts with; the fixed English words
// alone should ICU not give the names.
std::shared_ptr<const WordSet> englishWords() {
    if (std::shared_ptr<const WordSet> english = qtx::host::wordSetOf("en")) return english;
    auto fixedOnly = std::make_shared<WordSet>();
    fixedOnly->fixed = &qtx::host::fixedWordsOf("en");
    return fixedOnly;
}

struct WordSettings {
    std::shared_mutex lock;
    std::shared_ptr<const WordSet> language = englishWords();
    std::unordered_map<uint32_t, std::u16string> replaced;
};

WordSettings &settings() {
    static WordSettings instance;
    return instance;
}

// Calls `use` with the word of `id` (null for an id that names no word) while
// the settings cannot change.
template <typename Use>
int32_t withWord(uint32_t id, Use use) {
    WordSettings &s = settings();
    std::shared_lock<std::shared_mutex> reading(s.lock);
    const auto found = s.replaced.find(id);
    if (found != s.replaced.end()) return use(found->second.c_str());
    return use(qtx::host::wordOf(*s.language, id));
}

// Writes as much of `word` as fits before the terminator, never splitting a
// surrogate pair; returns the characters written. Capacity 0 writes nothing.
int32_t copyWord(const char16_t *word, FMTWCHAR *buffer, uint32_t capacity) {
    if (!buffer || capacity == 0) return 0;
    uint32_t length = 0;
    if (word) {
        const uint32_t room = capacity - 1;
        while (length < room && word[length] != 0) ++length;
        if (length > 0 && qtx::host::isHighSurrogate(word[length - 1]) && word[length] != 0)
            --length;
        for (uint32_t i = 0; i < length; ++i) buffer[i] = static_cast<FMTWCHAR>(word[i]);
    }
    buffer[length] = 0;
    return static_cast<int32_t>(length);
}

// The same, as 8-bit Latin-1 text: a character above U+00FF (a surrogate
// pair counts as one) becomes '?'.
int32_t copyWord8(const char16_t *word, char *buffer, uint32_t capacity) {
    if (!buffer || capacity == 0) return 0;
    uint32_t length = 0;
    if (word) {
        for (const char16_t *p = word; *p != 0 && length + 1 < capacity; ++p) {
            if (qtx::host::isHighSurrogate(p[0]) && qtx::host::isLowSurrogate(p[1])) ++p;
            buffer[length++] = *p <= 0xFF ? static_cast<char>(*p) : '?';
        }
    }
    buffer[length] = 0;
    return static_cast<int32_t>(length);
}

}  // namespace

extern "C" {

int32_t UTGetWordString(uint32_t id, FMTWCHAR *buffer, uint32_t capacity, uint32_t) {
    return withWord(id, [&](const char16_t *word) { return copyWord(word, buffer, capacity); });
}

int32_t UTGetString(uint32_t id, char *buffer, uint32_t capacity, uint32_t) {
    return withWord(id, [&](const char16_t *word) { return copyWord8(word, buffer, capacity); });
}

int32_t UTSetLanguage(const char *tag) {
    std::shared_ptr<const WordSet> words;
    try {
        words = qtx::host::wordSetOf(tag);
    } catch (...) {
        return 1;
    }
    if (!words) return 1;
    WordSettings &s = settings();
    std::unique_lock<std::shared_mutex> writing(s.lock);
    s.language.swap(words);
    writing.unlock();
    return 0;
}

int32_t UTSetWord(uint32_t id, const char *utf8) {
    if (!qtx::host::isWordId(id)) return 1;
    WordSettings &s = settings();
    try {
        std::u16string word = utf8 ? qtx::host::utf8ToUtf16(utf8) : std::u16string();
        std::unique_lock<std::shared_mutex> writing(s.lock);
        if (utf8)
            s.replaced[id] = std::move(word);
        else
            s.replaced.erase(id);
    } catch (...) {
        return 1;
    }
    return 0;
}

}  // extern "C"
