// The number formats of styles.xml; see styles.h.
#include "sheet/styles.h"

#include <charconv>
#include <cstring>

#include "sheet/xml.h"

namespace qtx::sheet {

namespace {

// The whole text must be one decimal number in range. "12a" stops at the letter, so `at` falls
// short of `end`; an empty text, a sign, a leading space or 4294967296 fails as well.
bool parseId(const char *text, uint32_t &value) {
    const char *end = text + std::strlen(text);
    const auto [at, error] = std::from_chars(text, end, value);
    return error == std::errc() && at == end;
}

// Writes straight into the Styles it is given, and keeps references to it and to the limits, so
// both must outlive the parse.
class StylesHandler : public XmlHandler {
  public:
    StylesHandler(const Limits &limits, Styles &out) : limits_(limits), out_(out) {}

    void start(std::string_view name, const char **attributes) override {
        // The two flags tie records to their list. An xf also occurs in cellStyleXfs, and taking
        // those in would shift the indexes cells refer to.
        if (name == "numFmts")
            inNumberFormats_ = true;
        else if (name == "cellXfs")
            inCellFormats_ = true;
        else if (name == "numFmt" && inNumberFormats_)
            numberFormat(attributes);
        else if (name == "xf" && inCellFormats_)
            cellFormat(attributes);
    }
    void end(std::string_view name) override {
        if (name == "numFmts")
            inNumberFormats_ = false;
        else if (name == "cellXfs")
            inCellFormats_ = false;
    }

  private:
    void numberFormat(const char **attributes) {
        const char *id = attribute(attributes, "numFmtId");
        const char *code = attribute(attributes, "formatCode");
        uint32_t value = 0;
        if (!id || !code) return fail("a numFmt without numFmtId or formatCode");
        if (!parseId(id, value))
            return fail("a numFmt whose numFmtId '" + std::string(id).substr(0, 20) +
                        "' is no number format id (0 to 4294967295)");
        // Tested before storing, so exactly maxNumberFormats distinct ids fit.
        if (out_.codes.size() >= limits_.maxNumberFormats)
            return fail("more than " + std::to_string(limits_.maxNumberFormats) +
                        " number formats (the number format limit)");
        if (std::strlen(code) > limits_.maxCellText) return fail("a number format code too long");
        // A later numFmt with the same id replaces the earlier code.
        out_.codes[value] = code;
    }
    void cellFormat(const char **attributes) {
        const char *id = attribute(attributes, "numFmtId");
        uint32_t value = 0;
        // An xf without numFmtId is accepted and keeps the id 0 set above.
        if (id && !parseId(id, value))
            return fail("a cell format (xf) whose numFmtId '" + std::string(id).substr(0, 20) +
                        "' is no number format id (0 to 4294967295)");
        if (out_.cellFormats.size() >= limits_.maxStyles)
            return fail("more than " + std::to_string(limits_.maxStyles) +
                        " cell formats (the style limit)");
        // The position in this list is what a cell's s attribute names, so an accepted xf must add
        // one entry, even when it repeats an id.
        out_.cellFormats.push_back(value);
    }

    const Limits &limits_;
    Styles &out_;
    bool inNumberFormats_ = false;
    bool inCellFormats_ = false;
};

}  // namespace

Styles readStyles(const Archive &archive, const std::string &part, const Limits &limits) {
    Styles styles;
    StylesHandler handler(limits, styles);
    parseMember(archive, part, limits.maxTablePartSize, handler);
    return styles;
}

}  // namespace qtx::sheet
