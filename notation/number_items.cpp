// The items of number and fraction sections; see item_list.h.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "notation/item_list.h"

namespace qtx::notation {

namespace {

// What a run of commas means, by where it stands: between two integer
// placeholders it asks for grouping; right after a digit with no placeholder
// later in the section it divides the value by 1000 per comma; right after a
// digit elsewhere (before a literal, after the point) it is dropped; after
// anything else it is one literal comma.
enum class CommaRole { Grouping, Scaling, Dropped, Literal };

CommaRole commaRole(const Tokens &body, std::size_t first, std::size_t end, bool inInteger) {
    const bool afterDigit =
        first > 0 && (isPlaceholder(body[first - 1]) || body[first - 1].kind == TokenKind::Numeral);
    if (!afterDigit) return CommaRole::Literal;
    bool placeholderLater = false;
    for (std::size_t j = end; j < body.size() && !placeholderLater; ++j)
        placeholderLater = isPlaceholder(body[j]);
    if (!placeholderLater) return CommaRole::Scaling;
    if (inInteger && end < body.size() && isPlaceholder(body[end]) &&
        isPlaceholder(body[first - 1]))
        return CommaRole::Grouping;
    return CommaRole::Dropped;
}

bool placeholderAfter(const Tokens &body, std::size_t k) {
    for (std::size_t j = k + 1; j < body.size(); ++j)
        if (isPlaceholder(body[j])) return true;
    return false;
}

// The most thousands a section divides by; beyond this every finite value shows as zero anyway.
constexpr unsigned kMaxScale = 255;

}  // namespace

Error numberItems(const Tokens &body, ItemList &out, SectionPlan &plan) {
    bool seenPoint = false;
    const Token *exponent = nullptr;
    unsigned exponentDigits = 0;
    bool shortExponentSpelled = false;  // the placeholder right after E+ or E-
    bool anyPlaceholder = false;
    bool thousands = false;
    std::optional<std::size_t> firstInteger;  // item index of the first integer placeholder
    // Spreadsheets show no number in a section without digit placeholders:
    // its point is a literal ("." shows "." whatever the value).
    const bool pointIsLiteral =
        plan.rules == Rules::Display &&
        std::none_of(body.begin(), body.end(), [](const Token &t) { return isPlaceholder(t); });

    for (std::size_t k = 0; k < body.size(); ++k) {
        const Token &t = body[k];
        if (t.kind == TokenKind::Point && pointIsLiteral) {
            out.text(u'.');
            continue;
        }
        switch (t.kind) {
            case TokenKind::DigitZero:
            case TokenKind::DigitOptional:
            case TokenKind::DigitSpace:
                if (exponent)
                    ++exponentDigits;
                else if (!seenPoint && !firstInteger)
                    firstInteger = out.size();
                anyPlaceholder = true;
                out.code(placeholderCode(t));
                break;
            case TokenKind::Point:
                if (exponent)
                    return errorAt(t.position, "unsupported: decimal point in the exponent");
                if (seenPoint) return errorAt(t.position, "unsupported: second decimal point");
                seenPoint = true;
                out.code(FC_DECIMAL_POINT);
                break;
            case TokenKind::Comma: {
                std::size_t end = k;
                unsigned commas = 0;
                for (; end < body.size() && body[end].kind == TokenKind::Comma; ++end)
                    commas = std::min(kMaxScale, commas + std::min(kMaxScale, body[end].count));
                switch (commaRole(body, k, end, !seenPoint && !exponent)) {
                    case CommaRole::Grouping:
                        thousands = true;
                        break;
                    case CommaRole::Scaling:
                        plan.scale = std::min(kMaxScale, plan.scale + commas);
                        break;
                    case CommaRole::Dropped:
                        break;
                    case CommaRole::Literal:
                        out.text(u',');
                        break;
                }
                k = end - 1;
                break;
            }
            case TokenKind::Percent:
                out.code(FC_PERCENT);
                break;
            case TokenKind::Exponent:
                if (exponent) return errorAt(t.position, "unsupported: second exponent");
                if (!anyPlaceholder)
                    return errorAt(t.position, "exponent needs a digit placeholder before it");
                exponent = &t;
                shortExponentSpelled = k + 1 < body.size() && isPlaceholder(body[k + 1]);
                // Spreadsheets show no sign for a positive exponent under E-.
                if (plan.rules == Rules::Display && t.letter == '-') out.code(FCX_SIGN_IF_NEGATIVE);
                out.code(FC_EXPONENT);
                break;
            case TokenKind::General:
                out.code(FC_GENERAL);
                break;
            case TokenKind::ValueText:
                out.code(FC_VALUE_TEXT);
                break;
            case TokenKind::Literal:
            case TokenKind::Numeral:
            case TokenKind::Era:
                out.text(t.text);
                break;
            case TokenKind::Slash:
                // Digits on both sides read as a fraction with text around its
                // bar, which the fraction codes cannot show.
                if (anyPlaceholder && placeholderAfter(body, k))
                    return errorAt(t.position,
                                   "unsupported: text between a fraction's digits and its '/' "
                                   "(write # ?/? or quote the '/')");
                out.text(u'/');
                break;
            case TokenKind::Colon:
                out.text(u':');
                break;
            case TokenKind::Code:
                out.codeToken(t);
                break;
            default:
                return errorAt(t.position, "unexpected code in a number format");
        }
    }
    if (exponent && exponentDigits == 0)
        return errorAt(exponent->position, "exponent needs digit placeholders after it");
    plan.shortExponent = exponent && exponentDigits == 1 && shortExponentSpelled;
    if (thousands && firstInteger) out.insertCode(*firstInteger, FC_THOUSANDS);
    return std::nullopt;
}

namespace {

struct FractionSpelling {
    std::string_view text;
    uint32_t code;
};

// The fractions the library can show; each may be preceded by "# ".
constexpr std::array<FractionSpelling, 9> kFractions{{{"?/?", FC_FRACTION_1DIGIT},
                                                      {"\?\?/\?\?", FC_FRACTION_2DIGITS},
                                                      {"\?\?\?/\?\?\?", FC_FRACTION_3DIGITS},
                                                      {"?/2", FC_FRACTION_HALVES},
                                                      {"?/4", FC_FRACTION_QUARTERS},
                                                      {"?/8", FC_FRACTION_EIGHTHS},
                                                      {"\?\?/16", FC_FRACTION_SIXTEENTHS},
                                                      {"?/10", FC_FRACTION_TENTHS},
                                                      {"\?\?/100", FC_FRACTION_HUNDREDTHS}}};

}  // namespace

// A '/' next to a placeholder or a denominator makes the section a fraction.
bool isFractionSection(const Tokens &body) {
    for (std::size_t k = 0; k < body.size(); ++k) {
        if (body[k].kind != TokenKind::Slash) continue;
        const bool before = k > 0 && isPlaceholder(body[k - 1]);
        const bool after = k + 1 < body.size() &&
                           (isPlaceholder(body[k + 1]) || body[k + 1].kind == TokenKind::Numeral);
        if (before || after) return true;
    }
    return false;
}

namespace {

// The section's text as the fraction table spells it, "" when it holds
// anything a fraction spelling cannot.
std::string fractionSpelling(const Tokens &body) {
    std::string out;
    for (const Token &t : body) {
        switch (t.kind) {
            case TokenKind::DigitZero:
                out += '0';
                break;
            case TokenKind::DigitOptional:
                out += '#';
                break;
            case TokenKind::DigitSpace:
                out += '?';
                break;
            case TokenKind::Slash:
                out += '/';
                break;
            case TokenKind::Numeral:
            case TokenKind::Literal:
                out += utf8Of(t.text);
                break;
            default:
                return {};
        }
    }
    return out;
}

// The display rules' fixed denominators beyond the stored codes: 1 to 5
// '?'s, '/' and a denominator of 1 to 99999 ("??/50"); false for any other text.
bool isFixedDenominatorFraction(std::string_view body) {
    const std::size_t bar = body.find('/');
    if (bar == std::string_view::npos || bar == 0 || bar > 5) return false;
    if (body.find_first_not_of('?') != bar) return false;
    const std::string_view denominator = body.substr(bar + 1);
    if (denominator.empty() || denominator.size() > 5 || denominator.front() == '0') return false;
    return denominator.find_first_not_of("0123456789") == std::string_view::npos;
}

// The integer part before a fraction: "# " under both rule sets, "0 " under
// the display rules; empty when there is none.
std::string_view integerPartOf(std::string_view written, Rules rules) {
    if (written.rfind("# ", 0) == 0) return written.substr(0, 2);
    if (rules == Rules::Display && written.rfind("0 ", 0) == 0) return written.substr(0, 2);
    return {};
}

}  // namespace

Error fractionItems(const Tokens &body, ItemList &out, Rules rules) {
    const std::string written = fractionSpelling(body);
    if (written.empty())
        return errorAt(body.front().position,
                       "unsupported: a fraction holds only its placeholders (# ?/?)");
    const std::string_view integerPart = integerPartOf(written, rules);
    const std::string_view fraction = std::string_view(written).substr(integerPart.size());
    // The fraction code alone decides the library's text; the display
    // rules' also shows the integer placeholder, '#' or '0'.
    const auto putIntegerPart = [&] {
        if (rules != Rules::Display || integerPart.empty()) return;
        out.code(integerPart[0] == '0' ? FC_DIGIT_ZERO : FC_DIGIT_OPTIONAL);
        out.text(u' ');
    };
    for (const auto &stored : kFractions) {
        if (fraction == stored.text) {
            putIntegerPart();
            out.code(stored.code);
            return std::nullopt;
        }
    }
    if (rules == Rules::Display && isFixedDenominatorFraction(fraction)) {
        // The writer reads the fraction's text between the modifier and the code.
        putIntegerPart();
        out.code(FCX_FIXED_DENOMINATOR);
        out.text(std::u16string(fraction.begin(), fraction.end()));  // ASCII
        out.code(FC_FRACTION_1DIGIT);
        return std::nullopt;
    }
    return errorAt(body.front().position, "unsupported fraction '" + written +
                                              "': write # \?/\?, # \?\?/\?\?, # \?\?\?/\?\?\? or "
                                              "one of the denominators 2, 4, 8, 16, 10, 100");
}

}  // namespace qtx::notation
