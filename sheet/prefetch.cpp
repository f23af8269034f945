// Bytes read ahead on a thread; see prefetch.h.
#include "sheet/prefetch.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace qtx::sheet {

// Reads a byte source ahead on one thread and serves the bytes in order to the caller of read().
// readAhead() fills pieces_ up to the depth and read() empties it from the front; both wait on the
// same condition variable. The source must outlive this object, whose destructor stops and joins
// the thread.
Prefetch::Prefetch(ByteSource &source, std::size_t pieceSize, std::size_t depth)
    : source_(source), pieceSize_(pieceSize), depth_(depth), thread_([this] { readAhead(); }) {}

Prefetch::~Prefetch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void Prefetch::readAhead() {
    pthread_setname_np(pthread_self(), "qtxfmt-inflate");
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stopping_ || pieces_.size() < depth_; });
            if (stopping_) return;
        }
        // The slow read happens without the lock, so read() can drain earlier pieces meanwhile.
        // Only this thread adds pieces, so the room found above can't vanish.
        std::string piece(pieceSize_, '\0');
        std::optional<WorkbookError> failure;
        std::size_t got = 0;
        try {
            got = source_.read(piece.data(), piece.size());
        } catch (const WorkbookError &error) {
            failure = error;
        } catch (const std::bad_alloc &) {
            failure = WorkbookError(source_.part(), "out of memory");
        }
        piece.resize(got);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (got > 0) pieces_.push_back(std::move(piece));
            if (failure) failure_ = std::move(failure);
            // A fault leaves got at 0, so it ends the stream just as the end of the source does.
            if (got == 0) ended_ = true;
        }
        changed_.notify_all();
        if (got == 0) return;
    }
}

std::size_t Prefetch::read(char *buffer, std::size_t room) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !pieces_.empty() || ended_; });
    if (pieces_.empty()) {
        // The fault is kept, so a further call throws it again.
        if (failure_) throw *failure_;
        return 0;
    }
    std::string &front = pieces_.front();
    const std::size_t count = std::min(room, front.size() - taken_);
    std::memcpy(buffer, front.data() + taken_, count);
    taken_ += count;
    if (taken_ == front.size()) {
        pieces_.pop_front();
        taken_ = 0;
        lock.unlock();
        changed_.notify_all();
    }
    return count;
}

}  // namespace qtx::sheet
