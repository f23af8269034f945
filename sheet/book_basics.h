/*
 * What every kind of workbook keeps once its globals are read: the names of
 * its worksheets, its date system and the text its cells show. Each reader
 * derives from BookBasics, fills names_ and calls settle() with what its
 * file says; the notices go to the cells' text.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sheet/book_reader.h"
#include "sheet/cell_text.h"

namespace qtx::sheet {

class BookBasics : public BookReader {
  public:
    const std::vector<std::string> &sheetNames() const override { return names_; }
    bool uses1904() const override { return uses1904_; }
    void onFormatNotice(std::function<void(const FormatNotice &)> handler) override {
        cells_->onNotice(std::move(handler));
    }
    void onValueNotice(std::function<void(const ValueNotice &)> handler) override {
        cells_->onValueNotice(std::move(handler));
    }

  protected:
    // The date system is the file's unless the options choose one; the
    // cells' text is made for it. Throws WorkbookError for an unknown locale.
    void settle(bool fileUses1904, Styles styles, const WorkbookOptions &options);

    std::vector<std::string> names_;
    bool uses1904_ = false;
    std::unique_ptr<CellText> cells_;
};

}  // namespace qtx::sheet
