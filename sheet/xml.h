/*
 * Streaming XML through expat for the workbook's parts: element names and
 * attributes by their local names (prefixes dropped, so transitional and
 * strict documents read alike), character data in pieces, and no document
 * type: a DOCTYPE or an entity declaration stops the parse, so no entity is
 * ever expanded and nothing external is fetched.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sheet/archive.h"

struct XML_ParserStruct;

namespace qtx::sheet {

// The local part of a qualified name: "x:row" -> "row".
std::string_view localName(const char *qualified);

// The value of the attribute whose local name is `name`, or nullptr.
// `prefixed` asks for a prefixed attribute (r:id), not a plain one (id).
const char *attribute(const char **attributes, std::string_view name, bool prefixed = false);

class XmlParser;

// The deepest nesting of elements a part may have: the parts read go some
// ten levels deep, so a part deeper than this is refused.
constexpr uint32_t kMaxXmlNesting = 64;

// What a part's parse calls. A handler that finds bad input calls fail()
// rather than throwing (expat's frames are C): the parse stops there and
// reports the message.
class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view name, const char **attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view) {}

  protected:
    void fail(std::string message);
    // Pauses the parse after the current event (MemberFeed::advance returns).
    void suspend();
    // Of the current start event: the element's name as written ("x:row").
    const char *qualifiedName() const;
    // Where in the document the current event's text ends (bytes from its
    // start), and whether it is an empty element ("<sheetData/>").
    uint64_t eventEnd() const;
    bool eventIsEmptyElement() const;

  private:
    friend class XmlParser;
    XmlParser *parser_ = nullptr;
};

class XmlParser {
  public:
    enum class Status { NeedInput, Suspended, Finished };

    XmlParser(std::string part, XmlHandler &handler);
    ~XmlParser();
    XmlParser(const XmlParser &) = delete;
    XmlParser &operator=(const XmlParser &) = delete;

    // Parses the next piece of the document (last: the end of the input).
    // Suspended when a handler called suspend(): call resume() before the
    // next feed (expat keeps what it has not parsed of the piece). Throws
    // WorkbookError on malformed XML or what a handler refused.
    Status feed(const char *data, std::size_t size, bool last);
    Status resume();
    // The line of the current event (from 1, without the line offset).
    uint64_t line() const;

    // From a handler: stop with an error (reported by feed or resume).
    void fail(std::string message);
    // Lines before the text this parser reads, for the line of an error.
    void setLineOffset(uint64_t lines) { lineOffset_ = lines; }
    // From a handler: pause after the current event.
    void suspend();
    bool failed() const { return !error_.empty(); }
    // The parse stopped on XML that is not well formed (not on a handler's fault).
    bool malformed() const { return malformed_; }

    const std::string &part() const { return part_; }

  private:
    Status status(int result);
    [[noreturn]] void raise();

    std::string part_;
    XmlHandler &handler_;
    XML_ParserStruct *parser_;
    std::string error_;
    bool last_ = false;
    uint64_t lineOffset_ = 0;
    bool malformed_ = false;
    uint32_t depth_ = 0;  // elements open
    const char *currentName_ = "";

    friend struct XmlCallbacks;
    friend class XmlHandler;
};

// Reads a whole member through handler.
void parseMember(const Archive &archive, const std::string &part, uint64_t limit,
                 XmlHandler &handler);

// Streams a member into a parser piece by piece, for parts read row by row.
class MemberFeed {
  public:
    // Parses `prefix` first, then the member.
    MemberFeed(ByteSource &reader, XmlHandler &handler, std::string prefix = {});
    // Parses until a handler suspends (true) or the document ends (false).
    bool advance();
    XmlParser &parser() { return parser_; }
    // The piece being parsed and where it starts in the document.
    std::string_view piece() const { return std::string_view(buffer_).substr(0, pieceSize_); }
    uint64_t pieceStart() const { return pieceStart_; }

  private:
    ByteSource &reader_;
    XmlParser parser_;
    std::string buffer_;
    std::string prefix_;
    std::size_t pieceSize_ = 0;
    uint64_t pieceStart_ = 0;
    bool suspended_ = false;
    bool finished_ = false;
};

}  // namespace qtx::sheet
