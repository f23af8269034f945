// Windows locale ids -> BCP 47 tags; see locale_ids.h.
#include "notation/locale_ids.h"

namespace qtx::notation {

namespace {

// Translates between numeric locale ids and language-region tags by scanning one constant table in
// either direction, so a row added there serves both lookups. The rows are not sorted by id, hence
// the linear scans, and a miss comes back as a plain value, 0 or an empty view.
struct LocaleId {
    uint16_t id;
    // Views a string literal, so a tag handed out stays valid after the call, as
    // CompiledFormat::localeTag needs.
    std::string_view tag;
};

// The locales of the languages spreadsheets are most used in, by id; where
// two ids name one locale, the first listed is the one localeIdOf gives
// (es-ES: the modern sort's 0xC0A).
constexpr LocaleId kLocaleIds[] = {
    {0x0C0A, "es-ES"}, {0x0401, "ar-SA"}, {0x0402, "bg-BG"}, {0x0403, "ca-ES"}, {0x0404, "zh-TW"},
    {0x0405, "cs-CZ"}, {0x0406, "da-DK"}, {0x0407, "de-DE"}, {0x0408, "el-GR"}, {0x0409, "en-US"},
    {0x040A, "es-ES"}, {0x040B, "fi-FI"}, {0x040C, "fr-FR"}, {0x040D, "he-IL"}, {0x040E, "hu-HU"},
    {0x040F, "is-IS"}, {0x0410, "it-IT"}, {0x0411, "ja-JP"}, {0x0412, "ko-KR"}, {0x0413, "nl-NL"},
    {0x0414, "nb-NO"}, {0x0415, "pl-PL"}, {0x0416, "pt-BR"}, {0x0418, "ro-RO"}, {0x0419, "ru-RU"},
    {0x041A, "hr-HR"}, {0x041B, "sk-SK"}, {0x041D, "sv-SE"}, {0x041E, "th-TH"}, {0x041F, "tr-TR"},
    {0x0421, "id-ID"}, {0x0422, "uk-UA"}, {0x0424, "sl-SI"}, {0x0425, "et-EE"}, {0x0426, "lv-LV"},
    {0x0427, "lt-LT"}, {0x042A, "vi-VN"}, {0x0439, "hi-IN"}, {0x043E, "ms-MY"}, {0x0804, "zh-CN"},
    {0x0807, "de-CH"}, {0x0809, "en-GB"}, {0x080A, "es-MX"}, {0x080C, "fr-BE"}, {0x0810, "it-CH"},
    {0x0813, "nl-BE"}, {0x0814, "nn-NO"}, {0x0816, "pt-PT"}, {0x0C04, "zh-HK"}, {0x0C07, "de-AT"},
    {0x0C09, "en-AU"}, {0x0C0C, "fr-CA"}, {0x1004, "zh-SG"}, {0x1007, "de-LU"}, {0x1009, "en-CA"},
    {0x100C, "fr-CH"}, {0x1409, "en-NZ"}, {0x140C, "fr-LU"}, {0x1809, "en-IE"}, {0x1C09, "en-ZA"},
    {0x2C0A, "es-AR"}, {0x4009, "en-IN"},
};

}  // namespace

uint32_t localeIdOf(std::string_view language, std::string_view region) {
    for (const LocaleId &entry : kLocaleIds) {
        const std::string_view tag = entry.tag;
        // The length test comes first: it keeps the index of the '-' in bounds and rejects partial
        // matches. "de" and "DE" need 2 + 1 + 2 = 5 characters. The comparison is case-sensitive.
        if (tag.size() == language.size() + 1 + region.size() &&
            tag.substr(0, language.size()) == language && tag[language.size()] == '-' &&
            tag.substr(language.size() + 1) == region)
            return entry.id;
    }
    return 0;
}

std::string_view tagOfLocaleId(uint32_t id) {
    // Drops the bits above the language id, so 0x10407 is looked up as 0x0407.
    const auto language = static_cast<uint16_t>(id & 0xFFFFu);
    for (const LocaleId &entry : kLocaleIds)
        if (entry.id == language) return entry.tag;
    // describeFormat stores this empty view as it is and tries no later section's id.
    return {};
}

}  // namespace qtx::notation
