/* Formats a number with a few stored formats, the way an engine does: it
 * stores each format as a run of items in a chunk store, then calls
 * FMTFormatNumber with the format's id, a cache and an option set.
 *
 *   qtxfmt_example [value [locale]]     e.g. qtxfmt_example -1234.5 de-DE
 */
#include <stdio.h>
#include <stdlib.h>

#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxfmt.h"
#include "qtxut_host.h"

/* Works on true arrays only; a pointer would give the size of the pointer divided by that of one
   element. */
#define COUNT(a) (sizeof(a) / sizeof((a)[0]))

static FMTItem code(uint32_t formatCode) {
    FMTItem item = {FMTITEM_CODE, 0, 0, 0};
    item.a = formatCode;
    return item;
}

/* A text item of the characters of an ASCII string, stored in section 2. */
static FMTItem text(CHHANDLE store, const char *ascii) {
    /* Text beyond 64 characters is cut by the loop below, and item.b then holds the shortened
       count. */
    FMTWCHAR chars[64];
    uint32_t n = 0;
    FMTItem item = {FMTITEM_TEXT, 0, 0, 0};
    while (ascii[n] && n < COUNT(chars)) {
        /* The cast keeps a byte of 0x80 or above from being sign-extended into a large 16-bit
           value where char is signed. */
        chars[n] = (unsigned char)ascii[n];
        ++n;
    }
    item.a = CHStoreAddText(store, chars, n);
    item.b = n;
    return item;
}

/* Prints 16-bit text as UTF-8. */
static void printText(const FMTWCHAR *text, uint32_t length) {
    uint32_t i;
    for (i = 0; i < length; ++i) {
        const unsigned c = text[i];
        /* The value's size decides the byte count: one below 0x80, two below 0x800, otherwise
           three. U+00A3 becomes C2 A3, and U+20AC becomes E2 82 AC: the top 4 bits, then two
           groups of 6. */
        if (c < 0x80) {
            putchar((int)c);
        } else if (c < 0x800) {
            putchar((int)(0xC0 | (c >> 6)));
            putchar((int)(0x80 | (c & 0x3F)));
        } else {
            putchar((int)(0xE0 | (c >> 12)));
            putchar((int)(0x80 | ((c >> 6) & 0x3F)));
            putchar((int)(0x80 | (c & 0x3F)));
        }
    }
}

int main(int argc, char **argv) {
    /* strtod returns 0 for an argument that does not start with a number, so such input is
       formatted as 0. */
    const double value = argc > 1 ? strtod(argv[1], NULL) : 1234567.891;
    const char *locale = argc > 2 ? argv[2] : "en-US";
    CHHANDLE store = CHStoreCreate();
    UTCACHE cache = UTCacheCreate();
    DAHANDLE options = DAOptionsCreate();
    struct Format {
        /* A label for the printout. The formatter sees just the id, so label and item run must be
           kept in step by hand. */
        const char *shown;
        uint32_t id;
    } formats[5];
    size_t f;

    /* The order matters: the locale is set only after options is known to be non-null. */
    if (!store || !cache || !options || DAOptionsSetLocale(options, locale) != 0) {
        fprintf(stderr, "cannot set up the stand-ins (locale %s)\n", locale);
        return 1;
    }
    {
        FMTItem fixed[] = {code(FC_DIGIT_ZERO), code(FC_DECIMAL_POINT), code(FC_DIGIT_ZERO),
                           code(FC_DIGIT_ZERO)};
        /* The call to text puts " kg" into the store while this array is being built, so its item
           already refers to stored characters when CHStoreAddRun receives the run. */
        FMTItem grouped[] = {code(FC_DIGIT_OPTIONAL), code(FC_THOUSANDS),  code(FC_DIGIT_OPTIONAL),
                             code(FC_DIGIT_OPTIONAL), code(FC_DIGIT_ZERO), code(FC_DECIMAL_POINT),
                             code(FC_DIGIT_ZERO),     code(FC_DIGIT_ZERO), text(store, " kg")};
        FMTItem scientific[] = {code(FC_DIGIT_ZERO), code(FC_DECIMAL_POINT), code(FC_DIGIT_ZERO),
                                code(FC_DIGIT_ZERO), code(FC_EXPONENT),      code(FC_DIGIT_ZERO),
                                code(FC_DIGIT_ZERO)};
        FMTItem currency[] = {
            code(FC_CURRENCY),       code(FC_DIGIT_OPTIONAL), code(FC_THOUSANDS),
            code(FC_DIGIT_OPTIONAL), code(FC_DIGIT_OPTIONAL), code(FC_DIGIT_ZERO),
            code(FC_DECIMAL_POINT),  code(FC_DIGIT_ZERO),     code(FC_DIGIT_ZERO)};
        formats[0].shown = "General";
        /* General has no item run of its own; FMT_NO_ITEM is passed in place of a run's id. */
        formats[0].id = FMT_NO_ITEM;
        formats[1].shown = "0.00";
        formats[1].id = CHStoreAddRun(store, fixed, COUNT(fixed));
        formats[2].shown = "#,##0.00 \"kg\"";
        formats[2].id = CHStoreAddRun(store, grouped, COUNT(grouped));
        formats[3].shown = "0.00E+00";
        formats[3].id = CHStoreAddRun(store, scientific, COUNT(scientific));
        formats[4].shown = "$#,##0.00";
        formats[4].id = CHStoreAddRun(store, currency, COUNT(currency));
    }

    for (f = 0; f < COUNT(formats); ++f) {
        FMTWCHAR out[256];
        FMTWCHAR work[256];
        uint32_t attribute = 0;
        uint32_t userValue = 0;
        /* The returned length, not a terminator, tells printText how much of out to print. The
           store, cache and options are shared by all five calls, while out and work are local to
           each pass. */
        const uint32_t length =
            FMTFormatNumber(NULL, store, out, COUNT(out), formats[f].id, value, 0, 0, 0, &attribute,
                            &userValue, cache, work, 0, options);
        printf("%-16s ", formats[f].shown);
        printText(out, length);
        putchar('\n');
    }

    /* Released after the last call, since each pass of the loop uses all three handles. */
    CHStoreDestroy(store);
    UTCacheDestroy(cache);
    DAOptionsDestroy(options);
    return 0;
}
