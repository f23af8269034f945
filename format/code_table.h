// What each format code is: the one table the compiler, the handler tables
// of the output pass and the tests derive their knowledge of codes from.
//
// A row per code from FC_DIGIT_ZERO to FC_ELAPSED_MINUTES, the unassigned
// codes among them included (they take a slot and do nothing). Adding a code:
// its FC_ constant in include/qtxfmt.h, its row here, its handler in its
// subsystem and its entry in join/dispatch.cpp; static_asserts there and in
// datetime/codes.cpp hold the handler tables to this one.
#pragma once

#include <cstdint>
#include <iterator>

#include "qtxfmt.h"

namespace qtx::format {

// The part of a date or time a code writes, for the ISO text that may
// replace what the codes wrote.
enum class CodeMark : uint8_t { kNone, kDate, kTime };

struct CodeInfo {
    uint32_t code;
    uint32_t compiledFlags;  // CF_* bits the code sets when it is compiled
    CodeMark mark;           // the part it marks as shown when it writes
    bool readsDigits;        // reads the digit string in a date and time format
    bool writesOutput;       // has a handler in the output pass
};

constexpr uint32_t kCodeTableFirst = FC_DIGIT_ZERO;

// clang-format off
constexpr CodeInfo kCodeTable[] = {
    // code                    compiled flags                      mark             digits output
    {FC_DIGIT_ZERO,            CF_DIGITS,                          CodeMark::kNone, true,  true},
    {FC_DIGIT_OPTIONAL,        CF_DIGITS,                          CodeMark::kNone, true,  true},
    {FC_DIGIT_SPACE,           CF_DIGITS,                          CodeMark::kNone, true,  true},
    // A date and time format writes its points as '.'.
    {FC_DECIMAL_POINT,         0,                                  CodeMark::kNone, false, true},
    {FC_PERCENT,               CF_PERCENT,                         CodeMark::kNone, true,  true},
    {FC_VALUE_TEXT,            0,                                  CodeMark::kNone, true,  true},
    {FC_MASK_DIGITS,           0,                                  CodeMark::kNone, true,  true},
    {FC_LITERAL_CHAR,          0,                                  CodeMark::kNone, true,  true},
    {FC_REPEAT_CHAR,           0,                                  CodeMark::kNone, true,  true},
    {FC_CURRENCY,              0,                                  CodeMark::kNone, true,  true},
    {FC_THOUSANDS,             0,                                  CodeMark::kNone, true,  true},
    {FC_EXPONENT,              CF_EXPONENT,                        CodeMark::kNone, true,  true},
    {FC_BOOLEAN,               0,                                  CodeMark::kNone, true,  true},
    {FC_GENERAL,               CF_GENERAL | CF_DIGITS,             CodeMark::kNone, true,  true},
    {0x10E,                    0,                                  CodeMark::kNone, true,  false},
    {0x10F,                    0,                                  CodeMark::kNone, true,  false},
    {0x110,                    0,                                  CodeMark::kNone, true,  false},
    // The fraction codes: the fraction text is written before the pass.
    {FC_FRACTION_1DIGIT,       CF_FRACTION,                        CodeMark::kNone, true,  false},
    {FC_FRACTION_2DIGITS,      CF_FRACTION,                        CodeMark::kNone, true,  false},
    {FC_FRACTION_3DIGITS,      CF_FRACTION,                        CodeMark::kNone, true,  false},
    {FC_FRACTION_HALVES,       CF_FRACTION,                        CodeMark::kNone, true,  false},
    {FC_FRACTION_QUARTERS,     CF_FRACTION,                        CodeMark::kNone, true,  false},
    {FC_FRACTION_EIGHTHS,      CF_FRACTION,                        CodeMark::kNone, true,  false},
    {FC_FRACTION_SIXTEENTHS,   CF_FRACTION,                        CodeMark::kNone, true,  false},
    {FC_FRACTION_TENTHS,       CF_FRACTION,                        CodeMark::kNone, true,  false},
    {FC_FRACTION_HUNDREDTHS,   CF_FRACTION,                        CodeMark::kNone, true,  false},
    // E-'s modifier, read by the exponent code under the display rules.
    {FCX_SIGN_IF_NEGATIVE,     0,                                  CodeMark::kNone, true,  false},
    // A fixed denominator's modifier, read by the display rules' fraction writer.
    {FCX_FIXED_DENOMINATOR,    0,                                  CodeMark::kNone, true,  false},
    {0x11C,                    0,                                  CodeMark::kNone, true,  false},
    {0x11D,                    0,                                  CodeMark::kNone, true,  false},
    {0x11E,                    0,                                  CodeMark::kNone, true,  false},
    {0x11F,                    0,                                  CodeMark::kNone, true,  false},
    // The date and time codes write from the date and time fields alone.
    {FC_DAY_NAME_SHORT,        CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_DAY_2,                 CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_DAY,                   CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_MONTH_2,               CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_MONTH,                 CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_MONTH_NAME,            CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_MONTH_NAME_SHORT,      CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_YEAR_4,                CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_YEAR_2,                CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_HOUR_2,                CF_DATETIME,                        CodeMark::kTime, false, true},
    {FC_HOUR,                  CF_DATETIME,                        CodeMark::kTime, false, true},
    {FC_MINUTE_2,              CF_DATETIME,                        CodeMark::kTime, false, true},
    {FC_MINUTE,                CF_DATETIME,                        CodeMark::kTime, false, true},
    {FC_SECOND_2,              CF_DATETIME,                        CodeMark::kTime, false, true},
    // The notation compiler's own codes (FCX_*) write only under the bits
    // that allow them, and set their marks there themselves.
    {FCX_ELAPSED_SECONDS,      0,                                  CodeMark::kNone, false, true},
    {FC_AMPM,                  CF_DATETIME,                        CodeMark::kTime, false, true},
    // The date separator alone makes no date: it sets no CF_DATE.
    {FC_DATE_SEPARATOR,        CF_DATETIME,                        CodeMark::kDate, false, true},
    {FC_TIME_SEPARATOR,        CF_DATETIME,                        CodeMark::kTime, false, true},
    {FC_HOUR24,                CF_HOUR24,                          CodeMark::kNone, false, false},
    {FC_DAY_NAME,              CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_LONG_DATE,             CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FC_SHORT_DATE,            CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FCX_UNPADDED,             0,                                  CodeMark::kNone, false, true},
    {FCX_TWO_DIGITS,           0,                                  CodeMark::kNone, false, true},
    {FCX_LETTER_UPPER,         0,                                  CodeMark::kNone, false, true},
    {FCX_LETTER_LOWER,         0,                                  CodeMark::kNone, false, true},
    {FC_MONTH_INITIAL,         CF_DATE | CF_DATETIME,              CodeMark::kDate, false, true},
    {FCX_SECOND_DIGIT,         0,                                  CodeMark::kNone, false, true},
    // FC_ELAPSED turns the hour code after it into an elapsed count.
    {FC_ELAPSED,               CF_ELAPSED | CF_DATE | CF_DATETIME, CodeMark::kNone, false, false},
    {FC_ELAPSED_MINUTES,       CF_ELAPSED | CF_DATE | CF_DATETIME, CodeMark::kTime, false, true},
};
// clang-format on

constexpr uint32_t kCodeTableSize = static_cast<uint32_t>(std::size(kCodeTable));

constexpr bool codeTableIsDense() {
    for (uint32_t i = 0; i < kCodeTableSize; ++i)
        if (kCodeTable[i].code != kCodeTableFirst + i) return false;
    return true;
}
static_assert(codeTableIsDense(), "one row per code, in order");

// The row of `code`, or null for a code beyond the table.
constexpr const CodeInfo *codeInfo(uint32_t code) {
    const uint32_t index = code - kCodeTableFirst;  // codes below the first wrap to large
    return index < kCodeTableSize ? &kCodeTable[index] : nullptr;
}

// The CF_* flags `code` sets when it is compiled (0 beyond the table).
constexpr uint32_t flagsOfCode(uint32_t code) {
    const CodeInfo *info = codeInfo(code);
    return info != nullptr ? info->compiledFlags : 0u;
}

constexpr CodeMark markOfCode(uint32_t code) {
    const CodeInfo *info = codeInfo(code);
    return info != nullptr ? info->mark : CodeMark::kNone;
}

// Whether the slot of `code` reads the digit string in a date and time
// format. Codes beyond the table read nothing; those below it, which no
// format holds, count as numeric codes.
constexpr bool codeReadsDigits(uint32_t code) {
    const CodeInfo *info = codeInfo(code);
    return info != nullptr ? info->readsDigits : code < kCodeTableFirst;
}

// The notation compiler's own codes (FCX_*): their handlers write only when
// the call's numberFlags allow them (FMTNUM_NOTATION_CODES or
// FMTNUM_DISPLAY_RULES); for any other call they are unassigned codes.
constexpr bool isNotationCode(uint32_t code) {
    return code == FCX_ELAPSED_SECONDS || code == FCX_UNPADDED || code == FCX_TWO_DIGITS ||
           code == FCX_LETTER_UPPER || code == FCX_LETTER_LOWER || code == FCX_SECOND_DIGIT ||
           code == FCX_SIGN_IF_NEGATIVE;
}

// Whether `code` has a handler in the output pass.
constexpr bool codeWritesOutput(uint32_t code) {
    const CodeInfo *info = codeInfo(code);
    return info != nullptr && info->writesOutput;
}

}  // namespace qtx::format
