/*
 * One worksheet handed out row by row. Its XML is read up to the start of
 * sheetData by one parser; the rows are then read either in order by that
 * parser, paused after each batch of rows (see RowBuilder::take), or (with
 * worker threads) in chunks of whole rows cut before a row start tag and
 * read at once, handed out in order.
 * A stretch the cut cannot be sure of (a comment, CDATA or a processing
 * instruction among the rows, rows without numbers) is read in order.
 * Rows between rows that have something to show are handed out empty; a
 * row is as wide as its cells (the stream widens it, see RowStream).
 */
#pragma once

#include <deque>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "sheet/book_reader.h"
#include "sheet/chunk_workers.h"
#include "sheet/errors.h"
#include "sheet/options.h"
#include "sheet/prefetch.h"
#include "sheet/references.h"
#include "sheet/row_builder.h"
#include "sheet/row_stream.h"
#include "sheet/xml.h"

namespace qtx::sheet {

struct SheetSource {
    std::string sheetName;
    const CellText *cells;
    const SharedStrings *strings;
    const Limits *limits;
    unsigned threads;        // worker threads; 1: everything on the caller's thread
    std::size_t chunkBytes;  // XML per chunk
};

class SheetParser : public RowSource {
  public:
    SheetParser(std::unique_ptr<MemberReader> member, SheetSource source, CellText &report,
                const std::optional<CellRange> &range);
    ~SheetParser() override;

    // See RowStream::next.
    bool next(Row &row) override;

  private:
    bool fetch();
    bool fetchInOrder();
    bool fetchChunked();
    void readPrologue();
    void startInOrder(std::string prefix);
    void cutChunks();
    void submit(std::string xml);
    void readTail();
    bool readAgainInOrder(ChunkResult failed);
    bool readRaw(std::size_t want);
    void checkOrder(int64_t first);
    void handOut(RowRecord &record, Row &row);
    void emptyRow(Row &row, uint32_t number) const;

    std::unique_ptr<MemberReader> member_;
    std::unique_ptr<Prefetch> prefetch_;  // the member read ahead, once rows go in chunks
    ByteSource *bytes_;                   // the member, or its prefetch
    SheetSource source_;
    CellText &report_;  // refused formats are reported here, in row order
    SheetBounds bounds_;
    TextScratch scratch_;

    // Reading in order (the whole sheet, or the rest after the chunks).
    std::unique_ptr<RowBuilder> builder_;
    std::unique_ptr<MemberFeed> feed_;
    bool feedEnded_ = false;              // the parse in order is at the end
    std::optional<WorkbookError> fault_;  // met by it, thrown once its rows are out
    bool inOrder_ = true;

    // Reading in chunks.
    std::unique_ptr<ChunkContext> context_;
    std::unique_ptr<ChunkWorkers> workers_;
    std::deque<std::future<ChunkResult>> chunks_;
    std::optional<ChunkResult> chunk_;
    std::size_t chunkRow_ = 0;
    std::string rootName_;
    std::string endTag_;        // "</sheetData"
    std::string rowTag_;        // "<row"
    std::string raw_;           // XML read but not yet cut into chunks
    bool rawEnded_ = false;     // the member is read to its end
    bool cutDone_ = false;      // no more chunks to cut
    bool restInOrder_ = false;  // after the chunks, read raw_ and the rest in order
    std::size_t scanned_ = 0;   // raw_ holds no end tag before this
    std::string tail_;          // from the sheetData end tag on
    uint64_t linesBefore_ = 0;  // lines before raw_
    uint64_t maxChunk_ = 0;

    RowRecord *pending_ = nullptr;  // the next row with something to show
    bool finished_ = false;
    uint32_t nextRow_ = 0;      // 0-based number of the next row to hand out
    int64_t lastRowRead_ = -1;  // of the chunks handed out so far
};

}  // namespace qtx::sheet
