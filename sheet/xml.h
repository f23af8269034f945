/*
 * Streaming XML through expat for the workbook's parts: element names and
 * attributes by their local names (prefixes dropped, so transitional and
 * strict documents read alike), character data in pieces, and no document
 * type: a DOCTYPE or an entity declaration stops the parse, so no entity is
 * ever expanded and nothing external is fetched.
 */
#ifndef QTX_SHEET_XML_H
#define QTX_SHEET_XML_H

#include <cstddef>
#include <string>
#include <string_view>

#include "archive.h"

struct XML_ParserStruct;

namespace qtx::sheet {

// The local part of a qualified name: "x:row" -> "row".
std::string_view localName(const char *qualified);

// The value of the attribute whose local name is `name`, or nullptr.
// `prefixed` asks for a prefixed attribute (r:id), not a plain one (id).
const char *attribute(const char **attributes, std::string_view name, bool prefixed = false);

class XmlParser;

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
    // next feed; the piece must stay in place until it is consumed. Throws
    // WorkbookError on malformed XML or what a handler refused.
    Status feed(const char *data, std::size_t size, bool last);
    Status resume();

    // From a handler: stop with an error (reported by feed or resume).
    void fail(std::string message);
    // From a handler: pause after the current event.
    void suspend();
    bool failed() const { return !error_.empty(); }

    const std::string &part() const { return part_; }

  private:
    Status status(int result);
    [[noreturn]] void raise();

    std::string part_;
    XmlHandler &handler_;
    XML_ParserStruct *parser_;
    std::string error_;
    bool last_ = false;

    friend struct XmlCallbacks;
};

// Reads a whole member through handler.
void parseMember(const Archive &archive, const std::string &part, uint64_t limit,
                 XmlHandler &handler);

// Streams a member into a parser piece by piece, for parts read row by row.
class MemberFeed {
  public:
    MemberFeed(std::unique_ptr<MemberReader> reader, XmlHandler &handler);
    // Parses until a handler suspends (true) or the document ends (false).
    bool advance();
    XmlParser &parser() { return parser_; }

  private:
    std::unique_ptr<MemberReader> reader_;
    XmlParser parser_;
    std::string buffer_;
    bool suspended_ = false;
    bool finished_ = false;
};

}  // namespace qtx::sheet

#endif
