// The built qtxfmt command: exit codes, messages of bad input, options and streams.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/command_run.h"

#ifndef QTXFMT_CLI_PATH
#error "QTXFMT_CLI_PATH names the built qtxfmt command"
#endif

namespace {

using qtx::test::CommandRun;
using qtx::test::shellQuoted;
using qtx::test::slurp;

// Runs qtxfmt with args, standard input from `input`, and collects its
// output; `redirections` (such as "<&-" or ">/dev/full") come after the
// command's own and replace them.
CommandRun qtxfmt(const std::vector<std::string> &args, const std::string &input = "",
                  const std::string &redirections = "") {
    const qtx::test::ScratchFolder scratch;
    if (scratch.path.empty()) return {};
    {
        std::ofstream in(scratch.path + "/in", std::ios::binary);
        in << input;
    }
    std::string command = shellQuoted(QTXFMT_CLI_PATH);
    for (const auto &arg : args) command += " " + shellQuoted(arg);
    return qtx::test::runShell(command + " <" + scratch.path + "/in", scratch, redirections);
}

// The command line of args, for failure messages.
std::string commandLine(const std::vector<std::string> &args) {
    std::string line;
    for (const auto &arg : args) line += arg + " ";
    return line;
}

// Runs qtxfmt with args and expects exit status 0 and exactly `out` on
// standard output.
void expectPrints(const std::vector<std::string> &args, const std::string &out) {
    const std::string line = commandLine(args);
    const CommandRun run = qtxfmt(args);
    EXPECT_EQ(run.status, 0) << line << run.err;
    EXPECT_EQ(run.out, out) << line;
}

int lineCount(const std::string &text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

TEST(Cli, FormatsEachValueOnItsOwnLine) {
    const CommandRun run = qtxfmt({"number", "#,##0.00", "1234.5", "-1234.5", "0"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "1,234.50\n-1,234.50\n0.00\n");
    EXPECT_EQ(run.err, "");
}

// What the stored format cannot hold, the command applies: the section's
// thousands scale (chosen on the value as written) and the one-digit exponent.
TEST(Cli, ScalesAndShortExponentsReachTheLibrary) {
    EXPECT_EQ(qtxfmt({"number", "[>=1000000]0.0,,\"M\";0.0,\"K\"", "2500000", "1500"}).out,
              "2.5M\n1.5K\n");
    EXPECT_EQ(qtxfmt({"number", "0.0E+0", "12345"}).out, "1.2E+4\n");
}

TEST(Cli, NegativeValuesArePlainArgumentsAndDashDashEndsTheOptions) {
    EXPECT_EQ(qtxfmt({"number", "0.00", "-1.5", "-.25", "-2e3"}).out, "-1.50\n-0.25\n-2000.00\n");
    const CommandRun dashed = qtxfmt({"number", "--", "-0", "5"});
    EXPECT_EQ(dashed.status, 0);
    EXPECT_EQ(dashed.out, "-5\n");
    // after --, an option is a value
    EXPECT_EQ(qtxfmt({"number", "--", "0.0", "--attribute"}).status, 2);
}

struct BadInputRow {
    std::vector<std::string> args;
    std::string input;
    std::string out;    // what the good values still give
    std::string error;  // the one line on standard error
};

// Each row: a command line with bad input, what standard output still shows,
// and the one line that names the problem. Every row exits with 2.
// clang-format off
const BadInputRow kBadInput[] = {
    {{"number", "--bogus", "0", "1"}, "", "", "qtxfmt number: unknown option '--bogus'\n"},
    {{"number", "-x", "0", "1"}, "", "", "qtxfmt number: unknown option '-x'\n"},
    {{"number", "0.00", "1", "abc", "2"}, "", "1.00\n2.00\n", "qtxfmt number: not a number: 'abc'\n"},
    {{"number", "0.00", "1", "1.5.2"}, "", "1.00\n", "qtxfmt number: not a number: '1.5.2'\n"},
    // NaN and the infinities are no numbers to show, as 1e400 is none (from the
    // command line and from standard input alike)
    {{"number", "0.00", "nan", "-inf", "1", "1e400"}, "", "1.00\n",
     "qtxfmt number: not a number: 'nan'\nqtxfmt number: not a number: '-inf'\n"
     "qtxfmt number: not a number: '1e400'\n"},
    {{"number", "d/m/yyyy"}, "NaN\ninfinity\n", "", "qtxfmt number: not a number: 'NaN'\n"
     "qtxfmt number: not a number: 'infinity'\n"},
    {{"number", "0.00\"kg", "1"}, "", "", "qtxfmt number: bad format code '0.00\"kg': unclosed quote at 5\n"},
    {{"number", "hh:mm:ss.0000", "1"}, "", "",
     "qtxfmt number: bad format code 'hh:mm:ss.0000': unsupported: more than 3 digits of a second at 13\n"},
    {{"number", "0.0s", "1"}, "", "", "qtxfmt number: bad format code '0.0s': unsupported: digit placeholders in a date or time format at 1\n"},
    {{"number"}, "", "", "qtxfmt number: missing FORMAT (see qtxfmt number --help)\n"},
    {{"number", "--locale", "xx-YY", "0", "1"}, "", "",
     "qtxfmt number: unknown locale 'xx-YY': not a BCP 47 tag of a language and region with CLDR data (see qtxfmt locales)\n"},
    {{"number", "--locale", "de--DE", "0", "1"}, "", "",
     "qtxfmt number: unknown locale 'de--DE': not a BCP 47 tag of a language and region with CLDR data (see qtxfmt locales)\n"},
    {{"datetime", "--locale=en-ZZ", "1"}, "", "",
     "qtxfmt datetime: unknown locale 'en-ZZ': not a BCP 47 tag of a language and region with CLDR data (see qtxfmt locales)\n"},
    {{"locales", "xx"}, "", "", "qtxfmt locales: no locale begins with the given prefixes\n"},
    {{"number", "--date-system", "1901", "0", "1"}, "", "", "qtxfmt number: unknown date system '1901' (1900, 1904, jdn)\n"},
    {{"number", "--tz", "+01:10", "0", "1"}, "", "",
     "qtxfmt number: bad time zone '+01:10' (+HH:MM from -14:00 to +14:00, minutes a multiple of 15)\n"},
    {{"number", "--color", "blue", "0", "1"}, "", "", "qtxfmt number: bad --color 'blue' (auto, always, never)\n"},
    {{"number", "0", "--locale"}, "", "", "qtxfmt number: option '--locale' needs a value\n"},
    {{"number", "0.0"}, "1\n\n2\n", "1.0\n2.0\n", "qtxfmt number: not a number: ''\n"},
    {{"frobnicate"}, "", "", "qtxfmt: unknown command 'frobnicate' (see qtxfmt --help)\n"},
    {{"counter", "--kind", "roman", "14", "x", "-"}, "", "XIV\n",
     "qtxfmt counter: not a 32-bit integer: 'x'\nqtxfmt counter: not a 32-bit integer: '-'\n"},
    {{"counter", "--kind", "abacus", "1"}, "", "", "qtxfmt counter: unknown kind 'abacus' (see --help)\n"},
    {{"counter", "1"}, "", "", "qtxfmt counter: missing --kind (see qtxfmt counter --help)\n"},
    {{"decode", "--kind", "bcd", "45zz"}, "", "", "qtxfmt decode: not hex bytes (at most 16): '45zz'\n"},
    {{"calendar", "--to", "mars", "1"}, "", "", "qtxfmt calendar: unknown --to 'mars' (see --help)\n"},
    {{"calendar", "2415021", "yesterday"}, "", "1900-01-01 Monday\n",
     "qtxfmt calendar: bad value for --to date: 'yesterday'\n"},
    {{"items", "0", "[Red"}, "", "0 end\n", "qtxfmt items: bad format code '[Red': unclosed '[' at 1\n"},
    {{"text", "0.0\"", "abc"}, "", "", "qtxfmt text: bad format code '0.0\"': unclosed quote at 4\n"},
    {{"datetime", "--type", "week", "1"}, "", "", "qtxfmt datetime: unknown --type 'week' (datetime, date, time)\n"},
    // dates the calendar does not have are bad values, never the next day
    {{"number", "yyyy-mm-dd", "2024-02-30", "2023-02-29", "2024-04-31", "2024-02-29", "2024-13-01"}, "", "2024-02-29\n",
     "qtxfmt number: no such date: '2024-02-30'\nqtxfmt number: no such date: '2023-02-29'\n"
     "qtxfmt number: no such date: '2024-04-31'\nqtxfmt number: no such date: '2024-13-01'\n"},
    {{"number", "yyyy-mm-dd"}, "2100-02-29\n2000-02-29\n", "2000-02-29\n", "qtxfmt number: no such date: '2100-02-29'\n"},
    {{"number", "--date-system", "1904", "yyyy-mm-dd", "1900-02-29"}, "", "",
     "qtxfmt number: no such date: '1900-02-29'\n"},
    {{"datetime", "2023-02-29T10:00"}, "", "", "qtxfmt datetime: no such date: '2023-02-29T10:00'\n"},
    {{"descriptor", "--type", "date", "2024-06-31"}, "", "", "qtxfmt descriptor: no such date: '2024-06-31'\n"},
    {{"calendar", "--to", "iso", "2024-02-30", "1900-02-29", "2024-02-29"}, "", "2024-02-29\n",
     "qtxfmt calendar: bad value for --to iso: '2024-02-30'\nqtxfmt calendar: bad value for --to iso: '1900-02-29'\n"},
    // a fraction of a second is digits, not a number with an exponent
    {{"calendar", "--to", "iso", "13:30:15.5e3", "13:30:15.", "13:30:15.25"}, "", "13:30:15Z\n",
     "qtxfmt calendar: bad value for --to iso: '13:30:15.5e3'\nqtxfmt calendar: bad value for --to iso: '13:30:15.'\n"},
    // the 32-bit second count holds the days from 1900-01-01 to 2036-02-05, a day's start
    {{"calendar", "--to", "seconds", "2036-02-05", "2036-02-06", "1899-12-31", "2200-01-01", "2024-03-01T10:00"}, "",
     "4294944000\n",
     "qtxfmt calendar: bad value for --to seconds: '2036-02-06'\nqtxfmt calendar: bad value for --to seconds: '1899-12-31'\n"
     "qtxfmt calendar: bad value for --to seconds: '2200-01-01'\n"
     "qtxfmt calendar: bad value for --to seconds: '2024-03-01T10:00'\n"},
    // a time zone is a real one, a scale a finite factor
    {{"number", "--tz", "+14:15", "0", "1"}, "", "",
     "qtxfmt number: bad time zone '+14:15' (+HH:MM from -14:00 to +14:00, minutes a multiple of 15)\n"},
    {{"calendar", "--tz", "-23:45", "--to", "iso", "13:30"}, "", "",
     "qtxfmt calendar: bad time zone '-23:45' (+HH:MM from -14:00 to +14:00, minutes a multiple of 15)\n"},
    {{"datetime", "--scale", "inf", "1"}, "", "", "qtxfmt datetime: bad --scale 'inf'\n"},
    {{"datetime", "--scale", "1e308/1e-308", "1"}, "", "", "qtxfmt datetime: bad --scale '1e308/1e-308'\n"},
    {{"datetime", "--scale", "nan", "1"}, "", "", "qtxfmt datetime: bad --scale 'nan'\n"},
    // the date pieces are checked whatever the descriptor's type
    {{"descriptor", "--type", "fixed", "--weekday", "bogus", "1"}, "", "", "qtxfmt descriptor: bad --weekday 'bogus' (see --help)\n"},
    {{"descriptor", "--order", "day,day", "1"}, "", "",
     "qtxfmt descriptor: bad --order 'day,day' (pieces weekday, day, month, year, time, each once)\n"},
    // one line a problem: raw newlines, control characters and bytes that are not UTF-8 are escaped,
    // a long value is cut
    {{"number", "0", "1\n2", "\x1b[2J\xff", "it's"}, "", "",
     "qtxfmt number: not a number: '1\\n2'\nqtxfmt number: not a number: '\\x1b[2J\\xff'\n"
     "qtxfmt number: not a number: 'it\\'s'\n"},
    {{"number", "0", std::string(5000, '9') + "x"}, "", "",
     "qtxfmt number: not a number: '" + std::string(64, '9') + "\u2026'\n"},
    {{"number", "0"}, "1\nab\x80\n", "1\n", "qtxfmt number: not a number: 'ab\\x80'\n"},
    {{"number", "0.0\"\n"}, "", "", "qtxfmt number: bad format code '0.0\"\\n': unclosed quote at 4\n"},
    {{"calendar", "--to", "iso\r"}, "", "", "qtxfmt calendar: unknown --to 'iso\\r' (see --help)\n"},
    {{"counter", "--kind", "roman\n", "1"}, "", "", "qtxfmt counter: unknown kind 'roman\\n' (see --help)\n"},
    {{"number", "--tz", "+01:00\n", "0"}, "", "",
     "qtxfmt number: bad time zone '+01:00\\n' (+HH:MM from -14:00 to +14:00, minutes a multiple of 15)\n"},
    {{"number", "--x\ny", "0"}, "", "", "qtxfmt number: unknown option '--x\\ny'\n"},
    {{"fr\nob"}, "", "", "qtxfmt: unknown command 'fr\\nob' (see qtxfmt --help)\n"},
    // a line of standard input is a value up to 1 MiB; a longer one is reported, the others formatted
    {{"number", "0"}, "1\n" + std::string((1 << 20) + 1, '7') + "\n2\n", "1\n2\n",
     "qtxfmt number: line 2 of standard input is longer than 1048576 bytes\n"},
    {{"text", "@"}, std::string(3 << 20, 'x') + "\nok", "ok\n",
     "qtxfmt text: line 1 of standard input is longer than 1048576 bytes\n"},
};
// clang-format on

TEST(Cli, BadInputExitsWithTwoAndOneLineNamingIt) {
    for (const auto &row : kBadInput) {
        const std::string line = commandLine(row.args);
        const CommandRun run = qtxfmt(row.args, row.input);
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_EQ(run.out, row.out) << line;
        EXPECT_EQ(run.err, row.error) << line;
    }
}

// Whatever a message quotes of the input (the compiler's messages quote the
// format's text), it is one line without control characters.
TEST(Cli, EveryMessageIsOneLine) {
    const std::vector<std::vector<std::string>> commands = {
        {"number",
         "[Re\x1b"
         "d]0",
         "1"},
        {"items", "[color\n3]0"},
        {"text", "\"a\r\n\xff"},
        {"number", "[$\n\x7f"},
        {"number", "0",
         "\xe2\x80\xae"
         "1"},
    };
    for (const auto &args : commands) {
        const CommandRun run = qtxfmt(args);
        EXPECT_EQ(run.status, 2) << commandLine(args);
        EXPECT_EQ(lineCount(run.err), 1) << run.err;
        const bool clean = std::all_of(run.err.begin(), run.err.end() - 1, [](char c) {
            return static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
        });
        EXPECT_TRUE(clean) << run.err;
        EXPECT_EQ(run.err.find("\xe2\x80\xae"), std::string::npos) << run.err;
    }
}

// Standard input that cannot be read is bad input, named on one line.
TEST(Cli, UnreadableStandardInputExitsWithTwo) {
    const struct {
        const char *redirection;
        const char *error;
    } rows[] = {
        {"<&-", "qtxfmt number: cannot read standard input: Bad file descriptor\n"},
        {"</", "qtxfmt number: cannot read standard input: Is a directory\n"},
    };
    for (const auto &row : rows) {
        const CommandRun run = qtxfmt({"number", "0"}, "", row.redirection);
        EXPECT_EQ(run.status, 2) << row.redirection;
        EXPECT_EQ(run.out, "") << row.redirection;
        EXPECT_EQ(run.err, row.error) << row.redirection;
    }
    // values on the command line don't read standard input
    EXPECT_EQ(qtxfmt({"number", "0", "1"}, "", "<&-").status, 0);
}

// Output that can't be written is a failure (exit 1) with one line on
// standard error, never a success; help texts too, and into a closed
// standard output as into a full one.
TEST(Cli, AFailedWriteToStandardOutputExitsWithOne) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const std::vector<std::vector<std::string>> commands = {
        {"--help"},
        {"number", "--help"},
        {"calendar", "--help"},
        {"number", "0.00", "x", "1"},
        {"number", "0.00", "1"},
        {"text", "\"<\"@\">\"", "abc"},
        {"datetime", "--day", "2024-03-01T13:30:00"},
        {"descriptor", "--type", "fixed", "--places", "2", "1.5"},
        {"counter", "--kind", "roman", "14"},
        {"decode", "--kind", "bcd", "4515000000000000"},
        {"calendar", "--to", "date", "2415021"},
        {"items", "0.00"},
    };
    for (const auto &args : commands) {
        const CommandRun good = qtxfmt(args);
        ASSERT_NE(good.out, "") << commandLine(args) << good.err;
        for (const char *into : {">/dev/full", ">&-"}) {
            const std::string failure =
                std::string("qtxfmt: cannot write standard output: ") +
                (into[1] == '/' ? "No space left on device\n" : "Bad file descriptor\n");
            const CommandRun run = qtxfmt(args, "", into);
            EXPECT_EQ(run.status, 1) << commandLine(args) << into;
            // the bad values' lines, then the one line of the failure
            EXPECT_EQ(run.err, good.err + failure) << commandLine(args) << into;
        }
    }
}

// Once standard output fails, the command stops reading: an endless input
// into a full device ends.
TEST(Cli, AFailedWriteStopsTheStream) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    // (a command that went on reading would be stopped after 60 s: status 124)
    const std::string command =
        "yes 1 | timeout 60 " + shellQuoted(QTXFMT_CLI_PATH) + " number 0 >/dev/full 2>/dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
}

TEST(Cli, ReadsValuesFromStandardInputWhenNoneAreGiven) {
    const CommandRun run = qtxfmt({"number", "0.00"}, "1\n2.5\r\nx\n-3\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "1.00\n2.50\n-3.00\n");
    EXPECT_EQ(run.err, "qtxfmt number: not a number: 'x'\n");
}

TEST(Cli, EachStreamedValueFindsItsSection) {
    const CommandRun run =
        qtxfmt({"number", "#,##0.00;(#,##0.00);\"zero\""}, "1234.5\n-1234.5\n0\n-1\n1\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "1,234.50\n(1,234.50)\nzero\n(1.00)\n1.00\n");
}

TEST(Cli, StreamsManyValuesThroughOneFormat) {
    std::string input;
    for (int k = 0; k < 20000; ++k) input += std::to_string(k) + ".5\n";
    const CommandRun run = qtxfmt({"number", "#,##0.0"}, input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(lineCount(run.out), 20000);
    EXPECT_EQ(run.out.substr(run.out.size() - 9), "19,999.5\n");
}

TEST(Cli, EveryCommandHasHelp) {
    for (const char *command :
         {"number", "text", "datetime", "descriptor", "counter", "decode", "calendar", "items"}) {
        const CommandRun run = qtxfmt({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        EXPECT_EQ(run.out.rfind(std::string("usage: qtxfmt ") + command, 0), 0u)
            << command << ": " << run.out;
        EXPECT_EQ(run.err, "") << command;
    }
    EXPECT_EQ(qtxfmt({"--help"}).status, 0);
    EXPECT_EQ(qtxfmt({}).status, 2);
}

TEST(Cli, ShowsTheAttributeBesideTheTextOrAsColour) {
    EXPECT_EQ(qtxfmt({"number", "--attribute", "[Red]0.0", "5"}).out, "5.0\tRed\n");
    EXPECT_EQ(qtxfmt({"number", "--attribute", "[Color17]0", "5"}).out, "5\tColor17\n");
    EXPECT_EQ(qtxfmt({"number", "--attribute", "0", "5"}).out, "5\t-\n");
    EXPECT_EQ(qtxfmt({"number", "--color", "always", "[Red]0", "5"}).out,
              "\x1b[38;2;255;0;0m5\x1b[0m\n");
    EXPECT_EQ(qtxfmt({"number", "--color", "auto", "[Red]0", "5"}).out, "5\n");  // not a terminal
}

struct OptionRow {
    std::vector<std::string> args;
    std::string out;
};

// Each row: a command line with the shared options, and what it prints.
// clang-format off
const OptionRow kOptionRows[] = {
    {{"number", "--locale", "de-DE", "#,##0.00", "1234.5"}, "1.234,50\n"},
    {{"number", "--locale=fr-FR", "dddd d mmmm yyyy", "2024-03-01"}, "vendredi 1 mars 2024\n"},
    {{"number", "--locale", "en-GB", "[ShortDate]", "2024-03-01"}, "01/03/2024\n"},
    {{"number", "--locale", "sv-SE", "[ShortDate]", "2024-03-01"}, "2024-03-01\n"},
    {{"number", "--locale", "sv-SE", "#,##0.00", "-45352"}, "-45\u00A0352,00\n"},
    {{"number", "--locale", "de-CH", "#,##0.00", "1234567.891"}, "1'234'567.89\n"},
    {{"number", "--locale", "pt_BR", "dddd d mmmm", "2024-03-01"}, "sexta-feira 1 mar\u00E7o\n"},
    {{"locales", "sv-SE", "de-CH"}, "de-CH           1'234.50        01.03.2024      Freitag 1 M\u00E4rz 2024           German (Switzerland)\n"
                                    "sv-SE           1\u00A0234,50        2024-03-01      fredag 1 mars 2024            Swedish (Sweden)\n"},
    {{"number", "dddd d mmmm yyyy", "45352", "2024-03-01"}, "Friday 1 March 2024\nFriday 1 March 2024\n"},
    {{"number", "--date-system", "1904", "yyyy-mm-dd", "0"}, "1904-01-01\n"},
    {{"number", "--date-system", "jdn", "yyyy-mm-dd", "2415021"}, "1900-01-01\n"},
    {{"number", "--tz", "+01:00", "hh:mm", "2024-03-01T13:30"}, "14:30\n"},
    {{"number", "--tz", "-05:30", "hh:mm", "13:30"}, "08:00\n"},
    {{"number", "--iso", "dd/mm/yyyy hh:mm", "2024-03-01T13:30"}, "2024-03-01T13:30:00Z\n"},
    {{"number", "--iso", "--tz", "+01:00", "hh:mm", "13:30"}, "14:30:00+01:00\n"},
    {{"datetime", "--weekday", "long", "--day", "--month", "name", "--year", "4", "--time", "hm", "--12h",
      "2024-03-01T13:30"},
     "Friday 1 March 2024 1:30 PM \n"},
    {{"datetime", "--type", "date", "--day", "--month", "short", "--year", "4", "--sep", "dash", "30109"},
     "7-Jun-1982 \n"},
    {{"datetime", "--type", "date", "--order", "year,month,day", "--year", "4", "--month", "number", "--day",
      "--sep", "dash", "30109"},
     "6/7/1982 \n"}, // a month number takes the locale's order and separator
    {{"datetime", "--type", "time", "--scale", "1/86400", "--time", "hm", "45000"}, "12:30 \n"},
    {{"descriptor", "--type", "currency", "--places", "2", "--parens", "--grouping", "-1234.5"}, "($1,234.50)\n"},
    {{"descriptor", "1234567890", "0.5"}, "1.23E+09\n0.5\n"},
    {{"descriptor", "--type", "percent", "--places", "1", "0.256"}, "25.6%\n"},
    {{"descriptor", "--type", "fixed", "--places", "2", "--scale", "0.01", "12345"}, "123.45\n"},
    {{"descriptor", "--type", "fixed", "--mark", "--attribute", "-5", "5"}, "-5\t255\n5\t-\n"},
    {{"descriptor", "--type", "boolean", "1", "0"}, "TRUE\nFALSE\n"},
};
// clang-format on

// Each row: a calendar edge and what the command prints for it.
// clang-format off
const OptionRow kCalendarRows[] = {
    // the weekday of a 1900 serial is the weekday of its date, also after the leap day
    {{"calendar", "--date-system", "1900", "--to", "weekday", "45352", "59", "60", "61", "1"},
     "Friday\nWednesday\nWednesday\nThursday\nMonday\n"},
    {{"calendar", "--date-system", "1900", "45352", "60"}, "2024-03-01 Friday\n1900-02-28 Wednesday\n"},
    {{"calendar", "--date-system", "1900", "--to", "julian", "59", "61"}, "1900-02-16\n1900-02-17\n"},
    {{"calendar", "--to", "julian", "2415079", "2415080"}, "1900-02-16\n1900-02-17\n"},
    {{"calendar", "--date-system", "1904", "--to", "weekday", "0"}, "Friday\n"},
    // a serial goes down to the system's Julian day 0, whatever its base
    {{"calendar", "--date-system", "1904", "--to", "julian", "--", "-2416480", "-2416481"}, "-4712-01-02\nno date\n"},
    // the 1900 date system's 29 February 1900 is its serial 60
    {{"number", "0", "1900-02-28", "1900-02-29", "1900-03-01"}, "59\n60\n61\n"},
    // Spreadsheets show serial 60 as the 29 February they count, and serial 0
    // as 0 January; the library's rules show 28 February and 31 December 1899.
    {{"number", "yyyy-mm-dd ddd", "1900-02-29", "0"}, "1900-02-29 Wed\n1900-01-00 Sat\n"},
    {{"number", "--rules", "library", "yyyy-mm-dd", "1900-02-29", "0"}, "1900-02-28\n1899-12-31\n"},
    {{"calendar", "--to", "seconds", "1900-01-01", "1900-02-29", "1900-03-01"}, "86400\n5184000\n5270400\n"},
    // blanks around a date are not a time
    {{"calendar", "--to", "iso", " 2024-03-01", "2024-03-01 ", " 13:30"}, "2024-03-01\n2024-03-01\n13:30:00Z\n"},
    // the digits asked for, not the whole buffer
    {{"decode", "--kind", "digits", "--count", "3", "3.14159", "-0.05"}, "314 1 +\n500 -1 -\n"},
    {{"decode", "--kind", "digits", "--count", "20", "3.14159"}, "31415900000000000000 1 +\n"},
};
// clang-format on

TEST(Cli, CalendarEdges) {
    for (const auto &row : kCalendarRows) expectPrints(row.args, row.out);
}

std::string repeated(const std::string &text, int times) {
    std::string all;
    for (int k = 0; k < times; ++k) all += text;
    return all;
}

// A text the library's room cuts (255 units for numbers, 4,096 for text
// values) in the middle of a surrogate pair ends before that pair, never
// with U+FFFD.
TEST(Cli, ACutTextEndsBeforeASplitPair) {
    const std::string smiley = "\xf0\x9f\x98\x80";  // U+1F600, two UTF-16 units
    const std::string format = "[Red]0\"x" + repeated(smiley, 127) + "\"";  // 256 units of output
    expectPrints({"number", format, "1"}, "1x" + repeated(smiley, 126) + "\n");
    expectPrints({"number", "--color", "always", format, "1"},
                 "\x1b[38;2;255;0;0m1x" + repeated(smiley, 126) + "\x1b[0m\n");
    const std::string value = "a" + repeated(smiley, 2048);  // 4,097 units
    expectPrints({"text", "@", value}, "a" + repeated(smiley, 2047) + "\n");
    expectPrints({"text", "\"<\"@", value}, "<a" + repeated(smiley, 2047) + "\n");
}

TEST(Cli, SharedOptionsReachTheLibrary) {
    for (const auto &row : kOptionRows) expectPrints(row.args, row.out);
}

TEST(Cli, ReachesTheOtherExportFamilies) {
    EXPECT_EQ(qtxfmt({"counter", "--kind", "roman", "--lower", "14"}).out, "xiv\n");
    EXPECT_EQ(qtxfmt({"counter", "--kind", "letter", "703"}).out, "AAA\n");
    EXPECT_EQ(qtxfmt({"decode", "--kind", "bcd", "4515000000000000"}).out, "1500000000000\n");
    EXPECT_EQ(qtxfmt({"decode", "--kind", "compact", "91 01 00 00"}).out, "0.6000000000000001\n");
    EXPECT_EQ(qtxfmt({"decode", "--kind", "double", "00 00 00 00 00 00 ff ff"}).out, "absent\n");
    EXPECT_EQ(qtxfmt({"decode", "--kind", "int32-be", "--scale", "0x149", "00 00 01 00"}).out,
              "2.56\n");
    EXPECT_EQ(qtxfmt({"calendar", "2299161"}).out, "1582-10-15 Friday\n");
    EXPECT_EQ(qtxfmt({"calendar", "--to", "julian", "2299161"}).out, "1582-10-05\n");
    EXPECT_EQ(qtxfmt({"calendar", "--date-system", "1900", "60", "61"}).out,
              "1900-02-28 Wednesday\n1900-03-01 Thursday\n");
    EXPECT_EQ(qtxfmt({"calendar", "--to", "total-time", "90000"}).out, "25:00:00\n");
    EXPECT_EQ(qtxfmt({"calendar", "--to", "iso", "--tz", "+01:00", "2024-03-01T13:30:00"}).out,
              "2024-03-01T13:30:00+01:00\n");
    EXPECT_EQ(qtxfmt({"text", "\"<\"@\">\"", "abc"}).out, "<abc>\n");
    EXPECT_EQ(qtxfmt({"text", "0.00", "plain"}).out, "plain\n");
    EXPECT_EQ(qtxfmt({"datetime", "--type", "time", "--time", "hm", "3600"}).out, "1:00 \n");
    EXPECT_EQ(qtxfmt({"items", "#,##0.00;(#,##0.00)"}).out,
              "if<0->s2,magnitude , # # # 0 . 0 0 end s2: '(' , # # # 0 . 0 0 ')' end\n");
}

// The README's "$ qtxfmt ..." examples, each followed by the lines it prints.
struct ReadmeExample {
    std::vector<std::string> args;
    std::string out;
};

// Splits a command line of plain words and '...' quoted words.
std::vector<std::string> shellWords(const std::string &line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (quoted) {
            if (c == '\'')
                quoted = false;
            else
                word += c;
        } else if (c == '\'') {
            quoted = inWord = true;
        } else if (c == ' ') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::vector<ReadmeExample> readmeExamples() {
    std::vector<ReadmeExample> examples;
    std::istringstream readme(slurp(QTXFMT_README_PATH));
    std::string line;
    bool inExample = false;
    while (std::getline(readme, line)) {
        if (line.rfind("$ qtxfmt ", 0) == 0) {
            std::vector<std::string> args = shellWords(line.substr(9));
            examples.push_back({args, ""});
            inExample = true;
        } else if (line.rfind("```", 0) == 0 || line.rfind("$ ", 0) == 0) {
            inExample = false;
        } else if (inExample) {
            examples.back().out += line + "\n";
        }
    }
    return examples;
}

TEST(Cli, TheReadmeExamplesPrintWhatTheReadmeShows) {
    const auto examples = readmeExamples();
    EXPECT_GE(examples.size(), 8u);
    for (const auto &example : examples) expectPrints(example.args, example.out);
}

}  // namespace
