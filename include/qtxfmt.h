/*
 * qtxfmt: formats numbers, dates, times, text values and list counters for a
 * document-reading engine, behind a plain C interface.
 *
 * This header declares every export of libqtxfmt, the host functions the
 * library calls (supplied by the engine's chunk store, utility and options
 * libraries, or by the stand-ins shipped in host/), the records that cross the
 * boundary, and the named constants of the stored formats. It compiles as C99
 * and as C++.
 */
#ifndef QTXFMT_H
#define QTXFMT_H

#include <stdint.h>

#if defined(_WIN32)
#define QTXFMT_API __declspec(dllexport)
#elif defined(__GNUC__)
#define QTXFMT_API __attribute__((visibility("default")))
#else
#define QTXFMT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t FMTWCHAR;

typedef struct CHChunkStore *CHHANDLE; /* chunk store handle (qtxch) */
typedef struct UTCacheStore *UTCACHE;  /* compiled-format cache handle (qtxut) */
typedef struct DAOptionSet *DAHANDLE;  /* options handle (qtxda) */

struct FMTContext;
typedef int32_t (*FMTGETOPTIONPROC)(struct FMTContext *context, uint32_t optionId, uint32_t size,
                                    void *buffer);

/* The caller's context record. The engine's record may be longer; the
 * library reads these three fields only. On a 32-bit target the offsets
 * are exactly 0x04, 0x24 and 0x54. */
/* clang-format off: the offsets stand in one column */
typedef struct FMTContext {
    uint32_t reserved0;
    CHHANDLE chunks; /* 0x04 */
    uint32_t reserved1[7];
    FMTGETOPTIONPROC getOption; /* 0x24 */
    uint32_t reserved2[11];
    uint8_t *scratch; /* 0x54: block of at least 0xE48 bytes;
                         bytes 0xC48..0xE47 are the number work area */
} FMTContext;
/* clang-format on */

/* Byte offsets 0x04 (bulletChar) and 0x20 (counterWord) on every target. */
typedef struct FMTCounterInfo {
    uint32_t reserved0;
    FMTWCHAR bulletChar;
    uint16_t reserved1;
    uint32_t reserved2[6];
    uint32_t counterWord;
} FMTCounterInfo;

/* 48 bytes on every target; the content of option FMTOPT_LOCALE. */
/* clang-format off: the offsets stand in one column */
typedef struct FMTLocaleInfo {
    uint8_t decimalSeparator;   /* 0x00 */
    uint8_t thousandsSeparator; /* 0x01 */
    uint8_t dateSeparator;      /* 0x02 */
    uint8_t timeSeparator;      /* 0x03 */
    uint8_t currencyText[8];    /* 0x04 */
    uint8_t amText[8];          /* 0x0C */
    uint8_t pmText[8];          /* 0x14 */
    uint32_t amSize;            /* 0x1C */
    uint32_t pmSize;            /* 0x20 */
    uint8_t currencyPlacement;  /* 0x24 */
    uint8_t reserved25;
    uint16_t dateOrder;   /* 0x26 */
    uint16_t yearDigits;  /* 0x28 */
    uint16_t monthDigits; /* 0x2A */
    uint16_t dayDigits;   /* 0x2C */
    uint16_t reserved2e;
} FMTLocaleInfo;
/* clang-format on */

/* The 16-byte item record of chunk section 0. */
typedef struct FMTItem {
    uint32_t type;
    uint32_t a;
    uint32_t b;
    uint32_t c;
} FMTItem;

