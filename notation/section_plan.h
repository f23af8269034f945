/*
 * The plan of one section of a format: the items of its body (codes, literal
 * text, its colour), its condition, and what the stored format cannot hold
 * that the compiler must make up for.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "notation/lexer.h"
#include "qtxfmt.h"

namespace qtx::notation {

enum class PlannedKind { Text, Code, Attribute };

struct PlannedItem {
    PlannedKind kind = PlannedKind::Code;
    std::u16string text;  // Text
    uint32_t value = 0;   // Code: the code; Attribute: the palette index
};

struct SectionCondition {
    Comparison comparison = Comparison::Less;
    double operand = 0.0;
};

enum class SectionRole { Number, Text };

// How the library reads the section: digits and literals, a date or time, a fraction, text.
enum class SectionKind { Number, DateTime, Fraction, Text };

struct SectionPlan {
    std::size_t position = 0;  // where the section's text starts
    std::vector<PlannedItem> items;
    std::optional<SectionCondition> condition;
    bool hasValueText = false;  // holds '@'
    SectionKind kind = SectionKind::Number;
    // The library writes a value's minus sign only beside digit placeholders,
    // General or '@'; a section without them needs the sign written for it.
    bool writesSign = false;
    // What the stored format cannot hold: how many times the value is divided
    // by 1000 (scaling commas), and whether the exponent has one placeholder,
    // right after its sign (a one-digit exponent, the short-exponent flag of
    // FMTFormatNumber).
    unsigned scale = 0;
    bool shortExponent = false;

    Rules rules = Rules::Library;  // the rules the section is compiled for
    // The section holds the compiler's own codes (FCX_*: fractional or
    // elapsed seconds), which FMTNUM_NOTATION_CODES lets the library write.
    bool notationCodes = false;
    bool elapsed = false;   // holds [h], [m] or [s]
    uint32_t localeId = 0;  // the first [$-407] of the section, 0 for none
    bool hasBody() const;
};

}  // namespace qtx::notation
