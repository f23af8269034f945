// Binary workbooks (.xls, BIFF5 and BIFF8) as a BookReader: the compound
// document opened through libgsf, the workbook globals read once, a sheet's
// substream read record by record for its rows.
#include "sheet/book_basics.h"
#include "sheet/grid_rows.h"
#include "sheet/xls/compound_file.h"
#include "sheet/xls/sheet_cells.h"
#include "sheet/xls/workbook_globals.h"

namespace qtx::sheet {

namespace {

class BinaryBook : public BookBasics {
  public:
    BinaryBook(BookFile file, const WorkbookOptions &options)
        : file_(std::move(file), options.limits), options_(options) {
        auto stream = file_.openStream();
        xls::RecordStream records(*stream);
        xls::readGlobals(records, options_.limits, file_.isBook(), globals_);
        for (const auto &sheet : globals_.sheets) names_.push_back(sheet.name);
        settle(globals_.uses1904, globals_.styles, options_);
    }

    std::unique_ptr<RowSource> rows(std::size_t index,
                                    const std::optional<CellRange> &range) override {
        auto stream = file_.openStream();
        auto grid =
            std::make_unique<CellGrid>(stream->name(), options_.limits, range, xls::kRowWindow);
        auto reader = std::make_unique<xls::SheetCells>(std::move(stream), globals_, *cells_,
                                                        options_.limits, globals_.sheets[index]);
        return std::make_unique<GridRows>(std::move(reader), std::move(grid));
    }

  private:
    xls::CompoundFile file_;
    WorkbookOptions options_;
    xls::Globals globals_;
};

}  // namespace

std::unique_ptr<BookReader> openBinaryWorkbook(BookFile file, const WorkbookOptions &options) {
    return std::make_unique<BinaryBook>(std::move(file), options);
}

}  // namespace qtx::sheet
