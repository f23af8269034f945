// A1 references and ranges; see references.h and workbook.h.
#include "sheet/references.h"

namespace qtx::sheet {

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

bool parseCell(std::string_view text, CellReference &out) {
    std::size_t letters = 0;
    while (letters < text.size() && ((text[letters] >= 'A' && text[letters] <= 'Z') ||
                                     (text[letters] >= 'a' && text[letters] <= 'z')))
        ++letters;
    uint32_t column = 0;
    if (!parseColumn(text.substr(0, letters), column)) return false;
    const std::string_view digits = text.substr(letters);
    if (digits.empty() || digits.size() > 7 || digits[0] == '0') return false;
    uint32_t row = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        row = row * 10 + static_cast<uint32_t>(c - '0');
    }
    if (row > kMaxRows) return false;
    out = {row - 1, column};
    return true;
}

std::optional<CellRange> parseRange(std::string_view a1) {
    const std::size_t colon = a1.find(':');
    CellReference first, last;
    if (!parseCell(a1.substr(0, colon), first)) return std::nullopt;
    last = first;
    if (colon != std::string_view::npos && !parseCell(a1.substr(colon + 1), last))
        return std::nullopt;
    CellRange range;
    range.firstRow = first.row < last.row ? first.row : last.row;
    range.lastRow = first.row < last.row ? last.row : first.row;
    range.firstColumn = first.column < last.column ? first.column : last.column;
    range.lastColumn = first.column < last.column ? last.column : first.column;
    return range;
}

std::string cellName(uint32_t row, uint32_t column) {
    std::string letters;
    for (uint32_t n = column + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters + std::to_string(row + 1);
}

}  // namespace qtx::sheet
