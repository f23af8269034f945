/*
 * A byte stream (standard input) split into lines of at most a bound, read a
 * block at a time: a line longer than the bound is passed over up to its end
 * and reported, so no line, however long, costs more memory than the bound.
 */
#pragma once

#include <cstddef>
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

    // The next line; `line` stays valid until the next call.
    Next next(std::string_view &line);
    // The number (from 1) of the line next() last gave.
    std::size_t lineNumber() const { return lineNumber_; }
    // errno of the failed read.
    int error() const { return error_; }

  private:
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