/* ---- Record layout checks --------------------------------------------- */
#if defined(__cplusplus)
#define QTXFMT_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define QTXFMT_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#else
/* C99 has no _Static_assert: a failed check declares an array of size -1. */
#define QTXFMT_ASSERT_NAME2(line) qtxfmt_layout_check_##line
#define QTXFMT_ASSERT_NAME(line) QTXFMT_ASSERT_NAME2(line)
#define QTXFMT_STATIC_ASSERT(cond, msg) typedef char QTXFMT_ASSERT_NAME(__LINE__)[(cond) ? 1 : -1]
#endif
#include <stddef.h>
QTXFMT_STATIC_ASSERT(sizeof(FMTWCHAR) == 2, "16-bit characters");
QTXFMT_STATIC_ASSERT(sizeof(FMTItem) == 16, "item record is 16 bytes");
QTXFMT_STATIC_ASSERT(sizeof(FMTLocaleInfo) == 48, "locale record is 48 bytes");
QTXFMT_STATIC_ASSERT(offsetof(FMTLocaleInfo, amSize) == 0x1C, "amSize at 0x1C");
QTXFMT_STATIC_ASSERT(offsetof(FMTLocaleInfo, pmSize) == 0x20, "pmSize at 0x20");
QTXFMT_STATIC_ASSERT(offsetof(FMTLocaleInfo, currencyPlacement) == 0x24, "placement at 0x24");
QTXFMT_STATIC_ASSERT(offsetof(FMTLocaleInfo, dateOrder) == 0x26, "dateOrder at 0x26");
QTXFMT_STATIC_ASSERT(offsetof(FMTLocaleInfo, dayDigits) == 0x2C, "dayDigits at 0x2C");
QTXFMT_STATIC_ASSERT(offsetof(FMTCounterInfo, bulletChar) == 0x04, "bulletChar at 0x04");
QTXFMT_STATIC_ASSERT(offsetof(FMTCounterInfo, counterWord) == 0x20, "counterWord at 0x20");
#if UINTPTR_MAX == 0xFFFFFFFFu
QTXFMT_STATIC_ASSERT(offsetof(FMTContext, chunks) == 0x04, "chunks at 0x04");
QTXFMT_STATIC_ASSERT(offsetof(FMTContext, getOption) == 0x24, "getOption at 0x24");
QTXFMT_STATIC_ASSERT(offsetof(FMTContext, scratch) == 0x54, "scratch at 0x54");
#endif

/* ---- Ids, item types and record kinds --------------------------------- */
#define FMT_NO_ITEM 0xFFFFFFFFu /* no item: General format, failed search, end of chain */

#define FMTITEM_TEXT 0x07u
#define FMTITEM_CODE 0x18u
#define FMTITEM_USERVALUE 0x19u
#define FMTITEM_ATTRIBUTE 0x3Cu
#define FMTITEM_SECTION 0x43u
#define FMTITEM_END 0x44u
#define FMTITEM_CONDITION 0x80u
#define FMTITEM_VALUE 0xE0u

#define FMT_SECTION_KIND 0x20130000u  /* field a of a section item */
#define FMT_CHANGE_FORMAT 0xA0100000u /* change field of a tag record of a format run */

/* Chunk sections read by the library. */
#define FMTSECT_ITEMS 0u
#define FMTSECT_TEXT 2u
#define FMTSECT_TAGS 16u
#define FMTSECT_VALUES 0x11u

/* Tag table record of section 16 (12 bytes). */
typedef struct FMTTagRecord {
    uint32_t itemId;
    uint32_t change;
    uint32_t tag;
} FMTTagRecord;
QTXFMT_STATIC_ASSERT(sizeof(FMTTagRecord) == 12, "tag record is 12 bytes");

