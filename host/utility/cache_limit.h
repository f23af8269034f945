// The compiled-format cache's limit in bytes, as the environment sets it.
#pragma once

#include <cstdint>

namespace qtx::host {

constexpr uint64_t kDefaultCacheLimit = uint64_t{64} << 20;

// QTXUT_CACHE_LIMIT: bytes, with an optional K, M or G (binary multiples).
// Anything else is reported and the default is used.
uint64_t cacheLimitFromEnvironment();

}  // namespace qtx::host
