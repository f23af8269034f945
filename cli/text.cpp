// qtxfmt text FORMAT [VALUE...]: FMTFormatText with the text section of a format code.
#include <cstdio>
#include <string>

#include "qtxch_store.h"
#include "cli/commands.h"
#include "cli/formatting.h"
#include "cli/output.h"
#include "cli/session.h"
#include "notation/notation.h"

namespace qtx::cli {

namespace {

constexpr const char *kHelp =
    "usage: qtxfmt text [--] FORMAT [VALUE...]\n"
    "\n"
    "Applies the text section of FORMAT (its fourth section, a last section of\n"
    "literal text and '@', or its only section when that holds '@') to each\n"
    "text VALUE (or each line of standard input): '@' stands for the value. A\n"
    "format without a text section shows the value unchanged. Values longer\n"
    "than 4096 characters are cut.\n";

// The store grows by one text item per value; a long stream starts a fresh
// store (and compiles the format again) every this many values.
constexpr std::size_t kValuesPerStore = 65536;

class TextCommand {
  public:
    explicit TextCommand(std::string format) : format_(std::move(format)) {}
    ~TextCommand() { CHStoreDestroy(store_); }

    bool prepare(std::string &error) {
        CHStoreDestroy(store_);
        store_ = CHStoreCreate();
        used_ = 0;
        const auto compiled = notation::compileNotation(store_, format_);
        if (!compiled.ok) {
            error = compiled.error.describe();
            return false;
        }
        textTag_ = compiled.format.textTag;
        return true;
    }

    bool formatValue(std::string_view utf8) {
        std::string error;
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
    CHHANDLE store_ = nullptr;
    uint32_t textTag_ = FMT_NO_ITEM;
    std::size_t used_ = 0;
    Output out_;
};

void printHelp() { std::printf("%s", kHelp); }

}  // namespace

int runText(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand("text", argv, {}, printHelp, args)) return *status;
    std::string error;
    if (args.positionals().empty()) {
        reportError("text", "missing FORMAT (see qtxfmt text --help)");
        return kExitBadInput;
    }
    const std::string &format = args.positionals().front();
    TextCommand command(format);
    if (!command.prepare(error)) {
        reportError("text", "bad format code " + inQuotes(format) + ": " + error);
        return kExitBadInput;
    }
    const std::vector<std::string> values(args.positionals().begin() + 1, args.positionals().end());
    const bool allGood = forEachValue("text", values, command.out(), [&](std::string_view value) {
        return command.formatValue(value);
    });
    return command.out().finish(allGood ? kExitOk : kExitBadInput);
}

}  // namespace qtx::cli
