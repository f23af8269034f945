// Date/time pieces to FMTFormatDateTime's flags and layout; see pieces.h.
#include "cli/pieces.h"

#include <array>
#include <string_view>

#include "cli/output.h"
#include "qtxfmt.h"

namespace qtx::cli {

// clang-format off
const char *const kPiecesHelp =
    "  --weekday long|short  the weekday name\n"
    "  --day                 the day of the month\n"
    "  --month name|short|number  the month (number: the locale's date order and separator)\n"
    "  --year 4|2            the year (2: for 1900..1999 only)\n"
    "  --time hm|hms         the time; --12h with AM/PM, --units as 9h05m07s\n"
    "  --sep slash|dash|dot|space|none  between day, month and year (default space)\n"
    "  --order LIST          the pieces' order, e.g. year,month,day,time (default weekday,day,month,year,time)\n";
// clang-format on

namespace {

// The enumerators index kPieceNames, kLayoutShift and the order and shown arrays of datePieces, so
// a new or moved piece has to change in all of them together. kPieceCount stays last because it is
// their size.
enum Piece { kWeekday, kMonth, kDay, kYear, kTime, kPieceCount };

// Names of the pieces and the shift of each one's position in the layout word.
constexpr std::array<std::string_view, kPieceCount> kPieceNames{"weekday", "month", "day", "year",
                                                                "time"};
// Each piece has three bits of the layout word. Positions run from 1 to 5, so none spills into its
// neighbour, and 0 is left to mean that the piece has no position.
constexpr std::array<unsigned, kPieceCount> kLayoutShift{0, 3, 6, 9, 12};

// One word an option accepts and the bits it adds to the flags word.
struct Choice {
    std::string_view option;
    std::string_view value;
    uint32_t flag;
};

// The two "none" entries carry no bits but must be listed, or choose would refuse the word. Since
// --time none still counts as a piece option, it also keeps the default pieces out.
constexpr std::array<Choice, 15> kChoices{{
    {"weekday", "long", FMTDT_WEEKDAY_NAME},
    {"weekday", "short", FMTDT_WEEKDAY_SHORT},
    {"month", "name", FMTDT_MONTH_NAME},
    {"month", "short", FMTDT_MONTH_SHORT},
    {"month", "number", FMTDT_MONTH_NUMBER},
    {"year", "4", FMTDT_YEAR_4},
    {"year", "2", FMTDT_YEAR_2},
    {"time", "hm", FMTDT_TIME_HM},
    {"time", "hms", FMTDT_TIME_HMS},
    {"sep", "slash", FMTDT_SEP_SLASH},
    {"sep", "dash", FMTDT_SEP_DASH},
    {"sep", "dot", FMTDT_SEP_DOT},
    {"sep", "space", FMTDT_SEP_SPACE},
    {"sep", "none", 0},
    {"time", "none", 0},
}};

// Adds the bits of the option's value to flags, so calls for several options build up one word. An
// absent option is a success that leaves flags alone; a value not in kChoices sets error and
// returns false.
bool choose(const Arguments &args, std::string_view option, uint32_t &flags, std::string &error) {
    const auto value = args.value(option);
    if (!value) return true;
    for (const auto &choice : kChoices) {
        if (choice.option == option && choice.value == *value) {
            flags |= choice.flag;
            return true;
        }
    }
    error = "bad --" + std::string(option) + " " + inQuotes(*value) + " (see --help)";
    return false;
}

// Gives each listed piece its rank from 0 and leaves -1 for the rest: "year,month" makes year 0,
// month 1 and the other three -1.
bool orderOf(const std::string &list, std::array<int, kPieceCount> &order, std::string &error) {
    order.fill(-1);
    int next = 0;
    std::size_t start = 0;
    // The bound includes list.size() so that an empty list, or the end after a trailing comma
    // ("day,"), is still read as one empty name, which matches no piece and is refused.
    while (start <= list.size()) {
        const std::size_t comma = list.find(',', start);
        const std::string name =
            list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool found = false;
        for (int piece = 0; piece < kPieceCount; ++piece) {
            // A piece that already has a rank no longer matches, so a name given twice ends in the
            // same error as an unknown one.
            if (kPieceNames[piece] == name && order[piece] < 0) {
                order[piece] = next++;
                found = true;
            }
        }
        if (!found) {
            error = "bad --order " + inQuotes(list) +
                    " (pieces weekday, day, month, year, time, each once)";
            return false;
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace

// Clears words first and fills it only after the last check, so a false return leaves both words
// 0.
bool datePieces(const Arguments &args, uint32_t displayType, DateTimeWords &words,
                std::string &error) {
    words = DateTimeWords{};
    // Only these five replace the default pieces. --sep, --order, --12h and --units on their own
    // adjust the defaults instead.
    const bool anyPiece = args.has("weekday") || args.has("day") || args.has("month") ||
                          args.has("year") || args.has("time");
    uint32_t flags = 0;
    if (anyPiece) {
        for (std::string_view option : {"weekday", "month", "year", "time"})
            if (!choose(args, option, flags, error)) return false;
        if (args.has("day")) flags |= FMTDT_DAY;
    } else {
        // Each test excludes the one opposite type, so a display type that is neither FMTDISP_TIME
        // nor FMTDISP_DATE gets both the date and the time pieces.
        if (displayType != FMTDISP_TIME) flags |= FMTDT_DAY | FMTDT_MONTH_SHORT | FMTDT_YEAR_4;
        if (displayType != FMTDISP_DATE) flags |= FMTDT_TIME_HMS;
    }
    if (args.has("sep")) {
        if (!choose(args, "sep", flags, error)) return false;
    } else {
        // Set only without --sep: the bits are combined with OR, so a default set beforehand would
        // mix with the separator chosen.
        flags |= FMTDT_SEP_SPACE;
    }
    if (args.has("12h")) flags |= FMTDT_TIME_12;
    if (args.has("units")) flags |= FMTDT_TIME_UNITS;

    std::array<int, kPieceCount> order{};
    if (!orderOf(args.value("order").value_or("weekday,day,month,year,time"), order, error))
        return false;
    const std::array<bool, kPieceCount> shown{
        (flags & (FMTDT_WEEKDAY_NAME | FMTDT_WEEKDAY_SHORT)) != 0,
        (flags & (FMTDT_MONTH_NAME | FMTDT_MONTH_SHORT | FMTDT_MONTH_NUMBER)) != 0,
        (flags & FMTDT_DAY) != 0, (flags & (FMTDT_YEAR_4 | FMTDT_YEAR_2)) != 0,
        (flags & (FMTDT_TIME_HM | FMTDT_TIME_HMS)) != 0};
    // Positions 1..5 in the order asked for, among the pieces shown.
    uint32_t position = 1;
    // Walks the ranks in order and numbers only shown pieces, so hidden ones leave no gap. The
    // default date pieces with --order year,month,day,time give year 1, month 2 and day 3: 1<<9 |
    // 2<<3 | 3<<6 = 720.
    for (int rank = 0; rank < kPieceCount; ++rank) {
        for (int piece = 0; piece < kPieceCount; ++piece) {
            // A shown piece missing from --order has rank -1, which no rank equals, so its field
            // in the layout stays 0 while its flag stays set.
            if (order[piece] != rank || !shown[piece]) continue;
            words.layout |= position++ << kLayoutShift[piece];
        }
    }
    words.flags = flags;
    return true;
}

}  // namespace qtx::cli
