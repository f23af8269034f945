// Delimited rows; see delimited.h.
#include "sheet/delimited.h"

#include <cstdio>

namespace qtx::sheet {

namespace {

// The bytes that make a field quoted: the delimiter, a quote and the line
// breaks, one table per delimiter (this is looked up for every byte).
struct QuotedBytes {
    bool byte[256];
};

constexpr QuotedBytes quotedBytesOf(char delimiter) {
    QuotedBytes table{};
    for (const char c : {delimiter, '"', '\r', '\n'})
        table.byte[static_cast<unsigned char>(c)] = true;
    return table;
}

constexpr QuotedBytes kCsvQuoted = quotedBytesOf(',');
constexpr QuotedBytes kTsvQuoted = quotedBytesOf('\t');

bool needsQuotes(const std::string &field, const QuotedBytes &quoted) {
    for (const char c : field)
        if (quoted.byte[static_cast<unsigned char>(c)]) return true;
    return false;
}

void appendQuoted(std::string &out, const std::string &field) {
    out += '"';
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A delimited line: every field that needs no quotes (most) copied as it is.
void appendDelimited(std::string &out, const std::vector<std::string> &cells, char delimiter) {
    const QuotedBytes &quoted = delimiter == ',' ? kCsvQuoted : kTsvQuoted;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out += delimiter;
        if (needsQuotes(cells[i], quoted))
            appendQuoted(out, cells[i]);
        else
            out.append(cells[i]);
    }
    out += '\n';
}

void appendJsonString(std::string &out, const std::string &field) {
    out += '"';
    for (char c : field) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the control
        // character test below; as unsigned they are copied unchanged.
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
            // The escape takes six characters and the closing zero, so eight bytes are enough.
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
    appendDelimited(out, cells, format == RowFormat::Csv ? ',' : '\t');
}

}  // namespace qtx::sheet
