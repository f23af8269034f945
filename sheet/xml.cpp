// expat behind the part handlers; see xml.h.
#include "sheet/xml.h"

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
        parser.currentName_ = name;
        // expat keeps every open element: the depth bounds what a part's
        // nesting may make it hold (a million levels took 160 MB).
        if (++parser.depth_ > kMaxXmlNesting) return nestedTooDeep(parser);
        if (!parser.failed()) parser.handler_.start(localName(name), attributes);
    }
    // Out of the way of every element's start.
    static void nestedTooDeep(XmlParser &parser) {
        parser.fail("elements nested deeper than " + std::to_string(kMaxXmlNesting) +
                    " (the nesting limit) at line " +
                    std::to_string(parser.line() + parser.lineOffset_));
    }
    static void end(void *data, const XML_Char *name) {
        XmlParser &parser = self(data);
        --parser.depth_;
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

const char *XmlHandler::qualifiedName() const { return parser_ ? parser_->currentName_ : ""; }

uint64_t XmlHandler::eventEnd() const {
    if (!parser_) return 0;
    return static_cast<uint64_t>(XML_GetCurrentByteIndex(parser_->parser_)) +
           static_cast<uint64_t>(XML_GetCurrentByteCount(parser_->parser_));
}

bool XmlHandler::eventIsEmptyElement() const {
    if (!parser_) return false;
    int offset = 0, size = 0;
    const char *context = XML_GetInputContext(parser_->parser_, &offset, &size);
    const int count = XML_GetCurrentByteCount(parser_->parser_);
    if (!context || count < 2 || offset + count > size) return false;
    return context[offset + count - 2] == '/' && context[offset + count - 1] == '>';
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
        malformed_ = true;
        error_ = std::string("malformed XML at line ") +
                 std::to_string(XML_GetCurrentLineNumber(parser_) + lineOffset_) + ": " +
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

uint64_t XmlParser::line() const { return XML_GetCurrentLineNumber(parser_); }

MemberFeed::MemberFeed(ByteSource &reader, XmlHandler &handler, std::string prefix)
    : reader_(reader),
      parser_(reader.part(), handler),
      buffer_(kPieceSize, '\0'),
      prefix_(std::move(prefix)) {}

bool MemberFeed::advance() {
    if (!prefix_.empty()) {
        // The prefix is the document's first piece.
        const std::string prefix = std::move(prefix_);
        prefix_.clear();
        suspended_ =
            parser_.feed(prefix.data(), prefix.size(), false) == XmlParser::Status::Suspended;
        if (suspended_) return true;
    }
    while (!finished_) {
        XmlParser::Status status;
        if (suspended_) {
            status = parser_.resume();
        } else {
            pieceStart_ += pieceSize_;
            pieceSize_ = reader_.read(buffer_.data(), buffer_.size());
            status = parser_.feed(buffer_.data(), pieceSize_, pieceSize_ == 0);
        }
        suspended_ = status == XmlParser::Status::Suspended;
        finished_ = status == XmlParser::Status::Finished;
        if (suspended_) return true;
    }
    return false;
}

void parseMember(const Archive &archive, const std::string &part, uint64_t limit,
                 XmlHandler &handler) {
    const auto reader = archive.open(part, limit);
    MemberFeed feed(*reader, handler);
    while (feed.advance()) {
    }
}

}  // namespace qtx::sheet
