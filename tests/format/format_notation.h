// A compact spelling of format runs for the number formatter's tests:
// each character is one item.
//
//   0 # ?   digit placeholders: zero, optional, space
//   .  ,  % point, thousands, percent     E  exponent     $  currency
//   V  value text    M  mask    G  General    B  boolean
//   R  repeat code   L  literal-char code (both take the next slot)
//   'abc'  one text item of the quoted characters ('' inside is a quote)
//   any other character: a one-character text item
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/fixtures.h"

namespace qtx::test {

inline std::vector<Item> itemsOf(std::string_view notation) {
    std::vector<Item> items;
    for (size_t i = 0; i < notation.size(); ++i) {
        const char c = notation[i];
        switch (c) {
            case '0':
                items.push_back(code(FC_DIGIT_ZERO));
                break;
            case '#':
                items.push_back(code(FC_DIGIT_OPTIONAL));
                break;
            case '?':
                items.push_back(code(FC_DIGIT_SPACE));
                break;
            case '.':
                items.push_back(code(FC_DECIMAL_POINT));
                break;
            case ',':
                items.push_back(code(FC_THOUSANDS));
                break;
            case '%':
                items.push_back(code(FC_PERCENT));
                break;
            case 'E':
                items.push_back(code(FC_EXPONENT));
                break;
            case '$':
                items.push_back(code(FC_CURRENCY));
                break;
            case 'V':
                items.push_back(code(FC_VALUE_TEXT));
                break;
            case 'M':
                items.push_back(code(FC_MASK_DIGITS));
                break;
            case 'G':
                items.push_back(code(FC_GENERAL));
                break;
            case 'B':
                items.push_back(code(FC_BOOLEAN));
                break;
            case 'R':
                items.push_back(code(FC_REPEAT_CHAR));
                break;
            case 'L':
                items.push_back(code(FC_LITERAL_CHAR));
                break;
            case '\'': {
                std::u16string chars;
                for (++i; i < notation.size(); ++i) {
                    if (notation[i] == '\'') {
                        if (i + 1 < notation.size() && notation[i + 1] == '\'') {
                            chars += u'\'';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    chars += static_cast<char16_t>(static_cast<unsigned char>(notation[i]));
                }
                if (i >= notation.size()) throw std::invalid_argument("unclosed quote");
                items.push_back(text(chars));
                break;
            }
            default:
                items.push_back(text(std::u16string(1, static_cast<char16_t>(c))));
                break;
        }
    }
    return items;
}

}  // namespace qtx::test
