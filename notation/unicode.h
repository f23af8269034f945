// UTF-8 <-> code points <-> UTF-16 conversions shared by the compiler and the
// command. Decoding is strict (no overlong forms, no surrogates, nothing above
// U+10FFFF) so that a format's positions are well defined.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qtx::notation {

// Decodes utf8 into code points. On invalid input returns false and sets
// badIndex to the index (from 0) of the character that could not be decoded.
bool decodeUtf8(std::string_view utf8, std::u32string &out, std::size_t &badIndex);

// The length of the strict UTF-8 sequence at utf8[at] (1 to 4) with its code
// point in cp, or 0 when no character starts there.
std::size_t utf8SequenceAt(std::string_view utf8, std::size_t at, char32_t &cp);

// Appends one code point as UTF-16 (a surrogate pair above U+FFFF).
void appendUtf16(std::u16string &out, char32_t cp);

// Appends one code point as UTF-8 (U+FFFD for a surrogate or a value above U+10FFFF).
void appendUtf8(std::string &out, char32_t cp);

// UTF-16 (as the library writes it) to UTF-8; a lone surrogate becomes U+FFFD.
void utf16ToUtf8(const uint16_t *text, std::size_t count, std::string &out);

}  // namespace qtx::notation
