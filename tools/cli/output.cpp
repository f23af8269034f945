// Buffered output and error reports; see output.h.
#include "output.h"

#include <unistd.h>

#include "commands.h"
#include "unicode.h"

namespace qtx::cli {

namespace {

// Text gathers in one string that goes to stdout once it holds 64 KiB, and again from finish or
// the destructor for the rest. A failed write sets a flag that stays set, so callers need not
// check each write: finish flushes first and then turns the flag into the exit status. Error
// reports bypass the buffer and go to stderr.
constexpr std::size_t kFlushSize = 64 * 1024;

}  // namespace

Output::Output() { buffer_.reserve(kFlushSize + 4096); }

Output::~Output() { flush(); }

void Output::write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushSize) flush();
}

void Output::writeUtf16(const uint16_t *text, std::size_t count) {
    notation::utf16ToUtf8(text, count, buffer_);
    if (buffer_.size() >= kFlushSize) flush();
}

void Output::writeColoured(std::string_view text, uint32_t rgb) {
    // For example, 0xFF8000 gives the foreground sequence "38;2;255;128;0".
    write("\x1b[38;2;" + std::to_string((rgb >> 16) & 0xFF) + ";" +
          std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF) + "m");
    write(text);
    write("\x1b[0m");
}

void Output::flush() {
    if (buffer_.empty()) return;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) failed_ = true;
    if (std::fflush(stdout) != 0) failed_ = true;
    // Cleared after a failure too, so the same text is not sent twice.
    buffer_.clear();
}

int Output::finish(int status) {
    flush();
    return failed_ ? kExitOutputFailed : status;
}

std::string quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

void reportError(std::string_view command, std::string_view message) {
    std::string line = "qtxfmt";
    if (!command.empty()) line.append(" ").append(command);
    line.append(": ").append(message).append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

bool outputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace qtx::cli
