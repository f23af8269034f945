// Tokenizer of format-code text; see lexer.h.
#include "notation/lexer.h"

#include <array>
#include <charconv>
#include <cmath>

#include "notation/palette.h"
#include "notation/unicode.h"

namespace qtx::notation {

namespace {

// Characters that stand for themselves without quotes.
constexpr std::u32string_view kPlainLiterals = U" $-+()^'{}<>=!&~";

// Changes A to Z only and leaves other characters as they are, so lowered text keeps its length
// and character offsets.
char32_t lowerAscii(char32_t c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

bool isAsciiDigit(char32_t c) { return c >= '0' && c <= '9'; }

std::string shown(char32_t c) {
    std::string out = "'";
    appendUtf8(out, c);
    out += "'";
    return out;
}

// Gives bracket contents a form that can be compared with the lower-case keyword tables.
// Characters beyond ASCII pass through as UTF-8.
std::string lowerUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) appendUtf8(out, lowerAscii(c));
    return out;
}

// Bracket keywords that map to one engine code.
struct KeywordCode {
    // Must be written in lower case, since it is compared with the output of lowerUtf8.
    std::string_view lower;
    uint32_t code;
};
// A keyword has to match the whole bracket content: "[Currency]" and "[CURRENCY]" are found,
// "[Currency2]" is not.
constexpr std::array<KeywordCode, 6> kKeywordCodes{{{"currency", FC_CURRENCY},
                                                    {"boolean", FC_BOOLEAN},
                                                    {"mask", FC_MASK_DIGITS},
                                                    {"shortdate", FC_SHORT_DATE},
                                                    {"longdate", FC_LONG_DATE},
                                                    {"hour24", FC_HOUR24}}};

// Comparison operators of a condition, two-character spellings first.
struct OperatorSpelling {
    std::u32string_view text;
    Comparison comparison;
};
// The first matching prefix wins. With "<" ahead of "<=", the text "<=5" would be read as
// less-than followed by the number "=5", which is then refused.
constexpr std::array<OperatorSpelling, 6> kOperators{{{U"<>", Comparison::NotEqual},
                                                      {U"<=", Comparison::LessEqual},
                                                      {U">=", Comparison::GreaterEqual},
                                                      {U"<", Comparison::Less},
                                                      {U">", Comparison::Greater},
                                                      {U"=", Comparison::Equal}}};

// Reads the text once from left to right. Each step looks at the character at i_, hands it to one
// handler, and that handler either moves i_ past what it read or records an error. A new handler
// must do the same, or run would loop forever.
class Lexer {
  public:
    // Keeps a reference, so the text must outlive the lexer.
    explicit Lexer(const std::u32string &text) : text_(text) {}

    LexResult run() {
        while (i_ < text_.size() && !result_.error) step();
        // A caller gets either the full list of tokens or an error, not a partial list. This also
        // discards tokens that handlers pushed after the slot limit was passed.
        if (result_.error) result_.tokens.clear();
        return std::move(result_);
    }

  private:
    const std::u32string &text_;
    std::size_t i_ = 0;
    LexResult result_;

    // Counts characters of the UTF-32 text from 1, not bytes: the open quote in 0"kg is reported
    // at 2.
    std::size_t position() const { return i_ + 1; }
    // Returns 0 past the end, so a lookahead needs no bounds test; an 'E' as the last character
    // simply finds no sign after it.
    char32_t at(std::size_t k) const { return k < text_.size() ? text_[k] : 0; }

    void fail(std::size_t pos, std::string message) {
        // The first error stays. A handler may carry on for a moment after charge has failed, and
        // a later message must not replace the one that explains the cause.
        if (!result_.error) result_.error = NotationError{pos, std::move(message)};
    }

