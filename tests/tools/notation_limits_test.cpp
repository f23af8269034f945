// The compiler's memory stays proportional to what it can accept: limits are
// checked while the text is read, so a megabyte of code is refused (or
// accepted) without expanding it into hundreds of megabytes of tokens.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "notation.h"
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

TEST(NotationLimits, AMegabyteOfCodeTakesMemoryInProportionToWhatCanBeAccepted) {
    constexpr std::size_t kMegabyte = 1 << 20;
    const HugeCode codes[] = {
        {"placeholders", repeated("0", kMegabyte), false},
        {"one quoted literal", "\"" + repeated("x", kMegabyte) + "\"", false},
        {"letters", repeated("x", kMegabyte), false},
        {"date letters and separators", repeated("d/", kMegabyte), false},
        {"section breaks", repeated(";", kMegabyte), false},
        {"colours", repeated("[Red]", kMegabyte), false},
        {"grouping commas", "0" + repeated(",", kMegabyte) + "0", true},
        {"fills", repeated("*x", kMegabyte) + "0", true},
        {"empty quotes", repeated("\"\"", kMegabyte) + "0", true},
        {"locale brackets", repeated("[$-409]", kMegabyte) + "0", true},
    };
    for (const HugeCode &huge : codes) {
        CHHANDLE store = CHStoreCreate();
        const std::size_t before = liveBytes.load();
        peakBytes = before;
        const auto result = qtx::notation::compileNotation(store, huge.code);
        const std::size_t used = peakBytes.load() - before;
        EXPECT_EQ(result.ok, huge.compiles) << huge.what << ": " << result.error.describe();
        // The text itself decoded (four bytes a character) and a little more.
        EXPECT_LT(used, 6 * huge.code.size() + kMegabyte) << huge.what << ": " << used << " bytes";
        CHStoreDestroy(store);
    }
}

}  // namespace
