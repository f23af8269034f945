// A part's bytes read ahead on a thread of their own (the inflating), so
// that the thread handing out rows only cuts and hands out.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "sheet/archive.h"

namespace qtx::sheet {

class Prefetch : public ByteSource {
  public:
    // Reads `source` ahead, at most `depth` pieces of `pieceSize` bytes.
    Prefetch(ByteSource &source, std::size_t pieceSize, std::size_t depth);
    ~Prefetch() override;
    Prefetch(const Prefetch &) = delete;
    Prefetch &operator=(const Prefetch &) = delete;

    // The source's bytes in order; its fault once the bytes before it are read.
    std::size_t read(char *buffer, std::size_t room) override;
    const std::string &part() const override { return source_.part(); }

  private:
    void readAhead();

    ByteSource &source_;
    std::size_t pieceSize_;
    std::size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> pieces_;
    std::size_t taken_ = 0;  // bytes of pieces_.front() already read
    bool ended_ = false;
    bool stopping_ = false;
    std::optional<WorkbookError> failure_;
    std::thread thread_;
};

}  // namespace qtx::sheet
