// FMTFormatText: plain values, values inside text formats, failures, the room
// of FMTTEXT_ROOM characters and chains that never end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qtxfmt.h"
#include "support/fixtures.h"

namespace {

using qtx::test::code;
using qtx::test::raw;
using qtx::test::text;

// Checks FMTFormatText by its returned count, the characters it wrote and the part of the buffer
// it left alone. A test stores a value item, registers a format run under a tag where it needs
// one, and calls through the fixture. The buffer starts full of this sentinel, so any character
// written too far shows up; a test that calls again after a successful write refills the buffer
// first if it checks for untouched characters.
constexpr FMTWCHAR kSentinel = 0xBEEF;
constexpr uint32_t kTag = 77;

// A chunk store holding text values and text formats, and a sentinel-filled
// output buffer somewhat longer than the documented room.
class TextFormatTest : public ::testing::Test {
  protected:
    // The 64 extra characters catch a write past the room inside the vector, where untouchedFrom
    // can see it. The fixture is built anew for each test, so the store and its tag table start
    // empty.
    void SetUp() override { out_.assign(FMTTEXT_ROOM + 64, kSentinel); }

    uint32_t addValue(std::u16string_view chars) {
        return store_.addItem(text(chars), FMT_NO_ITEM);
    }
    // A format run (ended) registered in the tag table under `tag`.
    void addFormat(const std::vector<qtx::test::Item> &items, uint32_t tag = kTag,
                   uint32_t change = FMT_CHANGE_FORMAT) {
        store_.addTag(store_.addRun(items), tag, change);
    }

    uint32_t formatText(uint32_t valueId, uint32_t flags, uint32_t tag = kTag) {
        return FMTFormatText(nullptr, store_, out_.data(), 0, tag, valueId, flags);
    }
    // Takes count characters whether or not the call wrote them; count must not exceed the
    // buffer's size.
    std::u16string written(uint32_t count) const {
        return std::u16string(out_.begin(), out_.begin() + count);
    }
    // Nothing written from `from` on.
    bool untouchedFrom(std::size_t from) const {
        for (std::size_t k = from; k < out_.size(); ++k) {
            if (out_[k] != kSentinel) return false;
        }
        return true;
    }

    qtx::test::Store store_;
    std::vector<FMTWCHAR> out_;
};

TEST_F(TextFormatTest, PlainValueIsCopiedWithoutTerminator) {
    uint32_t value = addValue(u"hello");
    ASSERT_EQ(formatText(value, 0), 5u);
    EXPECT_EQ(written(5), u"hello");
    // This is the check for the missing terminator: a 0 after the fifth character would replace a
    // sentinel.
    EXPECT_TRUE(untouchedFrom(5));
}

TEST_F(TextFormatTest, ValueTakesItsPlaceInTheFormat) {
    uint32_t value = addValue(u"abc");
    addFormat({text(u"<"), code(FC_VALUE_TEXT), text(u">")});
    ASSERT_EQ(formatText(value, FMTTEXT_FORMAT), 5u);
    EXPECT_EQ(written(5), u"<abc>");
    EXPECT_TRUE(untouchedFrom(5));
}

TEST_F(TextFormatTest, FormatShapes) {
    struct Row {
        const char *sentence;
        std::vector<qtx::test::Item> items;
        std::u16string expected;
    };
    const Row rows[] = {
        {"codes other than the value's place produce nothing, so the plain value shows",
         {code(FC_DIGIT_ZERO), code(FC_PERCENT)},
         u"abc"},
        {"an empty format shows the plain value", {}, u"abc"},
        {"the value's place may come twice, other items are skipped",
         {code(FC_VALUE_TEXT), raw(FMTITEM_VALUE, 1, 2, 3), text(u" & "), code(FC_VALUE_TEXT)},
         u"abc & abc"},
        {"literal text alone replaces the value", {text(u"n/a")}, u"n/a"},
    };
    uint32_t tag = kTag;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sentence);
        out_.assign(out_.size(), kSentinel);
        uint32_t value = addValue(u"abc");
        // The rows share one store, so each format gets its own tag, from kTag + 1 on; under a
        // common tag a row could pick up an earlier row's format.
        addFormat(row.items, ++tag);
        uint32_t length = formatText(value, FMTTEXT_FORMAT, tag);
        EXPECT_EQ(written(length), row.expected);
        EXPECT_TRUE(untouchedFrom(length));
    }
}

