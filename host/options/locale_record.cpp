// Locale records from CLDR through ICU. Each field comes from the locale's own
// data: the separators and the currency from its number symbols and currency
// pattern, the date order, date separator and digit counts from its short date
// pattern, the time separator and the clock from its short time pattern, the
// AM and PM texts from its day periods; dates always on the Gregorian
// calendar, which is the one the formatter counts in. What does not fit the
// record's 8-bit fields takes the Latin-1 stand-ins of latin1_stand_ins.h.
#include "locale_record.h"

#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>

#include <cassert>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "latin1_stand_ins.h"
#include "locale_tag.h"

namespace qtx::host {
namespace {

constexpr uint8_t kCurrencyBefore = 0x1;
constexpr uint8_t kCurrencySpace = 0x2;

constexpr uint16_t kMonthDayYear = 0;
constexpr uint16_t kDayMonthYear = 1;
constexpr uint16_t kYearMonthDay = 2;

// The spreadsheet's short date shows the whole year (its built-in short date
// is m/d/yyyy), where CLDR's short pattern often has two digits ("M/d/yy").
constexpr uint16_t kYearDigits = 4;

std::u16string_view viewOf(const icu::UnicodeString &text) {
    return {text.getBuffer(), static_cast<size_t>(text.length())};
}

// ---- Date and time patterns ---------------------------------------------

// One run of a date pattern: a field ('y' repeated `count` times) or the
// literal text between fields (field 0).
struct PatternRun {
    char16_t field = 0;
    int count = 0;
    std::u16string literal;
};

bool isPatternLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Splits a pattern into field and literal runs; quoted text ('h', '') is
// literal.
std::vector<PatternRun> splitPattern(std::u16string_view pattern) {
    std::vector<PatternRun> runs;
    auto literal = [&]() -> std::u16string & {
        if (runs.empty() || runs.back().field != 0) runs.emplace_back();
        return runs.back().literal;
    };
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u'\'') {
            if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                literal().push_back(c);
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && isPatternLetter(c)) {
            if (!runs.empty() && runs.back().field == c) {
                ++runs.back().count;
            } else {
                runs.push_back(PatternRun{c, 1, {}});
            }
        } else {
            literal().push_back(c);
        }
    }
    return runs;
}

bool isYearField(char16_t f) { return f == u'y' || f == u'Y' || f == u'u'; }
bool isMonthField(char16_t f) { return f == u'M' || f == u'L'; }
bool isDayField(char16_t f) { return f == u'd'; }
bool isDateField(char16_t f) { return isYearField(f) || isMonthField(f) || isDayField(f); }
bool isHourField(char16_t f) { return f == u'h' || f == u'H' || f == u'k' || f == u'K'; }

// The separator a literal between two fields stands for: its first character
// that is neither a space nor a direction mark, else a space; `fallback` when
// that character has no Latin-1 stand-in or there is no literal at all.
uint8_t separatorOfLiteral(const std::u16string &literal, uint8_t fallback) {
    if (literal.empty()) return fallback;
    std::u16string visible;
    for (char16_t c : literal)
        if (c != u' ' && c != 0xA0 && c != 0x202F && !isDirectionMark(c)) visible.push_back(c);
    if (visible.empty()) return ' ';
    return separatorByte(visible).value_or(fallback);
}

// The literal between the field run at `from` and the next run that `isNext`
// accepts; empty when there is none.
template <typename IsNext>
std::u16string literalAfter(const std::vector<PatternRun> &runs, size_t from, IsNext isNext) {
    std::u16string literal;
    for (size_t i = from + 1; i < runs.size(); ++i) {
        if (runs[i].field == 0) {
            literal += runs[i].literal;
        } else if (isNext(runs[i].field)) {
            return literal;
        }
    }
    return {};
}

std::u16string patternOf(std::unique_ptr<icu::DateFormat> format) {
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(format.get());
    if (simple == nullptr) return {};
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return std::u16string(viewOf(pattern));
}

