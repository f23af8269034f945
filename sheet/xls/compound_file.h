/*
 * The OLE2 compound document of a binary workbook, read through libgsf: the
 * workbook stream ("Workbook" in BIFF8, "Book" in BIFF5) found by name, and
 * read with seeks, piece by piece (libgsf follows and checks the sector
 * chains). The stream's size is bounded by the part size limit.
 *
 * The records are a few bytes each, so the reader takes the stream from
 * libgsf in windows of 64 KiB and hands out their bytes; where libgsf cannot
 * read a whole window (a damaged sector chain), the bytes asked for are read
 * from libgsf directly, up to the next seek, so a fault is told at the same
 * place as it lies.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sheet/book_reader.h"

struct _GsfInput;
struct _GsfInfile;

namespace qtx::sheet::xls {

// One open workbook stream; each RowStream reads its own.
class StreamReader {
  public:
    StreamReader(_GsfInput *stream, std::string name);
    ~StreamReader();
    StreamReader(const StreamReader &) = delete;
    StreamReader &operator=(const StreamReader &) = delete;

    uint64_t size() const { return size_; }
    uint64_t offset() const { return offset_; }
    // Throws WorkbookError past the end or when libgsf cannot seek.
    void seek(uint64_t offset);
    // Reads exactly `size` bytes; false at the end of the stream (nothing
    // read), WorkbookError when it ends inside them.
    bool read(void *buffer, std::size_t size);
    // The next `size` bytes (not 0) where they lie, valid until the next
    // read; nullptr at the end of the stream, WorkbookError as read().
    const char *take(std::size_t size) {
        if (offset_ >= windowStart_ && offset_ - windowStart_ + size <= window_.size()) {
            const char *bytes = window_.data() + (offset_ - windowStart_);
            offset_ += size;
            return bytes;
        }
        return takeAfterRefill(size);
    }
    const std::string &name() const { return name_; }

  private:
    const char *takeAfterRefill(std::size_t size);
    // Checks that `size` bytes are left from the offset (false at the end).
    bool bytesLeft(std::size_t size) const;
    // The next `size` bytes in the window, refilled from the offset when they
    // are not; nullptr when libgsf cannot read a window there.
    const char *windowed(std::size_t size);
    // Reads the bytes from libgsf itself, at the offset (a window failed).
    void readDirect(void *buffer, std::size_t size);

    _GsfInput *stream_;
    std::string name_;  // "Workbook stream"
    uint64_t size_ = 0;
    uint64_t offset_ = 0;
    std::string window_;  // bytes of the stream from windowStart_
    uint64_t windowStart_ = 0;
    uint64_t libgsfAt_ = 0;  // where libgsf's own reading stands
    std::string direct_;     // bytes taken where no window could be read
    // A window failed since the last seek: the damage it met lies ahead, so
    // the bytes are read as asked rather than each record trying a window.
    bool windowFailed_ = false;
};

class CompoundFile {
  public:
    // Throws WorkbookError when the file is not a compound document or has
    // no workbook stream.
    CompoundFile(BookFile file, const Limits &limits);
    ~CompoundFile();
    CompoundFile(const CompoundFile &) = delete;
    CompoundFile &operator=(const CompoundFile &) = delete;

    // A reader of the workbook stream from its start.
    std::unique_ptr<StreamReader> openStream() const;
    // The stream is BIFF5's "Book" rather than BIFF8's "Workbook".
    bool isBook() const { return isBook_; }

  private:
    std::string bytes_;  // the file's bytes when read from memory (libgsf reads them in place)
    _GsfInput *input_ = nullptr;
    _GsfInfile *infile_ = nullptr;
    int child_ = -1;
    bool isBook_ = false;
};

}  // namespace qtx::sheet::xls
