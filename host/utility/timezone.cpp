// UTGetTimezone: the zone offset in quarter hours east of UTC, 0 by default,
// taken from QTXUT_TIMEZONE when the library is first asked, and replaced by
// UTSetTimezone.
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "qtxut_host.h"

namespace {

// A whole decimal number of quarter hours (e.g. "4", "-22"); anything else,
// or a number outside 32 bits, counts as unset.
int32_t zoneFromEnvironment() {
    const char *text = std::getenv("QTXUT_TIMEZONE");
    if (!text || !*text) return 0;
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

std::atomic<int32_t> &zone() {
    static std::atomic<int32_t> quarters{zoneFromEnvironment()};
    return quarters;
}

}  // namespace

extern "C" {

int32_t UTGetTimezone(void) { return zone().load(std::memory_order_relaxed); }

void UTSetTimezone(int32_t quarters) { zone().store(quarters, std::memory_order_relaxed); }

}  // extern "C"

namespace {
// Reads the environment while the library loads, before any thread formats.
[[maybe_unused]] const int32_t zoneAtLoad = UTGetTimezone();
}  // namespace
