/*
 * Buffered standard output for the subcommands (one fwrite per 64 KiB, so a
 * million results stream in seconds) and the one-line error reports of bad
 * input and failed output on standard error.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace qtx::cli {

class Output {
  public:
    Output();
    ~Output();
    Output(const Output &) = delete;
    Output &operator=(const Output &) = delete;

    void write(std::string_view text);
    // UTF-16 from the library. A high surrogate at the end is the first half
    // of a pair the library's room cut off, and is dropped.
    void writeUtf16(const uint16_t *text, std::size_t count);
    // Text in a 24-bit terminal colour (0xRRGGBB).
    void writeColoured(std::string_view text, uint32_t rgb);
    void endLine();
    void flush();
    // True once a write to standard output failed; what is written after
    // that is dropped.
    bool failed() const { return failed_; }
    // Flushes and gives the exit status of the command: `status`, or
    // kExitOutputFailed, reported on standard error, when any write to
    // standard output failed.
    int finish(int status);

  private:
    // Appends bytes, flushing first when they would not fit.
    void append(const char *bytes, std::size_t count);
    // Writes bytes to standard output, noting a failure.
    void put(const char *bytes, std::size_t count);

    std::unique_ptr<char[]> buffer_;
    std::size_t length_ = 0;
    bool failed_ = false;
    int error_ = 0;  // errno of the first failed write
};

// The units of a cut UTF-16 text up to its last whole character: without a
// high surrogate at the end whose low half was cut off.
std::size_t wholeUtf16Units(const uint16_t *text, std::size_t count);

// Writes `count` UTF-16 units as UTF-8 at `out`, which has room for 3 bytes a
// unit, and returns the bytes written: what notation::utf16ToUtf8 gives, with
// runs of ASCII (most results are nothing else) copied a byte a unit and only
// the rest through the encoder.
std::size_t writeUtf16AsUtf8(const uint16_t *text, std::size_t count, char *out);

// The same, appended to `out`.
void appendUtf16AsUtf8(const uint16_t *text, std::size_t count, std::string &out);

// Flushes what was printed to standard output through stdio (help texts)
// and gives `status`, or kExitOutputFailed, reported on standard error, when
// standard output could not be written.
int finishStandardOutput(int status);

// A value as an error message shows it: in single quotes, on one line, at
// most kQuotedCharacters characters of it (then "…"). Control characters,
// line and paragraph separators, direction overrides, quotes, backslashes
// and bytes that are not UTF-8 are written as C escapes (\n, \', \\, \x1b,
// \u202e).
std::string inQuotes(std::string_view value);
constexpr std::size_t kQuotedCharacters = 64;

// "qtxfmt COMMAND: message" on standard error (flushed at once), on one
// line: control characters, separators, direction controls and bytes that
// are not UTF-8 in the message are written as C escapes, as inQuotes does.
void reportError(std::string_view command, std::string_view message);

// True when standard output is a terminal.
bool outputIsTerminal();

}  // namespace qtx::cli
