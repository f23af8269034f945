// A workbook from a stream, in memory or spooled; see input_spool.h.
#include "sheet/input_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sheet/book_reader.h"
#include "sheet/workbook.h"

namespace qtx::sheet {

namespace {

// Takes in a stream of unknown length. The constructor first reads enough to check the signature,
// then collects 64 KiB pieces in bytes_; once the size reaches inMemory, spool writes what is held
// to a temporary file and copies the rest there piece by piece. The limit is checked in both
// phases. A path_ that is set marks the spooled case, and the destructor removes the file it
// names.
constexpr std::size_t kPiece = std::size_t{1} << 16;

// 2147483648 becomes "2 GiB", while 1500 stays "1500 bytes".
std::string sizeText(uint64_t bytes) {
    if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void tooLong(uint64_t limit) {
    throw WorkbookError("", "the input holds more than " + sizeText(limit));
}

// Reads up to `room` bytes; throws on a read error.
std::size_t readPiece(std::FILE *stream, char *into, std::size_t room) {
    const std::size_t got = std::fread(into, 1, room, stream);
    // A short count alone is just the end of the stream; ferror tells the two apart.
    if (got < room && std::ferror(stream))
        throw WorkbookError("", std::string("cannot read the input: ") + std::strerror(errno));
    return got;
}

bool writeAll(int fd, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        // An interrupted write is tried again; a partial one goes on from where it stopped.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

bool hasWorkbookSignature(std::string_view head) {
    // "PK\3\4" begins a ZIP file with members, "PK\5\6" an empty one; an
    // OLE2 compound document (.xls) and XML (a flat .fods) are told as the
    // reader tells them.
    const bool zip = head.size() >= 4 && head[0] == 'P' && head[1] == 'K' &&
                     ((head[2] == '\3' && head[3] == '\4') || (head[2] == '\5' && head[3] == '\6'));
    const BookKind kind = bookKindOf(head);
    return zip || kind == BookKind::Binary || kind == BookKind::FlatOpenDocument;
}

SpooledInput::SpooledInput(std::FILE *stream, uint64_t limit, std::size_t inMemory) {
    bytes_.resize(kPiece);
    std::size_t size = 0;
    // The signature first: a stream that is no workbook is refused at once,
    // however long it is.
    while (size < 8) {
        const std::size_t got = readPiece(stream, bytes_.data() + size, kPiece - size);
        // A stream shorter than 8 bytes is judged by what it has.
        if (got == 0) break;
        size += got;
    }
    if (!hasWorkbookSignature(std::string_view(bytes_.data(), size)))
        throw WorkbookError("", "not a workbook (not a ZIP file: Not a zip archive)");
    for (;;) {
        if (size > limit) tooLong(limit);
        if (size >= inMemory) {
            // Cut to the bytes really read, since spool writes out all of bytes_.
            bytes_.resize(size);
            spool(stream, limit);
            return;
        }
        if (size == bytes_.size()) bytes_.resize(size + kPiece);
        const std::size_t got = readPiece(stream, bytes_.data() + size, bytes_.size() - size);
        if (got == 0) break;
        size += got;
    }
    bytes_.resize(size);
}

SpooledInput::~SpooledInput() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

void SpooledInput::spool(std::FILE *stream, uint64_t limit) {
    const char *folder = std::getenv("TMPDIR");
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/qtxfmt-input-XXXXXX";
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw WorkbookError("", "cannot spool the input to " + name + ": " + std::strerror(errno));
    // mkstemp has filled in the X's by now, so this is the real name.
    path_ = name;
    // Counts the bytes already in memory, so the limit covers the whole stream.
    uint64_t total = bytes_.size();
    bool wrote = writeAll(fd, bytes_.data(), bytes_.size());
    // The swap gives the memory back, which clear() need not do.
    std::string().swap(bytes_);
    char piece[kPiece];
    std::size_t got = 0;
    while (wrote && (got = readPiece(stream, piece, sizeof piece)) > 0) {
        total += got;
        if (total > limit) {
            ::close(fd);
            tooLong(limit);
        }
        wrote = writeAll(fd, piece, got);
    }
    // Kept before close can overwrite it. close is checked as well, since some write errors show
    // up only there.
    const int error = errno;
    if (::close(fd) != 0 || !wrote)
        throw WorkbookError(
            "", "cannot spool the input to " + path_ + ": " + std::strerror(wrote ? errno : error));
}

}  // namespace qtx::sheet
