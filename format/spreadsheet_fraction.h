// Fractions as spreadsheets show them (the display rules): the nearest
// fraction whose denominator fits the code's digits (# ??/?? of 0.456 is
// 31/68), fixed denominators unreduced (# ?/8 of 0.25 is 2/8), every '?'
// that no digit fills a space (# ??/?? of -1.2 is "-1  1/5 "), a whole
// number's fraction as spaces, and without the integer placeholder an
// improper fraction (??/?? of 12.3 is 123/10); an integer placeholder '0'
// shows a zero whole part (0 ?/3 of 0.25 is "0 1/3"). The stored-format rules'
// fractions are in fraction.h.
#pragma once

#include <cstdint>

#include "format/compiled.h"
#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::format {

// Writes the fraction text of `value` (finite: the caller sees to it) for the record's fraction:
// its fraction code, or the fixed denominator an FCX_FIXED_DENOMINATOR before it spells
// ("# ??/50"); with an integer placeholder ("# ?/?", "0 ?/?") a whole part, else improper.
void writeSpreadsheetFraction(double value, const FMTCompiledFormat &record, TextWriter &out);

}  // namespace qtx::format
