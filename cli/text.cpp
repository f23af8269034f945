// qtxfmt text FORMAT [VALUE...]: FMTFormatText with the text section of a format code.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/formatting.h"
#include "cli/output.h"
#include "cli/session.h"
#include "notation/notation.h"
#include "qtxch_store.h"

namespace qtx::cli {

namespace {

// Shows text values through the text section of a format code. runText parses the options,
// compiles the format once through TextCommand::prepare, then hands each value to formatValue,
// which writes one line of output per value it can format. The store and the text tag are shared
// state: prepare must succeed before the first formatValue, and it runs again when the store has
// taken its quota of values.
constexpr const char *kHelp =
    "usage: qtxfmt text [--rules RULES] [--] FORMAT [VALUE...]\n"
    "\n"
    "Applies the text section of FORMAT (its fourth section, a last section of\n"
    "literal text and '@', or its only section when that holds '@') to each\n"
    "text VALUE (or each line of standard input): '@' stands for the value. A\n"
    "format without a text section shows the value unchanged. Values longer\n"
    "than 4096 characters are cut.\n"
    "\n"
    "options:\n"
    "%s";

// The store grows by one text item per value; a long stream starts a fresh
// store (and compiles the format again) every this many values.
constexpr std::size_t kValuesPerStore = 65536;

class TextCommand {
  public:
    TextCommand(std::string format, const notation::NotationOptions &rules)
        : format_(std::move(format)), rules_(rules) {}
    ~TextCommand() { CHStoreDestroy(store_); }

    // Replaces the store, the count and the tag together, because the tag comes from compiling
    // into this particular store.
    bool prepare(std::string &error) {
        CHStoreDestroy(store_);
        store_ = CHStoreCreate();
        used_ = 0;
        const auto compiled = notation::compileNotation(store_, format_, rules_);
        if (!compiled.ok) {
            error = compiled.error.describe();
            return false;
        }
        textTag_ = compiled.format.textTag;
        return true;
    }

    bool formatValue(std::string_view utf8) {
        std::string error;
        // The value after the first 65536 finds used_ at the limit, so prepare swaps the store and
        // sets used_ back to 0 before this value is counted.
        if (used_ == kValuesPerStore && !prepare(error)) return false;
        ++used_;
        std::u16string shown;
        if (!formatText(store_, textTag_, utf8, shown, error)) {
            reportError("text", error);
            return false;
        }
        out_.writeUtf16(reinterpret_cast<const uint16_t *>(shown.data()), shown.size());
        out_.endLine();
        return true;
    }

    Output &out() { return out_; }

  private:
    std::string format_;
    notation::NotationOptions rules_;
    CHHANDLE store_ = nullptr;
    uint32_t textTag_ = FMT_NO_ITEM;
    std::size_t used_ = 0;
    Output out_;
};

// kHelp is itself the printf format, so its single %s takes kRulesHelp and a literal percent sign
// added to it must be doubled.
void printHelp() { std::printf(kHelp, kRulesHelp); }

}  // namespace

int runText(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand("text", argv, {QTX_CLI_RULES_OPTION}, printHelp, args))
        return *status;
    std::string error;
    notation::NotationOptions rules;
    if (!parseRules(args, rules, error)) {
        reportError("text", error);
        return kExitBadInput;
    }
    if (args.positionals().empty()) {
        reportError("text", "missing FORMAT (see qtxfmt text --help)");
        return kExitBadInput;
    }
    const std::string &format = args.positionals().front();
    TextCommand command(format, rules);
    // Compiling before any value is handled reports a bad format once, not per value.
    if (!command.prepare(error)) {
        reportError("text", "bad format code " + inQuotes(format) + ": " + error);
        return kExitBadInput;
    }
    // The check for a missing FORMAT makes begin() + 1 valid; with FORMAT alone the list is empty.
    const std::vector<std::string> values(args.positionals().begin() + 1, args.positionals().end());
    const bool allGood = forEachValue("text", values, command.out(), [&](std::string_view value) {
        return command.formatValue(value);
    });
    return command.out().finish(allGood ? kExitOk : kExitBadInput);
}

}  // namespace qtx::cli
