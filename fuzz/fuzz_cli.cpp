// The qtxfmt command's parsing on arbitrary bytes, in process: numbers,
// integers, dates and times, zones, hex bytes, the quoting of values in
// messages, the line reader of standard input and the options. The first
// byte picks the parser, the second is its setting, the rest is the text.
// Besides the sanitizers, each parser's result must keep its contract: a
// number's shortest text reads back as the same number, a date read is a day
// of its calendar that the library's calendar gives back, a quoted value is
// one line of UTF-8 within its bound, the line reader gives the lines a
// plain split gives.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/args.h"
#include "cli/lines.h"
#include "cli/output.h"
#include "cli/parse.h"
#include "cli/pieces.h"
#include "cli/session.h"
#include "notation/notation.h"
#include "qtxfmt.h"
#include "support/guard.h"
#include "support/input.h"

using namespace qtx::cli;

namespace {

void checkNumber(std::string_view text) {
    double value = 0.0;
    if (!parseNumber(text, value) || std::isnan(value)) return;
    const std::string shortest = formatDouble(value);
    double again = 0.0;
    QTX_FUZZ_EXPECT(parseNumber(shortest, again), "a number's text reads back");
    QTX_FUZZ_EXPECT(qtx::fuzz::bitsOf(again) == qtx::fuzz::bitsOf(value),
                    "a number's text reads back as the same number");
}

void checkInteger(std::string_view text, uint8_t setting) {
    constexpr int64_t kBounds[][2] = {
        {INT32_MIN, INT32_MAX}, {0, 0xFFFFFFFFll}, {0, 31}, {-2415020, 0xFFFFFFFFll}};
    const auto &bounds = kBounds[setting % 4];
    int64_t value = 0;
    if (!parseInteger(text, bounds[0], bounds[1], value)) return;
    QTX_FUZZ_EXPECT(value >= bounds[0] && value <= bounds[1], "an integer within its bounds");
    int64_t again = 0;
    QTX_FUZZ_EXPECT(
        parseInteger(std::to_string(value), bounds[0], bounds[1], again) && again == value,
        "an integer's digits read back");
}

// A date read must be a day of its calendar, and the library's calendar must
// give it back from its Julian day and from its serial value.
void checkCivil(std::string_view text, uint8_t setting) {
    const Calendar calendar = setting & 1 ? Calendar::Spreadsheet1900 : Calendar::Gregorian;
    CivilDateTime when;
    if (parseCivil(text, calendar, when) != CivilRead::Ok) return;
    QTX_FUZZ_EXPECT(when.hasDate || when.hasTime, "a date, a time or both");
    QTX_FUZZ_EXPECT(when.secondsOfDay >= 0.0 && when.secondsOfDay <= 86400.0,
                    "a time of day within the day");
    if (!when.hasDate) return;
    QTX_FUZZ_EXPECT(when.month >= 1 && when.month <= 12, "a month of the year");
    const bool leapDay = isLeapDay1900(when);
    QTX_FUZZ_EXPECT(when.day >= 1 && (when.day <= daysInMonth(when.year, when.month) ||
                                      (leapDay && calendar == Calendar::Spreadsheet1900)),
                    "a day of the month");
    const int64_t julian = julianDayOfCivil(when.year, when.month, when.day);
    if (!leapDay && julian >= 1721426) {  // from 1 January of year 1
        int32_t day = 0, month = 0, year = 0;
        FMTj2g(static_cast<uint32_t>(julian), &day, &month, &year);
        QTX_FUZZ_EXPECT(day == when.day && month == when.month && year == when.year,
                        "the Julian day of a date gives the date back");
    }
    // The 1900 date system: its serial shows the date (29 February as 28 February).
    constexpr uint32_t kBase1900 = 2415020;
    const double serial = serialOfCivil(when, kBase1900, 1);
    if (when.year >= 1900 && calendar == Calendar::Spreadsheet1900) {
        int32_t day = 0, month = 0, year = 0, weekday = 0;
        FMTConvertJulianToDate(static_cast<uint32_t>(std::floor(serial) + kBase1900), &day, &month,
                               &year, &weekday, 1);
        QTX_FUZZ_EXPECT(
            year == when.year && month == when.month && day == (leapDay ? 28 : when.day),
            "a serial of the 1900 system shows its date");
    }
}

void checkZone(std::string_view text) {
    int32_t quarters = 0;
    if (!parseZone(text, quarters)) return;
    QTX_FUZZ_EXPECT(quarters > -96 && quarters < 96, "a zone within a day");
}

void checkHexBytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    if (!parseHexBytes(text, bytes)) return;
    QTX_FUZZ_EXPECT(!bytes.empty() && bytes.size() * 2 <= text.size(), "two digits a byte");
}

// A quoted value: one line of UTF-8 without control characters, at most the
// characters shown and their escapes, the same every time.
void checkQuoted(std::string_view text) {
    const std::string shown = inQuotes(text);
    std::u32string characters;
    std::size_t bad = 0;
    QTX_FUZZ_EXPECT(qtx::notation::decodeUtf8(shown, characters, bad), "quoted text is UTF-8");
    for (char32_t c : characters)
        QTX_FUZZ_EXPECT(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F),
                        "no control characters in a quoted value");
    QTX_FUZZ_EXPECT(
        characters.size() >= 2 && characters.front() == '\'' && characters.back() == '\'',
        "a value in quotes");
    QTX_FUZZ_EXPECT(shown.size() <= 2 + kQuotedCharacters * 6 + 3, "a quoted value is cut");
    QTX_FUZZ_EXPECT(inQuotes(text) == shown, "quoting is repeatable");
}

