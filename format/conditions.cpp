// Condition items: reading their operands, comparing, and finding the
// section they send the value to, either further down the same run or
// through the tag table (FindTagChangeId).
#include "format/conditions.h"

#include "format/chain.h"

namespace qtx::format {
namespace {

double magnitude(double value) { return value < 0.0 ? -value : value; }  // -0 and NaN pass

bool isTargetSection(const FMTItem &item, uint32_t key) {
    return item.type == FMTITEM_SECTION && item.a == FMT_SECTION_KIND && item.b == key;
}

bool isWantedTag(const FMTTagRecord &record, uint32_t tag, uint32_t change) {
    return record.tag == tag && record.change == change;
}

// The second stage of the tag lookup: record by record, from the one after
// the record before index `stopIndex`, through the ids the store chains
// beyond the count it reported. With no record before index 0 the walk
// begins with record 0 (id `first`) itself.
uint32_t findTagBeyondRange(CHHANDLE chunks, uint32_t first, uint32_t stopIndex, uint32_t tag,
                            uint32_t change) {
    uint32_t id = first;
    bool atRecord = stopIndex == 0;
    // An id that cannot be had would leave nothing defined to walk on from.
    if (!atRecord && CHGetItemId(chunks, FMTSECT_TAGS, stopIndex - 1, &id) != 0) return FMT_NO_ITEM;
    // A cyclic chain of records ends the walk as a failed read would.
    for (CycleWatch watch; !watch.cameBack(id);) {
        if (!atRecord && (CHNextItemId(chunks, FMTSECT_TAGS, id, &id) != 0 || id == FMT_NO_ITEM))
            return FMT_NO_ITEM;
        atRecord = false;
        FMTTagRecord record{};
        if (CHGetItem(chunks, FMTSECT_TAGS, id, &record, nullptr) != 0) return FMT_NO_ITEM;
        if (isWantedTag(record, tag, change)) return record.itemId;
    }
    return FMT_NO_ITEM;
}

}  // namespace

bool conditionTakesPart(uint32_t op) {
    return (op >= FMTCOND_LT && op <= FMTCOND_NE) || op == FMTCOND_ALWAYS;
}

bool conditionHolds(uint32_t op, double value, double operand) {
    // Ordered comparisons are false when either side is a NaN.
    switch (op) {
        case FMTCOND_LT:
            return value < operand;
        case FMTCOND_GT:
            return value > operand;
        case FMTCOND_EQ:
            return value == operand;
        case FMTCOND_LE:
            return value <= operand;
        case FMTCOND_GE:
            return value >= operand;
        case FMTCOND_NE:
            return !(value == operand);  // NaNs always differ
        case FMTCOND_ALWAYS:
            return true;
        default:
            return false;
    }
}

void readCondition(CHHANDLE chunks, const FMTItem &item, uint32_t followingId,
                   KeptCondition *condition) {
    condition->op = item.a & FMTCOND_OPERATOR_MASK;
    condition->inStream = (item.a & FMTCOND_INSTREAM) != 0;
    condition->keepSign = (item.b & FMTCOND_KEEPSIGN) != 0;
    condition->key = item.c;
    condition->searchStart = followingId;
    condition->reserved = 0;
    // An operand whose value data cannot be read compares as 0.
    condition->operand = 0.0;
    if (condition->op >= FMTCOND_LT && condition->op <= FMTCOND_NE)
        FMTDataVal(chunks, followingId, &condition->operand);
}

bool evaluateCondition(CHHANDLE chunks, const KeptCondition &condition, double value,
                       Redirect *redirect) {
    // The comparison sees the value as it came; only the target gets its magnitude.
    if (!conditionHolds(condition.op, value, condition.operand)) return false;
    redirect->passedValue = condition.keepSign ? value : magnitude(value);
    redirect->target = condition.inStream
                           ? findInStreamSection(chunks, condition.searchStart, condition.key)
                           : findTagChangeId(chunks, condition.key, FMT_CHANGE_FORMAT);
    return true;
}

bool evaluateKeptConditions(CHHANDLE chunks, const KeptConditions &conditions, double value,
                            Redirect *redirect) {
    uint32_t count = conditions.count < kMaxKeptConditions ? conditions.count : kMaxKeptConditions;
    for (uint32_t i = 0; i < count; ++i)
        if (evaluateCondition(chunks, conditions.list[i], value, redirect)) return true;
    return false;
}

void keepCondition(KeptConditions *kept, const KeptCondition &condition) {
    if (kept->count < kMaxKeptConditions)
        kept->list[kept->count++] = condition;
    else
        kept->overflow = 1;
}

uint32_t findInStreamSection(CHHANDLE chunks, uint32_t startId, uint32_t key) {
    // The search reads past end items: sections usually follow the end of
    // the run's first section. It ends at a failed read or a cycle.
    ChainWalker walk(chunks, startId);
    FMTItem item{};
    for (uint32_t id = walk.nextId(); walk.next(item); id = walk.nextId())
        if (isTargetSection(item, key)) return id;
    return FMT_NO_ITEM;
}

bool evaluateConditionItem(CHHANDLE chunks, const FMTItem &item, uint32_t followingId, double value,
                           Redirect *redirect, KeptConditions *kept) {
    KeptCondition condition{};
    readCondition(chunks, item, followingId, &condition);
    if (evaluateCondition(chunks, condition, value, redirect)) return true;
    // Operators that never hold need not be evaluated again.
    if (kept != nullptr && conditionTakesPart(condition.op)) keepCondition(kept, condition);
    return false;
}

uint32_t findTagChangeId(CHHANDLE chunks, uint32_t tag, uint32_t change) {
    if (tag == FMT_NO_ITEM) return FMT_NO_ITEM;
    uint32_t first = 0, count = 0;
    void *address = nullptr;
    if (CHGetItemId(chunks, FMTSECT_TAGS, 0, &first) != 0 ||
        CHGetItemCount(chunks, FMTSECT_TAGS, &count) != 0 ||
        CHLockItemRange(chunks, FMTSECT_TAGS, first, count, &address) != 0)
        return FMT_NO_ITEM;

    const auto *records = static_cast<const FMTTagRecord *>(address);
    uint32_t stopIndex = count;
    uint32_t found = FMT_NO_ITEM;
    for (uint32_t i = 0; records != nullptr && i < count; ++i) {
        if (isWantedTag(records[i], tag, change)) {
            stopIndex = i;
            found = records[i].itemId;
            break;
        }
    }
    CHUnlockItemRange(chunks, FMTSECT_TAGS, first, count);
    if (found != FMT_NO_ITEM) return found;
    return findTagBeyondRange(chunks, first, stopIndex, tag, change);
}

}  // namespace qtx::format

extern "C" QTXFMT_API uint32_t FindTagChangeId(FMTContext *context, CHHANDLE chunks, uint32_t tag,
                                               uint32_t change) {
    CHHANDLE handle = context != nullptr ? context->chunks : chunks;
    return qtx::format::findTagChangeId(handle, tag, change);
}
