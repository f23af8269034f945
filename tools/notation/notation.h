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
#ifndef QTX_NOTATION_H
#define QTX_NOTATION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "qtxfmt.h"

namespace qtx::notation {

struct NotationError {
    std::size_t position = 0; // character position, from 1
    std::string message;      // "unclosed quote", "unsupported: fractional seconds", ...

    // "unclosed quote at 4"
    std::string describe() const;
};

struct CompiledFormat {
    // Item id of the first item of the run: the formatId of FMTFormatNumber.
    uint32_t formatId = FMT_NO_ITEM;
    // The text section (the fourth section, or a sole section holding '@')
    // is registered in the tag table under textTag with FMT_CHANGE_FORMAT, so
    // FMTFormatText(..., textTag, valueId, FMTTEXT_FORMAT) applies it.
    // textTag equals formatId; FMT_NO_ITEM when the format has no text section.
    uint32_t textTag = FMT_NO_ITEM;
    // What the stored format cannot hold, for the caller to apply to every
    // value: the numberFlags argument of FMTFormatNumber (the short-exponent
    // bit for "E+0"), and through valueForFormat the thousands scale of
    // trailing commas ("#,##0," shows thousands).
    uint32_t numberFlags = 0;
    // Per number section (up to four): how many times the value is divided
    // by 1000 before it is formatted.
    uint8_t sectionScale[4] = {0, 0, 0, 0};
};

struct NotationResult {
    bool ok = false;
    CompiledFormat format; // meaningful when ok
    NotationError error;   // meaningful when !ok
};

// Compiles UTF-8 format-code text into the store (items in section 0,
// literal characters in section 2, condition operands in section 0x11, the
// text section's tag record in section 16).
NotationResult compileNotation(CHHANDLE store, std::string_view utf8);

// The value to hand FMTFormatNumber for `value`: divided by the thousands
// scale of the section that `value` goes to, exactly in its decimal digits.
double valueForFormat(const CompiledFormat &format, double value);

// One line per item of the run that starts at formatId (following the chain
// through every section, at most maxItems items), in the mnemonic form the
// tests use: "0 . 0 0", "'kg'", "if<0 ->2 magnitude", "section 2", "end".
std::string describeRun(CHHANDLE store, uint32_t formatId, std::size_t maxItems = 4096);

} // namespace qtx::notation

#endif
