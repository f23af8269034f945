/*
 * Threads that read chunks of whole rows of a sheet at once, each chunk
 * with its own expat parser: the sheet's XML is cut before a row start tag,
 * each chunk is parsed as the content of a sheetData element, and the
 * results are handed out in chunk order.
 */
#pragma once

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sheet/row_builder.h"

namespace qtx::sheet {

// What reading one chunk gave.
struct ChunkResult {
    std::vector<RowRecord> rows;
    std::vector<FormatUse> uses;
    int64_t firstRowRead = -1;
    int64_t lastRowRead = -1;
    bool pastBounds = false;
    std::optional<WorkbookError> error;  // after the rows read before it
    // The chunk is not well formed on its own (a cut at a row tag nested
    // deeper than sheetData, or XML broken there), or its rows hold too much
    // text to gather: it is read again in order, with its text and where it
    // starts.
    bool malformed = false;
    std::string xml;
    uint64_t lineOffset = 0;
};

// What every chunk of one sheet shares.
struct ChunkContext {
    std::string part;           // the sheet's part name, for errors
    std::string sheetDataName;  // "sheetData" or "x:sheetData"
    const CellText *cells;
    const SharedStrings *strings;
    const Limits *limits;
    SheetBounds bounds;
};

// Reads one chunk (whole rows, as they stand in the sheet's XML).
ChunkResult readChunk(const ChunkContext &context, std::string xml, uint64_t lineOffset,
                      TextScratch &scratch);

class ChunkWorkers {
  public:
    ChunkWorkers(const ChunkContext &context, unsigned threads);
    ~ChunkWorkers();
    ChunkWorkers(const ChunkWorkers &) = delete;
    ChunkWorkers &operator=(const ChunkWorkers &) = delete;

    std::future<ChunkResult> submit(std::string xml, uint64_t lineOffset);

  private:
    struct Job {
        std::string xml;
        uint64_t lineOffset;
        std::promise<ChunkResult> result;
    };
    void work();

    const ChunkContext &context_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace qtx::sheet