// The line reader against a plain split at "\n", with any block size, any
// read size and any bound.
void checkLines(std::string_view text, uint8_t setting) {
    const std::size_t block = 1 + (setting & 0x0F);
    const std::size_t step = 1 + ((setting >> 4) & 0x07);
    const std::size_t longest = setting & 0x80 ? 8 : kLongestLine;
    std::size_t at = 0;
    LineReader reader(
        [&](char *into, std::size_t room) {
            const std::size_t count = std::min({room, step, text.size() - at});
            std::copy_n(text.data() + at, count, into);
            at += count;
            return static_cast<long>(count);
        },
        longest, block);
    std::size_t start = 0, number = 0;
    std::string_view line;
    for (;;) {
        const LineReader::Next next = reader.next(line);
        QTX_FUZZ_EXPECT(next != LineReader::Next::Failed, "reading a string never fails");
        if (next == LineReader::Next::End) break;
        QTX_FUZZ_EXPECT(start < text.size(), "no line past the end");
        const std::size_t newline = text.find('\n', start);
        std::string_view expected = text.substr(
            start, newline == std::string_view::npos ? std::string_view::npos : newline - start);
        start = newline == std::string_view::npos ? text.size() : newline + 1;
        QTX_FUZZ_EXPECT(reader.lineNumber() == ++number, "lines counted from 1");
        if (expected.size() > longest) {
            QTX_FUZZ_EXPECT(next == LineReader::Next::TooLong, "a long line is reported");
            continue;
        }
        while (!expected.empty() && expected.back() == '\r') expected.remove_suffix(1);
        QTX_FUZZ_EXPECT(next == LineReader::Next::Line && line == expected,
                        "the lines of a plain split");
    }
    QTX_FUZZ_EXPECT(start == text.size(), "every line read");
}

// Options: the text's NUL-separated words as a command line with the shared
// options and the date pieces; whatever parses is applied as a command does.
void checkOptions(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t nul = text.find('\0', start);
        words.emplace_back(text.substr(
            start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
        if (nul == std::string_view::npos) break;
        start = nul + 1;
    }
    Arguments args;
    std::string error;
    if (!args.parse(words, {QTX_CLI_SESSION_OPTIONS, QTX_CLI_PIECE_OPTIONS, {"to", true}}, error)) {
        QTX_FUZZ_EXPECT(!error.empty(), "a bad option is named");
        return;
    }
    QTX_FUZZ_EXPECT(args.positionals().size() <= words.size(), "positionals are arguments");
    DateTimeWords pieces;
    if (datePieces(args, FMTDISP_DATETIME, pieces, error))
        QTX_FUZZ_EXPECT((pieces.layout >> 15) == 0, "a layout of five 3-bit positions");
    Session session;
    if (!session.configure(args, error)) return;
    for (const auto &value : args.positionals()) {
        double serial = 0.0;
        std::string problem;
        if (!parseValue(session, value, serial, problem))
            QTX_FUZZ_EXPECT(problem.find('\n') == std::string::npos, "a problem on one line");
    }
}

// A session of each date system, configured once (configuring builds the
// locale, which costs more than the parsing under test).
const Session &sessionOf(uint8_t setting) {
    static const auto sessions = [] {
        std::vector<std::unique_ptr<Session>> made;
        for (const char *system : {"1900", "1904", "jdn"}) {
            Arguments args;
            std::string error;
            const std::vector<std::string> words = {"--date-system", system};
            QTX_FUZZ_EXPECT(args.parse(words, {QTX_CLI_SESSION_OPTIONS}, error), "a date system");
            made.push_back(std::make_unique<Session>());
            QTX_FUZZ_EXPECT(made.back()->configure(args, error), "the date system applies");
        }
        return made;
    }();
    return *sessions[setting % 3];
}

// A value as the formatting commands read it, in each date system.
void checkValue(std::string_view text, uint8_t setting) {
    const Session &session = sessionOf(setting);
    double value = 0.0;
    std::string problem;
    if (!parseValue(session, text, value, problem)) {
        QTX_FUZZ_EXPECT(!problem.empty() && problem.find('\n') == std::string::npos,
                        "a bad value is named on one line");
        return;
    }
    CivilDateTime when;
    if (parseCivil(text, session.calendar(), when) == CivilRead::Ok)
        QTX_FUZZ_EXPECT(std::isfinite(value), "a date's serial is finite");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    qtx::fuzz::Input in(data, size);
    const uint8_t parser = in.u8();
    const uint8_t setting = in.u8();
    const std::size_t skip = std::min<std::size_t>(size, 2);
    const std::string_view text(reinterpret_cast<const char *>(data) + skip, size - skip);
    switch (parser % 9) {
        case 0:
            checkNumber(text);
            break;
        case 1:
            checkInteger(text, setting);
            break;
        case 2:
            checkCivil(text, setting);
            break;
        case 3:
            checkZone(text);
            break;
        case 4:
            checkHexBytes(text);
            break;
        case 5:
            checkQuoted(text);
            break;
        case 6:
            checkLines(text, setting);
            break;
        case 7:
            checkOptions(text);
            break;
        default:
            checkValue(text, setting);
            break;
    }
    return 0;
}
