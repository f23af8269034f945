// expat behind the part handlers; see xml.h.
#include "xml.h"

#include <expat.h>

#include <cstring>

namespace qtx::sheet {

namespace {

constexpr std::size_t kPieceSize = 1 << 16;

}  // namespace

std::string_view localName(const char *qualified) {
    // One pass: names are short, and this runs for every element.
    const char *start = qualified;
    const char *at = qualified;
    for (; *at; ++at)
        if (*at == ':') start = at + 1;
    return std::string_view(start, static_cast<std::size_t>(at - start));
}

const char *attribute(const char **attributes, std::string_view name, bool prefixed) {
    for (const char **at = attributes; at[0]; at += 2) {
        const std::string_view local = localName(at[0]);
        const bool hasPrefix = local.data() != at[0];
        if (hasPrefix == prefixed && local == name) return at[1];
    }
    return nullptr;
}

struct XmlCallbacks {
    static XmlParser &self(void *data) { return *static_cast<XmlParser *>(data); }

    static void start(void *data, const XML_Char *name, const XML_Char **attributes) {
        XmlParser &parser = self(data);
        if (!parser.failed()) parser.handler_.start(localName(name), attributes);
    }
    static void end(void *data, const XML_Char *name) {
        XmlParser &parser = self(data);
        if (!parser.failed()) parser.handler_.end(localName(name));
    }
    static void text(void *data, const XML_Char *chars, int length) {
        XmlParser &parser = self(data);
        if (!parser.failed())
            parser.handler_.text(std::string_view(chars, static_cast<std::size_t>(length)));
    }
    static void doctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int) {
        self(data).fail("document type declarations are not allowed");
    }
    static void entity(void *data, const XML_Char *, int, const XML_Char *, int, const XML_Char *,
                       const XML_Char *, const XML_Char *, const XML_Char *) {
        self(data).fail("entity declarations are not allowed");
    }
};

XmlParser::XmlParser(std::string part, XmlHandler &handler)
    : part_(std::move(part)), handler_(handler), parser_(XML_ParserCreate("UTF-8")) {
    if (!parser_) throw WorkbookError(part_, "out of memory for the XML parser");
    handler_.parser_ = this;
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, XmlCallbacks::start, XmlCallbacks::end);
    XML_SetCharacterDataHandler(parser_, XmlCallbacks::text);
    XML_SetStartDoctypeDeclHandler(parser_, XmlCallbacks::doctype);
    XML_SetEntityDeclHandler(parser_, XmlCallbacks::entity);
    // No external entity is ever loaded; parameter entities are not parsed.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlParser::~XmlParser() {
    handler_.parser_ = nullptr;
    XML_ParserFree(parser_);
}

void XmlHandler::fail(std::string message) {
    if (parser_) parser_->fail(std::move(message));
}

void XmlHandler::suspend() {
    if (parser_) parser_->suspend();
}

void XmlParser::fail(std::string message) {
    if (!error_.empty()) return;
    error_ = std::move(message);
    XML_StopParser(parser_, XML_FALSE);
}

void XmlParser::suspend() {
    if (error_.empty()) XML_StopParser(parser_, XML_TRUE);
}

void XmlParser::raise() {
    if (error_.empty()) {
        error_ = std::string("malformed XML at line ") +
                 std::to_string(XML_GetCurrentLineNumber(parser_)) + ": " +
                 XML_ErrorString(XML_GetErrorCode(parser_));
    }
    throw WorkbookError(part_, error_);
}

XmlParser::Status XmlParser::status(int result) {
    if (!error_.empty() || result == XML_STATUS_ERROR) raise();
    if (result == XML_STATUS_SUSPENDED) return Status::Suspended;
    return last_ ? Status::Finished : Status::NeedInput;
}

XmlParser::Status XmlParser::feed(const char *data, std::size_t size, bool last) {
    last_ = last;
    return status(XML_Parse(parser_, data, static_cast<int>(size), last ? XML_TRUE : XML_FALSE));
}

XmlParser::Status XmlParser::resume() { return status(XML_ResumeParser(parser_)); }

MemberFeed::MemberFeed(std::unique_ptr<MemberReader> reader, XmlHandler &handler)
    : reader_(std::move(reader)), parser_(reader_->part(), handler), buffer_(kPieceSize, '\0') {}

bool MemberFeed::advance() {
    while (!finished_) {
        XmlParser::Status status;
        if (suspended_) {
            status = parser_.resume();
        } else {
            const std::size_t got = reader_->read(buffer_.data(), buffer_.size());
            status = parser_.feed(buffer_.data(), got, got == 0);
        }
        suspended_ = status == XmlParser::Status::Suspended;
        finished_ = status == XmlParser::Status::Finished;
        if (suspended_) return true;
    }
    return false;
}

void parseMember(const Archive &archive, const std::string &part, uint64_t limit,
                 XmlHandler &handler) {
    MemberFeed feed(archive.open(part, limit), handler);
    while (feed.advance()) {
    }
}

}  // namespace qtx::sheet
