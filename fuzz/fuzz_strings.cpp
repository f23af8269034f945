// The string helpers within the limits their callers keep (a count of at
// least 1 with a readable digit after it, positions inside the string, room
// for one more character or for the appended text), with any characters. The
// checks: nothing past the room written, the terminator where the function
// puts it, and the word fetch bounded by its capacity.
#include <algorithm>
#include <cstring>
#include <vector>

#include "qtxfmt.h"
#include "support/guard.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

// Mostly digits and '9's (the rounding carries), sometimes any value.
template <typename Char>
Char digitish(Input &in) {
    // Of the 256 byte values, 0x00 to 0x9F give the digit b % 10 (0x9F is 159, so '9'), the next
    // 64 give '9' outright, and the last 32 take a further read for a free character.
    const uint8_t b = in.u8();
    if (b < 0xA0) return static_cast<Char>('0' + b % 10);
    if (b < 0xE0) return static_cast<Char>('9');
    const Char c = sizeof(Char) == 1 ? static_cast<Char>(in.u8()) : static_cast<Char>(in.u16());
    // A zero would end the string early and break the lengths the checks count on, so it becomes a
    // digit.
    return c == 0 ? static_cast<Char>('5') : c;
}

// The vector is zero-filled with one element more than length, and the loop stops before it, so
// s[length] stays the terminator.
template <typename Char>
std::vector<Char> terminatedText(Input &in, std::size_t length) {
    std::vector<Char> s(length + 1, 0);
    for (std::size_t i = 0; i < length; ++i) s[i] = digitish<Char>(in);
    return s;
}

// One routine serves both character widths. The in-place branch passes the same buffer as source
// and destination, which the helper must cope with while it is still reading digits it may
// overwrite.
template <typename Char, typename RoundCopy>
void checkRoundCopy(Input &in, RoundCopy roundCopy) {
    const std::size_t length = 1 + in.below(64);
    const std::vector<Char> src = terminatedText<Char>(in, length);
    // The count reaches at most length; at count == length the character after the kept digits is
    // the terminator, which is still readable.
    const int32_t count = static_cast<int32_t>(1 + in.below(static_cast<uint32_t>(length)));
    const bool inPlace = in.flag();
    Guarded<Char> dst(static_cast<std::size_t>(count) + 1);
    int32_t carried;
    if (inPlace) {
        // In place, the buffer has to hold the whole source, so its guard begins after the
        // source's terminator and not after count + 1 characters.
        Guarded<Char> both(length + 1);
        std::copy(src.begin(), src.end(), both.data());
        carried = roundCopy(both.data(), both.data(), count);
        QTX_FUZZ_EXPECT(both.guardIntact(), "an in-place round copy stays in the string");
        QTX_FUZZ_EXPECT(both[count] == 0, "the copy is terminated after count characters");
    } else {
        carried = roundCopy(dst.data(), src.data(), count);
        QTX_FUZZ_EXPECT(dst.guardIntact(), "a round copy writes count characters and a 0");
        QTX_FUZZ_EXPECT(dst[count] == 0, "the copy is terminated after count characters");
    }
    QTX_FUZZ_EXPECT(carried == 0 || carried == 1, "a round copy reports 0 or 1");
}

void checkInsert(Input &in) {
    const std::size_t length = in.below(64);
    std::vector<char> s = terminatedText<char>(in, length);
    // A position equal to length is allowed and puts the character just before the terminator, as
    // an append.
    const uint16_t pos = static_cast<uint16_t>(in.below(static_cast<uint32_t>(length) + 1));
    const char ch = static_cast<char>(in.u8() | 1);  // never the terminator
    // Room for the old characters, the new one and the terminator: length 5 needs 7 elements.
    Guarded<char> str(length + 2);
    std::copy(s.begin(), s.end(), str.data());
    FMTInsertCh(str.data(), ch, pos);
    QTX_FUZZ_EXPECT(str.guardIntact(), "an insert needs room for one more character");
    QTX_FUZZ_EXPECT(str[pos] == ch && std::strlen(str.data()) == length + 1,
                    "the character stands at its position and the string grew by one");
}

