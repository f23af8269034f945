// The General text as spreadsheets show it: the display rules' General, in
// the width of a cell (at most 11 characters besides the sign, scientific
// with a two-digit exponent beyond) or in full (up to 15 significant digits,
// as spreadsheets write General to CSV). The stored-format rules' General is
// in digits.h.
#pragma once

#include <cstdint>

#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::format {

enum class GeneralWidth {
    Cell,  // at most 11 characters and the sign: 0.333333333, 1.23457E+11
    Full,  // 15 significant digits: 0.333333333333333, 123456700000
};

// Writes the General text of `value` (finite) into `out`; false when the
// digit conversion fails, with nothing written.
bool writeSpreadsheetGeneral(double value, GeneralWidth width, FMTWCHAR decimalSeparator,
                             TextWriter &out);

}  // namespace qtx::format
