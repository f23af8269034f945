// The engine's own host functions win over the stand-ins: this program
// defines CHGetItem, CHLockItemRange, CHUnlockItemRange, UTCacheRetrieve,
// UTCacheAdd, DAGetOption and UTGetTimezone, exports them (-rdynamic), and
// checks that libqtxfmt calls these and not the ones of libqtxch, libqtxut
// and libqtxda. Exports not yet in the library are skipped with a note.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "qtxfmt.h"

// Declared weak so that this program links while an export is still missing.
extern "C" {
__attribute__((weak)) uint32_t FMTFormatNumber(FMTContext *, CHHANDLE, FMTWCHAR *, uint32_t,
                                               uint32_t, double, uint32_t, uint32_t, uint32_t,
                                               uint32_t *, uint32_t *, UTCACHE, FMTWCHAR *,
                                               uint32_t, DAHANDLE);
__attribute__((weak)) int32_t FMTDataVal(CHHANDLE, uint32_t, double *);
__attribute__((weak)) uint32_t FMTISOTime(FMTWCHAR *, uint32_t, uint32_t, uint32_t);
}

namespace {

struct Calls {
    int getItem = 0;
    int lock = 0;
    int unlock = 0;
    int retrieve = 0;
    int add = 0;
    int option = 0;
    int timezone = 0;
};
Calls calls;

// The engine's store: a format run {text "ok", end} at ids 10 and 11, a
// value item at id 20 pointing at value data 0 (the double 2.5).
constexpr uint32_t kRun = 10;
constexpr uint32_t kValueItem = 20;
const FMTWCHAR kText[] = {'o', 'k'};
const double kStoredValue = 2.5;

CHHANDLE engineStore() { return reinterpret_cast<CHHANDLE>(0x1000); }
UTCACHE engineCache() { return reinterpret_cast<UTCACHE>(0x2000); }
DAHANDLE engineOptions() { return reinterpret_cast<DAHANDLE>(0x3000); }

int passed = 0;
int failures = 0;

void check(bool ok, const char *what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    ++(ok ? passed : failures);
}

std::string narrow(const FMTWCHAR *text, uint32_t length) {
    std::string out;
    for (uint32_t i = 0; i < length; ++i) out += static_cast<char>(text[i]);
    return out;
}

}  // namespace

extern "C" {

int32_t CHGetItem(CHHANDLE chunks, uint32_t section, uint32_t id, void *record, uint32_t *nextId) {
    ++calls.getItem;
    if (chunks != engineStore() || !record) return 1;
    FMTItem item{};
    uint32_t next = FMT_NO_ITEM;
    if (section == FMTSECT_VALUES && id == 0) {
        std::memcpy(record, &kStoredValue, sizeof kStoredValue);
        return 0;
    }
    if (section != FMTSECT_ITEMS) return 1;
    if (id == kRun) {
        item = FMTItem{FMTITEM_TEXT, 0, 2, 0};
        next = kRun + 1;
    } else if (id == kRun + 1) {
        item = FMTItem{FMTITEM_END, 0, 0, 0};
    } else if (id == kValueItem) {
        item = FMTItem{FMTITEM_VALUE, 0, 0, FMTVAL_DOUBLE};
    } else {
        return 1;
    }
    std::memcpy(record, &item, sizeof item);
    if (nextId) *nextId = next;
    return 0;
}

int32_t CHLockItemRange(CHHANDLE chunks, uint32_t section, uint32_t first, uint32_t count,
                        void **address) {
    ++calls.lock;
    if (chunks != engineStore() || section != FMTSECT_TEXT || first != 0 || count > 2) return 1;
    *address = const_cast<FMTWCHAR *>(kText);
    return 0;
}

int32_t CHUnlockItemRange(CHHANDLE, uint32_t, uint32_t, uint32_t) {
    ++calls.unlock;
    return 0;
}

void *UTCacheRetrieve(uint32_t, UTCACHE) {
    ++calls.retrieve;
    return nullptr;
}

// The cache owns what it is given; this one keeps nothing.
int32_t UTCacheAdd(void *block, uint32_t, UTCACHE) {
    ++calls.add;
    std::free(block);
    return 0;
}

int32_t DAGetOption(DAHANDLE, uint32_t, void *, uint32_t *) {
    ++calls.option;
    return 1;
}

int32_t UTGetTimezone(void) {
    ++calls.timezone;
    return 22;  // five and a half hours east
}

}  // extern "C"

int main() {
    if (FMTFormatNumber) {
        FMTWCHAR text[256];
        FMTWCHAR work[256];
        uint32_t attribute = 0;
        uint32_t userValue = 0;
        const uint32_t length =
            FMTFormatNumber(nullptr, engineStore(), text, 256, kRun, 1.0, 0, 0, 0, &attribute,
                            &userValue, engineCache(), work, 0, engineOptions());
        check(narrow(text, length).find("ok") != std::string::npos,
              "FMTFormatNumber wrote the engine's literal text");
        check(calls.getItem >= 2, "FMTFormatNumber read items through the engine's CHGetItem");
        check(calls.lock >= 1 && calls.unlock == calls.lock,
              "literal text came through the engine's CHLockItemRange and CHUnlockItemRange");
        check(calls.retrieve == 1 && calls.add == 1, "the engine's cache was asked and filled");
        check(calls.option >= 1, "options came through the engine's DAGetOption");
    } else {
        std::printf("skipped: FMTFormatNumber is not exported yet\n");
    }

    if (FMTDataVal) {
        const int before = calls.getItem;
        double value = 0;
        const int32_t present = FMTDataVal(engineStore(), kValueItem, &value);
        check(present == 1 && value == kStoredValue, "FMTDataVal read the engine's value");
        check(calls.getItem - before == 2, "FMTDataVal read item and data through CHGetItem");
    } else {
        std::printf("skipped: FMTDataVal is not exported yet\n");
    }

    if (FMTISOTime) {
        FMTWCHAR text[32];
        const uint32_t length = FMTISOTime(text, 9, 5, 7);
        check(narrow(text, length) == "09:05:07+05:30", "FMTISOTime wrote the engine's time zone");
        check(calls.timezone >= 1, "the zone came from the engine's UTGetTimezone");
    } else {
        std::printf("skipped: FMTISOTime is not exported yet\n");
    }

    std::printf("%d passed, %d failed\n", passed, failures);
    return failures == 0 ? 0 : 1;
}
