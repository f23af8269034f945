// The styles of an OpenDocument spreadsheet; see table_styles.h.
#include "sheet/ods/table_styles.h"

#include <algorithm>
#include <cstring>

#include "sheet/xml.h"

namespace qtx::sheet::ods {

namespace {

// The id of the first code of the workbook's own (past the built-in ids).
constexpr uint32_t kFirstCodeId = 1000;

// Parents a cell style is followed through, at most (a cycle stops there).
constexpr int kMaxParents = 16;

// The longest body of one number style: a format code of more than this
// many characters is refused by the compiler anyway.
constexpr std::size_t kMaxCodeBytes = 65536;

}  // namespace

TableStyles::TableStyles(const Limits &limits)
    : limits_(limits),
      numberReader_(numberStyles_, limits.maxNumberFormats,
                    std::min<std::size_t>(limits.maxCellText, kMaxCodeBytes),
                    limits.maxTablePartSize) {}

const std::string &TableStyles::fault() const {
    return fault_.empty() ? numberReader_.fault() : fault_;
}

bool TableStyles::start(std::string_view name, const char **attributes) {
    if (name == "styles" || name == "automatic-styles") {
        ++depth_;
        return true;
    }
    if (depth_ == 0) return false;
    if (numberReader_.start(name, attributes)) return true;
    if (name == "style" || name == "default-style") {
        const char *family = attribute(attributes, "family", true);
        family_ = family ? family : "";
        const char *styleName = attribute(attributes, "name", true);
        styleName_ = name == "default-style" ? std::string("\n") : styleName ? styleName : "";
        if (family_ != "table-cell") return true;
        const char *numberStyle = attribute(attributes, "data-style-name", true);
        if (name == "default-style") {
            if (numberStyle) defaultNumberStyle_ = numberStyle;
            return true;
        }
        if (cellStyles_.size() >= limits_.maxStyles && !cellStyles_.count(styleName_)) {
            fault_ =
                "more than " + std::to_string(limits_.maxStyles) + " cell styles (the style limit)";
            return true;
        }
        const char *parent = attribute(attributes, "parent-style-name", true);
        cellStyles_[styleName_] = CellStyle{numberStyle ? numberStyle : "", parent ? parent : ""};
        return true;
    }
    if (name == "table-properties" && family_ == "table") {
        const char *display = attribute(attributes, "display", true);
        if (display && std::strcmp(display, "false") == 0 && hidden_.size() < limits_.maxStyles)
            hidden_.insert(styleName_);
    }
    return true;
}

bool TableStyles::end(std::string_view name) {
    if (depth_ == 0) return false;
    if (name == "styles" || name == "automatic-styles") {
        --depth_;
        return true;
    }
    numberReader_.end(name);
    return true;
}

bool TableStyles::text(std::string_view chars) {
    if (depth_ == 0) return false;
    numberReader_.text(chars);
    return true;
}

ResolvedStyles TableStyles::resolve() const {
    ResolvedStyles out;
    std::map<std::string, uint32_t> idOfCode;
    std::map<std::string, std::string> codeOfStyle;  // each number style translated once
    uint64_t codeBytes = 0;
    auto idOf = [&](const std::string &code) -> uint32_t {
        if (code == "General") return 0;
        auto [at, added] =
            idOfCode.emplace(code, kFirstCodeId + static_cast<uint32_t>(idOfCode.size()));
        if (added) {
            // Maps may join the same long bodies in ever new codes: all the
            // codes together are held to the size a styles part may have.
            codeBytes += code.size();
            if (codeBytes > limits_.maxTablePartSize)
                throw WorkbookError("", "number styles whose codes hold more than " +
                                            std::to_string(limits_.maxTablePartSize) +
                                            " bytes (the style part limit)");
            out.styles.codes[at->second] = code;
        }
        return at->second;
    };
    auto codeOf = [&](const std::string &numberStyle) -> const std::string & {
        auto [at, added] = codeOfStyle.emplace(numberStyle, std::string());
        if (added) at->second = formatCodeOf(numberStyle, numberStyles_);
        return at->second;
    };
    auto add = [&](const std::string &code) {
        const uint32_t index = static_cast<uint32_t>(out.styles.cellFormats.size());
        out.styles.cellFormats.push_back(idOf(code));
        out.general.push_back(code == "General");
        return index;
    };
    const std::string defaultCode =
        defaultNumberStyle_.empty() ? "General" : codeOf(defaultNumberStyle_);
    add(defaultCode);
    out.styles.cellFormats.push_back(14);  // the locale's short date
    out.general.push_back(false);
    add("[hh]:mm:ss");
    for (const auto &[name, style] : cellStyles_) {
        // The number style of the style or of its nearest parent that names one.
        const CellStyle *at = &style;
        const std::string *numberStyle = &at->numberStyle;
        for (int hop = 0; numberStyle->empty() && !at->parent.empty() && hop < kMaxParents; ++hop) {
            const auto parent = cellStyles_.find(at->parent);
            if (parent == cellStyles_.end()) break;
            at = &parent->second;
            numberStyle = &at->numberStyle;
        }
        out.indexOf[name] = add(numberStyle->empty() ? defaultCode : codeOf(*numberStyle));
    }
    return out;
}

}  // namespace qtx::sheet::ods
