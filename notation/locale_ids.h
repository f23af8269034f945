// Windows locale ids, as [$-407] and [$€-407] name them in format codes, and
// the BCP 47 tags of the locales they stand for.
#pragma once

#include <cstdint>
#include <string_view>

namespace qtx::notation {

// The tag of a locale id's language and region (the low 16 bits; "de-DE"
// for 0x407); empty for an id the table does not know.
std::string_view tagOfLocaleId(uint32_t id);

// The locale id of a language and region ("de", "DE": 0x407); 0 for a pair
// the table does not know.
uint32_t localeIdOf(std::string_view language, std::string_view region);

}  // namespace qtx::notation
