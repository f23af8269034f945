/*
 * The named pieces of a date/time text (--weekday, --day, --month, --year,
 * --time, --12h, --units, --sep, --order) as the flags word and the layout
 * word of FMTFormatDateTime.
 */
#pragma once

#include <cstdint>
#include <string>

#include "cli/args.h"

namespace qtx::cli {

// clang-format off
#define QTX_CLI_PIECE_OPTIONS                                                                  \
    {"weekday", true}, {"day", false}, {"month", true}, {"year", true}, {"time", true},        \
    {"12h", false}, {"units", false}, {"sep", true}, {"order", true}
// clang-format on

extern const char *const kPiecesHelp;

struct DateTimeWords {
    uint32_t flags = 0;   // FMTDT_* bits
    uint32_t layout = 0;  // five 3-bit positions: weekday, month, day, year, time
};

// Without any piece option, a date shows day, short month and four-digit
// year, and a time hours, minutes and seconds.
bool datePieces(const Arguments &args, uint32_t displayType, DateTimeWords &words,
                std::string &error);

}  // namespace qtx::cli
