// Debug assertions: a contract the code assumes where it does not check it.
// Compiled in with QTXFMT_ASSERTIONS (Debug builds, and CI's sanitizer
// build), where a broken contract stops the program with its place; in every
// other build the condition is not evaluated, so release figures stay.
#pragma once

namespace qtx::platform {

// Writes the failed condition and its place to standard error, then aborts.
[[noreturn]] void assertionFailed(const char *condition, const char *file, int line);

}  // namespace qtx::platform

#if defined(QTXFMT_ASSERTIONS)
#define QTX_ASSERT(condition) \
    ((condition) ? (void)0 : ::qtx::platform::assertionFailed(#condition, __FILE__, __LINE__))
#else
#define QTX_ASSERT(condition) ((void)sizeof(condition))
#endif
