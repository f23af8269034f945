/*
 * The number styles of an OpenDocument spreadsheet (number:number-style,
 * currency-, percentage-, date-, time-, boolean- and text-style) translated
 * into the format code that shows the same text, so that their cells go
 * through the same compiler and formatter as every other workbook's:
 *
 *     <number:number-style style:name="N4">
 *       <number:number number:decimal-places="2" number:min-integer-digits="1"
 *                      number:grouping="true"/>
 *     </number:number-style>                               -> #,##0.00
 *
 * A style's style:map conditions become sections: the usual sign maps
 * (value()>=0; value()>0 and value()<0; and value()=0 before a text
 * section) the plain sections of a code, any other condition a [<100]
 * condition. Elements are fed one at a time by the part's handler.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qtx::sheet::ods {

enum class StyleKind { Number, Currency, Percentage, Date, Time, Boolean, Text };

struct StyleMap {
    std::string condition;  // "value()>=0"
    std::string styleName;  // the style it applies
};

// One number style: the code of its own body, and the maps it names.
struct NumberStyle {
    StyleKind kind = StyleKind::Number;
    std::string body;  // "#,##0.00", "\"Total: \"General", "@"
    std::vector<StyleMap> maps;
};

// The format code of a style, its maps resolved among `styles` (a mapped
// style's own maps are not followed). General when the style is unknown.
std::string formatCodeOf(const std::string &name, const std::map<std::string, NumberStyle> &styles);

// Reads number styles from a part's events. start()/end()/text() take local
// names; they return false for events outside a number style.
class NumberStyleReader {
  public:
    // At most maxStyles styles of maxCodeBytes each, maxTotalBytes in all.
    NumberStyleReader(std::map<std::string, NumberStyle> &styles, std::size_t maxStyles,
                      std::size_t maxCodeBytes, uint64_t maxTotalBytes);

    // Attributes as expat hands them (qualified names, values).
    bool start(std::string_view name, const char **attributes);
    bool end(std::string_view name);
    bool text(std::string_view chars);
    // Why the part is refused (too many styles, a code too long); empty when
    // it is not.
    const std::string &fault() const { return fault_; }

  private:
    void element(std::string_view name, const char **attributes);
    void appendLiteral(std::string_view text);
    void appendDigits(const char **attributes);
    void appendScientific(const char **attributes);
    void appendFraction(const char **attributes);
    void appendCalendar(std::string_view name, const char **attributes);

    std::map<std::string, NumberStyle> &styles_;
    std::size_t maxStyles_;
    std::size_t maxCodeBytes_;
    uint64_t maxTotalBytes_;
    uint64_t totalBytes_ = 0;
    bool inStyle_ = false;
    int depth_ = 0;  // elements open inside the style
    std::string name_;
    NumberStyle style_;
    bool truncateOnOverflow_ = true;
    bool firstTimePart_ = true;
    std::string language_;  // "[$-407]" of the style's language and country
    // Character data of the element being read (number:text, fill-character,
    // currency-symbol, embedded-text).
    std::string textName_;
    std::string chars_;
    std::string currencyLocale_;
    // number:number with embedded texts: its attributes kept until its end.
    bool inNumber_ = false;
    int embeddedPosition_ = 0;
    std::vector<std::pair<int, std::string>> embedded_;
    std::vector<std::string> numberAttributes_;
    std::string fault_;
};

// The locale part of a code's [$sym-LCID] for a language and country
// ("de", "DE" -> "-407"); empty for a pair without one here.
std::string localeTagOf(std::string_view language, std::string_view country);

}  // namespace qtx::sheet::ods
