// A bounded writer of 16-bit text into a caller's buffer. The older formatters
// receive no capacity, so each call fixes its room and every write goes
// through this writer, which drops whatever would pass that room.
#pragma once

#include <cstdint>

#include "qtxfmt.h"

namespace qtx::text {

class Writer16 {
  public:
    // Writes into out[0 .. room - 1].
    Writer16(FMTWCHAR *out, uint32_t room) : out_(out), room_(room) {}

    uint32_t length() const { return length_; }
    uint32_t left() const { return room_ - length_; }
    // The next write position, for callees that fill a bounded run themselves.
    FMTWCHAR *cursor() { return out_ + length_; }

    void put(FMTWCHAR ch) {
        if (length_ < room_) out_[length_++] = ch;
    }
    // Records `count` characters that a callee wrote at cursor() (at most left()).
    void advance(uint32_t count) { length_ += count < left() ? count : left(); }
    // Appends 8-bit text up to its zero byte or `limit` bytes, each byte
    // widened to the 16-bit character of the same value.
    void putNarrow(const char *text, uint32_t limit) {
        for (uint32_t k = 0; k < limit && text[k] != '\0'; ++k) {
            put(static_cast<FMTWCHAR>(static_cast<unsigned char>(text[k])));
        }
    }

  private:
    FMTWCHAR *out_;
    uint32_t room_;
    uint32_t length_ = 0;
};

}  // namespace qtx::text
