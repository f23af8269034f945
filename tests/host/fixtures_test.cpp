// The test fixtures store what their builders describe.
#include "support/fixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace qtx::test;

// Builds one run of items in a Store, walks it back through CHGetItem to check what the builders
// wrote, then checks the UTF-8 helpers in both directions.
TEST(Fixtures, ARunStoresItsTextsAndValuesAndEnds) {
    Store store;
    const uint32_t id = store.addRun({code(FC_PERCENT), text(u"kg"), value(2.5), section(9)});
    FMTItem items[5];
    uint32_t next = id;
    // Each read puts the following index into next, so five reads cover the four built items and
    // the end item.
    for (FMTItem &item : items) ASSERT_EQ(CHGetItem(store, 0, next, &item, &next), 0);
    EXPECT_EQ(next, FMT_NO_ITEM);
    EXPECT_EQ(items[0].a, FC_PERCENT);

    void *chars = nullptr;
    ASSERT_EQ(CHLockItemRange(store, FMTSECT_TEXT, items[1].a, items[1].b, &chars), 0);
    EXPECT_EQ(std::u16string(static_cast<const char16_t *>(chars), items[1].b), u"kg");

    EXPECT_EQ(items[2].type, FMTITEM_VALUE);
    EXPECT_EQ(items[2].c, FMTVAL_DOUBLE);
    double stored = 0;
    ASSERT_EQ(CHGetItem(store, FMTSECT_VALUES, items[2].a, &stored, nullptr), 0);
    EXPECT_EQ(stored, 2.5);

    EXPECT_EQ(items[3].a, FMT_SECTION_KIND);
    EXPECT_EQ(items[3].b, 9u);
    EXPECT_EQ(items[4].type, FMTITEM_END);
}

TEST(Fixtures, Utf8RoundTrip) {
    // One character each of one, two, three and four UTF-8 bytes; the last is a surrogate pair in
    // UTF-16.
    const std::u16string text = u"a\u00E9\u6708\U0001F600";
    EXPECT_EQ(toUtf8(text), "a\xC3\xA9\xE6\x9C\x88\xF0\x9F\x98\x80");
    EXPECT_EQ(fromUtf8(toUtf8(text)), text);
}

}  // namespace
