// qtxfmt: the formatting library from the command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/commands.h"
#include "cli/output.h"

namespace {

// clang-format off
constexpr const char *kHelp =
    "usage: qtxfmt COMMAND [options] ...\n"
    "\n"
    "commands:\n"
    "  number FORMAT [VALUE...]   format numbers, dates and times with a format code (#,##0.00, d mmm yyyy, # ?/?)\n"
    "  text FORMAT [VALUE...]     apply the text section of a format code to text values\n"
    "  datetime [VALUE...]        dates and times from named pieces (FMTFormatDateTime)\n"
    "  descriptor [VALUE...]      numbers from a fixed descriptor (FMTFormatNumber35)\n"
    "  counter --kind KIND [VALUE...]  list counters: decimal, letter, roman, circled, hangul ...\n"
    "  decode --kind KIND [VALUE...]   stored encodings to numbers: bcd, extended, compact, int32 ...\n"
    "  calendar [VALUE...]        day numbers, dates, seconds and ISO 8601 text\n"
    "  items FORMAT               the item run a format code compiles to\n"
    "  locales [PREFIX...]        the locale tags --locale takes, with samples\n"
#ifdef QTXFMT_WITH_SHEET
    "  sheet FILE                 the cells of a workbook (.xlsx) as shown, as CSV, TSV or JSON\n"
#endif
#ifdef QTXFMT_WITH_SERVE
    "  serve [--port N]           a page to try format codes and workbooks in a browser\n"
#endif
    "\n"
    "Values come from the command line or, when there are none, one per line of\n"
    "standard input. Every command takes --help. Exit status: 0; 2 when any\n"
    "input was bad; 1 when standard output could not be written (each problem\n"
    "is one line on standard error).\n";
// clang-format on

struct Command {
    const char *name;
    // Gets the arguments after the command's name and returns the exit status of the process.
    int (*run)(const qtx::cli::Args &);
};

// Searched from the top by exact name. The optional entries stand under the same macros as their
// lines in kHelp, so the help lists just the commands that are built in.
constexpr Command kCommands[] = {
    {"number", qtx::cli::runNumber},     {"text", qtx::cli::runText},
    {"datetime", qtx::cli::runDateTime}, {"descriptor", qtx::cli::runDescriptor},
    {"counter", qtx::cli::runCounter},   {"decode", qtx::cli::runDecode},
    {"calendar", qtx::cli::runCalendar}, {"items", qtx::cli::runItems},
    {"locales", qtx::cli::runLocales},
#ifdef QTXFMT_WITH_SHEET
    {"sheet", qtx::cli::runSheet},
#endif
#ifdef QTXFMT_WITH_SERVE
    {"serve", qtx::cli::runServe},
#endif
};

}  // namespace

int main(int argc, char **argv) {
    // Static because stdio still uses the buffer when it flushes at exit, after main has returned.
    // setvbuf has to come before any other operation on stdout.
    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    // argc is tested first, so argv[1] is not compared when there is no argument.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        // A missing command is bad input: the help goes to standard error, and standard output
        // stays empty for whatever reads it.
        if (argc < 2) {
            std::fputs(kHelp, stderr);
            return qtx::cli::kExitBadInput;
        }
        std::fputs(kHelp, stdout);
        // The help may still be in the buffer here; flushing it now lets a failed write change the
        // exit status.
        return qtx::cli::finishStandardOutput(qtx::cli::kExitOk);
    }
    for (const auto &command : kCommands) {
        // With no further arguments argv + 2 equals argv + argc, and the command gets an empty
        // list.
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(qtx::cli::Args(argv + 2, argv + argc));
    }
    // The empty command name makes the report begin with "qtxfmt: " alone.
    qtx::cli::reportError(
        "", "unknown command " + qtx::cli::inQuotes(argv[1]) + " (see qtxfmt --help)");
    return qtx::cli::kExitBadInput;
}
