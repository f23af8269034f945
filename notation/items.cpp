// Section tokens -> items; see items.h. The text section and the section
// as a whole are here, the number, fraction and date builders beside it.
#include "notation/items.h"

#include <algorithm>
#include <string>

#include "notation/item_list.h"

namespace qtx::notation {

namespace {

// ---- the text section ------------------------------------------------------

Error textItems(const Tokens &body, ItemList &out) {
    for (const Token &t : body) {
        switch (t.kind) {
            case TokenKind::Literal:
                out.text(t.text);
                break;
            case TokenKind::ValueText:
                out.code(FC_VALUE_TEXT);
                break;
            case TokenKind::Slash:
                out.text(u'/');
                break;
            case TokenKind::Colon:
                out.text(u':');
                break;
            case TokenKind::Comma:
                out.text(std::u16string(t.count, u','));
                break;
            case TokenKind::Point:
                out.text(u'.');
                break;
            case TokenKind::Numeral:
            case TokenKind::Era:
                out.text(t.text);
                break;
            case TokenKind::General:
                out.code(FC_VALUE_TEXT);
                break;  // the text as it is
            default:
                return errorAt(t.position,
                               "the text section holds only literal text, '@' and General");
        }
    }
    return std::nullopt;
}

// ---- the section as a whole ------------------------------------------------

// [$-F800] and [$-F400]. The library's rules write the engine's long date
// code in the place of [$-F800] and know no long time; the display rules
// show the locale's long date (or time) once, in place of the section's own
// date and time codes ("[$-F800]dddd, mmmm dd, yyyy" is the long date alone).
Error systemDateAndTime(const NotationOptions &options, Tokens &body) {
    const auto system = std::find_if(body.begin(), body.end(), [](const Token &t) {
        return t.kind == TokenKind::SystemDate || t.kind == TokenKind::SystemTime;
    });
    if (system == body.end()) return std::nullopt;
    if (options.rules == Rules::Library) {
        for (Token &t : body) {
            if (t.kind == TokenKind::SystemTime)
                return errorAt(t.position, "unsupported: system long time " + utf8Of(t.text));
            if (t.kind == TokenKind::SystemDate) {
                t.kind = TokenKind::Code;
                t.value = FC_LONG_DATE;
            }
        }
        return std::nullopt;
    }
    const bool date = system->kind == TokenKind::SystemDate;
    std::u32string code;
    std::size_t bad = 0;
    if (!decodeUtf8(date ? options.longDateCode : options.longTimeCode, code, bad))
        return errorAt(system->position, "the locale's long date or time is not UTF-8");
    LexResult lexed = tokenize(code);
    if (lexed.error)
        return errorAt(system->position,
                       "the locale's long date or time: " + lexed.error->describe());
    const std::size_t position = system->position;
    body.clear();
    for (Token &t : lexed.tokens) {
        if (t.kind == TokenKind::SectionBreak) break;
        t.position = position;
        body.push_back(std::move(t));
    }
    return std::nullopt;
}

// A one-character literal '/' as a text item would turn the whole format
// into General when it comes before any date or time code; a literal
// character code followed by a code holding '/' shows the same character
// without that effect.
std::vector<PlannedItem> protectLoneSlash(std::vector<PlannedItem> items) {
    std::vector<PlannedItem> out;
    out.reserve(items.size() + 1);
    for (auto &item : items) {
        if (item.kind == PlannedKind::Text && item.text == u"/") {
            out.push_back({PlannedKind::Code, {}, FC_LITERAL_CHAR});
            out.push_back({PlannedKind::Code, {}, u'/'});
        } else {
            out.push_back(std::move(item));
        }
    }
    return out;
}

std::size_t slotCount(const std::vector<PlannedItem> &items) {
    std::size_t slots = 0;
    for (const auto &item : items) {
        if (item.kind == PlannedKind::Text)
            slots += item.text.size();
        else if (item.kind == PlannedKind::Code)
            slots += 1;
    }
    return slots;
}

// Whether a number section's items are digit placeholders, at least one of
// them '#' or '?', thousands and literal text only (no point, exponent,
// percent, General or engine code).
bool onlyIntegerPlaceholders(const std::vector<PlannedItem> &items) {
    bool padded = false;  // a '#' or '?', whose zero would otherwise show as '0'
    for (const auto &item : items) {
        if (item.kind != PlannedKind::Code) continue;
        switch (item.value) {
            case FC_DIGIT_OPTIONAL:
            case FC_DIGIT_SPACE:
                padded = true;
                break;
            case FC_DIGIT_ZERO:
            case FC_THOUSANDS:
                break;
            default:
                return false;
        }
    }
    return padded;
}

}  // namespace

void showZeroAsText(SectionPlan &plan) {
    if (plan.kind != SectionKind::Number || !onlyIntegerPlaceholders(plan.items)) return;
    ItemList list;
    std::optional<uint32_t> colour;
    for (const auto &item : plan.items) {
        if (item.kind == PlannedKind::Attribute) {
            colour = item.value;
        } else if (item.kind == PlannedKind::Text) {
            list.text(item.text);
        } else if (item.value == FC_DIGIT_ZERO) {
            list.text(u'0');
        } else if (item.value == FC_DIGIT_SPACE) {
            list.text(u' ');
        }  // '#' shows nothing of a zero, and grouping has nothing to group
    }
    std::vector<PlannedItem> items = protectLoneSlash(list.take());
    if (colour) items.insert(items.begin(), PlannedItem{PlannedKind::Attribute, {}, *colour});
    plan.items = std::move(items);
}

bool SectionPlan::hasBody() const {
    for (const auto &item : items)
        if (item.kind != PlannedKind::Attribute) return true;
    return false;
}

std::optional<NotationError> buildSection(const std::vector<Token> &tokens, std::size_t position,
                                          SectionRole role, const NotationOptions &options,
                                          SectionPlan &plan) {
    const Rules rules = options.rules;
    plan = SectionPlan{};
    plan.position = position;
    plan.rules = rules;
    Tokens body;
    std::optional<uint32_t> colour;
    for (const Token &t : tokens) {
        if (t.kind == TokenKind::Attribute) {
            if (colour) return errorAt(t.position, "a section holds one colour");
            colour = t.value;
        } else if (t.kind == TokenKind::Condition) {
            if (role == SectionRole::Text)
                return errorAt(t.position, "the text section cannot hold a condition");
            if (plan.condition) return errorAt(t.position, "a section holds one condition");
            plan.condition = SectionCondition{t.comparison, t.operand};
        } else if (t.kind == TokenKind::LocaleId) {
            if (plan.localeId == 0) plan.localeId = t.value;
        } else {
            if (t.kind == TokenKind::ValueText) plan.hasValueText = true;
            body.push_back(t);
        }
    }
    if (Error system = systemDateAndTime(options, body)) return system;

    ItemList list;
    Error error;
    bool anyDateTime = false;
    bool anyPlaceholder = false;
    const Token *era = nullptr;
    for (const Token &t : body) {
        anyDateTime = anyDateTime || isDateTimeToken(t);
        anyPlaceholder = anyPlaceholder || isPlaceholder(t) || t.kind == TokenKind::General;
        if (t.kind == TokenKind::Era && !era) era = &t;
    }
    // 'e' and 'g' are era codes, which have no equivalent, unless digits
    // make the section a number ("0 kg").
    if (era && role == SectionRole::Number && (anyDateTime || !anyPlaceholder))
        return errorAt(era->position,
                       era->letter == 'e' ? "unsupported: era year 'e'" : "unsupported: era 'g'");
    if (role == SectionRole::Text) {
        plan.kind = SectionKind::Text;
        error = textItems(body, list);
    } else if (anyDateTime) {
        plan.kind = SectionKind::DateTime;
        error = dateItems(body, list, plan);
    } else if (isFractionSection(body)) {
        plan.kind = SectionKind::Fraction;
        error = fractionItems(body, list, rules);
    } else {
        // Engine codes ([Boolean], [Currency], [Repeat:c] ...) keep the library's own way with
        // signs.
        const bool engineCode = std::any_of(
            body.begin(), body.end(), [](const Token &t) { return t.kind == TokenKind::Code; });
        plan.writesSign = anyPlaceholder || plan.hasValueText || engineCode;
        error = numberItems(body, list, plan);
    }
    if (error) return error;

    std::vector<PlannedItem> items = protectLoneSlash(list.take());
    if (colour) items.insert(items.begin(), PlannedItem{PlannedKind::Attribute, {}, *colour});
    const std::size_t slots = slotCount(items);
    if (slots > kMaxSlots)
        return errorAt(position, "section too long: " + std::to_string(slots) +
                                     " characters and codes (at most 256)");
    plan.items = std::move(items);
    return std::nullopt;
}

}  // namespace qtx::notation
