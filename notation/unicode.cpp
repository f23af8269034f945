// Strict UTF-8 decoding and the UTF-16/UTF-8 encoders of the notation tools.
#include "notation/unicode.h"

#include <cassert>

namespace qtx::notation {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Length of the sequence a lead byte starts, 0 for a byte that cannot lead.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start two-byte forms of values below
    // 0x80, so utf8SequenceAt needs no overlong test for length 2.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

std::size_t utf8SequenceAt(std::string_view utf8, std::size_t at, char32_t &cp) {
    assert(at < utf8.size());
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = sequenceLength(lead);
    // A sequence cut off by the end of the text fails here, before the loop could read past it.
    if (length == 0 || utf8.size() - at < length) return 0;
    // The shift leaves just the payload bits of the lead: mask 0x1F, 0x0F or 0x07 for lengths 2, 3
    // and 4. For E2 82 AC the code goes 0x2, 0x82, 0x20AC.
    char32_t code = length == 1 ? lead : (lead & (0x7F >> length));
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(utf8[at + k]);
        if (!isContinuation(b)) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // The lead byte alone can't rule these out: E0 80 80 would give 0, and F4 90 80 80 would give
    // 0x110000.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return 0;
    cp = code;
    return length;
}

bool decodeUtf8(std::string_view utf8, std::u32string &out, std::size_t &badIndex) {
    out.clear();
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = 0;
        const std::size_t length = utf8SequenceAt(utf8, i, cp);
        if (length == 0) {
            // Counts characters, not bytes; out keeps those decoded before the bad one.
            badIndex = out.size();
            return false;
        }
        out.push_back(cp);
        i += length;
    }
    return true;
}

void appendUtf16(std::u16string &out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    // U+1F600 leaves 0xF600 here: the top ten bits 0x3D give 0xD83D, the low ten 0x200 give
    // 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void appendUtf8(std::string &out, char32_t cp) {
    // Replacing first means the branches below see only encodable values; U+FFFD then takes the
    // three-byte one.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Appends to out without clearing it, unlike decodeUtf8.
void utf16ToUtf8(const uint16_t *text, std::size_t count, std::string &out) {
    for (std::size_t i = 0; i < count; ++i) {
        const char32_t unit = text[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // The bound is tested before text[i + 1] is read, so a high surrogate in last place counts
        // as lone.
        if (high && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            appendUtf8(out, unit);  // a lone surrogate becomes U+FFFD
        }
    }
}

}  // namespace qtx::notation
