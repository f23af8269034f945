// The workbook's ZIP container through libzip; see archive.h.
#include "sheet/archive.h"

#include <isa-l.h>
#include <sys/stat.h>
#include <zip.h>

#include <string>

namespace qtx::sheet {

namespace {

// Members that expand this much or less are never refused for their ratio:
// small XML parts compress far beyond any fixed ratio.
constexpr uint64_t kRatioFloor = uint64_t{1} << 20;

// The raw deflate bytes are fetched from libzip in pieces of this size.
constexpr std::size_t kRawPiece = std::size_t{64} << 10;

// What a refused ZIP file is, in the words of a workbook's reader.
std::string openFailure(int code, const std::string &libzipText) {
    if (code == ZIP_ER_EXISTS)
        return "not a workbook (two ZIP members have the same name: which one is meant cannot "
               "be told)";
    if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
        return "not a workbook (not a ZIP file: " + libzipText + ")";
    return "cannot open: " + libzipText;
}

// The string belongs to the error, so it is copied before zip_error_fini frees it.
std::string zipMessage(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Uses the largest unit that divides evenly, so no size is rounded: 1.5 GiB shows as 1536 MiB, and
// 1000 as 1000 bytes.
std::string sizeText(uint64_t bytes) {
    if (bytes >= (uint64_t{1} << 30) && bytes % (uint64_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (uint64_t{1} << 20) && bytes % (uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// What libzip's failed read of a member is, in the reader's words.
std::string readFault(zip_file *file) {
    return std::string("damaged ZIP member: ") + zip_error_strerror(zip_file_get_error(file));
}

}  // namespace

// The inflate state of a deflated member and the piece of raw bytes it is
// fed from: bounded memory whatever the member holds.
struct MemberReader::Inflater {
    explicit Inflater(const DeflatedMember &member) : expected(member) {
        isal_inflate_init(&state);
        state.crc_flag = ISAL_DEFLATE;  // a ZIP member is a raw deflate stream
    }
    DeflatedMember expected;
    inflate_state state;
    uint8_t raw[kRawPiece];
    uint32_t crc = 0;
    bool rawEnded = false;  // libzip has handed out every raw byte
    bool finished = false;  // the stream's last block is out and checked
};

MemberReader::MemberReader(std::string part, zip_file *file, uint64_t limit, const char *limitName,
                           const DeflatedMember *deflated)
    : part_(std::move(part)), file_(file), limit_(limit), limitName_(limitName) {
    if (deflated) inflater_ = std::make_unique<Inflater>(*deflated);
}

MemberReader::~MemberReader() { zip_fclose(file_); }

std::size_t MemberReader::read(char *buffer, std::size_t room) {
    if (!failure_.empty()) throw WorkbookError(part_, failure_);
    const std::size_t got = produce(buffer, room);
    if (failure_.empty()) total_ += got;
    if (failure_.empty() && total_ > limit_)
        failure_ = std::string("expands past the ") + limitName_ + " of " + sizeText(limit_);
    if (!failure_.empty()) throw WorkbookError(part_, failure_);
    return got;
}

// The member's next bytes, through libzip for a stored member; sets
// failure_ on a fault.
std::size_t MemberReader::produce(char *buffer, std::size_t room) {
    if (inflater_) return inflate(buffer, room);
    const zip_int64_t got = zip_fread(file_, buffer, room);
    if (got >= 0) return static_cast<std::size_t>(got);
    failure_ = readFault(file_);
    return 0;
}

// Inflates the next bytes of a deflated member. Every turn either feeds
// raw bytes, takes some, gives some out or ends with a fault, so a damaged
// or cut stream cannot spin. At the stream's end its size and CRC-32 must
// be the central directory's.
std::size_t MemberReader::inflate(char *buffer, std::size_t room) {
    Inflater &in = *inflater_;
    if (in.finished || room == 0) return 0;
    inflate_state &state = in.state;
    for (;;) {
        if (state.avail_in == 0 && !in.rawEnded) {
            const zip_int64_t got = zip_fread(file_, in.raw, sizeof in.raw);
            if (got < 0) {
                failure_ = readFault(file_);
                return 0;
            }
            in.rawEnded = got == 0;
            state.next_in = in.raw;
            state.avail_in = static_cast<uint32_t>(got);
        }
        const uint32_t rawBefore = state.avail_in;
        state.next_out = reinterpret_cast<uint8_t *>(buffer);
        state.avail_out = static_cast<uint32_t>(room < UINT32_MAX ? room : UINT32_MAX);
        const uint32_t outRoom = state.avail_out;
        if (isal_inflate(&state) < 0) {
            failure_ = "damaged ZIP member: compressed data invalid";
            return 0;
        }
        const std::size_t got = outRoom - state.avail_out;
        in.crc = crc32_gzip_refl(in.crc, reinterpret_cast<const uint8_t *>(buffer), got);
        if (total_ + got > in.expected.size) {
            failure_ = "damaged ZIP member: expands past its declared size of " +
                       std::to_string(in.expected.size) + " bytes";
            return 0;
        }
        if (state.block_state == ISAL_BLOCK_FINISH) {
            in.finished = true;
            if (total_ + got != in.expected.size) {
                failure_ = "damaged ZIP member: expands to " + std::to_string(total_ + got) +
                           " bytes, not its declared " + std::to_string(in.expected.size);
                return 0;
            }
            if (in.crc != in.expected.crc) {
                failure_ = "damaged ZIP member: CRC error";
                return 0;
            }
        }
        if (got > 0 || in.finished) return got;
        if (in.rawEnded || state.avail_in == rawBefore) {
            failure_ = "damaged ZIP member: the compressed data ends early";
            return 0;
        }
    }
}

Archive::Archive(zip *archive, std::string bytes, uint64_t fileSize, const Limits &limits)
    : zip_(archive), bytes_(std::move(bytes)), fileSize_(fileSize), limits_(limits) {}

// zip_discard closes without writing and ignores null, which zip_ is when openBytes fails. It runs
// before bytes_ is destroyed, while libzip's source still points into it.
Archive::~Archive() { zip_discard(zip_); }

// Owns the archive during the check, so that a throw closes it.
std::unique_ptr<Archive> Archive::checked(std::unique_ptr<Archive> archive) {
    const zip_int64_t members = zip_get_num_entries(archive->zip_, 0);
    if (members < 0 || static_cast<uint64_t>(members) > archive->limits_.maxMembers)
        throw WorkbookError("", "more than " + std::to_string(archive->limits_.maxMembers) +
                                    " ZIP members (the member limit)");
    return archive;
}

std::unique_ptr<Archive> Archive::openFile(const std::string &path, const Limits &limits) {
    int code = 0;
    zip *archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) throw WorkbookError("", openFailure(code, zipMessage(code)));
    struct stat info;
    const uint64_t size =
        ::stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    return checked(std::unique_ptr<Archive>(new Archive(archive, {}, size, limits)));
}

std::unique_ptr<Archive> Archive::openBytes(std::string bytes, const Limits &limits) {
    zip_error_t error;
    zip_error_init(&error);
    // The source reads the string in place; the Archive keeps the string.
    const uint64_t size = bytes.size();
    std::unique_ptr<Archive> holder(new Archive(nullptr, std::move(bytes), size, limits));
    zip_source_t *source =
        zip_source_buffer_create(holder->bytes_.data(), holder->bytes_.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw WorkbookError("", "cannot read the workbook's bytes");
    }
    holder->zip_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!holder->zip_) {
        const int code = zip_error_code_zip(&error);
        const std::string message = zip_error_strerror(&error);
        zip_source_free(source);
        zip_error_fini(&error);
        throw WorkbookError("", openFailure(code == ZIP_ER_EXISTS ? code : ZIP_ER_NOZIP, message));
    }
    zip_error_fini(&error);
    return checked(std::move(holder));
}

bool Archive::has(const std::string &part) const {
    return zip_name_locate(zip_, part.c_str(), ZIP_FL_NOCASE) >= 0;
}

std::unique_ptr<MemberReader> Archive::open(const std::string &part, uint64_t limit) const {
    const zip_int64_t index = zip_name_locate(zip_, part.c_str(), ZIP_FL_NOCASE);
    if (index < 0) throw WorkbookError(part, "missing part");
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
        throw WorkbookError(part, "damaged ZIP entry");
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw WorkbookError(part, "encrypted ZIP member");
    const char *limitName = "part size limit";
    if (limits_.maxMemberSize < limit) limit = limits_.maxMemberSize;
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > limit)
        throw WorkbookError(part, "expands to " + std::to_string(stat.size) + " bytes, past the " +
                                      limitName + " of " + sizeText(limit));
    if ((stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_COMP_SIZE)) {
        // Past the floor, the member may expand at most maxRatio times its
        // compressed size (a ZIP bomb expands far more); the reader below
        // holds every member to that bound whatever its header says.
        const uint64_t ratioBound = (stat.comp_size + 1) * uint64_t{limits_.maxRatio};
        const uint64_t allowed = ratioBound > kRatioFloor ? ratioBound : kRatioFloor;
        if (stat.size > allowed)
            throw WorkbookError(part, "expands " + std::to_string(stat.size) + " bytes from " +
                                          std::to_string(stat.comp_size) +
                                          ", more than the compression ratio limit of " +
                                          std::to_string(limits_.maxRatio));
        if (allowed < limit) {
            limit = allowed;
            limitName = "compression ratio limit, expanded size";
        }
    }
    // A deflated member whose size and CRC-32 the central directory gives
    // is inflated by the reader from its raw bytes; any other through libzip.
    constexpr zip_uint64_t kChecked =
        ZIP_STAT_COMP_METHOD | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC;
    const bool raw = (stat.valid & kChecked) == kChecked && stat.comp_method == ZIP_CM_DEFLATE;
    zip_file *file =
        zip_fopen_index(zip_, static_cast<zip_uint64_t>(index), raw ? ZIP_FL_COMPRESSED : 0);
    if (!file)
        throw WorkbookError(part, std::string("cannot read ZIP member: ") +
                                      zip_error_strerror(zip_get_error(zip_)));
    const DeflatedMember deflated{stat.size, stat.crc};
    return std::make_unique<MemberReader>(part, file, limit, limitName, raw ? &deflated : nullptr);
}

}  // namespace qtx::sheet
