// The option set of libqtxda: option values by id, each a small byte string,
// with the en-US locale record from the start; locale records and the list
// of locales from ICU.
#include <cassert>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "locale_record.h"
#include "locale_tag.h"
#include "qtxda_options.h"

namespace {

constexpr uint32_t kMaxOptionSize = 256;

}  // namespace

// A set holds a handful of options and is read on every formatting call:
// a flat list searched in order costs less than a hash table, and each
// value's bytes lie in its entry, read without another indirection.
struct DAOptionSet {
    struct Value {
        uint32_t id;
        uint32_t size;
        uint8_t bytes[kMaxOptionSize];
    };
    std::vector<Value> values;

    // A set is never empty (DAOptionsCreate makes it holding the locale
    // record, and nothing removes an option), so the search looks at the
    // first value, the locale record every call reads, before any test for
    // the end.
    const Value *find(uint32_t id) const {
        assert(!values.empty());
        const Value *v = values.data();
        if (v->id == id) return v;
        for (const Value *end = v + values.size(); ++v != end;)
            if (v->id == id) return v;
        return nullptr;
    }
    // Sets option `id` to the `size` bytes at `data` (size <= kMaxOptionSize).
    void set(uint32_t id, const uint8_t *data, uint32_t size) {
        assert(size <= kMaxOptionSize);  // DAOptionsSet refuses more
        Value *slot = nullptr;
        for (Value &v : values)
            if (v.id == id) slot = &v;
        if (!slot) slot = &values.emplace_back();
        slot->id = id;
        slot->size = size;
        if (size != 0) std::memcpy(slot->bytes, data, size);
    }
};

namespace {

// Copies `count` bytes. Options are read on every formatting call and are
// short (a word, the 48-byte locale record): those are copied by two
// fixed-size moves that may overlap, without a call.
void copyOptionBytes(unsigned char *to, const unsigned char *from, size_t count) {
    if (count >= 32 && count <= 64) {
        std::memcpy(to, from, 32);
        std::memcpy(to + count - 32, from + count - 32, 32);
    } else if (count >= 4 && count <= 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else if (count != 0) {
        std::memcpy(to, from, count);
    }
}

// Copies text and its terminator when it fits the capacity; non-zero (and
// nothing written) when it does not.
int32_t copyText(const std::string &text, char *buffer, uint32_t capacity) {
    if (!buffer || text.size() >= capacity) return 1;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 0;
}

// A format code of the locale (`codeOf` gives "" for an unknown tag) copied
// as copyText copies it; non-zero for an unknown tag or any fault.
int32_t copyLocaleCode(std::string (*codeOf)(const char *), const char *tag, char *buffer,
                       uint32_t capacity) {
    try {
        const std::string code = codeOf(tag);
        return code.empty() ? 1 : copyText(code, buffer, capacity);
    } catch (...) {
        return 1;
    }
}

const std::vector<std::string> &localeTags() {
    static const std::vector<std::string> tags = qtx::host::availableTags();
    return tags;
}

}  // namespace

extern "C" {

DAHANDLE DAOptionsCreate(void) {
    auto *options = new (std::nothrow) DAOptionSet();
    const FMTLocaleInfo &locale = qtx::host::defaultLocaleRecord();
    if (options && DAOptionsSet(options, FMTOPT_LOCALE, &locale, sizeof locale) != 0) {
        delete options;
        return nullptr;
    }
    return options;
}

void DAOptionsDestroy(DAHANDLE options) { delete options; }

int32_t DAOptionsSet(DAHANDLE options, uint32_t optionId, const void *data, uint32_t size) {
    if (!options || size > kMaxOptionSize || (size && !data)) return 1;
    try {
        options->set(optionId, static_cast<const uint8_t *>(data), size);
    } catch (...) {
        return 1;
    }
    return 0;
}

int32_t DAOptionsSetU32(DAHANDLE options, uint32_t optionId, uint32_t value) {
    return DAOptionsSet(options, optionId, &value, sizeof value);
}

int32_t DALocaleRecord(const char *tag, FMTLocaleInfo *record) {
    if (!record) return 1;
    try {
        return qtx::host::localeRecordOf(tag, *record) ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

int32_t DAOptionsSetLocale(DAHANDLE options, const char *tag) {
    FMTLocaleInfo record{};
    if (!options || DALocaleRecord(tag, &record) != 0) return 1;
    return DAOptionsSet(options, FMTOPT_LOCALE, &record, sizeof record);
}

int32_t DALocaleShortDateCode(const char *tag, char *buffer, uint32_t capacity) {
    FMTLocaleInfo record{};
    if (DALocaleRecord(tag, &record) != 0) return 1;
    try {
        return copyText(qtx::host::shortDateCode(record), buffer, capacity);
    } catch (...) {
        return 1;
    }
}

int32_t DAOptionsSetLocaleWithDayPeriods(DAHANDLE options, const char *tag) {
    FMTLocaleInfo record{};
    try {
        if (!options || !qtx::host::localeRecordWithDayPeriods(tag, record)) return 1;
    } catch (...) {
        return 1;
    }
    return DAOptionsSet(options, FMTOPT_LOCALE, &record, sizeof record);
}

int32_t DALocaleLongDateCode(const char *tag, char *buffer, uint32_t capacity) {
    return copyLocaleCode(qtx::host::longDateCode, tag, buffer, capacity);
}

int32_t DALocaleLongTimeCode(const char *tag, char *buffer, uint32_t capacity) {
    return copyLocaleCode(qtx::host::longTimeCode, tag, buffer, capacity);
}

int32_t DALocaleDisplayName(const char *tag, char *buffer, uint32_t capacity) {
    try {
        const std::optional<icu::Locale> locale = qtx::host::knownLocale(tag);
        if (!locale) return 1;
        return copyText(qtx::host::englishName(*locale), buffer, capacity);
    } catch (...) {
        return 1;
    }
}

uint32_t DALocaleCount(void) {
    try {
        return static_cast<uint32_t>(localeTags().size());
    } catch (...) {
        return 0;
    }
}

int32_t DALocaleTag(uint32_t index, char *buffer, uint32_t capacity) {
    try {
        const std::vector<std::string> &tags = localeTags();
        if (index >= tags.size()) return 1;
        return copyText(tags[index], buffer, capacity);
    } catch (...) {
        return 1;
    }
}

// Copies at most *size bytes of the held value; bytes past the value's own
// size stay as the caller left them. *size is not changed.
int32_t DAGetOption(DAHANDLE options, uint32_t optionId, void *buffer, uint32_t *size) {
    if (!options) return 1;
    const auto *found = options->find(optionId);
    if (found == nullptr) return 1;
    if (!buffer) return 1;
    if (!size) return 1;
    const uint32_t count = found->size < *size ? found->size : *size;
    copyOptionBytes(static_cast<unsigned char *>(buffer), found->bytes, count);
    return 0;
}

}  // extern "C"
