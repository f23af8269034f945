/*
 * Buffered standard output for the subcommands (one fwrite per 64 KiB, so a
 * million results stream in seconds) and the one-line error reports of bad
 * input on standard error.
 */
#ifndef QTX_CLI_OUTPUT_H
#define QTX_CLI_OUTPUT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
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
    void writeUtf16(const uint16_t *text, std::size_t count);
    // Text in a 24-bit terminal colour (0xRRGGBB).
    void writeColoured(std::string_view text, uint32_t rgb);
    void endLine() { write("\n"); }
    void flush();
    // Flushes and gives the exit status of the command: `status`, or
    // kExitOutputFailed when any write to standard output failed.
    int finish(int status);

  private:
    std::string buffer_;
    bool failed_ = false;
};

// value in single quotes, as an error message shows it.
std::string quoted(std::string_view value);

// "qtxfmt COMMAND: message" on standard error (flushed at once).
void reportError(std::string_view command, std::string_view message);

// True when standard output is a terminal.
bool outputIsTerminal();

}  // namespace qtx::cli

#endif
