// What the builders of a section's kinds share: the items they collect and
// the token tests they ask; numberItems, fractionItems and dateItems build
// the body of their kind of section (number_items.cpp, date_items.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notation/lexer.h"
#include "notation/section_plan.h"
#include "notation/unicode.h"

namespace qtx::notation {

using Tokens = std::vector<Token>;
using Error = std::optional<NotationError>;

inline Error errorAt(std::size_t position, std::string message) {
    return NotationError{position, std::move(message)};
}

inline bool isPlaceholder(const Token &t) {
    return t.kind == TokenKind::DigitZero || t.kind == TokenKind::DigitOptional ||
           t.kind == TokenKind::DigitSpace;
}

inline uint32_t placeholderCode(const Token &t) {
    switch (t.kind) {
        case TokenKind::DigitZero:
            return FC_DIGIT_ZERO;
        case TokenKind::DigitOptional:
            return FC_DIGIT_OPTIONAL;
        default:
            return FC_DIGIT_SPACE;
    }
}

inline bool isDateCode(uint32_t code) { return code == FC_SHORT_DATE || code == FC_LONG_DATE; }

// Tokens that place a date or time part; they make the whole section a date section.
inline bool isDateTimeToken(const Token &t) {
    return t.kind == TokenKind::DateLetter || t.kind == TokenKind::AmPm ||
           t.kind == TokenKind::ElapsedHours || t.kind == TokenKind::ElapsedMinutes ||
           t.kind == TokenKind::ElapsedSeconds || t.kind == TokenKind::SystemDate ||
           t.kind == TokenKind::SystemTime || (t.kind == TokenKind::Code && isDateCode(t.value));
}

inline std::string utf8Of(const std::u16string &text) {
    std::string out;
    utf16ToUtf8(reinterpret_cast<const uint16_t *>(text.data()), text.size(), out);
    return out;
}

// Collects items, merging neighbouring literal text into one text item.
class ItemList {
  public:
    void text(std::u16string_view chars) {
        if (chars.empty()) return;
        if (items_.empty() || items_.back().kind != PlannedKind::Text)
            items_.push_back({PlannedKind::Text, {}, 0});
        items_.back().text.append(chars);
    }
    void text(char16_t c) { text(std::u16string_view(&c, 1)); }
    void code(uint32_t value) { items_.push_back({PlannedKind::Code, {}, value}); }
    void codeToken(const Token &t) {
        code(t.value);
        if (t.hasExtra) code(t.extra);  // the character item the code reads
    }
    std::size_t size() const { return items_.size(); }
    void insertCode(std::size_t index, uint32_t value) {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index),
                      PlannedItem{PlannedKind::Code, {}, value});
    }
    std::vector<PlannedItem> take() { return std::move(items_); }

  private:
    std::vector<PlannedItem> items_;
};

// A section of digits and literals: its items, thousands commas and exponent.
Error numberItems(const Tokens &body, ItemList &out, SectionPlan &plan);
// A '/' next to a placeholder or a denominator makes the section a fraction.
bool isFractionSection(const Tokens &body);
Error fractionItems(const Tokens &body, ItemList &out, Rules rules);
// A date or time section: month or minute, its separators and its seconds.
Error dateItems(const Tokens &body, ItemList &out, SectionPlan &plan);

}  // namespace qtx::notation
