// Format compilation: a format's item run becomes a compiled record (slots,
// counters, flags), taken from the caller's cache when it holds the format.
#pragma once

#include <cstdint>

#include "format/compiled.h"
#include "format/conditions.h"
#include "qtxfmt.h"

namespace qtx::format {

// What compilation needs to know about the call.
struct CompileRequest {
    FMTContext *context = nullptr;  // passed on to condition evaluation
    CHHANDLE chunks = nullptr;      // the call's effective chunk store
    uint32_t formatId = FMT_NO_ITEM;
    double value = 0.0;       // conditions compare it
    UTCACHE cache = nullptr;  // may be null: compile on every call
    uint32_t depth = 0;       // redirects followed to reach this call
};

enum class Obtained {
    Compiled,    // `record` names the compiled format
    Redirected,  // a condition selected another format; nothing was cached
};

// Sets `record` to the compiled format of request.formatId, once
// UTCacheRetrieve has returned `held` for it: the cached record itself, read
// in place (its header and used slots; the call never writes it and copies
// it into a record of its own where it must change it), or, on a miss
// (`held` null), `working`, filled by a fresh compilation that is then handed
// to the cache in a block sized to it (not cached when no such block can be
// allocated). A call without a cache compiles with compileRun; the format id
// FMT_NO_ITEM is the driver's.
Obtained obtainHeldFormat(const CompileRequest &request, const void *held,
                          FMTCompiledFormat &working, Redirect &redirect,
                          const FMTCompiledFormat *&record);

// The common hit, which needs no request: the cached record read in place
// when it keeps no conditions and its slot count is sound; null otherwise
// (the call then goes on with obtainHeldFormat).
inline const FMTCompiledFormat *plainHit(const void *held) {
    const auto *cached = static_cast<const FMTCompiledFormat *>(held);
    if (cached == nullptr || cached->keptConditions != 0 || cached->slotCount > kSlotCapacity)
        return nullptr;
    return cached;
}

// Compiles the run starting at request.formatId into `record`. Returns false
// when a condition redirected (then `redirect` is set). The conditions the
// run passed are appended to `kept` when it is given.
bool compileRun(const CompileRequest &request, FMTCompiledFormat &record, Redirect &redirect,
                KeptConditions *kept = nullptr);

// Copies the header and the used slots of `from` into `to`; the copy has no
// date plan (the plan serves the date parts of a record read in place).
void copyCompiled(FMTCompiledFormat &to, const FMTCompiledFormat &from);

}  // namespace qtx::format
