// Splitting a format into sections and choosing which values reach which; see sections.h.
#include "notation/sections.h"

#include <algorithm>

namespace qtx::notation {

namespace {

struct RawSection {
    std::size_t position = 0;
    std::vector<Token> tokens;
};

std::optional<NotationError> splitSections(const std::vector<Token> &tokens,
                                           std::vector<RawSection> &out) {
    out.assign(1, RawSection{1, {}});
    for (const Token &t : tokens) {
        if (t.kind != TokenKind::SectionBreak) {
            out.back().tokens.push_back(t);
            continue;
        }
        if (out.size() == kMaxSections)
            return NotationError{t.position, "too many sections (at most 4)"};
        out.push_back(RawSection{t.position + 1, {}});
    }
    return std::nullopt;
}

void addTarget(FormatPlan &plan, std::size_t body) {
    if (std::find(plan.targets.begin(), plan.targets.end(), body) == plan.targets.end())
        plan.targets.push_back(body);
}

void route(FormatPlan &plan, Comparison comparison, double operand, std::size_t target,
           bool keepSign) {
    plan.conditions.push_back({comparison, operand, target, keepSign});
    addTarget(plan, target);
}

// Without conditions: negatives to the second section as magnitude, zero to the third.
void implicitConditions(FormatPlan &plan) {
    plan.fallback = plan.numberSections == 0 ? kGeneralBody : 0;
    if (plan.numberSections >= 2) route(plan, Comparison::Less, 0.0, 1, false);
    if (plan.numberSections >= 3) {
        route(plan, Comparison::Equal, 0.0, 2, false);
        showZeroAsText(plan.sections[2]);
    }
}

// A condition only negative numbers can meet: its section shows the magnitude.
bool onlyNegatives(const SectionCondition &condition) {
    switch (condition.comparison) {
        case Comparison::Less:
            return condition.operand <= 0.0;
        case Comparison::LessEqual:
        case Comparison::Equal:
            return condition.operand < 0.0;
        default:
            return false;
    }
}

// After a single condition of these kinds, the negative values left over
// show their magnitude; none are left over when the condition holds for
// every negative number.
bool leavesMagnitude(const SectionCondition &condition) {
    switch (condition.comparison) {
        case Comparison::Less:
            return condition.operand <= 0.0;
        case Comparison::LessEqual:
            return condition.operand < 0.0;
        case Comparison::NotEqual:
            return condition.operand < 0.0;
        default:
            return false;
    }
}

// Under the display rules a General section its condition chooses shows the
// value with its sign, whatever the condition ([<=-25]General of -25 is -25).
bool generalKeepsSign(const SectionPlan &section) {
    if (section.rules != Rules::Display) return false;
    return std::any_of(section.items.begin(), section.items.end(), [](const PlannedItem &item) {
        return item.kind == PlannedKind::Code && item.value == FC_GENERAL;
    });
}

// With conditions: each one leads to its section; the first section without
// one (else General or the overflow text) takes the rest.
void explicitConditions(FormatPlan &plan) {
    std::optional<std::size_t> rest;
    std::size_t conditionsBeforeRest = 0;
    const SectionCondition *first = nullptr;
    for (std::size_t i = 0; i < plan.numberSections; ++i) {
        const auto &condition = plan.sections[i].condition;
        if (!condition) {
            if (!rest) rest = i;
            continue;
        }
        if (!first) first = &*condition;
        if (!rest) ++conditionsBeforeRest;
        route(plan, condition->comparison, condition->operand, i,
              !onlyNegatives(*condition) || generalKeepsSign(plan.sections[i]));
    }
    plan.fallback = rest ? *rest : plan.numberSections == 1 ? kGeneralBody : kOverflowBody;
    const bool afterOneCondition = conditionsBeforeRest == 1 && (!rest || *rest == 1);
    if (plan.fallback != kOverflowBody && afterOneCondition && leavesMagnitude(*first))
        route(plan, Comparison::Less, 0.0, plan.fallback, false);
}

// Tokens a text section may hold.
bool isTextToken(const Token &t) {
    switch (t.kind) {
        case TokenKind::Literal:
        case TokenKind::ValueText:
        case TokenKind::Slash:
        case TokenKind::Colon:
        case TokenKind::Comma:
        case TokenKind::Point:
        case TokenKind::Attribute:
        case TokenKind::LocaleId:
        case TokenKind::Numeral:
        case TokenKind::Era:
            return true;
        default:
            return false;
    }
}

// The fourth section is the text section; so is a last section of literals
// and '@' ("mmmm d, yyyy;@", and "@" or "@ \"foo\"" alone).
bool isTextSection(const std::vector<RawSection> &raw, std::size_t index) {
    if (index == kMaxSections - 1) return true;
    if (index != raw.size() - 1) return false;
    bool valueText = false;
    for (const Token &t : raw[index].tokens) {
        if (!isTextToken(t)) return false;
        valueText = valueText || t.kind == TokenKind::ValueText;
    }
    return valueText;
}

// True when some negative number meets the comparison.
bool meetsNegatives(Comparison comparison, double operand) {
    switch (comparison) {
        case Comparison::Equal:
        case Comparison::Greater:
        case Comparison::GreaterEqual:
            return operand < 0.0;
        default:
            return true;
    }
}

// True when negative values can reach body with their sign: through a route
// that keeps it, or as the values left over when no route takes negatives
// as their magnitude.
bool receivesNegatives(const FormatPlan &plan, std::size_t body) {
    bool negativesTaken = false;  // a route takes every negative value left
    for (const ConditionPlan &route : plan.conditions) {
        if (route.target == body && route.keepSign &&
            meetsNegatives(route.comparison, route.operand))
            return true;
        negativesTaken =
            negativesTaken || (route.comparison == Comparison::Less && route.operand == 0.0);
    }
    return body == plan.fallback && !negativesTaken;
}

}  // namespace

std::optional<ConditionPlan> sectionGuard(const FormatPlan &plan, std::size_t body) {
    if (body >= plan.numberSections || !receivesNegatives(plan, body)) return std::nullopt;
    const SectionPlan &section = plan.sections[body];
    if (!section.hasBody()) return std::nullopt;  // shows nothing whatever the value
    // Under the display rules an elapsed time shows a negative length with a
    // minus sign ([h]:mm of -0.5 is -12:00); other dates and times show ######.
    if (section.kind == SectionKind::DateTime && section.elapsed && section.rules == Rules::Display)
        return ConditionPlan{Comparison::Less, 0.0, kMinusBody + body, false};
    if (section.kind == SectionKind::DateTime)
        return ConditionPlan{Comparison::Less, 0.0, kOverflowBody, true};
    if (section.kind == SectionKind::Number && !section.writesSign)
        return ConditionPlan{Comparison::Less, 0.0, kMinusBody + body, false};
    return std::nullopt;
}

std::optional<NotationError> planFormat(const std::vector<Token> &tokens,
                                        const NotationOptions &options, FormatPlan &plan) {
    plan = FormatPlan{};
    std::vector<RawSection> raw;
    if (auto error = splitSections(tokens, raw)) return error;

    const bool hasText = isTextSection(raw, raw.size() - 1);
    plan.numberSections = hasText ? raw.size() - 1 : raw.size();
    plan.sections.resize(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const SectionRole role = i < plan.numberSections ? SectionRole::Number : SectionRole::Text;
        if (auto error =
                buildSection(raw[i].tokens, raw[i].position, role, options, plan.sections[i]))
            return error;
    }

    bool anyCondition = false;
    for (std::size_t i = 0; i < plan.numberSections; ++i)
        anyCondition = anyCondition || plan.sections[i].condition;
    if (anyCondition)
        explicitConditions(plan);
    else
        implicitConditions(plan);

    // A scaled section also gets a run of its own, which the caller formats
    // the scaled value with (conditions compare the value as written).
    for (std::size_t i = 0; i < plan.numberSections; ++i)
        if (plan.sections[i].scale != 0) addTarget(plan, i);

    for (std::size_t i = 0; i < plan.numberSections; ++i)
        if (const auto guard = sectionGuard(plan, i)) addTarget(plan, guard->target);

    if (hasText) plan.text = raw.size() - 1;
    return std::nullopt;
}

}  // namespace qtx::notation
