// qtxfmt calendar [--to WHAT] [VALUE...]: the calendar arithmetic and ISO writers.
#include <cstdio>
#include <string>
#include <tuple>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/session.h"
#include "notation/notation.h"
#include "qtxut_host.h"

namespace qtx::cli {

namespace {

// Converts day numbers, dates, times and zones one value at a time, calling the FMT functions and
// writing one line for each good value. The target name and the session are checked first; then
// each text goes to the conversion for that target, which parses it, checks its range and fills a
// result string. Day numbers first pass through a common step that turns serials into a Julian day
// scale. A conversion returns false for text it can't take, and the message is made in one place.
constexpr const char *kHelp =
    "usage: qtxfmt calendar [--to WHAT] [options] [VALUE...]\n"
    "\n"
    "Converts each VALUE (or each line of standard input):\n"
    "  --to date          day number -> Gregorian date and weekday (default)\n"
    "  --to julian        day number -> date in the Julian calendar\n"
    "  --to weekday       day number -> weekday\n"
    "  --to seconds       YYYY-MM-DD (1900-01-01 to 2036-02-05) -> seconds since 1899-12-31\n"
    "                     in the 1900 date system (which has a 1900-02-29)\n"
    "  --to time          seconds -> H:MM:SS of the day; --to total-time: hours not reduced\n"
    "  --to day-seconds   date-time value -> seconds of its time of day and hundredths\n"
    "  --to iso           YYYY-MM-DD, YYYY-MM-DDTHH:MM:SS or HH:MM:SS -> ISO 8601 text (zone of "
    "--tz)\n"
    "  --to zone          +HH:MM -> ISO 8601 zone designator\n"
    "A day number is a Julian day number (2415021 is 1900-01-01); with --date-system\n"
    "1900 or 1904 it is a serial day of that system.\n"
    "options:\n"
    "%s";

constexpr uint32_t kWordRoom = 64;

// Pads 7 to "07"; negative values and those of 10 or more keep their plain form.
std::string twoDigits(int32_t value) {
    std::string text = std::to_string(value);
    return value >= 0 && value < 10 ? "0" + text : text;
}

std::string dateText(int32_t year, int32_t month, int32_t day) {
    // The sign is set aside so that the padding counts digits only: year -44 becomes "-0044".
    std::string yearText = std::to_string(year < 0 ? -year : year);
    while (yearText.size() < 4) yearText.insert(0, "0");
    return (year < 0 ? "-" : "") + yearText + "-" + twoDigits(month) + "-" + twoDigits(day);
}

std::string weekdayName(int32_t weekday) {
    FMTWCHAR word[kWordRoom] = {};
    const int32_t length =
        UTGetWordString(FMTWORD_WEEKDAY + static_cast<uint32_t>(weekday), word, kWordRoom, 0);
    std::string text;
    // A length that is zero, negative or not below the room is treated as no word, which gives an
    // empty name instead of a read past the buffer.
    notation::utf16ToUtf8(word, length > 0 && length < static_cast<int32_t>(kWordRoom) ? length : 0,
                          text);
    return text;
}

// Holds the session by reference, so the session must outlive the command.
class CalendarCommand {
  public:
    CalendarCommand(const Session &session, bool serial) : session_(session), serial_(serial) {}

    // A name that matches no branch would be reported as a bad value, so runCalendar checks it
    // against kTargets first. A new target needs an entry in both places.
    bool run(const std::string &what, std::string_view text, Output &out) {
        std::string result;
        bool ok = false;
        if (what == "date")
            ok = toDate(text, result);
        else if (what == "julian")
            ok = toJulian(text, result);
        else if (what == "weekday")
            ok = toWeekday(text, result);
        else if (what == "seconds")
            ok = toSeconds(text, result);
        else if (what == "time" || what == "total-time")
            ok = toTime(text, what == "total-time", result);
        else if (what == "day-seconds")
            ok = toDaySeconds(text, result);
        else if (what == "iso")
            ok = toIso(text, result);
        else if (what == "zone")
            ok = toZone(text, result);
        if (!ok) {
            reportError("calendar", "bad value for --to " + what + ": " + inQuotes(text));
            return false;
        }
        out.write(result);
        out.endLine();
        return true;
    }