TEST_F(TextFormatTest, FormatIsFoundByTagAndChange) {
    uint32_t value = addValue(u"abc");
    // Has the right tag but another change value, and is registered first, so a lookup that
    // compared tags alone could stop here.
    addFormat({text(u"wrong change")}, kTag, 0x12345678u);
    addFormat({text(u"other tag")}, kTag + 1);
    addFormat({text(u"["), code(FC_VALUE_TEXT), text(u"]")});
    ASSERT_EQ(formatText(value, FMTTEXT_FORMAT), 5u);
    EXPECT_EQ(written(5), u"[abc]");
    // A tag that is not in the table: nothing.
    out_.assign(out_.size(), kSentinel);
    EXPECT_EQ(formatText(value, FMTTEXT_FORMAT, kTag + 2), 0u);
    EXPECT_TRUE(untouchedFrom(0));
    // Without the flag the table is not consulted.
    EXPECT_EQ(formatText(value, 0, kTag + 2), 3u);
}

TEST_F(TextFormatTest, FailuresGiveZero) {
    uint32_t value = addValue(u"abc");
    // Field b is 3, where a text item has its length, so it is the item's type that has to make
    // the call fail.
    uint32_t notTextId = store_.addItem(raw(FMTITEM_VALUE, 0, 3, 0), FMT_NO_ITEM);
    EXPECT_EQ(formatText(notTextId, 0), 0u) << "a value item that is not text";
    EXPECT_EQ(formatText(0xDEAD, 0), 0u) << "a value id the store does not hold";
    EXPECT_EQ(FMTFormatText(nullptr, nullptr, out_.data(), 0, kTag, value, 0), 0u)
        << "no chunk store at all";
    // Holds only while no format has been added in this test.
    EXPECT_EQ(formatText(value, FMTTEXT_FORMAT), 0u) << "an empty tag table";
    // One check covers all the calls above, since the buffer was not refilled between them.
    EXPECT_TRUE(untouchedFrom(0));
}

TEST_F(TextFormatTest, BrokenFormatChainGivesZeroAndKeepsWhatWasCopied) {
    uint32_t value = addValue(u"abc");
    // '<', then the value's place whose chain leads to an id the store lacks.
    uint32_t placeId = store_.addItem(code(FC_VALUE_TEXT), 0xDEAD);
    // The chain is built from back to front because addItem needs the successor's id; the tag then
    // names the literal, which is the head of the chain.
    store_.addTag(store_.addItem(text(u"<"), placeId), kTag);
    EXPECT_EQ(formatText(value, FMTTEXT_FORMAT), 0u);
    EXPECT_EQ(written(4), u"<abc");
    EXPECT_TRUE(untouchedFrom(4));
}

