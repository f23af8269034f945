/* Prints UTGetTimezone and exits non-zero unless it equals the argument: run
 * with QTXUT_TIMEZONE set in the environment. */
#include <stdio.h>
#include <stdlib.h>

#include "qtxut_host.h"

int main(int argc, char **argv) {
    const int expected = argc > 1 ? atoi(argv[1]) : 0;
    const int zone = UTGetTimezone();
    printf("UTGetTimezone() = %d, expected %d\n", zone, expected);
    return zone == expected ? 0 : 1;
}
