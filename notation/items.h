/*
 * One section of a format: its tokens become the items of its body (codes,
 * literal text, its colour) and its condition, if it has one. The rules of
 * a section's kind live beside it: thousands commas and exponents of numbers
 * and the fraction spellings (number_items.cpp), month-or-minute and the
 * separators of dates and times (date_items.cpp), and what a text section
 * may hold (items.cpp).
 */
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "notation/lexer.h"
#include "notation/section_plan.h"

namespace qtx::notation {

// Builds the plan of one section from its tokens (no section breaks among them).
std::optional<NotationError> buildSection(const std::vector<Token> &tokens, std::size_t position,
                                          SectionRole role, const NotationOptions &options,
                                          SectionPlan &plan);

// A section only zero reaches (the third of a format without conditions)
// with integer placeholders alone: its placeholders become the text they
// show for zero ('0' a zero, '?' a space, '#' nothing), so no digit of the
// zero is written beside its literals ("-"??_) shows "-" and three spaces).
void showZeroAsText(SectionPlan &plan);

}  // namespace qtx::notation