void fillDateFields(const std::u16string &pattern, FMTLocaleInfo &record) {
    const std::vector<PatternRun> runs = splitPattern(pattern);
    record.dateOrder = kMonthDayYear;
    record.dateSeparator = '/';
    record.yearDigits = kYearDigits;
    record.monthDigits = 1;
    record.dayDigits = 1;
    bool first = true;
    for (size_t i = 0; i < runs.size(); ++i) {
        const PatternRun &run = runs[i];
        if (!isDateField(run.field)) continue;
        if (first) {
            first = false;
            record.dateOrder = isYearField(run.field)  ? kYearMonthDay
                               : isDayField(run.field) ? kDayMonthYear
                                                       : kMonthDayYear;
            record.dateSeparator = separatorOfLiteral(literalAfter(runs, i, isDateField), '/');
        }
        if (isMonthField(run.field)) record.monthDigits = run.count >= 2 ? 2 : 1;
        if (isDayField(run.field)) record.dayDigits = run.count >= 2 ? 2 : 1;
    }
}

// Fills the time separator; true when the locale's clock has 12 hours.
bool fillTimeFields(const std::u16string &pattern, FMTLocaleInfo &record) {
    const std::vector<PatternRun> runs = splitPattern(pattern);
    record.timeSeparator = ':';
    for (size_t i = 0; i < runs.size(); ++i) {
        if (!isHourField(runs[i].field)) continue;
        const auto isMinute = [](char16_t f) { return f == u'm'; };
        record.timeSeparator = separatorOfLiteral(literalAfter(runs, i, isMinute), ':');
        return runs[i].field == u'h' || runs[i].field == u'K';
    }
    return false;
}

// ---- AM and PM ----------------------------------------------------------

// Writes an AM or PM text into its 8-byte field: Latin-1 text of at most 7
// characters as zero-terminated 8-bit text (size 1 or 2, which the formatter
// reads as 8-bit text up to its zero byte); other text of at most 4 UTF-16
// units as 16-bit little-endian characters (size 4 to 8, a one-character text
// ending in a zero character). False when the text is empty or too long.
bool putDesignator(std::u16string_view text, uint8_t (&field)[8], uint32_t &size) {
    std::u16string units;
    for (char16_t c : text)
        if (!isDirectionMark(c)) units.push_back(c);
    if (units.empty()) return false;
    uint8_t bytes[8] = {};
    bool latin1 = true;
    for (char16_t c : units) latin1 = latin1 && c <= 0xFF;
    if (latin1 && units.size() <= 7) {
        for (size_t i = 0; i < units.size(); ++i) bytes[i] = static_cast<uint8_t>(units[i]);
        size = units.size() < 2 ? 1u : 2u;
    } else if (units.size() <= 4) {
        for (size_t i = 0; i < units.size(); ++i) {
            bytes[2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
            bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
        }
        size = units.size() < 2 ? 4u : static_cast<uint32_t>(2 * units.size());
    } else {
        return false;
    }
    std::memcpy(field, bytes, sizeof bytes);
    return true;
}

// The locale's AM and PM texts on a 12-hour clock; "AM" and "PM" when either
// does not fit its field (longer than 4 characters outside Latin-1).
void fillDayPeriods(const icu::Locale &locale, FMTLocaleInfo &record) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    int32_t count = 0;
    const icu::UnicodeString *texts = U_SUCCESS(status) ? symbols.getAmPmStrings(count) : nullptr;
    FMTLocaleInfo fitted = record;
    if (texts != nullptr && count >= 2 &&
        putDesignator(viewOf(texts[0]), fitted.amText, fitted.amSize) &&
        putDesignator(viewOf(texts[1]), fitted.pmText, fitted.pmSize)) {
        record = fitted;
        return;
    }
    putDesignator(u"AM", record.amText, record.amSize);
    putDesignator(u"PM", record.pmText, record.pmSize);
}

// ---- Numbers and currency -------------------------------------------------

bool isNumberPatternChar(char16_t c) {
    return c == u'#' || c == u'0' || c == u',' || c == u'.' || c == u'@' ||
           (c >= u'1' && c <= u'9');
}

bool isSpace(char16_t c) { return c == u' ' || c == 0xA0 || c == 0x202F; }

// True when a space goes between the currency text and the number written
// beside it: the pattern has one, or the text ends on that side with a
// character that is not a symbol (a letter of an ISO code, "kr."'s dot),
// where ICU's currency spacing puts one.
bool needsSpace(const std::string &text, bool before, bool patternSpace) {
    if (patternSpace) return true;
    if (text.empty()) return false;
    const auto side = static_cast<unsigned char>(before ? text.back() : text.front());
    const int8_t type = u_charType(side);
    return type != U_CURRENCY_SYMBOL && type != U_MATH_SYMBOL && type != U_MODIFIER_SYMBOL &&
           type != U_OTHER_SYMBOL;
}

