// qtxfmt items FORMAT: the item run a format code compiles to.
#include <cstdio>

#include "cli/args.h"
#include "cli/commands.h"
#include "cli/output.h"
#include "cli/session.h"
#include "notation/notation.h"
#include "qtxch_store.h"

namespace qtx::cli {

namespace {

// Shows what format codes compile to. runItems parses the rules once, compiles each FORMAT into a
// shared store and prints a description of the resulting run. A format that fails to compile is
// reported and skipped, and the loop goes on with the next.
constexpr const char *kHelp =
    "usage: qtxfmt items [--rules RULES] [--] FORMAT...\n"
    "\n"
    "Prints the item run each format code compiles to, one line per format:\n"
    "codes by their spelling (0 # ? . , %% E @ General) or name (day_2, minute_2),\n"
    "literal text in quotes, attr(N) for a colour, ifOP->sK for a condition\n"
    "leading to section K (',magnitude' when the section gets the value's\n"
    "magnitude), sK: where section K starts, end where a section ends.\n"
    "\n"
    "options:\n"
    "%s";

// kHelp serves as the printf format, which is why the percent code is spelled %% in it.
void printHelp() { std::printf(kHelp, kRulesHelp); }

}  // namespace

int runItems(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand("items", argv, {QTX_CLI_RULES_OPTION}, printHelp, args))
        return *status;
    notation::NotationOptions rules;
    std::string error;
    if (!parseRules(args, rules, error)) {
        reportError("items", error);
        return kExitBadInput;
    }
    if (args.positionals().empty()) {
        reportError("items", "missing FORMAT (see qtxfmt items --help)");
        return kExitBadInput;
    }
    // Set to kExitBadInput by a bad format and not reset, so one failure decides the status even
    // if later formats compile.
    int status = kExitOk;
    CHHANDLE store = CHStoreCreate();
    Output out;
    for (const auto &format : args.positionals()) {
        const auto compiled = notation::compileNotation(store, format, rules);
        if (!compiled.ok) {
            reportError("items",
                        "bad format code " + inQuotes(format) + ": " + compiled.error.describe());
            status = kExitBadInput;
            continue;
        }
        // The run is read back from the store by its id, so the store has to outlive this loop.
        out.write(notation::describeRun(store, compiled.format.formatId));
        out.endLine();
    }
    CHStoreDestroy(store);
    return out.finish(status);
}

}  // namespace qtx::cli
