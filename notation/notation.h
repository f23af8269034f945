/*
 * Format codes as people write them ("#,##0.00;(#,##0.00)", "d mmm yyyy",
 * "# ?/?", "[h]:mm") compiled into item runs of a chunk store, the form in
 * which FMTFormatNumber and FMTFormatText read formats.
 *
 * The compiler writes nothing to the store unless the whole text compiles.
 * Any byte sequence gives either a format or an error naming the problem and
 * the character position (counted in Unicode characters from 1) where it was
 * found.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "notation/error.h"       // NotationError, part of this interface
#include "notation/locale_ids.h"  // Windows locale ids, part of this interface
#include "notation/palette.h"     // the colours of [Red] .. [Color56], part of this interface
#include "notation/rules.h"       // Rules, NotationOptions, part of this interface
#include "notation/unicode.h"     // the UTF-8/UTF-16 conversions, part of this interface
#include "qtxfmt.h"

namespace qtx::notation {

// One way a value reaches a section, in the order the run tries them: the
// comparison (FMTCOND_LT .. FMTCOND_NE) against operand holds, and the
// section gets the value (keepSign) or its magnitude.
struct SectionRoute {
    uint32_t comparison = FMTCOND_LT;
    double operand = 0.0;
    uint8_t section = 0;  // an index of sectionScale, or kNoSection
    bool keepSign = true;
};

// The route or fallback of a value that no section of the code shows:
// General, or the overflow text ###### of a format whose sections all have
// conditions.
constexpr uint8_t kNoSection = 0xFF;
constexpr std::size_t kMaxRoutes = 6;

struct CompiledFormat {
    // Item id of the first item of the run: the formatId of FMTFormatNumber.
    uint32_t formatId = FMT_NO_ITEM;
    // The text section (the fourth section, or a last section of literal
    // text and '@', the only section included) is registered in the tag
    // table under textTag with FMT_CHANGE_FORMAT, so
    // FMTFormatText(..., textTag, valueId, FMTTEXT_FORMAT) applies it.
    // textTag equals formatId; FMT_NO_ITEM when the format has no text section.
    uint32_t textTag = FMT_NO_ITEM;
    // The colour of the text section (a palette index, as FMTFormatNumber
    // hands back a number section's), 0 for none: FMTFormatText gives none.
    uint32_t textAttribute = 0;
    // What the stored format cannot hold, for the caller to apply to every
    // value: the numberFlags argument of FMTFormatNumber (the short-exponent
    // bit for "E+0"), and through formatIdForValue and valueForFormat the
    // thousands scale of trailing commas ("#,##0," shows thousands).
    uint32_t numberFlags = 0;
    // Per number section (up to four, as written): how many times the value
    // is divided by 1000 before it is formatted.
    uint8_t sectionScale[4] = {0, 0, 0, 0};
    // Per scaled section: the run that formats that section alone.
    uint32_t sectionFormatId[4] = {FMT_NO_ITEM, FMT_NO_ITEM, FMT_NO_ITEM, FMT_NO_ITEM};
    // How the run at formatId sends values to sections: the first route
    // that holds, else fallbackSection with the value as it is.
    SectionRoute routes[kMaxRoutes];
    uint8_t routeCount = 0;
    uint8_t fallbackSection = kNoSection;
    // Under the display rules, the locale a [$-407] of the code names (its
    // first): the front end formats with that locale's separators, currency
    // and words. Empty without one, for an id the compiler does not know,
    // and under the library's rules (which drop the id).
    std::string_view localeTag;
};

struct NotationResult {
    bool ok = false;
    CompiledFormat format;  // meaningful when ok
    NotationError error;    // meaningful when !ok
};

// Compiles UTF-8 format-code text into the store (items in section 0,
// literal characters in section 2, condition operands in section 0x11, the
// text section's tag record in section 16).
// The options choose the rules; the compiled format's numberFlags carry
// them to FMTFormatNumber.
NotationResult compileNotation(CHHANDLE store, std::string_view utf8,
                               const NotationOptions &options = {});

// What to hand FMTFormatNumber for `value` (with format.numberFlags):
//
//   const FormatInput in = formatInputFor(f, v);
//   FMTFormatNumber(..., in.formatId, in.value, ..., f.numberFlags, ...)
//
// For most formats these are formatId and the value itself. A value that
// goes to a section with scaling commas is divided by its thousands scale
// (exactly in its 15 significant decimal digits, so 3000000 shows 3 and
// not 2.99999...) and formatted with that section's own run, since the
// conditions of the whole run compare the value as written ("[>=1000]0,").
struct FormatInput {
    uint32_t formatId = FMT_NO_ITEM;
    double value = 0.0;
};
FormatInput formatInputFor(const CompiledFormat &format, double value);
// Its two halves: the run, and the value.
uint32_t formatIdForValue(const CompiledFormat &format, double value);
double valueForFormat(const CompiledFormat &format, double value);

// One line per item of the run that starts at formatId (following the chain
// through every section, at most maxItems items), in the mnemonic form the
// tests use: "0 . 0 0", "'kg'", "if<0 ->2 magnitude", "section 2", "end".
std::string describeRun(CHHANDLE store, uint32_t formatId, std::size_t maxItems = 4096);

}  // namespace qtx::notation
