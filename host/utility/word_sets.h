// The words of the utility stand-in: weekday and month names of any locale
// from CLDR through ICU, and a small built-in table for the words CLDR has
// no entry for.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qtx::host {

// The texts CLDR does not have, in the languages the table knows.
struct FixedWords {
    const char *language;  // "en", "de", "fr", "ja"
    const char16_t *invalidDate;
    const char16_t *invalidTime;
    const char16_t *undefined;  // infinite or undefined number
    const char16_t *trueWord;
    const char16_t *falseWord;
};

// The fixed words of a language subtag ("de"); English for a language the
// table does not have.
const FixedWords &fixedWordsOf(const char *language);

// Every word of one locale.
struct WordSet {
    std::u16string weekdays[7];  // Monday first
    std::u16string weekdaysShort[7];
    std::u16string weekdaysInitial[7];
    std::u16string months[12];  // January first
    std::u16string monthsShort[12];
    std::u16string monthsInitial[12];
    const FixedWords *fixed;
};

// The words of a BCP 47 tag ICU has data for ("de", "de-CH", "ar-EG"):
// names in their format forms (as in "Friday 1 March") of the Gregorian
// calendar; null for a refused tag (see knownLocale). Sets once made are
// kept (up to 64 locales) and shared.
std::shared_ptr<const WordSet> wordSetOf(const char *tag);

// The word of a word id in a set, or null when the id names no word.
const char16_t *wordOf(const WordSet &set, uint32_t id);

// True when the id names a word (weekday, month, the fixed texts).
bool isWordId(uint32_t id);

}  // namespace qtx::host
