// Shared options and value streams of the subcommands; see session.h.
#include "cli/session.h"

#include <cstdlib>
#include <cstring>

#include "cli/lines.h"
#include "cli/output.h"
#include "qtxut_host.h"

namespace qtx::cli {

// clang-format off
const char *const kSessionHelp =
    "  --locale TAG        any BCP 47 tag with CLDR data (en-US default, de-CH, sv-SE, zh-Hans-CN;\n"
    "                      see qtxfmt locales): separators, currency, short date, AM/PM, words\n"
    "  --date-system SYS   1900 (default: serial 1 is 1900-01-01, with the spreadsheet 29 Feb 1900),\n"
    "                      1904 (serial 0 is 1904-01-01), jdn (values are Julian day numbers)\n"
    "  --tz +HH:MM         time zone that dates and times are shown in, -14:00 to +14:00\n"
    "                      (default: $QTXUT_TIMEZONE in quarter hours, else UTC)\n"
    "  --iso               dates and times as ISO 8601 text\n";
// clang-format on

const char *const kRulesHelp =
    "  --rules RULES       display (default: the text spreadsheets show) or library (the\n"
    "                      library's stored-format rules; README lists where they differ)\n";

// Sets Display before looking at the arguments, so options.rules is Display both when --rules is
// absent and when a bad name makes this return false.
bool parseRules(const Arguments &args, notation::NotationOptions &options, std::string &error) {
    options.rules = notation::Rules::Display;
    const auto name = args.value("rules");
    if (!name) return true;
    const auto rules = notation::rulesNamed(*name);
    if (!rules) {
        error = "unknown rules " + inQuotes(*name) + " (display, library)";
        return false;
    }
    options.rules = *rules;
    return true;
}

// The session owns this one option record from here until the destructor; copying is deleted so
// that it is not destroyed twice.
Session::Session() : options_(DAOptionsCreate()) {}

Session::~Session() { DAOptionsDestroy(options_); }

// Options take effect one by one as they are read, so a false return can leave earlier ones
// applied.
bool Session::configure(const Arguments &args, std::string &error) {
    const std::string locale = args.value("locale").value_or("en-US");
    // The tag goes to two places: this session's option record and the language setting, which
    // takes no session and so is shared. locale_ changes only once both have accepted it.
    if (DAOptionsSetLocale(options_, locale.c_str()) != 0 || UTSetLanguage(locale.c_str()) != 0) {
        error = "unknown locale " + inQuotes(locale) +
                ": not a BCP 47 tag of a language and region with CLDR data (see qtxfmt locales)";
        return false;
    }
    locale_ = locale;
    if (const auto system = args.value("date-system")) {
        // The base is the Julian day number of serial 0: 2415020 + 1 is 1 January 1900, 2416481 +
        // 0 is 1 January 1904, and base 0 makes a serial the day number itself. Without the option
        // the 1900 defaults of DateSystem stay.
        if (*system == "1900")
            dates_ = DateSystem{2415020, 1};
        else if (*system == "1904")
            dates_ = DateSystem{2416481, 0};
        else if (*system == "jdn")
            dates_ = DateSystem{0, 0};
        else {
            error = "unknown date system " + inQuotes(*system) + " (1900, 1904, jdn)";
            return false;
        }
    }
    if (const auto zone = args.value("tz")) {
        // The offsets of real time zones: -12:00 to +14:00.
        constexpr int32_t kWidestZone = 14 * 4;
        int32_t quarters = 0;
        // Counted in quarter hours: +05:30 is 5 * 4 + 2 = 22, and the bound is 56 either way.
        if (!parseZone(*zone, quarters) || quarters < -kWidestZone || quarters > kWidestZone) {
            error = "bad time zone " + inQuotes(*zone) +
                    " (+HH:MM from -14:00 to +14:00, minutes a multiple of 15)";
            return false;
        }
        // Called only when --tz is given, so that otherwise the default zone stays in force.
        UTSetTimezone(quarters);
    }
    if (args.has("iso")) DAOptionsSetU32(options_, FMTOPT_ISO8601, 1);
    return true;
}

// Needs notation.rules and locale_ already set, so call it after parseRules and configure. A
// lookup that fails leaves its field of notation as it was.
void Session::useDisplayRules(notation::NotationOptions &notation) {
    if (notation.rules != notation::Rules::Display) return;
    useDayPeriods();
    char code[128];
    if (DALocaleLongDateCode(locale_.c_str(), code, sizeof code) == 0) notation.longDateCode = code;
    if (DALocaleLongTimeCode(locale_.c_str(), code, sizeof code) == 0) notation.longTimeCode = code;
}

void Session::useDayPeriods() { DAOptionsSetLocaleWithDayPeriods(options_, locale_.c_str()); }

// Changes only the language; options_ and locale_ keep the session's locale. The copy supplies the
// terminating null that a string_view need not have.
bool Session::useFormatLocale(std::string_view tag) {
    return UTSetLanguage(std::string(tag).c_str()) == 0;
}

Calendar Session::calendar() const {
    // Bit 0 of the flags marks the calendar with 29 February 1900; 1904 and jdn leave it clear and
    // both get the Gregorian one.
    return dates_.flags & 1 ? Calendar::Spreadsheet1900 : Calendar::Gregorian;
}

double Session::serialOf(const CivilDateTime &when) const {
    return serialOfCivil(when, dates_.base, dates_.flags);
}

bool parseCivilValue(const Session &session, std::string_view text, double &value,
                     std::string &error) {
    CivilDateTime when;
    // The session's calendar decides whether 1900-02-29 is a date or gets the "no such date"
    // message. value is written only on Ok.
    switch (parseCivil(text, session.calendar(), when)) {
        case CivilRead::Ok:
            value = session.serialOf(when);
            return true;
        case CivilRead::NoSuchDate:
            error = "no such date: " + inQuotes(text);
            return false;
        case CivilRead::NotCivil:
            break;
    }
    // parseValue has already tried the text as a number, so text that is no date either gets this
    // message.
    error = "not a number: " + inQuotes(text);
    return false;
}

// forEachValue handles Line and End itself, so anything but TooLong is taken as a failed read.
// After a long line true lets reading go on, though the overall result becomes false.
bool reportBadLine(std::string_view command, const LineReader &lines, LineReader::Next next) {
    if (next == LineReader::Next::TooLong) {
        reportError(command, "line " + std::to_string(lines.lineNumber()) +
                                 " of standard input is longer than " +
                                 std::to_string(kLongestLine) + " bytes");
        return true;
    }
    reportError(command,
                std::string("cannot read standard input: ") + std::strerror(lines.error()));
    return false;
}

}  // namespace qtx::cli
