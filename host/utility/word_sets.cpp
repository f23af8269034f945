// Word texts by locale and the mapping from word ids to them: weekdays from
// FMTWORD_WEEKDAY (+0 = Monday), months from FMTWORD_MONTH (+1 = January),
// their initials from UTWORD_WEEKDAY_INITIAL and UTWORD_MONTH_INITIAL, then
// the fixed texts.
#include "word_sets.h"

#include <unicode/dtfmtsym.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "locale_tag.h"
#include "qtxut_host.h"

namespace qtx::host {
namespace {

// TRUE and FALSE are the spreadsheet's words in each language.
constexpr FixedWords kFixedWords[] = {
    {"en", u"Invalid date", u"Invalid time", u"Undefined", u"TRUE", u"FALSE"},
    {"de", u"Ung\u00FCltiges Datum", u"Ung\u00FCltige Zeit", u"Undefiniert", u"WAHR", u"FALSCH"},
    {"fr", u"Date non valide", u"Heure non valide", u"Ind\u00E9fini", u"VRAI", u"FAUX"},
    {"ja", u"\u7121\u52B9\u306A\u65E5\u4ED8", u"\u7121\u52B9\u306A\u6642\u523B",
     u"\u672A\u5B9A\u7FA9", u"TRUE", u"FALSE"},
};

// Testing id >= first before subtracting keeps the unsigned difference from wrapping, and
// comparing the difference avoids computing first + count.
bool inRange(uint32_t id, uint32_t first, uint32_t count) {
    return id >= first && id - first < count;
}

// Copies ICU's names into `out`. Weekdays come Sunday first from index 1;
// months January first from index 0.
template <size_t N>
void copyNames(const icu::UnicodeString *names, int32_t count, int32_t first,
               std::u16string (&out)[N]) {
    for (size_t i = 0; i < N; ++i) {
        // An array of 7 is taken for weekdays and rotated to start on Monday: with first = 1, i =
        // 0 reads index 2 (Monday) and i = 6 reads index 1 (Sunday). Months are read straight
        // through.
        const int32_t index =
            N == 7 ? static_cast<int32_t>((i + 1) % 7) + first : static_cast<int32_t>(i) + first;
        // A name ICU does not supply leaves its entry empty, so wordOf later gives an empty word
        // for it, not null.
        if (names != nullptr && index < count)
            out[i].assign(names[index].getBuffer(), static_cast<size_t>(names[index].length()));
    }
}

WordSet wordSetOfLocale(icu::Locale locale) {
    UErrorCode status = U_ZERO_ERROR;
    // Some locales default to another calendar, whose month names would not fit January to
    // December. The locale is a by-value copy, so the caller's name for it stays free of this
    // keyword.
    locale.setKeywordValue("calendar", "gregorian", status);
    // ICU calls do nothing when handed a failed status, so a failure to set the keyword must be
    // cleared before the symbols are loaded.
    status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(locale, status);

    using Symbols = icu::DateFormatSymbols;
    WordSet set;
    // Set before the early return below, because wordOf dereferences it without a check even when
    // the names could not be loaded.
    set.fixed = &fixedWordsOf(locale.getLanguage());
    if (U_FAILURE(status)) return set;
    int32_t count = 0;
    const icu::UnicodeString *names = nullptr;
    // The returned array belongs to symbols, so the names are copied out before it goes out of
    // scope.
    names = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::WIDE);
    copyNames(names, count, 1, set.weekdays);
    names = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::ABBREVIATED);
    copyNames(names, count, 1, set.weekdaysShort);
    names = symbols.getWeekdays(count, Symbols::FORMAT, Symbols::NARROW);
    copyNames(names, count, 1, set.weekdaysInitial);
    names = symbols.getMonths(count, Symbols::FORMAT, Symbols::WIDE);
    copyNames(names, count, 0, set.months);
    names = symbols.getMonths(count, Symbols::FORMAT, Symbols::ABBREVIATED);
    copyNames(names, count, 0, set.monthsShort);
    names = symbols.getMonths(count, Symbols::FORMAT, Symbols::NARROW);
    copyNames(names, count, 0, set.monthsInitial);
    return set;
}

