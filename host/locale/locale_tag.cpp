// BCP 47 tags checked against ICU's data; see locale_tag.h.
#include "locale_tag.h"

#include <unicode/region.h>
#include <unicode/ures.h>

#include <algorithm>
#include <cstring>

namespace qtx::host {
namespace {

constexpr size_t kMaxTagLength = 100;

// True when ICU's locale data has the locale's language, not only the root
// or the default locale it falls back to.
bool hasLanguageData(const icu::Locale &locale) {
    // getBaseName leaves out keywords, so "ar-EG-u-nu-latn" is looked up as ar_EG. Falling back to
    // a parent such as the bare language still counts as found; only the default-locale warning or
    // an error rejects it.
    UErrorCode status = U_ZERO_ERROR;
    UResourceBundle *bundle = ures_open(nullptr, locale.getBaseName(), &status);
    const bool found = U_SUCCESS(status) && status != U_USING_DEFAULT_WARNING;
    ures_close(bundle);
    return found;
}

bool isKnownRegion(const char *region) {
    // A tag without a region, such as "de", passes.
    if (region[0] == 0) return true;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Region *known = icu::Region::getInstance(region, status);
    if (U_FAILURE(status) || known == nullptr) return false;
    const URegionType type = known->getType();
    return type != URGN_UNKNOWN && type != URGN_DEPRECATED;
}

}  // namespace

std::optional<icu::Locale> knownLocale(const char *tag) {
    if (tag == nullptr) return std::nullopt;
    // Reads at most 101 bytes, so an overlong or unterminated tag is rejected without scanning
    // further.
    const size_t length = strnlen(tag, kMaxTagLength + 1);
    if (length == 0 || length > kMaxTagLength) return std::nullopt;
    std::string text(tag, length);
    // forLanguageTag expects hyphens between subtags.
    std::replace(text.begin(), text.end(), '_', '-');
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(text, status);
    // An undetermined language ("und") parses without error but leaves the language empty, so it
    // is tested separately.
    if (U_FAILURE(status) || locale.isBogus() || locale.getLanguage()[0] == 0) return std::nullopt;
    if (!hasLanguageData(locale) || !isKnownRegion(locale.getCountry())) return std::nullopt;
    return locale;
}

icu::Locale withRegion(const icu::Locale &locale) {
    // A locale that names its region is returned unchanged, even without a script. If ICU cannot
    // add the likely subtags, the original is returned.
    if (locale.getCountry()[0] != 0) return locale;
    icu::Locale likely = locale;
    UErrorCode status = U_ZERO_ERROR;
    likely.addLikelySubtags(status);
    return U_SUCCESS(status) ? likely : locale;
}

std::string englishName(const icu::Locale &locale) {
    icu::UnicodeString name;
    locale.getDisplayName(icu::Locale::getEnglish(), name);
    std::string utf8;
    name.toUTF8String(utf8);
    return utf8;
}

std::vector<std::string> availableTags() {
    int32_t count = 0;
    // The array belongs to ICU and must not be freed.
    const icu::Locale *locales = icu::Locale::getAvailableLocales(count);
    std::vector<std::string> tags;
    tags.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        // Starts fresh for each locale, because ICU calls do nothing when handed a failed status;
        // one bad conversion would otherwise lose all later tags.
        UErrorCode status = U_ZERO_ERROR;
        std::string tag = locales[i].toLanguageTag<std::string>(status);
        if (U_SUCCESS(status) && !tag.empty()) tags.push_back(std::move(tag));
    }
    std::sort(tags.begin(), tags.end());
    // std::unique removes only adjacent duplicates, so it relies on the sort before it.
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    return tags;
}

}  // namespace qtx::host
