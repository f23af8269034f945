// Conditional sections: operators and NaNs, operands read from value items,
// in-stream and tag-table targets, FindTagChangeId, and the conditions as
// FMTFormatNumber honours them (redirects, magnitude or kept sign, the cache,
// cyclic chains and the nesting bound).
#include "format/conditions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "qtxch_store.h"
#include "qtxfmt.h"
#include "support/fixtures.h"

namespace {

using qtx::format::conditionHolds;
using qtx::format::findInStreamSection;
using qtx::format::KeptCondition;
using qtx::format::readCondition;

// Checks conditions at three levels: conditionHolds on bare numbers, the reading and searching
// functions on a raw store handle, and whole formatting calls with and without a cache. In a whole
// call, a condition takes its operand from the item after it and compares the value; if it holds,
// the value goes to another run, found by tag or further along the same chain, and otherwise the
// walk goes on in its own run. The ConditionStore fixture uses the store's C functions directly,
// while the later tests use the wrappers in qtx::test. NaN gets its own cases at both the operator
// and the formatting level.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The unknown operators 0, 7, 9 and 0xFFFF are tried with -1 against 0, a pair for which
// less-than, at-most and differs would all hold, so treating them as one of these would show.
TEST(ConditionOperator, HoldsAsItsComparisonSays) {
    struct Row {
        uint32_t op;
        double value, operand;
        bool holds;
    } rows[] = {
        {FMTCOND_LT, -5, 0, true},
        {FMTCOND_LT, 0, 0, false},
        {FMTCOND_GT, 1, 0, true},
        {FMTCOND_GT, 0, 0, false},
        {FMTCOND_EQ, 2, 2, true},
        {FMTCOND_EQ, 2, 3, false},
        {FMTCOND_LE, 0, 0, true},
        {FMTCOND_LE, 1, 0, false},
        {FMTCOND_GE, 0, 0, true},
        {FMTCOND_GE, -1, 0, false},
        {FMTCOND_NE, 1, 2, true},
        {FMTCOND_NE, 2, 2, false},
        {FMTCOND_ALWAYS, 0, 0, true},
        {7, -1, 0, false},
        {0, -1, 0, false},
        {9, -1, 0, false},
        {0xFFFF, -1, 0, false},
        // -0 and +0 are equal
        {FMTCOND_EQ, -0.0, 0.0, true},
        {FMTCOND_LT, -0.0, 0.0, false},
    };
    for (auto &row : rows)
        EXPECT_EQ(conditionHolds(row.op, row.value, row.operand), row.holds)
            << "op " << row.op << ": " << row.value << " against " << row.operand;
}

TEST(ConditionOperator, NaNOnEitherSideHoldsOnlyForDiffersAndAlways) {
    // Relies on the operator numbers running on from FMTCOND_LT to FMTCOND_GE without FMTCOND_NE
    // among them.
    for (uint32_t op = FMTCOND_LT; op <= FMTCOND_GE; ++op) {
        EXPECT_FALSE(conditionHolds(op, kNaN, 0.0)) << op;
        EXPECT_FALSE(conditionHolds(op, 0.0, kNaN)) << op;
    }
    EXPECT_TRUE(conditionHolds(FMTCOND_NE, kNaN, 0.0));
    EXPECT_TRUE(conditionHolds(FMTCOND_NE, 0.0, kNaN));
    // NaN is unequal even to itself, so "differs" holds with NaN on both sides.
    EXPECT_TRUE(conditionHolds(FMTCOND_NE, kNaN, kNaN));
    EXPECT_TRUE(conditionHolds(FMTCOND_ALWAYS, kNaN, 0.0));
}

// Gives each test a fresh store, so the ids, tags and counters of one test cannot reach another.
class ConditionStore : public ::testing::Test {
  protected:
    void SetUp() override { store = CHStoreCreate(); }
    void TearDown() override { CHStoreDestroy(store); }

