/*
 * One value formatted with a compiled format code, as the number and text
 * subcommands and the page of `qtxfmt serve` show it: a number (or a date's
 * serial value) through FMTFormatNumber, a text through the code's text
 * section with FMTFormatText.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/session.h"
#include "notation/notation.h"
#include "qtxfmt.h"
#include "qtxut_host.h"

namespace qtx::cli {

// FMTFormatNumber writes at most 255 characters and a terminator.
constexpr uint32_t kNumberTextRoom = 256;

struct FormattedNumber {
    FMTWCHAR text[kNumberTextRoom];
    uint32_t length = 0;     // units of text, at most kNumberTextRoom - 1
    uint32_t attribute = 0;  // the section's colour (a palette index), 0 for none
};

// `value` through `format` (compiled into `store`) in the session's date
// system and options. Inline: the number command calls it for every value.
inline void formatNumber(const Session &session, CHHANDLE store, UTCACHE cache,
                         const notation::CompiledFormat &format, double value,
                         FormattedNumber &out) {
    FMTWCHAR work[kNumberTextRoom];
    uint32_t userValue = 0;
    out.attribute = 0;
    const DateSystem &dates = session.dates();
    const notation::FormatInput in = notation::formatInputFor(format, value);
    const uint32_t length = FMTFormatNumber(
        nullptr, store, out.text, kNumberTextRoom, in.formatId, in.value, dates.base, dates.flags,
        format.numberFlags, &out.attribute, &userValue, cache, work, 0, session.options());
    out.length = length < kNumberTextRoom ? length : kNumberTextRoom - 1;
}

// The UTF-8 `value` through the text section registered under `textTag`
// (FMT_NO_ITEM: the value as it is), appended to `out` as UTF-16 (at most
// FMTTEXT_ROOM units; a longer value is cut at a character boundary). Adds
// one text item to the store. False, with the message of a value that is
// not UTF-8, and nothing appended.
bool formatText(CHHANDLE store, uint32_t textTag, std::string_view value, std::u16string &out,
                std::string &error);

}  // namespace qtx::cli
