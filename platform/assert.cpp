// The failure of a debug assertion (platform/assert.h).
#include "platform/assert.h"

#include <cstdio>
#include <cstdlib>

namespace qtx::platform {

void assertionFailed(const char *condition, const char *file, int line) {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

}  // namespace qtx::platform
