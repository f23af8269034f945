/* Uses the installed library and stand-ins: stores the format "0.00", formats
 * a number with it through a cache and an option set, writes an ISO date and
 * a Roman numeral, and checks the texts. */
#include <stdio.h>
#include <string.h>

#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxfmt.h"
#include "qtxut_host.h"

static int same(const FMTWCHAR *text, uint32_t length, const char *expected) {
    uint32_t i;
    if (length != strlen(expected)) return 0;
    for (i = 0; i < length; ++i)
        if (text[i] != (unsigned char)expected[i]) return 0;
    return 1;
}

int main(void) {
    FMTWCHAR text[256];
    FMTWCHAR work[256];
    uint32_t attribute = 0, userValue = 0, format = FMT_NO_ITEM;
    FMTItem items[4] = {{FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0},
                        {FMTITEM_CODE, FC_DECIMAL_POINT, 0, 0},
                        {FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0},
                        {FMTITEM_CODE, FC_DIGIT_ZERO, 0, 0}};
    CHHANDLE store = CHStoreCreate();
    UTCACHE cache = UTCacheCreate();
    DAHANDLE options = DAOptionsCreate();
    int ok = store && cache && options;
    if (ok) format = CHStoreAddRun(store, items, 4);
    ok = ok && same(text,
                    FMTFormatNumber(NULL, store, text, 256, format, 3.14159, 0, 0, 0, &attribute,
                                    &userValue, cache, work, 0, options),
                    "3.14");
    ok = ok && same(text, FMTISODate(text, 2024, 2, 29), "2024-02-29");
    ok = ok && same(text, FMTGenerateRomanNumeral(text, 14), "XIV");
    CHStoreDestroy(store);
    UTCacheDestroy(cache);
    DAOptionsDestroy(options);
    printf("consumer: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
