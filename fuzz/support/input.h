// Reads a fuzzer's bytes as the arguments of one call: integers, doubles with
// the special bit patterns over-represented, byte runs. Past the end every
// read gives zeros, so any input decodes to some well-formed call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qtx::fuzz {

class Input {
  public:
    Input(const uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t remaining() const { return pos_ < size_ ? size_ - pos_ : 0; }

    uint8_t u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | (static_cast<uint32_t>(u16()) << 16); }
    uint64_t u64() { return static_cast<uint64_t>(u32()) | (static_cast<uint64_t>(u32()) << 32); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    bool flag() { return (u8() & 1) != 0; }
    // A number below `bound` (0 when bound is 0).
    uint32_t below(uint32_t bound) { return bound ? u8() % bound : 0; }

    // The eight bytes of a double, little-endian.
    double rawDouble() {
        uint64_t bits = u64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A selector byte first: below 0x80 it picks one of the special values
    // (zeros, infinities, NaNs of every top pattern, extremes, halves,
    // rounding edges); from 0x80 on the next eight bytes are the double.
    double value();

    // A 32-bit integer that is often one of the edges (0, 1, -1, INT_MIN,
    // INT_MAX, small numbers) and otherwise any number.
    int32_t edgyInt();
    uint32_t edgyUnsigned() { return static_cast<uint32_t>(edgyInt()); }

    std::vector<uint8_t> bytes(std::size_t count) {
        std::vector<uint8_t> out(count, 0);
        for (auto &b : out) b = u8();
        return out;
    }

  private:
    const uint8_t *data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// Value of a double's bits, for comparing results that may be NaNs.
inline uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace qtx::fuzz
