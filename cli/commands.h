// The subcommands of qtxfmt. Each takes its arguments (after the subcommand's
// name) and returns the exit status: 0; 2 when any input was bad; 1 when
// standard output could not be written.
#pragma once

#include <string>
#include <vector>

namespace qtx::cli {

using Args = std::vector<std::string>;

constexpr int kExitOk = 0;
constexpr int kExitBadInput = 2;
constexpr int kExitOutputFailed = 1;  // standard output could not be written

int runNumber(const Args &args);
int runText(const Args &args);
int runDateTime(const Args &args);
int runDescriptor(const Args &args);
int runCounter(const Args &args);
int runDecode(const Args &args);
int runCalendar(const Args &args);
int runItems(const Args &args);
int runSheet(const Args &args);
int runLocales(const Args &args);
int runServe(const Args &args);

}  // namespace qtx::cli
