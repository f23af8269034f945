/*
 * The ZIP container of a workbook, read with libzip: members looked up by
 * part name (ignoring case, as package part names are) and streamed in
 * chunks, with their expanded size and compression ratio bounded. A
 * deflated member's raw bytes come from libzip and are inflated with ISA-L
 * (several times zlib's speed: a big sheet's one member bounds the reader
 * on all cores), its CRC-32 and size checked against the central directory.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "sheet/errors.h"
#include "sheet/options.h"

struct zip;
struct zip_file;

namespace qtx::sheet {

// The bytes of a part, read piece by piece: read() gives at most `room`
// bytes, 0 at the end, and throws WorkbookError on a fault.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(char *buffer, std::size_t room) = 0;
    virtual const std::string &part() const = 0;
};

// What the central directory says of a deflated member, checked once its
// stream ends.
struct DeflatedMember {
    uint64_t size;
    uint32_t crc;
};

// One member being read. read() gives at most `room` bytes, 0 at the end;
// it throws WorkbookError when the member is damaged, ends early, expands
// past its limit or its declared size, or fails its CRC-32, and again on
// every later call. A stored member is read through libzip (`deflated` is
// null); a deflated one is `file`'s raw bytes, inflated here.
class MemberReader : public ByteSource {
  public:
    MemberReader(std::string part, zip_file *file, uint64_t limit, const char *limitName,
                 const DeflatedMember *deflated = nullptr);
    ~MemberReader() override;
    MemberReader(const MemberReader &) = delete;
    MemberReader &operator=(const MemberReader &) = delete;

    std::size_t read(char *buffer, std::size_t room) override;
    const std::string &part() const override { return part_; }

  private:
    struct Inflater;
    std::size_t produce(char *buffer, std::size_t room);
    std::size_t inflate(char *buffer, std::size_t room);

    std::string part_;
    zip_file *file_;
    std::unique_ptr<Inflater> inflater_;  // for a deflated member: the inflate state, fixed buffers
    uint64_t limit_;
    const char *limitName_;
    uint64_t total_ = 0;
    std::string failure_;  // once a read fails, every later read fails the same way
};

class Archive {
  public:
    // Throws WorkbookError (no part) when the file is not a readable ZIP.
    static std::unique_ptr<Archive> openFile(const std::string &path, const Limits &limits);
    static std::unique_ptr<Archive> openBytes(std::string bytes, const Limits &limits);
    ~Archive();
    Archive(const Archive &) = delete;
    Archive &operator=(const Archive &) = delete;

    bool has(const std::string &part) const;
    // The size of the file (its bytes as read, for a workbook from memory).
    uint64_t fileSize() const { return fileSize_; }
    // Opens a member for reading, at most `limit` expanded bytes (the
    // smaller of it and the member limit). Throws WorkbookError naming the
    // part when it is missing, encrypted, or too large for its compressed
    // size.
    std::unique_ptr<MemberReader> open(const std::string &part, uint64_t limit) const;

  private:
    Archive(zip *archive, std::string bytes, uint64_t fileSize, const Limits &limits);
    static std::unique_ptr<Archive> checked(std::unique_ptr<Archive> archive);
    zip *zip_;
    std::string bytes_;  // the file's bytes when opened from memory (libzip reads them in place)
    uint64_t fileSize_;
    Limits limits_;
};

}  // namespace qtx::sheet
