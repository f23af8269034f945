// The AM or PM designator of the locale record, as both date and time
// formatters write it.
#pragma once

#include <cstdint>

#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::datetime {

// Appends the AM text for an hour below 12, else the PM text. A size of 0
// to 2 means 8-bit text up to its zero byte; a larger size means that many
// bytes of 16-bit characters (at most the 8 bytes of the field, up to a 0
// character). Returns true when the text was 16-bit.
bool putDesignator(int64_t hour, const FMTLocaleInfo &locale, format::TextWriter &out);

}  // namespace qtx::datetime
