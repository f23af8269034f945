// The locale record (FMTLocaleInfo) of a locale, made from its CLDR data.
#pragma once

#include <string>

#include "qtxfmt.h"

namespace qtx::host {

// Fills record for a BCP 47 tag ICU has data for; false, with record
// unchanged, for any other tag (see knownLocale).
bool localeRecordOf(const char *tag, FMTLocaleInfo &record);

// The record of the locale every new option set starts with (en-US), made
// once per process.
const FMTLocaleInfo &defaultLocaleRecord();

// The spreadsheet format code of the record's short date: the order, the
// day and month digits, a four-digit year, '/' for the locale's date
// separator ("m/d/yyyy", "dd/mm/yyyy", "yyyy/mm/dd").
std::string shortDateCode(const FMTLocaleInfo &record);

// The record of a tag with its day periods as AM and PM texts whatever its
// clock; false for a refused tag.
bool localeRecordWithDayPeriods(const char *tag, FMTLocaleInfo &record);

// The spreadsheet format codes of a tag's long date (CLDR's full date
// pattern) and long time (its medium time pattern), literals quoted; empty
// for a refused tag.
std::string longDateCode(const char *tag);
std::string longTimeCode(const char *tag);

}  // namespace qtx::host
