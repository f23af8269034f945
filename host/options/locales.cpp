// Built-in locale records. Texts are 8-bit and the formatter widens each byte
// to the 16-bit character of the same value, so they are Latin-1: the pound
// and yen signs fit, the euro sign does not (its locales write "EUR"). AM and
// PM texts longer than two bytes are 16-bit characters (the Japanese ones);
// locales on the 24-hour clock have empty AM and PM texts of size 0.
#include "locales.h"

#include <cstring>

namespace qtx::host {
namespace {

constexpr uint8_t kCurrencyBefore = 0x1;
constexpr uint8_t kCurrencySpace = 0x2;

constexpr uint16_t kMonthDayYear = 0;
constexpr uint16_t kDayMonthYear = 1;
constexpr uint16_t kYearMonthDay = 2;

struct NamedLocale {
    const char *name;
    FMTLocaleInfo record;
};

// 16-bit little-endian text in the 8 bytes of an AM or PM field.
constexpr uint8_t lo(char16_t c) { return static_cast<uint8_t>(c & 0xFF); }
constexpr uint8_t hi(char16_t c) { return static_cast<uint8_t>(c >> 8); }

constexpr NamedLocale kLocales[] = {
    {"en-US",
     {'.', ',', '/', ':', {'$'}, {'A', 'M'}, {'P', 'M'}, 2, 2, kCurrencyBefore, 0,
      kMonthDayYear, 4, 1, 1, 0}},
    {"en-GB",
     {'.', ',', '/', ':', {0xA3}, {}, {}, 0, 0, kCurrencyBefore, 0, kDayMonthYear, 4, 2, 2,
      0}},
    {"de-DE",
     {',', '.', '.', ':', {'E', 'U', 'R'}, {}, {}, 0, 0, kCurrencySpace, 0, kDayMonthYear, 4,
      2, 2, 0}},
    // French groups thousands with a no-break space.
    {"fr-FR",
     {',', 0xA0, '/', ':', {'E', 'U', 'R'}, {}, {}, 0, 0, kCurrencySpace, 0, kDayMonthYear,
      4, 2, 2, 0}},
    // AM and PM are the two-character texts for "before noon" and "after noon".
    {"ja-JP",
     {'.', ',', '/', ':', {0xA5},
      {lo(u'\u5348'), hi(u'\u5348'), lo(u'\u524D'), hi(u'\u524D')},
      {lo(u'\u5348'), hi(u'\u5348'), lo(u'\u5F8C'), hi(u'\u5F8C')}, 4, 4, kCurrencyBefore, 0,
      kYearMonthDay, 4, 2, 2, 0}},
};

}  // namespace

const FMTLocaleInfo *findLocale(const char *name) {
    if (!name) return nullptr;
    for (const NamedLocale &locale : kLocales)
        if (std::strcmp(locale.name, name) == 0) return &locale.record;
    return nullptr;
}

}  // namespace qtx::host
