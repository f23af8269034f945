// Splitting a format into sections and choosing which values reach which; see sections.h.
#include "sections.h"

namespace qtx::notation {

namespace {

struct RawSection {
    std::size_t position = 0;
    std::vector<Token> tokens;
};

std::optional<NotationError> splitSections(const std::vector<Token> &tokens, std::vector<RawSection> &out) {
    out.assign(1, RawSection{1, {}});
    for (const Token &t : tokens) {
        if (t.kind != TokenKind::SectionBreak) {
            out.back().tokens.push_back(t);
            continue;
        }
        if (out.size() == kMaxSections) return NotationError{t.position, "too many sections (at most 4)"};
        out.push_back(RawSection{t.position + 1, {}});
    }
    return std::nullopt;
}

// Without conditions: negatives to the second section as magnitude, zero to the third.
void implicitConditions(FormatPlan &plan, std::size_t numberSections) {
    plan.fallback = 0;
    if (numberSections >= 2) {
        plan.conditions.push_back({Comparison::Less, 0.0, sectionKey(1), false});
        plan.targets.push_back(1);
    }
    if (numberSections >= 3) {
        plan.conditions.push_back({Comparison::Equal, 0.0, sectionKey(2), false});
        plan.targets.push_back(2);
    }
}

// With conditions: each one leads to its section with the value's sign; the
// first section without one takes the rest.
void explicitConditions(FormatPlan &plan, std::size_t numberSections) {
    std::optional<std::size_t> rest;
    for (std::size_t i = 0; i < numberSections; ++i) {
        const auto &condition = plan.sections[i].condition;
        if (!condition) {
            if (!rest) rest = i;
            continue;
        }
        plan.conditions.push_back({condition->comparison, condition->operand, sectionKey(i), true});
        plan.targets.push_back(i);
    }
    plan.fallback = rest.value_or(0);
}

// Tokens a text section may hold.
bool isTextToken(const Token &t) {
    switch (t.kind) {
    case TokenKind::Literal: case TokenKind::ValueText: case TokenKind::Slash: case TokenKind::Colon:
    case TokenKind::Comma: case TokenKind::Point: case TokenKind::Fill: case TokenKind::Attribute:
        return true;
    default:
        return false;
    }
}

// The fourth section is the text section; so is a last section of literals
// and '@' after one or two number sections ("mmmm d, yyyy;@").
bool isTextSection(const std::vector<RawSection> &raw, std::size_t index) {
    if (index == kMaxSections - 1) return true;
    if (raw.size() < 2 || index != raw.size() - 1) return false;
    bool valueText = false;
    for (const Token &t : raw[index].tokens) {
        if (!isTextToken(t)) return false;
        valueText = valueText || t.kind == TokenKind::ValueText;
    }
    return valueText;
}

} // namespace

std::optional<NotationError> planFormat(const std::vector<Token> &tokens, FormatPlan &plan) {
    plan = FormatPlan{};
    std::vector<RawSection> raw;
    if (auto error = splitSections(tokens, raw)) return error;

    const bool hasText = isTextSection(raw, raw.size() - 1);
    const std::size_t numberSections = hasText ? raw.size() - 1 : raw.size();
    plan.sections.resize(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const SectionRole role = i < numberSections ? SectionRole::Number : SectionRole::Text;
        if (auto error = buildSection(raw[i].tokens, raw[i].position, role, plan.sections[i])) return error;
    }

    bool anyCondition = false;
    for (std::size_t i = 0; i < numberSections; ++i) anyCondition = anyCondition || plan.sections[i].condition;
    if (anyCondition) explicitConditions(plan, numberSections);
    else implicitConditions(plan, numberSections);

    if (hasText) plan.text = raw.size() - 1;
    plan.headIsText = raw.size() == 1 && plan.sections[0].hasValueText;
    return std::nullopt;
}

} // namespace qtx::notation
