// POST /api/sheet: the first rows of every sheet of a workbook, through the
// workbook reader's in-memory path; see replies.h.
#include <new>
#include <nlohmann/json.hpp>

#include "cli/serve/replies.h"

#ifdef QTXFMT_WITH_SHEET
#include "sheet/workbook.h"
#endif

namespace qtx::cli::serve {

namespace {

using Json = nlohmann::json;

std::string dumped(const Json &json) {
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

#ifdef QTXFMT_WITH_SHEET

// The first rows of sheet `index`, while `budget` (bytes of shown text) lasts.
Json sheetJson(sheet::Workbook &book, std::size_t index, const SheetQuery &query,
               std::size_t &budget) {
    Json rows = Json::array();
    bool truncated = false;
    sheet::RowStream stream = book.rows(index);
    sheet::Row row;
    while (stream.next(row)) {
        std::size_t bytes = 0;
        for (const auto &cell : row.cells) bytes += cell.size() + 3;  // quotes and comma
        if (rows.size() == query.maxRows || bytes > budget) {
            truncated = true;
            break;
        }
        budget -= bytes;
        rows.push_back(std::move(row.cells));
    }
    return {
        {"name", book.sheetNames()[index]}, {"rows", std::move(rows)}, {"truncated", truncated}};
}

Reply workbookReply(std::string bytes, const SheetQuery &query) {
    sheet::WorkbookOptions options;
    options.locale = query.locale;
    options.threads = 1;  // requests take turns; a sheet is read on the request's thread
    options.libraryRules = query.rules == Rules::Library;
    // The page shows cells as a spreadsheet does: General in at most 11 characters.
    options.shortGeneral = true;
    sheet::Workbook book = sheet::Workbook::fromBytes(std::move(bytes), options);
    Json notices = Json::array();
    book.onFormatNotice([&](const sheet::FormatNotice &notice) {
        notices.push_back(notice.sheet + "!" + notice.cell + ": format \"" + notice.code +
                          "\" not supported (" + notice.reason + "), shown as General");
    });
    Json sheets = Json::array();
    std::size_t budget = query.maxTextBytes;
    for (std::size_t i = 0; i < book.sheetNames().size(); ++i)
        sheets.push_back(sheetJson(book, i, query, budget));
    return {200, dumped(Json{{"sheets", std::move(sheets)}, {"notices", std::move(notices)}})};
}

#endif

}  // namespace

Reply sheetReply(std::string bytes, const SheetQuery &query) {
    if (bytes.empty()) return {400, errorBody("no workbook: the request body is empty")};
#ifdef QTXFMT_WITH_SHEET
    try {
        return workbookReply(std::move(bytes), query);
    } catch (const sheet::WorkbookError &failure) {
        return {400, errorBody(failure.what())};
    } catch (const std::bad_alloc &) {
        return {500, errorBody("out of memory reading the workbook")};
    }
#else
    (void)query;
    return {501, errorBody("this qtxfmt was built without the workbook reader")};
#endif
}

}  // namespace qtx::cli::serve