    // What one section may hold is checked as the text is read, so that no
    // more tokens are kept than a format can accept: at most kMaxSlots
    // characters and codes (counted here from below: grouping commas and
    // the hour-clock code are not counted), one colour, one condition, and
    // at most kMaxSections sections. Tokens without a slot (comma runs,
    // colours, conditions) stand between tokens with one; fills and empty
    // literals leave no token at all.
    std::size_t sectionStart_ = 1;
    std::size_t sectionSlots_ = 0;
    // Counts over the whole text, unlike the other section fields, which sectionBreak resets.
    std::size_t sectionBreaks_ = 0;
    bool sectionColour_ = false;
    bool sectionCondition_ = false;
    bool sectionLocale_ = false;  // a LocaleId token was emitted in this section

    // Adds before it compares, so the message gives the total that was reached: 250 slots followed
    // by a literal of 20 characters reports 270. The error points at the start of the section, not
    // at the token that went over.
    bool charge(std::size_t slots) {
        sectionSlots_ += slots;
        if (sectionSlots_ <= kMaxSlots) return true;
        fail(sectionStart_, "section too long: " + std::to_string(sectionSlots_) +
                                " characters and codes (at most 256)");
        return false;
    }

    static std::size_t slotsOf(TokenKind kind) {
        switch (kind) {
            case TokenKind::Literal:  // charged by emitLiteral
            case TokenKind::Numeral:  // charged digit by digit
            case TokenKind::Comma:
            case TokenKind::Attribute:
            case TokenKind::Condition:
            case TokenKind::SectionBreak:
            case TokenKind::LocaleId:
                return 0;
            case TokenKind::ElapsedHours:
                return 2;
            // A new token kind costs one slot unless it is listed above. A kind whose characters
            // are charged where they are read has to be listed with 0, or it would be charged
            // twice.
            default:
                return 1;
        }
    }

    // The reference points into the token vector and holds only until the next emit, so callers
    // fill in their fields at once. A token is pushed even when the charge fails, which lets
    // callers write to it without a test.
    Token &emit(TokenKind kind, std::size_t pos) {
        charge(slotsOf(kind));
        Token token;
        token.kind = kind;
        token.position = pos;
        result_.tokens.push_back(std::move(token));
        return result_.tokens.back();
    }

    void emitLiteral(std::size_t pos, std::u32string_view chars) {
        // Charged per character before anything is stored, so an over-long literal is not copied.
        // A character beyond U+FFFF costs one slot here, while slotCount later counts its two
        // UTF-16 units.
        if (chars.empty() || !charge(chars.size())) return;
        Token &token = emit(TokenKind::Literal, pos);
        for (char32_t c : chars) appendUtf16(token.text, c);
    }

    void sectionBreak() {
        const std::size_t pos = position();
        // The breaks are one fewer than the sections. With a limit of 4, three semicolons pass and
        // the fourth fails, because it would open a fifth section.
        if (++sectionBreaks_ == kMaxSections) return fail(pos, "too many sections (at most 4)");
        emit(TokenKind::SectionBreak, pos);
        ++i_;
        // The new section starts at the character after the ';', and a later "section too long"
        // error is reported there.
        sectionStart_ = pos + 1;
        sectionSlots_ = 0;
        sectionColour_ = sectionCondition_ = sectionLocale_ = false;
    }

    void colour(std::size_t pos, uint32_t index) {
        if (sectionColour_) return fail(pos, "a section holds one colour");
        sectionColour_ = true;
        emit(TokenKind::Attribute, pos).value = index;
    }

    // True when the text at i_ spells word (ASCII, any case).
    bool spells(std::u32string_view word) const {
        // The subtraction cannot wrap because callers ask only while i_ is inside the text. Only
        // the start is compared, so "General0" matches "general" and the '0' is left for the next
        // step.
        if (text_.size() - i_ < word.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k)
            if (lowerAscii(text_[i_ + k]) != word[k]) return false;
        return true;
    }

