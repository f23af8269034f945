/*
 * libqtxut, the utility stand-in: the host functions UT* of qtxfmt.h plus
 * this API for the compiled-format cache, the words and the time zone.
 *
 * The cache: one per chunk store, safe to share between threads; reads take
 * no lock. UTCacheAdd takes over every non-null block it is given on a
 * non-null cache: it keeps a copy of the block (its size measured with
 * malloc_usable_size, so hand it a block sized to what it holds) and frees
 * the block with free(). An add under a key already held keeps the held
 * block and frees the newcomer; a block it cannot keep is freed and the
 * result is non-zero. UTCacheRetrieve gives the kept block itself, to read
 * and never to write, valid until the calling thread's next call on a cache
 * (UTCacheRetrieve, UTCacheAdd, UTCacheRemove, UTCacheClear, UTCacheSetLimit,
 * on any cache) or until its own cache is destroyed: the block stays while
 * the thread may read it, even once evicted. Adding it back is allowed and
 * does not free it.
 *
 * The cache holds at most its limit in bytes (blocks, their bookkeeping,
 * its table, and what it has evicted but not yet freed because a reader may
 * still read it): 64 MiB, or QTXUT_CACHE_LIMIT (bytes, or a number
 * with K, M or G) when it is set as the cache is created, or what
 * UTCacheSetLimit sets. To make room it evicts by CLOCK: formats retrieved
 * since the hand last passed stay.
 *
 * Words: UTGetWordString writes at most capacity - 1 characters and a
 * terminator (nothing when capacity is 0) and returns the characters written;
 * an id that names no word gives the empty word. UTGetString gives the same
 * word as 8-bit Latin-1 text, '?' for each character above U+00FF.
 *
 * Weekday and month names (full, short and the initials below) come from
 * CLDR through ICU for any BCP 47 tag ICU has data for, in their own script,
 * in the forms a date uses ("Friday 1 March"; genitive months where the
 * language has them). The words CLDR has no entry for (invalid date, invalid
 * time, undefined number, TRUE, FALSE) come from a built-in table for en, de,
 * fr and ja, and are English for every other language.
 *
 * Words and the time zone are process-wide settings of this library: set them
 * before formatting starts, not while other threads format.
 */
#ifndef QTXUT_HOST_H
#define QTXUT_HOST_H

#include "qtxfmt.h"

#ifdef __cplusplus
extern "C" {
#endif

UTCACHE UTCacheCreate(void);
void UTCacheDestroy(UTCACHE cache);

/* Sets the limit in bytes and evicts down to it at once (0: keeps nothing). */
void UTCacheSetLimit(UTCACHE cache, uint64_t bytes);
/* Drops the block held under key (for a host that changed the format's run):
 * 0 when one was held, non-zero otherwise. */
int32_t UTCacheRemove(UTCACHE cache, uint32_t key);
/* Drops every block. */
void UTCacheClear(UTCACHE cache);

typedef struct UTCacheCounters {
    uint64_t retrieves; /* UTCacheRetrieve calls */
    uint64_t hits;      /* of which found a block */
    uint64_t adds;      /* UTCacheAdd calls */
    uint64_t blocks;    /* blocks held now */
    uint64_t evictions; /* blocks evicted to stay within the limit */
    uint64_t removals;  /* blocks dropped by UTCacheRemove and UTCacheClear */
    uint64_t refusals;  /* adds not kept: no room within the limit, or no memory */
    uint64_t bytes;     /* bytes held now, counted against the limit */
    uint64_t limit;     /* the limit in bytes */
} UTCacheCounters;
void UTCacheGetCounters(UTCACHE cache, UTCacheCounters *counters);

/* Word ids of the initials (CLDR's narrow names: "M" for Monday and March),
 * beside the ids of qtxfmt.h. */
#define UTWORD_WEEKDAY_INITIAL 0x10190u /* + weekday, 0 = Monday */
#define UTWORD_MONTH_INITIAL 0x101A0u   /* + month, 1 to 12 */

/* Selects the words of a locale: any BCP 47 tag ICU has data for ("sv-SE",
 * "de", "zh-Hans-CN"; "de_DE" is taken as "de-DE"). Non-zero for a tag that
 * is malformed or names a language or region ICU does not know; the words
 * stay as they were. English ("en") is the default. */
int32_t UTSetLanguage(const char *tag);
/* Replaces one word with UTF-8 text (NULL restores the language's word). */
int32_t UTSetWord(uint32_t id, const char *utf8);

/* Sets the value UTGetTimezone returns, in quarter hours east of UTC: a real
 * offset, -56 to 56 (UTC-14:00 to UTC+14:00). Non-zero for any other value,
 * which leaves the zone as it was. The default is 0, or the environment
 * variable QTXUT_TIMEZONE (quarter hours) when it holds a whole number in
 * that range as the library loads; any other text is reported on standard
 * error and counts as unset. */
int32_t UTSetTimezone(int32_t quarters);
/* Sets any value, as a faulty engine might report it: for tests of how the
 * formatting library copes with offsets that are no real zone. */
void UTSetTimezoneUnchecked(int32_t quarters);

#ifdef __cplusplus
}
#endif

#endif
