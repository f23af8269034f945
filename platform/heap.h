// Per-call blocks. On this platform the process heap is the C heap, so a
// block handed to the cache (which frees with free()) comes from malloc too.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace qtx::platform {

// A cleared block, or null when the heap has no room.
inline void *allocCleared(std::size_t size) { return std::calloc(1, size); }
// An uncleared block, or null.
inline void *allocBlock(std::size_t size) { return std::malloc(size); }
inline void freeBlock(void *block) { std::free(block); }

}  // namespace qtx::platform
