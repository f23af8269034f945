/*
 * A workbook that comes as a stream (standard input), for every kind of file
 * the reader takes: its first bytes are checked for a workbook's signature
 * before anything else is read, a short stream is kept in memory, and a long
 * one is spooled to a temporary file instead (memory stays at one piece,
 * whatever the stream's length).
 *
 *     sheet::SpooledInput input(stdin);   // throws WorkbookError
 *     sheet::Workbook book = input.inMemory()
 *         ? sheet::Workbook::fromBytes(input.takeBytes(), options)
 *         : sheet::Workbook(input.path(), options);
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qtx::sheet {

// True when `head` (a file's first bytes, at least 8 of them when the file
// has so many) begins as a workbook the reader takes: a ZIP file's local
// header or end of directory, an OLE2 compound document's signature, or XML.
bool hasWorkbookSignature(std::string_view head);

class SpooledInput {
  public:
    // Streams past this many bytes go to a temporary file.
    static constexpr std::size_t kMemoryBytes = std::size_t{16} << 20;

    // Reads the whole stream: at most `limit` bytes, those past `inMemory`
    // spooled. Throws WorkbookError (no part) when its first bytes are no
    // workbook's, when it is longer than the limit, or when it cannot be read
    // or spooled.
    SpooledInput(std::FILE *stream, uint64_t limit, std::size_t inMemory = kMemoryBytes);
    ~SpooledInput();
    SpooledInput(const SpooledInput &) = delete;
    SpooledInput &operator=(const SpooledInput &) = delete;

    bool inMemory() const { return path_.empty(); }
    // The bytes of a short stream (once).
    std::string takeBytes() { return std::move(bytes_); }
    // The temporary file of a long stream; removed with this object (a
    // workbook opened from it keeps reading it on POSIX systems).
    const std::string &path() const { return path_; }

  private:
    void spool(std::FILE *stream, uint64_t limit);

    std::string bytes_;
    std::string path_;
};

}  // namespace qtx::sheet
