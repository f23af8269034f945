// The CH* host functions of qtxfmt.h over the in-memory store. Every call
// checks its handle, pointers and range first and fails (non-zero, nothing
// written) on anything out of range, so stored ids cannot make a read stray.
#include <cstring>

#include "store.h"

namespace {

using qtx::host::bump;

constexpr int32_t kOk = 0;
constexpr int32_t kFailed = 1;

// Number of records of a section, or -1 for a section the store does not hold.
int64_t recordCount(const CHChunkStore &store, uint32_t section) {
    switch (section) {
        case FMTSECT_ITEMS:
            return static_cast<int64_t>(store.items.size());
        case FMTSECT_TEXT:
            return static_cast<int64_t>(store.text.size());
        case FMTSECT_TAGS:
            return static_cast<int64_t>(store.tags.size());
        case FMTSECT_VALUES:
            return static_cast<int64_t>(store.values.size());
        default:
            return -1;
    }
}

// True when [first, first + count) lies inside the section (computed in 64
// bits, so no first/count pair can wrap around).
bool rangeInside(const CHChunkStore &store, uint32_t section, uint32_t first, uint32_t count) {
    const int64_t size = recordCount(store, section);
    return size >= 0 && static_cast<int64_t>(first) + count <= size;
}

// Address of a record range of a section whose records lie side by side;
// null for the value section, whose records vary in size.
void *rangeAddress(CHChunkStore &store, uint32_t section, uint32_t first) {
    static FMTItem emptySection;  // a valid address for an empty range of an empty section
    switch (section) {
        case FMTSECT_ITEMS:
            return store.items.empty() ? static_cast<void *>(&emptySection)
                                       : store.items.data() + first;
        case FMTSECT_TEXT:
            return store.text.empty() ? static_cast<void *>(&emptySection)
                                      : store.text.data() + first;
        case FMTSECT_TAGS:
            return store.tags.empty() ? static_cast<void *>(&emptySection)
                                      : store.tags.data() + first;
        default:
            return nullptr;
    }
}

// The id after `id` in record order (section 0 follows its stored chain
// instead, see CHGetItem).
uint32_t followingId(const CHChunkStore &store, uint32_t section, uint32_t id) {
    const int64_t size = recordCount(store, section);
    return static_cast<int64_t>(id) + 1 < size ? id + 1 : FMT_NO_ITEM;
}

// Copies one record into `record`; the caller has checked the id.
void copyRecord(const CHChunkStore &store, uint32_t section, uint32_t id, void *record) {
    switch (section) {
        case FMTSECT_ITEMS:
            std::memcpy(record, &store.items[id], sizeof(FMTItem));
            break;
        case FMTSECT_TEXT:
            std::memcpy(record, &store.text[id], sizeof(FMTWCHAR));
            break;
        case FMTSECT_TAGS:
            std::memcpy(record, &store.tags[id], sizeof(FMTTagRecord));
            break;
        case FMTSECT_VALUES:
            std::memcpy(record, store.values[id].bytes, store.values[id].size);
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" {

// Copies the record of `id`. For section 0 the next id is the item's stored
// chain; for the other sections it is the following record, FMT_NO_ITEM after
// the last. The id is read before the next id is stored, so both may be the
// same variable.
int32_t CHGetItem(CHHANDLE chunks, uint32_t section, uint32_t id, void *record, uint32_t *nextId) {
    if (!chunks) return kFailed;
    bump(chunks->counters.getItem);
    if (!record || !rangeInside(*chunks, section, id, 1)) return kFailed;
    copyRecord(*chunks, section, id, record);
    if (nextId)
        *nextId =
            section == FMTSECT_ITEMS ? chunks->nextIds[id] : followingId(*chunks, section, id);
    return kOk;
}

// Copies `count` characters of section 2.
int32_t CHGetItems(CHHANDLE chunks, uint32_t section, uint32_t first, uint32_t count, void *dest) {
    if (!chunks) return kFailed;
    bump(chunks->counters.getItems);
    if (section != FMTSECT_TEXT || !dest || !rangeInside(*chunks, section, first, count))
        return kFailed;
    if (count) std::memcpy(dest, chunks->text.data() + first, count * sizeof(FMTWCHAR));
    return kOk;
}

// Gives the address of `count` records in place (sections 0, 2 and 16). The
// store never moves records while nobody writes, so a lock needs no state.
int32_t CHLockItemRange(CHHANDLE chunks, uint32_t section, uint32_t first, uint32_t count,
                        void **address) {
    if (!chunks) return kFailed;
    bump(chunks->counters.lockRange);
    if (!address || !rangeInside(*chunks, section, first, count)) return kFailed;
    void *at = rangeAddress(*chunks, section, first);
    if (!at) return kFailed;
    *address = at;
    return kOk;
}

int32_t CHUnlockItemRange(CHHANDLE chunks, uint32_t section, uint32_t first, uint32_t count) {
    if (!chunks) return kFailed;
    bump(chunks->counters.unlockRange);
    if (!rangeInside(*chunks, section, first, count) || !rangeAddress(*chunks, section, first))
        return kFailed;
    return kOk;
}

// Ids are indices, so the id at an index is the index itself when it exists.
int32_t CHGetItemId(CHHANDLE chunks, uint32_t section, uint32_t index, uint32_t *id) {
    if (!chunks) return kFailed;
    bump(chunks->counters.tagCalls);
    if (!id || !rangeInside(*chunks, section, index, 1)) return kFailed;
    *id = index;
    return kOk;
}

// The id of the record after `id` in record order; FMT_NO_ITEM after the last.
int32_t CHNextItemId(CHHANDLE chunks, uint32_t section, uint32_t id, uint32_t *nextId) {
    if (!chunks) return kFailed;
    bump(chunks->counters.tagCalls);
    if (!nextId || !rangeInside(*chunks, section, id, 1)) return kFailed;
    *nextId = followingId(*chunks, section, id);
    return kOk;
}

int32_t CHGetItemCount(CHHANDLE chunks, uint32_t section, uint32_t *count) {
    if (!chunks) return kFailed;
    bump(chunks->counters.tagCalls);
    const int64_t size = recordCount(*chunks, section);
    if (!count || size < 0) return kFailed;
    const bool underReported = section == FMTSECT_TAGS && chunks->reportedTagCount >= 0;
    *count = static_cast<uint32_t>(underReported ? chunks->reportedTagCount : size);
    return kOk;
}

}  // extern "C"
