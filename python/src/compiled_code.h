/*
 * A format code compiled once, with its options, and formatted many times:
 * the same steps as `qtxfmt number` and `qtxfmt text` (the command's session
 * for the locale, date system, zone and ISO option; the notation compiler;
 * FMTFormatNumber and FMTFormatText), without Python in it.
 *
 * Number formatting reads the store, the cache and the option set only, so
 * any number of threads may format with one CompiledCode at once. Text values
 * are written into a store of their own, one thread at a time.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

#include "cli/parse.h"
#include "cli/session.h"
#include "notation/notation.h"

namespace qtx::python {

struct CodeOptions {
    std::string locale = "en-US";
    std::string dateSystem = "1900";
    bool iso = false;
    std::string zone;  // "+HH:MM" as the command takes it; empty: the zone the process started with
    std::string rules = "display";  // "display" (what spreadsheets show) or "library"
};

// A format code the notation compiler refused: its message and position.
class CodeError : public std::runtime_error {
  public:
    CodeError(const notation::NotationError &error)
        : std::runtime_error(error.describe()), position(error.position), message(error.message) {}
    std::size_t position;
    std::string message;
};

// An option the command would refuse ("unknown locale 'xx' ...").
class OptionError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

class CompiledCode {
  public:
    // Throws CodeError or OptionError.
    CompiledCode(std::string code, CodeOptions options);
    ~CompiledCode();
    CompiledCode(const CompiledCode &) = delete;
    CompiledCode &operator=(const CompiledCode &) = delete;

    const std::string &code() const { return code_; }
    const CodeOptions &options() const { return options_; }

    // The process-wide settings formatting needs (the words' language and the
    // time zone), as one key: formats with equal keys may format at once.
    const std::string &settingsKey() const { return settingsKey_; }
    // Makes this code's language and zone the process's.
    void applyProcessSettings();

    // The serial value of a date and time in this code's date system.
    double serialOf(const cli::CivilDateTime &when) const { return session_.serialOf(when); }

    // Appends the text of a number as UTF-8; attribute is the section's
    // colour index (0 for none). Needs this code's process settings.
    void appendNumber(double value, std::string &out, uint32_t &attribute) const;
    // Appends a text value put through the code's text section (unchanged when
    // it has none) as UTF-8; false when utf8 is not UTF-8.
    bool appendText(std::string_view utf8, std::string &out);

    // What the code compiles to, as `qtxfmt items` shows it.
    std::string describe() const;

  private:
    void configure(cli::Session &session) const;
    void prepareTextStore();

    std::string code_;
    CodeOptions options_;
    std::string settingsKey_;
    cli::Session session_;
    CHHANDLE store_ = nullptr;
    UTCACHE cache_ = nullptr;
    notation::NotationOptions rules_;
    std::string formatLocale_;  // the locale the code names ([$-407]), if it does
    notation::CompiledFormat compiled_;

    std::mutex textMutex_;
    CHHANDLE textStore_ = nullptr;
    uint32_t textTag_ = FMT_NO_ITEM;
    std::size_t textValues_ = 0;
};

// "+HH:MM" of the time zone the process started with (QTXUT_TIMEZONE).
const std::string &zoneAtStart();

}  // namespace qtx::python
