// The built-in words of the utility stand-in, one set per language.
#pragma once

#include <cstdint>

namespace qtx::host {

struct WordSet {
    const char *language;              // "en", "de", "fr", "ja"
    const char16_t *weekdays[7];       // Monday first
    const char16_t *weekdaysShort[7];
    const char16_t *months[12];        // January first
    const char16_t *monthsShort[12];
    const char16_t *invalidDate;
    const char16_t *invalidTime;
    const char16_t *undefined;         // infinite or undefined number
    const char16_t *trueWord;
    const char16_t *falseWord;
};

// The set of a language ("de", or a tag such as "de-DE"), or null.
const WordSet *findWordSet(const char *language);
const WordSet &englishWords();

// The word of a word id in a set, or null when the id names no word.
const char16_t *wordOf(const WordSet &set, uint32_t id);

// True when the id names a word (weekday, month, the fixed texts).
bool isWordId(uint32_t id);

}  // namespace qtx::host
