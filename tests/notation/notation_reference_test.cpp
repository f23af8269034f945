// Published spreadsheet results (reference/spreadsheet-cases.tsv) through the
// notation compiler and the library, under both rule sets: under the display
// rules every case shows its `expected` text byte for byte, under the
// library's rules its `library` text where it has one (as the reference's
// README compares: trailing and padding spaces aside), or is listed with its
// reason in reference/known-differences-display.tsv or known-differences.tsv.
// Prints the agreement of each.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "notation/notation.h"
#include "qtxch_store.h"
#include "qtxda_options.h"
#include "qtxut_host.h"

namespace {

namespace notation = qtx::notation;

// The path is taken from where this source file was compiled. With no '/' in it, find_last_of
// gives npos, npos + 1 wraps to 0, and the result is plain "reference/".
const std::string kReferenceDir = [] {
    const std::string here = __FILE__;
    return here.substr(0, here.find_last_of('/') + 1) + "reference/";
}();

using Row = std::map<std::string, std::string>;

// Tab-separated lines under a header line, no quoting.
std::vector<Row> readTable(const std::string &path) {
    // A file that cannot be opened gives no rows rather than an error, so callers must check for
    // an empty table where that matters.
    std::ifstream in(path);
    std::vector<Row> rows;
    std::vector<std::string> header;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Splits at each tab and keeps empty fields: "a\t\tb" gives "a", "" and "b". The text
        // after the last tab is added below the loop.
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            fields.push_back(line.substr(start, tab - start));
        fields.push_back(line.substr(start));
        // Every line yields at least one field, so the header is empty only while the first line
        // is read.
        if (header.empty()) {
            header = fields;
            continue;
        }
        Row row;
        // A short line is filled up with "", so at() finds every header column in every row;
        // fields beyond the header are dropped.
        for (std::size_t k = 0; k < header.size(); ++k)
            row[header[k]] = k < fields.size() ? fields[k] : "";
        rows.push_back(std::move(row));
    }
    return rows;
}

struct DateSystem {
    uint32_t base;
    uint32_t flags;
};

DateSystem dateSystemOf(const std::string &name) {
    // Any name but "1904", an empty one included, gets the second pair.
    return name == "1904" ? DateSystem{2416481, 0} : DateSystem{2415020, 1};
}

std::string utf8Of(const FMTWCHAR *text, uint32_t length) {
    std::string out;
    notation::utf16ToUtf8(text, length, out);
    return out;
}

// One case through the whole contract: its text, or its colour's palette index in decimal.
class CaseRunner {
  public:
    explicit CaseRunner(notation::Rules rules) : rules_{rules, notation::GeneralWidth::Cell} {}
    ~CaseRunner() {
        // The language is set without a handle, so what run() chose would outlast this object and
        // reach later tests.
        UTSetLanguage("en");
        UTCacheDestroy(cache_);
        DAOptionsDestroy(options_);
        CHStoreDestroy(store_);
    }

    std::string run(const Row &row) {
        // One runner serves all the rows, so both settings are made anew for each, before anything
        // is formatted.
        DAOptionsSetLocale(options_, row.at("locale").c_str());
        UTSetLanguage(row.at("locale").c_str());
        const auto compiled = notation::compileNotation(store_, row.at("format"), rules_);
        // A refused code becomes a shown text, so it counts as an ordinary disagreement and can be
        // listed as known.
        if (!compiled.ok) return "error: " + compiled.error.describe();
        const std::string &kind = row.at("kind");
        // Text cases leave before std::stod, which throws on a value that does not start with a
        // number.
        if (kind == "text") return text(compiled.format, row.at("value"));
        uint32_t attribute = 0;
        // Colour cases are formatted too, because that call is what fills in the attribute.
        const std::string shown =
            number(compiled.format, std::stod(row.at("value")), row.at("date_system"), attribute);
        return kind == "colour" ? std::to_string(attribute) : shown;
    }

  private:
    std::string number(const notation::CompiledFormat &format, double value,
                       const std::string &system, uint32_t &attribute) {
        FMTWCHAR text[256], work[256];
        uint32_t userValue = 0;
        const DateSystem dates = dateSystemOf(system);
        // Both helpers get the value as written: one picks the section's format from it, the other
        // gives the magnitude or scaled value that section shows.
        const uint32_t length =
            FMTFormatNumber(nullptr, store_, text, 256, notation::formatIdForValue(format, value),
                            notation::valueForFormat(format, value), dates.base, dates.flags,
                            format.numberFlags, &attribute, &userValue, cache_, work, 0, options_);
        return utf8Of(text, length < 256 ? length : 255);
    }

    std::string text(const notation::CompiledFormat &format, const std::string &value) {
        std::u16string units(value.begin(), value.end());  // the text cases are ASCII
        const auto count = static_cast<uint32_t>(units.size());
        // The text goes into the store first because the item refers to it by position, and the
        // item's own id is what FMTFormatText takes.
        const FMTItem item{
            FMTITEM_TEXT,
            CHStoreAddText(store_, reinterpret_cast<const FMTWCHAR *>(units.data()), count), count,
            0};
        const uint32_t valueId = CHStoreAddItem(store_, &item, FMT_NO_ITEM);
        // One buffer serves every call; its text is copied out before the next call overwrites it.
        static FMTWCHAR out[FMTTEXT_ROOM];
        const uint32_t length =
            FMTFormatText(nullptr, store_, out, 0, format.textTag, valueId, FMTTEXT_FORMAT);
        return utf8Of(out, length < FMTTEXT_ROOM ? length : FMTTEXT_ROOM);
    }

