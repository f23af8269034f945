// The 8-bit fields of the locale record hold Latin-1: this is how a CLDR
// symbol outside it is shown there, and which marks are dropped on the way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qtx::host {

// The Latin-1 character a symbol character is shown as: itself up to U+00FF,
// its stand-in from the table for the few others CLDR uses as separators or
// signs, none for the rest.
std::optional<uint8_t> latin1StandIn(char32_t c);

// Direction marks (U+200E, U+200F, U+061C) that CLDR puts around numbers and
// separators of right-to-left scripts; they have no place in 8-bit fields.
bool isDirectionMark(char32_t c);

// The first character of a separator symbol that is not a direction mark,
// as Latin-1; none when there is no such character or it has no stand-in.
std::optional<uint8_t> separatorByte(std::u16string_view symbol);

// The symbol as Latin-1 text, direction marks dropped, when every character
// is Latin-1 or has a stand-in; none otherwise (a currency sign outside
// Latin-1 is then shown as its ISO code).
std::optional<std::string> latin1Text(std::u16string_view symbol);

}  // namespace qtx::host
