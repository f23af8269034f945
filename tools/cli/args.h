/*
 * Command-line options of the qtxfmt subcommands: "--name value",
 * "--name=value" and flags; "--" ends the options; an argument that looks
 * like a negative number ("-1.5", "-.5") is a value, not an option.
 */
#ifndef QTX_CLI_ARGS_H
#define QTX_CLI_ARGS_H

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qtx::cli {

struct OptionSpec {
    std::string_view name; // without the leading "--"
    bool takesValue;
};

class Arguments {
public:
    // Parses args; false with a message naming the bad argument.
    bool parse(const std::vector<std::string> &args, std::initializer_list<OptionSpec> specs, std::string &error);

    bool help() const { return help_; }
    bool has(std::string_view name) const { return values_.count(std::string(name)) != 0; }
    std::optional<std::string> value(std::string_view name) const;
    const std::vector<std::string> &positionals() const { return positionals_; }

private:
    bool help_ = false;
    std::map<std::string, std::string> values_; // flags hold ""
    std::vector<std::string> positionals_;
};

} // namespace qtx::cli

#endif
