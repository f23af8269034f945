// Buffers for the checks every target makes: the documented room followed by
// a guard, all filled with a sentinel before the call, so that a write past
// the room shows as a changed guard even where it stays inside the heap block
// (and a write past the block is caught by the address sanitizer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace qtx::fuzz {

// Reports a broken contract and stops the run, so the fuzzer keeps the input.
[[noreturn]] inline void fail(const char *file, int line, const char *what) {
    std::fprintf(stderr, "contract broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

#define QTX_FUZZ_EXPECT(cond, what)                                 \
    do {                                                            \
        if (!(cond)) ::qtx::fuzz::fail(__FILE__, __LINE__, (what)); \
    } while (0)

constexpr std::size_t kGuardElements = 64;

template <typename T>
class Guarded {
  public:
    static constexpr T kSentinel = static_cast<T>(0xA5A5A5A5A5A5A5A5ull);

    explicit Guarded(std::size_t room, std::size_t guard = kGuardElements)
        : room_(room), total_(room + guard), data_(new T[room + guard]) {
        for (std::size_t i = 0; i < total_; ++i) data_[i] = kSentinel;
    }

    T *data() { return data_.get(); }
    const T *data() const { return data_.get(); }
    T &operator[](std::size_t i) { return data_[i]; }
    const T &operator[](std::size_t i) const { return data_[i]; }
    std::size_t room() const { return room_; }

    // True when nothing at index `from` or later (to the end of the guard)
    // was written.
    bool untouchedFrom(std::size_t from) const {
        for (std::size_t i = from; i < total_; ++i)
            if (data_[i] != kSentinel) return false;
        return true;
    }
    bool guardIntact() const { return untouchedFrom(room_); }
    bool untouchedBetween(std::size_t from, std::size_t to) const {
        for (std::size_t i = from; i < to && i < total_; ++i)
            if (data_[i] != kSentinel) return false;
        return true;
    }
    // Index of the first 0 within the room, or room() when there is none.
    std::size_t terminator() const {
        for (std::size_t i = 0; i < room_; ++i)
            if (data_[i] == 0) return i;
        return room_;
    }
    std::vector<T> prefix(std::size_t count) const {
        if (count > total_) count = total_;
        return std::vector<T>(data_.get(), data_.get() + count);
    }

  private:
    std::size_t room_;
    std::size_t total_;
    std::unique_ptr<T[]> data_;
};

}  // namespace qtx::fuzz

namespace qtx::fuzz {

// With QTXFMT_FUZZ_SHOW set, prints a text the target produced (characters
// outside ASCII as \uXXXX), to look at what a corpus entry does.
inline void show(const char *label, const uint16_t *text, std::size_t count) {
    if (std::getenv("QTXFMT_FUZZ_SHOW") == nullptr) return;
    std::fprintf(stderr, "%s [%zu] \"", label, count);
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] >= 0x20 && text[i] < 0x7F)
            std::fputc(text[i], stderr);
        else
            std::fprintf(stderr, "\\u%04X", text[i]);
    }
    std::fprintf(stderr, "\"\n");
}

}  // namespace qtx::fuzz
