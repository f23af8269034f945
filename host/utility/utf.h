// UTF-8 to UTF-16 for words given as UTF-8 text.
#pragma once

#include <string>

namespace qtx::host {

inline bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Decodes zero-terminated UTF-8; a malformed, overlong or surrogate sequence
// gives U+FFFD for its first byte and decoding goes on with the next.
std::u16string utf8ToUtf16(const char *utf8);

}  // namespace qtx::host
