// The items of date and time sections; see item_list.h.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "notation/item_list.h"

namespace qtx::notation {

namespace {

bool isHourToken(const Token &t) {
    return (t.kind == TokenKind::DateLetter && t.letter == 'h') ||
           t.kind == TokenKind::ElapsedHours;
}

bool isSecondsToken(const Token &t) {
    return (t.kind == TokenKind::DateLetter && t.letter == 's') ||
           t.kind == TokenKind::ElapsedSeconds;
}

// An 'm' or 'mm' is a minute after an hour code or right before a seconds
// code ("h:mm", "h\"h\" m", "mm:ss"; literals and separators between them do
// not count), and right after a seconds code or a ':' that follows one ("s:m").
bool isMinute(const Tokens &body, std::size_t k) {
    if (body[k].count > 2) return false;
    std::size_t before = k;
    while (before > 0 && body[before - 1].kind == TokenKind::Colon) --before;
    if (before > 0 && isSecondsToken(body[before - 1])) return true;
    for (std::size_t j = k; j-- > 0;) {
        if (!isDateTimeToken(body[j])) continue;
        if (isHourToken(body[j])) return true;
        break;
    }
    for (std::size_t j = k + 1; j < body.size(); ++j) {
        if (!isDateTimeToken(body[j])) continue;
        return isSecondsToken(body[j]);
    }
    return false;
}

struct DateShape {
    bool hasDate = false;
    bool hasTime = false;
    bool hasHour = false;
    bool hasAmPm = false;
};

DateShape dateShape(const Tokens &body) {
    DateShape shape;
    for (std::size_t k = 0; k < body.size(); ++k) {
        const Token &t = body[k];
        if (t.kind == TokenKind::AmPm) shape.hasAmPm = shape.hasTime = true;
        if (isHourToken(t)) shape.hasHour = shape.hasTime = true;
        if (t.kind == TokenKind::ElapsedMinutes || t.kind == TokenKind::ElapsedSeconds)
            shape.hasTime = true;
        if (t.kind == TokenKind::Code && isDateCode(t.value)) shape.hasDate = true;
        if (t.kind != TokenKind::DateLetter) continue;
        if (t.letter == 's' || (t.letter == 'm' && isMinute(body, k)))
            shape.hasTime = true;
        else if (t.letter != 'h')
            shape.hasDate = true;
    }
    return shape;
}

// The codes of a date letter by the length of its run, as spreadsheets read
// them: a run longer than the table uses its last code ("yyyyy" is "yyyy",
// "hhh" is "hh", "mmmmmm" is "mmmm"); seconds have one code, since the
// library writes seconds with two digits.
struct LetterCodes {
    char letter;
    std::array<uint32_t, 5> codes;  // by run length 1.., 0 past the end
};
constexpr std::array<LetterCodes, 6> kLetterCodes{{
    {'d', {FC_DAY, FC_DAY_2, FC_DAY_NAME_SHORT, FC_DAY_NAME, 0}},
    {'y', {FC_YEAR_2, FC_YEAR_2, FC_YEAR_4, FC_YEAR_4, 0}},
    {'h', {FC_HOUR, FC_HOUR_2, 0, 0, 0}},
    {'s', {FC_SECOND_2, 0, 0, 0, 0}},
    {'a',
     {FC_DAY_NAME_SHORT, FC_DAY_NAME_SHORT, FC_DAY_NAME_SHORT, FC_DAY_NAME,
      0}},  // from "aaa"; "a", "aa" are literals
    {'m', {FC_MONTH, FC_MONTH_2, FC_MONTH_NAME_SHORT, FC_MONTH_NAME, FC_MONTH_INITIAL}},
}};
constexpr std::array<uint32_t, 2> kMinuteCodes{FC_MINUTE, FC_MINUTE_2};

// Every table starts with a code, so the walk back ends there at the latest.
uint32_t runCode(const uint32_t *codes, std::size_t size, unsigned count) {
    std::size_t index = std::min<std::size_t>(count < 1 ? 0 : count - 1, size - 1);
    while (index > 0 && codes[index] == 0) --index;
    return codes[index];
}

// "mmmmmm" and longer are the full month name, not the initial.
uint32_t monthCode(unsigned count) {
    return count > 5 ? FC_MONTH_NAME : runCode(kLetterCodes[5].codes.data(), 5, count);
}

void dateLetterItem(const Tokens &body, std::size_t k, Rules rules, ItemList &out) {
    const Token &t = body[k];
    // Spreadsheets show "s" without a leading zero, as "m" and "h".
    if (t.letter == 's' && t.count == 1 && rules == Rules::Display) out.code(FCX_UNPADDED);
    if (t.letter == 'm') {
        out.code(isMinute(body, k) ? runCode(kMinuteCodes.data(), kMinuteCodes.size(), t.count)
                                   : monthCode(t.count));
        return;
    }
    for (const auto &entry : kLetterCodes)
        if (entry.letter == t.letter)
            return out.code(runCode(entry.codes.data(), entry.codes.size(), t.count));
}

// The digits of a seconds' fraction: the '0's right after the point of
// "ss.00", at most three.
std::size_t secondFractionDigits(const Tokens &body, std::size_t point) {
    std::size_t n = 0;
    while (point + 1 + n < body.size() && body[point + 1 + n].kind == TokenKind::DigitZero) ++n;
    return n;
}

}  // namespace

Error dateItems(const Tokens &body, ItemList &out, SectionPlan &plan) {
    const DateShape shape = dateShape(body);
    const bool display = plan.rules == Rules::Display;
    // Hours without AM/PM stay on the 24-hour clock whatever the locale.
    if (shape.hasHour && !shape.hasAmPm) out.code(FC_HOUR24);
    for (std::size_t k = 0; k < body.size(); ++k) {
        const Token &t = body[k];
        switch (t.kind) {
            case TokenKind::DateLetter:
                dateLetterItem(body, k, plan.rules, out);
                break;
            case TokenKind::AmPm:
                // A/P and a/p are one letter under the display rules.
                if (display && t.letter != 0)
                    out.code(t.letter == 'a' ? FCX_LETTER_LOWER : FCX_LETTER_UPPER);
                out.code(FC_AMPM);
                break;
            case TokenKind::ElapsedHours:
                plan.elapsed = true;
                out.code(FC_ELAPSED);
                out.code(t.count == 1 ? FC_HOUR : FC_HOUR_2);
                break;
            case TokenKind::ElapsedMinutes:
                plan.elapsed = true;
                if (display && t.count == 2) out.code(FCX_TWO_DIGITS);
                out.code(FC_ELAPSED_MINUTES);
                break;
            case TokenKind::ElapsedSeconds:
                plan.elapsed = true;
                plan.notationCodes = true;
                out.code(FC_ELAPSED);
                if (t.count == 2) out.code(FCX_TWO_DIGITS);
                out.code(FCX_ELAPSED_SECONDS);
                break;
            case TokenKind::Slash:
                if (shape.hasDate)
                    out.code(FC_DATE_SEPARATOR);
                else
                    out.text(u'/');
                break;
            case TokenKind::Colon:
                if (shape.hasTime)
                    out.code(FC_TIME_SEPARATOR);
                else
                    out.text(u':');
                break;
            case TokenKind::Point: {
                const bool afterSeconds =
                    k > 0 &&
                    ((body[k - 1].kind == TokenKind::DateLetter && body[k - 1].letter == 's') ||
                     body[k - 1].kind == TokenKind::ElapsedSeconds);
                const std::size_t digits = afterSeconds ? secondFractionDigits(body, k) : 0;
                out.text(u'.');
                if (digits > 3)
                    return errorAt(body[k + 4].position,
                                   "unsupported: more than 3 digits of a second");
                for (std::size_t d = 0; d < digits; ++d) out.code(FCX_SECOND_DIGIT);
                plan.notationCodes = plan.notationCodes || digits > 0;
                k += digits;
                break;
            }
            case TokenKind::Comma:
                out.text(std::u16string(t.count, u','));
                break;
            case TokenKind::Literal:
                out.text(t.text);
                break;
            case TokenKind::Code:
                out.codeToken(t);
                break;
            case TokenKind::DigitZero:
            case TokenKind::DigitOptional:
            case TokenKind::DigitSpace:
                return errorAt(t.position,
                               "unsupported: digit placeholders in a date or time format");
            case TokenKind::Numeral:
                out.text(t.text);
                break;
            case TokenKind::Percent:
                return errorAt(t.position, "unsupported: '%' in a date or time format");
            case TokenKind::Exponent:
                return errorAt(t.position, "unsupported: exponent in a date or time format");
            case TokenKind::General:
                return errorAt(t.position, "unsupported: General in a date or time format");
            case TokenKind::ValueText:
                return errorAt(t.position, "unsupported: '@' in a date or time format");
            default:
                return errorAt(t.position, "unexpected code in a date or time format");
        }
    }
    return std::nullopt;
}

}  // namespace qtx::notation
