// Bounded lines of a byte stream; see lines.h.
#include "cli/lines.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstring>

namespace qtx::cli {

namespace {

// Serves the calls that the inline next() cannot finish from the bytes at hand. Both paths advance
// begin_ towards end_ in the one block; refill() restarts that range, and nextSlowly() joins a
// line's pieces in pending_ or passes over a line beyond the bound. End of stream and read failure
// are remembered, so later calls repeat the outcome without reading again.
std::string_view withoutCarriageReturns(std::string_view line) {
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace

LineReader::LineReader(Source source, std::size_t longestLine, std::size_t blockSize)
    : source_(std::move(source)), longestLine_(longestLine), block_(blockSize) {
    assert(blockSize > 0);
}

bool LineReader::refill() {
    begin_ = end_ = 0;
    for (;;) {
        const long got = source_(block_.data(), block_.size());
        if (got > 0) {
            // Capped at the block's size, so end_ stays inside block_ whatever count the source
            // gives.
            end_ = static_cast<std::size_t>(got) < block_.size() ? static_cast<std::size_t>(got)
                                                                 : block_.size();
            return true;
        }
        if (got == 0) {
            ended_ = true;
            return false;
        }
        if (errno == EINTR) continue;
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
}

LineReader::Next LineReader::nextSlowly(std::string_view &line) {
    if (error_ != 0) return Next::Failed;
    pending_.clear();
    bool started = false;  // some of the line was read
    bool tooLong = false;
    for (;;) {
        if (begin_ == end_) {
            // A failure drops the part of the line already read, while the end of the stream still
            // yields it as a last line.
            if (ended_ || !refill()) {
                if (error_ != 0) return Next::Failed;
                if (!started) return Next::End;
                ++lineNumber_;  // the last line has no "\n"
                if (tooLong) return Next::TooLong;
                line = withoutCarriageReturns(pending_);
                return Next::Line;
            }
        }
        const char *start = block_.data() + begin_;
        const std::size_t available = end_ - begin_;
        const auto *newline = static_cast<const char *>(std::memchr(start, '\n', available));
        const std::size_t taken = newline ? static_cast<std::size_t>(newline - start) : available;
        begin_ += newline ? taken + 1 : taken;
        started = true;
        // With a bound of 4, "abc" then "de\n" makes 3 + 2 = 5: pending_ is emptied and the rest
        // is skipped. A "\r" counts towards the bound.
        if (!tooLong && pending_.size() + taken > longestLine_) {
            tooLong = true;
            pending_.clear();
        }
        if (!newline) {
            if (!tooLong) pending_.append(start, taken);
            continue;
        }
        ++lineNumber_;
        if (tooLong) return Next::TooLong;
        // A line wholly in this block is a view into block_, with no copy.
        if (pending_.empty()) {
            line = withoutCarriageReturns(std::string_view(start, taken));
        } else {
            pending_.append(start, taken);
            line = withoutCarriageReturns(pending_);
        }
        return Next::Line;
    }
}

long readStandardInput(char *into, std::size_t room) {
    return static_cast<long>(::read(STDIN_FILENO, into, room));
}

}  // namespace qtx::cli
