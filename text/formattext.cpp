// FMTFormatText: a text value copied out of the chunk store, optionally
// wrapped in a text format (literal text around the value's place).
//
// The format is found in the tag table by its tag; its item stream gives
// literal text items, value-place codes and an end item. Every chain walked
// here (tag records, format items) comes from document data, so each walk is
// bounded: a chain that does not end within its bound counts as a failed read.
// The text is cut at FMTTEXT_ROOM characters and is not terminated.
#include <cstdint>

#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::text {

namespace {

// Longest format stream walked: far beyond any real text format, short
// enough that a cyclic chain ends at once.
constexpr uint32_t kMaxFormatItems = 65536;
// Longest tag-table chain walked: a document holds at most a few thousand
// formats and styles.
constexpr uint32_t kMaxTagRecords = 1u << 20;

// The text item of a value or literal: where its characters lie in section 2.
struct TextSpan {
    uint32_t first;
    uint32_t count;
};

TextSpan spanOf(const FMTItem &item) { return TextSpan{item.a, item.b}; }

// The value's characters (CHGetItems), as many as fit. False when the store
// can't give them: the characters were not copied, so they are not counted.
bool copyValue(CHHANDLE chunks, TextSpan value, format::TextWriter &out) {
    uint32_t count = value.count < out.room() ? value.count : out.room();
    if (count == 0) return true;
    if (CHGetItems(chunks, FMTSECT_TEXT, value.first, count, out.cursor()) != 0) return false;
    out.advance(count);
    return true;
}

// A literal's characters, read in place under a lock, as many as fit. False
// when the store can't lock them (there is no address to read).
bool copyLiteral(CHHANDLE chunks, TextSpan literal, format::TextWriter &out) {
    uint32_t count = literal.count < out.room() ? literal.count : out.room();
    if (count == 0) return true;
    void *address = nullptr;
    if (CHLockItemRange(chunks, FMTSECT_TEXT, literal.first, count, &address) != 0) return false;
    if (address != nullptr) {
        const auto *chars = static_cast<const FMTWCHAR *>(address);
        for (uint32_t k = 0; k < count; ++k) out.put(chars[k]);
    }
    CHUnlockItemRange(chunks, FMTSECT_TEXT, literal.first, count);
    return address != nullptr;
}

// The first item of the text format tagged `formatTag`, walking the tag
// records from the first; unreadable records are passed over. FMT_NO_ITEM
// when the table has no first record or ends without a match.
uint32_t findTextFormat(CHHANDLE chunks, uint32_t formatTag) {
    uint32_t id = FMT_NO_ITEM;
    if (CHGetItemId(chunks, FMTSECT_TAGS, 0, &id) != 0) return FMT_NO_ITEM;
    for (uint32_t step = 0; step < kMaxTagRecords && id != FMT_NO_ITEM; ++step) {
        FMTTagRecord record{};
        if (CHGetItem(chunks, FMTSECT_TAGS, id, &record, nullptr) == 0 &&
            record.change == FMT_CHANGE_FORMAT && record.tag == formatTag) {
            return record.itemId;
        }
        if (CHNextItemId(chunks, FMTSECT_TAGS, id, &id) != 0) return FMT_NO_ITEM;
    }
    return FMT_NO_ITEM;
}

// Writes the format stream starting at `id`. False when an item or its
// characters can't be read before the end item (what was written stays).
bool writeFormatted(CHHANDLE chunks, uint32_t id, TextSpan value, format::TextWriter &out) {
    for (uint32_t step = 0; step < kMaxFormatItems; ++step) {
        FMTItem item{};
        if (CHGetItem(chunks, FMTSECT_ITEMS, id, &item, &id) != 0) return false;
        if (item.type == FMTITEM_END) return true;
        bool copied = true;
        if (item.type == FMTITEM_TEXT) {
            copied = copyLiteral(chunks, spanOf(item), out);
        } else if (item.type == FMTITEM_CODE && item.a == FC_VALUE_TEXT) {
            copied = copyValue(chunks, value, out);
        }
        if (!copied) return false;
    }
    return false;  // no end item within the bound: a cyclic or endless chain
}

CHHANDLE effectiveChunks(const FMTContext *context, CHHANDLE chunks) {
    if (chunks == nullptr && context != nullptr) return context->chunks;
    return chunks;
}

}  // namespace

}  // namespace qtx::text

extern "C" QTXFMT_API uint32_t FMTFormatText(FMTContext *context, CHHANDLE chunks, FMTWCHAR *text,
                                             uint32_t /*unused4*/, uint32_t formatTag,
                                             uint32_t valueId, uint32_t textFlags) {
    using namespace qtx::text;
    chunks = effectiveChunks(context, chunks);
    if (chunks == nullptr || text == nullptr) return 0;

    FMTItem valueItem{};
    if (CHGetItem(chunks, FMTSECT_ITEMS, valueId, &valueItem, nullptr) != 0 ||
        valueItem.type != FMTITEM_TEXT) {
        return 0;
    }
    TextSpan value = spanOf(valueItem);

    if ((textFlags & FMTTEXT_FORMAT) != 0) {
        uint32_t first = findTextFormat(chunks, formatTag);
        if (first == FMT_NO_ITEM) return 0;
        auto formatted = qtx::format::TextWriter::withoutTerminator(text, FMTTEXT_ROOM);
        if (!writeFormatted(chunks, first, value, formatted)) return 0;
        if (formatted.length() != 0) return formatted.length();
        // A format that produced nothing shows the plain value.
    }
    auto plain = qtx::format::TextWriter::withoutTerminator(text, FMTTEXT_ROOM);
    if (!copyValue(chunks, value, plain)) return 0;
    return plain.length();
}
