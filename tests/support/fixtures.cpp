// Owning wrappers, item builders and text conversions of the test fixtures.
#include "support/fixtures.h"

#include <cstring>
#include <stdexcept>

namespace qtx::test {

// Builds the items of format runs, owns the handles of the store, cache and option set, and
// converts text between UTF-16 and UTF-8. A builder only fills a record, keeping characters or
// value bytes beside it; Store::resolve later stores those and writes their position into field a.
// The wrappers create their handle in the constructor, throw when it is null and destroy it in the
// destructor, so a handle taken from one must not outlive it.
Item raw(uint32_t type, uint32_t a, uint32_t b, uint32_t c) {
    Item item;
    item.record = FMTItem{type, a, b, c};
    return item;
}

Item code(uint32_t formatCode) { return raw(FMTITEM_CODE, formatCode); }

// Field b holds the length in UTF-16 units, so a surrogate pair counts as two. hasText is set for
// an empty text too, so resolve still asks the store for a position.
Item text(std::u16string_view characters) {
    Item item = raw(FMTITEM_TEXT, 0, static_cast<uint32_t>(characters.size()));
    item.text = std::u16string(characters);
    item.hasText = true;
    return item;
}

Item attribute(bool flag, uint32_t value) { return raw(FMTITEM_ATTRIBUTE, flag ? 1u : 0u, value); }

Item userValue(uint32_t value) { return raw(FMTITEM_USERVALUE, value); }

// The operator and the flags of field a share one word by OR, so their bits must not overlap.
Item condition(uint32_t op, uint32_t key, uint32_t aFlags, uint32_t bFlags) {
    return raw(FMTITEM_CONDITION, op | aFlags, bFlags, key);
}

Item value(double number) {
    std::vector<uint8_t> bytes(sizeof number);
    std::memcpy(bytes.data(), &number, sizeof number);
    return value(FMTVAL_DOUBLE, std::move(bytes));
}

Item value(uint32_t kind, std::vector<uint8_t> bytes, uint32_t scaleCode) {
    Item item = raw(FMTITEM_VALUE, 0, scaleCode, kind);
    item.data = std::move(bytes);
    item.hasData = true;
    return item;
}

Item section(uint32_t key) { return raw(FMTITEM_SECTION, FMT_SECTION_KIND, key); }

Item end() { return raw(FMTITEM_END); }

// ---- Store ----------------------------------------------------------------

Store::Store() : handle_(CHStoreCreate()) {
    if (!handle_) throw std::bad_alloc();
}

Store::~Store() { CHStoreDestroy(handle_); }

// Works on a copy of the record, so one Item can be added again or to another store, each time
// storing its characters or bytes anew. An item without hasText or hasData keeps field a as given,
// which lets raw() name a position the store does not hold.
FMTItem Store::resolve(const Item &item) {
    FMTItem record = item.record;
    if (item.hasText) record.a = addText(item.text);
    if (item.hasData) record.a = addValueData(item.data);
    return record;
}

uint32_t Store::addRun(std::initializer_list<Item> items) {
    return addRun(std::vector<Item>(items));
}

uint32_t Store::addRun(const std::vector<Item> &items) {
    std::vector<FMTItem> records;
    for (const Item &item : items) records.push_back(resolve(item));
    const uint32_t first =
        CHStoreAddRun(handle_, records.data(), static_cast<uint32_t>(records.size()));
    if (first == FMT_NO_ITEM) throw std::runtime_error("run not stored");
    return first;
}

uint32_t Store::addItem(const Item &item, uint32_t nextId) {
    const FMTItem record = resolve(item);
    return CHStoreAddItem(handle_, &record, nextId);
}

uint32_t Store::addText(std::u16string_view characters) {
    std::vector<FMTWCHAR> chars(characters.begin(), characters.end());
    return CHStoreAddText(handle_, chars.data(), static_cast<uint32_t>(chars.size()));
}

// The C call takes change before tag, the reverse of this method; both are uint32_t, so swapped
// arguments would still compile.
uint32_t Store::addTag(uint32_t itemId, uint32_t tag, uint32_t change) {
    return CHStoreAddTag(handle_, itemId, change, tag);
}

uint32_t Store::addValueData(const std::vector<uint8_t> &bytes) {
    const uint32_t id =
        CHStoreAddValueData(handle_, bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (id == FMT_NO_ITEM) throw std::runtime_error("value data over 16 bytes");
    return id;
}

// Needed for cycles: addItem wants the successor's id, which does not exist yet when two items
// point at each other.
void Store::setNext(uint32_t id, uint32_t nextId) {
    if (CHStoreSetNext(handle_, id, nextId) != 0) throw std::runtime_error("no such item");
}

CHStoreCounters Store::counters() const {
    CHStoreCounters c{};
    CHStoreGetCounters(handle_, &c);
    return c;
}

void Store::resetCounters() { CHStoreResetCounters(handle_); }

// ---- Cache and Options ----------------------------------------------------

Cache::Cache() : handle_(UTCacheCreate()) {
    if (!handle_) throw std::bad_alloc();
}

Cache::~Cache() { UTCacheDestroy(handle_); }

UTCacheCounters Cache::counters() const {
    UTCacheCounters c{};
    UTCacheGetCounters(handle_, &c);
    return c;
}

Options::Options(const char *locale) : handle_(DAOptionsCreate()) {
    if (!handle_) throw std::bad_alloc();
    setLocale(locale);
}

Options::~Options() { DAOptionsDestroy(handle_); }

Options &Options::set(uint32_t optionId, uint32_t value) {
    DAOptionsSetU32(handle_, optionId, value);
    return *this;
}

Options &Options::setLocale(const char *locale) {
    if (DAOptionsSetLocale(handle_, locale) != 0) throw std::invalid_argument(locale);
    return *this;
}

Options &Options::setLocale(const FMTLocaleInfo &record) {
    DAOptionsSet(handle_, FMTOPT_LOCALE, &record, sizeof record);
    return *this;
}

// Created on the first call and kept until the program ends; an option changed through this handle
// stays changed for later callers.
DAHANDLE usEnglishOptions() {
    static Options shared("en-US");
    return shared.get();
}

// ---- Text -----------------------------------------------------------------

std::string toUtf8(std::u16string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, and ++i
        // skips the low half. A surrogate without its partner stays as it is and is written as
        // three bytes below.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Well-formed UTF-8 only (test data); a stray byte becomes U+FFFD.
std::u16string fromUtf8(std::string_view text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 0;
        // Only one byte is skipped, so a sequence cut off at the end gives one U+FFFD for each of
        // its bytes: a final E2 82 gives two.
        if (length == 0 || i + length > text.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for length 2, 3 or
        // 4. For E2 82 AC that leaves 2, and the loop makes 0x82 and then 0x20AC of it.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) c = (c << 6) | (text[i + k] & 0x3F);
        i += length;
        if (c >= 0x10000) {
            // For 0x1F600 the remainder is 0xF600, which splits into D83D and DE00.
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::string Formatted::utf8() const { return toUtf8(text); }

std::u16string hostWord(uint32_t id) {
    FMTWCHAR buffer[80];
    const int32_t length = UTGetWordString(id, buffer, 80, 0);
    return std::u16string(buffer, buffer + length);
}

}  // namespace qtx::test