void fillCurrency(const icu::Locale &locale, const icu::DecimalFormatSymbols &symbols,
                  FMTLocaleInfo &record) {
    using Symbol = icu::DecimalFormatSymbols;
    std::optional<std::string> text =
        latin1Text(viewOf(symbols.getSymbol(Symbol::kCurrencySymbol)));
    if (!text || text->empty() || text->size() > sizeof record.currencyText) {
        text = latin1Text(viewOf(symbols.getSymbol(Symbol::kIntlCurrencySymbol)));
        if (!text || text->size() != 3) text = std::string();
    }
    std::memset(record.currencyText, 0, sizeof record.currencyText);
    std::memcpy(record.currencyText, text->data(), text->size());

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(locale, status));
    auto *decimal = dynamic_cast<icu::DecimalFormat *>(format.get());
    icu::UnicodeString patternText;
    if (U_SUCCESS(status) && decimal != nullptr) decimal->toPattern(patternText);
    std::u16string_view pattern = viewOf(patternText);
    pattern = pattern.substr(0, pattern.find(u';'));
    const size_t sign = pattern.find(u'\u00A4');
    size_t firstDigit = pattern.size();
    size_t lastDigit = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (!isNumberPatternChar(pattern[i])) continue;
        if (firstDigit == pattern.size()) firstDigit = i;
        lastDigit = i;
    }
    const bool before = sign == std::u16string_view::npos || sign < firstDigit;
    bool patternSpace = false;
    if (sign != std::u16string_view::npos) {
        const size_t from = before ? sign + 1 : lastDigit + 1;
        const size_t to = before ? firstDigit : sign;
        for (size_t i = from; i < to && i < pattern.size(); ++i)
            patternSpace = patternSpace || isSpace(pattern[i]);
    }
    record.currencyPlacement =
        static_cast<uint8_t>((before ? kCurrencyBefore : 0) |
                             (needsSpace(*text, before, patternSpace) ? kCurrencySpace : 0));
}

void fillNumberFields(const icu::Locale &locale, FMTLocaleInfo &record) {
    using Symbol = icu::DecimalFormatSymbols;
    UErrorCode status = U_ZERO_ERROR;
    const Symbol symbols(locale, status);
    record.decimalSeparator = '.';
    record.thousandsSeparator = ',';
    if (U_FAILURE(status)) return;
    record.decimalSeparator =
        separatorByte(viewOf(symbols.getSymbol(Symbol::kDecimalSeparatorSymbol))).value_or('.');
    record.thousandsSeparator =
        separatorByte(viewOf(symbols.getSymbol(Symbol::kGroupingSeparatorSymbol))).value_or(',');
    fillCurrency(locale, symbols, record);
}

FMTLocaleInfo recordOf(const icu::Locale &requested) {
    const icu::Locale locale = withRegion(requested);
    icu::Locale gregorian = locale;
    UErrorCode status = U_ZERO_ERROR;
    gregorian.setKeywordValue("calendar", "gregorian", status);

    FMTLocaleInfo record{};
    fillNumberFields(locale, record);
    fillDateFields(patternOf(std::unique_ptr<icu::DateFormat>(
                       icu::DateFormat::createDateInstance(icu::DateFormat::kShort, gregorian))),
                   record);
    const bool twelveHours = fillTimeFields(
        patternOf(std::unique_ptr<icu::DateFormat>(
            icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, gregorian))),
        record);
    // A locale on the 24-hour clock has empty AM and PM texts of size 0: a
    // non-zero PM size puts number formats on the 12-hour clock.
    if (twelveHours) fillDayPeriods(gregorian, record);
    return record;
}

// Records already made, by ICU's name of the locale: making one reads its data
// (most of a millisecond), and hosts switch between a few locales often.
// Bounded: past kMaxRemembered tags, records are made anew each time.
class RememberedRecords {
  public:
    bool find(const std::string &tag, FMTLocaleInfo &record) {
        std::lock_guard<std::mutex> holding(lock_);
        const auto found = records_.find(tag);
        if (found == records_.end()) return false;
        record = found->second;
        return true;
    }
    void keep(const std::string &tag, const FMTLocaleInfo &record) {
        std::lock_guard<std::mutex> holding(lock_);
        if (records_.size() < kMaxRemembered) records_.emplace(tag, record);
    }

  private:
    static constexpr size_t kMaxRemembered = 64;
    std::mutex lock_;
    std::map<std::string, FMTLocaleInfo> records_;
};

