// A whole file read piece by piece; see file_source.h.
#include "sheet/file_source.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qtx::sheet {

// Hands out a file's bytes in pieces, copied from a caller's buffer that must outlive this object
// or read with fread, and holds both ways to one limit through a running total.
FileSource::FileSource(const BookFile &file, std::string part, uint64_t limit)
    : part_(std::move(part)), limit_(limit) {
    if (file.inMemory) {
        bytes_ = &file.bytes;
        return;
    }
    file_ = std::fopen(file.path.c_str(), "rb");
    if (!file_) throw WorkbookError("", std::string("cannot open: ") + std::strerror(errno));
}

FileSource::~FileSource() {
    if (file_) std::fclose(file_);
}

std::size_t FileSource::read(char *buffer, std::size_t room) {
    std::size_t got = 0;
    if (bytes_) {
        // This comes to 0 at the end of the bytes, just as fread reports the end.
        got = std::min(room, bytes_->size() - offset_);
        std::memcpy(buffer, bytes_->data() + offset_, got);
        offset_ += got;
    } else {
        got = std::fread(buffer, 1, room, file_);
        if (got == 0 && std::ferror(file_)) throw WorkbookError(part_, "read error");
    }
    total_ += got;
    // A piece that crosses the limit is not returned; exactly limit_ bytes still pass.
    if (total_ > limit_)
        throw WorkbookError(
            part_, "larger than the part size limit of " + std::to_string(limit_) + " bytes");
    return got;
}

}  // namespace qtx::sheet