  private:
    const Session &session_;
    bool serial_;

    bool dayNumber(std::string_view text, uint32_t &day) const {
        int64_t value = 0;
        const int64_t base = session_.dates().base;
        // The lower bound of -base lets serials before the system's start through, as long as the
        // sum doesn't fall below day 0. With a base of 2415020, serial 1 would become 2415021.
        if (!parseInteger(text, serial_ ? -base : 0, 0xFFFFFFFFll, value)) return false;
        if (serial_) value += base;
        // Needed after the addition: serial 4294967295 passes the parse, but with a positive base
        // it no longer fits 32 bits. The sum is held in 64 bits, so it can't wrap before this
        // test.
        if (value < 0 || value > 0xFFFFFFFFll) return false;
        day = static_cast<uint32_t>(value);
        return true;
    }

    bool toDate(std::string_view text, std::string &result) const {
        uint32_t number = 0;
        if (!dayNumber(text, number)) return false;
        int32_t day = 0, month = 0, year = 0, weekday = 0;
        // Takes the number without the julianDay step, because the date system's flags go along
        // with it. FMTj2j and FMTweekday get no flags, so their callers must adjust the number
        // first.
        FMTConvertJulianToDate(number, &day, &month, &year, &weekday,
                               serial_ ? session_.dates().flags : 0);
        // Month 0 means the number has no date. That counts as a good value and doesn't affect the
        // exit status.
        result = month == 0 ? "no date" : dateText(year, month, day) + " " + weekdayName(weekday);
        return true;
    }

    // The Julian day number of a day number: in the 1900 date system the
    // serials after its 29 February 1900 are one day further on.
    uint32_t julianDay(uint32_t number) const {
        // 1900-01-01 is 2415021, and 58 days later is 28 February. The next number, 2415080, is
        // the system's 29 February and steps back to 2415079, the same as the 28th; 2415081 steps
        // back to 2415080, the true 1 March.
        constexpr uint32_t kFebruary28th1900 = 2415079;
        const bool leapDayStep = serial_ && (session_.dates().flags & 1) != 0;
        return leapDayStep && number > kFebruary28th1900 ? number - 1 : number;
    }

    bool toJulian(std::string_view text, std::string &result) const {
        uint32_t number = 0;
        if (!dayNumber(text, number)) return false;
        int32_t day = 0, month = 0, year = 0;
        FMTj2j(julianDay(number), &day, &month, &year);
        result = month == 0 ? "no date" : dateText(year, month, day);
        return true;
    }

    bool toWeekday(std::string_view text, std::string &result) const {
        uint32_t number = 0;
        if (!dayNumber(text, number)) return false;
        result = weekdayName(FMTweekday(julianDay(number)));
        return true;
    }

    // The second count is of a day's start, from 1900-01-01 to the last day
    // whose start fits its 32 bits.
    static bool toSeconds(std::string_view text, std::string &result) {
        CivilDateTime when;
        // Read in the 1900 spreadsheet calendar because the count includes that system's 29
        // February. A time of day is refused, since the result is the start of a day.
        if (parseCivil(text, Calendar::Spreadsheet1900, when) != CivilRead::Ok || !when.hasDate ||
            when.hasTime)
            return false;
        // Tuples compare year, then month, then day. 2036-02-05 is day 49710, and 49710 * 86400 =
        // 4294944000 fits 32 bits; one more day would give 4295030400, which doesn't.
        const auto day = std::make_tuple(when.year, when.month, when.day);
        if (day < std::make_tuple(1900, 1, 1) || day > std::make_tuple(2036, 2, 5)) return false;
        result = std::to_string(FMTConvertDaysToSeconds(static_cast<int32_t>(when.day),
                                                        static_cast<int32_t>(when.month),
                                                        static_cast<int32_t>(when.year)));
        return true;
    }

