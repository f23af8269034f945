// styles.xml: the workbook's own number format codes (numFmt) and, per cell
// format (cellXfs/xf, the s attribute of a cell), the numFmtId it uses.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sheet/archive.h"

namespace qtx::sheet {

struct Styles {
    std::map<uint32_t, std::string> codes;  // numFmtId -> code text of the numFmt records
    std::vector<uint32_t> cellFormats;      // cellXfs index -> numFmtId
};

// Throws WorkbookError on a malformed part or one past the limits.
Styles readStyles(const Archive &archive, const std::string &part, const Limits &limits);

}  // namespace qtx::sheet
