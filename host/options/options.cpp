// The option set of libqtxda: option values by id, each a small byte string,
// with the en-US locale record from the start.
#include <cstring>
#include <new>
#include <vector>

#include "locales.h"
#include "qtxda_options.h"

// A set holds a handful of options and is read on every formatting call:
// a flat list searched in order costs less than a hash table.
struct DAOptionSet {
    struct Value {
        uint32_t id;
        std::vector<uint8_t> bytes;
    };
    std::vector<Value> values;

    const Value *find(uint32_t id) const {
        for (const Value &v : values)
            if (v.id == id) return &v;
        return nullptr;
    }
    std::vector<uint8_t> &slotFor(uint32_t id) {
        for (Value &v : values)
            if (v.id == id) return v.bytes;
        values.push_back(Value{id, {}});
        return values.back().bytes;
    }
};

namespace {

constexpr uint32_t kMaxOptionSize = 256;

}  // namespace

extern "C" {

DAHANDLE DAOptionsCreate(void) {
    auto *options = new (std::nothrow) DAOptionSet();
    if (options && DAOptionsSetLocale(options, "en-US") != 0) {
        delete options;
        return nullptr;
    }
    return options;
}

void DAOptionsDestroy(DAHANDLE options) { delete options; }

int32_t DAOptionsSet(DAHANDLE options, uint32_t optionId, const void *data, uint32_t size) {
    if (!options || size > kMaxOptionSize || (size && !data)) return 1;
    try {
        const auto *bytes = static_cast<const uint8_t *>(data);
        options->slotFor(optionId).assign(bytes, bytes + size);
    } catch (...) {
        return 1;
    }
    return 0;
}

int32_t DAOptionsSetU32(DAHANDLE options, uint32_t optionId, uint32_t value) {
    return DAOptionsSet(options, optionId, &value, sizeof value);
}

int32_t DALocaleRecord(const char *name, FMTLocaleInfo *record) {
    const FMTLocaleInfo *found = qtx::host::findLocale(name);
    if (!found || !record) return 1;
    *record = *found;
    return 0;
}

int32_t DAOptionsSetLocale(DAHANDLE options, const char *name) {
    const FMTLocaleInfo *found = qtx::host::findLocale(name);
    if (!found) return 1;
    return DAOptionsSet(options, FMTOPT_LOCALE, found, sizeof *found);
}

// Copies at most *size bytes of the held value; bytes past the value's own
// size stay as the caller left them. *size is not changed.
int32_t DAGetOption(DAHANDLE options, uint32_t optionId, void *buffer, uint32_t *size) {
    if (!options || !buffer || !size) return 1;
    const auto *found = options->find(optionId);
    if (found == nullptr) return 1;
    const std::vector<uint8_t> &value = found->bytes;
    const size_t count = value.size() < *size ? value.size() : *size;
    if (count) std::memcpy(buffer, value.data(), count);
    return 0;
}

}  // extern "C"
