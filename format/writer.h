// The one way the formatters write into the caller's text: a writer that
// knows the capacity and drops whatever would not fit.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/assert.h"
#include "qtxfmt.h"

namespace qtx::format {

// Results of the formatter hold at most 255 characters and a terminator.
constexpr uint32_t kMaxTextLength = 255;

// Copies exactly `count` characters. The short runs a formatter writes (up
// to 32 characters) take two fixed-size moves that may overlap, without a
// call; longer ones the runtime's copy.
inline void copyUnits(FMTWCHAR *to, const FMTWCHAR *from, uint32_t count) {
    constexpr uint32_t kUnit = sizeof(FMTWCHAR);
    auto twoMoves = [&](uint32_t size) {
        std::memcpy(to, from, size * kUnit);
        std::memcpy(to + count - size, from + count - size, size * kUnit);
    };
    if (count >= 16) {
        if (count <= 32)
            twoMoves(16);
        else
            std::memcpy(to, from, count * kUnit);
    } else if (count >= 8) {
        twoMoves(8);
    } else if (count >= 4) {
        twoMoves(4);
    } else if (count >= 2) {
        twoMoves(2);
    } else if (count == 1) {
        to[0] = from[0];
    }
}

// Writes characters into `text`, never at or past index
// min(textSize, 256) - 1; only terminate() writes there, at the length.
// A capacity of 0 writes nothing at all. Characters that do not fit are
// dropped; insertions push the last character out when the text is full.
// The formatters whose caller provides a fixed room of any size take one of
// the two factories instead.
class TextWriter {
  public:
    TextWriter(FMTWCHAR *text, uint32_t textSize)
        : text_(text), limit_(textSize - 1), hasTerminator_(true) {
        // A capacity of 1 to 256 is the common case: one test.
        if (text == nullptr || limit_ > kMaxTextLength) fitCapacity(textSize);
    }

    // `room` characters (at least 1) at `text`, the terminator among them.
    static TextWriter withTerminator(FMTWCHAR *text, uint32_t room) {
        QTX_ASSERT(text != nullptr && room >= 1);
        return TextWriter(text, room - 1, true);
    }
    // `room` characters at `text`; terminate() writes nothing.
    static TextWriter withoutTerminator(FMTWCHAR *text, uint32_t room) {
        QTX_ASSERT(text != nullptr || room == 0);
        return TextWriter(text, room, false);
    }

    uint32_t length() const { return length_; }
    uint32_t limit() const { return limit_; }
    uint32_t room() const { return limit_ - length_; }
    bool full() const { return length_ >= limit_; }

    // Appends one character; false (nothing written) when the text is full.
    bool put(FMTWCHAR c) {
        const bool fits = length_ < limit_;
        if (fits) text_[length_++] = c;
        return fits;
    }
    // Appends 8-bit characters, widened, up to the first 0 or `count` bytes.
    // (Once the text is full nothing more is written, so the copy stops at
    // the room left: one bound instead of a check per character.)
    void putBytes(const uint8_t *bytes, uint32_t count) {
        const uint32_t n = count < room() ? count : room();
        FMTWCHAR *to = text_ + length_;
        uint32_t i = 0;
        for (; i < n && bytes[i] != 0; ++i) to[i] = bytes[i];
        length_ += i;
    }
    void putAscii(const char *s) {
        for (; *s != 0; ++s) put(static_cast<uint8_t>(*s));
    }
    // Appends the first `count` characters of `chars`, stopping at a 0.
    void putChars(const FMTWCHAR *chars, uint32_t count) {
        const uint32_t n = count < room() ? count : room();
        uint32_t i = 0;
        for (; i < n && chars[i] != 0; ++i) text_[length_ + i] = chars[i];
        length_ += i;
    }

    // Appends the first `count` characters of `chars`, 0s included, as many
    // as fit.
    void putRun(const FMTWCHAR *chars, uint32_t count) {
        const uint32_t n = count < room() ? count : room();
        copyUnits(text_ + length_, chars, n);
        length_ += n;
    }

    // A callee may fill up to room() characters at cursor() itself and then
    // count them with advance().
    FMTWCHAR *cursor() { return text_ + length_; }
    void advance(uint32_t count) {
        QTX_ASSERT(count <= room());  // the callee filled no more than it was given
        length_ += count < room() ? count : room();
    }

    // Characters already written, read and rewritten in place.
    FMTWCHAR at(uint32_t index) const { return index < length_ ? text_[index] : 0; }
    void set(uint32_t index, FMTWCHAR c) {
        if (index < length_) text_[index] = c;
    }

    // Inserts `c` at `index` (<= length), moving the rest one place right;
    // when the text is full the last character is pushed out. Returns true
    // when the length grew.
    bool insert(uint32_t index, FMTWCHAR c) {
        QTX_ASSERT(length_ <= limit_ && (limit_ == 0 || text_ != nullptr));
        if (index > length_ || index >= limit_) return false;
        bool grows = length_ < limit_;
        uint32_t last = grows ? length_ : length_ - 1;
        for (uint32_t i = last; i > index; --i) text_[i] = text_[i - 1];
        text_[index] = c;
        if (grows) ++length_;
        QTX_ASSERT(length_ <= limit_);
        return grows;
    }
    // Removes the character at `index`, moving the rest one place left.
    void erase(uint32_t index) {
        if (index >= length_) return;
        for (uint32_t i = index + 1; i < length_; ++i) text_[i - 1] = text_[i];
        --length_;
    }
    // Drops everything from `length` on.
    void truncate(uint32_t length) {
        if (length < length_) length_ = length;
    }

    // Fetches word `id` from the utility library with room for at most
    // `maxChars` characters (and never more than the text has left) and
    // appends it; returns the number of characters appended.
    uint32_t putWord(uint32_t id, uint32_t maxChars);

    // Writes the terminating 0 at the length (nothing when the capacity is 0).
    void terminate() {
        if (hasTerminator_) text_[length_] = 0;
    }

  private:
    // No text or no capacity: nothing is written at all; past 256, at most
    // kMaxTextLength characters and the terminator.
    void fitCapacity(uint32_t textSize) {
        if (text_ == nullptr || textSize == 0) {
            text_ = nullptr;
            limit_ = 0;
            hasTerminator_ = false;
        } else {
            limit_ = kMaxTextLength;
        }
    }

    TextWriter(FMTWCHAR *text, uint32_t limit, bool hasTerminator)
        : text_(text), limit_(limit), hasTerminator_(hasTerminator) {}

    FMTWCHAR *text_;
    uint32_t limit_;
    uint32_t length_ = 0;
    bool hasTerminator_;
};

}  // namespace qtx::format
