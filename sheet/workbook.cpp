// The workbook: its parts found through the relationships, its tables read
// once, its sheets streamed; see workbook.h.
#include "sheet/workbook.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "sheet/archive.h"
#include "sheet/book_basics.h"
#include "sheet/cell_text.h"
#include "sheet/relationships.h"
#include "sheet/shared_strings.h"
#include "sheet/sheet_rows.h"
#include "sheet/shown_budget.h"
#include "sheet/styles.h"
#include "sheet/xml.h"

namespace qtx::sheet {

namespace {

// `part` stays empty until readWorkbook has matched relationshipId with a relationship of the
// workbook part.
struct SheetEntry {
    std::string name;
    std::string relationshipId;
    std::string part;
};

// workbook.xml: the sheets in order and the 1904 flag.
class WorkbookHandler : public XmlHandler {
  public:
    WorkbookHandler(const Limits &limits, std::vector<SheetEntry> &sheets, bool &uses1904)
        : limits_(limits), sheets_(sheets), uses1904_(uses1904) {}

    void start(std::string_view name, const char **attributes) override {
        if (name == "workbookPr") {
            const char *flag = attribute(attributes, "date1904");
            // Only "1" and "true" switch the flag on; a workbookPr without date1904 sets it to
            // false.
            uses1904_ = flag && (std::strcmp(flag, "1") == 0 || std::strcmp(flag, "true") == 0);
        } else if (name == "sheet") {
            const char *sheetName = attribute(attributes, "name");
            const char *id = attribute(attributes, "id", true);
            if (!sheetName || !id) return fail("a sheet without a name or r:id");
            const char *state = attribute(attributes, "state");
            // Hidden sheets are left out before the limit is tested, so they neither count towards
            // it nor take an index. They need no relationship either, as the later lookup never
            // sees them.
            if (state &&
                (std::strcmp(state, "hidden") == 0 || std::strcmp(state, "veryHidden") == 0))
                return;
            if (sheets_.size() >= limits_.maxSheets)
                return fail("more than " + std::to_string(limits_.maxSheets) +
                            " sheets (the sheet limit)");
            sheets_.push_back({sheetName, id, {}});
        }
    }
    void end(std::string_view) override {}

  private:
    const Limits &limits_;
    std::vector<SheetEntry> &sheets_;
    bool &uses1904_;
};

// Gives the first relationship of that kind, or null. The pointer goes into the caller's vector,
// which must stay alive and unchanged while it is used.
const Relationship *findRelationship(const std::vector<Relationship> &relationships,
                                     std::string_view kind) {
    for (const auto &relationship : relationships)
        if (typeIs(relationship.type, kind)) return &relationship;
    return nullptr;
}

// Folds ASCII letters only. Other bytes, such as those of accented letters in UTF-8, must match
// exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// An Office Open XML workbook.
class WorkbookState : public BookBasics {
  public:
    // The reading is done in the body, once all the members exist, because it fills sheets_ and
    // strings_ and uses the archive and options moved in above.
    WorkbookState(std::unique_ptr<Archive> archive, WorkbookOptions options)
        : archive_(std::move(archive)), options_(std::move(options)) {
        readWorkbook();
    }

    std::unique_ptr<RowSource> rows(std::size_t index,
                                    const std::optional<CellRange> &range) override;

    std::unique_ptr<Archive> archive_;
    WorkbookOptions options_;
    std::vector<SheetEntry> sheets_;
    SharedStrings strings_;

