// The reader for a file's kind, from its first bytes; see book_reader.h.
#include <cstdio>
#include <cstring>

#include "sheet/book_reader.h"

namespace qtx::sheet {

namespace {

constexpr std::string_view kZipMagic = "PK";
constexpr std::string_view kOle2Magic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The first bytes of a file; empty when it cannot be read (the ZIP reader
// then says why).
std::string headOf(const BookFile &file) {
    if (file.inMemory) return file.bytes.substr(0, 64);
    std::string head(64, '\0');
    std::FILE *handle = std::fopen(file.path.c_str(), "rb");
    if (!handle) return {};
    head.resize(std::fread(head.data(), 1, head.size(), handle));
    std::fclose(handle);
    return head;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The mimetype member of an OpenDocument package, or its content.xml
// without the Office Open XML content types.
bool isOpenDocument(const Archive &archive) {
    if (archive.has("mimetype")) {
        auto member = archive.open("mimetype", 256);
        char text[256];
        std::size_t got = 0, size = 0;
        while (size < sizeof text && (got = member->read(text + size, sizeof text - size)) > 0)
            size += got;
        return std::string_view(text, size).substr(0, 39) ==
               "application/vnd.oasis.opendocument.spre";
    }
    return archive.has("content.xml") && !archive.has("[Content_Types].xml");
}

}  // namespace

BookKind bookKindOf(std::string_view head) {
    if (head.substr(0, kOle2Magic.size()) == kOle2Magic) return BookKind::Binary;
    if (head.substr(0, kZipMagic.size()) == kZipMagic) return BookKind::Zip;
    if (head.substr(0, kUtf8Mark.size()) == kUtf8Mark) head.remove_prefix(kUtf8Mark.size());
    while (!head.empty() && isSpace(head.front())) head.remove_prefix(1);
    if (!head.empty() && head.front() == '<') return BookKind::FlatOpenDocument;
    return BookKind::Unknown;
}

std::unique_ptr<BookReader> openBook(BookFile file, const WorkbookOptions &options) {
    switch (bookKindOf(headOf(file))) {
        case BookKind::Binary:
            return openBinaryWorkbook(std::move(file), options);
        case BookKind::FlatOpenDocument:
            return openFlatOpenDocument(std::move(file), options);
        case BookKind::Zip:
        case BookKind::Unknown:
            break;  // the ZIP reader names what is wrong with anything else
    }
    auto archive = file.inMemory ? Archive::openBytes(std::move(file.bytes), options.limits)
                                 : Archive::openFile(file.path, options.limits);
    if (isOpenDocument(*archive)) return openOpenDocument(std::move(archive), options);
    return openOfficeOpenXml(std::move(archive), options);
}

}  // namespace qtx::sheet
