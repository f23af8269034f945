// Hostile but well-formed host data decoded from fuzzer bytes: a chunk store
// of random items (every type, codes in and out of range, chains that cycle
// or point nowhere, text ranges past the end, tag records, value data), and
// the call's surroundings (locale record bytes, ISO and 12-hour options, time
// zone, a context record with its scratch block, a cache).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxfmt.h"
#include "qtxut_host.h"
#include "support/guard.h"
#include "support/input.h"

namespace qtx::fuzz {

// Owns a chunk store built from the input, and remembers its tag records.
class FuzzStore {
  public:
    explicit FuzzStore(Input &in);
    ~FuzzStore();
    FuzzStore(const FuzzStore &) = delete;
    FuzzStore &operator=(const FuzzStore &) = delete;

    CHHANDLE handle() const { return handle_; }
    uint32_t itemCount() const { return itemCount_; }
    const std::vector<FMTTagRecord> &tags() const { return tags_; }
    // An item id from one selector byte: 0xFF is no item, 0xFE an id past
    // the store, anything else an id of the store (or just past it).
    uint32_t pickItemId(Input &in) const;

  private:
    CHHANDLE handle_;
    uint32_t itemCount_ = 0;
    std::vector<FMTTagRecord> tags_;
};

// The option values and time zone of one call, as the host would give them.
struct Surroundings {
    FMTLocaleInfo locale{};
    bool hasLocale = true;  // false: the locale option is not held at all
    uint32_t iso = 0;       // FMTOPT_ISO8601
    uint32_t keep12 = 0;    // FMTOPT_KEEP_12H
    int32_t timezone = 0;   // quarter hours
    bool useContext = false;
    bool useOptions = false;
    bool useCache = false;

    explicit Surroundings(Input &in);
    // Sets the process-wide time zone of the utility stand-in.
    void applyTimezone() const { UTSetTimezoneUnchecked(timezone); }
};

// An option set holding what the surroundings say.
class FuzzOptions {
  public:
    explicit FuzzOptions(const Surroundings &s);
    ~FuzzOptions();
    FuzzOptions(const FuzzOptions &) = delete;
    FuzzOptions &operator=(const FuzzOptions &) = delete;
    DAHANDLE handle() const { return handle_; }

  private:
    DAHANDLE handle_;
};

// The engine's context record: the library reads chunks, getOption and
// scratch; the record goes on with what the option callback needs. The
// scratch block is exactly 0xE48 bytes followed by a guard, and everything
// before the number work area must stay as it was.
class FuzzContext {
  public:
    static constexpr std::size_t kScratchSize = 0xE48;
    static constexpr std::size_t kWorkAreaStart = 0xC48;

    FuzzContext(CHHANDLE chunks, const Surroundings &s);
    FMTContext *record() { return &wrapper_.record; }
    // True when the call wrote nothing in the scratch block outside the work
    // area.
    bool scratchOutsideWorkAreaIntact() const {
        return scratch_.untouchedBetween(0, kWorkAreaStart) && scratch_.guardIntact();
    }

  private:
    struct Wrapper {
        FMTContext record;  // first, so the callback can find the rest
        const Surroundings *surroundings;
    };
    static int32_t getOption(FMTContext *context, uint32_t optionId, uint32_t size, void *buffer);

    Guarded<uint8_t> scratch_;
    Wrapper wrapper_{};
};

// A cache handle that is destroyed with the object.
class FuzzCache {
  public:
    FuzzCache() : handle_(UTCacheCreate()) {}
    ~FuzzCache() { UTCacheDestroy(handle_); }
    FuzzCache(const FuzzCache &) = delete;
    FuzzCache &operator=(const FuzzCache &) = delete;
    UTCACHE handle() const { return handle_; }

  private:
    UTCACHE handle_;
};

}  // namespace qtx::fuzz
