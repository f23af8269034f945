// Compiles a format's item run into slots, counters and flags, and keeps
// compiled formats in the caller's cache.
#include "format/compile.h"

#include <cstddef>
#include <cstring>

#include "format/chain.h"
#include "format/code_table.h"
#include "format/date_plan.h"
#include "format/plain_number.h"
#include "platform/heap.h"

namespace qtx::format {

namespace {

// Compilation state beyond the record itself.
struct Compiler {
    FMTCompiledFormat &record;
    bool exponentSeen = false;

    bool tableFull() const { return record.slotCount >= kSlotCapacity; }

    void start() {
        // The whole header, padding included, so that a block handed to the
        // cache holds no byte left from before (the call does not clear it).
        std::memset(&record, 0, kCompiledHeaderSize);
        record.slotCount = 0;
        record.decimalSlot = kNoDecimalSlot;
        record.fractionDigits = 0;
        record.integerDigits = 0;
        record.exponentDigits = 0;
        record.attribute = 0;
        record.userValue = 0;
        record.flags = 0;
        record.fractionCode = 0;
        record.numberShape = 0;
        record.noDigitSlots = 0;
        record.secondDigits = 0;
        record.datePlanWords = 0;
        record.keptConditions = 0;
    }

    // The code's compile-time effect (its flags from format/code_table.h); `slot`
    // is the index its slot receives.
    void applyCode(uint32_t code, uint32_t slot) {
        record.flags |= flagsOfCode(code);
        if (code >= FC_DIGIT_ZERO && code <= FC_DIGIT_SPACE) {
            if (exponentSeen)
                ++record.exponentDigits;
            else if (slot > record.decimalSlot)
                ++record.fractionDigits;
            else
                ++record.integerDigits;
        } else if (code == FC_DECIMAL_POINT) {
            record.decimalSlot = slot;  // a later point replaces it
        } else if (code == FC_EXPONENT) {
            exponentSeen = true;
        } else if (code >= FC_FRACTION_1DIGIT && code <= FC_FRACTION_HUNDREDTHS) {
            record.fractionCode = code;
        } else if (code == FCX_SECOND_DIGIT && record.secondDigits < kMaxSecondDigits) {
            ++record.secondDigits;
        }
    }

    // A code item takes a slot; returns true when the table is full after it
    // (or was already: then its effect counts but its slot is not stored).
    bool addCode(uint32_t code) {
        applyCode(code, record.slotCount);
        if (!tableFull()) record.slots[record.slotCount++] = codeSlot(code);
        return tableFull();
    }

    // Each character of a text item becomes a literal slot while there is
    // room. A range that cannot be locked contributes nothing.
    void addText(CHHANDLE chunks, uint32_t first, uint32_t count) {
        void *address = nullptr;
        if (count == 0) return;
        if (CHLockItemRange(chunks, FMTSECT_TEXT, first, count, &address) != 0 ||
            address == nullptr) {
            return;
        }
        const FMTWCHAR *chars = static_cast<const FMTWCHAR *>(address);
        for (uint32_t i = 0; i < count && !tableFull(); ++i)
            record.slots[record.slotCount++] = chars[i];
        CHUnlockItemRange(chunks, FMTSECT_TEXT, first, count);
    }