// Word sets already made, by ICU's name of the locale: making one reads its
// data (half a millisecond), and hosts switch between a few locales often.
// Bounded: past kMaxRemembered locales, sets are made anew each time.
class RememberedSets {
  public:
    std::shared_ptr<const WordSet> find(const std::string &name) {
        std::lock_guard<std::mutex> holding(lock_);
        const auto found = sets_.find(name);
        // The shared pointer is copied while the lock is held, so the caller's set stays alive on
        // its own.
        return found == sets_.end() ? nullptr : found->second;
    }
    void keep(const std::string &name, std::shared_ptr<const WordSet> set) {
        std::lock_guard<std::mutex> holding(lock_);
        // emplace leaves an existing entry alone: when two threads make the same set, the first
        // one kept stays.
        if (sets_.size() < kMaxRemembered) sets_.emplace(name, std::move(set));
    }

  private:
    static constexpr size_t kMaxRemembered = 64;
    std::mutex lock_;
    std::map<std::string, std::shared_ptr<const WordSet>> sets_;
};

RememberedSets &rememberedSets() {
    static RememberedSets sets;
    return sets;
}

}  // namespace

const FixedWords &fixedWordsOf(const char *language) {
    // Only the bare language subtag matches, so "de" finds German while "de_CH" would fall through
    // to English, as does null.
    for (const FixedWords &words : kFixedWords)
        if (language != nullptr && std::strcmp(words.language, language) == 0) return words;
    return kFixedWords[0];
}

std::shared_ptr<const WordSet> wordSetOf(const char *tag) {
    const std::optional<icu::Locale> locale = knownLocale(tag);
    if (!locale) return nullptr;
    // Keying by ICU's name rather than the tag lets different spellings of one locale share a set.
    const std::string name = locale->getName();
    if (std::shared_ptr<const WordSet> known = rememberedSets().find(name)) return known;
    // Built without holding the lock, so a slow load does not block other lookups; at worst two
    // threads build equal sets.
    auto set = std::make_shared<const WordSet>(wordSetOfLocale(*locale));
    rememberedSets().keep(name, set);
    return set;
}

// The pointer points into the set or the static table, so the caller must keep the set alive while
// using it.
const char16_t *wordOf(const WordSet &set, uint32_t id) {
    if (inRange(id, FMTWORD_WEEKDAY, 7)) return set.weekdays[id - FMTWORD_WEEKDAY].c_str();
    if (inRange(id, FMTWORD_WEEKDAY_SHORT, 7))
        return set.weekdaysShort[id - FMTWORD_WEEKDAY_SHORT].c_str();
    if (inRange(id, UTWORD_WEEKDAY_INITIAL, 7))
        return set.weekdaysInitial[id - UTWORD_WEEKDAY_INITIAL].c_str();
    // Month ids count from 1: 0x100DE is FMTWORD_MONTH + 3 and reads months[2], March. The base id
    // itself names no word.
    if (inRange(id, FMTWORD_MONTH + 1, 12)) return set.months[id - FMTWORD_MONTH - 1].c_str();
    if (inRange(id, FMTWORD_MONTH_SHORT + 1, 12))
        return set.monthsShort[id - FMTWORD_MONTH_SHORT - 1].c_str();
    if (inRange(id, UTWORD_MONTH_INITIAL + 1, 12))
        return set.monthsInitial[id - UTWORD_MONTH_INITIAL - 1].c_str();
    switch (id) {
        case FMTWORD_INVALID_DATE:
            return set.fixed->invalidDate;
        case FMTWORD_INVALID_TIME:
            return set.fixed->invalidTime;
        case FMTWORD_UNDEFINED:
            return set.fixed->undefined;
        case FMTWORD_TRUE:
            return set.fixed->trueWord;
        case FMTWORD_FALSE:
            return set.fixed->falseWord;
        default:
            return nullptr;
    }
}

bool isWordId(uint32_t id) {
    // The 14 ids cover full and short weekdays, whose ranges adjoin (0x100C8 + 7 = 0x100CF). These
    // ranges must match wordOf, since UTSetWord refuses ids outside them.
    return inRange(id, FMTWORD_WEEKDAY, 14) || inRange(id, UTWORD_WEEKDAY_INITIAL, 7) ||
           inRange(id, FMTWORD_MONTH + 1, 12) || inRange(id, FMTWORD_MONTH_SHORT + 1, 12) ||
           inRange(id, UTWORD_MONTH_INITIAL + 1, 12) ||
           inRange(id, FMTWORD_INVALID_DATE, FMTWORD_FALSE - FMTWORD_INVALID_DATE + 1);
}

}  // namespace qtx::host
