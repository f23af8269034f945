/*
 * libqtxda, the options stand-in: DAGetOption of qtxfmt.h plus this API to
 * create an option set and fill it.
 *
 * A new set holds the en-US locale record as option FMTOPT_LOCALE (decimal
 * '.', thousands ',', date '/', time ':', currency "$" before the number, AM
 * and PM, month-day-year order) and no other option. DAGetOption copies at
 * most *size bytes of a held option and returns 0; for an option the set does
 * not hold it returns non-zero and leaves the buffer as it is. Reads are safe
 * from many threads; sets must not run concurrently with reads.
 */
#ifndef QTXDA_OPTIONS_H
#define QTXDA_OPTIONS_H

#include "qtxfmt.h"

#ifdef __cplusplus
extern "C" {
#endif

DAHANDLE DAOptionsCreate(void);
void DAOptionsDestroy(DAHANDLE options);
/* Stores size bytes (at most 256) as the value of an option. */
int32_t DAOptionsSet(DAHANDLE options, uint32_t optionId, const void *data, uint32_t size);
/* Convenience for 4-byte options. */
int32_t DAOptionsSetU32(DAHANDLE options, uint32_t optionId, uint32_t value);
/* Fills *record with a built-in locale ("en-US", "en-GB", "de-DE", "fr-FR",
 * "ja-JP"); non-zero when the name is unknown. */
int32_t DALocaleRecord(const char *name, FMTLocaleInfo *record);
/* Stores a built-in locale as option FMTOPT_LOCALE. */
int32_t DAOptionsSetLocale(DAHANDLE options, const char *name);

#ifdef __cplusplus
}
#endif

#endif
