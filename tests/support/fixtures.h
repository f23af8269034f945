// Test fixtures: owning wrappers around the host stand-ins, builders for the
// items of a format run, and a one-line call of FMTFormatNumber.
//
//   qtx::test::Store store;
//   uint32_t id = store.addRun({code(FC_DIGIT_ZERO), text(u" kg")});
//   EXPECT_EQ(formatNumber(store, id, 5.0), u"5 kg");
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxfmt.h"
#include "qtxut_host.h"

namespace qtx::test {

// One item of a run, with the characters or value bytes it points to still
// to be stored: Store::addRun stores them and fills in their position.
struct Item {
    FMTItem record{};
    std::u16string text;        // for text items: characters for section 2
    std::vector<uint8_t> data;  // for value items: bytes for section 0x11
    bool hasText = false;
    bool hasData = false;
};

Item raw(uint32_t type, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0);
Item code(uint32_t formatCode);
Item text(std::u16string_view characters);
// Attribute 0x04000000 when `flag`, else `value`.
Item attribute(bool flag, uint32_t value = 0);
Item userValue(uint32_t value);
// Condition: operator (FMTCOND_LT...) plus flags of field a (FMTCOND_INSTREAM),
// key of its target, flags of field b (FMTCOND_KEEPSIGN).
Item condition(uint32_t op, uint32_t key, uint32_t aFlags = 0, uint32_t bFlags = 0);
// A stored double operand (kind FMTVAL_DOUBLE, factor 1).
Item value(double number);
// A stored operand of any kind and scale code, from its raw bytes.
Item value(uint32_t kind, std::vector<uint8_t> bytes, uint32_t scaleCode = 0);
Item section(uint32_t key);
Item end();

class Store {
  public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    CHHANDLE get() const { return handle_; }
    operator CHHANDLE() const { return handle_; }

    // Stores the items chained in order and an end item; returns the first id.
    uint32_t addRun(std::initializer_list<Item> items);
    uint32_t addRun(const std::vector<Item> &items);
    // Stores one item chained to nextId (without an end item); returns its id.
    uint32_t addItem(const Item &item, uint32_t nextId);
    uint32_t addText(std::u16string_view characters);  // index of the first
    uint32_t addTag(uint32_t itemId, uint32_t tag, uint32_t change = FMT_CHANGE_FORMAT);
    uint32_t addValueData(const std::vector<uint8_t> &bytes);
    void setNext(uint32_t id, uint32_t nextId);

    CHStoreCounters counters() const;
    void resetCounters();

  private:
    FMTItem resolve(const Item &item);
    CHHANDLE handle_;
};

class Cache {
  public:
    Cache();
    ~Cache();
    Cache(const Cache &) = delete;
    Cache &operator=(const Cache &) = delete;
    UTCACHE get() const { return handle_; }
    operator UTCACHE() const { return handle_; }
    UTCacheCounters counters() const;

  private:
    UTCACHE handle_;
};

class Options {
  public:
    explicit Options(const char *locale = "en-US");
    ~Options();
    Options(const Options &) = delete;
    Options &operator=(const Options &) = delete;
    DAHANDLE get() const { return handle_; }
    operator DAHANDLE() const { return handle_; }
    Options &set(uint32_t optionId, uint32_t value);
    Options &setLocale(const char *locale);
    Options &setLocale(const FMTLocaleInfo &record);

  private:
    DAHANDLE handle_;
};

// The 1900 date system: serial 1 is 1 January 1900, and its date flag counts
// the leap day 29 February 1900.
constexpr uint32_t kBase1900 = 2415020;
constexpr uint32_t kLeapDay1900 = 1;

// Everything FMTFormatNumber takes, with the defaults most tests want.
struct NumberCall {
    CHHANDLE chunks = nullptr;
    uint32_t formatId = FMT_NO_ITEM;
    double value = 0.0;
    uint32_t textSize = 256;
    uint32_t dateBase = 0;
    uint32_t dateFlags = 0;
    uint32_t numberFlags = 0;
    UTCACHE cache = nullptr;
    DAHANDLE options = nullptr;  // null: a shared en-US option set
    bool noOptions = false;      // pass null options (and no context)
    FMTContext *context = nullptr;
};

struct Formatted {
    uint32_t result = 0;
    std::u16string text;               // the first `result` characters
    std::vector<FMTWCHAR> buffer;      // the whole text buffer after the call
    uint32_t attribute = 0xEEEEEEEEu;  // as written back (else this mark)
    uint32_t userValue = 0xEEEEEEEEu;
    std::string utf8() const;
};

// The call of formatId on value in the 1900 date system with its leap day.
NumberCall callIn1900(CHHANDLE chunks, uint32_t formatId, double value);

// Calls FMTFormatNumber with a text buffer of exactly textSize characters
// (at least one) filled with 0xEEEE, and a work text of 256 characters.
Formatted format(const NumberCall &call);

std::u16string formatNumber(CHHANDLE chunks, uint32_t formatId, double value,
                            UTCACHE cache = nullptr, DAHANDLE options = nullptr);
std::string formatNumberUtf8(CHHANDLE chunks, uint32_t formatId, double value,
                             UTCACHE cache = nullptr, DAHANDLE options = nullptr);

// The host's word `id` (FMTWORD_*) as UTGetWordString gives it with room 80.
std::u16string hostWord(uint32_t id);

// The shared en-US option set of the helpers above.
DAHANDLE usEnglishOptions();

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace qtx::test
