/*
 * A byte stream (standard input) split into lines of at most a bound, read a
 * block at a time: a line longer than the bound is passed over up to its end
 * and reported, so no line, however long, costs more memory than the bound.
 */
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qtx::cli {

// The longest line a value may be: far more than any value the library can
// show (a text value is cut at 4,096 characters).
constexpr std::size_t kLongestLine = 1 << 20;

class LineReader {
  public:
    // Reads at most `room` bytes into `into`: the count read, 0 at the end of
    // the stream, -1 with errno set when the read failed.
    using Source = std::function<long(char *into, std::size_t room)>;

    enum class Next {
        Line,     // the next line, without its "\n" and trailing "\r"
        TooLong,  // a line longer than the bound was passed over
        End,      // the stream ended
        Failed,   // a read failed; error() tells why
    };

    explicit LineReader(Source source, std::size_t longestLine = kLongestLine,
                        std::size_t blockSize = 64 * 1024);

    // The next line; `line` stays valid until the next call. A whole line
    // in the block read (most of them) is taken inline; the rest, with a
    // refill, a line across blocks or a long one, out of line.
    Next next(std::string_view &line) {
        if (error_ == 0 && begin_ < end_) {
            const char *start = block_.data() + begin_;
            const auto *newline =
                static_cast<const char *>(std::memchr(start, '\n', end_ - begin_));
            const std::size_t taken = newline ? static_cast<std::size_t>(newline - start) : 0;
            if (newline && taken <= longestLine_) {
                begin_ += taken + 1;
                ++lineNumber_;
                std::string_view whole(start, taken);
                while (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
                line = whole;
                return Next::Line;
            }
        }
        return nextSlowly(line);
    }
    // The number (from 1) of the line next() last gave.
    std::size_t lineNumber() const { return lineNumber_; }
    // errno of the failed read.
    int error() const { return error_; }

  private:
    Next nextSlowly(std::string_view &line);
    bool refill();

    Source source_;
    std::size_t longestLine_;
    std::vector<char> block_;
    std::size_t begin_ = 0, end_ = 0;  // the bytes of block_ not yet taken
    std::string pending_;              // the start of a line that crosses blocks
    std::size_t lineNumber_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

// Standard input as a LineReader source.
long readStandardInput(char *into, std::size_t room);

}  // namespace qtx::cli
