// The display rules against two peers: a corpus of workbook cells
// (tests/sheet/display/, made by make_corpus.py with openpyxl) as the reader
// shows them, beside the text LibreOffice's "as shown" CSV export and the
// SheetJS package give for each cell. Where the two peers show the same
// text, the text is settled and the reader must show it too, unless the cell
// is named with its reason in display/known-differences.tsv. Prints the
// agreement.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/workbook.h"
#include "sheet_fixtures.h"
#include "support/command_run.h"

namespace {

using Table = qtx::sheet::testing::CsvTable;

const std::string kCorpus = std::string(QTXFMT_SHEET_DATA) + "/../display/";

// The fields of a peer's CSV file.
Table readCsv(const std::string &path) {
    return qtx::sheet::testing::parseCsv(qtx::test::slurp(path));
}

// Cell name (as "Codes!B7") -> reason.
std::map<std::string, std::string> knownDifferences() {
    std::ifstream in(kCorpus + "known-differences.tsv");
    std::map<std::string, std::string> known;
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        const std::size_t tab = line.find('\t');
        if (tab != std::string::npos) known[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return known;
}

std::string cellName(std::size_t row, std::size_t column) {
    std::string letters;
    for (std::size_t c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::string at(const Table &t, std::size_t r, std::size_t c) {
    return r < t.size() && c < t[r].size() ? t[r][c] : std::string("(none)");
}

TEST(DisplayCorpus, SettledCellsShowWhatBothPeersShow) {
    qtx::sheet::Workbook book(kCorpus + "corpus.xlsx");
    const auto known = knownDifferences();
    std::size_t cells = 0, settled = 0, agreeing = 0, withOffice = 0, withSheetjs = 0;
    std::map<std::string, bool> seen;
    for (const std::string sheet : {"Codes", "General", "Builtins"}) {
        auto rows = book.rows(*book.sheetIndex(sheet));
        qtx::sheet::Row row;
        Table ours;
        while (rows.next(row)) ours.push_back(row.cells);
        const Table office = readCsv(kCorpus + "corpus-" + sheet + "-libreoffice.csv");
        const Table sheetjs = readCsv(kCorpus + "corpus-" + sheet + "-sheetjs.csv");
        ASSERT_GT(office.size(), 10u) << sheet;
        // Row 1 holds the values (or their names) and column A the codes, as text.
        for (std::size_t r = 1; r < office.size(); ++r) {
            for (std::size_t c = 1; c < office[r].size(); ++c) {
                const std::string mine = at(ours, r, c);
                const std::string a = at(office, r, c);
                const std::string b = at(sheetjs, r, c);
                ++cells;
                withOffice += mine == a;
                withSheetjs += mine == b;
                if (a != b) continue;
                ++settled;
                agreeing += mine == a;
                const std::string name = sheet + "!" + cellName(r, c);
                const auto listed = known.find(name);
                if (listed != known.end()) seen[name] = true;
                if (mine != a && listed == known.end())
                    ADD_FAILURE() << name << " (" << office[r][0] << " of " << office[0][c]
                                  << "): shows '" << mine << "', both peers '" << a << "'";
                if (mine == a && listed != known.end())
                    ADD_FAILURE() << name << " is listed but agrees: take it off the list";
            }
        }
    }
    for (const auto &[name, reason] : known)
        if (!seen.count(name)) ADD_FAILURE() << name << " is listed but not settled";
    std::printf(
        "display corpus: %zu cells; %zu settled (LibreOffice and SheetJS agree), %zu of them shown "
        "alike; the reader agrees with LibreOffice in %zu, with SheetJS in %zu\n",
        cells, settled, agreeing, withOffice, withSheetjs);
}

}  // namespace