    notation::NotationOptions rules_;
    CHHANDLE store_ = CHStoreCreate();
    UTCACHE cache_ = UTCacheCreate();
    DAHANDLE options_ = DAOptionsCreate();
};

// A colour as the cases write it ("red", "#FF0000", "" for none) -> its palette index.
std::string paletteIndexOf(const std::string &colour) {
    if (colour.empty()) return "0";
    if (colour[0] != '#') return std::to_string(notation::paletteIndexOfName(colour));
    // "#FF0000" is read as hexadecimal 0xFF0000 and looked up from index 1; if two entries share a
    // colour, the lower index wins.
    const uint32_t rgb = static_cast<uint32_t>(std::stoul(colour.substr(1), nullptr, 16));
    for (uint32_t index = 1; index <= notation::kPaletteSize; ++index)
        if (notation::paletteRgb(index) == rgb) return std::to_string(index);
    // No decimal index equals "?", so a colour outside the palette shows up as a disagreement.
    return "?";
}

// Equal but for trailing white space, and for every space where the code
// pads with them ('?', '_', '*').
bool agrees(const std::string &format, std::string shown, std::string wanted) {
    // For a string of blanks alone npos + 1 is 0, and the whole string is erased.
    const auto trim = [](std::string &s) { s.erase(s.find_last_not_of(" \t") + 1); };
    // The whole code is searched, quoted text included. Under "# ?/?" the text "3 1/7" is compared
    // as "31/7", so a lost space there goes unnoticed.
    if (format.find_first_of("?_*") != std::string::npos) {
        const auto unpad = [](std::string &s) {
            s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        };
        unpad(shown);
        unpad(wanted);
    }
    trim(shown);
    trim(wanted);
    return shown == wanted;
}

using CaseKey = std::tuple<std::string, std::string, std::string>;  // format, value, kind

struct RuleSet {
    notation::Rules rules;
    const char *knownFile;
    bool libraryColumn;  // compare with `library` where it has a text, else `expected`
    bool byteForByte;    // else as agrees() compares
    unsigned goalPercent;
};

void checkCases(const RuleSet &set) {
    const std::vector<Row> cases = readTable(kReferenceDir + "spreadsheet-cases.tsv");
    // Also stops an empty table from passing: with no cases the goal below would read 0 >= 0.
    ASSERT_GT(cases.size(), 900u);
    std::map<CaseKey, std::string> known;
    for (const Row &row : readTable(kReferenceDir + set.knownFile))
        known[{row.at("format"), row.at("value"), row.at("kind")}] = row.at("reason");

    CaseRunner runner(set.rules);
    std::size_t agreeing = 0;
    std::size_t exact = 0;
    std::map<CaseKey, bool> seen;
    for (const Row &row : cases) {
        const std::string &library = row.at("library");
        std::string wanted = set.libraryColumn && !library.empty() ? library : row.at("expected");
        // The runner answers colour cases with a palette index, so the wanted colour is turned
        // into one as well.
        if (row.at("kind") == "colour") wanted = paletteIndexOf(wanted);
        const std::string shown = runner.run(row);
        exact += shown == wanted;
        const bool same =
            set.byteForByte ? shown == wanted : agrees(row.at("format"), shown, wanted);
        agreeing += same;
        // Locale and date system are not in the key, so one listed entry covers every case that
        // differs only in those, and each of them must then disagree.
        const CaseKey key{row.at("format"), row.at("value"), row.at("kind")};
        const auto listed = known.find(key);
        if (listed != known.end()) seen[key] = true;
        // A listed case that agrees fails the test, so the list holds only differences that still
        // exist.
        if (same && listed != known.end())
            ADD_FAILURE() << set.knownFile
                          << ": listed but agrees, take it off the list: " << row.at("format")
                          << " with " << row.at("value");
        if (!same && listed == known.end())
            ADD_FAILURE() << "format " << row.at("format") << " with " << row.at("value") << " ("
                          << row.at("kind") << ", " << row.at("locale") << ", "
                          << row.at("date_system") << "): shows '" << shown << "', wanted '"
                          << wanted << "'";
    }
    // Catches entries whose case was changed or removed.
    for (const auto &[key, reason] : known)
        if (!seen.count(key))
            ADD_FAILURE() << set.knownFile << ": matches no case: " << std::get<0>(key);
    // Listed differences still count against the goal. Whole numbers avoid rounding: of 1000 cases
    // at 97 percent, 970 pass and 969 fail.
    EXPECT_GE(agreeing * 100, cases.size() * set.goalPercent)
        << agreeing << " of " << cases.size() << " agree";
    std::printf("%s rules: %zu of %zu spreadsheet cases agree (%zu byte for byte)\n",
                notation::nameOfRules(set.rules), agreeing, cases.size(), exact);
}

TEST(NotationReference, DisplayRulesShowTheExpectedTextByteForByte) {
    checkCases({notation::Rules::Display, "known-differences-display.tsv", false, true, 97});
}

TEST(NotationReference, LibraryRulesShowTheLibraryColumn) {
    checkCases({notation::Rules::Library, "known-differences.tsv", true, false, 98});
}

}  // namespace
