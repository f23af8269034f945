// The state every kind of workbook shares; see book_basics.h.
#include "sheet/book_basics.h"

#include "sheet/serial_dates.h"

namespace qtx::sheet {

void BookBasics::settle(bool fileUses1904, Styles styles, const WorkbookOptions &options) {
    uses1904_ = fileUses1904;
    if (options.dateSystem == DateSystem::System1900) uses1904_ = false;
    if (options.dateSystem == DateSystem::System1904) uses1904_ = true;
    cells_ =
        std::make_unique<CellText>(std::move(styles), options, uses1904_ ? kDates1904 : kDates1900);
}

}  // namespace qtx::sheet
