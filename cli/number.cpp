// qtxfmt number FORMAT [VALUE...]: FMTFormatNumber with a compiled format code.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/formatting.h"
#include "cli/output.h"
#include "cli/session.h"
#include "notation/notation.h"
#include "qtxch_store.h"
#include "qtxut_host.h"

namespace qtx::cli {

namespace {

// Formats numbers and dates with one format code, compiled once and applied to each value.
// runNumber checks the options, sets up the session, compiles FORMAT into the command's store and
// then hands each value to formatValue, which parses, formats and writes it. The first positional
// argument is the format and the rest are values. A bad option or format ends the command before
// any value is read, while a bad value only changes the exit status.
constexpr const char *kHelp =
    "usage: qtxfmt number [options] [--] FORMAT [VALUE...]\n"
    "\n"
    "Formats each VALUE (or each line of standard input) with the format code\n"
    "FORMAT, one result per line. A VALUE is a number (-1234.5, 1e6) or a date\n"
    "and time (2024-03-01, 2024-03-01T13:30:00, 13:30), taken as its serial\n"
    "value in the date system.\n"
    "\n"
    "options:\n"
    "%s"
    "%s"
    "  --attribute         print the colour of the format's section after a tab (- for none)\n"
    "  --color WHEN        auto (default: on a terminal), always, never: show [Red] and friends as "
    "colour\n"
    "  --                  ends the options (for a FORMAT that begins with '-')\n"
    "\n"
    "Bad input (an unknown option, a value that is not a number, a bad format\n"
    "code) is reported on standard error and the exit status is 2; the other\n"
    "values are still formatted.\n";

enum class Colour { Auto, Always, Never };

// Holds what stays the same from value to value, so that only parsing and formatting are repeated.
// The compiled format belongs with this store: both are passed together for each value.
struct NumberCommand {
    Session session;
    CHHANDLE store = CHStoreCreate();
    UTCACHE cache = UTCacheCreate();
    notation::CompiledFormat format;
    bool showAttribute = false;
    bool colour = false;
    Output out;

    // Flushes explicitly because runNumber may return before finish() is reached; after finish()
    // the buffer is empty and this does nothing.
    ~NumberCommand() {
        out.flush();
        UTCacheDestroy(cache);
        CHStoreDestroy(store);
    }

    std::string error;  // of the last value that was no number, kept for its room

    // Returns false for a value that does not parse, after reporting it; no output line is written
    // for it.
    bool formatValue(std::string_view text) {
        double value = 0.0;
        if (!parseValue(session, text, value, error)) {
            reportError("number", error);
            return false;
        }
        FormattedNumber result;
        formatNumber(session, store, cache, format, value, result);
        writeResult(result.text, result.length, result.attribute);
        return true;
    }

    void writeResult(const FMTWCHAR *result, uint32_t length, uint32_t attribute) {
        // The colour is looked up only when it is shown.
        const uint32_t rgb = colour && attribute != 0 ? notation::paletteRgb(attribute) : 0;
        // Without colour, or when the palette gives 0 for the attribute, the text is written plain
        // and without escape sequences.
        if (rgb != 0) {
            std::string text;
            // writeColoured takes UTF-8, so the cut-off half of a surrogate pair is dropped here,
            // as writeUtf16 does for itself.
            appendUtf16AsUtf8(result, wholeUtf16Units(result, length), text);
            out.writeColoured(text, rgb);
        } else {
            out.writeUtf16(result, length);
        }
        if (showAttribute) {
            out.write("\t");
            const std::string name = notation::paletteName(attribute);
            // Attribute 0 prints "-", one with a palette name prints the name, and one without
            // prints its decimal number.
            out.write(attribute == 0 ? "-" : !name.empty() ? name : std::to_string(attribute));
        }
        out.endLine();
    }
};

// An absent --color counts as "auto". False therefore means the option was given, which is why the
// caller may dereference its value in the report.
bool parseColour(const Arguments &args, Colour &colour) {
    const std::string when = args.value("color").value_or("auto");
    if (when == "auto")
        colour = Colour::Auto;
    else if (when == "always")
        colour = Colour::Always;
    else if (when == "never")
        colour = Colour::Never;
    else
        return false;
    return true;
}

// kHelp is a printf format: its two %s take these texts in this order, and a literal percent sign
// in it would have to be doubled.
void printHelp() { std::printf(kHelp, kSessionHelp, kRulesHelp); }

}  // namespace

int runNumber(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand(
            "number", argv,
            {QTX_CLI_SESSION_OPTIONS, QTX_CLI_RULES_OPTION, {"attribute", false}, {"color", true}},
            printHelp, args))
        return *status;
    std::string error;
    Colour colour = Colour::Auto;
    if (!parseColour(args, colour)) {
        reportError("number",
                    "bad --color " + inQuotes(*args.value("color")) + " (auto, always, never)");
        return kExitBadInput;
    }
    if (args.positionals().empty()) {
        reportError("number", "missing FORMAT (see qtxfmt number --help)");
        return kExitBadInput;
    }
    NumberCommand command;
    if (!command.session.configure(args, error)) {
        reportError("number", error);
        return kExitBadInput;
    }
    notation::NotationOptions rules;
    if (!parseRules(args, rules, error)) {
        reportError("number", error);
        return kExitBadInput;
    }
    // The session gets the same rules the format is compiled with just below.
    command.session.useDisplayRules(rules);
    const std::string &format = args.positionals().front();
    const auto compiled = notation::compileNotation(command.store, format, rules);
    if (!compiled.ok) {
        reportError("number",
                    "bad format code " + inQuotes(format) + ": " + compiled.error.describe());
        return kExitBadInput;
    }
    command.format = compiled.format;
    // Done after configure(), since the locale a format code names is known only once it is
    // compiled.
    if (!compiled.format.localeTag.empty())
        command.session.useFormatLocale(compiled.format.localeTag);
    command.showAttribute = args.has("attribute");
    // Auto asks for a terminal, so output sent to a file or pipe holds no colour sequences.
    command.colour = colour == Colour::Always || (colour == Colour::Auto && outputIsTerminal());

    // The missing-FORMAT test above guarantees that begin() + 1 is valid; with FORMAT alone the
    // list is empty.
    const std::vector<std::string> values(args.positionals().begin() + 1, args.positionals().end());
    const bool allGood = forEachValue("number", values, command.out, [&](std::string_view value) {
        return command.formatValue(value);
    });
    return command.out.finish(allGood ? kExitOk : kExitBadInput);
}

}  // namespace qtx::cli
