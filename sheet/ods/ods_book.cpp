// OpenDocument spreadsheets (.ods packages and flat .fods files) as a
// BookReader: styles.xml and content.xml (or the one flat document) read
// once for the styles and the sheets, then a sheet's table streamed again
// for its rows.
#include <memory>

#include "sheet/book_basics.h"
#include "sheet/file_source.h"
#include "sheet/grid_rows.h"
#include "sheet/ods/table_content.h"
#include "sheet/xml.h"

namespace qtx::sheet {

namespace {

// The tables are read from this member twice: once by the survey in the constructor, then again by
// each rows() call, which opens it afresh and parses from its start.
constexpr const char *kContent = "content.xml";
constexpr const char *kStyles = "styles.xml";

// One table's cells, read from its part through a paused parse.
class TableCells : public CellReader {
  public:
    TableCells(std::unique_ptr<ByteSource> bytes, const Limits &limits,
               const ods::ResolvedStyles &resolved, CellText &cells, const std::string &sheetName,
               uint32_t table, CellGrid &grid)
        : bytes_(std::move(bytes)),
          content_(limits, resolved, cells, scratch_, sheetName, table, grid),
          feed_(*bytes_, content_) {}

    // The parse runs in small steps: each advance() feeds more input to content_, which places
    // rows in the grid and calls suspend() once the grid is ready. The loop also ends when the
    // table is done or the input has run out.
    void readMore(CellGrid &grid) override {
        while (!grid.ready() && !content_.done())
            if (!feed_.advance()) break;
        // A grid that is ready while the table goes on stays open, so the next call resumes the
        // same parse. In the other cases no more rows will come and the grid is closed.
        if (content_.done() || !grid.ready()) grid.finish();
    }

  private:
    // The order of these members matters, since they are initialised in it: content_ keeps a
    // pointer to scratch_, and feed_ is built from *bytes_ and content_.
    std::unique_ptr<ByteSource> bytes_;
    TextScratch scratch_;
    ods::TableContent content_;
    MemberFeed feed_;
};

class OpenDocumentBook : public BookBasics {
  public:
    // A null archive selects the flat document, read from file_; with an archive, file_ is left as
    // an empty BookFile.
    OpenDocumentBook(std::unique_ptr<Archive> archive, BookFile file,
                     const WorkbookOptions &options)
        : archive_(std::move(archive)), file_(std::move(file)), options_(options) {
        ods::TableStyles styles(options_.limits);
        bool dates1904 = false;
        if (archive_) {
            if (archive_->has(kStyles)) {
                // Each part gets a survey of its own, because a TableContent tracks the root name,
                // depth and table count of a single document. The styles and the sheet list are
                // shared between them.
                ods::TableContent survey(options_.limits, &styles, sheets_);
                parseMember(*archive_, kStyles, options_.limits.maxTablePartSize, survey);
            }
            ods::TableContent survey(options_.limits, &styles, sheets_);
            parseMember(*archive_, kContent, options_.limits.maxMemberSize, survey);
            dates1904 = survey.uses1904();
        } else {
            ods::TableContent survey(options_.limits, &styles, sheets_);
            FileSource source(file_, partName(), options_.limits.maxMemberSize);
            MemberFeed feed(source, survey);
            // A survey starts no rows and endTable() returns early for it, so nothing suspends
            // this parse and it runs through the whole document.
            while (feed.advance()) {
            }
            // Other XML (an Excel 2003 XML workbook, say) is no flat document.
            if (survey.rootName() != "document")
                throw WorkbookError("", "not a workbook (XML, but its root element is <" +
                                            survey.rootName().substr(0, 64) +
                                            ">, not an OpenDocument's)");
            dates1904 = survey.uses1904();
        }
        for (const auto &sheet : sheets_) names_.push_back(sheet.name);
        // Styles are resolved after the last part has been read, since each part may add some.
        resolved_ = styles.resolve();
        settle(dates1904, resolved_.styles, options_);
    }

    std::unique_ptr<RowSource> rows(std::size_t index,
                                    const std::optional<CellRange> &range) override {
        // The index counts the listed sheets, whereas sheet.table counts tables in the document.
        // If the first of two tables is hidden, index 0 leads to table 1.
        const ods::SheetEntry &sheet = sheets_[index];
        std::unique_ptr<ByteSource> bytes;
        if (archive_)
            bytes = archive_->open(kContent, options_.limits.maxMemberSize);
        else
            bytes = std::make_unique<FileSource>(file_, partName(), options_.limits.maxMemberSize);
        // The part name is taken here, before bytes is moved into the reader. The reader refers to
        // *grid, which stays at its address when GridRows takes over the pointer.
        auto grid = std::make_unique<CellGrid>(bytes->part(), options_.limits, range, 0);
        auto reader = std::make_unique<TableCells>(std::move(bytes), options_.limits, resolved_,
                                                   *cells_, sheet.name, sheet.table, *grid);
        return std::make_unique<GridRows>(std::move(reader), std::move(grid));
    }

  private:
    // A flat document is one part: the file itself.
    std::string partName() const { return "flat document"; }

    std::unique_ptr<Archive> archive_;
    BookFile file_;
    WorkbookOptions options_;
    std::vector<ods::SheetEntry> sheets_;
    // The readers made by rows() keep a pointer to this, so the book must outlive them and leave
    // it unchanged.
    ods::ResolvedStyles resolved_;
};

}  // namespace

std::unique_ptr<BookReader> openOpenDocument(std::unique_ptr<Archive> archive,
                                             const WorkbookOptions &options) {
    return std::make_unique<OpenDocumentBook>(std::move(archive), BookFile{}, options);
}

std::unique_ptr<BookReader> openFlatOpenDocument(BookFile file, const WorkbookOptions &options) {
    return std::make_unique<OpenDocumentBook>(nullptr, std::move(file), options);
}

}  // namespace qtx::sheet
