// The bytes of a whole file (or of a copy in memory) read piece by piece,
// for the kinds that are not a ZIP of parts (a flat .fods).
#pragma once

#include <cstdio>
#include <string>

#include "sheet/archive.h"
#include "sheet/book_reader.h"

namespace qtx::sheet {

class FileSource : public ByteSource {
  public:
    // Throws WorkbookError (no part) when the file cannot be opened. At most
    // `limit` bytes are read; past them read() throws.
    FileSource(const BookFile &file, std::string part, uint64_t limit);
    ~FileSource() override;
    FileSource(const FileSource &) = delete;
    FileSource &operator=(const FileSource &) = delete;

    std::size_t read(char *buffer, std::size_t room) override;
    const std::string &part() const override { return part_; }

  private:
    std::FILE *file_ = nullptr;
    const std::string *bytes_ = nullptr;  // the copy in memory, kept by the caller
    std::size_t offset_ = 0;
    std::string part_;
    uint64_t limit_;
    uint64_t total_ = 0;
};

}  // namespace qtx::sheet