/* ---- Format codes (field a of a code item) ---------------------------- */
#define FC_DIGIT_ZERO 0x100u
#define FC_DIGIT_OPTIONAL 0x101u
#define FC_DIGIT_SPACE 0x102u
#define FC_DECIMAL_POINT 0x103u
#define FC_PERCENT 0x104u
#define FC_VALUE_TEXT 0x105u
#define FC_MASK_DIGITS 0x106u
#define FC_LITERAL_CHAR 0x107u
#define FC_REPEAT_CHAR 0x108u
#define FC_CURRENCY 0x109u
#define FC_THOUSANDS 0x10Au
#define FC_EXPONENT 0x10Bu
#define FC_BOOLEAN 0x10Cu
#define FC_GENERAL 0x10Du
#define FC_FRACTION_1DIGIT 0x111u
#define FC_FRACTION_2DIGITS 0x112u
#define FC_FRACTION_3DIGITS 0x113u
#define FC_FRACTION_HALVES 0x114u
#define FC_FRACTION_QUARTERS 0x115u
#define FC_FRACTION_EIGHTHS 0x116u
#define FC_FRACTION_SIXTEENTHS 0x117u
#define FC_FRACTION_TENTHS 0x118u
#define FC_FRACTION_HUNDREDTHS 0x119u
#define FC_DAY_NAME_SHORT 0x120u
#define FC_DAY_2 0x121u
#define FC_DAY 0x122u
#define FC_MONTH_2 0x123u
#define FC_MONTH 0x124u
#define FC_MONTH_NAME 0x125u
#define FC_MONTH_NAME_SHORT 0x126u
#define FC_YEAR_4 0x127u
#define FC_YEAR_2 0x128u
#define FC_HOUR_2 0x129u
#define FC_HOUR 0x12Au
#define FC_MINUTE_2 0x12Bu
#define FC_MINUTE 0x12Cu
#define FC_SECOND_2 0x12Du
#define FC_AMPM 0x12Fu
#define FC_DATE_SEPARATOR 0x130u
#define FC_TIME_SEPARATOR 0x131u
#define FC_HOUR24 0x132u
#define FC_DAY_NAME 0x133u
#define FC_LONG_DATE 0x134u
#define FC_SHORT_DATE 0x135u
#define FC_MONTH_INITIAL 0x13Au
#define FC_ELAPSED 0x13Cu
#define FC_ELAPSED_MINUTES 0x13Du
/* The notation compiler's own codes, in codes the stored formats leave
 * unassigned: they write nothing unless numberFlags holds
 * FMTNUM_NOTATION_CODES or FMTNUM_DISPLAY_RULES, which only the front ends
 * set. A modifier changes the field code right after it. */
#define FCX_ELAPSED_SECONDS 0x12Eu  /* after FC_ELAPSED: whole elapsed seconds ([s]) */
#define FCX_UNPADDED 0x136u         /* modifier: no leading zero (s) */
#define FCX_TWO_DIGITS 0x137u       /* modifier: at least two digits ([mm], [ss]) */
#define FCX_LETTER_UPPER 0x138u     /* modifier: AM/PM as A or P (A/P) */
#define FCX_LETTER_LOWER 0x139u     /* modifier: AM/PM as a or p (a/p) */
#define FCX_SECOND_DIGIT 0x13Bu     /* one digit of the seconds' fraction (ss.00) */
#define FCX_SIGN_IF_NEGATIVE 0x11Au /* modifier of FC_EXPONENT: E-, a sign only below zero */
/* Modifier of the fraction code after it: the text between them ('?'s, '/'
 * and 1 to 5 digits, e.g. "??/50") is the fraction, with that fixed
 * denominator (# ??/50). */
#define FCX_FIXED_DENOMINATOR 0x11Bu

/* ---- Compiled-format flags -------------------------------------------- */
#define CF_GENERAL 0x1u
#define CF_EXPONENT 0x2u
#define CF_DATETIME 0x4u
#define CF_PERCENT 0x8u
#define CF_DIGITS 0x10u
#define CF_HOUR24 0x20u
#define CF_ATTRIBUTE 0x40u
#define CF_USERVALUE 0x80u
#define CF_DATE 0x100u
#define CF_FRACTION 0x200u
#define CF_ELAPSED 0x800u

/* ---- Conditions (field a: operator in the low 16 bits, plus flags) ---- */
#define FMTCOND_LT 1u
#define FMTCOND_GT 2u
#define FMTCOND_EQ 3u
#define FMTCOND_LE 4u
#define FMTCOND_GE 5u
#define FMTCOND_NE 6u
#define FMTCOND_ALWAYS 8u
#define FMTCOND_OPERATOR_MASK 0xFFFFu
#define FMTCOND_INSTREAM 0x10000u /* field a: target is a section of the same run */
#define FMTCOND_KEEPSIGN 0x1u     /* field b: target receives the value, not its magnitude */

