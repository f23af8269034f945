// The compound document through libgsf; see compound_file.h.
#include "sheet/xls/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include <algorithm>
#include <cstring>

namespace qtx::sheet::xls {

namespace {

// The bytes taken from libgsf at a time.
constexpr std::size_t kWindow = std::size_t{1} << 16;

std::string messageOf(GError *error) {
    std::string text = error && error->message ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

// libgsf tells of a damaged document on standard error as well as in its
// result; the reader's error says it once, in its own words.
void quietLibgsf() {
    static const bool quiet = [] {
        g_log_set_handler(
            "libgsf:msole",
            static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL |
                                        G_LOG_LEVEL_MESSAGE),
            [](const gchar *, GLogLevelFlags, const gchar *, gpointer) {}, nullptr);
        return true;
    }();
    (void)quiet;
}

bool sameName(const char *name, const char *wanted) {
    return name && g_ascii_strcasecmp(name, wanted) == 0;
}

}  // namespace

StreamReader::StreamReader(GsfInput *stream, std::string name)
    : stream_(stream), name_(std::move(name)) {
    const gsf_off_t size = gsf_input_size(stream_);
    size_ = size > 0 ? static_cast<uint64_t>(size) : 0;
}

StreamReader::~StreamReader() { g_object_unref(stream_); }

void StreamReader::seek(uint64_t offset) {
    if (offset > size_ || gsf_input_seek(stream_, static_cast<gsf_off_t>(offset), G_SEEK_SET))
        throw WorkbookError(name_, "offset " + std::to_string(offset) + " lies past its end (" +
                                       std::to_string(size_) + " bytes)");
    offset_ = offset;
    libgsfAt_ = offset;
    windowFailed_ = false;
}

bool StreamReader::bytesLeft(std::size_t size) const {
    if (offset_ >= size_) return false;
    if (size > size_ - offset_)
        throw WorkbookError(
            name_, "a record runs past the end of the stream at " + std::to_string(offset_));
    return true;
}

const char *StreamReader::windowed(std::size_t size) {
    if (offset_ < windowStart_ || offset_ - windowStart_ + size > window_.size()) {
        const auto length = static_cast<std::size_t>(
            std::min<uint64_t>(std::max<std::size_t>(kWindow, size), size_ - offset_));
        window_.resize(length);
        windowStart_ = offset_;
        const bool placed = libgsfAt_ == offset_ ||
                            !gsf_input_seek(stream_, static_cast<gsf_off_t>(offset_), G_SEEK_SET);
        libgsfAt_ = ~uint64_t{0};
        if (!placed ||
            !gsf_input_read(stream_, length, reinterpret_cast<guint8 *>(window_.data()))) {
            window_.clear();
            windowFailed_ = true;
            return nullptr;
        }
        libgsfAt_ = offset_ + length;
    }
    return window_.data() + (offset_ - windowStart_);
}

void StreamReader::readDirect(void *buffer, std::size_t size) {
    const bool placed = libgsfAt_ == offset_ ||
                        !gsf_input_seek(stream_, static_cast<gsf_off_t>(offset_), G_SEEK_SET);
    libgsfAt_ = ~uint64_t{0};
    if (!placed || !gsf_input_read(stream_, size, static_cast<guint8 *>(buffer)))
        throw WorkbookError(name_, "cannot read " + std::to_string(size) + " bytes at " +
                                       std::to_string(offset_) + " (damaged sector chain?)");
    libgsfAt_ = offset_ + size;
}

const char *StreamReader::takeAfterRefill(std::size_t size) {
    if (!bytesLeft(size)) return nullptr;
    const char *bytes = windowFailed_ ? nullptr : windowed(size);
    if (!bytes) {
        direct_.resize(size);
        readDirect(direct_.data(), size);
        bytes = direct_.data();
    }
    offset_ += size;
    return bytes;
}

bool StreamReader::read(void *buffer, std::size_t size) {
    if (size == 0) return true;
    const char *bytes = take(size);
    if (!bytes) return false;
    std::memcpy(buffer, bytes, size);
    return true;
}

CompoundFile::CompoundFile(BookFile file, const Limits &limits) {
    quietLibgsf();
    GError *error = nullptr;
    if (file.inMemory) {
        bytes_ = std::move(file.bytes);
        input_ = gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes_.data()),
                                      static_cast<gsf_off_t>(bytes_.size()), FALSE);
    } else {
        input_ = gsf_input_stdio_new(file.path.c_str(), &error);
        if (!input_) throw WorkbookError("", "cannot open: " + messageOf(error));
    }
    infile_ = gsf_infile_msole_new(input_, &error);
    if (!infile_) {
        g_object_unref(input_);
        throw WorkbookError(
            "", "not a workbook (a damaged OLE2 compound document: " + messageOf(error) + ")");
    }
    const int children = gsf_infile_num_children(infile_);
    for (int i = 0; i < children && child_ < 0; ++i) {
        const char *name = gsf_infile_name_by_index(infile_, i);
        if (sameName(name, "Workbook")) child_ = i;
    }
    for (int i = 0; i < children && child_ < 0; ++i) {
        if (sameName(gsf_infile_name_by_index(infile_, i), "Book")) {
            child_ = i;
            isBook_ = true;
        }
    }
    if (child_ < 0) {
        // A password-protected .xlsx is a compound document too: its
        // package is encrypted in a stream of its own.
        bool encrypted = false;
        for (int i = 0; i < children; ++i)
            encrypted |= sameName(gsf_infile_name_by_index(infile_, i), "EncryptedPackage");
        g_object_unref(infile_);
        g_object_unref(input_);
        if (encrypted)
            throw WorkbookError("",
                                "an encrypted workbook (saved with a password); open it in a "
                                "spreadsheet and save it without one");
        throw WorkbookError("",
                            "not a workbook (an OLE2 compound document without a Workbook "
                            "or Book stream)");
    }
    const auto stream = openStream();
    if (stream->size() > limits.maxMemberSize) {
        const uint64_t size = stream->size();
        g_object_unref(infile_);
        g_object_unref(input_);
        infile_ = nullptr;
        input_ = nullptr;
        throw WorkbookError(isBook_ ? "Book stream" : "Workbook stream",
                            std::to_string(size) + " bytes, past the part size limit of " +
                                std::to_string(limits.maxMemberSize));
    }
}

CompoundFile::~CompoundFile() {
    if (infile_) g_object_unref(infile_);
    if (input_) g_object_unref(input_);
}

std::unique_ptr<StreamReader> CompoundFile::openStream() const {
    GError *error = nullptr;
    GsfInput *stream = gsf_infile_child_by_index(infile_, child_);
    if (!stream) throw WorkbookError("", "cannot open the workbook stream: " + messageOf(error));
    return std::make_unique<StreamReader>(stream, isBook_ ? "Book stream" : "Workbook stream");
}

}  // namespace qtx::sheet::xls