    // A lone '/' as a one-character text item, before any date or time code,
    // makes the format General and ends compilation (the slots stay).
    bool slashMakesGeneral(uint32_t textLength) {
        if (textLength != 1 || record.slotCount == 0) return false;
        if (record.slots[record.slotCount - 1] != '/') return false;
        if ((record.flags & CF_DATETIME) != 0) return false;
        record.flags = CF_GENERAL;
        return true;
    }
};

// The one place where a condition item meets the value. It returns true
// when the condition holds and `redirect` names the format to use instead;
// a condition that does not hold goes to `kept` (when given), and its
// operand item that follows is skipped like any other value item.
bool conditionRedirects(const CompileRequest &request, const FMTItem &item, uint32_t followingId,
                        Redirect &redirect, KeptConditions *kept) {
    return evaluateConditionItem(request.chunks, item, followingId, request.value, &redirect, kept);
}

// A block handed to the cache, sized to the format: the compiled record's
// header and used slot words, then the conditions its run passed (as many as
// the header's keptConditions says; none takes no room). The record comes
// first, so its cacheBlock is the block's own address. Conditions hold on
// every call, so a cache hit evaluates them again, in run order, before the
// record is used. The block is read and written as bytes: it is shorter
// than a full record.
struct CachedLayout {
    std::size_t conditions;  // offset of the conditions
    std::size_t size;        // bytes of the block
};

CachedLayout cachedLayout(uint32_t slotCount, uint32_t datePlanWords, uint32_t conditionCount) {
    const std::size_t slots = usedSlotWords(slotCount, datePlanWords);
    constexpr std::size_t kAlign = alignof(KeptCondition);
    const std::size_t conditions =
        (kCompiledHeaderSize + slots * sizeof(uint32_t) + kAlign - 1) / kAlign * kAlign;
    return {conditions, conditions + conditionCount * sizeof(KeptCondition)};
}

// A fresh block from the C heap (the cache frees what it owns) holding
// `record` and `kept`, or null.
void *cachedBlockOf(const FMTCompiledFormat &record, const KeptConditions &kept) {
    static_assert(kMaxKeptConditions <= UINT8_MAX, "the header counts the kept conditions");
    const uint32_t words = usedSlotWords(record.slotCount, record.datePlanWords);
    const CachedLayout layout = cachedLayout(record.slotCount, record.datePlanWords, kept.count);
    auto *block = static_cast<unsigned char *>(platform::allocBlock(layout.size));
    if (block == nullptr) return nullptr;
    std::memcpy(block, &record, kCompiledHeaderSize + words * sizeof(uint32_t));
    void *self = block;
    std::memcpy(block + offsetof(FMTCompiledFormat, cacheBlock), &self, sizeof self);
    const auto count = static_cast<uint8_t>(kept.count);
    std::memcpy(block + offsetof(FMTCompiledFormat, keptConditions), &count, sizeof count);
    std::memcpy(block + layout.conditions, kept.list, kept.count * sizeof(KeptCondition));
    return block;
}

// Copies the record of a cached block into `working`.
void copyCachedRecord(FMTCompiledFormat &working, const unsigned char *block) {
    // The header and the slot words in use are one run of the block: one copy.
    uint32_t slotCount = 0;
    uint8_t planWords = 0;
    std::memcpy(&slotCount, block + offsetof(FMTCompiledFormat, slotCount), sizeof slotCount);
    std::memcpy(&planWords, block + offsetof(FMTCompiledFormat, datePlanWords), sizeof planWords);
    const uint32_t words = usedSlotWords(slotCount, planWords);
    std::memcpy(&working, block, kCompiledHeaderSize + words * sizeof(uint32_t));
    if (slotCount > kSlotCapacity) slotCount = kSlotCapacity;
    working.slotCount = slotCount;
    if (words != slotCount + planWords) working.datePlanWords = 0;
}

// Evaluates the `count` conditions kept in a cached block for this call's
// value (out of line: most formats keep none).
__attribute__((noinline)) bool keptConditionsRedirect(const CompileRequest &request,
                                                      const unsigned char *block, uint32_t count,
                                                      Redirect &redirect) {
    uint32_t slotCount = 0;
    uint8_t planWords = 0;
    std::memcpy(&slotCount, block + offsetof(FMTCompiledFormat, slotCount), sizeof slotCount);
    std::memcpy(&planWords, block + offsetof(FMTCompiledFormat, datePlanWords), sizeof planWords);
    KeptConditions kept;
    kept.count = count < kMaxKeptConditions ? count : kMaxKeptConditions;
    kept.overflow = 0;
    std::memcpy(kept.list, block + cachedLayout(slotCount, planWords, 0).conditions,
                kept.count * sizeof(KeptCondition));
    return evaluateKeptConditions(request.chunks, kept, request.value, &redirect);
}

// Evaluates the conditions kept in a cached block for this call's value.
bool cachedConditionsRedirect(const CompileRequest &request, const unsigned char *block,
                              Redirect &redirect) {
    uint8_t count = 0;
    std::memcpy(&count, block + offsetof(FMTCompiledFormat, keptConditions), sizeof count);
    return count != 0 && keptConditionsRedirect(request, block, count, redirect);
}

}  // namespace

namespace {

bool compileItems(const CompileRequest &request, FMTCompiledFormat &record, Redirect &redirect,
                  KeptConditions *kept) {
    Compiler compiler{record};
    compiler.start();
    ChainWalker walk(request.chunks, request.formatId);
    FMTItem item{};
    // The run ends at its end item, a full table after a code, the '/'
    // rule, or a failed read; a failed read keeps the slots read so far.
    while (walk.next(item)) {
        switch (item.type) {
            case FMTITEM_TEXT:
                compiler.addText(request.chunks, item.a, item.b);
                if (compiler.slashMakesGeneral(item.b)) return true;
                break;
            case FMTITEM_CODE:
                if (compiler.addCode(item.a)) return true;
                break;
            case FMTITEM_USERVALUE:
                record.userValue = item.a;
                record.flags |= CF_USERVALUE;
                break;
            case FMTITEM_ATTRIBUTE:
                record.attribute = (item.a & 1u) != 0 ? 0x04000000u : item.b;
                record.flags |= CF_ATTRIBUTE;
                break;
            case FMTITEM_END:
                return true;
            case FMTITEM_CONDITION:
                if (conditionRedirects(request, item, walk.nextId(), redirect, kept)) return false;
                break;
            default:
                break;  // sections, value items and unknown types take no slot
        }
    }
    return true;
}

}  // namespace

bool slotsReadDigits(const FMTCompiledFormat &record) {
    const uint32_t count = record.slotCount < kSlotCapacity ? record.slotCount : kSlotCapacity;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = record.slots[i];
        if (!isCodeSlot(slot)) continue;
        if (codeReadsDigits(codeOf(slot))) return true;
    }
    return false;
}

