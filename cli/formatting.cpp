// Values formatted with a compiled code; see formatting.h.
#include "cli/formatting.h"

#include "cli/output.h"
#include "qtxch_store.h"

namespace qtx::cli {

// Runs one UTF-8 text through a compiled text section. The value is decoded, converted to UTF-16,
// cut to the room and placed in the store as a text item, because FMTFormatText takes its input by
// item id.
bool formatText(CHHANDLE store, uint32_t textTag, std::string_view value, std::u16string &out,
                std::string &error) {
    std::u32string chars;
    std::size_t bad = 0;
    if (!notation::decodeUtf8(value, chars, bad)) {
        // `bad` counts from 0, so a fault in the first character is reported as character 1.
        error = "value is not UTF-8 text (at character " + std::to_string(bad + 1) + ")";
        return false;
    }
    std::u16string units;
    for (char32_t c : chars) notation::appendUtf16(units, c);
    // Cut at the room, and before a pair the room would split.
    if (units.size() > FMTTEXT_ROOM)
        units.resize(
            wholeUtf16Units(reinterpret_cast<const uint16_t *>(units.data()), FMTTEXT_ROOM));
    const auto count = static_cast<uint32_t>(units.size());
    const uint32_t first =
        CHStoreAddText(store, reinterpret_cast<const FMTWCHAR *>(units.data()), count);
    const FMTItem item{FMTITEM_TEXT, first, count, 0};
    const uint32_t valueId = CHStoreAddItem(store, &item, FMT_NO_ITEM);
    FMTWCHAR result[FMTTEXT_ROOM];
    // Without a tag, both the tag argument and the flag must be 0, so the two choices depend on
    // the same test.
    const bool apply = textTag != FMT_NO_ITEM;
    uint32_t length = FMTFormatText(nullptr, store, result, 0, apply ? textTag : 0, valueId,
                                    apply ? FMTTEXT_FORMAT : 0);
    if (length > FMTTEXT_ROOM) length = FMTTEXT_ROOM;
    out.append(reinterpret_cast<const char16_t *>(result), length);
    return true;
}

}  // namespace qtx::cli
