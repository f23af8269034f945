// A1 references and ranges; see references.h and workbook.h.
#include "sheet/references.h"

namespace qtx::sheet {

// Letters are digits of base 26 running from A = 1 to Z = 26, with no zero: "AB" gives 1 * 26 + 2
// = 28, stored 0-based as 27. On failure column keeps its old value.
bool parseColumn(std::string_view letters, uint32_t &column) {
    if (letters.empty() || letters.size() > 3) return false;
    uint32_t value = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return false;
        value = value * 26 + static_cast<uint32_t>(c - 'A' + 1);
    }
    if (value > kMaxColumns) return false;
    column = value - 1;
    return true;
}

bool parseCell(const char *text, CellReference &out) {
    // One pass: this runs for the reference of every cell.
    const char *at = text;
    uint32_t column = 0;
    for (; (*at >= 'A' && *at <= 'Z') || (*at >= 'a' && *at <= 'z'); ++at) {
        if (at - text == 3) return false;
        // Clearing bit 0x20 turns a lowercase ASCII letter into its capital and leaves capitals as
        // they are.
        column = column * 26 + static_cast<uint32_t>((*at & ~0x20) - 'A' + 1);
    }
    // Refusing a leading zero also rules out row 0, so row - 1 below cannot wrap around.
    if (at == text || column > kMaxColumns || *at == '0') return false;
    const char *digits = at;
    uint32_t row = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        // Seven digits reach at most 9999999, so row cannot overflow before it is compared with
        // kMaxRows.
        if (at - digits == 7) return false;
        row = row * 10 + static_cast<uint32_t>(*at - '0');
    }
    if (at == digits || *at != '\0' || row > kMaxRows) return false;
    out = {row - 1, column - 1};
    return true;
}

bool parseCell(std::string_view text, CellReference &out) {
    // The longest reference, XFD1048576, has ten characters.
    char terminated[11];
    // An embedded NUL would end the copy early, and "A1" followed by NUL and more text would pass
    // as A1.
    if (text.size() >= sizeof terminated || text.find('\0') != std::string_view::npos) return false;
    text.copy(terminated, text.size());
    terminated[text.size()] = '\0';
    return parseCell(terminated, out);
}

std::optional<CellRange> parseRange(std::string_view a1) {
    const std::size_t colon = a1.find(':');
    CellReference first, last;
    // Without a colon, substr takes the whole text, and the range is that one cell.
    if (!parseCell(a1.substr(0, colon), first)) return std::nullopt;
    last = first;
    if (colon != std::string_view::npos && !parseCell(a1.substr(colon + 1), last))
        return std::nullopt;
    CellRange range;
    // The corners may come in any order: "C4:A2" gives rows 1 to 3 and columns 0 to 2.
    range.firstRow = first.row < last.row ? first.row : last.row;
    range.lastRow = first.row < last.row ? last.row : first.row;
    range.firstColumn = first.column < last.column ? first.column : last.column;
    range.lastColumn = first.column < last.column ? last.column : first.column;
    return range;
}

std::string cellName(uint32_t row, uint32_t column) {
    std::string letters;
    // Taking n - 1 makes up for the missing zero digit: column 27 starts at n = 28, gives B, then
    // n = 1 gives A, so "AB".
    for (uint32_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

}  // namespace qtx::sheet
