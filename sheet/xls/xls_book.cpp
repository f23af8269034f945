#include "sheet/book_reader.h"
namespace qtx::sheet {
std::unique_ptr<BookReader> openBinaryWorkbook(BookFile, const WorkbookOptions &) {
    throw WorkbookError("", "binary workbooks are not read yet");
}
}  // namespace qtx::sheet
