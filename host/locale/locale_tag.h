// Locale tags as the stand-ins take them: BCP 47 tags that ICU has data for.
#pragma once

#include <unicode/locid.h>

#include <optional>
#include <string>
#include <vector>

namespace qtx::host {

// The ICU locale of a BCP 47 tag ("de-CH", "zh-Hans-CN", "sr-Latn-RS",
// "ar-EG-u-nu-latn"; "de_CH" is taken as "de-CH"), or none when the tag is
// null, longer than 100 characters, not well-formed, names a language ICU
// has no data for, or a region ICU does not know.
std::optional<icu::Locale> knownLocale(const char *tag);

// The locale with the likely script and region added when it names no
// region ("de" -> "de-Latn-DE"), so that the currency is the region's.
icu::Locale withRegion(const icu::Locale &locale);

// The locale's name in English, as UTF-8 ("German (Switzerland)").
std::string englishName(const icu::Locale &locale);

// Every locale ICU has data for, as BCP 47 tags, sorted.
std::vector<std::string> availableTags();

}  // namespace qtx::host
