// Conditional sections: operators and NaNs, operands read from value items,
// in-stream and tag-table targets, FindTagChangeId, and the conditions as
// FMTFormatNumber honours them (redirects, magnitude or kept sign, the cache,
// cyclic chains and the nesting bound).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "format/conditions.h"
#include "qtxch_store.h"
#include "qtxfmt.h"

namespace {

using qtx::format::conditionHolds;
using qtx::format::findInStreamSection;
using qtx::format::KeptCondition;
using qtx::format::readCondition;

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(ConditionOperator, HoldsAsItsComparisonSays) {
    struct Row {
        uint32_t op;
        double value, operand;
        bool holds;
    } rows[] = {
        {FMTCOND_LT, -5, 0, true},    {FMTCOND_LT, 0, 0, false},   {FMTCOND_GT, 1, 0, true},
        {FMTCOND_GT, 0, 0, false},    {FMTCOND_EQ, 2, 2, true},    {FMTCOND_EQ, 2, 3, false},
        {FMTCOND_LE, 0, 0, true},     {FMTCOND_LE, 1, 0, false},   {FMTCOND_GE, 0, 0, true},
        {FMTCOND_GE, -1, 0, false},   {FMTCOND_NE, 1, 2, true},    {FMTCOND_NE, 2, 2, false},
        {FMTCOND_ALWAYS, 0, 0, true}, {7, -1, 0, false},           {0, -1, 0, false},
        {9, -1, 0, false},            {0xFFFF, -1, 0, false},
        // -0 and +0 are equal
        {FMTCOND_EQ, -0.0, 0.0, true}, {FMTCOND_LT, -0.0, 0.0, false},
    };
    for (auto &row : rows)
        EXPECT_EQ(conditionHolds(row.op, row.value, row.operand), row.holds)
            << "op " << row.op << ": " << row.value << " against " << row.operand;
}

TEST(ConditionOperator, NaNOnEitherSideHoldsOnlyForDiffersAndAlways) {
    for (uint32_t op = FMTCOND_LT; op <= FMTCOND_GE; ++op) {
        EXPECT_FALSE(conditionHolds(op, kNaN, 0.0)) << op;
        EXPECT_FALSE(conditionHolds(op, 0.0, kNaN)) << op;
    }
    EXPECT_TRUE(conditionHolds(FMTCOND_NE, kNaN, 0.0));
    EXPECT_TRUE(conditionHolds(FMTCOND_NE, 0.0, kNaN));
    EXPECT_TRUE(conditionHolds(FMTCOND_NE, kNaN, kNaN));
    EXPECT_TRUE(conditionHolds(FMTCOND_ALWAYS, kNaN, 0.0));
}

class Store : public ::testing::Test {
protected:
    void SetUp() override { store = CHStoreCreate(); }
    void TearDown() override { CHStoreDestroy(store); }

    uint32_t valueItemData(double operand) {
        return CHStoreAddValueData(store, &operand, sizeof operand);
    }
    FMTItem valueItem(double operand) {
        return FMTItem{FMTITEM_VALUE, valueItemData(operand), 0, FMTVAL_DOUBLE};
    }
    uint32_t run(const std::vector<FMTItem> &items) {
        return CHStoreAddRun(store, items.data(), static_cast<uint32_t>(items.size()));
    }
    CHStoreCounters counters() {
        CHStoreCounters c{};
        CHStoreGetCounters(store, &c);
        return c;
    }