// The shape of the finished record and whether its slots read the digit
// string are recognised once, here, so a cached format never classifies
// itself again.
bool compileRun(const CompileRequest &request, FMTCompiledFormat &record, Redirect &redirect,
                KeptConditions *kept) {
    if (!compileItems(request, record, redirect, kept)) return false;
    record.numberShape = plainNumberShape(record);
    record.noDigitSlots = slotsReadDigits(record) ? 0u : 1u;
    if (record.noDigitSlots != 0 && (record.flags & CF_DATETIME) != 0)
        record.datePlanWords = static_cast<uint8_t>(buildDatePlan(record));
    return true;
}

void copyCompiled(FMTCompiledFormat &to, const FMTCompiledFormat &from) {
    // The header and the used slots are one run: one copy. The date plan
    // stays behind: it serves the date parts of a record read in place.
    const uint32_t slotCount = from.slotCount < kSlotCapacity ? from.slotCount : kSlotCapacity;
    std::memcpy(&to, &from, kCompiledHeaderSize + slotCount * sizeof(uint32_t));
    to.slotCount = slotCount;
    to.datePlanWords = 0;
}

namespace {

// A format the cache does not hold: compiled into `working`, then handed to
// the cache. Kept out of line, so that a hit saves no registers for it.
__attribute__((noinline)) Obtained compileForCache(const CompileRequest &request,
                                                   FMTCompiledFormat &working, Redirect &redirect) {
    KeptConditions kept;
    kept.count = 0;
    kept.overflow = 0;
    if (!compileRun(request, working, redirect, &kept)) return Obtained::Redirected;
    // More conditions than a cached block keeps: this format is compiled
    // again on every call instead. Without memory for a block, likewise.
    if (kept.overflow != 0) return Obtained::Compiled;
    if (void *block = cachedBlockOf(working, kept)) {
        working.cacheBlock = block;
        UTCacheAdd(block, request.formatId, request.cache);
    }
    return Obtained::Compiled;
}

}  // namespace

Obtained obtainHeldFormat(const CompileRequest &request, const void *held,
                          FMTCompiledFormat &working, Redirect &redirect,
                          const FMTCompiledFormat *&record) {
    record = &working;
    working.cacheBlock = nullptr;
    if (held == nullptr) return compileForCache(request, working, redirect);
    const auto *block = static_cast<const unsigned char *>(held);
    if (cachedConditionsRedirect(request, block, redirect)) return Obtained::Redirected;
    const auto *cached = static_cast<const FMTCompiledFormat *>(held);
    if (cached->slotCount <= kSlotCapacity)
        record = cached;  // read in place: header and used slots only
    else
        copyCachedRecord(working, block);
    return Obtained::Compiled;
}

}  // namespace qtx::format
