/*
 * What the subcommands share: the locale (option record and words), the date
 * system (dateBase and dateFlags), the time zone and the ISO option, set from
 * --locale, --date-system, --tz and --iso; and the values to work on, from
 * the command line or, when there are none, one per line of standard input.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/lines.h"
#include "cli/output.h"
#include "cli/parse.h"
#include "notation/notation.h"
#include "qtxda_options.h"

namespace qtx::cli {

// The options every formatting subcommand takes.
#define QTX_CLI_SESSION_OPTIONS \
    {"locale", true}, {"date-system", true}, {"tz", true}, { "iso", false }

extern const char *const kSessionHelp;

// --rules RULES: display (the default: what spreadsheets show) or library.
#define QTX_CLI_RULES_OPTION \
    { "rules", true }
extern const char *const kRulesHelp;

// The --rules option into options.rules; false with a message for a bad name.
bool parseRules(const Arguments &args, notation::NotationOptions &options, std::string &error);

struct DateSystem {
    uint32_t base = 2415020;  // 1900: serial 1 is 1 January 1900, with the spreadsheet leap day
    uint32_t flags = 1;
};

class Session {
  public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Applies the shared options; false with a message naming the bad one.
    bool configure(const Arguments &args, std::string &error);

    DAHANDLE options() const { return options_; }
    const std::string &locale() const { return locale_; }

    // Under the display rules: the locale's AM and PM texts whatever its
    // clock, and its long date and time for [$-F800] and [$-F400] in
    // `notation`. Nothing under the library's rules.
    void useDisplayRules(notation::NotationOptions &notation);
    // The first half of that alone: AM and PM texts whatever the clock.
    void useDayPeriods();
    // The locale a format names ([$-407], CompiledFormat::localeTag): the
    // language of its month and day names (its separators stay the
    // session's, as spreadsheets keep them). False for a tag the host refuses.
    bool useFormatLocale(std::string_view tag);
    const DateSystem &dates() const { return dates_; }
    // The calendar of this date system's dates (1900 has a 29 February 1900).
    Calendar calendar() const;
    // The serial value of a date and time of calendar() in this date system.
    double serialOf(const CivilDateTime &when) const;

  private:
    DAHANDLE options_;
    DateSystem dates_;
    std::string locale_ = "en-US";
};

// parseValue past the number: a date or time, or the message.
bool parseCivilValue(const Session &session, std::string_view text, double &value,
                     std::string &error);

// A number, or an ISO date or time taken as its serial value; false with the
// one-line message of a bad value ("not a number: 'x'", "no such date: ...").
// A number first: no text that reads as a number is a date or time (those
// hold a ':' or two '-' between digits, which a number never does), so the
// order only saves the date parse of every plain number. Inline: it runs for
// every value of the commands.
inline bool parseValue(const Session &session, std::string_view text, double &value,
                       std::string &error) {
    return parseNumber(text, value) || parseCivilValue(session, text, value, error);
}

// Calls handle(value) for each of values, or for each line of standard input
// when values is empty, until out has failed. handle returns false for a bad
// value; the result is false when any value was bad. A line longer than
// kLongestLine and standard input that cannot be read are bad input,
// reported under the command's name.
// Reports a line of standard input that is no value (too long) or a read
// that failed; false when reading must stop.
bool reportBadLine(std::string_view command, const LineReader &lines, LineReader::Next next);

// A template, so that each command's handler is called directly for every
// value (no std::function between the lines and the values).
template <typename Handle>
bool forEachValue(std::string_view command, const std::vector<std::string> &values,
                  const Output &out, Handle &&handle) {
    bool allGood = true;
    if (!values.empty()) {
        for (const auto &value : values) {
            if (out.failed()) break;
            allGood = handle(std::string_view(value)) && allGood;
        }
        return allGood;
    }
    LineReader lines(readStandardInput);
    std::string_view line;
    while (!out.failed()) {
        const LineReader::Next next = lines.next(line);
        if (next == LineReader::Next::Line) {
            allGood = handle(line) && allGood;
            continue;
        }
        if (next == LineReader::Next::End) return allGood;
        if (!reportBadLine(command, lines, next)) return false;
        allGood = false;
    }
    return allGood;
}

}  // namespace qtx::cli
