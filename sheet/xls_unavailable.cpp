// Without libgsf the reader refuses binary workbooks, saying why.
#ifndef QTXFMT_SHEET_XLS

#include "sheet/book_reader.h"

namespace qtx::sheet {

std::unique_ptr<BookReader> openBinaryWorkbook(BookFile, const WorkbookOptions &) {
    throw WorkbookError("",
                        "a binary workbook (.xls), which this build does not read (it was "
                        "built without libgsf)");
}

}  // namespace qtx::sheet

#endif
