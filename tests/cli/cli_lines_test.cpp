// The command's line reader: lines of any length and any block boundary, the
// bound on a line, failed reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "cli/lines.h"

namespace {

using qtx::cli::LineReader;

// A source that hands out `bytes` at most `step` at a time, then fails with
// `failure` (0: ends normally). An EINTR comes before every other read.
struct StringSource {
    std::string bytes;
    std::size_t step;
    int failure = 0;
    std::size_t at = 0;
    bool interrupt = false;

    long operator()(char *into, std::size_t room) {
        if ((interrupt = !interrupt)) {
            errno = EINTR;
            return -1;
        }
        if (at == bytes.size()) {
            if (failure == 0) return 0;
            errno = failure;
            return -1;
        }
        const std::size_t count = std::min({room, step, bytes.size() - at});
        bytes.copy(into, count, at);
        at += count;
        return static_cast<long>(count);
    }
};

// What a reader gives, one entry per call: the line, or <long>, <failed N>.
std::vector<std::string> readAll(StringSource source, std::size_t longest, std::size_t block) {
    LineReader reader(std::ref(source), longest, block);
    std::vector<std::string> got;
    std::string_view line;
    for (;;) {
        switch (reader.next(line)) {
            case LineReader::Next::Line:
                got.emplace_back(line);
                break;
            case LineReader::Next::TooLong:
                got.push_back("<long " + std::to_string(reader.lineNumber()) + ">");
                break;
            case LineReader::Next::End:
                return got;
            case LineReader::Next::Failed:
                got.push_back("<failed " + std::to_string(reader.error()) + ">");
                return got;
        }
    }
}

struct LinesRow {
    std::string input;
    std::size_t longest;
    std::vector<std::string> lines;
    int failure = 0;
};

// clang-format off
const LinesRow kLines[] = {
    {"", 8, {}},
    {"1\n2.5\r\n\nx", 8, {"1", "2.5", "", "x"}},
    {"\n\n", 8, {"", ""}},
    {"last\r", 8, {"last"}},
    {"12345678\n123456789\n1\n", 8, {"12345678", "<long 2>", "1"}},
    {"123456789", 8, {"<long 1>"}},
    {"ok\n" + std::string(100, 'x') + "\nok again\n", 8, {"ok", "<long 2>", "ok again"}},
    {"1\n2", 8, {"1", "<failed 5>"}, EIO},
    {"", 8, {"<failed 21>"}, EISDIR},
};
// clang-format on

TEST(CliLines, SplitsAtEveryBlockBoundaryAndBoundsEachLine) {
    for (const auto &row : kLines) {
        // every block size and every read size, so lines cross blocks at every place
        for (std::size_t block = 1; block <= 12; ++block) {
            for (std::size_t step : {std::size_t{1}, std::size_t{3}, block}) {
                const auto got = readAll({row.input, step, row.failure}, row.longest, block);
                EXPECT_EQ(got, row.lines)
                    << '"' << row.input << "\" block " << block << " step " << step;
            }
        }
    }
}

// A line of many blocks is passed over block by block (the reader keeps
// nothing of it past the bound), and the next line is read as usual.
TEST(CliLines, AHugeLineIsPassedOver) {
    struct Endless {
        std::size_t left;
        long operator()(char *into, std::size_t room) {
            const std::size_t count = std::min(room, left);
            std::fill(into, into + count, '7');
            left -= count;
            if (left == 0 && count > 0) into[count - 1] = '\n';
            return static_cast<long>(count);
        }
    };
    LineReader reader(Endless{std::size_t{64} << 20}, 1024, 4096);
    std::string_view line;
    EXPECT_EQ(reader.next(line), LineReader::Next::TooLong);
    EXPECT_EQ(reader.lineNumber(), 1u);
    EXPECT_EQ(reader.next(line), LineReader::Next::End);
    EXPECT_EQ(reader.lineNumber(), 1u);
}

}  // namespace
