// Option parsing of the subcommands; see args.h.
#include "cli/args.h"

#include "cli/commands.h"
#include "cli/output.h"

namespace qtx::cli {

namespace {

// Sorts a subcommand's arguments into options, positionals and a help flag, then turns the outcome
// into an exit status or leave to go on. The numeric test runs before anything is taken as an
// option, so "-5" and "-.5" stay values while "-x" is refused. Errors travel as text up to
// startCommand, which reports them under the command's name.
bool looksNumeric(const std::string &arg) {
    if (arg == "-inf" || arg == "-nan" || arg == "-infinity") return true;
    return arg.size() >= 2 && arg[0] == '-' && ((arg[1] >= '0' && arg[1] <= '9') || arg[1] == '.');
}

}  // namespace

bool Arguments::parse(const std::vector<std::string> &args, std::initializer_list<Option> options,
                      std::string &error) {
    bool optionsEnded = false;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string &arg = args[k];
        // A lone "-" is too short to be an option and stays positional, as does a second "--" once
        // the first has ended the options.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-' || looksNumeric(arg)) {
            positionals_.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Parsing goes on after the help flag, so a bad option further along still fails the
        // command instead of printing help.
        if (arg == "--help" || arg == "-h") {
            help_ = true;
            continue;
        }
        if (arg.compare(0, 2, "--") != 0) {
            error = "unknown option " + inQuotes(arg);
            return false;
        }
        const std::size_t equals = arg.find('=');
        // For "--to=date" the '=' is at 4, so two characters from position 2 give "to".
        const std::string name =
            arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const Option *option = nullptr;
        for (const auto &candidate : options)
            if (candidate.name == name) option = &candidate;
        if (!option) {
            error = "unknown option " + inQuotes("--" + name);
            return false;
        }
        if (!option->takesValue) {
            if (equals != std::string::npos) {
                error = "option " + inQuotes("--" + name) + " takes no value";
                return false;
            }
            values_[name] = "";
        } else if (equals != std::string::npos) {
            // Only the first '=' splits, so the value may hold more of them, or be empty. A
            // repeated option keeps its last value.
            values_[name] = arg.substr(equals + 1);
        } else if (k + 1 < args.size()) {
            // The next argument is taken whatever it looks like, even "--help", and the increment
            // keeps the loop from reading it again.
            values_[name] = args[++k];
        } else {
            error = "option " + inQuotes("--" + name) + " needs a value";
            return false;
        }
    }
    return true;
}

std::optional<std::string> Arguments::value(std::string_view name) const {
    const auto found = values_.find(std::string(name));
    if (found == values_.end()) return std::nullopt;
    return found->second;
}

std::optional<int> startCommand(std::string_view command, const std::vector<std::string> &argv,
                                std::initializer_list<Option> options, void (*printHelp)(),
                                Arguments &args) {
    std::string error;
    if (!args.parse(argv, options, error)) {
        reportError(command, error);
        return kExitBadInput;
    }
    if (args.help()) {
        printHelp();
        return finishStandardOutput(kExitOk);
    }
    return std::nullopt;
}

}  // namespace qtx::cli