    // Stores the eight bytes of the double in the machine's own order and returns the id of that
    // data record, which is not an item id.
    uint32_t valueItemData(double operand) {
        return CHStoreAddValueData(store, &operand, sizeof operand);
    }
    // The item does not hold the number: its second field names the data record and its last field
    // says how to read the bytes.
    FMTItem valueItem(double operand) {
        return FMTItem{FMTITEM_VALUE, valueItemData(operand), 0, FMTVAL_DOUBLE};
    }
    // Returns the id of the first item. The others follow at consecutive ids, with an end item
    // after the last one, and the tests below count on this when they write first + n.
    uint32_t run(const std::vector<FMTItem> &items) {
        return CHStoreAddRun(store, items.data(), static_cast<uint32_t>(items.size()));
    }
    // A snapshot of the totals since the store was created or last reset; take a new one after
    // each call to be measured.
    CHStoreCounters counters() {
        CHStoreCounters c{};
        CHStoreGetCounters(store, &c);
        return c;
    }

    CHHANDLE store = nullptr;
};

// The first argument carries the operator with FMTCOND_INSTREAM or'ed in, the second the
// FMTCOND_KEEPSIGN flag, and the key goes into the last field.
FMTItem condition(uint32_t a, uint32_t b, uint32_t key) {
    return FMTItem{FMTITEM_CONDITION, a, b, key};
}
// Here the key sits in the third field, not in the last one as in a condition.
FMTItem section(uint32_t key) { return FMTItem{FMTITEM_SECTION, FMT_SECTION_KIND, key, 0}; }
FMTItem code(uint32_t c) { return FMTItem{FMTITEM_CODE, c, 0, 0}; }

TEST_F(ConditionStore, ConditionReadsItsFieldsAndOperand) {
    // Only the operand has to be in the store: the condition item is passed by reference to
    // readCondition and never added.
    uint32_t operandId = run({valueItem(2.5)});
    KeptCondition kept{};
    readCondition(store, condition(FMTCOND_GE | FMTCOND_INSTREAM, FMTCOND_KEEPSIGN, 77), operandId,
                  &kept);
    // The operator must come out without the in-stream bit it was combined with, or comparing it
    // with the FMTCOND values would fail.
    EXPECT_EQ(kept.op, FMTCOND_GE);
    EXPECT_NE(kept.inStream, 0u);
    EXPECT_NE(kept.keepSign, 0u);
    EXPECT_EQ(kept.key, 77u);
    // An in-stream search later begins at the item after the condition, which is also where the
    // operand is read.
    EXPECT_EQ(kept.searchStart, operandId);
    EXPECT_EQ(kept.operand, 2.5);
}

TEST_F(ConditionStore, UnreadableOperandComparesAsZero) {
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
        // A preset that is not 0 proves that readCondition writes the zero itself instead of
        // leaving the field alone.
        kept.operand = 42.0;
        readCondition(store, condition(FMTCOND_LT, 0, 1), row.operandId, &kept);
        EXPECT_EQ(kept.operand, 0.0) << row.what;
    }
}

TEST_F(ConditionStore, AlwaysAndSkippedOperatorsReadNoOperand) {
    uint32_t operandId = run({valueItem(2.5)});
    // These operators give the same answer whatever the operand is, so reading it would be wasted
    // work; the operand exists here, and still no item is read.
    for (uint32_t op : {FMTCOND_ALWAYS, 7u, 0u, 9u}) {
        CHStoreResetCounters(store);
        KeptCondition kept{};
        readCondition(store, condition(op, 0, 1), operandId, &kept);
        EXPECT_EQ(counters().getItem, 0u) << op;
    }
}

TEST_F(ConditionStore, InStreamSearchFindsTheFirstMatchingSectionAfterTheStart) {
    // section 5 (before) | start: code | section 6 | section 5 (wanted) | section 5 | end
    uint32_t first = run({section(5), code(FC_DIGIT_ZERO), section(6), section(5), section(5)});
    // Starting one item in leaves the leading section 5 behind. Of the two that follow, at first +
    // 3 and first + 4, the nearer one wins.
    EXPECT_EQ(findInStreamSection(store, first + 1, 5), first + 3);
    EXPECT_EQ(findInStreamSection(store, first, 5), first);  // the start itself counts
    EXPECT_EQ(findInStreamSection(store, first + 1, 6), first + 2);
}

