/*
 * Parses a decimal number and an optional suffix from the environment, then checks both before
 * scaling to bytes.
 */
#include "cache_limit.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace qtx::host {

uint64_t cacheLimitFromEnvironment() {
    const char *text = std::getenv("QTXUT_CACHE_LIMIT");
    if (!text || !*text) return kDefaultCacheLimit;
    char *end = nullptr;
    // strtoull sets errno only on failure, so a stale value would reject a good size.
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    unsigned shift = 0;
    // Stepping past one suffix letter leaves "64MB" ending at 'B', which is refused below.
    switch (*end) {
        case 'K':
        case 'k':
            shift = 10;
            ++end;
            break;
        case 'M':
        case 'm':
            shift = 20;
            ++end;
            break;
        case 'G':
        case 'g':
            shift = 30;
            ++end;
            break;
        default:
            break;
    }
    // The shift test keeps the result below 2^63: 8589934591G passes, 8589934592G does not.
    if (errno != 0 || end == text || *end != '\0' || text[0] == '-' ||
        (value >> (63 - shift)) != 0) {
        std::fprintf(stderr,
                     "libqtxut: QTXUT_CACHE_LIMIT is not a size (bytes, or a number with "
                     "K, M or G); the cache holds up to 64M\n");
        return kDefaultCacheLimit;
    }
    return uint64_t{value} << shift;
}

}  // namespace qtx::host
