/*
 * What every kind of workbook file gives the Workbook: its worksheets'
 * names, its date system, and the rows of a sheet as a RowSource. The kind
 * is chosen from the file's first bytes (openBook), never from its name:
 * a ZIP holding an OpenDocument mimetype is an .ods, any other ZIP an
 * .xlsx/.xlsm, an OLE2 compound document an .xls, XML a flat .fods.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/archive.h"
#include "sheet/errors.h"
#include "sheet/options.h"
#include "sheet/references.h"
#include "sheet/row_stream.h"

namespace qtx::sheet {

// The rows of one sheet, as RowStream::next hands them out.
class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual bool next(Row &row) = 0;
};

class BookReader {
  public:
    virtual ~BookReader() = default;
    virtual const std::vector<std::string> &sheetNames() const = 0;
    virtual bool uses1904() const = 0;
    // Requires index < sheetNames().size().
    virtual std::unique_ptr<RowSource> rows(std::size_t index,
                                            const std::optional<CellRange> &range) = 0;
    virtual void onFormatNotice(std::function<void(const FormatNotice &)> handler) = 0;
    // A cell of no finite number shows #NUM! (CellText::number) and is
    // reported through CellText::report, once per sheet.
    virtual void onValueNotice(std::function<void(const ValueNotice &)> handler) = 0;
};

// A workbook file by its path, or its bytes when read from memory.
struct BookFile {
    std::string path;
    std::string bytes;
    bool inMemory = false;
};

enum class BookKind { Zip, Binary, FlatOpenDocument, Unknown };

// The kind of a file from its first bytes (a ZIP is told apart by its
// mimetype member: OpenDocument, or else Office Open XML).
BookKind bookKindOf(std::string_view head);

// Opens a workbook of any kind. Throws WorkbookError.
std::unique_ptr<BookReader> openBook(BookFile file, const WorkbookOptions &options);

// The readers of each kind: Office Open XML in workbook.cpp, OpenDocument in
// ods/, the binary workbooks in xls/.
std::unique_ptr<BookReader> openOfficeOpenXml(std::unique_ptr<Archive> archive,
                                              const WorkbookOptions &options);
std::unique_ptr<BookReader> openOpenDocument(std::unique_ptr<Archive> archive,
                                             const WorkbookOptions &options);
std::unique_ptr<BookReader> openFlatOpenDocument(BookFile file, const WorkbookOptions &options);
std::unique_ptr<BookReader> openBinaryWorkbook(BookFile file, const WorkbookOptions &options);

}  // namespace qtx::sheet
