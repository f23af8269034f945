// Handlers of the numeric format codes 0x100 to 0x10d: digit placeholders
// with right-aligned integer digits, rounding half up on the digit string,
// grouping, exponent digits and the small codes (percent, currency, ...).
#pragma once

#include "format/pass.h"

namespace qtx::format {

void writeDigitPlaceholder(OutputPass &pass);  // 0x100, 0x101, 0x102
void writeDecimalPoint(OutputPass &pass);      // 0x103 in a number format
void writePercentSign(OutputPass &pass);       // 0x104
void writeValueText(OutputPass &pass);         // 0x105 and 0x10d
void maskDigits(OutputPass &pass);             // 0x106
void writeLiteralChar(OutputPass &pass);       // 0x107
void writeRepeatChar(OutputPass &pass);        // 0x108
void writeCurrency(OutputPass &pass);          // 0x109
void requestGrouping(OutputPass &pass);        // 0x10a
void writeExponent(OutputPass &pass);          // 0x10b
void writeBoolean(OutputPass &pass);           // 0x10c

// Writes the integer digits the placeholders have not taken, at once.
void flushIntegerDigits(OutputPass &pass);
// Copies surplus integer digits before a literal inside the integer part,
// so that the digits after it line up with the remaining placeholders.
void flushSurplusBeforeLiteral(OutputPass &pass);

}  // namespace qtx::format
