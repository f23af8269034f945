// Buffered output, error reports and quoted values; see output.h.
#include "cli/output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "cli/commands.h"
#include "notation/notation.h"

namespace qtx::cli {

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;
// The buffer: what is flushed at kFlushSize and a result's worth beyond.
constexpr std::size_t kBufferSize = kFlushSize + 4096;
// UTF-8 bytes a UTF-16 unit can take: three (a pair's four take two units).
constexpr std::size_t kUtf8PerUnit = 3;
// The bits of four 16-bit units that are clear when all four are ASCII.
constexpr uint64_t kNonAsciiBits = 0xFF80FF80FF80FF80ull;

bool isHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

void reportOutputFailure(int error) {
    reportError("", std::string("cannot write standard output: ") +
                        (error != 0 ? std::strerror(error) : "write failed"));
}

// Characters a message shows as an escape: C0 and C1 controls, DEL, the line
// and paragraph separators and the direction controls, which could break the
// line or reorder what a terminal shows.
bool shownEscaped(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
           c == 0x200F || c == 0x061C;
}

void appendHex(std::string &out, uint32_t value, int digits) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        out += kHexDigits[(value >> shift) & 0xF];
}

void appendEscaped(std::string &out, char32_t c) {
    switch (c) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    if (c < 0x80) {
        out += "\\x";
        appendHex(out, c, 2);
    } else {
        out += "\\u";
        appendHex(out, c, 4);
    }
}

// Appends up to `characters` characters of text (then "…") with the
// characters a message shows as escapes escaped; quotes and backslashes too
// when `quoting`.
void appendForMessage(std::string &out, std::string_view text, std::size_t characters,
                      bool quoting) {
    std::size_t at = 0;
    for (std::size_t shown = 0; at < text.size(); ++shown) {
        if (shown == characters) {
            out += "…";
            break;
        }
        char32_t c = 0;
        const std::size_t length = notation::utf8SequenceAt(text, at, c);
        if (length == 0) {  // a byte that starts no character
            out += "\\x";
            appendHex(out, static_cast<unsigned char>(text[at]), 2);
            at += 1;
            continue;
        }
        if (quoting && (c == '\'' || c == '\\')) {
            out += '\\';
            out += static_cast<char>(c);
        } else if (shownEscaped(c)) {
            appendEscaped(out, c);
        } else {
            out.append(text.substr(at, length));
        }
        at += length;
    }
}

}  // namespace

Output::Output() : buffer_(new char[kBufferSize]) {}

Output::~Output() { flush(); }

void Output::append(const char *bytes, std::size_t count) {
    if (count > kBufferSize - length_) {
        flush();
        if (count > kBufferSize) {
            put(bytes, count);
            return;
        }
    }
    std::memcpy(buffer_.get() + length_, bytes, count);
    length_ += count;
}

void Output::write(std::string_view text) {
    append(text.data(), text.size());
    if (length_ >= kFlushSize) flush();
}

void Output::writeUtf16(const uint16_t *text, std::size_t count) {
    count = wholeUtf16Units(text, count);
    if (count > kBufferSize / kUtf8PerUnit) {
        std::string utf8;
        appendUtf16AsUtf8(text, count, utf8);
        write(utf8);
        return;
    }
    if (count * kUtf8PerUnit > kBufferSize - length_) flush();
    length_ += writeUtf16AsUtf8(text, count, buffer_.get() + length_);
    if (length_ >= kFlushSize) flush();
}

void Output::endLine() {
    if (length_ == kBufferSize) flush();
    buffer_[length_++] = '\n';
    if (length_ >= kFlushSize) flush();
}

void Output::writeColoured(std::string_view text, uint32_t rgb) {
    write("\x1b[38;2;" + std::to_string((rgb >> 16) & 0xFF) + ";" +
          std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF) + "m");
    write(text);
    write("\x1b[0m");
}

void Output::put(const char *bytes, std::size_t count) {
    if (failed_) return;
    errno = 0;
    if (std::fwrite(bytes, 1, count, stdout) != count || std::fflush(stdout) != 0) {
        failed_ = true;
        error_ = errno;
    }
}

void Output::flush() {
    if (length_ == 0) return;
    put(buffer_.get(), length_);
    length_ = 0;
}

int Output::finish(int status) {
    flush();
    if (!failed_) return status;
    reportOutputFailure(error_);
    return kExitOutputFailed;
}

std::size_t writeUtf16AsUtf8(const uint16_t *text, std::size_t count, char *out) {
    char *at = out;
    std::size_t i = 0;
    while (i < count) {
#if defined(__SSE2__)
        // An ASCII run, eight units at a time where they are all ASCII: one
        // test of the eight and one narrowing store.
        for (; i + 8 <= count; i += 8) {
            const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + i));
            const __m128i high = _mm_and_si128(eight, _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF) break;
            _mm_storel_epi64(reinterpret_cast<__m128i *>(at), _mm_packus_epi16(eight, eight));
            at += 8;
        }
#endif
        // An ASCII run, four units at a time where they are all ASCII.
        for (; i + 4 <= count; i += 4) {
            uint64_t four = 0;
            std::memcpy(&four, text + i, sizeof four);
            if ((four & kNonAsciiBits) != 0) break;
            for (int k = 0; k < 4; ++k) at[k] = static_cast<char>(text[i + k]);
            at += 4;
        }
        for (; i < count && text[i] < 0x80; ++i) *at++ = static_cast<char>(text[i]);
        // Then the units up to the next ASCII one; a surrogate pair is never
        // split, since both its halves are beyond ASCII.
        std::size_t end = i;
        while (end < count && text[end] >= 0x80) ++end;
        if (end > i) {
            std::string encoded;
            notation::utf16ToUtf8(text + i, end - i, encoded);
            std::memcpy(at, encoded.data(), encoded.size());
            at += encoded.size();
        }
        i = end;
    }
    return static_cast<std::size_t>(at - out);
}

void appendUtf16AsUtf8(const uint16_t *text, std::size_t count, std::string &out) {
    const std::size_t at = out.size();
    out.resize(at + count * kUtf8PerUnit);
    out.resize(at + writeUtf16AsUtf8(text, count, &out[at]));
}

std::size_t wholeUtf16Units(const uint16_t *text, std::size_t count) {
    return count > 0 && isHighSurrogate(text[count - 1]) ? count - 1 : count;
}

int finishStandardOutput(int status) {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    reportOutputFailure(errno);
    return kExitOutputFailed;
}

std::string inQuotes(std::string_view value) {
    std::string out = "'";
    appendForMessage(out, value, kQuotedCharacters, true);
    return out + "'";
}

void reportError(std::string_view command, std::string_view message) {
    std::string line = "qtxfmt";
    if (!command.empty()) line.append(" ").append(command);
    line.append(": ");
    // Whatever a message holds (a compiler's message quoting a format's
    // text, a file name), it stays one line.
    appendForMessage(line, message, message.size(), false);
    line.append("\n");
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

bool outputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace qtx::cli