/* ---- Value kinds of value items --------------------------------------- */
#define FMTVAL_INT32 0u
#define FMTVAL_UINT32 1u
#define FMTVAL_FLOAT 2u
#define FMTVAL_FLOAT_BE 3u
#define FMTVAL_DOUBLE 4u
#define FMTVAL_DOUBLE_BE 5u
#define FMTVAL_EXTENDED 6u
#define FMTVAL_EXTENDED_BE 7u
#define FMTVAL_BCD 8u
#define FMTVAL_INT32_BE 13u
#define FMTVAL_UINT32_BE 14u
#define FMTVAL_COMPACT 15u
#define FMTVAL_UINT64 16u /* kind 17 reads the same bytes the same way */
#define FMTVAL_DATETIME 18u

/* ---- Display types (FMTFormatNumber35, FMTFormatDateTime) ------------- */
#define FMTDISP_GENERAL 0u
#define FMTDISP_CURRENCY 1u
#define FMTDISP_PERCENT 2u
#define FMTDISP_SCIENTIFIC 3u
#define FMTDISP_FIXED 4u
#define FMTDISP_DATETIME 5u
#define FMTDISP_DATE 6u
#define FMTDISP_TIME 7u
#define FMTDISP_BOOLEAN 8u
#define FMTDISP_DOSDATETIME 9u

/* ---- Descriptor flags (FMTFormatNumber35) ----------------------------- */
#define FMTDESC_PARENS 0x1u
#define FMTDESC_MARK 0x2u
#define FMTDESC_PARENS_MARK 0x4u
#define FMTDESC_GROUPING 0x8u
#define FMTDESC_SCALE 0xF0u

/* ---- Date/time flags (FMTFormatDateTime) ------------------------------ */
#define FMTDT_SEP_SLASH 0x100u
#define FMTDT_SEP_DASH 0x200u
#define FMTDT_SEP_DOT 0x400u
#define FMTDT_SEP_SPACE 0x800u
#define FMTDT_MONTH_NAME 0x1000u
#define FMTDT_MONTH_SHORT 0x2000u
#define FMTDT_MONTH_NUMBER 0x4000u
#define FMTDT_YEAR_4 0x8000u
#define FMTDT_YEAR_2 0x10000u
#define FMTDT_TIME_HM 0x20000u
#define FMTDT_TIME_HMS 0x40000u
#define FMTDT_TIME_12 0x80000u
#define FMTDT_TIME_UNITS 0x100000u
#define FMTDT_DAY 0x200000u
#define FMTDT_WEEKDAY_NAME 0x400000u
#define FMTDT_WEEKDAY_SHORT 0x800000u

/* ---- Text formatting flags (FMTFormatText) ---------------------------- */
#define FMTTEXT_FORMAT 0x2u

/* ---- Counter kinds (low 16 bits of counterWord) and flags ------------- */
#define FMTCTR_NONE 0u
#define FMTCTR_DECIMAL 1u
#define FMTCTR_LETTER 2u
#define FMTCTR_ROMAN 3u
#define FMTCTR_BULLET 8u
#define FMTCTR_DECIMAL_ENCLOSED 10u
#define FMTCTR_HANGUL_SYLLABLE 19u
#define FMTCTR_HANGUL_JAMO 20u
#define FMTCTR_CIRCLED_LETTER 21u
#define FMTCTR_LETTER_CYCLE 22u
#define FMTCTR_KIND_MASK 0xFFFFu
#define FMTCTR_LOWER 0x20000u
#define FMTCTR_ALT 0x80000u
#define FMTCTR_LEADZERO 0x100000u
/* Characters a counter text can take (Roman 888 is DCCCLXXXVIII): `out` of
 * every counter function must hold this many. No terminator is written. */
