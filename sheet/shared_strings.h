// sharedStrings.xml: the workbook's table of strings that cells of type "s"
// name by index, rich-text runs joined, phonetic runs left out. Kept in one
// pool, bounded in count and bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/archive.h"

namespace qtx::sheet {

class SharedStrings {
  public:
    std::size_t size() const { return ends_.size(); }
    // Requires index < size().
    std::string_view at(std::size_t index) const {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(pool_).substr(begin, ends_[index] - begin);
    }

    void append(std::string_view text);

  private:
    std::string pool_;
    std::vector<std::size_t> ends_;
};

// Throws WorkbookError on a malformed part or one past the limits.
SharedStrings readSharedStrings(const Archive &archive, const std::string &part,
                                const Limits &limits);

// Decodes the _xHHHH_ escapes of stored strings (_x000D_ is a carriage
// return, _x005F_ a literal underscore) in place.
void unescapeStoredText(std::string &text);

}  // namespace qtx::sheet
