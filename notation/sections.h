/*
 * The sections of a format and how values reach them. Sections are split at
 * ';' and follow the spreadsheet rules: with two sections negative values go
 * to the second, shown as their magnitude; with three, zero goes to the
 * third; a fourth section is the text format, and so is a last section of
 * literal text and '@' after fewer number sections.
 *
 * When any section carries a condition ([<100], [>=5] ...), a value goes to
 * the first section whose condition holds: as its magnitude when only
 * negative numbers can meet that condition ([<0], [<=-4], [=-5]), else with
 * its sign. A value that meets no condition goes to the first section
 * without one; when there is none, a format of one section shows it as
 * General and a longer one as the overflow text ######. That other section
 * (or General) shows the magnitude of a negative value when it follows a
 * single condition of the kinds <, <= or <>, and the value with its sign
 * after =, > or >= and after two conditions.
 *
 * A date or time section shows ###### for a negative value, as spreadsheets
 * do, and a section without digit placeholders writes the minus sign of a
 * negative value before its text ("\"n/a\"" shows -n/a).
 *
 * The run laid out for that: the routes at its head, each a condition item
 * followed by its operand, then the body of the section that takes the
 * remaining values and an end item; then, for every section a route leads
 * to, a section item with the section's key, the section's body and an end
 * item; then the text section the same way.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "notation/items.h"

namespace qtx::notation {

// Bodies that are not sections of the text: General and the overflow text.
constexpr std::size_t kGeneralBody = kMaxSections;
constexpr std::size_t kOverflowBody = kMaxSections + 1;
// kMinusBody + i: section i after a literal minus sign.
constexpr std::size_t kMinusBody = kMaxSections + 2;

struct ConditionPlan {
    Comparison comparison = Comparison::Less;
    double operand = 0.0;
    std::size_t target = 0;  // a section index, or kGeneralBody
    bool keepSign = false;
};

struct FormatPlan {
    std::vector<SectionPlan> sections;      // in the order written
    std::size_t numberSections = 0;         // the sections numbers may reach, first in order
    std::vector<ConditionPlan> conditions;  // at the head of the run, in order
    std::size_t fallback =
        0;  // body after the conditions: a section, kGeneralBody or kOverflowBody
    std::vector<std::size_t> targets;  // bodies laid out behind a section item, no repeats
    std::optional<std::size_t> text;   // the text section, laid out last
};

// The key of the section item of body index (from 0).
constexpr uint32_t sectionKey(std::size_t index) { return static_cast<uint32_t>(index + 1); }

// The condition that starts every copy of a number section's body, if any:
// a negative value with its sign shows ###### in a date or time section, and
// a section that writes no sign of its own (only literals, "\"n/a\"") shows
// a minus sign before its text.
std::optional<ConditionPlan> sectionGuard(const FormatPlan &plan, std::size_t body);

std::optional<NotationError> planFormat(const std::vector<Token> &tokens,
                                        const NotationOptions &options, FormatPlan &plan);

}  // namespace qtx::notation