    CHHANDLE store = nullptr;
};

FMTItem condition(uint32_t a, uint32_t b, uint32_t key) {
    return FMTItem{FMTITEM_CONDITION, a, b, key};
}
FMTItem section(uint32_t key) { return FMTItem{FMTITEM_SECTION, FMT_SECTION_KIND, key, 0}; }
FMTItem code(uint32_t c) { return FMTItem{FMTITEM_CODE, c, 0, 0}; }

TEST_F(Store, ConditionReadsItsFieldsAndOperand) {
    uint32_t operandId = run({valueItem(2.5)});
    KeptCondition kept{};
    readCondition(store, condition(FMTCOND_GE | FMTCOND_INSTREAM, FMTCOND_KEEPSIGN, 77),
                  operandId, &kept);
    EXPECT_EQ(kept.op, FMTCOND_GE);
    EXPECT_NE(kept.inStream, 0u);
    EXPECT_NE(kept.keepSign, 0u);
    EXPECT_EQ(kept.key, 77u);
    EXPECT_EQ(kept.searchStart, operandId);
    EXPECT_EQ(kept.operand, 2.5);
}

TEST_F(Store, UnreadableOperandComparesAsZero) {
    FMTItem dangling{FMTITEM_VALUE, 999, 0, FMTVAL_DOUBLE};  // no such data record
    struct Row {
        const char *what;
        uint32_t operandId;
    } rows[] = {
        {"value data that cannot be read", run({dangling})},
        {"an operand item of another type", run({code(FC_DIGIT_ZERO)})},
        {"no operand item at all", 123456},
    };
    for (auto &row : rows) {
        KeptCondition kept{};
        kept.operand = 42.0;
        readCondition(store, condition(FMTCOND_LT, 0, 1), row.operandId, &kept);
        EXPECT_EQ(kept.operand, 0.0) << row.what;
    }
}

TEST_F(Store, AlwaysAndSkippedOperatorsReadNoOperand) {
    uint32_t operandId = run({valueItem(2.5)});
    for (uint32_t op : {FMTCOND_ALWAYS, 7u, 0u, 9u}) {
        CHStoreResetCounters(store);
        KeptCondition kept{};
        readCondition(store, condition(op, 0, 1), operandId, &kept);
        EXPECT_EQ(counters().getItem, 0u) << op;
    }
}

TEST_F(Store, InStreamSearchFindsTheFirstMatchingSectionAfterTheStart) {
    // section 5 (before) | start: code | section 6 | section 5 (wanted) | section 5 | end
    uint32_t first = run({section(5), code(FC_DIGIT_ZERO), section(6), section(5), section(5)});
    EXPECT_EQ(findInStreamSection(store, first + 1, 5), first + 3);
    EXPECT_EQ(findInStreamSection(store, first, 5), first);  // the start itself counts
    EXPECT_EQ(findInStreamSection(store, first + 1, 6), first + 2);
}

TEST_F(Store, InStreamSearchNeedsTheSectionKind) {
    FMTItem otherKind{FMTITEM_SECTION, 0x20130001u, 5, 0};
    uint32_t first = run({otherKind, section(4)});
    EXPECT_EQ(findInStreamSection(store, first, 5), FMT_NO_ITEM);
}

TEST_F(Store, InStreamSearchEndsAtAFailedReadOrACycle) {
    uint32_t first = run({code(FC_DIGIT_ZERO)});
    EXPECT_EQ(findInStreamSection(store, first, 5), FMT_NO_ITEM);  // walks off the end
    // A run whose end item points back to its start never reaches a section.
    CHStoreSetNext(store, first + 1, first);
    EXPECT_EQ(findInStreamSection(store, first, 5), FMT_NO_ITEM);
}

TEST_F(Store, TagLookupFindsTheFirstRecordWithTagAndChange) {
    CHStoreAddTag(store, 10, 0x1234, 7);                // right tag, other change
    CHStoreAddTag(store, 11, FMT_CHANGE_FORMAT, 8);     // other tag
    CHStoreAddTag(store, 12, FMT_CHANGE_FORMAT, 7);     // the one
    CHStoreAddTag(store, 13, FMT_CHANGE_FORMAT, 7);     // a later duplicate
    CHStoreAddTag(store, FMT_NO_ITEM, FMT_CHANGE_FORMAT, 9);
    EXPECT_EQ(FindTagChangeId(nullptr, store, 7, FMT_CHANGE_FORMAT), 12u);
    EXPECT_EQ(FindTagChangeId(nullptr, store, 7, 0x1234), 10u);
    EXPECT_EQ(FindTagChangeId(nullptr, store, 99, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
    // A match whose item id is "no item" gives no item.
    EXPECT_EQ(FindTagChangeId(nullptr, store, 9, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
}

TEST_F(Store, TagLookupGoesOnPastTheReportedCount) {
    CHStoreAddTag(store, 10, FMT_CHANGE_FORMAT, 1);
    CHStoreAddTag(store, 11, FMT_CHANGE_FORMAT, 2);
    CHStoreAddTag(store, 12, FMT_CHANGE_FORMAT, 3);
    struct Row {
        uint32_t reported, tag, expected;
    } rows[] = {
        {1, 3, 12},           // two records past the locked one
        {1, 1, 10},           // found in the locked range
        {2, 3, 12},           // right after the range
        {0, 1, 10},           // nothing locked: the walk starts at the first record
        {0, 3, 12},
        {1, 4, FMT_NO_ITEM},  // walks off the last record
    };
    for (auto &row : rows) {
        ASSERT_EQ(CHStoreSetReportedTagCount(store, row.reported), 0);
        CHStoreResetCounters(store);
        EXPECT_EQ(FindTagChangeId(nullptr, store, row.tag, FMT_CHANGE_FORMAT), row.expected)
            << "tag " << row.tag << " with " << row.reported << " reported";
        EXPECT_EQ(counters().lockRange, counters().unlockRange);
    }
}

TEST_F(Store, TagLookupUsesTheContextsStore) {
    CHStoreAddTag(store, 12, FMT_CHANGE_FORMAT, 7);
    FMTContext context{};
    context.chunks = store;
    EXPECT_EQ(FindTagChangeId(&context, nullptr, 7, FMT_CHANGE_FORMAT), 12u);
}

TEST_F(Store, TagNoItemIsNeverLookedUp) {
    CHStoreAddTag(store, 12, FMT_CHANGE_FORMAT, FMT_NO_ITEM);
    CHStoreResetCounters(store);
    EXPECT_EQ(FindTagChangeId(nullptr, store, FMT_NO_ITEM, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
    CHStoreCounters c = counters();
    EXPECT_EQ(c.getItem + c.lockRange + c.unlockRange + c.tagCalls, 0u);
}

TEST_F(Store, TagLookupInAnEmptyTableFindsNothing) {
    EXPECT_EQ(FindTagChangeId(nullptr, store, 7, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
    EXPECT_EQ(FindTagChangeId(nullptr, nullptr, 7, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
}

}  // namespace
