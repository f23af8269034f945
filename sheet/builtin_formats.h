// The number formats a workbook names by id alone (numFmtId 0-49 without a
// numFmt record), with the codes a spreadsheet uses for them under en-US.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qtx::sheet {

// The code of a built-in id; "General" for ids without one (23-36 are
// East Asian forms that an en-US spreadsheet shows as General, and ids
// above 49 that no numFmt record defines).
std::string_view builtinFormatCode(uint32_t numFmtId);

// The code of a built-in id as a spreadsheet under a locale shows it: the
// short date (14) and the short date and time (22) take the locale's short
// date code (DALocaleShortDateCode: "dd/mm/yyyy" for de-DE); every other id
// is builtinFormatCode's. With `eastAsianDates` (the display rules) the
// East Asian date ids 27-31, 36 and 50-58 are the locale's short date too,
// and the time ids 32-35 h:mm:ss, as LibreOffice shows them outside East
// Asian locales; without it they are General.
std::string localBuiltinFormatCode(uint32_t numFmtId, std::string_view shortDateCode,
                                   bool eastAsianDates = false);

}  // namespace qtx::sheet
