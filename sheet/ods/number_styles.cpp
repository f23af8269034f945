// OpenDocument number styles to format codes; see number_styles.h.
#include "sheet/ods/number_styles.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "notation/notation.h"
#include "sheet/xml.h"

namespace qtx::sheet::ods {

namespace {

// Turns number style elements into spreadsheet format codes. NumberStyleReader is driven by start,
// text and end calls in document order: a style's start tag resets the state, its child elements
// append to style_.body, and its end tag checks the limits and stores the style under its name.
// Children that hold text or other elements are only noted at their start tag and written at their
// end tag. Once the styles are read, formatCodeOf looks one up and joins its body with those its
// maps name into one code of several sections.
struct StyleElement {
    std::string_view name;
    StyleKind kind;
};

constexpr StyleElement kStyleElements[] = {
    {"number-style", StyleKind::Number},
    {"currency-style", StyleKind::Currency},
    {"percentage-style", StyleKind::Percentage},
    {"date-style", StyleKind::Date},
    {"time-style", StyleKind::Time},
    {"boolean-style", StyleKind::Boolean},
    {"text-style", StyleKind::Text},
};

const char *valueOf(const char **attributes, std::string_view name) {
    return attribute(attributes, name, true);
}

// Only the exact text "true" counts; an absent attribute is false.
bool flagOf(const char **attributes, std::string_view name) {
    const char *value = valueOf(attributes, name);
    return value && std::strcmp(value, "true") == 0;
}

// A small count attribute (digits, places): `fallback` when absent or bad,
// at most `most` (a code has at most 255 characters a section anyway).
int countOf(const char *text, int fallback, int most = 30) {
    if (!text) return fallback;
    int value = 0;
    const char *end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    // The whole text must be a number: "2x", "-1" and a value too large for int give the fallback,
    // while "40" is cut to 30 by the default cap.
    if (error != std::errc() || at != end || value < 0) return fallback;
    return std::min(value, most);
}

// 0 to 9 give 1, 99 gives 2 and 100 gives 3.
int digitsOf(uint64_t value) {
    int digits = 1;
    while (value >= 10 && digits < 30) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// A literal in a code: as it is when every character shows as itself
// unquoted ("/", ":", " "), else quoted, a quote mark escaped on its own.
void quoteInto(std::string &code, std::string_view text) {
    // One character outside this list sends the whole text to the quoting below; an empty text
    // adds nothing.
    if (!text.empty() && text.find_first_not_of("$-+/():!^&'~{}<>= ") == std::string_view::npos) {
        code += text;
        return;
    }
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t quote = text.find('"', from);
        // When no quote mark is left, the count is larger than the text and substr takes all the
        // rest. The text a"b ends up as "a"\""b", two quoted runs around an escaped mark.
        const std::string_view run = text.substr(from, quote - from);
        if (!run.empty()) {
            code += '"';
            code += run;
            code += '"';
        }
        if (quote == std::string_view::npos) break;
        code += "\\\"";
        from = quote + 1;
    }
}

// "value()>=0" -> ">=0"; empty when the condition is not a comparison of
// value() with a number.
std::string comparisonOf(std::string_view condition) {
    constexpr std::string_view kValue = "value()";
    if (condition.substr(0, kValue.size()) != kValue) return {};
    condition.remove_prefix(kValue.size());
    std::string out;
    for (char c : condition)
        if (c != ' ') out += c;
    if (out.compare(0, 2, "!=") == 0) out.replace(0, 2, "<>");  // a code writes <>
    double number = 0;
    // There must be an operator first and a number after it: "value() != 5" has become "<>5" here,
    // with op at 2.
    const std::size_t op = out.find_first_not_of("<>=");
    if (op == 0 || op == std::string::npos) return {};
    const auto [at, error] = std::from_chars(out.data() + op, out.data() + out.size(), number);
    // Anything left after the number refuses the condition, so no stray text gets inside the
    // brackets of a code.
    if (error != std::errc() || at != out.data() + out.size()) return {};
    return out;
}

bool isTextBody(const NumberStyle &style) {
    return style.kind == StyleKind::Text || style.body.find('@') != std::string::npos;
}

}  // namespace

std::string localeTagOf(std::string_view language, std::string_view country) {
    const uint32_t id = notation::localeIdOf(language, country);
    if (id == 0) return {};
    char hex[8];
    // Eight hex digits hold any 32-bit id, so to_chars cannot run out of room.
    const char *const end = std::to_chars(hex, hex + sizeof hex, id, 16).ptr;
    std::string tag = "-";
    for (const char *c = hex; c < end; ++c)  // the hex digits as codes write them: 407, C0A
        tag += static_cast<char>(*c >= 'a' ? *c - 'a' + 'A' : *c);
    return tag;
}

// Mapped styles are looked up only here, by name, so a style may name one that is read after it.
// Only the body of a mapped style is used, not its own maps, so styles that name each other cannot
// loop. An unknown name gives General.
std::string formatCodeOf(const std::string &name,
                         const std::map<std::string, NumberStyle> &styles) {
    const auto found = styles.find(name);
    if (found == styles.end()) return "General";
    const NumberStyle &style = found->second;
    auto bodyOf = [&](const std::string &mapped) -> std::string {
        const auto other = styles.find(mapped);
        // An empty body is an empty section (;;; hides numbers).
        return other == styles.end() ? std::string("General") : other->second.body;
    };
    // The style's own empty body becomes General, unlike a mapped one, which stays empty.
    const std::string main = style.body.empty() ? "General" : style.body;
    if (style.maps.empty()) return main;
    std::vector<std::string> conditions;
    for (const auto &map : style.maps) conditions.push_back(comparisonOf(map.condition));
    // The sections of a code run positive, negative, zero, text, and that order decides where each
    // body goes. A single map for >=0 leaves the style's own body for the negative numbers, in
    // second place.
    const auto &maps = style.maps;
    // The usual sign maps become the plain sections of a code.
    if (maps.size() == 1 && conditions[0] == ">=0") return bodyOf(maps[0].styleName) + ";" + main;
    // With both signs mapped, the style's own body is left for zero and so comes third.
    if (maps.size() == 2 && conditions[0] == ">0" && conditions[1] == "<0")
        return bodyOf(maps[0].styleName) + ";" + bodyOf(maps[1].styleName) + ";" + main;
    // With all three cases mapped, the own body can only serve text. If it is no text body, the
    // loop below writes the first two maps with their conditions and drops the third.
    if (maps.size() == 3 && conditions[0] == ">0" && conditions[1] == "<0" &&
        conditions[2] == "=0" && isTextBody(style))
        return bodyOf(maps[0].styleName) + ";" + bodyOf(maps[1].styleName) + ";" +
               bodyOf(maps[2].styleName) + ";" + main;
    // Any other condition: at most two of them, then the style's own body.
    std::string code;
    // Maps for >100 and <0 give [>100]A;[<0]B;main, with A and B the mapped bodies. A map whose
    // condition could not be read is left out but still counts as one of the two.
    for (std::size_t i = 0; i < maps.size() && i < 2; ++i) {
        if (conditions[i].empty()) continue;
        code += "[" + conditions[i] + "]" + bodyOf(maps[i].styleName) + ";";
    }
    return code + main;
}

// The styles are stored straight into the caller's map, which must outlive the reader.
NumberStyleReader::NumberStyleReader(std::map<std::string, NumberStyle> &styles,
                                     std::size_t maxStyles, std::size_t maxCodeBytes,
                                     uint64_t maxTotalBytes)
    : styles_(styles),
      maxStyles_(maxStyles),
      maxCodeBytes_(maxCodeBytes),
      maxTotalBytes_(maxTotalBytes) {}

// Returns true when the element belongs to a number style. Outside a style only the names in
// kStyleElements do; inside one, every element is taken, known or not.
bool NumberStyleReader::start(std::string_view name, const char **attributes) {
    if (!inStyle_) {
        for (const auto &element : kStyleElements) {
            if (name != element.name) continue;
            const char *styleName = valueOf(attributes, "name");
            inStyle_ = true;
            depth_ = 0;
            name_ = styleName ? styleName : "";
            style_ = NumberStyle{element.kind, {}, {}};
            truncateOnOverflow_ = true;
            if (const char *truncate = valueOf(attributes, "truncate-on-overflow"))
                truncateOnOverflow_ = std::strcmp(truncate, "false") != 0;
            firstTimePart_ = true;
            language_.clear();
            const char *language = valueOf(attributes, "language");
            const char *country = valueOf(attributes, "country");
            if (language && country &&
                (element.kind == StyleKind::Date || element.kind == StyleKind::Time)) {
                const std::string id = localeTagOf(language, country);
                // Held back until the style ends, where it goes in front of the body, or nowhere
                // if the body stayed empty.
                if (!id.empty()) language_ = "[$" + id + "]";
            }
            return true;
        }
        return false;
    }
    // Counted for unknown elements too, so that end finds 0 only at the style's own end tag.
    ++depth_;
    // Past the longest code, the rest of the style only makes it longer.
    if (style_.body.size() <= maxCodeBytes_) element(name, attributes);
    return true;
}

bool NumberStyleReader::end(std::string_view name) {
    if (!inStyle_) return false;
    if (depth_ == 0) {
        inStyle_ = false;
        if (!language_.empty() && !style_.body.empty()) style_.body.insert(0, language_);
        if (style_.body.size() > maxCodeBytes_) {
            // A broken limit is noted in fault_, not thrown, and the style is left out of the map.
            // The name is cut to keep the message short.
            fault_ = "number style '" + name_.substr(0, 64) + "' is longer than " +
                     std::to_string(maxCodeBytes_) + " bytes";
            return true;
        }
        // At the limit a stored name may still be replaced, as the map does not grow by it.
        if (styles_.size() >= maxStyles_ && !styles_.count(name_)) {
            fault_ = "more than " + std::to_string(maxStyles_) +
                     " number styles (the number format limit)";
            return true;
        }
        // A replaced style's bytes stay in the sum, so defining one name over and over also runs
        // into the limit.
        totalBytes_ += style_.body.size();
        if (totalBytes_ > maxTotalBytes_) {
            fault_ = "number styles of more than " + std::to_string(maxTotalBytes_) +
                     " bytes in all (the style part limit)";
            return true;
        }
        styles_[name_] = std::move(style_);
        return true;
    }
    --depth_;
    // The text is used only at the end tag, since it may arrive in several calls of text. Elements
    // nested inside do not end it, as their names differ.
    if (name == textName_) {
        if (name == "text") {
            // '%' in a percentage style is the code's own percent sign.
            if (style_.kind == StyleKind::Percentage && chars_ == "%")
                style_.body += '%';
            else
                appendLiteral(chars_);
        } else if (name == "fill-character") {
            if (!chars_.empty()) {
                style_.body += '*';
                // The first character, whole (UTF-8).
                std::size_t length = 1;
                // Continuation bytes have the form 10xxxxxx: for é, the bytes C3 A9, the second
                // one matches and length becomes 2.
                while (length < chars_.size() &&
                       (static_cast<unsigned char>(chars_[length]) & 0xC0) == 0x80)
                    ++length;
                style_.body.append(chars_, 0, length);
            }
        } else if (name == "currency-symbol") {
            const std::string symbol = chars_.empty() ? "$" : chars_;
            // With the tag -407 the symbol € becomes [$€-407]. Without a tag, a symbol holding a
            // bracket or quote mark would upset that form and goes in as a literal.
            if (!currencyLocale_.empty() || symbol.find_first_of("[]\"") == std::string::npos)
                style_.body += "[$" + symbol + currencyLocale_ + "]";
            else
                appendLiteral(symbol);
        } else if (name == "embedded-text") {
            // Texts past the sixteenth are dropped, which bounds the work in appendDigits, where
            // the list is walked for every digit.
            if (embedded_.size() < 16) embedded_.emplace_back(embeddedPosition_, chars_);
        }
        textName_.clear();
        chars_.clear();
    }
    // The digits wait for the end tag because the embedded texts inside the number must be known
    // before they are laid out.
    if (name == "number" && inNumber_) {
        inNumber_ = false;
        std::vector<const char *> attributes;
        // The pointers stay good during the call, as numberAttributes_ is not changed in it. The
        // null added after them ends the list, as in the parser's own arrays.
        for (const auto &text : numberAttributes_) attributes.push_back(text.c_str());
        attributes.push_back(nullptr);
        appendDigits(attributes.data());
    }
    return true;
}

bool NumberStyleReader::text(std::string_view chars) {
    if (!inStyle_) return false;
    // A piece that would pass the limit is dropped whole. Text outside the elements that use it is
    // taken but ignored.
    if (!textName_.empty() && chars_.size() + chars.size() <= maxCodeBytes_) chars_ += chars;
    return true;
}

void NumberStyleReader::element(std::string_view name, const char **attributes) {
    if (name == "text" || name == "fill-character" || name == "embedded-text") {
        textName_ = std::string(name);
        chars_.clear();
        if (name == "embedded-text")
            embeddedPosition_ = countOf(valueOf(attributes, "position"), 0);
    } else if (name == "currency-symbol") {
        textName_ = "currency-symbol";
        chars_.clear();
        currencyLocale_.clear();
        const char *language = valueOf(attributes, "language");
        const char *country = valueOf(attributes, "country");
        if (language && country) currencyLocale_ = localeTagOf(language, country);
    } else if (name == "text-content") {
        style_.body += '@';
    } else if (name == "number") {
        inNumber_ = true;
        embedded_.clear();
        numberAttributes_.clear();
        // Copied, since the parser's attribute pointers hold only during the start tag's call.
        for (const char **at = attributes; at[0]; at += 2) {
            numberAttributes_.emplace_back(at[0]);
            numberAttributes_.emplace_back(at[1]);
        }
    } else if (name == "scientific-number") {
        appendScientific(attributes);
    } else if (name == "fraction") {
        appendFraction(attributes);
    } else if (name == "map") {
        const char *condition = valueOf(attributes, "condition");
        const char *apply = valueOf(attributes, "apply-style-name");
        // Three mapped bodies and the style's own fill the four sections a code can have, so
        // further maps are dropped.
        if (condition && apply && style_.maps.size() < 3) style_.maps.push_back({condition, apply});
    } else if (name == "boolean") {
        // Positive and negative numbers both show TRUE, and zero shows FALSE.
        style_.body += "\"TRUE\";\"TRUE\";\"FALSE\"";
    } else {
        appendCalendar(name, attributes);
    }
}

void NumberStyleReader::appendLiteral(std::string_view text) { quoteInto(style_.body, text); }

// Grouping, one minimum digit and two decimal places give #,##0.00: the integer part is built
// backwards as 0##,# and then turned round.
void NumberStyleReader::appendDigits(const char **attributes) {
    const char *places = valueOf(attributes, "decimal-places");
    const int minimum = countOf(valueOf(attributes, "min-integer-digits"), 0);
    const bool grouping = flagOf(attributes, "grouping");
    if (!places && !grouping && minimum <= 1 && embedded_.empty()) {
        style_.body += "General";  // no fixed decimals: the standard format
        return;
    }
    const int decimals = countOf(places, 0);
    // Without min-decimal-places every place is a 0; three places with a minimum of one give .0##.
    const int minDecimals =
        std::min(decimals, countOf(valueOf(attributes, "min-decimal-places"), decimals));
    // The integer digits, right to left: the minimum as 0, the rest #.
    int width = std::max(minimum, grouping ? 4 : 1);
    // The pattern must reach one digit past each embedded text, or the text would not be met in
    // the loop: position 5 needs a width of 6.
    for (const auto &text : embedded_) width = std::max(width, std::min(text.first, 30) + 1);
    std::string integer;
    for (int i = 0; i < width; ++i) {
        for (const auto &text : embedded_)
            if (text.first == i) {
                std::string literal;
                quoteInto(literal, text.second);
                // Put in backwards, so that turning the whole pattern round sets it right. A "-"
                // at position 3 in seven minimum digits gives 0000-000.
                std::reverse(literal.begin(), literal.end());
                integer += literal;
            }
        // One comma is enough, as it turns on grouping for the whole number.
        if (grouping && i == 3) integer += ',';
        integer += i < minimum ? '0' : '#';
    }
    std::reverse(integer.begin(), integer.end());
    style_.body += integer;
    if (decimals > 0) {
        style_.body += '.';
        style_.body.append(static_cast<std::size_t>(minDecimals), '0');
        style_.body.append(static_cast<std::size_t>(decimals - minDecimals), '#');
    }
    // A display factor of 1000 per trailing comma.
    if (const char *factor = valueOf(attributes, "display-factor")) {
        std::string_view text = factor;
        // A factor of 1000 adds one comma and 1000000 adds two; 100 adds none.
        while (text.size() >= 4 && text.substr(text.size() - 3) == "000") {
            style_.body += ',';
            text.remove_suffix(3);
        }
    }
}

void NumberStyleReader::appendScientific(const char **attributes) {
    const int decimals = countOf(valueOf(attributes, "decimal-places"), 0);
    const int minDecimals =
        std::min(decimals, countOf(valueOf(attributes, "min-decimal-places"), decimals));
    const int minimum = countOf(valueOf(attributes, "min-integer-digits"), 1);
    const int interval = countOf(valueOf(attributes, "exponent-interval"), 1);
    const int exponent = std::max(1, countOf(valueOf(attributes, "min-exponent-digits"), 2));
    const char *forced = valueOf(attributes, "forced-exponent-sign");
    // The interval sets how many integer digits there are: an interval of 3 with a minimum of 1
    // gives ##0, and with two decimals the code is ##0.00E+00.
    style_.body.append(static_cast<std::size_t>(std::max(0, interval - minimum)), '#');
    // If both the interval and the minimum are 0, one 0 is still written, so the mantissa always
    // has a digit.
    style_.body.append(static_cast<std::size_t>(std::max(minimum, interval > 0 ? 0 : 1)), '0');
    if (decimals > 0) {
        style_.body += '.';
        style_.body.append(static_cast<std::size_t>(minDecimals), '0');
        style_.body.append(static_cast<std::size_t>(decimals - minDecimals), '#');
    }
    // The plus sign is left out only on an explicit "false"; an absent attribute gives E+.
    style_.body += forced && std::strcmp(forced, "false") == 0 ? "E-" : "E+";
    style_.body.append(static_cast<std::size_t>(exponent), '0');
}

void NumberStyleReader::appendFraction(const char **attributes) {
    // Without this attribute there is no whole part, as in ?/?; with a value of 0 the code begins
    // "# ".
    if (const char *integer = valueOf(attributes, "min-integer-digits")) {
        const int minimum = countOf(integer, 0);
        style_.body +=
            minimum == 0 ? std::string("#") : std::string(static_cast<std::size_t>(minimum), '0');
        style_.body += ' ';
    }
    const int numerator = std::max(1, countOf(valueOf(attributes, "min-numerator-digits"), 1));
    style_.body.append(static_cast<std::size_t>(numerator), '?');
    style_.body += '/';
    if (const char *fixed = valueOf(attributes, "denominator-value")) {
        // A denominator of 8 gives ?/8. Zero or an unreadable value falls back to one free digit.
        const int value = countOf(fixed, 0, 1 << 20);
        style_.body += value > 0 ? std::to_string(value) : std::string("?");
        return;
    }
    int denominator = countOf(valueOf(attributes, "min-denominator-digits"), 1);
    if (const char *most = valueOf(attributes, "max-denominator-value"))
        denominator =
            std::max(denominator, digitsOf(static_cast<uint64_t>(countOf(most, 9, 1 << 20))));
    style_.body.append(static_cast<std::size_t>(std::clamp(denominator, 1, 7)), '?');
}

void NumberStyleReader::appendCalendar(std::string_view name, const char **attributes) {
    const char *styleText = valueOf(attributes, "style");
    const bool isLong = styleText && std::strcmp(styleText, "long") == 0;
    // The first part of a time that does not wrap (truncate-on-overflow
    // false) counts on past its unit: [h]:mm:ss.
    const bool elapsed = !truncateOnOverflow_ && firstTimePart_ &&
                         (name == "hours" || name == "minutes" || name == "seconds");
    // Cleared only after elapsed is worked out, so the first time part can still be bracketed and
    // later ones cannot.
    if (name == "hours" || name == "minutes" || name == "seconds") firstTimePart_ = false;
    std::string part;
    if (name == "day") {
        part = isLong ? "dd" : "d";
    } else if (name == "month") {
        part = flagOf(attributes, "textual") ? (isLong ? "mmmm" : "mmm") : (isLong ? "mm" : "m");
    } else if (name == "year") {
        part = isLong ? "yyyy" : "yy";
    } else if (name == "day-of-week") {
        part = isLong ? "dddd" : "ddd";
    } else if (name == "hours") {
        part = isLong ? "hh" : "h";
    } else if (name == "minutes") {
        // The same letters as a month; a code tells them apart by the hours or seconds beside
        // them.
        part = isLong ? "mm" : "m";
    } else if (name == "seconds") {
        part = isLong ? "ss" : "s";
        // At most three places are kept, so five asked for in a long style give ss.000.
        const int places = countOf(valueOf(attributes, "decimal-places"), 0, 3);
        if (places > 0) part += "." + std::string(static_cast<std::size_t>(places), '0');
    } else if (name == "am-pm") {
        part = "AM/PM";
    } else {
        return;  // era, quarter, week of year, text properties: nothing a code shows
    }
    if (elapsed) {
        // The bracket closes before the decimals: ss.00 becomes [ss].00.
        const std::size_t unit = part.find('.');
        part.insert(unit == std::string::npos ? part.size() : unit, "]");
        part.insert(0, "[");
    }
    style_.body += part;
}

}  // namespace qtx::sheet::ods