    void step() {
        const char32_t c = text_[i_];
        const std::size_t pos = position();
        switch (c) {
            case '"':
                return quoted();
            case '\\':
                // The view covers the lambda's own parameter, which is enough because emitLiteral
                // copies the characters before it returns.
                return escaped(pos, [&](char32_t next) { emitLiteral(pos, {&next, 1}); });
            case '_':
                return spaceFor(pos);
            case '*':
                return escaped(pos, [](char32_t) {});  // a fill: no cell width to fill
            case '[':
                return bracket();
            case '0':
                return single(TokenKind::DigitZero);
            case '#':
                return single(TokenKind::DigitOptional);
            case '?':
                return single(TokenKind::DigitSpace);
            case '.':
                return single(TokenKind::Point);
            case ',':
                return commas();
            case '%':
                return single(TokenKind::Percent);
            case '@':
                return single(TokenKind::ValueText);
            case '/':
                return single(TokenKind::Slash);
            case ':':
                return single(TokenKind::Colon);
            case ';':
                return sectionBreak();
            default:
                break;
        }
        if (kPlainLiterals.find(c) != std::u32string_view::npos) {
            emitLiteral(pos, {&c, 1});
            ++i_;
        } else if (c >= '1' && c <= '9') {
            // A '0' has already been taken as a placeholder by the switch, so a numeral starts
            // with 1 to 9 but may contain zeros: "100" is one numeral, "010" is a placeholder and
            // the numeral "10".
            numeral();
        } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            // Has to come before the test for 0x80 and above, or the control characters from 0x80
            // to 0x9F would pass as literal text.
            fail(pos, "unexpected control character");
        } else if (c >= 0x80) {
            emitLiteral(pos, {&c, 1});  // letters and symbols beyond ASCII are literal text
            ++i_;
        } else {
            // Besides the ASCII letters, the signs ']', '`' and '|' get here, and letters turns
            // them into literal text.
            letters();
        }
    }

    void single(TokenKind kind) {
        emit(kind, position());
        ++i_;
    }

    // "text": everything up to the closing quote, no escapes inside.
    void quoted() {
        const std::size_t pos = position();
        // Starting after the opening quote lets "" close at once; emitLiteral then drops the empty
        // text and no token is made.
        const std::size_t close = text_.find('"', i_ + 1);
        if (close == std::u32string::npos) return fail(pos, "unclosed quote");
        emitLiteral(pos, std::u32string_view(text_).substr(i_ + 1, close - i_ - 1));
        i_ = close + 1;
    }

    // \c, _c and *c: a marker and the character it applies to.
    template <typename Emit>
    void escaped(std::size_t pos, Emit emitFor) {
        if (i_ + 1 >= text_.size())
            return fail(pos, shown(text_[i_]) + " needs a character after it");
        // The character after the marker is taken whatever it is, so "\;" shows a semicolon
        // without ending the section, and the ';' in "*;" disappears with the fill.
        emitFor(text_[i_ + 1]);
        i_ += 2;
    }

    // '_c' is a space as wide as c. Before ';' it is one space and the ';'
    // still ends the section ("0.0_;(0.0)"), as other readers take it.
    void spaceFor(std::size_t pos) {
        if (i_ + 1 < text_.size() && text_[i_ + 1] == ';') {
            emitLiteral(pos, U" ");
            // Steps over the '_' alone, which leaves the ';' for sectionBreak on the next step.
            ++i_;
            return;
        }
        // The character only stands for a width, so it is consumed and ignored: "_)" gives one
        // space. A '_' at the end of the text fails in escaped.
        escaped(pos, [&](char32_t) { emitLiteral(pos, U" "); });
    }

    // A run of commas is one token: what it means depends on its neighbours only.
    void commas() {
        Token &token = emit(TokenKind::Comma, position());
        // The count stops at kMaxRunCount but the loop still consumes the whole run, so a very
        // long run stays one token.
        for (; i_ < text_.size() && text_[i_] == ','; ++i_)
            if (token.count < kMaxRunCount) ++token.count;
    }

    void numeral() {
        Token &token = emit(TokenKind::Numeral, position());
        // The charge comes last in the test, so only a real digit costs a slot, and a huge run of
        // digits stops as soon as the section is full. Charging pushes no token, so the reference
        // stays valid.
        while (i_ < text_.size() && isAsciiDigit(text_[i_]) && charge(1))
            token.text.push_back(static_cast<char16_t>(text_[i_++]));
    }

