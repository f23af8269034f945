// A worksheet read row by row, in order or in chunks; see sheet_rows.h.
#include "sheet/sheet_rows.h"

#include <string.h>

#include <algorithm>
#include <cstring>

#include "sheet/references.h"

namespace qtx::sheet {

namespace {

// Reads what follows a sheet's rows only to check that it is well formed
// and holds no second sheetData (the first is the one its text is read in).
class AfterRows : public XmlHandler {
  public:
    void start(std::string_view name, const char **) override {
        if (name == "sheetData" && seenFirst_) return fail(kSecondSheetData);
        if (name == "sheetData") seenFirst_ = true;
    }
    void end(std::string_view) override {}

  private:
    bool seenFirst_ = false;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The first `needle` in text at or after `from` (memmem: these scans run over
// every byte of a sheet).
std::size_t findBytes(const std::string &text, std::string_view needle, std::size_t from = 0) {
    if (from >= text.size()) return std::string::npos;
    const void *at = memmem(text.data() + from, text.size() - from, needle.data(), needle.size());
    return at ? static_cast<std::size_t>(static_cast<const char *>(at) - text.data())
              : std::string::npos;
}

// Whether `mark` follows a '<' anywhere in the text ("<!" or "<?"): the
// mark is looked for, which rows of cells seldom hold, rather than the '<'
// that starts every tag (one pass of memchr over every chunk).
bool hasMarkupAfterOpen(const std::string &text, char mark) {
    const char *begin = text.data();
    const char *end = begin + text.size();
    for (const char *at = begin; at < end;) {
        const auto *found = static_cast<const char *>(std::memchr(at, mark, end - at));
        if (found == nullptr) return false;
        if (found > begin && found[-1] == '<') return true;
        at = found + 1;
    }
    return false;
}

// The line breaks in text as XML counts them: "\r\n", a lone "\r" and "\n"
// are one each (a chunk never ends between the two of a "\r\n": it is cut
// before a tag).
uint64_t lineBreaks(const std::string &text) {
    uint64_t lines = static_cast<uint64_t>(std::count(text.begin(), text.end(), '\n'));
    // Carriage returns are rare: each is looked for only where there is one.
    for (const char *at = static_cast<const char *>(std::memchr(text.data(), '\r', text.size()));
         at; at = static_cast<const char *>(
                 std::memchr(at + 1, '\r', text.size() - (at + 1 - text.data())))) {
        const std::size_t next = static_cast<std::size_t>(at - text.data()) + 1;
        if (next == text.size() || text[next] != '\n') ++lines;
    }
    return lines;
}

// True when the start tag at `at` carries an r attribute.
bool tagHasNumber(const std::string &xml, std::size_t at) {
    const std::size_t end = xml.find('>', at);
    const std::size_t stop = end == std::string::npos ? xml.size() : end;
    for (std::size_t i = at + 1; i + 1 < stop; ++i) {
        if (xml[i] != 'r' || !isSpace(xml[i - 1])) continue;
        std::size_t j = i + 1;
        while (j < stop && isSpace(xml[j])) ++j;
        if (j < stop && xml[j] == '=') return true;
    }
    return false;
}

}  // namespace

SheetParser::SheetParser(std::unique_ptr<MemberReader> member, SheetSource source, CellText &report,
                         const std::optional<CellRange> &range)
    : member_(std::move(member)),
      bytes_(member_.get()),
      source_(std::move(source)),
      report_(report) {
    bounds_ = sheetBounds(*source_.limits, range);
    finished_ = bounds_.firstRow > bounds_.lastRow;
    nextRow_ = bounds_.firstRow;
    maxChunk_ = std::max<std::size_t>(source_.chunkBytes * 16, std::size_t{4} << 20);
    startInOrder({});
    if (source_.threads > 1) builder_->pauseAtSheetData();
}

SheetParser::~SheetParser() {
    chunks_.clear();
    workers_.reset();
}

bool SheetParser::next(Row &row) {
    if (!pending_ && !fetch()) return false;
    if (nextRow_ < pending_->index) {
        emptyRow(row, nextRow_++);
        return true;
    }
    handOut(*pending_, row);
    nextRow_ = pending_->index + 1;
    pending_ = nullptr;
    return true;
}

bool SheetParser::fetch() {
    if (finished_) return false;
    return inOrder_ ? fetchInOrder() : fetchChunked();
}

void SheetParser::startInOrder(std::string prefix) {
    feed_.reset();
    const int64_t after = lastRowRead_;
    builder_ = std::make_unique<RowBuilder>(RowBuilder::Mode::Suspend, *source_.cells, scratch_,
                                            *source_.strings, *source_.limits, bounds_);
    if (after >= 0) builder_->continueAfter(static_cast<uint32_t>(after));
    feed_ = std::make_unique<MemberFeed>(*bytes_, *builder_, std::move(prefix));
    feed_->parser().setLineOffset(linesBefore_);
    feedEnded_ = false;
    fault_.reset();
    inOrder_ = true;
}

bool SheetParser::fetchInOrder() {
    for (;;) {
        for (const auto &use : builder_->uses()) report_.report(use, source_.sheetName);
        builder_->uses().clear();
        if (builder_->ready()) {
            pending_ = &builder_->take();
            return true;
        }
        if (fault_) throw *fault_;
        if (feedEnded_ || builder_->pastBounds()) break;
        if (builder_->atSheetData() && !builder_->sheetDataIsEmpty() && !context_) {
            readPrologue();
            return fetchChunked();
        }
        try {
            feedEnded_ = !feed_->advance();
        } catch (const WorkbookError &error) {
            // The rows of the batch read before the fault are handed out first.
            fault_ = error;
        }
    }
    finished_ = true;
    return false;
}

// The parser stands at the end of the sheetData start tag: from here on the
// rows are cut into chunks.
void SheetParser::readPrologue() {
    const std::string &sheetData = builder_->sheetDataName();
    const std::size_t colon = sheetData.find(':');
    const std::string prefix = colon == std::string::npos ? "" : sheetData.substr(0, colon + 1);
    rowTag_ = "<" + prefix + "row";
    endTag_ = "</" + sheetData;
    rootName_ = builder_->rootName();
    const std::string_view piece = feed_->piece();
    const uint64_t offset = builder_->sheetDataContentOffset();
    const uint64_t start = feed_->pieceStart();
    if (offset >= start && offset - start <= piece.size()) raw_ = piece.substr(offset - start);
    linesBefore_ = feed_->parser().line() - 1;
    context_ = std::make_unique<ChunkContext>(ChunkContext{
        member_->part(), sheetData, source_.cells, source_.strings, source_.limits, bounds_});
    feed_.reset();
    builder_.reset();
    inOrder_ = false;
    // Inflating runs ahead on a thread of its own from here on.
    prefetch_ = std::make_unique<Prefetch>(*member_, std::size_t{1} << 18, 4);
    bytes_ = prefetch_.get();
}

bool SheetParser::readRaw(std::size_t want) {
    constexpr std::size_t kPiece = 1 << 16;
    while (!rawEnded_ && raw_.size() < want) {
        const std::size_t size = raw_.size();
        raw_.resize(size + kPiece);
        std::size_t got = 0;
        try {
            got = bytes_->read(raw_.data() + size, kPiece);
        } catch (const WorkbookError &) {
            // The fault comes out where a parse in order meets it: after
            // the rows read so far (the member fails again when read on).
        }
        raw_.resize(size + got);
        if (got == 0) rawEnded_ = true;
    }
    return !raw_.empty();
}

void SheetParser::cutChunks() {
    const std::size_t inFlight = 2 * static_cast<std::size_t>(source_.threads);
    std::size_t want = source_.chunkBytes;
    while (!cutDone_ && chunks_.size() < inFlight) {
        readRaw(want);
        const std::size_t end = findBytes(raw_, endTag_, scanned_);
        scanned_ = raw_.size() > endTag_.size() ? raw_.size() - endTag_.size() : 0;
        if (end == std::string::npos && rawEnded_) {
            // The sheet ends before its rows do: read in order, for the
            // fault in the words of one parse.
            restInOrder_ = true;
            cutDone_ = true;
            break;
        }
        if (end != std::string::npos) {
            tail_ = raw_.substr(end);
            raw_.resize(end);
            cutDone_ = true;
            std::string last = std::move(raw_);
            raw_.clear();
            if (!last.empty()) submit(std::move(last));
            break;
        }
        // Cut before the last row start tag that carries its row number, so
        // that each chunk knows its rows' numbers.
        std::size_t cut = raw_.size();
        for (;;) {
            cut = cut == 0 ? std::string::npos : raw_.rfind(rowTag_, cut - 1);
            if (cut == std::string::npos || cut == 0) break;
            const std::size_t after = cut + rowTag_.size();
            if (after < raw_.size() && (isSpace(raw_[after]) || raw_[after] == '>') &&
                tagHasNumber(raw_, cut))
                break;
        }
        if (cut == std::string::npos || cut == 0) {
            if (raw_.size() >= maxChunk_) {
                // No row start to cut at: the rest is read in order.
                restInOrder_ = true;
                cutDone_ = true;
                break;
            }
            want = raw_.size() + 1;
            continue;
        }
        want = source_.chunkBytes;
        std::string chunk = raw_.substr(0, cut);
        raw_.erase(0, cut);
        scanned_ = scanned_ > cut ? scanned_ - cut : 0;
        submit(std::move(chunk));
    }
}

void SheetParser::submit(std::string xml) {
    // Comments, CDATA and processing instructions may hide what looks like a
    // tag: from such a chunk on, everything is read in order.
    if (hasMarkupAfterOpen(xml, '!') || hasMarkupAfterOpen(xml, '?')) {
        raw_ = std::move(xml) + raw_ + tail_;
        tail_.clear();
        restInOrder_ = true;
        cutDone_ = true;
        return;
    }
    const uint64_t lines = lineBreaks(xml);
    if (cutDone_ && chunks_.empty() && !workers_) {
        // The whole sheet in one chunk: no threads for it.
        std::promise<ChunkResult> result;
        result.set_value(readChunk(*context_, std::move(xml), linesBefore_, scratch_));
        chunks_.push_back(result.get_future());
    } else {
        if (!workers_) workers_ = std::make_unique<ChunkWorkers>(*context_, source_.threads);
        chunks_.push_back(workers_->submit(std::move(xml), linesBefore_));
    }
    linesBefore_ += lines;
}

void SheetParser::checkOrder(int64_t first) {
    if (first >= 0 && lastRowRead_ >= 0 && first <= lastRowRead_)
        throw WorkbookError(member_->part(), "row " + std::to_string(first + 1) + " after row " +
                                                 std::to_string(lastRowRead_ + 1) +
                                                 " (rows out of order)");
}

bool SheetParser::fetchChunked() {
    for (;;) {
        if (chunk_) {
            if (chunkRow_ < chunk_->rows.size()) {
                pending_ = &chunk_->rows[chunkRow_++];
                return true;
            }
            if (chunk_->error) {
                finished_ = true;
                const WorkbookError error = *chunk_->error;
                chunk_.reset();
                throw error;
            }
            if (chunk_->pastBounds) {
                finished_ = true;
                chunks_.clear();
                workers_.reset();
                return false;
            }
            chunk_.reset();
        }
        cutChunks();
        if (chunks_.empty()) {
            if (restInOrder_) {
                restInOrder_ = false;
                std::string rest = "<" + rootName_ + "><" + context_->sheetDataName + ">" + raw_;
                raw_.clear();
                startInOrder(std::move(rest));
                return fetchInOrder();
            }
            readTail();
            finished_ = true;
            return false;
        }
        ChunkResult next = chunks_.front().get();
        chunks_.pop_front();
        if (next.malformed) return readAgainInOrder(std::move(next));
        chunk_ = std::move(next);
        chunk_->xml.clear();
        chunkRow_ = 0;
        checkOrder(chunk_->firstRowRead);
        if (chunk_->lastRowRead >= 0) lastRowRead_ = chunk_->lastRowRead;
        for (const auto &use : chunk_->uses) report_.report(use, source_.sheetName);
        cutChunks();  // keeps the workers busy while these rows are handed out
    }
}

// A chunk that is not well formed on its own: it and everything after it
// is read in order, as the sheet would be without chunks.
bool SheetParser::readAgainInOrder(ChunkResult failed) {
    std::string rest = "<" + rootName_ + "><" + context_->sheetDataName + ">";
    rest += failed.xml;
    for (auto &later : chunks_) rest += later.get().xml;
    chunks_.clear();
    rest += raw_;
    rest += tail_;
    raw_.clear();
    tail_.clear();
    cutDone_ = true;
    restInOrder_ = false;
    workers_.reset();
    linesBefore_ = failed.lineOffset;
    startInOrder(std::move(rest));
    return fetchInOrder();
}

void SheetParser::readTail() {
    AfterRows ignore;
    MemberFeed feed(*bytes_, ignore,
                    "<" + rootName_ + "><" + context_->sheetDataName + ">" + tail_);
    feed.parser().setLineOffset(linesBefore_);
    tail_.clear();
    while (feed.advance()) {
    }
}

void SheetParser::handOut(RowRecord &record, Row &row) { record.handOut(row); }

void SheetParser::emptyRow(Row &row, uint32_t number) const {
    row.number = number + 1;
    row.cells.clear();
}

}  // namespace qtx::sheet
