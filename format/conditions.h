// Conditional sections: a condition item of a format run sends the value to
// another section (a section item further down the run, or a format found in
// the tag table) when it holds. The compiler hands each condition item here;
// the conditions a compiled run passed are kept with its cached record and
// evaluated again on every cache hit, so every call honours them.
#pragma once

#include <cstdint>

#include "qtxfmt.h"

namespace qtx::format {

// Nested redirects are bounded: the call at this depth (the top-level call
// is depth 0) formats the value it was passed as General.
constexpr uint32_t kMaxRedirectDepth = 16;

// Conditions kept with one cached record; a run that passes more is not cached.
constexpr uint32_t kMaxKeptConditions = 8;

// A condition item, its operand read: all that is needed to evaluate it
// again without reading the item, and to find its target.
struct KeptCondition {
    double operand;        // 0.0 when the operand's value could not be read
    uint32_t op;           // FMTCOND_* operator
    uint32_t inStream;     // non-zero: the target is a section item of this run
    uint32_t keepSign;     // non-zero: the target receives the value, not its magnitude
    uint32_t key;          // key of the target section or tag record
    uint32_t searchStart;  // id of the item after the condition item
    uint32_t reserved;
};

// The conditions a compiled run passed, in run order.
struct KeptConditions {
    uint32_t count;
    uint32_t overflow;  // non-zero: more than kMaxKeptConditions were met
    KeptCondition list[kMaxKeptConditions];
};

// Where a condition that held sends the value.
struct Redirect {
    uint32_t target;     // first item of the target section; FMT_NO_ITEM: General
    double passedValue;  // the value or its magnitude, as the condition says
};

// True when an operator of this kind ever compares (1 to 6) or always
// holds (8); every other operator is skipped.
bool conditionTakesPart(uint32_t op);

// True when `op` holds for `value` against `operand` (NaNs: only "differs" holds).
bool conditionHolds(uint32_t op, double value, double operand);

// Reads the condition item `item`, whose run goes on at `followingId` (the
// operand's value item for a comparing operator), into `*condition`: the
// operand is read through the chunk store for operators 1 to 6.
void readCondition(CHHANDLE chunks, const FMTItem &item, uint32_t followingId,
                   KeptCondition *condition);

// Evaluates `condition` for `value`. When it holds, finds its target through
// `chunks` (the call's effective handle) and fills `*redirect`; returns
// whether it held.
bool evaluateCondition(CHHANDLE chunks, const KeptCondition &condition, double value,
                       Redirect *redirect);

// Evaluates kept conditions in run order; the first that holds decides.
bool evaluateKeptConditions(CHHANDLE chunks, const KeptConditions &conditions, double value,
                            Redirect *redirect);

// Evaluates the condition item `item` that compilation met, whose run goes
// on at `followingId`, for `value`. True when it holds: `*redirect` then says
// where the value goes. Otherwise the condition is appended to `kept` (when
// given), to be evaluated again whenever the compiled record is reused.
bool evaluateConditionItem(CHHANDLE chunks, const FMTItem &item, uint32_t followingId, double value,
                           Redirect *redirect, KeptConditions *kept);

// Appends `condition` to `kept`, or marks `kept` as overflowed when it is full.
void keepCondition(KeptConditions *kept, const KeptCondition &condition);

// The id of the first section item with this key met when reading the run
// forward from `startId` (past end items); FMT_NO_ITEM when a read fails
// first or the chain comes back on itself.
uint32_t findInStreamSection(CHHANDLE chunks, uint32_t startId, uint32_t key);

// The item id of the first tag record {itemId, change, tag} with this tag
// and change: first in the locked range the store reports, then record by
// record beyond it. FMT_NO_ITEM when there is none or a store call fails.
uint32_t findTagChangeId(CHHANDLE chunks, uint32_t tag, uint32_t change);

}  // namespace qtx::format