    void letters() {
        const std::size_t pos = position();
        const char32_t c = text_[i_];
        const char32_t lower = lowerAscii(c);
        // Whole words are tried before single letters. Otherwise the 'g' of General would be read
        // as an era code and the 'a' of "am/pm" as a weekday or literal letter.
        if (spells(U"general")) {
            emit(TokenKind::General, pos);
            i_ += 7;
            return;
        }
        if (spells(U"am/pm") || spells(U"a/p")) {
            const bool letter = !spells(U"am/pm");
            // A letter of 0 marks the "AM/PM" form. For the short form it keeps the case of the
            // first character, so "a/p" stores 'a' and "A/P" stores 'A'.
            emit(TokenKind::AmPm, pos).letter = letter ? (c == 'a' ? 'a' : 'A') : 0;
            i_ += letter ? 3 : 5;
            return;
        }
        switch (lower) {
            case 'd':
            case 'm':
            case 'y':
            case 'h':
            case 's':
                return dateLetters(lower);
            case 'a':
                return weekdayOrLiteral();
            case 'e':
                // "E+" and "e-" are exponents in either case, and the token keeps the sign.
                // Without a sign the case matters: 'E' is refused, 'e' goes on as an era code.
                if (at(i_ + 1) == '+' || at(i_ + 1) == '-') {
                    emit(TokenKind::Exponent, pos).letter = static_cast<char>(at(i_ + 1));
                    i_ += 2;
                    return;
                }
                if (c == 'E') return fail(pos, "unsupported: 'E' without '+' or '-'");
                return era(pos, c);
            case 'g':
                return era(pos, c);
            case 'b':
                if (at(i_ + 1) == '1' || at(i_ + 1) == '2') {
                    std::string spelling = "'B";
                    appendUtf8(spelling, at(i_ + 1));
                    return fail(pos, "unsupported: calendar " + spelling + "'");
                }
                break;
            default:
                break;
        }
        // Any other character stands for itself, as spreadsheets read it.
        emitLiteral(pos, {&c, 1});
        ++i_;
    }

    // Whether the letter is an era code or plain text depends on the rest of the section, which is
    // not known yet. The token therefore carries both the lower-case letter, for buildSection to
    // judge, and the character as written, for use as text.
    void era(std::size_t pos, char32_t c) {
        Token &token = emit(TokenKind::Era, pos);
        token.letter = static_cast<char>(lowerAscii(c));
        appendUtf16(token.text, c);
        ++i_;
    }

    // "aaa" and longer name the weekday; "a" and "aa" are literal letters.
    void weekdayOrLiteral() {
        // Looks ahead without moving i_, so that dateLetters can count the same run again from its
        // start.
        std::size_t end = i_;
        while (end < text_.size() && lowerAscii(text_[end]) == 'a') ++end;
        if (end - i_ < 3) {
            emitLiteral(position(), std::u32string_view(text_).substr(i_, end - i_));
            i_ = end;
            return;
        }
        dateLetters('a');
    }

    void dateLetters(char32_t lower) {
        // Upper and lower case count as one run, so "Mmm" is a single token with letter 'm' and
        // count 3. The caller must pass the lowered character found at i_, or the loop would not
        // move.
        Token &token = emit(TokenKind::DateLetter, position());
        token.letter = static_cast<char>(lower);
        for (; i_ < text_.size() && lowerAscii(text_[i_]) == lower; ++i_)
            if (token.count < kMaxRunCount) ++token.count;
    }

    void bracket() {
        const std::size_t pos = position();
        const std::size_t close = text_.find(']', i_ + 1);
        if (close == std::u32string::npos) return fail(pos, "unclosed '['");
        const std::u32string_view content =
            std::u32string_view(text_).substr(i_ + 1, close - i_ - 1);
        // Moves past the ']' before the content is read, so the bracket handlers do not touch i_.
        // The view stays valid because text_ does not change.
        i_ = close + 1;
        bracketContent(pos, content);
    }