TEST_F(ConditionStore, InStreamSearchNeedsTheSectionKind) {
    // The key matches but the kind does not, and the section after it has the right kind but
    // another key. Both must match in the same item.
    FMTItem otherKind{FMTITEM_SECTION, 0x20130001u, 5, 0};
    uint32_t first = run({otherKind, section(4)});
    EXPECT_EQ(findInStreamSection(store, first, 5), FMT_NO_ITEM);
}

TEST_F(ConditionStore, InStreamSearchEndsAtAFailedReadOrACycle) {
    uint32_t first = run({code(FC_DIGIT_ZERO)});
    EXPECT_EQ(findInStreamSection(store, first, 5), FMT_NO_ITEM);  // walks off the end
    // A run whose end item points back to its start never reaches a section.
    CHStoreSetNext(store, first + 1, first);
    EXPECT_EQ(findInStreamSection(store, first, 5), FMT_NO_ITEM);
}

TEST_F(ConditionStore, TagLookupFindsTheFirstRecordWithTagAndChange) {
    // CHStoreAddTag takes the item id, then the change, then the tag, while FindTagChangeId takes
    // the tag before the change.
    CHStoreAddTag(store, 10, 0x1234, 7);             // right tag, other change
    CHStoreAddTag(store, 11, FMT_CHANGE_FORMAT, 8);  // other tag
    CHStoreAddTag(store, 12, FMT_CHANGE_FORMAT, 7);  // the one
    CHStoreAddTag(store, 13, FMT_CHANGE_FORMAT, 7);  // a later duplicate
    CHStoreAddTag(store, FMT_NO_ITEM, FMT_CHANGE_FORMAT, 9);
    // Records are tried in the order they were added: 10 fails on the change, 11 on the tag, 12
    // matches both, and 13 is not reached.
    EXPECT_EQ(FindTagChangeId(nullptr, store, 7, FMT_CHANGE_FORMAT), 12u);
    EXPECT_EQ(FindTagChangeId(nullptr, store, 7, 0x1234), 10u);
    EXPECT_EQ(FindTagChangeId(nullptr, store, 99, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
    // A match whose item id is "no item" gives no item.
    EXPECT_EQ(FindTagChangeId(nullptr, store, 9, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
}

// The table holds three records while the store reports fewer, so the lookup must search the
// locked range and then walk on record by record until a read fails. With 1 reported and tag 3,
// the first record is locked, the second is passed and the third gives item 12.
TEST_F(ConditionStore, TagLookupGoesOnPastTheReportedCount) {
    CHStoreAddTag(store, 10, FMT_CHANGE_FORMAT, 1);
    CHStoreAddTag(store, 11, FMT_CHANGE_FORMAT, 2);
    CHStoreAddTag(store, 12, FMT_CHANGE_FORMAT, 3);
    struct Row {
        uint32_t reported, tag, expected;
    } rows[] = {
        {1, 3, 12},                       // two records past the locked one
        {1, 1, 10},                       // found in the locked range
        {2, 3, 12},                       // right after the range
        {0, 1, 10},                       // nothing locked: the walk starts at the first record
        {0, 3, 12}, {1, 4, FMT_NO_ITEM},  // walks off the last record
    };
    for (auto &row : rows) {
        ASSERT_EQ(CHStoreSetReportedTagCount(store, row.reported), 0);
        CHStoreResetCounters(store);
        EXPECT_EQ(FindTagChangeId(nullptr, store, row.tag, FMT_CHANGE_FORMAT), row.expected)
            << "tag " << row.tag << " with " << row.reported << " reported";
        // Locks and unlocks must balance on every path: found inside the range, found beyond it,
        // not found, and nothing locked.
        EXPECT_EQ(counters().lockRange, counters().unlockRange);
    }
}

TEST_F(ConditionStore, TagLookupUsesTheContextsStore) {
    CHStoreAddTag(store, 12, FMT_CHANGE_FORMAT, 7);
    FMTContext context{};
    context.chunks = store;
    // The store argument is null here, so a result can only come from the context's chunks.
    EXPECT_EQ(FindTagChangeId(&context, nullptr, 7, FMT_CHANGE_FORMAT), 12u);
}

TEST_F(ConditionStore, TagNoItemIsNeverLookedUp) {
    // A record that would match is planted first, so the empty result comes from the refusal and
    // not from a missing tag. The counters show that the store is not touched at all.
    CHStoreAddTag(store, 12, FMT_CHANGE_FORMAT, FMT_NO_ITEM);
    CHStoreResetCounters(store);
    EXPECT_EQ(FindTagChangeId(nullptr, store, FMT_NO_ITEM, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
    CHStoreCounters c = counters();
    EXPECT_EQ(c.getItem + c.lockRange + c.unlockRange + c.tagCalls, 0u);
}

TEST_F(ConditionStore, TagLookupInAnEmptyTableFindsNothing) {
    EXPECT_EQ(FindTagChangeId(nullptr, store, 7, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
    // Without a context and without a store there is nothing to search, which also counts as not
    // found.
    EXPECT_EQ(FindTagChangeId(nullptr, nullptr, 7, FMT_CHANGE_FORMAT), FMT_NO_ITEM);
}

// ---- Conditions as FMTFormatNumber follows them ---------------------------

namespace qt = qtx::test;

constexpr uint32_t kKey = 7;

// A format whose own section shows the value and " own"; negative values
// below `limit` go to the format under tag kKey, which shows " target".
struct TwoFormats {
    qt::Store store;
    uint32_t own = 0;
    uint32_t target = 0;

    // The target comes first because it must be tagged before a lookup can find it. With the
    // default arguments the redirect applies to values below 0.
    explicit TwoFormats(uint32_t bFlags = 0, uint32_t op = FMTCOND_LT, double limit = 0.0) {
        target = store.addRun({qt::code(FC_DIGIT_ZERO), qt::text(u" target")});
        store.addTag(target, kKey);
        // The value item has to stand directly after the condition, since the operand is read from
        // the item that follows. The third argument of qt::condition is for flags joined to the
        // operator, the fourth for those in the second field.
        own = store.addRun({qt::condition(op, kKey, 0, bFlags), qt::value(limit),
                            qt::code(FC_DIGIT_ZERO), qt::text(u" own")});
    }
};

// By default a target gets the value without its sign, so a format for negative values can show
// them in its own way. FMTCOND_KEEPSIGN passes the value on unchanged.
TEST(ConditionalFormat, TagTargetGetsTheMagnitudeOrTheValue) {
    struct Row {
        const char *what;
        uint32_t bFlags;
        double value;
        const char16_t *expected;
    } rows[] = {
        {"below 0 goes to the target with its magnitude", 0, -5, u"5 target"},
        {"with the kept sign the target sees -5", FMTCOND_KEEPSIGN, -5, u"-5 target"},
        {"5 stays with the condition's own run", 0, 5, u"5 own"},
        {"0 is not below 0", 0, 0, u"0 own"},
    };
    for (auto &row : rows) {
        // The flag is part of the condition item, so each row needs a new pair of formats.
        TwoFormats f(row.bFlags);
        EXPECT_EQ(qt::formatNumber(f.store, f.own, row.value), row.expected) << row.what;
    }
}

// The limit of 1e9 in the last rows lies far above the value 2. If an unknown operator were taken
// for less-than, at-most or differs, the row would show the target; with "always" it shows that
// the operand has no say.
TEST(ConditionalFormat, OperatorsAndOperandsDecideTheSection) {
    struct Row {
        const char *what;
        uint32_t op;
        double limit;
        double value;
        const char16_t *expected;
    } rows[] = {
        {"greater than 100", FMTCOND_GT, 100, 150, u"150 target"},
        {"not greater than 100", FMTCOND_GT, 100, 100, u"100 own"},
        {"equal", FMTCOND_EQ, 3, 3, u"3 target"},
        {"at most", FMTCOND_LE, 3, 3, u"3 target"},
        {"at least", FMTCOND_GE, 3, 2, u"2 own"},
        {"differs", FMTCOND_NE, 3, 2, u"2 target"},
        {"always, whatever the operand", FMTCOND_ALWAYS, 1e9, 2, u"2 target"},
        {"operator 7 never holds", 7, 1e9, 2, u"2 own"},
        {"operator 0 never holds", 0, 1e9, 2, u"2 own"},
        {"operator 9 never holds", 9, 1e9, 2, u"2 own"},
    };
    for (auto &row : rows) {
        TwoFormats f(0, row.op, row.limit);
        EXPECT_EQ(qt::formatNumber(f.store, f.own, row.value), row.expected) << row.what;
    }
}

TEST(ConditionalFormat, NaNIsRedirectedOnlyByDiffers) {
    qt::Store store;
    // Both formats hold nothing but text, so the result does not depend on how a NaN itself would
    // be shown.
    uint32_t target = store.addRun({qt::text(u"target")});
    store.addTag(target, kKey);
    // FMTCOND_NE has to be the last number of this range for the loop to cover it.
    for (uint32_t op = FMTCOND_LT; op <= FMTCOND_NE; ++op) {
        uint32_t own = store.addRun({qt::condition(op, kKey), qt::value(0.0), qt::text(u"own")});
        EXPECT_EQ(qt::formatNumber(store, own, kNaN), op == FMTCOND_NE ? u"target" : u"own")
            << "operator " << op;
    }
}

TEST(ConditionalFormat, OperandOfAnyKindAndAnUnreadableOneAsZero) {
    qt::Store store;
    uint32_t target = store.addRun({qt::text(u"target")});
    store.addTag(target, kKey);
    // 100 as a big-endian 32-bit integer, scaled by 1/64 to 1.5625
    uint32_t scaled =
        store.addRun({qt::condition(FMTCOND_GT, kKey),
                      qt::value(FMTVAL_INT32_BE, {0, 0, 0, 100}, 0x148), qt::text(u"own")});
    // The two values lie on either side of 1.5625. With the scaling ignored the operand would be
    // 100, and 1.6 would wrongly stay with "own".
    EXPECT_EQ(qt::formatNumber(store, scaled, 1.6), u"target");
    EXPECT_EQ(qt::formatNumber(store, scaled, 1.5), u"own");
    // Not a value item after the condition: the operand is 0.
    uint32_t missing = store.addRun({qt::condition(FMTCOND_LT, kKey), qt::text(u"own")});
    EXPECT_EQ(qt::formatNumber(store, missing, -0.5), u"target");
    // The text item that stood in the operand's place is not used up: it is still shown as part of
    // the format.
    EXPECT_EQ(qt::formatNumber(store, missing, 0.5), u"own");
}

TEST(ConditionalFormat, FirstConditionThatHoldsWins) {
    qt::Store store;
    uint32_t first = store.addRun({qt::text(u"first")});
    uint32_t second = store.addRun({qt::text(u"second")});
    store.addTag(first, 1);
    store.addTag(second, 2);
    uint32_t own = store.addRun({qt::condition(FMTCOND_LT, 1), qt::value(0.0),
                                 qt::condition(FMTCOND_LT, 2), qt::value(10.0), qt::text(u"own")});
    // -5 is below 0 and below 10, so both conditions would hold and their order decides. 5 meets
    // only the second, 15 neither.
    EXPECT_EQ(qt::formatNumber(store, own, -5), u"first");
    EXPECT_EQ(qt::formatNumber(store, own, 5), u"second");
    EXPECT_EQ(qt::formatNumber(store, own, 15), u"own");
}

TEST(ConditionalFormat, MissingTargetIsGeneral) {
    qt::Store store;
    uint32_t own = store.addRun({qt::condition(FMTCOND_LT, 99), qt::value(0.0), qt::text(u"own")});
    // The condition holds although nothing carries tag 99, so the format's own text is not used as
    // a fallback. The value still goes on without its sign, hence "2.5".
    EXPECT_EQ(qt::formatNumber(store, own, -2.5), u"2.5");
}

TEST(ConditionalFormat, InStreamTakesTheFirstMatchingSectionAfterTheCondition) {
    qt::Store store;
    // The run itself begins with a section item of the key: it is not a target.
    uint32_t own =
        store.addRun({qt::section(kKey), qt::text(u"own"),
                      qt::condition(FMTCOND_LT, kKey, FMTCOND_INSTREAM), qt::value(0.0), qt::end(),
                      qt::section(kKey + 1), qt::text(u"other key"), qt::end(), qt::section(kKey),
                      qt::text(u"first after"), qt::end(), qt::section(kKey), qt::text(u"later")});
    // The search starts after the condition, passes the end item and the section with the other
    // key, and stops at the first section 7. That section ends at its own end item, so "later" is
    // not shown.
    EXPECT_EQ(qt::formatNumber(store, own, -1), u"first after");
    EXPECT_EQ(qt::formatNumber(store, own, 1), u"own");
}

TEST(ConditionalFormat, InStreamWithoutAMatchIsGeneralEvenOnACycle) {
    qt::Store store;
    // The condition, the text and the section with another key take own to own + 2, and the end
    // item is own + 3.
    uint32_t own = store.addRun({qt::condition(FMTCOND_ALWAYS, kKey, FMTCOND_INSTREAM),
                                 qt::text(u"own"), qt::section(kKey + 1)});
    EXPECT_EQ(qt::formatNumber(store, own, -3), u"3");  // walks off the end
    store.setNext(own + 3, own);                        // the end item leads back
    // Linked back, the chain has no failed read left to end the search, which must then stop by
    // noticing the cycle. The outcome is the same as before: General, with the magnitude.
    EXPECT_EQ(qt::formatNumber(store, own, -3), u"3");
}

TEST(ConditionalFormat, OnlyTheNestedCallWritesAttributeAndUserValue) {
    qt::Store store;
    uint32_t target = store.addRun({qt::userValue(42), qt::text(u"target")});
    store.addTag(target, kKey);
    // The attribute and the user value stand before the condition, so they are read before it
    // holds. They must be held back until the run is known to be the one shown.
    uint32_t own = store.addRun({qt::attribute(false, 9), qt::userValue(1),
                                 qt::condition(FMTCOND_ALWAYS, kKey), qt::text(u"own")});
    qt::NumberCall call;
    call.chunks = store;
    call.formatId = own;
    call.value = 1;
    qt::Formatted out = qt::format(call);
    // The target has a user value but no attribute, so 42 is written and the attribute keeps its
    // fill value; 9 or 1 here would have leaked from the outer format.
    EXPECT_EQ(out.text, u"target");
    EXPECT_EQ(out.userValue, 42u);
    EXPECT_EQ(out.attribute, 0xEEEEEEEEu);  // untouched
}

TEST(ConditionalFormat, RedirectUsesTheContextsStore) {
    qt::Store store;
    uint32_t target = store.addRun({qt::text(u"target")});
    store.addTag(target, kKey);
    uint32_t own = store.addRun({qt::condition(FMTCOND_ALWAYS, kKey), qt::text(u"own")});
    // The context keeps a bare pointer to this buffer, so the vector has to outlive the call.
    std::vector<uint8_t> scratch(0xE48, 0);
    FMTContext context{};
    context.chunks = store;
    context.scratch = scratch.data();
    qt::NumberCall call;
    // The call is given no store of its own: the format, the tag and the target must all be read
    // through the context.
    call.context = &context;
    call.formatId = own;
    EXPECT_EQ(qt::format(call).text, u"target");
}

// A chain of formats, each sending every value on to the next by its tag;
// the last shows "end".
uint32_t redirectChain(qt::Store &store, uint32_t redirects, uint32_t bFlags = 0) {
    uint32_t next = store.addRun({qt::text(u"end")});
    for (uint32_t i = 0; i < redirects; ++i) {
        store.addTag(next, 100 + i);
        next = store.addRun(
            {qt::condition(FMTCOND_ALWAYS, 100 + i, 0, bFlags), qt::text(u"never shown")});
    }
    return next;
}

// The outermost call has depth 0. With 15 redirects "end" is reached at depth 15, just inside the
// bound; with 16 it would be shown at depth 16, where General takes over. A longer chain stops at
// the same depth.
TEST(ConditionalFormat, NestingIsBoundedAtDepthSixteen) {
    struct Row {
        uint32_t redirects;
        const char16_t *expected;
    } rows[] = {
        {1, u"end"},
        {15, u"end"},   // the 15th nested call still formats its own run
        {16, u"-2.5"},  // the call at depth 16 formats as General
        {40, u"-2.5"},
    };
    for (auto &row : rows) {
        qt::Store store;
        // The kept sign lets the value arrive at the bound as -2.5; without it the first redirect
        // would already have dropped the minus.
        uint32_t first = redirectChain(store, row.redirects, FMTCOND_KEEPSIGN);
        EXPECT_EQ(qt::formatNumber(store, first, -2.5), row.expected) << row.redirects;
    }
}

TEST(ConditionalFormat, CyclicRedirectEndsAsGeneralText) {
    qt::Store store;
    uint32_t self = store.addRun({qt::condition(FMTCOND_ALWAYS, kKey), qt::text(u"self")});
    // The format is the target of its own condition, so each nested call runs into the same
    // redirect and just the depth bound ends it.
    store.addTag(self, kKey);
    EXPECT_EQ(qt::formatNumber(store, self, -2.5), u"2.5");
    qt::Cache cache;
    EXPECT_EQ(qt::formatNumber(store, self, -2.5, cache), u"2.5");
    // At each level the condition held before the run was done, and the General call at the bound
    // uses no cache, so no block is added.
    EXPECT_EQ(cache.counters().adds, 0u);
}

// ---- Conditions and the cache ---------------------------------------------

// "0.00;(0.00)": the second section is in the same run, after an end item.
uint32_t twoSectionFormat(qt::Store &store) {
    // The condition is placed first, so a negative value leaves before any digit code is compiled.
    // The first end item closes the positive section, and the in-stream search goes past it to the
    // section item. The parentheses stand for the minus, because the target gets the magnitude.
    return store.addRun(
        {qt::condition(FMTCOND_LT, kKey, FMTCOND_INSTREAM), qt::value(0.0), qt::code(FC_DIGIT_ZERO),
         qt::code(FC_DECIMAL_POINT), qt::code(FC_DIGIT_ZERO), qt::code(FC_DIGIT_ZERO), qt::end(),
         qt::section(kKey), qt::text(u"("), qt::code(FC_DIGIT_ZERO), qt::code(FC_DECIMAL_POINT),
         qt::code(FC_DIGIT_ZERO), qt::code(FC_DIGIT_ZERO), qt::text(u")")});
}

TEST(ConditionalFormatCache, EveryCallHonoursTheConditionsWhateverCameFirst) {
    struct Row {
        double value;
        // The order switches between the sections, so each is used both when it is first compiled
        // and after it has been cached. A cache that remembered the outcome of the condition
        // rather than the condition would fail on the second or third row.
        const char16_t *expected;
    } rows[] = {{5, u"5.00"}, {-5, u"(5.00)"}, {5, u"5.00"}, {-0.25, u"(0.25)"}, {0, u"0.00"}};
    qt::Store store;
    uint32_t id = twoSectionFormat(store);
    qt::Cache cache;
    for (auto &row : rows)
        EXPECT_EQ(qt::formatNumber(store, id, row.value, cache), row.expected) << row.value;
    // The format and its second section, each cached once.
    EXPECT_EQ(cache.counters().blocks, 2u);
}

TEST(ConditionalFormatCache, ConditionFreeHitReadsNoItemAndAddsNothing) {
    qt::Store store;
    uint32_t id = twoSectionFormat(store);
    qt::Cache cache;
    EXPECT_EQ(qt::formatNumber(store, id, 5, cache), u"5.00");
    // Taken after the first call, so the comparison below does not depend on how many blocks that
    // call added.
    uint64_t adds = cache.counters().adds;
    store.resetCounters();
    // 6 is compared with the kept operand 0 and stays in this run, so the whole call is served
    // from the cached record.
    EXPECT_EQ(qt::formatNumber(store, id, 6, cache), u"6.00");
    EXPECT_EQ(store.counters().getItem, 0u);  // the operand was kept with the record
    EXPECT_EQ(cache.counters().adds, adds);
}

TEST(ConditionalFormatCache, ACallWhoseConditionHeldAddsNothing) {
    qt::Store store;
    // The target is missing, so the nested call is General and uses no cache.
    uint32_t id = store.addRun({qt::condition(FMTCOND_LT, 99), qt::value(0.0),
                                qt::code(FC_DIGIT_ZERO), qt::text(u" own")});
    qt::Cache cache;
    // The condition holds while the run is still being compiled, so the record is incomplete and
    // must not be cached; a later call with 5 would otherwise find a format without its digits.
    EXPECT_EQ(qt::formatNumber(store, id, -5, cache), u"5");
    EXPECT_EQ(cache.counters().adds, 0u);
    EXPECT_EQ(qt::formatNumber(store, id, 5, cache), u"5 own");
    EXPECT_EQ(cache.counters().adds, 1u);
    // A hit whose kept condition holds adds nothing either.
    EXPECT_EQ(qt::formatNumber(store, id, -5, cache), u"5");
    EXPECT_EQ(cache.counters().adds, 1u);
}

TEST(ConditionalFormatCache, HitLooksTheTagTargetUpAgain) {
    TwoFormats f;
    qt::Cache cache;
    // A value of 5 stays in its own run, so this call caches the condition but never looks for the
    // target.
    EXPECT_EQ(qt::formatNumber(f.store, f.own, 5, cache), u"5 own");
    f.store.resetCounters();
    EXPECT_EQ(qt::formatNumber(f.store, f.own, -5, cache), u"5 target");
    // The kept condition holds the key and not the item found under it, so a hit still has to
    // search the tag table.
    EXPECT_GT(f.store.counters().tagCalls, 0u);
}

// Tries the limit itself and one more, which shows that the limit is inclusive: exactly
// kMaxKeptConditions are still cached.
TEST(ConditionalFormatCache, FormatWithMoreConditionsThanKeptIsNotCached) {
    for (uint32_t conditions :
         {qtx::format::kMaxKeptConditions, qtx::format::kMaxKeptConditions + 1}) {
        qt::Store store;
        uint32_t target = store.addRun({qt::text(u"target")});
        store.addTag(target, kKey);
        std::vector<qt::Item> items;
        // Conditions that hold for -1, -2, ...: the last one for -conditions.
        for (uint32_t i = 0; i < conditions; ++i) {
            items.push_back(qt::condition(FMTCOND_EQ, kKey));
            // Starting from the double -1.0 keeps the subtraction out of unsigned arithmetic, so
            // the operands are -1, -2, -3 and so on.
            items.push_back(qt::value(-1.0 - i));
        }
        items.push_back(qt::text(u"own"));
        uint32_t id = store.addRun(items);
        qt::Cache cache;
        // 5 equals none of the negative operands, so the whole run is compiled and could be cached
        // as far as the conditions' outcome goes; only their number can prevent it.
        EXPECT_EQ(qt::formatNumber(store, id, 5, cache), u"own");
        bool cached = conditions <= qtx::format::kMaxKeptConditions;
        EXPECT_EQ(cache.counters().blocks, cached ? 1u : 0u) << conditions;
        // Either way the last condition still holds for its value.
        EXPECT_EQ(qt::formatNumber(store, id, -1.0 * conditions, cache), u"target") << conditions;
    }
}

}  // namespace