// Unlike the narrow insert, this one is told the length and may get a position beyond it.
void checkInsertW(Input &in) {
    const uint16_t len = static_cast<uint16_t>(in.below(64));
    const uint16_t pos = static_cast<uint16_t>(in.below(80));
    const FMTWCHAR ch = in.u16();
    // The larger need decides: len 10 with pos 4 takes 12 elements, while len 3 with pos 10 takes
    // 11, so that index 10 exists.
    const std::size_t room = std::max<std::size_t>(len + 2u, pos + 1u);
    Guarded<FMTWCHAR> str(room);
    std::vector<FMTWCHAR> s = terminatedText<FMTWCHAR>(in, len);
    std::copy(s.begin(), s.end(), str.data());
    FMTInsertChW(str.data(), ch, pos, len);
    QTX_FUZZ_EXPECT(str.guardIntact(), "a 16-bit insert stays within the string and one more");
    QTX_FUZZ_EXPECT(str[pos] == ch, "the character stands at its position");
}

void checkAppend(Input &in) {
    const std::size_t a = in.below(64), b = in.below(64);
    std::vector<FMTWCHAR> head = terminatedText<FMTWCHAR>(in, a);
    std::vector<char> tail = terminatedText<char>(in, b);
    // This loop also overwrites the terminator at tail[b], which is why the line after it has to
    // put the zero back.
    for (char &c : tail)
        if (c == 0) c = 'x';
    tail[b] = 0;
    Guarded<FMTWCHAR> dst(a + b + 1);
    std::copy(head.begin(), head.end(), dst.data());
    FMTstrcatBtoW(dst.data(), tail.data());
    QTX_FUZZ_EXPECT(dst.guardIntact(), "the appended text needs only its own room");
    QTX_FUZZ_EXPECT(dst[a + b] == 0, "the joined text is terminated");
    // The cast to uint8_t matters where char is signed: byte 0xE9 must arrive as 0x00E9, not
    // sign-extended to 0xFFE9.
    for (std::size_t i = 0; i < b; ++i)
        QTX_FUZZ_EXPECT(dst[a + i] == static_cast<uint8_t>(tail[i]), "bytes widen by value");
}

void checkWord(Input &in) {
    const uint8_t selector = in.u8();
    // Three quarters of the selectors land in 0x100C8 to 0x1010F; selector 0x50 is 80, 80 % 0x48
    // is 8, giving 0x100D0.
    const uint32_t id = selector < 0xC0 ? 0x100C8u + selector % 0x48u : in.u32();
    const uint32_t capacity = in.u16() % 300;
    Guarded<FMTWCHAR> buffer(capacity);
    // With no capacity the call gets a null buffer, so the function must return 0 without storing
    // even a terminator.
    const uint32_t length = FMTGetLOString(id, capacity ? buffer.data() : nullptr, capacity);
    QTX_FUZZ_EXPECT(buffer.guardIntact(), "a word stays within its capacity");
    if (capacity == 0) {
        QTX_FUZZ_EXPECT(length == 0, "no capacity, no word");
    } else {
        QTX_FUZZ_EXPECT(length < capacity && buffer[length] == 0,
                        "the word's length counts up to its terminator");
    }
}

}  // namespace

// The first draw picks one helper per input, and the remaining bytes feed only that check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    switch (in.below(6)) {
        case 0:
            checkRoundCopy<char>(in, FMTRoundCopy);
            break;
        case 1:
            checkRoundCopy<FMTWCHAR>(in, FMTRoundCopyW);
            break;
        case 2:
            checkInsert(in);
            break;
        case 3:
            checkInsertW(in);
            break;
        case 4:
            checkAppend(in);
            break;
        default:
            checkWord(in);
            break;
    }
    return 0;
}
