/*
 * Command-line options of the qtxfmt subcommands: "--name value",
 * "--name=value" and flags; "--" ends the options; an argument that looks
 * like a negative number ("-1.5", "-.5") is a value, not an option.
 */
#pragma once

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qtx::cli {

struct Option {
    std::string_view name;  // without the leading "--"
    bool takesValue;
};

class Arguments {
  public:
    // Parses args; false with a message naming the bad argument.
    bool parse(const std::vector<std::string> &args, std::initializer_list<Option> options,
               std::string &error);

    bool help() const { return help_; }
    bool has(std::string_view name) const { return values_.count(std::string(name)) != 0; }
    std::optional<std::string> value(std::string_view name) const;
    const std::vector<std::string> &positionals() const { return positionals_; }

  private:
    bool help_ = false;
    std::map<std::string, std::string> values_;  // flags hold ""
    std::vector<std::string> positionals_;
};

// What every subcommand does first: reads its options into args. A bad
// option is reported on standard error and --help prints the command's help;
// either way the command ends there and the result is its exit status (2 or
// 0). Otherwise there is no result and the command goes on.
std::optional<int> startCommand(std::string_view command, const std::vector<std::string> &argv,
                                std::initializer_list<Option> options, void (*printHelp)(),
                                Arguments &args);

}  // namespace qtx::cli
