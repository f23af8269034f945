// The one kind of error the readers throw: a fault of the input, named with
// the part of the file it was found in.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace qtx::sheet {

// A fault of the input: `part` is the ZIP member it was found in
// ("xl/worksheets/sheet1.xml", "content.xml"), the stream and record of a
// binary workbook ("Workbook stream, SST record at 0x1a2c"), or empty for
// the file as a whole.
// what() is "PART: MESSAGE" (or MESSAGE alone without a part).
class WorkbookError : public std::runtime_error {
  public:
    WorkbookError(std::string part, const std::string &message)
        : std::runtime_error(part.empty() ? message : part + ": " + message),
          part_(std::move(part)),
          message_(message) {}
    const std::string &part() const { return part_; }
    const std::string &message() const { return message_; }

  private:
    std::string part_;
    std::string message_;
};

}  // namespace qtx::sheet
