/*
 * The sections of a format and how values reach them. Sections are split at
 * ';' and follow the spreadsheet rules: with two sections negative values go
 * to the second, shown as their magnitude; with three, zero goes to the
 * third; a fourth section is the text format, and so is a last section of
 * literal text and '@' after fewer number sections. When any section carries a
 * condition ([<100], [>=5] ...), values go to the first section whose
 * condition holds, with their sign, and every other value to the first
 * section without a condition (the first section when all have one).
 *
 * The run laid out for that: the conditions at its head, each followed by its
 * operand, then the body of the section that takes the remaining values and
 * an end item; then, for every section a condition leads to, a section item
 * with the condition's key, the section's body and an end item; then the text
 * section the same way.
 */
#ifndef QTX_NOTATION_SECTIONS_H
#define QTX_NOTATION_SECTIONS_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "items.h"

namespace qtx::notation {

constexpr std::size_t kMaxSections = 4;

struct ConditionPlan {
    Comparison comparison = Comparison::Less;
    double operand = 0.0;
    uint32_t key = 0; // key of the target section item
    bool keepSign = false;
};

struct FormatPlan {
    std::vector<SectionPlan> sections;   // in the order written
    std::vector<ConditionPlan> conditions; // at the head of the run, in order
    std::size_t fallback = 0;            // section whose body follows the conditions
    std::vector<std::size_t> targets;    // sections laid out behind a section item
    std::optional<std::size_t> text;     // the text section, laid out last
    bool headIsText = false;             // a sole section with '@' is also the text format
};

// The key of the section item of section index (from 0).
constexpr uint32_t sectionKey(std::size_t index) { return static_cast<uint32_t>(index + 1); }

std::optional<NotationError> planFormat(const std::vector<Token> &tokens, FormatPlan &plan);

} // namespace qtx::notation

#endif
