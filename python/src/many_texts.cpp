// Many values formatted into a list of str; see many_texts.h.
#include "python/src/many_texts.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "python/src/settings.h"

namespace py = pybind11;

namespace qtx::python {

namespace {

// Below this many values per thread, starting a thread costs more than it saves.
constexpr std::size_t kValuesPerThread = 16384;
constexpr std::size_t kMostThreads = 64;
// Values per chunk: big enough that handing out chunks costs nothing, small
// enough that the strings of the first ones are made early.
constexpr std::size_t kChunkValues = 4096;

// The texts of one chunk: text k ends at ends[k] in utf8.
struct Chunk {
    std::string utf8;
    std::vector<std::size_t> ends;
    std::exception_ptr error;
    bool done = false;  // under Pipeline::mutex
};

void formatChunk(std::size_t begin, std::size_t end, const AppendText &append, Chunk &chunk) {
    chunk.ends.reserve(end - begin);
    chunk.utf8.reserve((end - begin) * 12);
    try {
        for (std::size_t k = begin; k < end; ++k) {
            append(k, chunk.utf8);
            chunk.ends.push_back(chunk.utf8.size());
        }
    } catch (...) {
        chunk.error = std::current_exception();
    }
}

// A str of UTF-8 text; ASCII (the usual case) is copied straight in.
PyObject *strOf(const char *text, std::size_t size) {
    bool ascii = true;
    for (std::size_t k = 0; k < size && ascii; ++k)
        ascii = static_cast<unsigned char>(text[k]) < 0x80;
    if (!ascii) return PyUnicode_DecodeUTF8(text, static_cast<Py_ssize_t>(size), "strict");
    PyObject *str = PyUnicode_New(static_cast<Py_ssize_t>(size), 127);
    if (str && size) std::memcpy(PyUnicode_DATA(str), text, size);
    return str;
}

// Puts a chunk's texts into the list from index on. Needs the GIL.
void store(const Chunk &chunk, py::list &list, Py_ssize_t &index) {
    if (chunk.error) std::rethrow_exception(chunk.error);
    std::size_t start = 0;
    for (std::size_t end : chunk.ends) {
        PyObject *text = strOf(chunk.utf8.data() + start, end - start);
        if (!text) throw py::error_already_set();
        PyList_SET_ITEM(list.ptr(), index++, text);
        start = end;
    }
}

// Chunks handed out to the workers in order; the caller takes them in order.
class Pipeline {
  public:
    Pipeline(std::size_t count, const AppendText &append)
        : count_(count), append_(append), chunks_((count + kChunkValues - 1) / kChunkValues) {}

    std::size_t chunkCount() const { return chunks_.size(); }

    void work() {
        for (;;) {
            const std::size_t k = next_.fetch_add(1);
            if (k >= chunks_.size() || stopped_.load()) return;
            const std::size_t begin = k * kChunkValues;
            formatChunk(begin, std::min(count_, begin + kChunkValues), append_, chunks_[k]);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                chunks_[k].done = true;
            }
            ready_.notify_all();
        }
    }

    // Chunk k once it is done, waited for without the GIL (and the lock let go
    // before the GIL is taken back).
    Chunk &wait(std::size_t k) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (chunks_[k].done) return chunks_[k];
        }
        py::gil_scoped_release release;
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return chunks_[k].done; });
        lock.unlock();
        return chunks_[k];
    }

    void stop() { stopped_.store(true); }

  private:
    const std::size_t count_;
    const AppendText &append_;
    std::vector<Chunk> chunks_;
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopped_{false};
    std::mutex mutex_;
    std::condition_variable ready_;
};

// The workers of a pipeline, stopped and joined (without the GIL) however
// the caller leaves.
class Workers {
  public:
    Workers(Pipeline &pipeline, std::size_t threads) : pipeline_(pipeline) {
        threads_.reserve(threads);
        for (std::size_t k = 0; k < threads; ++k)
            threads_.emplace_back([&pipeline] { pipeline.work(); });
    }
    ~Workers() {
        pipeline_.stop();
        py::gil_scoped_release release;
        for (auto &thread : threads_) thread.join();
    }

  private:
    Pipeline &pipeline_;
    std::vector<std::thread> threads_;
};

// The cores this process may run on (its affinity, as a worker pinned to a
// few cores has), else as many as the machine has.
std::size_t usableCores() {
#ifdef __linux__
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<std::size_t>(CPU_COUNT(&cores));
#endif
    return std::thread::hardware_concurrency();
}

}  // namespace

std::size_t threadsFor(std::size_t count, std::size_t requested) {
    std::size_t threads = requested;
    if (threads == 0) {
        threads = usableCores();
        if (threads == 0) threads = 1;
        const std::size_t useful = count / kValuesPerThread;
        if (threads > useful) threads = useful;
    }
    if (threads > kMostThreads) threads = kMostThreads;
    return threads == 0 ? 1 : threads;
}

py::list formattedList(CompiledCode &code, std::size_t count, std::size_t threads,
                       const AppendText &append) {
    py::list list(count);
    Py_ssize_t index = 0;
    if (threads <= 1 || count <= kChunkValues) {
        Chunk all;
        {
            py::gil_scoped_release release;
            SettingsScope scope(code);
            formatChunk(0, count, append, all);
        }
        store(all, list, index);
        return list;
    }
    // The settings stay held while the strings are made with the GIL: no
    // one waits for them while holding the GIL, so that cannot deadlock.
    std::optional<SettingsScope> scope;
    {
        py::gil_scoped_release release;
        scope.emplace(code);
    }
    Pipeline pipeline(count, append);
    Workers workers(pipeline, std::min(threads, pipeline.chunkCount()));
    for (std::size_t k = 0; k < pipeline.chunkCount(); ++k) {
        Chunk &chunk = pipeline.wait(k);
        store(chunk, list, index);
        chunk = Chunk{};  // its memory goes as soon as its strings are made
    }
    return list;
}

}  // namespace qtx::python
