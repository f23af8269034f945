/*
 * The answers of the JSON API of `qtxfmt serve`, apart from HTTP: a status
 * and a JSON body for a format code and values (GET /api/format) and for a
 * workbook (POST /api/sheet). Every fault of the input is a JSON message
 * ({"error": "..."}) with a 4xx status, never an exception.
 *
 * They set the process-wide locale and time zone of the host stand-ins:
 * callers on several threads take turns (Site holds one lock for them).
 */
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "notation/notation.h"

namespace qtx::cli::serve {

struct Reply {
    int status = 200;
    std::string body;  // JSON
};

// The rules values are shown by: spreadsheets' display rules (the default)
// or the library's stored-format rules.
using notation::Rules;

// The most values one request formats.
constexpr std::size_t kMaxValues = 1000;

struct FormatQuery {
    std::string code;
    std::vector<std::string> values;  // numbers, ISO dates and times, or text
    std::string locale = "en-US";
    std::optional<std::string> dateSystem;  // 1900 (default), 1904
    Rules rules = Rules::Display;
};

// {"results": [{"value": V, "text": T, "colour": "Red"|null, "rgb": "#FF0000"|null}]}
// in the order of the values; a value that names no real date (2023-02-29)
// or is not UTF-8 has "text": null and an "error". A bad code is status 400
// with {"error": "bad format code: ...", "position": N} (N counts characters
// from 1); a bad locale or date system is 400 with {"error": "..."}.
Reply formatReply(const FormatQuery &query);

// The shape of the text of a workbook's sheets.
struct SheetQuery {
    std::string locale = "en-US";
    Rules rules = Rules::Display;
    std::size_t maxRows = 1000;                        // rows of each sheet
    std::size_t maxTextBytes = std::size_t{32} << 20;  // shown text of all sheets together
};

// {"sheets": [{"name": N, "rows": [["A1", "B1"], ...], "truncated": false}],
//  "notices": ["Sheet1!C4: format \"...\" not supported (...), shown as General"]}
// from the bytes of a workbook: the first maxRows rows of every sheet; a sheet
// cut short by maxRows or by maxTextBytes is "truncated": true. A damaged or
// unknown file is status 400 with {"error": "..."} naming the part.
Reply sheetReply(std::string bytes, const SheetQuery &query);

// {"error": message}
std::string errorBody(const std::string &message);

}  // namespace qtx::cli::serve
