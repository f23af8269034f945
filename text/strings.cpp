// Small string functions shared by the formatters: a localized word with its
// length, rounding copies of digit strings, one-character insertion and the
// widening append of 8-bit text.
#include <cstdint>
#include <cstring>

#include "qtxfmt.h"

namespace {

// Copies `count` digits of `src` to `dst`, rounding half up on src[count];
// returns 1 when the carry ran through every digit (dst is then all '0').
// A count of 0 writes an empty string and reports a carry when src[0]
// rounds. dst may be src.
template <typename Char, typename RoundsUp>
int32_t roundCopy(Char *dst, const Char *src, int32_t count, RoundsUp roundsUp) {
    if (count <= 0) {
        const bool carry = roundsUp(src[0]);
        dst[0] = 0;
        return carry ? 1 : 0;
    }
    const auto n = static_cast<std::size_t>(count);
    std::size_t copyUpTo = n;  // characters copied unchanged: [0, copyUpTo)
    if (roundsUp(src[n])) {
        std::size_t i = n;
        while (i > 0 && src[i - 1] == '9') {
            dst[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            dst[n] = 0;
            return 1;
        }
        dst[i - 1] = static_cast<Char>(src[i - 1] + 1);
        copyUpTo = i - 1;
    }
    if (dst != src) std::memmove(dst, src, copyUpTo * sizeof(Char));
    dst[n] = 0;
    return 0;
}

}  // namespace

extern "C" {

QTXFMT_API uint32_t FMTGetLOString(uint32_t id, FMTWCHAR *buffer, uint32_t capacity) {
    if (buffer == nullptr || capacity == 0) return 0;
    UTGetWordString(id, buffer, capacity, 0);
    uint32_t length = 0;
    while (length < capacity && buffer[length] != 0) ++length;
    if (length == capacity) {  // no terminator within the buffer: keep it inside
        --length;
        buffer[length] = 0;
    }
    return length;
}

// The 8-bit test is on the signed byte: 0x80 and above never round.
QTXFMT_API int32_t FMTRoundCopy(char *dst, const char *src, int32_t count) {
    if (dst == nullptr || src == nullptr) return 0;
    return roundCopy(dst, src, count, [](char c) { return static_cast<signed char>(c) >= '5'; });
}

// The 16-bit test is unsigned: every character from '5' upward rounds.
QTXFMT_API int32_t FMTRoundCopyW(FMTWCHAR *dst, const FMTWCHAR *src, int32_t count) {
    if (dst == nullptr || src == nullptr) return 0;
    return roundCopy(dst, src, count, [](FMTWCHAR c) { return c >= '5'; });
}

// Inserts ch at pos of a terminated string, moving the rest (the terminator
// included) one place up. A pos beyond the end stores ch there and moves
// nothing, as FMTInsertChW does.
QTXFMT_API void FMTInsertCh(char *str, char ch, uint16_t pos) {
    if (str == nullptr) return;
    const std::size_t length = std::strlen(str);
    if (pos <= length) std::memmove(str + pos + 1, str + pos, length - pos + 1);
    str[pos] = ch;
}

QTXFMT_API void FMTInsertChW(FMTWCHAR *str, FMTWCHAR ch, uint16_t pos, uint16_t len) {
    if (str == nullptr) return;
    if (len >= pos)
        std::memmove(str + pos + 1, str + pos, (static_cast<std::size_t>(len - pos) + 1) * 2);
    str[pos] = ch;
}

QTXFMT_API void FMTstrcatBtoW(FMTWCHAR *dst, const char *src) {
    if (dst == nullptr || src == nullptr) return;
    while (*dst != 0) ++dst;
    for (; *src != 0; ++src) *dst++ = static_cast<unsigned char>(*src);
    *dst = 0;
}

}  // extern "C"
