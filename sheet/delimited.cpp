// Delimited rows; see delimited.h.
#include "sheet/delimited.h"

#include <cstdio>

namespace qtx::sheet {

namespace {

// Whether the field holds the delimiter, a quote or a line break: one look
// at each byte (this runs for every cell).
bool needsQuotes(const std::string &field, char delimiter) {
    for (const char c : field)
        if (c == delimiter || c == '"' || c == '\r' || c == '\n') return true;
    return false;
}

void appendQuoted(std::string &out, const std::string &field, char delimiter) {
    if (!needsQuotes(field, delimiter)) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void appendJsonString(std::string &out, const std::string &field) {
    out += '"';
    for (char c : field) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += '"';
}

}  // namespace

void appendRow(std::string &out, const std::vector<std::string> &cells, RowFormat format) {
    if (format == RowFormat::Json) {
        out += '[';
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i) out += ',';
            appendJsonString(out, cells[i]);
        }
        out += "]\n";
        return;
    }
    const char delimiter = format == RowFormat::Csv ? ',' : '\t';
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += delimiter;
        appendQuoted(out, cells[i], delimiter);
    }
    out += '\n';
}

}  // namespace qtx::sheet
