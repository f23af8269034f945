// Fractions as spreadsheets show them (the display rules): the nearest
// fraction whose denominator fits the code's digits (# ??/?? of 0.456 is
// 31/68), fixed denominators unreduced (# ?/8 of 0.25 is 2/8), every '?'
// that no digit fills a space (# ??/?? of -1.2 is "-1  1/5 "), a whole
// number's fraction as spaces, and without the integer placeholder an
// improper fraction (??/?? of 12.3 is 123/10). The stored-format rules'
// fractions are in fraction.h.
#pragma once

#include <cstdint>

#include "format/compiled.h"
#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::format {

// Writes the fraction text of `value` (finite: the caller sees to it) for the record's fraction
// code; `mixed` when the code has its integer placeholder ("# ?/?").
void writeSpreadsheetFraction(double value, uint32_t fractionCode, bool mixed, TextWriter &out);

}  // namespace qtx::format
