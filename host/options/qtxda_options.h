/*
 * libqtxda, the options stand-in: DAGetOption of qtxfmt.h plus this API to
 * create an option set and fill it.
 *
 * A new set holds the en-US locale record as option FMTOPT_LOCALE (decimal
 * '.', thousands ',', date '/', time ':', currency "$" before the number, AM
 * and PM, month-day-year order) and no other option.
 *
 * Locale records come from CLDR through ICU, for any BCP 47 tag ICU has data
 * for: "sv-SE", "de-CH", "zh-Hans-CN", "ar-EG-u-nu-latn" ("de_CH" is taken as
 * "de-CH"; a tag without a region takes its likely region's currency). A
 * tag that is malformed, longer than 100 characters, or names a language or
 * region ICU does not know is refused (non-zero), never replaced by en-US.
 * The record's 8-bit fields hold Latin-1: a CLDR symbol outside it is shown
 * as its stand-in (U+202F as U+00A0, U+2019 as ', U+066B and U+066C as . and
 * ,), a currency sign without one as the ISO code ("INR", "RUB"). The short
 * date takes its order, separator and day and month digits from CLDR's short
 * date pattern and always four year digits. A locale on the 24-hour clock has
 * empty AM and PM texts (size 0); on the 12-hour clock they are the CLDR
 * texts, 8-bit when Latin-1, else up to 4 16-bit characters ("AM" and "PM"
 * when longer). DAGetOption copies at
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
/* Fills *record with the locale record of a tag; non-zero, *record
 * unchanged, when the tag is refused. */
int32_t DALocaleRecord(const char *tag, FMTLocaleInfo *record);
/* Stores the locale record of a tag as option FMTOPT_LOCALE; non-zero, the
 * set unchanged, when the tag is refused. */
int32_t DAOptionsSetLocale(DAHANDLE options, const char *tag);
/* The spreadsheet format code of the locale's short date, as a spreadsheet
 * under that locale shows its built-in date format 14: "m/d/yyyy" (en-US),
 * "dd/mm/yyyy" (de-DE, en-GB), "yyyy/mm/dd" (ja-JP, sv-SE). '/' stands for
 * the locale's date separator, as in any format code (the record gives
 * de-DE's '.'). Zero-terminated ASCII; non-zero when the tag is refused or
 * the capacity (in bytes, 11 always suffice) is too small. */
int32_t DALocaleShortDateCode(const char *tag, char *buffer, uint32_t capacity);
/* The locale record with the locale's own AM and PM texts (CLDR's day
 * periods) also where its clock has 24 hours (de-DE: "AM", "PM"; ja-JP:
 * "午前", "午後"), as option FMTOPT_LOCALE: what spreadsheets show for AM/PM.
 * Formats whose hours have no AM/PM stay on the 24-hour clock through their
 * FC_HOUR24 code. Non-zero, the set unchanged, when the tag is refused. */
int32_t DAOptionsSetLocaleWithDayPeriods(DAHANDLE options, const char *tag);
/* The spreadsheet format code of the locale's long date (CLDR's full date:
 * "dddd\", \"mmmm\" \"d\", \"yyyy" for en-US) and long time (its medium
 * time: "h\":\"mm\":\"ss\" \"AM/PM"), literals quoted; what [$-F800] and
 * [$-F400] show. Zero-terminated UTF-8; non-zero when the tag is refused or
 * the code does not fit the capacity in bytes (100 always suffice). */
int32_t DALocaleLongDateCode(const char *tag, char *buffer, uint32_t capacity);
int32_t DALocaleLongTimeCode(const char *tag, char *buffer, uint32_t capacity);
/* The locale's name in English as UTF-8 ("German (Switzerland)" for de-CH);
 * non-zero when the tag is refused or the name does not fit the capacity in
 * bytes (nothing written then). */
int32_t DALocaleDisplayName(const char *tag, char *buffer, uint32_t capacity);
/* The locales ICU has data for, as BCP 47 tags in sorted order: their count,
 * and one by index (zero-terminated; non-zero when the index is out of
 * range or the tag does not fit the capacity in bytes, 100 always suffice). */
uint32_t DALocaleCount(void);
int32_t DALocaleTag(uint32_t index, char *buffer, uint32_t capacity);

#ifdef __cplusplus
}
#endif

#endif