RememberedRecords &rememberedRecords() {
    static RememberedRecords records;
    return records;
}

}  // namespace

bool localeRecordOf(const char *tag, FMTLocaleInfo &record) {
    const std::optional<icu::Locale> locale = knownLocale(tag);
    if (!locale) return false;
    const std::string key = locale->getName();
    if (rememberedRecords().find(key, record)) return true;
    record = recordOf(*locale);
    rememberedRecords().keep(key, record);
    return true;
}

const FMTLocaleInfo &defaultLocaleRecord() {
    static const FMTLocaleInfo record = [] {
        FMTLocaleInfo made{};
        const bool known = localeRecordOf("en-US", made);
        assert(known && "ICU has data for en-US");
        (void)known;
        return made;
    }();
    return record;
}

std::string shortDateCode(const FMTLocaleInfo &record) {
    const std::string day = record.dayDigits == 2 ? "dd" : "d";
    const std::string month = record.monthDigits == 2 ? "mm" : "m";
    const std::string year = record.yearDigits == 4 ? "yyyy" : "yy";
    switch (record.dateOrder) {
        case kDayMonthYear:
            return day + "/" + month + "/" + year;
        case kYearMonthDay:
            return year + "/" + month + "/" + day;
        default:
            return month + "/" + day + "/" + year;
    }
}

bool localeRecordWithDayPeriods(const char *tag, FMTLocaleInfo &record) {
    const std::optional<icu::Locale> locale = knownLocale(tag);
    if (!locale) return false;
    const std::string key = std::string(locale->getName()) + "|day periods";
    if (rememberedRecords().find(key, record)) return true;
    if (!localeRecordOf(tag, record)) return false;
    if (record.pmSize == 0) {
        icu::Locale gregorian = withRegion(*locale);
        UErrorCode status = U_ZERO_ERROR;
        gregorian.setKeywordValue("calendar", "gregorian", status);
        fillDayPeriods(gregorian, record);
    }
    rememberedRecords().keep(key, record);
    return true;
}

namespace {

void appendUtf8(std::string &out, char16_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The format code of one field run of a date or time pattern; empty for a
// field format codes have no form of (eras, zones).
std::string codeOfField(const PatternRun &run) {
    const int n = run.count;
    switch (run.field) {
        case u'y':
        case u'Y':
        case u'u':
            return n == 2 ? "yy" : "yyyy";
        case u'M':
        case u'L':
            return std::string(static_cast<size_t>(n < 5 ? n : 5), 'm');
        case u'd':
            return n >= 2 ? "dd" : "d";
        case u'E':
        case u'c':
        case u'e':
            return n >= 4 ? "dddd" : "ddd";
        case u'h':
        case u'H':
        case u'K':
        case u'k':
            return n >= 2 ? "hh" : "h";
        case u'm':
            return n >= 2 ? "mm" : "m";
        case u's':
            return n >= 2 ? "ss" : "s";
        case u'a':
        case u'b':
        case u'B':
            return "AM/PM";
        default:
            return {};
    }
}

// A pattern as a format code: fields as codes, literal text quoted (the
// literal around a dropped field goes with it only when it is all spaces).
std::string codeOfPattern(std::u16string_view pattern) {
    std::string code;
    for (const PatternRun &run : splitPattern(pattern)) {
        if (run.field != 0) {
            code += codeOfField(run);
            continue;
        }
        std::string text;
        for (char16_t c : run.literal) {
            if (c == u'"') continue;
            appendUtf8(text, isDirectionMark(c) ? u' ' : c == 0x202F ? u' ' : c);
        }
        if (!text.empty()) code += "\"" + text + "\"";
    }
    return code;
}

std::string codeOf(const char *tag, bool date) {
    const std::optional<icu::Locale> locale = knownLocale(tag);
    if (!locale) return {};
    icu::Locale gregorian = withRegion(*locale);
    UErrorCode status = U_ZERO_ERROR;
    gregorian.setKeywordValue("calendar", "gregorian", status);
    std::unique_ptr<icu::DateFormat> format(
        date ? icu::DateFormat::createDateInstance(icu::DateFormat::kFull, gregorian)
             : icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, gregorian));
    return codeOfPattern(patternOf(std::move(format)));
}

}  // namespace

std::string longDateCode(const char *tag) { return codeOf(tag, true); }

std::string longTimeCode(const char *tag) { return codeOf(tag, false); }

}  // namespace qtx::host
