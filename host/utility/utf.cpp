// A strict UTF-8 decoder: each sequence is checked for its length, its
// continuation bytes, overlong forms, surrogates and the upper limit U+10FFFF.
#include "utf.h"

#include <cstdint>

namespace qtx::host {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one sequence at `p`; sets `used` to the bytes it takes (1 for a
// malformed sequence, which gives U+FFFD).
char32_t decodeOne(const unsigned char *p, int &used) {
    used = 1;
    const unsigned char lead = p[0];
    if (lead < 0x80) return lead;
    int length;
    char32_t code;
    char32_t least;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, code = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, code = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    // The terminator is no continuation byte, so this never reads past it.
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(p[i])) return kReplacement;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kReplacement;
    used = length;
    return code;
}

}  // namespace

std::u16string utf8ToUtf16(const char *utf8) {
    std::u16string out;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8);
    while (*p) {
        int used = 1;
        const char32_t code = decodeOne(p, used);
        p += used;
        if (code >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

}  // namespace qtx::host
