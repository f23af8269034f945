/*
 * The styles of an OpenDocument spreadsheet that decide what its cells show:
 * number styles (by name), cell styles (family table-cell: the number style
 * each names, through its parents), the default cell style, and which table
 * styles hide their sheets. Read from styles.xml and from content.xml's
 * automatic styles (or both halves of a flat .fods), then resolved into the
 * workbook's table of format codes, one style index per cell style.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/ods/number_styles.h"
#include "sheet/styles.h"
#include "sheet/workbook.h"

namespace qtx::sheet::ods {

struct CellStyle {
    std::string numberStyle;  // style:data-style-name, empty for none
    std::string parent;       // style:parent-style-name
};

// The resolved table: Styles for CellText, and the style index of each
// cell style name. Index 0 is the default cell style; the two after it
// show dates and times of cells whose style gives no number style.
struct ResolvedStyles {
    Styles styles;
    std::map<std::string, uint32_t, std::less<>> indexOf;
    static constexpr uint32_t kDefault = 0;
    static constexpr uint32_t kDateDefault = 1;
    static constexpr uint32_t kTimeDefault = 2;
    std::vector<bool> general;  // by index: its code is General

    bool isGeneral(uint32_t style) const { return style < general.size() && general[style]; }
};

class TableStyles {
  public:
    explicit TableStyles(const Limits &limits);

    // The events of a styles part: true when the event was one of the
    // styles' (the caller then has nothing more to do with it).
    bool start(std::string_view name, const char **attributes);
    bool end(std::string_view name);
    bool text(std::string_view chars);
    const std::string &fault() const;

    bool hidesTable(const std::string &tableStyle) const { return hidden_.count(tableStyle) > 0; }
    ResolvedStyles resolve() const;

  private:
    const Limits &limits_;
    std::map<std::string, NumberStyle> numberStyles_;
    NumberStyleReader numberReader_;
    std::map<std::string, CellStyle> cellStyles_;
    std::string defaultNumberStyle_;
    std::set<std::string> hidden_;
    std::string fault_;
    int depth_ = 0;          // inside office:styles or office:automatic-styles
    std::string styleName_;  // the style:style being read
    std::string family_;
};

}  // namespace qtx::sheet::ods
