/*
 * The OLE2 compound document of a binary workbook, read through libgsf: the
 * workbook stream ("Workbook" in BIFF8, "Book" in BIFF5) found by name, and
 * read with seeks, piece by piece (libgsf follows and checks the sector
 * chains). The stream's size is bounded by the part size limit.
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
    const std::string &name() const { return name_; }

  private:
    _GsfInput *stream_;
    std::string name_;  // "Workbook stream"
    uint64_t size_ = 0;
    uint64_t offset_ = 0;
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
