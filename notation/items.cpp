// Section tokens -> items; see items.h.
#include "notation/items.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "notation/unicode.h"

namespace qtx::notation {

namespace {

using Tokens = std::vector<Token>;
using Error = std::optional<NotationError>;

Error errorAt(std::size_t position, std::string message) {
    return NotationError{position, std::move(message)};
}

bool isPlaceholder(const Token &t) {
    return t.kind == TokenKind::DigitZero || t.kind == TokenKind::DigitOptional ||
           t.kind == TokenKind::DigitSpace;
}

uint32_t placeholderCode(const Token &t) {
    switch (t.kind) {
        case TokenKind::DigitZero:
            return FC_DIGIT_ZERO;
        case TokenKind::DigitOptional:
            return FC_DIGIT_OPTIONAL;
        default:
            return FC_DIGIT_SPACE;
    }
}

bool isDateCode(uint32_t code) { return code == FC_SHORT_DATE || code == FC_LONG_DATE; }

// Tokens that place a date or time part; they make the whole section a date section.
bool isDateTimeToken(const Token &t) {
    return t.kind == TokenKind::DateLetter || t.kind == TokenKind::AmPm ||
           t.kind == TokenKind::ElapsedHours || t.kind == TokenKind::ElapsedMinutes ||
           t.kind == TokenKind::ElapsedSeconds || t.kind == TokenKind::SystemDate ||
           t.kind == TokenKind::SystemTime || (t.kind == TokenKind::Code && isDateCode(t.value));
}

std::string utf8Of(const std::u16string &text) {
    std::string out;
    utf16ToUtf8(reinterpret_cast<const uint16_t *>(text.data()), text.size(), out);
    return out;
}

// Collects items, merging neighbouring literal text into one text item.
class ItemList {
  public:
    void text(std::u16string_view chars) {
        if (chars.empty()) return;
        if (items_.empty() || items_.back().kind != PlannedKind::Text)
            items_.push_back({PlannedKind::Text, {}, 0});
        items_.back().text.append(chars);
    }
    void text(char16_t c) { text(std::u16string_view(&c, 1)); }
    void code(uint32_t value) { items_.push_back({PlannedKind::Code, {}, value}); }
    void codeToken(const Token &t) {
        code(t.value);
        if (t.hasExtra) code(t.extra);  // the character item the code reads
    }
    std::size_t size() const { return items_.size(); }
    void insertCode(std::size_t index, uint32_t value) {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index),
                      PlannedItem{PlannedKind::Code, {}, value});
    }
    std::vector<PlannedItem> take() { return std::move(items_); }

  private:
    std::vector<PlannedItem> items_;
};

// ---- numbers -------------------------------------------------------------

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

// ---- fractions -------------------------------------------------------------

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

// ---- dates and times -------------------------------------------------------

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
