/*
 * Splits format-code text into tokens: placeholders, literals, date letters,
 * bracket codes and section breaks, each with the character position where it
 * starts. The lexer knows spellings only; what a token means in its section
 * (a '/' as date separator or fraction bar, an 'm' as month or minute) is
 * decided by the item builder.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "notation/error.h"
#include "notation/rules.h"
#include "qtxfmt.h"

namespace qtx::notation {

enum class TokenKind {
    Literal,        // text: quoted text, \c, _c (a space), plain literal characters
    DigitZero,      // 0
    DigitOptional,  // #
    DigitSpace,     // ?
    Numeral,        // unquoted digits 1-9..., text holds them (a fraction denominator)
    Point,          // .
    Comma,          // a run of commas: count
    Percent,        // %
    Exponent,       // E+ E- e+ e-
    General,        // General, any case
    ValueText,      // @
    DateLetter,     // d m y h s: letter (lower case) and count
    Era,    // e or g: an era code in a date section, a literal letter beside digit placeholders
            // (text)
    AmPm,   // AM/PM or A/P, any case
    Slash,  // /
    Colon,  // :
    SectionBreak,    // ;
    Attribute,       // [Red] .. [Color56]: value
    Condition,       // [<100] ...: op and operand
    Code,            // an engine code: code, and extra (character of [Repeat:c]) when hasExtra
    ElapsedHours,    // [h] [hh]: count
    ElapsedMinutes,  // [m] [mm]
    ElapsedSeconds,  // [s] [ss]
    LocaleId,        // the id of [$-407], [$€-407]: value
    SystemDate,      // [$-F800], [$-x-sysdate]: the locale's long date
    SystemTime,      // [$-F400], [$-x-systime]: the locale's long time
};

// The compiled format keeps at most this many slots a section; a section
// needing more would be cut silently, so it is refused.
constexpr std::size_t kMaxSlots = 256;
constexpr std::size_t kMaxSections = 4;
// Longer codes are refused outright: four sections of 256 slots leave room
// only for padding (commas, fills, empty quotes) beyond a few thousand.
constexpr std::size_t kMaxCodeCharacters = 65536;
// Runs of one letter or of commas are counted up to this (longer runs mean the same).
constexpr unsigned kMaxRunCount = 1000;

// Condition operators as the condition item stores them (FMTCOND_*).
enum class Comparison : uint32_t {
    Less = 1,
    Greater = 2,
    Equal = 3,
    LessEqual = 4,
    GreaterEqual = 5,
    NotEqual = 6
};

struct Token {
    TokenKind kind = TokenKind::Literal;
    std::size_t position = 0;  // character position, from 1
    std::u16string text;       // Literal, Numeral
    char letter = 0;  // DateLetter; AmPm: 'A' for A/P, 'a' for a/p, 0 for AM/PM; Exponent: '+', '-'
    unsigned count = 0;  // DateLetter, ElapsedHours, ElapsedMinutes, Comma
    uint32_t value = 0;  // Attribute: palette index; Code: the format code
    uint32_t extra = 0;  // Code: the character item that follows (when hasExtra)
    bool hasExtra = false;
    Comparison comparison = Comparison::Less;  // Condition
    double operand = 0.0;                      // Condition
};

struct LexResult {
    std::vector<Token> tokens;
    std::optional<NotationError> error;
};

LexResult tokenize(const std::u32string &text);

}  // namespace qtx::notation
