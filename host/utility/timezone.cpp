// UTGetTimezone: the zone offset in quarter hours east of UTC, 0 by default,
// taken from QTXUT_TIMEZONE when the library is first asked, and replaced by
// UTSetTimezone. Only real offsets are taken: UTC-14:00 to UTC+14:00.
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "qtxut_host.h"

namespace {

constexpr int32_t kWidestZone = 56;  // 14 hours in quarter hours

bool isZoneOffset(long quarters) { return quarters >= -kWidestZone && quarters <= kWidestZone; }

// A whole decimal number of quarter hours (e.g. "4", "-22") within the real
// offsets; anything else counts as unset, and the library says so once on
// standard error.
int32_t zoneFromEnvironment() {
    const char *text = std::getenv("QTXUT_TIMEZONE");
    if (!text || !*text) return 0;
    char *end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || !isZoneOffset(value)) {
        std::fprintf(stderr,
                     "libqtxut: QTXUT_TIMEZONE is not a zone offset in quarter hours from "
                     "-56 to 56 (UTC-14:00 to UTC+14:00); UTC is used\n");
        return 0;
    }
    return static_cast<int32_t>(value);
}

std::atomic<int32_t> &zone() {
    static std::atomic<int32_t> quarters{zoneFromEnvironment()};
    return quarters;
}

}  // namespace

extern "C" {

int32_t UTGetTimezone(void) { return zone().load(std::memory_order_relaxed); }

int32_t UTSetTimezone(int32_t quarters) {
    if (!isZoneOffset(quarters)) return 1;
    zone().store(quarters, std::memory_order_relaxed);
    return 0;
}

void UTSetTimezoneUnchecked(int32_t quarters) { zone().store(quarters, std::memory_order_relaxed); }

}  // extern "C"

namespace {
// Reads the environment while the library loads, before any thread formats.
[[maybe_unused]] const int32_t zoneAtLoad = UTGetTimezone();
}  // namespace
