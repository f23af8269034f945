// The compiler's memory stays proportional to what it can accept: limits are
// checked while the text is read, so a long code is refused (or accepted)
// without expanding it into hundreds of bytes of tokens a character, and a
// code longer than any format can use is refused before it is decoded.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "notation/notation.h"
#include "qtxch_store.h"

namespace {

// Live and peak bytes allocated through operator new in this test program
// (every form but the over-aligned ones, which keep their own pair).
std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

constexpr std::size_t kHeader = alignof(std::max_align_t);

void *allocate(std::size_t size) {
    auto *block = static_cast<unsigned char *>(std::malloc(size + kHeader));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t *>(block) = size;
    const std::size_t live = liveBytes += size;
    std::size_t peak = peakBytes.load();
    while (live > peak && !peakBytes.compare_exchange_weak(peak, live)) {
    }
    return block + kHeader;
}

void release(void *pointer) {
    if (!pointer) return;
    auto *block = static_cast<unsigned char *>(pointer) - kHeader;
    liveBytes -= *reinterpret_cast<std::size_t *>(block);
    std::free(block);
}

}  // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void *pointer, const std::nothrow_t &) noexcept { release(pointer); }
void operator delete[](void *pointer, const std::nothrow_t &) noexcept { release(pointer); }
void operator delete(void *pointer) noexcept { release(pointer); }
void operator delete[](void *pointer) noexcept { release(pointer); }
void operator delete(void *pointer, std::size_t) noexcept { release(pointer); }
void operator delete[](void *pointer, std::size_t) noexcept { release(pointer); }

namespace {

std::string repeated(const std::string &piece, std::size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes) out += piece;
    return out;
}

struct HugeCode {
    const char *what;
    std::string code;
    bool compiles;
};

struct Measured {
    bool ok;
    std::string error;
    std::size_t peakBytes;
};

Measured compileMeasured(const std::string &code) {
    CHHANDLE store = CHStoreCreate();
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    const auto result = qtx::notation::compileNotation(store, code);
    Measured out{result.ok, result.error.describe(), peakBytes.load() - before};
    CHStoreDestroy(store);
    return out;
}

// Codes just under the length limit, of every shape that could pile up
// tokens: each is accepted or refused within a few bytes a character (the
// decoded text takes four).
TEST(NotationLimits, LongCodesTakeMemoryInProportionToWhatCanBeAccepted) {
    constexpr std::size_t kLength = 60000;
    const HugeCode codes[] = {
        {"placeholders", repeated("0", kLength), false},
        {"one quoted literal", "\"" + repeated("x", kLength) + "\"", false},
        {"letters", repeated("x", kLength), false},
        {"date letters and separators", repeated("d/", kLength), false},
        {"section breaks", repeated(";", kLength), false},
        {"colours", repeated("[Red]", kLength), false},
        {"grouping commas", "0" + repeated(",", kLength) + "0", true},
        {"fills", repeated("*x", kLength) + "0", true},
        {"empty quotes", repeated("\"\"", kLength) + "0", true},
        {"locale brackets", repeated("[$-409]", kLength) + "0", true},
    };
    for (const HugeCode &huge : codes) {
        const Measured measured = compileMeasured(huge.code);
        EXPECT_EQ(measured.ok, huge.compiles) << huge.what << ": " << measured.error;
        EXPECT_LT(measured.peakBytes, 5 * huge.code.size() + 65536)
            << huge.what << ": " << measured.peakBytes << " bytes";
    }
}

TEST(NotationLimits, AMegabyteOfCodeIsRefusedBeforeItIsRead) {
    const Measured measured = compileMeasured(repeated("0,", 1 << 20));
    EXPECT_FALSE(measured.ok);
    EXPECT_EQ(measured.error, "format code too long (at most 65536 characters) at 65537");
    EXPECT_LT(measured.peakBytes, 4096u);
    // Characters, not bytes, count: 65536 four-byte characters are within the limit.
    std::string wide;
    for (int k = 0; k < 65536; ++k) wide += "\xf0\x9f\x98\x80";
    EXPECT_EQ(compileMeasured(wide).error,
              "section too long: 257 characters and codes (at most 256) at 1");
    EXPECT_EQ(compileMeasured(wide + "x").error,
              "format code too long (at most 65536 characters) at 65537");
}

}  // namespace