#define FMTCTR_ROOM 12u

/* ---- Option ids --------------------------------------------------------- */
#define FMTOPT_LOCALE 0x52AF9u   /* 48 bytes: FMTLocaleInfo */
#define FMTOPT_ISO8601 0x42B70u  /* 4 bytes: bit 0 writes ISO 8601 text */
#define FMTOPT_KEEP_12H 0x52A33u /* 4 bytes: bit 1 keeps the 12-hour form without AM/PM texts */

/* ---- Word ids (UTGetWordString, UTGetString) ---------------------------- */
#define FMTWORD_WEEKDAY 0x100C8u       /* + weekday, 0 = Monday: full name */
#define FMTWORD_WEEKDAY_SHORT 0x100CFu /* + weekday: short name */
#define FMTWORD_MONTH 0x100DBu         /* + month, 1 to 12: full name */
#define FMTWORD_MONTH_SHORT 0x100EFu   /* + month: short name */
#define FMTWORD_INVALID_DATE 0x10104u
#define FMTWORD_INVALID_TIME 0x10105u
#define FMTWORD_UNDEFINED 0x10106u /* infinite or undefined number */
#define FMTWORD_TRUE 0x10107u
#define FMTWORD_FALSE 0x10108u

/* ---- Number formatting ---------------------------------------------- */
/* Bits of FMTFormatNumber's numberFlags. FMTNUM_SHORT_EXPONENT: an exponent
 * below 10 under one placeholder shows one digit. The display-rule bits are
 * set by the front ends only (the notation compiler's numberFlags); an engine
 * leaves them clear and gets the stored-format text. FMTNUM_DISPLAY_RULES:
 * the text spreadsheets show (General in 11 characters, nearest fractions,
 * '?' padding, the 1900 calendar's day 0 and 29 February, one-digit seconds,
 * ...). FMTNUM_GENERAL_FULL, with it: General in full, up to 15 significant
 * digits, as spreadsheets write it to CSV. */
#define FMTNUM_SHORT_EXPONENT 0x2u
#define FMTNUM_DISPLAY_RULES 0x100u
#define FMTNUM_GENERAL_FULL 0x200u
/* The notation compiler's own codes (FCX_*) are written, under either rules. */
#define FMTNUM_NOTATION_CODES 0x400u
QTXFMT_API uint32_t FMTFormatNumber(FMTContext *context, CHHANDLE chunks, FMTWCHAR *text,
                                    uint32_t textSize, uint32_t formatId, double value,
                                    uint32_t dateBase, uint32_t dateFlags, uint32_t numberFlags,
                                    uint32_t *attributeOut, uint32_t *userValueOut, UTCACHE cache,
                                    FMTWCHAR *workText, uint32_t reserved, DAHANDLE options);
QTXFMT_API uint32_t FindTagChangeId(FMTContext *context, CHHANDLE chunks, uint32_t tag,
                                    uint32_t change);

/* ---- Dates and times -------------------------------------------------- */
/* FMTFormatDateTime writes at most FMTDATETIME_ROOM characters into `text`,
 * its terminator included: a longer joined text is cut at 79 characters. */
#define FMTDATETIME_ROOM 80u
QTXFMT_API void FMTFormatDateTime(FMTContext *context, FMTWCHAR *text, double value,
                                  uint32_t displayType, uint32_t dtFlags, uint32_t layout,
                                  uint32_t dateBase, uint32_t dateFlags, double scale,
                                  DAHANDLE options);
QTXFMT_API void FMTj2g(uint32_t dayNumber, int32_t *day, int32_t *month, int32_t *year);
QTXFMT_API void FMTj2j(uint32_t dayNumber, int32_t *day, int32_t *month, int32_t *year);
QTXFMT_API int32_t FMTweekday(uint32_t dayNumber);
QTXFMT_API void FMTConvertJulianToDate(uint32_t dayNumber, int32_t *day, int32_t *month,
                                       int32_t *year, int32_t *weekday, uint32_t dateFlags);
