// qtxfmt sheet on every kind of workbook: the same options give the same
// text as for the .xlsx the file was saved from, standard input included,
// and a damaged file of each kind is one line naming the file and its part
// or record, exit status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/command_run.h"

namespace {

#ifdef QTXFMT_CLI_PATH

using qtx::test::CommandRun;
using qtx::test::ScratchFolder;
using qtx::test::shellQuoted;

CommandRun sheet(const std::vector<std::string> &args, const std::string &input = "/dev/null") {
    const ScratchFolder scratch;
    std::string command =
        "cd " + shellQuoted(QTXFMT_SHEET_DATA) + " && " + shellQuoted(QTXFMT_CLI_PATH) + " sheet";
    for (const auto &arg : args) command += " " + shellQuoted(arg);
    return qtx::test::runShell(command + " <" + shellQuoted(input), scratch);
}

#ifdef QTXFMT_TEST_XLS
const char *const kKinds[] = {"kinds/types.xls", "kinds/types.ods", "kinds/types.fods"};
#else
const char *const kKinds[] = {"kinds/types.ods", "kinds/types.fods"};
#endif

TEST(KindsCommand, EveryOptionGivesWhatTheXlsxGives) {
    const std::vector<std::vector<std::string>> options = {
        {"--sheets"},
        {"--sheet", "Ledger", "--range", "B1:C3"},
        {"--sheet", "3", "--tsv"},
        {"--json", "--range", "A1:C2"},
        {"--locale", "de-DE", "--sheet", "ledger", "--range", "C3"},
        {"--iso", "--sheet", "Ledger"},
        {"--sheet", "Empty"},
    };
    for (const char *file : kKinds) {
        for (auto args : options) {
            args.push_back("types.xlsx");
            const CommandRun expected = sheet(args);
            args.back() = file;
            const CommandRun run = sheet(args);
            EXPECT_EQ(run.status, 0) << file << " " << args.front() << run.err;
            EXPECT_EQ(run.out, expected.out) << file << " " << args.front();
            EXPECT_EQ(run.err, "") << file;
        }
        // Standard input is told by its bytes too.
        EXPECT_EQ(sheet({"-"}, std::string(QTXFMT_SHEET_DATA) + "/" + file).out,
                  sheet({"types.xlsx"}).out)
            << file;
    }
}

TEST(KindsCommand, ADamagedFileOfEachKindIsOneLineAndStatusTwo) {
    const ScratchFolder scratch;
    struct Case {
        const char *source;
        std::size_t keep;     // bytes of it kept
        const char *message;  // what the line says after the file's name
    } cases[] = {
#ifdef QTXFMT_TEST_XLS
        {"kinds/types.xls", 600, "not a workbook (a damaged OLE2 compound document"},
#endif
        {"kinds/types.ods", 4000, "not a workbook (not a ZIP file"},
        {"kinds/types.fods", 4000, "flat document: malformed XML"},
    };
    for (const auto &c : cases) {
        const std::string bytes =
            qtx::test::slurp(std::string(QTXFMT_SHEET_DATA) + "/" + c.source).substr(0, c.keep);
        const std::string path = scratch.path + "/cut";
        std::ofstream(path, std::ios::binary) << bytes;
        const CommandRun run = sheet({path});
        EXPECT_EQ(run.status, 2) << c.source;
        EXPECT_EQ(run.err.rfind("qtxfmt sheet: " + path + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

#endif

}  // namespace