    void bracketContent(std::size_t pos, std::u32string_view content) {
        // The empty case must go first: the tests for only h, m or s below succeed on an empty
        // string, and "[]" would become elapsed hours.
        if (content.empty()) return fail(pos, "empty '[]'");
        if (content[0] == '$') return currencyOrLocale(pos, content.substr(1));
        if (content[0] == '<' || content[0] == '>' || content[0] == '=')
            return condition(pos, content);
        const std::string lower = lowerUtf8(content);
        // An index of 0 means that the content is not a colour name, and the search goes on.
        if (const uint32_t index = paletteIndexOfName(lower)) {
            return colour(pos, index);
        }
        // Follows the lookup of names, so it sees only contents that are not palette names. What
        // comes after the five letters goes to colourNumber, spaces included.
        if (lower.rfind("color", 0) == 0) return colourNumber(pos, lower.substr(5));
        if (lower.find_first_not_of('h') == std::string::npos)
            return elapsed(pos, TokenKind::ElapsedHours, lower);
        if (lower.find_first_not_of('m') == std::string::npos)
            return elapsed(pos, TokenKind::ElapsedMinutes, lower);
        if (lower.find_first_not_of('s') == std::string::npos)
            return elapsed(pos, TokenKind::ElapsedSeconds, lower);
        for (const auto &keyword : kKeywordCodes) {
            if (keyword.lower == lower) {
                emit(TokenKind::Code, pos).value = keyword.code;
                return;
            }
        }
        // The prefix is tested in lower case, but the character comes from the original content,
        // so "[Repeat:X]" repeats 'X' and not 'x'. Cutting 7 characters is right because the
        // prefix is plain ASCII.
        if (lower.rfind("repeat:", 0) == 0) return repeat(pos, content.substr(7));
        std::string spelling;
        for (char32_t c : content) appendUtf8(spelling, c);
        if (lower.rfind("dbnum", 0) == 0 || lower.rfind("natnum", 0) == 0)
            return fail(pos, "unsupported: digit system [" + spelling + "]");
        fail(pos, "unknown code [" + spelling + "]");
    }