    static bool toTime(std::string_view text, bool total, std::string &result) {
        int64_t seconds = 0;
        if (!parseInteger(text, 0, 0xFFFFFFFFll, seconds)) return false;
        uint32_t hour = 0, minute = 0, second = 0;
        // For 90061 seconds the total form gives 25:01:01 and the time of day 1:01:01.
        if (total)
            FMTConvertSecondsToTotalTime(static_cast<uint32_t>(seconds), &hour, &minute, &second);
        else
            FMTConvertSecondsToTime(static_cast<uint32_t>(seconds), &hour, &minute, &second);
        result = std::to_string(hour) + ":" + twoDigits(static_cast<int32_t>(minute)) + ":" +
                 twoDigits(static_cast<int32_t>(second));
        return true;
    }

    static bool toDaySeconds(std::string_view text, std::string &result) {
        double value = 0.0;
        if (!parseNumber(text, value)) return false;
        uint32_t hundredths = 0;
        const uint32_t seconds = FMTConvertJulianToSeconds(value, &hundredths);
        // The hundredths follow as a separate two-digit number after a space, not as a decimal
        // fraction.
        result = std::to_string(seconds) + " " + twoDigits(static_cast<int32_t>(hundredths));
        return true;
    }

    static bool toIso(std::string_view text, std::string &result) {
        CivilDateTime when;
        if (parseCivil(text, Calendar::Gregorian, when) != CivilRead::Ok) return false;
        const auto seconds = static_cast<uint32_t>(when.secondsOfDay);
        // 45296 seconds split into 12, 34 and 56.
        const uint32_t hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
        FMTWCHAR iso[64] = {};
        uint32_t length = 0;
        const auto year = static_cast<uint32_t>(when.year),
                   month = static_cast<uint32_t>(when.month), day = static_cast<uint32_t>(when.day);
        // Date and time together must be tested first, or a full date-time would lose its time in
        // the date branch.
        if (when.hasDate && when.hasTime)
            length = FMTISODateTime(iso, year, month, day, hour, minute, second);
        else if (when.hasDate)
            length = FMTISODate(iso, year, month, day);
        else
            length = FMTISOTime(iso, hour, minute, second);
        // A length of 64 or more is not trusted as a count of units to read, so the text comes out
        // empty.
        notation::utf16ToUtf8(iso, length < 64 ? length : 0, result);
        return true;
    }

    static bool toZone(std::string_view text, std::string &result) {
        int32_t quarters = 0;
        if (!parseZone(text, quarters)) return false;
        FMTWCHAR zone[16] = {};
        const uint32_t length = FMTISOTimezone(zone, quarters);
        notation::utf16ToUtf8(zone, length < 16 ? length : 0, result);
        return true;
    }
};

constexpr const char *kTargets[] = {"date",       "julian",      "weekday", "seconds", "time",
                                    "total-time", "day-seconds", "iso",     "zone"};

// kHelp is the format string itself, so its one %s takes the session options, and a literal
// percent sign added to it must be doubled.
void printHelp() { std::printf(kHelp, kSessionHelp); }

}  // namespace

int runCalendar(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand("calendar", argv, {QTX_CLI_SESSION_OPTIONS, {"to", true}},
                                         printHelp, args))
        return *status;
    std::string error;
    const std::string what = args.value("to").value_or("date");
    bool known = false;
    // Checked before any value is read, so a mistyped target gives one message and not one for
    // each value.
    for (const char *target : kTargets) known = known || what == target;
    if (!known) {
        reportError("calendar", "unknown --to " + inQuotes(what) + " (see --help)");
        return kExitBadInput;
    }
    Session session;
    if (!session.configure(args, error)) {
        reportError("calendar", error);
        return kExitBadInput;
    }
    // Without --date-system, or with "jdn", numbers are plain Julian day numbers. The has() test
    // must come first, because the value is dereferenced without another check.
    CalendarCommand command(session,
                            args.has("date-system") && *args.value("date-system") != "jdn");
    Output out;
    const bool allGood =
        forEachValue("calendar", args.positionals(), out,
                     [&](std::string_view text) { return command.run(what, text, out); });
    // The status from the values passes through finish, which returns the command's final one.
    return out.finish(allGood ? kExitOk : kExitBadInput);
}

}  // namespace qtx::cli
