// The option reader asks exactly one source, the one its order names, for
// every combination of an options handle, a context and the context's callback.
#include "format/options.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/fixtures.h"

namespace {

using qtx::format::OptionOrder;
using qtx::format::OptionReader;

constexpr uint32_t kProbeOption = 0x7E57u;
// The two answers differ from each other and from zero, so a value read tells which source gave
// it, or that none did.
constexpr uint32_t kFromHandle = 11;
constexpr uint32_t kFromCallback = 22;

// Answers any option id with the same value and reports success. It writes only when the buffer
// has room for the whole word.
int32_t answerFromCallback(FMTContext *, uint32_t, uint32_t size, void *buffer) {
    if (size >= sizeof kFromCallback) std::memcpy(buffer, &kFromCallback, sizeof kFromCallback);
    return 0;
}

TEST(OptionReader, EachOrderAsksTheSourceItNames) {
    qtx::test::Options options;
    options.set(kProbeOption, kFromHandle);
    FMTContext withCallback{};
    withCallback.getOption = answerFromCallback;
    // Value-initialised, so its getOption is null: a context that is present but cannot answer.
    FMTContext withoutCallback{};

    struct Row {
        bool handle;
        FMTContext *context;
        uint32_t handleFirst, callbackFirst, contextFirst;  // the value each order reads
    } rows[] = {
        {false, nullptr, 0, 0, 0},
        {true, nullptr, kFromHandle, kFromHandle, kFromHandle},
        {false, &withCallback, kFromCallback, kFromCallback, kFromCallback},
        {true, &withCallback, kFromHandle, kFromCallback, kFromCallback},
        // A context without a callback: ContextFirst asks nobody.
        {true, &withoutCallback, kFromHandle, kFromHandle, 0},
        {false, &withoutCallback, 0, 0, 0},
    };
    for (const Row &row : rows) {
        const OptionReader reader{row.handle ? options.get() : nullptr, row.context};
        const bool callback = row.context == &withCallback;
        // Built once per row and added to all four checks, since the rows share their source
        // lines.
        const auto where = ::testing::Message()
                           << "handle " << row.handle << ", context " << (row.context != nullptr)
                           << ", callback " << callback;
        EXPECT_EQ(reader.word(OptionOrder::HandleFirst, kProbeOption), row.handleFirst) << where;
        EXPECT_EQ(reader.word(OptionOrder::CallbackFirst, kProbeOption), row.callbackFirst)
            << where;
        EXPECT_EQ(reader.word(OptionOrder::ContextFirst, kProbeOption), row.contextFirst) << where;
        // Starts as all ones, so a row that expects 0 shows that the read itself wrote zeros when
        // nobody answered.
        uint32_t block = 0xFFFFFFFFu;
        // The block read must choose its source as word() does. With both a handle and a callback
        // it gets 22, not 11.
        reader.read(OptionOrder::CallbackFirst, kProbeOption, &block, sizeof block);
        EXPECT_EQ(block, row.callbackFirst) << where << " (block read)";
    }
}

TEST(OptionReader, AnOptionTheHandleLacksReadsAsZeros) {
    qtx::test::Options options;
    // The handle is real but the probe option was never set on it, which differs from having no
    // handle at all.
    const OptionReader reader{options.get(), nullptr};
    EXPECT_EQ(reader.word(OptionOrder::HandleFirst, kProbeOption), 0u);
    // Nonzero in each word, so the check below fails if the read clears only the first one.
    uint32_t block[3] = {1, 2, 3};
    reader.read(OptionOrder::HandleFirst, kProbeOption, block, sizeof block);
    EXPECT_EQ(block[0] | block[1] | block[2], 0u);
}

}  // namespace
