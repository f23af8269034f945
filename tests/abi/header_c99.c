/* The public header compiles as strict C99 with its layout checks. */
#include "qtxfmt.h"

int qtxfmt_header_c99_check(void) { return (int)sizeof(FMTLocaleInfo); }
