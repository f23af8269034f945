// Rows of cell texts as delimited lines: CSV (RFC 4180: fields with the
// delimiter, quotes or line breaks quoted, quotes doubled), TSV (the same
// with tabs) and JSON (one array of strings per line).
#pragma once

#include <string>
#include <vector>

namespace qtx::sheet {

enum class RowFormat { Csv, Tsv, Json };

// Appends one row and its line end ("\n") to out.
void appendRow(std::string &out, const std::vector<std::string> &cells, RowFormat format);

}  // namespace qtx::sheet