// Characters the store can't give (an item pointing past section 2) fail the
// call like an unreadable item: the result is 0, never a count of characters
// that were not copied.
TEST_F(TextFormatTest, CharactersTheStoreCannotGiveGiveZero) {
    uint32_t value = addValue(u"abc");
    // raw() leaves hasText unset, so resolve does not replace the position 100000 with a real one.
    uint32_t lostValue = store_.addItem(raw(FMTITEM_TEXT, 100000, 5), FMT_NO_ITEM);
    addFormat({text(u"<"), code(FC_VALUE_TEXT), text(u">")});
    addFormat({text(u"<"), code(FC_VALUE_TEXT), raw(FMTITEM_TEXT, 100000, 3), text(u">")},
              kTag + 1);
    struct Row {
        const char *sentence;
        uint32_t valueId;
        uint32_t flags;
        uint32_t tag;
        std::u16string keptText;
    };
    // keptText is what was copied before the missing characters were reached. In the last row the
    // '<' and the value precede the broken literal, and the '>' behind it must not appear.
    const Row rows[] = {
        {"a plain value whose characters are missing", lostValue, 0, kTag, u""},
        {"a formatted value whose characters are missing", lostValue, FMTTEXT_FORMAT, kTag, u"<"},
        {"a literal whose characters are missing", value, FMTTEXT_FORMAT, kTag + 1, u"<abc"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sentence);
        out_.assign(out_.size(), kSentinel);
        EXPECT_EQ(formatText(row.valueId, row.flags, row.tag), 0u);
        EXPECT_EQ(written(static_cast<uint32_t>(row.keptText.size())), row.keptText);
        EXPECT_TRUE(untouchedFrom(row.keptText.size()));
    }
}

TEST_F(TextFormatTest, CyclicFormatChainEndsAsAFailedRead) {
    uint32_t value = addValue(u"abc");
    // A literal and the value's place pointing at each other: no end item.
    uint32_t literalId = store_.addItem(text(u"xy"), FMT_NO_ITEM);
    // The literal is stored without a successor first, as the place item's id is not known yet;
    // setNext then closes the circle.
    store_.setNext(literalId, store_.addItem(code(FC_VALUE_TEXT), literalId));
    store_.addTag(literalId, kTag);
    // The room fills up here as well, yet the result is 0, while a long text with a proper end
    // returns FMTTEXT_ROOM.
    EXPECT_EQ(formatText(value, FMTTEXT_FORMAT), 0u);
    // One turn of the circle is two literal characters and three of the value.
    EXPECT_EQ(written(5), u"xyabc");
    EXPECT_TRUE(untouchedFrom(FMTTEXT_ROOM)) << "the endless text stops at the room";

    // An item that is its own successor and produces nothing.
    uint32_t selfId = store_.addItem(code(FC_DIGIT_ZERO), FMT_NO_ITEM);
    // No text is produced here, so the room can never fill and stop the walk; the call has to end
    // the chain in another way.
    store_.setNext(selfId, selfId);
    store_.addTag(selfId, kTag + 1);
    EXPECT_EQ(formatText(value, FMTTEXT_FORMAT, kTag + 1), 0u);
}

TEST_F(TextFormatTest, LongTextsAreCutAtTheRoom) {
    std::u16string longValue(FMTTEXT_ROOM + 10, u'v');
    uint32_t value = addValue(longValue);
    ASSERT_EQ(formatText(value, 0), FMTTEXT_ROOM);
    EXPECT_EQ(written(FMTTEXT_ROOM), longValue.substr(0, FMTTEXT_ROOM));
    EXPECT_TRUE(untouchedFrom(FMTTEXT_ROOM));

    out_.assign(out_.size(), kSentinel);
    addFormat({text(u"<<"), code(FC_VALUE_TEXT), text(u">>")});
    // The two '<' leave FMTTEXT_ROOM - 2 places for the value, which is longer than that, so the
    // closing literal is lost entirely and the last place holds a 'v'.
    ASSERT_EQ(formatText(value, FMTTEXT_FORMAT), FMTTEXT_ROOM);
    EXPECT_EQ(written(3), u"<<v");
    EXPECT_EQ(out_[FMTTEXT_ROOM - 1], u'v');
    EXPECT_TRUE(untouchedFrom(FMTTEXT_ROOM));
}

TEST_F(TextFormatTest, ContextSuppliesTheStoreWhenNoneIsPassed) {
    uint32_t value = addValue(u"abc");
    FMTContext context{};
    // The chunks argument of the call below is null, so this field is the only way to the value.
    context.chunks = store_.get();
    EXPECT_EQ(FMTFormatText(&context, nullptr, out_.data(), 0, kTag, value, 0), 3u);
    EXPECT_EQ(written(3), u"abc");
}

}  // namespace
