// The Latin-1 stand-ins of CLDR symbols; see latin1_stand_ins.h.
#include "latin1_stand_ins.h"

#include <unicode/utf16.h>

namespace qtx::host {
namespace {

struct StandIn {
    char32_t symbol;
    uint8_t latin1;
};

// The characters outside Latin-1 that CLDR uses as decimal, grouping, date or
// time separators (and the full-width yen and pound signs), each with the
// nearest Latin-1 character. Ordered by code point. Currency signs without a
// Latin-1 form (U+20B9 rupee, U+20BD rouble, U+20AC euro, ...) are not here:
// the record shows the ISO code of the currency instead.
constexpr StandIn kStandIns[] = {
    {0x066B, '.'},   // Arabic decimal separator
    {0x066C, ','},   // Arabic thousands separator
    {0x2009, ' '},   // thin space
    {0x2019, '\''},  // right single quotation mark (de-CH, it-CH grouping)
    {0x202F, 0xA0},  // narrow no-break space (fr grouping) -> no-break space
    {0x2E41, ','},   // reversed comma (Sindhi grouping)
    {0xFFE1, 0xA3},  // full-width pound sign
    {0xFFE5, 0xA5},  // full-width yen sign (ja currency)
};

}  // namespace

std::optional<uint8_t> latin1StandIn(char32_t c) {
    if (c != 0 && c <= 0xFF) return static_cast<uint8_t>(c);
    for (const StandIn &entry : kStandIns)
        if (entry.symbol == c) return entry.latin1;
    return std::nullopt;
}

bool isDirectionMark(char32_t c) { return c == 0x200E || c == 0x200F || c == 0x061C; }

std::optional<uint8_t> separatorByte(std::u16string_view symbol) {
    for (size_t i = 0; i < symbol.size();) {
        char32_t c;
        U16_NEXT(symbol.data(), i, symbol.size(), c);
        if (!isDirectionMark(c)) return latin1StandIn(c);
    }
    return std::nullopt;
}

std::optional<std::string> latin1Text(std::u16string_view symbol) {
    std::string text;
    for (size_t i = 0; i < symbol.size();) {
        char32_t c;
        U16_NEXT(symbol.data(), i, symbol.size(), c);
        if (isDirectionMark(c)) continue;
        const std::optional<uint8_t> byte = latin1StandIn(c);
        if (!byte) return std::nullopt;
        text.push_back(static_cast<char>(*byte));
    }
    return text;
}

}  // namespace qtx::host
