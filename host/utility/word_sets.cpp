// Word texts by language and the mapping from word ids to them: weekdays from
// FMTWORD_WEEKDAY (+0 = Monday), months from FMTWORD_MONTH (+1 = January),
// then the fixed texts.
#include "word_sets.h"

#include <cstring>

#include "qtxfmt.h"

namespace qtx::host {
namespace {

constexpr WordSet kEnglish = {
    "en",
    {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"},
    {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"},
    {u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August",
     u"September", u"October", u"November", u"December"},
    {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov",
     u"Dec"},
    u"Invalid date",
    u"Invalid time",
    u"Undefined",
    u"TRUE",
    u"FALSE",
};

constexpr WordSet kGerman = {
    "de",
    {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"},
    {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"},
    {u"Januar", u"Februar", u"M\u00E4rz", u"April", u"Mai", u"Juni", u"Juli", u"August",
     u"September", u"Oktober", u"November", u"Dezember"},
    {u"Jan", u"Feb", u"M\u00E4r", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt",
     u"Nov", u"Dez"},
    u"Ung\u00FCltiges Datum",
    u"Ung\u00FCltige Zeit",
    u"Undefiniert",
    u"WAHR",
    u"FALSCH",
};

constexpr WordSet kFrench = {
    "fr",
    {u"lundi", u"mardi", u"mercredi", u"jeudi", u"vendredi", u"samedi", u"dimanche"},
    {u"lun.", u"mar.", u"mer.", u"jeu.", u"ven.", u"sam.", u"dim."},
    {u"janvier", u"f\u00E9vrier", u"mars", u"avril", u"mai", u"juin", u"juillet",
     u"ao\u00FBt", u"septembre", u"octobre", u"novembre", u"d\u00E9cembre"},
    {u"janv.", u"f\u00E9vr.", u"mars", u"avr.", u"mai", u"juin", u"juil.", u"ao\u00FBt",
     u"sept.", u"oct.", u"nov.", u"d\u00E9c."},
    u"Date non valide",
    u"Heure non valide",
    u"Ind\u00E9fini",
    u"VRAI",
    u"FAUX",
};

// Weekdays are "month day", "fire day", ... ; short forms their first
// character. Months are the number followed by the month sign.
constexpr WordSet kJapanese = {
    "ja",
    {u"\u6708\u66DC\u65E5", u"\u706B\u66DC\u65E5", u"\u6C34\u66DC\u65E5", u"\u6728\u66DC\u65E5",
     u"\u91D1\u66DC\u65E5", u"\u571F\u66DC\u65E5", u"\u65E5\u66DC\u65E5"},
    {u"\u6708", u"\u706B", u"\u6C34", u"\u6728", u"\u91D1", u"\u571F", u"\u65E5"},
    {u"1\u6708", u"2\u6708", u"3\u6708", u"4\u6708", u"5\u6708", u"6\u6708", u"7\u6708",
     u"8\u6708", u"9\u6708", u"10\u6708", u"11\u6708", u"12\u6708"},
    {u"1\u6708", u"2\u6708", u"3\u6708", u"4\u6708", u"5\u6708", u"6\u6708", u"7\u6708",
     u"8\u6708", u"9\u6708", u"10\u6708", u"11\u6708", u"12\u6708"},
    u"\u7121\u52B9\u306A\u65E5\u4ED8",
    u"\u7121\u52B9\u306A\u6642\u523B",
    u"\u672A\u5B9A\u7FA9",
    u"TRUE",
    u"FALSE",
};

constexpr const WordSet *kSets[] = {&kEnglish, &kGerman, &kFrench, &kJapanese};

bool inRange(uint32_t id, uint32_t first, uint32_t count) {
    return id >= first && id - first < count;
}

}  // namespace

const WordSet &englishWords() { return kEnglish; }

// Matches the language part of a tag: "de", "de-DE" and "de_AT" all give "de".
const WordSet *findWordSet(const char *language) {
    if (!language) return nullptr;
    const size_t length = std::strcspn(language, "-_");
    for (const WordSet *set : kSets)
        if (std::strlen(set->language) == length &&
            std::strncmp(set->language, language, length) == 0)
            return set;
    return nullptr;
}

const char16_t *wordOf(const WordSet &set, uint32_t id) {
    if (inRange(id, FMTWORD_WEEKDAY, 7)) return set.weekdays[id - FMTWORD_WEEKDAY];
    if (inRange(id, FMTWORD_WEEKDAY_SHORT, 7))
        return set.weekdaysShort[id - FMTWORD_WEEKDAY_SHORT];
    if (inRange(id, FMTWORD_MONTH + 1, 12)) return set.months[id - FMTWORD_MONTH - 1];
    if (inRange(id, FMTWORD_MONTH_SHORT + 1, 12))
        return set.monthsShort[id - FMTWORD_MONTH_SHORT - 1];
    switch (id) {
        case FMTWORD_INVALID_DATE: return set.invalidDate;
        case FMTWORD_INVALID_TIME: return set.invalidTime;
        case FMTWORD_UNDEFINED: return set.undefined;
        case FMTWORD_TRUE: return set.trueWord;
        case FMTWORD_FALSE: return set.falseWord;
        default: return nullptr;
    }
}

bool isWordId(uint32_t id) { return wordOf(kEnglish, id) != nullptr; }

}  // namespace qtx::host
