// Chunks of rows read on worker threads; see chunk_workers.h.
#include "sheet/chunk_workers.h"

#include <pthread.h>

#include <new>

namespace qtx::sheet {

// Parses chunks of a sheet's rows in parallel: submit queues a chunk's XML and returns a future, a
// thread in work takes the oldest job, and readChunk parses it between sheetData tags of its own
// with its own parser and builder. The queue and the stop flag are shared under mutex_. The
// context is held by reference, so it must outlive the workers. Chunks may finish in another order
// than they came, so sheet order rests on the order of the futures.
ChunkResult readChunk(const ChunkContext &context, std::string xml, uint64_t lineOffset,
                      TextScratch &scratch) {
    ChunkResult result;
    RowBuilder builder(RowBuilder::Mode::Collect, *context.cells, scratch, *context.strings,
                       *context.limits, context.bounds);
    builder.enterSheetData();
    XmlParser parser(context.part, builder);
    parser.setLineOffset(lineOffset);
    try {
        const std::string open = "<" + context.sheetDataName + ">";
        const std::string close = "</" + context.sheetDataName + ">";
        // Only a row past the bounds suspends the parse: nothing more to read.
        if (parser.feed(open.data(), open.size(), false) != XmlParser::Status::Suspended &&
            parser.feed(xml.data(), xml.size(), false) != XmlParser::Status::Suspended)
            parser.feed(close.data(), close.size(), true);
    } catch (const WorkbookError &error) {
        // Stored rather than thrown, so that the rows gathered before the error can go back with
        // it.
        result.error = error;
        // Read again in order: XML that is not well formed on its own, or
        // rows that hold too much text to gather.
        result.malformed = parser.malformed() || builder.collectedTooMuch();
    } catch (const std::bad_alloc &) {
        result.error = WorkbookError(context.part, "out of memory");
    }
    if (builder.collectedTooMuch()) builder.rows().clear();
    result.rows = std::move(builder.rows());
    result.uses = std::move(builder.uses());
    result.firstRowRead = builder.firstRowRead();
    result.lastRowRead = builder.lastRowRead();
    result.pastBounds = builder.pastBounds();
    // Moved only now, after the parser has read from it.
    result.xml = std::move(xml);
    result.lineOffset = lineOffset;
    return result;
}

ChunkWorkers::ChunkWorkers(const ChunkContext &context, unsigned threads) : context_(context) {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ChunkWorkers::~ChunkWorkers() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto &thread : threads_) thread.join();
}

std::future<ChunkResult> ChunkWorkers::submit(std::string xml, uint64_t lineOffset) {
    std::future<ChunkResult> result;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(xml), lineOffset, {}});
        // Taken under the lock: once that is released, a worker may move the job away.
        result = jobs_.back().result.get_future();
    }
    wake_.notify_one();
    return result;
}

void ChunkWorkers::work() {
    pthread_setname_np(pthread_self(), "qtxfmt-rows");
    TextScratch scratch;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Jobs still queued are dropped, and their futures then report a broken promise.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job.result.set_value(readChunk(context_, std::move(job.xml), job.lineOffset, scratch));
    }
}

}  // namespace qtx::sheet
