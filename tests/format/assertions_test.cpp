// Debug assertions stop a call whose assumed contract is broken (only in
// builds with QTXFMT_ASSERTIONS; elsewhere they compile to nothing).
#include <gtest/gtest.h>

#include "format/writer.h"

namespace {

using qtx::format::TextWriter;

#if defined(QTXFMT_ASSERTIONS)
TEST(DebugAssertionsDeathTest, ACalleeThatFillsMoreThanTheRoomStops) {
    FMTWCHAR text[4] = {};
    EXPECT_DEATH(
        {
            TextWriter out(text, 4);
            out.advance(out.room() + 1);
        },
        "assertion failed: count <= room");
}
#endif

}  // namespace
