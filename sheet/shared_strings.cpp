// The shared string table; see shared_strings.h.
#include "sheet/shared_strings.h"

#include "notation/notation.h"
#include "sheet/xml.h"

namespace qtx::sheet {

namespace {

// Reads the shared string table into one pool and decodes the escapes of stored text. The handler
// gathers the t runs of an si element, leaving out those in phonetic runs, and at the end of the
// item add() checks the limits, decodes the text and appends it. An item's position is the index
// cells refer to, so empty items are added too. Cells that hold their own strings go through
// unescapeStoredText() as well.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The escape _xHHHH_ at text[at], or -1.
int escapeAt(const std::string &text, std::size_t at) {
    // The length is tested first, so the seven characters of an escape can be indexed. "_x0041_"
    // gives 4 * 16 + 1 = 65, and four digits reach 65535 at most.
    if (at + 7 > text.size() || text[at] != '_' || text[at + 1] != 'x' || text[at + 6] != '_')
        return -1;
    int value = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const int digit = hexDigit(text[i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

class SharedStringsHandler : public XmlHandler {
  public:
    SharedStringsHandler(const Limits &limits, SharedStrings &out) : limits_(limits), out_(out) {}

    void start(std::string_view name, const char **) override {
        if (name == "si") {
            inItem_ = true;
            // Cleared per item, not per t, so that the runs of rich text join.
            current_.clear();
        } else if (name == "rPh") {
            ++phonetic_;
        } else if (name == "t" && inItem_ && phonetic_ == 0) {
            inText_ = true;
        }
    }
    void end(std::string_view name) override {
        if (name == "t") {
            inText_ = false;
        } else if (name == "rPh") {
            if (phonetic_ > 0) --phonetic_;
        } else if (name == "si" && inItem_) {
            inItem_ = false;
            add();
        }
    }
    void text(std::string_view chars) override {
        if (!inText_) return;
        if (current_.size() + chars.size() > limits_.maxCellText)
            return fail("a shared string longer than " + std::to_string(limits_.maxCellText) +
                        " bytes (the cell text limit)");
        current_ += chars;
    }

  private:
    void add() {
        if (out_.size() >= limits_.maxSharedStrings)
            return fail("more than " + std::to_string(limits_.maxSharedStrings) +
                        " shared strings (the shared string limit)");
        unescapeStoredText(current_);
        // Bytes are counted after decoding, as the pool will hold them.
        bytes_ += current_.size();
        if (bytes_ > limits_.maxSharedStringBytes)
            return fail("shared strings larger than " +
                        std::to_string(limits_.maxSharedStringBytes >> 20) +
                        " MiB (the shared string limit)");
        out_.append(current_);
    }

    const Limits &limits_;
    SharedStrings &out_;
    std::string current_;
    uint64_t bytes_ = 0;
    bool inItem_ = false;
    bool inText_ = false;
    int phonetic_ = 0;
};

}  // namespace

void SharedStrings::append(std::string_view text) {
    pool_ += text;
    // Only the ends are kept, as a string begins where the one before it ended: "ab", "" and "c"
    // give 2, 2 and 3.
    ends_.push_back(pool_.size());
}

void unescapeStoredText(std::string &text) {
    std::size_t at = text.find("_x");
    // Text without "_x" is left as it is, with no copy made.
    if (at == std::string::npos) return;
    std::string out = text.substr(0, at);
    while (at < text.size()) {
        const int value = escapeAt(text, at);
        if (value >= 0) {
            notation::appendUtf8(out, static_cast<char32_t>(value));
            // Skipping the whole escape keeps decoded output from being read again:
            // "_x005F_x000D_" becomes the literal "_x000D_", not a carriage return.
            at += 7;
        } else {
            out += text[at++];
        }
    }
    text.swap(out);
}

SharedStrings readSharedStrings(const Archive &archive, const std::string &part,
                                const Limits &limits) {
    SharedStrings strings;
    // The handler writes into strings by reference, so the table is complete once parseMember()
    // returns.
    SharedStringsHandler handler(limits, strings);
    parseMember(archive, part, limits.maxMemberSize, handler);
    return strings;
}

}  // namespace qtx::sheet