  private:
    void readWorkbook() {
        const Limits &limits = options_.limits;
        // The empty part name asks for the relationships of the package itself, which lead to the
        // workbook part.
        const auto package = readRelationships(*archive_, "", limits);
        const Relationship *document = findRelationship(package, "officeDocument");
        if (!document || document->target.empty())
            throw WorkbookError("_rels/.rels", "no office document relationship (not a workbook?)");
        const std::string workbookPart = document->target;
        WorkbookHandler handler(limits, sheets_, uses1904_);
        // The sheets must be listed first: the loop below matches their relationship ids against
        // those of the workbook part.
        parseMember(*archive_, workbookPart, limits.maxTablePartSize, handler);

        const auto parts = readRelationships(*archive_, workbookPart, limits);
        const std::string relationshipsPart = relationshipsPartOf(workbookPart);
        std::vector<SheetEntry> worksheets;
        for (auto &sheet : sheets_) {
            const Relationship *target = nullptr;
            // The loop does not stop at a match, so with duplicate ids the last one counts.
            for (const auto &relationship : parts)
                if (relationship.id == sheet.relationshipId) target = &relationship;
            if (!target)
                throw WorkbookError(relationshipsPart, "no relationship " + sheet.relationshipId +
                                                           " for sheet '" + sheet.name + "'");
            if (!typeIs(target->type, "worksheet")) continue;  // chart and dialog sheets
            if (target->target.empty())
                throw WorkbookError(relationshipsPart,
                                    "sheet '" + sheet.name + "' points outside the package");
            sheet.part = target->target;
            // The entry is moved out, which leaves sheets_ with hollow entries until the filtered
            // list replaces it below.
            worksheets.push_back(std::move(sheet));
        }
        sheets_ = std::move(worksheets);
        // names_ is built from the filtered list, so an index into the names is also an index into
        // sheets_, as rows() relies on.
        for (const auto &sheet : sheets_) names_.push_back(sheet.name);

        // Without a styles relationship the tables stay empty and the workbook still opens; the
        // same goes for shared strings.
        Styles styles;
        if (const Relationship *part = findRelationship(parts, "styles"))
            styles = readStyles(*archive_, part->target, limits);
        if (const Relationship *part = findRelationship(parts, "sharedStrings"))
            strings_ = readSharedStrings(*archive_, part->target, limits);
        // Comes last because it takes the 1904 flag and the styles gathered above.
        settle(uses1904_, std::move(styles), options_);
    }
};

std::unique_ptr<RowSource> WorkbookState::rows(std::size_t index,
                                               const std::optional<CellRange> &range) {
    // The index is not checked here; Workbook::rows refuses one past the end before calling.
    const SheetEntry &sheet = sheets_[index];
    auto member = archive_->open(sheet.part, options_.limits.maxMemberSize);
    unsigned threads = options_.threads;
    // Zero means choose by the machine: 16 hardware threads give 8, and an unknown count, reported
    // as 0, gives 1. An explicit number is held to 64 below, so 100 becomes 64.
    if (threads == 0) threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, 64u);
    // The source points at the strings and limits held in this object, so the reader must outlive
    // the rows it hands out. A chunk size of 0 is raised to 1.
    SheetSource source{sheet.name, cells_.get(),
                       &strings_,  &options_.limits,
                       threads,    std::max<std::size_t>(options_.chunkBytes, 1)};
    return std::make_unique<SheetParser>(std::move(member), std::move(source), *cells_, range);
}

std::unique_ptr<BookReader> openOfficeOpenXml(std::unique_ptr<Archive> archive,
                                              const WorkbookOptions &options) {
    return std::make_unique<WorkbookState>(std::move(archive), options);
}

// The budget is kept as a pointer, not owned, so it must outlive the stream; a reference member
// would rule out move assignment.
RowStream::RowStream(std::unique_ptr<RowSource> source, ShownBudget &budget, std::string sheet)
    : source_(std::move(source)), budget_(&budget), sheet_(std::move(sheet)) {}
RowStream::RowStream(RowStream &&) noexcept = default;
RowStream &RowStream::operator=(RowStream &&) noexcept = default;
RowStream::~RowStream() = default;

bool RowStream::next(Row &row) {
    // A stream that was moved from has no source and simply reports the end.
    if (!source_ || !source_->next(row)) return false;
    // A row is as wide as its cells; a narrower one takes the width of the
    // widest before it. What it holds counts against the file's size.
    width_ = std::max(width_, row.cells.size());
    // Rows of 2, 5 and 3 cells come out 2, 5 and 5 wide; rows already handed out are not widened.
    // Counting comes after this, so the padding cells count too.
    row.cells.resize(width_);
    budget_->count(row, sheet_);
    return true;
}

namespace {

// A failed stat gives 0, which leaves the budget with its floors alone.
uint64_t fileSizeOf(const std::string &path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

}  // namespace

// The budget lives on the heap so that its address stays the same when the Workbook is moved; open
// streams point at it.
Workbook::Workbook(std::unique_ptr<BookReader> reader, uint64_t fileBytes, const Limits &limits)
    : reader_(std::move(reader)), budget_(std::make_unique<ShownBudget>(fileBytes, limits)) {}

Workbook::Workbook(const std::string &path, WorkbookOptions options)
    : Workbook(openBook(BookFile{path, {}, false}, options), fileSizeOf(path), options.limits) {}

Workbook Workbook::fromBytes(std::string bytes, WorkbookOptions options) {
    // The size is taken before the bytes are moved away below.
    const uint64_t size = bytes.size();
    return Workbook(openBook(BookFile{{}, std::move(bytes), true}, options), size, options.limits);
}

Workbook::Workbook(Workbook &&) noexcept = default;
Workbook &Workbook::operator=(Workbook &&) noexcept = default;
Workbook::~Workbook() = default;

const std::vector<std::string> &Workbook::sheetNames() const { return reader_->sheetNames(); }

// An exact match anywhere wins over one that differs in case: with sheets "Data" and "data",
// asking for "data" gives 1, while "DATA" gives 0, the first that fits.
std::optional<std::size_t> Workbook::sheetIndex(std::string_view name) const {
    const auto &names = reader_->sheetNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return i;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (equalsIgnoringCase(names[i], name)) return i;
    return std::nullopt;
}

bool Workbook::uses1904() const { return reader_->uses1904(); }

void Workbook::onFormatNotice(std::function<void(const FormatNotice &)> handler) {
    reader_->onFormatNotice(std::move(handler));
}

void Workbook::onValueNotice(std::function<void(const ValueNotice &)> handler) {
    reader_->onValueNotice(std::move(handler));
}

RowStream Workbook::rows(std::size_t index, const std::optional<CellRange> &range) {
    const std::size_t count = reader_->sheetNames().size();
    // The index is 0-based but the message counts from 1: index 3 of 3 sheets reads "no sheet 4
    // (the workbook has 3)".
    if (index >= count)
        throw WorkbookError("", "no sheet " + std::to_string(index + 1) + " (the workbook has " +
                                    std::to_string(count) + ")");
    // Streams of one workbook share its budget, so reading a sheet a second time counts its rows
    // again. The stream must not outlive the workbook that owns the budget.
    return RowStream(reader_->rows(index, range), *budget_, reader_->sheetNames()[index]);
}

}  // namespace qtx::sheet
