// Which rules the text of a format code is shown by: the display rules the
// front ends show by default, or the library's stored-format rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "qtxfmt.h"

namespace qtx::notation {

// The rules a code's text is shown by. Display (what the front ends show
// by default): the text spreadsheets show, where it differs from the
// stored-format rules (README, Format codes, lists every point). Library:
// the stored-format rules of the engine's own documents, the text the
// library gives any engine. The display rules are carried to FMTFormatNumber
// in the compiled format's numberFlags (FMTNUM_DISPLAY_RULES), which only the
// front ends' calls hold.
enum class Rules : uint8_t { Display, Library };

// "display" or "library"; nothing for any other name.
std::optional<Rules> rulesNamed(std::string_view name);
const char *nameOfRules(Rules rules);

// How General numbers are written under the display rules: as a cell shows
// them (at most 11 characters), or in full (up to 15 significant digits, as
// spreadsheets write General numbers to CSV).
enum class GeneralWidth : uint8_t { Cell, Full };

struct NotationOptions {
    Rules rules = Rules::Library;
    GeneralWidth general = GeneralWidth::Cell;
    // The locale's long date and long time as format codes, which the
    // display rules show for [$-F800] and [$-F400] in place of the rest of
    // their section (DALocaleLongDateCode, DALocaleLongTimeCode); en-US's
    // unless a front end gives its locale's.
    std::string longDateCode = "dddd\", \"mmmm\" \"d\", \"yyyy";
    std::string longTimeCode = "h\":\"mm\":\"ss\" \"AM/PM";
};

// The numberFlags of FMTFormatNumber for a value shown as General (the
// format id FMT_NO_ITEM) under these options.
uint32_t generalNumberFlags(const NotationOptions &options);

}  // namespace qtx::notation
