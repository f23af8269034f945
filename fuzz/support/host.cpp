/*
 * Turns fuzzer bytes into what a formatting call works on: a filled chunk store and the options
 * and time zone around it. Every decoder draws from the same Input, so the order of reads gives
 * each byte its meaning, and an added, dropped or moved read changes what saved inputs decode to.
 * One Surroundings object feeds both option routes: FuzzOptions writes its values into an option
 * set, while FuzzContext keeps a pointer to it and answers through a callback.
 */
#include "support/host.h"

#include <cstring>

namespace qtx::fuzz {
namespace {

// Item kinds of the store decoder: the low four bits of the kind byte.
enum ItemKind : uint8_t {
    // Values run from 0 to 8. Nibbles 9 to 15 have no name and decode as code items, like kCode.
    kText,
    kCode,
    kUserValue,
    kAttribute,
    kSection,
    kEnd,
    kCondition,
    kValue,
    kRawType,
};

// Bit 4 of the kind byte: every field is a full 32-bit number.
constexpr uint8_t kRawFields = 0x10;
// Bits 5 to 7: where the chain goes on. 0 to 5 the next item, 6 no item,
// 7 the item named by the following byte (which may be the item itself, an
// earlier one, or one that does not exist).
constexpr uint8_t kLinkShift = 5;
constexpr uint8_t kLinkNoItem = 6;
constexpr uint8_t kLinkNamed = 7;

// Used as an exclusive bound, so a store gets at most 127 items, while the two limits below are
// passed with + 1 and can be reached. Input::below draws a single byte, so a bound above 256 would
// leave its top values out of reach.
constexpr uint32_t kMaxItems = 128;
constexpr uint32_t kMaxTagRecords = 16;
constexpr uint32_t kMaxValueRecords = 16;
constexpr uint32_t kCodeSpan = 0x40;  // codes 0x100 to 0x13f, the table and a little beyond

// Fields that a kind does not set stay 0. The raw bit widens only some kinds; the others read the
// same bytes with or without it.
FMTItem decodeItem(Input &in, uint8_t kind) {
    FMTItem item{};
    const bool raw = (kind & kRawFields) != 0;
    switch (kind & 0x0F) {
        case kText:
            // Neither number is checked against the characters addTexts stored, so the range may
            // run past them.
            item.type = FMTITEM_TEXT;
            item.a = raw ? in.u32() : in.u8();
            item.b = raw ? in.u32() : in.u8();
            break;
        case kUserValue:
            item.type = FMTITEM_USERVALUE;
            item.a = in.u32();
            break;
        case kAttribute:
            item.type = FMTITEM_ATTRIBUTE;
            item.a = in.u8();
            item.b = in.u32();
            break;
        case kSection:
            item.type = FMTITEM_SECTION;
            item.a = raw ? in.u32() : FMT_SECTION_KIND;
            item.b = in.u8();
            break;
        case kEnd:
            item.type = FMTITEM_END;
            break;
        case kCondition: {
            item.type = FMTITEM_CONDITION;
            const uint8_t op = in.u8();
            // The op byte is consumed even when raw replaces its value. Otherwise 0x1C gives 12 %
            // 10 = 2 with FMTCOND_INSTREAM added.
            item.a = raw ? in.u32() : ((op & 0x0F) % 10) | ((op & 0x10) ? FMTCOND_INSTREAM : 0);
            item.b = in.u8();
            item.c = in.u8();
            break;
        }
        case kValue:
            item.type = FMTITEM_VALUE;
            item.a = in.u8();
            item.b = raw ? in.u32() : 0x13F + in.below(14);
            item.c = raw ? in.u32() : in.below(22);
            break;
        case kRawType:
            item.type = in.u32();
            item.a = in.u32();
            item.b = in.u32();
            item.c = in.u32();
            break;
        default:  // the other kinds are code items: most formats are mostly codes
            item.type = FMTITEM_CODE;
            // A byte of 0x45 gives 69 % 64 = 5, hence code 0x105.
            item.a = raw ? in.u32() : 0x100 + in.below(kCodeSpan);
            break;
    }
    return item;
}

uint32_t decodeLink(Input &in, uint8_t kind, uint32_t index, uint32_t count) {
    const uint8_t link = static_cast<uint8_t>(kind >> kLinkShift);
    if (link == kLinkNoItem) return FMT_NO_ITEM;
    if (link == kLinkNamed) return in.u8();
    // The last item ends the chain: index 4 of 5 gives FMT_NO_ITEM.
    return index + 1 < count ? index + 1 : FMT_NO_ITEM;
}

void addTexts(Input &in, CHHANDLE store) {
    const uint32_t count = in.u8();
    std::vector<FMTWCHAR> chars(count);
    for (auto &c : chars) c = in.u16();
    if (count) CHStoreAddText(store, chars.data(), count);
}

void addValueData(Input &in, CHHANDLE store) {
    const uint32_t count = in.below(kMaxValueRecords + 1);
    for (uint32_t i = 0; i < count; ++i) {
        // Sizes run from 0 to 16, the largest record CHStoreAddValueData accepts.
        const uint32_t size = in.below(17);
        std::vector<uint8_t> bytes = in.bytes(size);
        CHStoreAddValueData(store, bytes.data(), size);
    }
}

}  // namespace

FuzzStore::FuzzStore(Input &in) : handle_(CHStoreCreate()) {
    addTexts(in, handle_);
    addValueData(in, handle_);

    const uint32_t tagCount = in.below(kMaxTagRecords + 1);
    for (uint32_t i = 0; i < tagCount; ++i) {
        const uint8_t id = in.u8();
        const uint8_t changeSelector = in.u8();
        FMTTagRecord record{};
        record.itemId = id == 0xFF ? FMT_NO_ITEM : id;
        record.change = (changeSelector & 1) ? in.u32() : FMT_CHANGE_FORMAT;
        record.tag = in.u8();
        CHStoreAddTag(handle_, record.itemId, record.change, record.tag);
        // Store ids count from 0 in order of adding, so tags_[n] mirrors tag record n.
        tags_.push_back(record);
    }
    const uint8_t reported = in.u8();
    // The remainder keeps the count within the records added: with 3 tags, 10 % 4 reports 2. 0xFF
    // leaves the true count in place.
    if (reported != 0xFF) CHStoreSetReportedTagCount(handle_, reported % (tagCount + 1));

    itemCount_ = in.below(kMaxItems);
    for (uint32_t i = 0; i < itemCount_; ++i) {
        const uint8_t kind = in.u8();
        // Decoded in its own statement because decodeLink also reads from the input, and the order
        // of reads within one argument list is unspecified.
        const FMTItem item = decodeItem(in, kind);
        CHStoreAddItem(handle_, &item, decodeLink(in, kind, i, itemCount_));
    }
}

FuzzStore::~FuzzStore() { CHStoreDestroy(handle_); }

uint32_t FuzzStore::pickItemId(Input &in) const {
    const uint8_t selector = in.u8();
    if (selector == 0xFF) return FMT_NO_ITEM;
    if (selector == 0xFE) return itemCount_ + 1000;
    // With 5 items, selector 11 gives 5, the id just past the last; an empty store gives 0.
    return selector % (itemCount_ + 1);
}

namespace {

// Locales whose records differ in every field: separators outside ASCII,
// currency before and after, the three date orders, 8-bit and 16-bit AM/PM.
const char *const kLocaleNames[] = {"en-US", "en-GB", "de-DE", "fr-FR", "ja-JP",
                                    "de-CH", "ar-EG", "ko-KR", "hi-IN", "sv-SE"};
constexpr size_t kLocaleCount = sizeof kLocaleNames / sizeof kLocaleNames[0];

}  // namespace

Surroundings::Surroundings(Input &in) {
    const uint8_t mode = in.u8();
    useContext = (mode & 1) != 0;
    useOptions = (mode & 2) != 0;
    useCache = (mode & 4) != 0;

    const uint8_t localeSelector = in.u8();
    if (localeSelector < 0x70) {
        DALocaleRecord(kLocaleNames[localeSelector % kLocaleCount], &locale);
    } else if (localeSelector < 0x80) {
        hasLocale = false;
    } else {
        std::vector<uint8_t> bytes = in.bytes(sizeof locale);
        // bytes() returns the full size even when the input runs out, padding with zeros, so the
        // copy never reads short.
        std::memcpy(&locale, bytes.data(), sizeof locale);
    }
    const uint8_t optionBits = in.u8();
    iso = (optionBits & 0x80) ? in.u32() : (optionBits & 1);
    // Without bit 6 the value is 0 or 2, not 1.
    keep12 = (optionBits & 0x40) ? in.u32() : (optionBits & 2);

    // Exhausted input reads as 0 here, which gives -48 rather than a zero offset.
    const uint8_t zoneSelector = in.u8();
    if (zoneSelector < 0x80)
        timezone = static_cast<int32_t>(zoneSelector % 97) - 48;  // within a day either way
    else if (zoneSelector < 0xC0)
        timezone = static_cast<int8_t>(in.u8());
    else
        timezone = in.i32();
}

FuzzOptions::FuzzOptions(const Surroundings &s) : handle_(DAOptionsCreate()) {
    FMTLocaleInfo record{};
    // Without a locale the option set receives a zeroed record, whereas the context callback
    // refuses the option.
    if (s.hasLocale) record = s.locale;
    DAOptionsSet(handle_, FMTOPT_LOCALE, &record, sizeof record);
    DAOptionsSetU32(handle_, FMTOPT_ISO8601, s.iso);
    DAOptionsSetU32(handle_, FMTOPT_KEEP_12H, s.keep12);
}

FuzzOptions::~FuzzOptions() { DAOptionsDestroy(handle_); }

FuzzContext::FuzzContext(CHHANDLE chunks, const Surroundings &s) : scratch_(kScratchSize) {
    wrapper_.record.chunks = chunks;
    wrapper_.record.getOption = &FuzzContext::getOption;
    wrapper_.record.scratch = scratch_.data();
    // Only the address is kept, so the surroundings must outlive this context.
    wrapper_.surroundings = &s;
}

int32_t FuzzContext::getOption(FMTContext *context, uint32_t optionId, uint32_t size,
                               void *buffer) {
    // Valid only for a context obtained from record(), which sits at the start of a Wrapper.
    const Surroundings &s = *reinterpret_cast<Wrapper *>(context)->surroundings;
    const void *source = nullptr;
    uint32_t available = 0;
    switch (optionId) {
        case FMTOPT_LOCALE:
            if (!s.hasLocale) return 1;
            source = &s.locale;
            available = sizeof s.locale;
            break;
        case FMTOPT_ISO8601:
            source = &s.iso;
            available = sizeof s.iso;
            break;
        case FMTOPT_KEEP_12H:
            source = &s.keep12;
            available = sizeof s.keep12;
            break;
        default:
            return 1;
    }
    // Copies the smaller of the two sizes and still reports success: asking 8 bytes for the ISO
    // option fills 4 and leaves the rest of the buffer as it was.
    std::memcpy(buffer, source, size < available ? size : available);
    return 0;
}

}  // namespace qtx::fuzz