    // [Color3], also written with spaces ("[Color 10]"), as spreadsheets read
    // it; [Color0] names no colour.
    void colourNumber(std::size_t pos, const std::string &written) {
        // For an empty or all-blank text the search finds nothing, and the minimum turns that into
        // the full length. The digits are then empty and the test below refuses them.
        const std::size_t spaces = std::min(written.find_first_not_of(' '), written.size());
        const std::string digits = written.substr(spaces);
        unsigned number = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // from_chars stops at the first character it cannot use, so the end must be compared too:
        // "3x" parses as 3 but is refused. For " 10" the space is cut first and the number is 10.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
            number > kPaletteSize)
            return fail(pos, "unsupported: colour [Color" + written + "] (Color0 to Color56)");
        // Zero emits nothing and does not set sectionColour_, so the section may still take a
        // colour after it.
        if (number != 0) colour(pos, number);
    }

    void elapsed(std::size_t pos, TokenKind kind, const std::string &lower) {
        // The content is known to be one repeated letter, so its length is the count: "[h]" gives
        // 1, "[hh]" gives 2 and "[hhh]" fails.
        if (lower.size() > 2) return fail(pos, "unsupported: [" + lower + "]");
        emit(kind, pos).count = static_cast<unsigned>(lower.size());
    }

    // [Repeat:c]: c is one character the repeat code can hold (8 bits).
    void repeat(std::size_t pos, std::u32string_view chars) {
        if (chars.size() != 1 || chars[0] > 0xFF)
            return fail(pos, "[Repeat:c] needs one character up to U+00FF");
        // codeToken later turns this token into two items, the code and its character. emit
        // charges the first, so "[Repeat:-]" costs two slots in all.
        charge(1);  // the character item
        Token &token = emit(TokenKind::Code, pos);
        token.value = FC_REPEAT_CHAR;
        token.extra = chars[0];
        token.hasExtra = true;
    }

    // [$sym], [$sym-409], [$-F800] (long date), [$-409] (locale only).
    void currencyOrLocale(std::size_t pos, std::u32string_view rest) {
        // The first dash separates the two parts: "$USD-409" in brackets gives the symbol "USD"
        // and the locale "409". Without a dash the whole rest is the symbol and the locale is
        // empty.
        const std::size_t dash = rest.find('-');
        const std::u32string_view symbol = rest.substr(0, dash);
        const std::u32string_view locale =
            dash == std::u32string_view::npos ? U"" : rest.substr(dash + 1);
        const std::string lowerLocale = lowerUtf8(locale);
        // The symbol becomes ordinary literal text, ahead of any token the locale part makes.
        if (!symbol.empty()) emitLiteral(pos, symbol);
        if (lowerLocale == "x-sysdate") {
            emit(TokenKind::SystemDate, pos);
        } else if (lowerLocale == "x-systime") {
            // Keeps a spelling of the code in the token, which systemDateAndTime quotes when the
            // library rules refuse a long time.
            emit(TokenKind::SystemTime, pos).text = u"[$-x-systime]";
        } else if (!locale.empty()) {
            unsigned long id = 0;
            const auto [end, ec] = std::from_chars(lowerLocale.data(),
                                                   lowerLocale.data() + lowerLocale.size(), id, 16);
            // The id is hexadecimal without a prefix, so "409" is 0x409, or 1033. The whole text
            // must be used up, and the length limit refuses ids padded with more zeros than eight
            // digits allow.
            if (ec != std::errc() || end != lowerLocale.data() + lowerLocale.size() ||
                lowerLocale.size() > 8)
                return fail(pos, "bad locale id in [$...]: " + lowerLocale);
            if (id > 0xFFFF)
                return fail(pos,
                            "unsupported: calendar or digit system in [$-" + lowerLocale + "]");
            if (id == 0xF800)
                emit(TokenKind::SystemDate, pos);
            else if (id == 0xF400)
                emit(TokenKind::SystemTime, pos).text = u"[$-F400]";
            else if (id != 0 && !sectionLocale_) {  // a section's first id is the one that counts
                // Later ids in the section are still checked for form but leave no token. As a
                // locale token costs no slot, a long row of them would otherwise grow the list
                // without limit.
                sectionLocale_ = true;
                emit(TokenKind::LocaleId, pos).value = static_cast<uint32_t>(id);
            }
        }
    }

    // bracketContent calls this only for content starting with '<', '>' or '=', so one of the
    // operators matches and the loop ends in a return.
    void condition(std::size_t pos, std::u32string_view content) {
        for (const auto &op : kOperators) {
            if (content.substr(0, op.text.size()) != op.text) continue;
            std::string number;
            for (char32_t c : content.substr(op.text.size())) {
                // Spaces are dropped wherever they stand, so "> 1 000" compares with 1000.
                if (c == ' ') continue;
                // Tested before the cast to char, which would cut a wider character down to some
                // other one.
                if (c >= 0x80) return fail(pos, "bad number in condition");
                number.push_back(static_cast<char>(c));
            }
            // from_chars does not accept a leading plus sign, so one is removed here; "+5" reads
            // as 5, while "++5" still fails.
            if (!number.empty() && number[0] == '+') number.erase(0, 1);
            double operand = 0.0;
            const auto [end, ec] =
                std::from_chars(number.data(), number.data() + number.size(), operand);
            // from_chars also reads "inf" and "nan", hence the test for a finite operand. As with
            // colours, unread characters at the end make the number bad.
            if (number.empty() || ec != std::errc() || end != number.data() + number.size() ||
                !std::isfinite(operand))
                return fail(pos, "bad number in condition");
            // The number is checked first, so a second condition with a bad number is reported for
            // its number.
            if (sectionCondition_) return fail(pos, "a section holds one condition");
            sectionCondition_ = true;
            Token &token = emit(TokenKind::Condition, pos);
            token.comparison = op.comparison;
            token.operand = operand;
            return;
        }
    }
};

}  // namespace

// The lexer lives only for this call, and the tokens own copies of their text, so the input may be
// released afterwards.
LexResult tokenize(const std::u32string &text) { return Lexer(text).run(); }

}  // namespace qtx::notation
