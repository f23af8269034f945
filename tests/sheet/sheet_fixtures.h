// What the workbook tests share: the committed workbooks' paths, a sheet's
// rows as "NUMBER:cell|cell|..." lines and the fields of
// the peers' CSV text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sheet/workbook.h"

namespace qtx::sheet::testing {

// A file under tests/sheet/workbooks/ (read it whole with qtx::test::slurp).
std::string dataPath(const std::string &name);

// Every row of a sheet as "NUMBER:cell|cell|...".
std::vector<std::string> readRows(Workbook &book, std::size_t sheet,
                                  const std::optional<CellRange> &range = std::nullopt);
// The same for a workbook given as its bytes.
std::vector<std::string> rowsOf(const std::string &bytes, std::size_t sheet = 0,
                                WorkbookOptions options = {});

// Reading every row of the workbook's first sheet fails with a
// WorkbookError whose text holds `message`.
void expectFault(const std::string &bytes, const std::string &message);

// The fields of CSV text (RFC 4180: quoted fields, doubled quotes, line
// feeds inside quotes), one vector a line.
using CsvTable = std::vector<std::vector<std::string>>;
CsvTable parseCsv(const std::string &text);

}  // namespace qtx::sheet::testing
