/*
 * The in-memory chunk store of libqtxch: the host functions CH* of qtxfmt.h
 * plus this writer API, used by tests, tools and benchmarks to build the
 * items, texts, tag records and value data that the formatter reads.
 *
 * Ids: section 0 items, section 16 tag records and section 0x11 value data
 * records are numbered from 0 in the order they are added; section 2
 * characters are addressed by index. Reads are safe from many threads at once;
 * writes must not run concurrently with anything else on the same store.
 *
 * What the host functions give:
 * - CHGetItem copies one record (16 bytes in section 0, one character in
 *   section 2, 12 bytes in section 16, the record's own size in section 0x11).
 *   The next id is the item's chain in section 0 (as set when it was added)
 *   and the following record in the other sections, FMT_NO_ITEM after the last.
 * - CHGetItems copies characters of section 2.
 * - CHLockItemRange gives the address of records in place in sections 0, 2 and
 *   16; a range of 0 records inside the section is allowed. Locks hold no
 *   state: CHUnlockItemRange checks the range only.
 * - CHGetItemId: the id at an index is the index; CHNextItemId: the following
 *   record in record order; CHGetItemCount: the section's record count.
 * Every call fails (non-zero, nothing written) for a null handle or pointer,
 * an unknown section, or an id or range outside the section.
 */
#ifndef QTXCH_STORE_H
#define QTXCH_STORE_H

#include "qtxfmt.h"

#ifdef __cplusplus
extern "C" {
#endif

CHHANDLE CHStoreCreate(void);
void CHStoreDestroy(CHHANDLE store);

/* Appends one section-0 item whose chain goes on at nextId (FMT_NO_ITEM for
 * none; any id, even one not yet added or the item's own, is allowed).
 * Returns the new item's id. */
uint32_t CHStoreAddItem(CHHANDLE store, const FMTItem *item, uint32_t nextId);
/* Rewrites the next id of an existing item; non-zero when id is unknown. */
int32_t CHStoreSetNext(CHHANDLE store, uint32_t id, uint32_t nextId);
/* Appends count items chained in order, followed by an FMTITEM_END item whose
 * next id is FMT_NO_ITEM. Returns the id of the first item (of the end item
 * when count is 0). */
uint32_t CHStoreAddRun(CHHANDLE store, const FMTItem *items, uint32_t count);
/* Appends count 16-bit characters to section 2; returns the index of the first. */
uint32_t CHStoreAddText(CHHANDLE store, const FMTWCHAR *chars, uint32_t count);
/* Appends a tag record {itemId, change, tag} to section 16; returns its id. */
uint32_t CHStoreAddTag(CHHANDLE store, uint32_t itemId, uint32_t change, uint32_t tag);
/* Appends a value data record of size bytes (at most 16) to section 0x11;
 * returns its id, or FMT_NO_ITEM when size is above 16. */
uint32_t CHStoreAddValueData(CHHANDLE store, const void *bytes, uint32_t size);

/* Makes CHGetItemCount of section 16 report count (at most the number of tag
 * records) instead of the number of tag records, so that readers meet records
 * beyond the count the store reports; FMT_NO_ITEM restores the true count. */
int32_t CHStoreSetReportedTagCount(CHHANDLE store, uint32_t count);

/* Call counts since creation or the last reset, for tests that check which
 * reads a call made. */
typedef struct CHStoreCounters {
    uint64_t getItem;     /* CHGetItem, every section */
    uint64_t getItems;    /* CHGetItems */
    uint64_t lockRange;   /* CHLockItemRange */
    uint64_t unlockRange; /* CHUnlockItemRange */
    uint64_t tagCalls;    /* CHGetItemId, CHNextItemId, CHGetItemCount */
} CHStoreCounters;
void CHStoreGetCounters(CHHANDLE store, CHStoreCounters *counters);
void CHStoreResetCounters(CHHANDLE store);

#ifdef __cplusplus
}
#endif

#endif