QTXFMT_API uint32_t FMTConvertDaysToSeconds(int32_t day, int32_t month, int32_t year);
QTXFMT_API void FMTConvertDosDateToSODate(double *dosDateTime);
QTXFMT_API uint32_t FMTConvertJulianToSeconds(double dateTime, uint32_t *hundredths);
QTXFMT_API void FMTConvertSecondsToTime(uint32_t seconds, uint32_t *hour, uint32_t *minute,
                                        uint32_t *second);
QTXFMT_API void FMTConvertSecondsToTotalTime(uint32_t seconds, uint32_t *hours, uint32_t *minute,
                                             uint32_t *second);
/* The ISO writers write no terminator and return the characters written:
 * FMTPadNonNegitow at most 10 or `digits`, whichever is more; FMTISODate at
 * most 32 (10 for years up to 9999 and valid fields); FMTISOTimezone at most
 * 13 (6 below 100 hours); FMTISOTime at most 45 (9 or 14); FMTISODateTime at
 * most 78 (20 or 25). */
QTXFMT_API uint32_t FMTPadNonNegitow(FMTWCHAR *text, uint32_t value, uint32_t digits);
QTXFMT_API uint32_t FMTISODate(FMTWCHAR *text, uint32_t year, uint32_t month, uint32_t day);
QTXFMT_API uint32_t FMTISOTime(FMTWCHAR *text, uint32_t hour, uint32_t minute, uint32_t second);
QTXFMT_API uint32_t FMTISODateTime(FMTWCHAR *text, uint32_t year, uint32_t month, uint32_t day,
                                   uint32_t hour, uint32_t minute, uint32_t second);
QTXFMT_API uint32_t FMTISOTimezone(FMTWCHAR *text, int32_t tzQuarters);
QTXFMT_API void FMTOffsetTime(int32_t *year, int32_t *month, int32_t *day, int32_t *weekday,
                              int32_t *hour, int32_t *minute);

/* ---- Values ------------------------------------------------------------ */
QTXFMT_API int32_t FMTDataVal(CHHANDLE chunks, uint32_t valueId, double *valueOut);
QTXFMT_API int32_t FMTDataValFromUnion(uint8_t *valueBytes, uint32_t scaleCode, uint32_t valueKind,
                                       double *valueOut);
QTXFMT_API double FMTConvertBCDToDouble(uint8_t *bytes);
QTXFMT_API double FMTSFloat10to8(const uint8_t *bytes);
QTXFMT_API double FMTConvertCompactToDouble(uint32_t word);
QTXFMT_API int32_t FMTecvt(char *digitBuffer, int32_t size, double value, int32_t count,
                           int32_t *decpt, int32_t *sign);

/* ---- Older formatters and text helpers ------------------------------------ */
/* Room, in 16-bit characters, that the caller of FMTFormatNumber35 provides
 * in `text` (no capacity is passed): the longest number text is a sign or
 * '(', 8 characters of currency text and a space, 255 characters of number
 * text, and ')' (or a space and the currency text after the number), plus the
 * terminator. Dates, times and booleans take at most 80. Nothing is written
 * past this room; a text that would not fit is cut there. */
#define FMTNUMBER35_ROOM 267u
/* Room, in 16-bit characters, that the caller of FMTFormatText provides in
 * `text` (no capacity is passed, and the text is not terminated). A value or a
 * formatted text longer than this is cut at this many characters. */
#define FMTTEXT_ROOM 4096u
QTXFMT_API uint32_t FMTFormatNumber35(FMTContext *context, CHHANDLE chunks, FMTWCHAR *text,
                                      uint32_t unused4, uint32_t descriptorId, double value,
                                      uint32_t valueId, uint32_t dateBase, uint32_t dateFlags,
                                      uint32_t unused10, uint32_t *attributeOut, void *workText,
                                      DAHANDLE options);
