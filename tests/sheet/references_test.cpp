// The reader against LibreOffice's "as shown" CSV export of the same
// workbooks (tests/sheet/make_workbooks.py made both). Lines where the two
// differ for a known reason are listed with it; every other line must match.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sheet/delimited.h"
#include "sheet/workbook.h"

namespace {

std::string dataPath(const std::string &name) {
    return std::string(QTXFMT_SHEET_DATA) + "/" + name;
}

// A line end closes a line and does not open another: empty text gives no lines, while a lone line
// end gives one empty line. That is the whole difference listed for the empty sheets.
std::vector<std::string> lines(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) out.push_back(line);
    return out;
}

std::string sheetCsv(const std::string &book, const std::string &sheet) {
    qtx::sheet::Workbook workbook(dataPath(book + ".xlsx"));
    // The sheet must exist, because the optional index is dereferenced without a check.
    auto rows = workbook.rows(*workbook.sheetIndex(sheet));
    qtx::sheet::Row row;
    std::string csv;
    while (rows.next(row)) qtx::sheet::appendRow(csv, row.cells, qtx::sheet::RowFormat::Csv);
    return csv;
}

// Why lines differ (1-based line numbers of the reference).
constexpr const char *kEarlyDates =
    "serials before 1 March 1900: the 1900 system counts its 29 February 1900, LibreOffice "
    "counts serial 0 as 30 December 1899";
constexpr const char *kFractions =
    "fractions: LibreOffice pads '?' places with spaces and writes ?/? without a whole part as "
    "an improper fraction";
constexpr const char *kNegativeTime = "elapsed time of a negative value: shown as its magnitude";
constexpr const char *kNegativeDate =
    "a negative date or time shows ###### as in Excel, LibreOffice shows the date before 1900";
constexpr const char *kConditionSign =
    "a section chosen by a condition that positive numbers meet too keeps the minus sign, as in "
    "Excel; LibreOffice drops it";
constexpr const char *kSeconds = "seconds rounded to the nearest, LibreOffice cuts them";
constexpr const char *kRefused =
    "codes the compiler refuses (fractional seconds, [ss]) shown as General";
constexpr const char *kGeneralLiteral = "General beside literals: the sign before the number";
constexpr const char *kGeneral =
    "General text: 1.0E+20 and five decimals, LibreOffice 1E+020 "
    "and fifteen digits";
constexpr const char *kEmptySheet = "an empty sheet: no line, LibreOffice writes one empty line";
constexpr const char *kNoCachedValue =
    "formulas without a cached value (openpyxl writes none): nothing to show, LibreOffice "
    "recalculates";

// The CSV to compare with is named after both fields, as in references/types-Ledger.csv.
struct Reference {
    const char *book;
    const char *sheet;
    // Keyed by line of the CSV, counting from 1. The test looks only at the keys; the reasons are
    // there for the reader.
    std::map<int, const char *> differences;
};

const std::map<int, const char *> kBuiltinDifferences = {
    {14, kFractions},    {15, kFractions},    {16, kEarlyDates},   {17, kEarlyDates},
    {18, kEarlyDates},   {19, kNegativeDate}, {20, kNegativeDate}, {21, kNegativeDate},
    {22, kNegativeDate}, {23, kNegativeDate}, {24, kEarlyDates},   {33, kNegativeDate},
    {34, kNegativeTime}, {35, kRefused}};
// As an example of the early dates, serial 1 is 1 January 1900 in the 1900 system but 31 December
// 1899 when counted from 30 December 1899. From serial 61, 1 March 1900, both agree.
const std::map<int, const char *> kFormatDifferences = {
    {11, kFractions},    {12, kFractions},      {13, kFractions},     {14, kFractions},
    {23, kEarlyDates},   {30, kGeneralLiteral}, {37, kConditionSign}, {40, kEarlyDates},
    {41, kEarlyDates},   {42, kEarlyDates},     {43, kNegativeDate},  {44, kEarlyDates},
    {45, kNegativeDate}, {46, kSeconds},        {47, kNegativeTime},  {48, kNegativeTime},
    {49, kSeconds},      {50, kEarlyDates},     {51, kEarlyDates},    {52, kRefused},
    {53, kRefused}};

// The two maps above are copied into this table when the program starts, so they must stay defined
// before it. An original and its resaved twin share their differences, except for the formulas:
// the resaved book has no exceptions, so its first line must match too.
const Reference kReferences[] = {
    {"formats", "Formats", kFormatDifferences},
    {"resaved-formats", "Formats", kFormatDifferences},
    {"formats", "Builtins", kBuiltinDifferences},
    {"resaved-formats", "Builtins", kBuiltinDifferences},
    {"types", "Types", {{3, kGeneral}}},
    {"resaved-types", "Types", {{3, kGeneral}}},
    {"types", "Empty", {{1, kEmptySheet}}},
    {"resaved-types", "Empty", {{1, kEmptySheet}}},
    {"types", "Ledger", {}},
    {"resaved-types", "Ledger", {}},
    {"formulas", "Formulas", {{1, kNoCachedValue}}},
    {"resaved-formulas", "Formulas", {}},
    {"dates1904", "Dates", {}},
    {"isodates", "Iso", {}},
    {"readme", "Ledger", {}},
};

TEST(References, EveryCellShowsWhatLibreOfficeShowsSaveTheKnownDifferences) {
    for (const auto &reference : kReferences) {
        const std::string name = std::string(reference.book) + "-" + reference.sheet;
        std::ifstream file(dataPath("references/" + name + ".csv"), std::ios::binary);
        // Without its reference a sheet cannot be checked, so a missing CSV ends the test instead
        // of passing as an empty one.
        ASSERT_TRUE(file) << name;
        std::ostringstream expected;
        expected << file.rdbuf();
        const auto theirs = lines(expected.str());
        const auto ours = lines(sheetCsv(reference.book, reference.sheet));
        // Runs to the end of the longer text, so a missing or extra line shows up as a difference
        // from "(none)".
        const std::size_t count = std::max(theirs.size(), ours.size());
        for (std::size_t i = 0; i < count; ++i) {
            const int line = static_cast<int>(i + 1);
            if (reference.differences.count(line)) continue;
            EXPECT_EQ(i < ours.size() ? ours[i] : "(none)",
                      i < theirs.size() ? theirs[i] : "(none)")
                << name << " line " << line;
        }
    }
}

}  // namespace
