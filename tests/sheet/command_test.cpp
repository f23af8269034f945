// qtxfmt sheet: what it prints, its exit status and its one-line reports,
// run in the folder of the committed workbooks.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

namespace {

#ifdef QTXFMT_CLI_PATH

using qtx::test::CommandRun;
using qtx::test::ScratchFolder;
using qtx::test::shellQuoted;
using qtx::test::slurp;

// Runs qtxfmt sheet in the workbooks' folder, standard input from `input`
// (a file there) or nothing; `redirections` replace the command's own.
CommandRun sheet(const std::vector<std::string> &args, const std::string &input = "/dev/null",
                 const std::string &redirections = "") {
    // Holds the files the run's output is caught in, and goes away when this function returns, so
    // callers rely only on the text kept in the CommandRun.
    const ScratchFolder scratch;
    // The cd lets the tests give bare file names, and the reports then quote those names without a
    // folder. A relative `input` is found there as well, because the shell opens it after the cd.
    std::string command =
        "cd " + shellQuoted(QTXFMT_SHEET_DATA) + " && " + shellQuoted(QTXFMT_CLI_PATH) + " sheet";
    // Each argument is quoted by itself, so the brackets, spaces or quotes in one reach the
    // command unchanged.
    for (const auto &arg : args) command += " " + shellQuoted(arg);
    return qtx::test::runShell(command + " <" + shellQuoted(input), scratch, redirections);
}

// The sheets of types.xlsx are Types, Empty and Ledger, so "3", "Ledger" and "ledger" all pick the
// same one: numbers count from 1 and names match in any letter case. A CSV field holding a comma
// is quoted, which includes the German "3.200,50"; with tabs between fields 3,200.50 needs no
// quotes.
TEST(SheetCommand, PrintsTheSheetAsAskedFor) {
    struct Case {
        std::vector<std::string> args;
        const char *out;
    } cases[] = {
        {{"minimal.xlsx"}, "one,1.5\n"},
        {{"--sheets", "types.xlsx"}, "Types\nEmpty\nLedger\n"},
        {{"--sheet", "Ledger", "--range", "B1:C3", "types.xlsx"},
         "Item,Amount\nRent,(950.00)\nSalary,\"3,200.50\"\n"},
        {{"--sheet", "3", "--tsv", "--range", "B3:C3", "types.xlsx"}, "Salary\t3,200.50\n"},
        {{"--json", "--range", "A1:C2", "types.xlsx"},
         "[\"text\",\"plain\",\"with, comma\"]\n[\"numbers\",\"1\",\"-2.5\"]\n"},
        {{"--locale", "de-DE", "--sheet", "ledger", "--range", "C3", "types.xlsx"},
         "\"3.200,50\"\n"},
        {{"--date-system", "1900", "dates1904.xlsx"}, "1900-01-01 00:00\n2020-02-29 13:30\n"},
        {{"--iso", "--tz", "+01:00", "--range", "A1", "isodates.xlsx"},
         "2024-03-01T14:30:00+01:00\n"},
        {{"--sheet", "Empty", "types.xlsx"}, ""},
        {{"--threads", "1", "minimal.xlsx"}, "one,1.5\n"},
        {{"--threads", "4", "--range", "A9:B9", "types.xlsx"}, "last,42\n"},
    };
    for (const auto &c : cases) {
        const CommandRun run = sheet(c.args);
        EXPECT_EQ(run.status, 0) << c.args.front() << run.err;
        EXPECT_EQ(run.out, c.out) << c.args.front();
        EXPECT_EQ(run.err, "") << c.args.front();
    }
}

// Rows are written as they are read, so what stood before a fault is already printed:
// bad-number.xlsx gives its first row and then fails at A2. With --strict a refused code still
// lets the whole sheet out, and only the exit status changes.
TEST(SheetCommand, BadInputIsOneLineNamingFileAndPartAfterTheRowsBeforeIt) {
    struct Case {
        std::vector<std::string> args;
        const char *out;
        const char *err;
    } cases[] = {
        {{"bad-number.xlsx"},
         "one,1.5\n",
         "qtxfmt sheet: bad-number.xlsx: xl/worksheets/sheet1.xml: cell A2: not a number "
         "'12abc'\n"},
        {{"bomb.xlsx"},
         "",
         "qtxfmt sheet: bomb.xlsx: xl/worksheets/sheet1.xml: expands 67109083 bytes from 65418, "
         "more than the compression ratio limit of 1000\n"},
        {{"doctype.xlsx"},
         "",
         "qtxfmt sheet: doctype.xlsx: xl/worksheets/sheet1.xml: document type declarations are not "
         "allowed\n"},
        {{"notzip.xlsx"},
         "",
         "qtxfmt sheet: notzip.xlsx: not a workbook (not a ZIP file: Not a zip archive)\n"},
        {{"nothing-here.xlsx"}, "", nullptr},
        {{"--sheet", "Nope", "types.xlsx"}, "", "qtxfmt sheet: types.xlsx: no sheet 'Nope'\n"},
        {{"--sheet", "4", "types.xlsx"}, "", "qtxfmt sheet: types.xlsx: no sheet '4'\n"},
        {{"--range", "A0", "types.xlsx"}, "", nullptr},
        {{"--date-system", "jdn", "types.xlsx"}, "", nullptr},
        {{"--tsv", "--json", "types.xlsx"}, "", nullptr},
        {{"--threads", "x", "types.xlsx"}, "", "qtxfmt sheet: bad --threads 'x' (0 to 999)\n"},
        {{"types.xlsx", "minimal.xlsx"}, "", nullptr},
        // the findings of a hostile-input review
        {{"deep-sheet.xlsx"},
         "one,1.5\n",
         "qtxfmt sheet: deep-sheet.xlsx: xl/worksheets/sheet1.xml: elements nested deeper than 64 "
         "(the nesting limit) at line 1\n"},
        {{"--sheet", "Book", "not-a-worksheet.xlsx"},
         "",
         "qtxfmt sheet: not-a-worksheet.xlsx: xl/workbook.xml: not a worksheet (its root element "
         "is <workbook>)\n"},
        {{"duplicate-member.xlsx"},
         "",
         "qtxfmt sheet: duplicate-member.xlsx: not a workbook (two ZIP members have the same name: "
         "which one is meant cannot be told)\n"},
        {{"format-id-range.xlsx"},
         "",
         "qtxfmt sheet: format-id-range.xlsx: xl/styles.xml: a numFmt whose numFmtId "
         "'99999999999' is no number format id (0 to 4294967295)\n"},
        {{"--strict", "refused-code.xlsx"},
         "0.5,0.25,Ref: one,7.0\n",
         "qtxfmt sheet: refused-code.xlsx: Sheet1!A1: format \"[DBNum1]0\" not supported "
         "(digit system [DBNum1]), shown as General\n"},
    };
    for (const auto &c : cases) {
        const CommandRun run = sheet(c.args);
        EXPECT_EQ(run.status, 2) << c.args.front();
        EXPECT_EQ(run.out, c.out) << c.args.front();
        // A null err leaves the wording open; the status and the single line are still checked.
        if (c.err) {
            EXPECT_EQ(run.err, c.err) << c.args.front();
        }
        // Exactly one newline: the report is neither missing nor followed by a second line.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST(SheetCommand, AWorkbookComesFromStandardInputAsFileDash) {
    // The path is absolute, so the cd in sheet() does not matter to it. A dash as the file name
    // means standard input, and reports then name the workbook "-".
    const CommandRun run = sheet({"--sheets", "-"}, std::string(QTXFMT_SHEET_DATA) + "/types.xlsx");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Types\nEmpty\nLedger\n");
    const CommandRun text = sheet({"-"}, std::string(QTXFMT_SHEET_DATA) + "/notzip.xlsx");
    EXPECT_EQ(text.status, 2);
    EXPECT_EQ(text.err, "qtxfmt sheet: -: not a workbook (not a ZIP file: Not a zip archive)\n");
}

// Standard input is checked by its first bytes: a long stream that is no
// workbook is refused at once, not read whole.
TEST(SheetCommand, StandardInputThatIsNoWorkbookIsRefusedByItsFirstBytes) {
    // Every kind the reader takes comes through standard input.
    for (const char *book : {"kinds/types.xls", "kinds/types.ods", "kinds/types.fods"}) {
        const CommandRun run =
            sheet({"--sheets", "-"}, std::string(QTXFMT_SHEET_DATA) + "/" + book);
        // The same list of names as from types.xlsx: the kind is told from the content, since a
        // stream has no file ending to go by.
        EXPECT_EQ(run.status, 0) << book << run.err;
        EXPECT_EQ(run.out, "Types\nEmpty\nLedger\n") << book;
    }
    const ScratchFolder scratch;
    // Written out by hand because sheet() takes standard input from a file, not a pipe. After a
    // pipeline $? is the status of its last command, here qtxfmt, and it goes to a file because
    // std::system would give that of the echo.
    const std::string command = "head -c 200000000 /dev/zero | " + shellQuoted(QTXFMT_CLI_PATH) +
                                " sheet - 2>" + scratch.path + "/err; echo $? >" + scratch.path +
                                "/status";
    std::system(command.c_str());
    EXPECT_EQ(slurp(scratch.path + "/status"), "2\n");
    EXPECT_EQ(slurp(scratch.path + "/err"),
              "qtxfmt sheet: -: not a workbook (not a ZIP file: Not a zip archive)\n");
}

// A cell of no finite number shows #NUM!, is reported once, and the rest of
// the sheet is written; a refused code of 100,000 characters is quoted short.
TEST(SheetCommand, NoticesAreOneShortLineEach) {
    const CommandRun numbers = sheet({"not-finite.xlsx"});
    // A notice is no failure: the status stays 0 and the sheet is complete.
    EXPECT_EQ(numbers.status, 0) << numbers.err;
    EXPECT_EQ(numbers.out, "1.5,#NUM!,#NUM!,#NUM!,0\n2,#NUM!,,,\n");
    // Four cells show #NUM!, but only the first of them, B1, is reported.
    EXPECT_EQ(numbers.err,
              "qtxfmt sheet: not-finite.xlsx: Sheet1!B1: 'NaN' is no finite number, shown as "
              "#NUM!\n");
    const CommandRun code = sheet({"long-code.xlsx"});
    EXPECT_EQ(code.status, 0);
    EXPECT_EQ(code.out, "0.5\n");
    // The quoted code is cut to 64 characters, the 6 of "mm:ss." and 58 zeros, followed by an
    // ellipsis. Position 65537 is the first character past the limit of 65536.
    EXPECT_EQ(code.err, "qtxfmt sheet: long-code.xlsx: Sheet1!A1: format \"mm:ss." +
                            std::string(58, '0') +
                            "\u2026\" not supported (format code too long (at most 65536 "
                            "characters) at 65537), shown as General\n");
}

// Output that cannot be written is exit status 1 and one line, as for the
// other commands.
TEST(SheetCommand, AFailedWriteToStandardOutputIsOneLine) {
    // Writes to /dev/full fail with "No space left on device", which makes the error repeatable.
    // Systems without it skip the test.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
    const CommandRun run = sheet({"types.xlsx"}, "/dev/null", ">/dev/full");
    // Status 1 stands for output that could not be written; faults in the input or the arguments
    // give 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "qtxfmt: cannot write standard output: No space left on device\n");
}

// The same workbook as in the --strict case above, with the same rows on standard output. Only the
// status differs: 0 here, 2 there.
TEST(SheetCommand, ARefusedCodeIsReportedButDoesNotFailWithoutStrict) {
    const CommandRun run = sheet({"refused-code.xlsx"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "0.5,0.25,Ref: one,7.0\n");
    EXPECT_NE(run.err.find("Sheet1!A1: format \"[DBNum1]0\" not supported"), std::string::npos);
}

TEST(SheetCommand, AllSheetsGoToFilesWhoseNamesStayInTheFolder) {
    ScratchFolder out;
    // Slashes and backslashes become "_", and a name that starts with a dot gets "_" in front. So
    // "../up" turns into "_.._up", and ".." into "_..", which with its ending is "_...csv".
    const CommandRun run = sheet({"--all", "--outdir", out.path, "sheet-names.xlsx"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Sheet names "../up", ".." and "a\b".
    for (const char *name : {"_.._up.csv", "_...csv", "a_b.csv"})
        EXPECT_EQ(slurp(out.path + "/" + name), "one,1.5\n") << name;
    const CommandRun types = sheet({"--all", "--json", "--outdir", out.path, "types.xlsx"});
    EXPECT_EQ(types.status, 0) << types.err;
    // The first 24 characters are the whole heading row, brackets included.
    EXPECT_EQ(slurp(out.path + "/Ledger.json").substr(0, 24), "[\"Date\",\"Item\",\"Amount\"]");
    struct stat info;
    // An empty sheet still gets its file, with no bytes in it. stat() tells that apart from a file
    // that is missing.
    EXPECT_EQ(stat((out.path + "/Empty.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 0);
}

// Sheets named a_3, a, a get three files: a suffixed name is itself free.
// A link already in the folder is replaced, never written through; a file
// there is replaced as before.
TEST(SheetCommand, AllSheetsGetFilesOfTheirOwnAndNoLinkIsFollowed) {
    ScratchFolder out, outside;
    // The link to this file sits in the output folder under the name a.csv, which one of the
    // sheets will want. If the command wrote through the link, the text here would change.
    const std::string victim = outside.path + "/victim";
    std::ofstream(victim) << "keep me\n";
    ASSERT_EQ(symlink(victim.c_str(), (out.path + "/a.csv").c_str()), 0);
    std::ofstream(out.path + "/a_3.csv") << "old\n";
    const CommandRun run = sheet({"--all", "--outdir", out.path, "name-collisions.xlsx"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(slurp(victim), "keep me\n");
    // The first sheet owns a_3, so the second sheet named "a" cannot take that name and moves on
    // to a_4.
    for (const char *name : {"a_3.csv", "a.csv", "a_4.csv"}) {
        struct stat info;
        // lstat looks at the entry itself; stat would follow a link and report a regular file even
        // if the link were still there.
        ASSERT_EQ(lstat((out.path + "/" + name).c_str(), &info), 0) << name;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
        EXPECT_EQ(slurp(out.path + "/" + name), "one,1.5\n") << name;
    }
    // -A also lists names that start with a dot, where a leftover could hide. err and out are
    // runShell's own, since this call uses the output folder as its scratch folder.
    const CommandRun listing = qtx::test::runShell("ls -A " + shellQuoted(out.path), out);
    EXPECT_EQ(listing.out, "a.csv\na_3.csv\na_4.csv\nerr\nout\n") << "no temporary file left";
}

TEST(SheetCommand, TheReadmeShowsWhatItPrintsForTheShippedWorkbook) {
    const CommandRun run = sheet({"readme.xlsx"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string readme = slurp(QTXFMT_README_PATH);
    const std::string command = "qtxfmt sheet tests/sheet/workbooks/readme.xlsx\n";
    // The README is searched for the exact command line, then for the "prints" block after it, so
    // the example has to keep both forms.
    const std::size_t at = readme.find(command);
    ASSERT_NE(at, std::string::npos) << "README: the Spreadsheets example is missing";
    // The 12 is the length of the marker: "prints", two newlines, three backquotes and a newline.
    // The position is then the first character of the shown output.
    const std::size_t block = readme.find("prints\n\n```\n", at) + 12;
    // Compares as many characters as the command printed, so the shown block must begin with the
    // complete output.
    EXPECT_EQ(readme.substr(block, run.out.size()), run.out);
}

#endif

}  // namespace
