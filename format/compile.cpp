// Compiles a format's item run into slots, counters and flags, and keeps
// compiled formats in the caller's cache.
#include "format/compile.h"

#include <cstring>

#include "format/chain.h"
#include "format/plain_number.h"
#include "platform/heap.h"

namespace qtx::format {

namespace {

// Flags a code sets when it is compiled; digit placeholders, the point and
// the exponent also move counters (see applyCode).
constexpr uint32_t flagsOfCode(uint32_t code) {
    if (code >= FC_DIGIT_ZERO && code <= FC_DIGIT_SPACE) return CF_DIGITS;
    if (code == FC_PERCENT) return CF_PERCENT;
    if (code == FC_EXPONENT) return CF_EXPONENT;
    if (code == FC_GENERAL) return CF_GENERAL | CF_DIGITS;
    if (code >= FC_FRACTION_1DIGIT && code <= FC_FRACTION_HUNDREDTHS) return CF_FRACTION;
    if ((code >= FC_DAY_NAME_SHORT && code <= FC_YEAR_4 + 1) || code == FC_DAY_NAME ||
        code == FC_LONG_DATE || code == FC_SHORT_DATE || code == FC_MONTH_INITIAL)
        return CF_DATE | CF_DATETIME;  // 0x120..0x128 and the ready-made dates
    if ((code >= FC_HOUR_2 && code <= FC_SECOND_2) ||
        (code >= FC_AMPM && code <= FC_TIME_SEPARATOR))
        return CF_DATETIME;
    if (code == FC_HOUR24) return CF_HOUR24;
    if (code == FC_ELAPSED || code == FC_ELAPSED_MINUTES) return CF_ELAPSED | CF_DATE | CF_DATETIME;
    return 0;
}
static_assert(FC_YEAR_4 + 1 == FC_YEAR_2, "date-part codes run 0x120..0x128");

// Compilation state beyond the record itself.
struct Compiler {
    FMTCompiledFormat &record;
    bool exponentSeen = false;

    bool tableFull() const { return record.slotCount >= kSlotCapacity; }

    void start() {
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
    }

    // The code's compile-time effect; `slot` is the index its slot receives.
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
    return evaluateConditionItem(request.chunks, item, followingId, request.value, &redirect,
                                 kept);
}

// A block handed to the cache: the compiled record, followed by the
// conditions its run passed. Conditions hold on every call, so a cache hit
// evaluates them again, in run order, before the record is used. The record
// comes first, so its cacheBlock is the block's own address.
struct CachedFormat {
    FMTCompiledFormat record;
    KeptConditions conditions;
};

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
                if (conditionRedirects(request, item, walk.nextId(), redirect, kept))
                    return false;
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
        const uint32_t code = codeOf(slot);
        if (code < FC_DAY_NAME_SHORT && code != FC_DECIMAL_POINT) return true;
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
    return true;
}

void copyCompiled(FMTCompiledFormat &to, const FMTCompiledFormat &from) {
    std::memcpy(&to, &from, kCompiledHeaderSize);
    if (to.slotCount > kSlotCapacity) to.slotCount = kSlotCapacity;
    std::memcpy(to.slots, from.slots, to.slotCount * sizeof to.slots[0]);
}

Obtained obtainCompiledFormat(const CompileRequest &request, FMTCompiledFormat &working,
                              Redirect &redirect) {
    if (request.cache == nullptr) {
        working.cacheBlock = nullptr;
        return compileRun(request, working, redirect) ? Obtained::Compiled
                                                      : Obtained::Redirected;
    }
    if (const void *held = UTCacheRetrieve(request.formatId, request.cache)) {
        const auto *cached = static_cast<const CachedFormat *>(held);
        if (evaluateKeptConditions(request.chunks, cached->conditions, request.value, &redirect))
            return Obtained::Redirected;
        copyCompiled(working, cached->record);
        return Obtained::Compiled;
    }
    // A fresh block from the C heap, since the cache frees what it owns.
    auto *fresh = static_cast<CachedFormat *>(platform::allocBlock(sizeof(CachedFormat)));
    if (fresh == nullptr) return Obtained::NoMemory;
    fresh->record.cacheBlock = fresh;
    fresh->conditions.count = 0;
    fresh->conditions.overflow = 0;
    if (!compileRun(request, fresh->record, redirect, &fresh->conditions)) {
        platform::freeBlock(fresh);
        return Obtained::Redirected;
    }
    // Copy before the add: from then on the block is the cache's, which may
    // free it at once when it already holds this format id.
    copyCompiled(working, fresh->record);
    if (fresh->conditions.overflow != 0) {
        // More conditions than a cached record keeps: this format is
        // compiled again on every call instead.
        platform::freeBlock(fresh);
        working.cacheBlock = nullptr;
        return Obtained::Compiled;
    }
    UTCacheAdd(fresh, request.formatId, request.cache);
    return Obtained::Compiled;
}

}  // namespace qtx::format