QTXFMT_API uint32_t FMTFormatText(FMTContext *context, CHHANDLE chunks, FMTWCHAR *text,
                                  uint32_t unused4, uint32_t formatTag, uint32_t valueId,
                                  uint32_t textFlags);
QTXFMT_API uint32_t FMTGetLOString(uint32_t id, FMTWCHAR *buffer, uint32_t capacity);
QTXFMT_API int32_t FMTRoundCopy(char *dst, const char *src, int32_t count);
QTXFMT_API int32_t FMTRoundCopyW(FMTWCHAR *dst, const FMTWCHAR *src, int32_t count);
QTXFMT_API void FMTInsertCh(char *str, char ch, uint16_t pos);
QTXFMT_API void FMTInsertChW(FMTWCHAR *str, FMTWCHAR ch, uint16_t pos, uint16_t len);
QTXFMT_API void FMTstrcatBtoW(FMTWCHAR *dst, const char *src);

/* ---- List numbering ------------------------------------------------------- */
/* Each returns the number of characters it wrote (FMTGetRoman1To9: the
 * position after them), at most FMTCTR_ROOM. Values without a text (negative
 * values, values below 1 for the one-character kinds) write nothing. */
QTXFMT_API uint16_t FMTGenerateCounterNumber(const FMTCounterInfo *info, FMTWCHAR *out,
                                             int32_t value, int32_t arabic);
QTXFMT_API uint32_t FMTGenerateDecimalNumeral(FMTWCHAR *out, int32_t value);
QTXFMT_API uint32_t FMTGenerateArabianNumeral(FMTWCHAR *out, int32_t value);
QTXFMT_API uint32_t FMTGenerateLetterNumeral(FMTWCHAR *out, int32_t value);
QTXFMT_API uint32_t FMTGenerateRomanNumeral(FMTWCHAR *out, int32_t value);
QTXFMT_API uint32_t FMTGenerateHangulNumeral(FMTWCHAR *out, uint32_t counterWord, int32_t value);
QTXFMT_API FMTWCHAR *FMTGetRoman1To9(FMTWCHAR *out, uint32_t digit, char one, char five, char ten);

/* ==== Host libraries: called by the formatting library, supplied by the
 * engine (or by the stand-ins libqtxch, libqtxut and libqtxda). All return 0
 * on success unless said otherwise. ======================================== */

/* qtxch: the chunk store. */
int32_t CHGetItem(CHHANDLE chunks, uint32_t section, uint32_t id, void *record, uint32_t *nextId);
int32_t CHGetItems(CHHANDLE chunks, uint32_t section, uint32_t first, uint32_t count, void *dest);
int32_t CHLockItemRange(CHHANDLE chunks, uint32_t section, uint32_t first, uint32_t count,
                        void **address);
int32_t CHUnlockItemRange(CHHANDLE chunks, uint32_t section, uint32_t first, uint32_t count);
int32_t CHGetItemId(CHHANDLE chunks, uint32_t section, uint32_t index, uint32_t *id);
int32_t CHNextItemId(CHHANDLE chunks, uint32_t section, uint32_t id, uint32_t *nextId);
int32_t CHGetItemCount(CHHANDLE chunks, uint32_t section, uint32_t *count);

/* qtxut: words, time zone, cache. UTGetWordString and UTGetString write a
 * zero-terminated word within the capacity and return its length. The cache
 * owns a block from UTCacheAdd on and releases it with free(). */
int32_t UTGetWordString(uint32_t id, FMTWCHAR *buffer, uint32_t capacity, uint32_t reserved);
int32_t UTGetString(uint32_t id, char *buffer, uint32_t capacity, uint32_t reserved);
int32_t UTGetTimezone(void);
void *UTCacheRetrieve(uint32_t key, UTCACHE cache);
int32_t UTCacheAdd(void *block, uint32_t key, UTCACHE cache);

/* qtxda: options. *size is the buffer's size in bytes. */
int32_t DAGetOption(DAHANDLE options, uint32_t optionId, void *buffer, uint32_t *size);

#ifdef __cplusplus
}
#endif

#endif
