// GET /api/format: a code and values through the number subcommand's path;
// see replies.h.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "cli/args.h"
#include "cli/formatting.h"
#include "cli/output.h"
#include "cli/serve/replies.h"
#include "cli/session.h"
#include "notation/notation.h"
#include "qtxch_store.h"

namespace qtx::cli::serve {

namespace {

using Json = nlohmann::json;

std::string dumped(const Json &json) {
    // Text that is not UTF-8 (a value as sent) is shown with U+FFFD.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Reply failure(int status, const std::string &message) { return {status, errorBody(message)}; }

// A store and a cache for one request.
class Workspace {
  public:
    Workspace() : store_(CHStoreCreate()), cache_(UTCacheCreate()) {}
    ~Workspace() {
        UTCacheDestroy(cache_);
        CHStoreDestroy(store_);
    }
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    CHHANDLE store() const { return store_; }
    UTCACHE cache() const { return cache_; }

  private:
    CHHANDLE store_;
    UTCACHE cache_;
};

// The session options and rules of a query, read as the command reads
// --locale, --date-system and --rules, so that the API's messages are the
// command's.
bool configure(const FormatQuery &query, Session &session, notation::NotationOptions &rules,
               std::string &error) {
    std::vector<std::string> argv = {"--locale=" + query.locale,
                                     std::string("--rules=") + notation::nameOfRules(query.rules)};
    if (query.dateSystem) argv.push_back("--date-system=" + *query.dateSystem);
    Arguments args;
    return args.parse(argv, {QTX_CLI_SESSION_OPTIONS, QTX_CLI_RULES_OPTION}, error) &&
           session.configure(args, error) && parseRules(args, rules, error);
}

Json colourOf(uint32_t attribute) {
    const std::string name = notation::paletteName(attribute);
    return attribute == 0 || name.empty() ? Json(nullptr) : Json(name);
}

// "#RRGGBB" of the colour, null for none.
Json rgbOf(uint32_t attribute) {
    if (attribute == 0 || notation::paletteName(attribute).empty()) return nullptr;
    char hex[8];
    std::snprintf(hex, sizeof hex, "#%06X", static_cast<unsigned>(notation::paletteRgb(attribute)));
    return hex;
}

std::string utf8Of(const uint16_t *units, std::size_t count) {
    std::string text;
    appendUtf16AsUtf8(units, wholeUtf16Units(units, count), text);
    return text;
}

// One value's row: a number or a date through the code's sections, any other
// text through its text section.
Json resultFor(const Session &session, const Workspace &space,
               const notation::CompiledFormat &format, const std::string &value) {
    Json row = {{"value", value}, {"text", nullptr}, {"colour", nullptr}, {"rgb", nullptr}};
    double number = 0.0;
    std::string error;
    if (parseValue(session, value, number, error)) {
        FormattedNumber shown;
        formatNumber(session, space.store(), space.cache(), format, number, shown);
        row["text"] = utf8Of(shown.text, shown.length);
        row["colour"] = colourOf(shown.attribute);
        row["rgb"] = rgbOf(shown.attribute);
        return row;
    }
    CivilDateTime when;
    if (parseCivil(value, session.calendar(), when) == CivilRead::NoSuchDate) {
        row["error"] = error;
        return row;
    }
    std::u16string shown;
    if (!formatText(space.store(), format.textTag, value, shown, error)) {
        row["error"] = error;
        return row;
    }
    row["text"] = utf8Of(reinterpret_cast<const uint16_t *>(shown.data()), shown.size());
    row["colour"] = colourOf(format.textAttribute);
    row["rgb"] = rgbOf(format.textAttribute);
    return row;
}

}  // namespace

std::string errorBody(const std::string &message) { return dumped(Json{{"error", message}}); }

Reply formatReply(const FormatQuery &query) {
    if (query.values.size() > kMaxValues)
        return failure(400, "too many values: at most " + std::to_string(kMaxValues));
    Session session;
    notation::NotationOptions rules;
    std::string error;
    if (!configure(query, session, rules, error)) return failure(400, error);
    Workspace space;
    const auto compiled = notation::compileNotation(space.store(), query.code, rules);
    if (!compiled.ok)
        return {400, dumped(Json{{"error", "bad format code: " + compiled.error.message},
                                 {"position", compiled.error.position}})};
    Json results = Json::array();
    for (const auto &value : query.values)
        results.push_back(resultFor(session, space, compiled.format, value));
    return {200, dumped(Json{{"results", std::move(results)}})};
}

}  // namespace qtx::cli::serve
