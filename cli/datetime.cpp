// qtxfmt datetime [VALUE...]: FMTFormatDateTime from named pieces.
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/pieces.h"
#include "cli/session.h"

namespace qtx::cli {

namespace {

// Formats serial values or ISO-like dates as text built from date and time pieces. runDateTime
// resolves the type, the scale, the piece words and the session once, and the callback then parses
// and formats each value with them. Errors in options return before any value is read. The string
// `error` is shared: datePieces, configure and parseValue all fill it, and the caller prints it
// straight after the failure.
constexpr const char *kHelp =
    "usage: qtxfmt datetime [--type datetime|date|time] [options] [VALUE...]\n"
    "\n"
    "Writes each VALUE (or each line of standard input) as a date and time built\n"
    "from pieces. A VALUE is a serial value (a number) or 2024-03-01T13:30:00;\n"
    "for --type time a whole number counts seconds.\n"
    "\n"
    "options:\n"
    "  --type TYPE         datetime (default), date, time\n"
    "%s"
    "  --scale X           the value is multiplied by X first (1/86400: seconds to days)\n"
    "%s";

// FMTFormatDateTime writes at most 80 characters with the terminator.
constexpr uint32_t kTextRoom = 80;

bool typeOf(const std::string &name, uint32_t &type) {
    if (name == "datetime")
        type = FMTDISP_DATETIME;
    else if (name == "date")
        type = FMTDISP_DATE;
    else if (name == "time")
        type = FMTDISP_TIME;
    else
        return false;
    return true;
}

// A finite factor: a number or a fraction "1/86400".
bool scaleOf(const std::string &text, double &scale) {
    // Without a slash the whole text is the numerator and the denominator stays 1. "1/86400"
    // splits at index 1 into 1 and 86400, giving about 0.0000116. A zero denominator is refused
    // before the division.
    const std::size_t slash = text.find('/');
    double numerator = 0.0, denominator = 1.0;
    if (slash == std::string::npos
            ? !parseNumber(text, numerator)
            : !parseNumber(text.substr(0, slash), numerator) ||
                  !parseNumber(text.substr(slash + 1), denominator) || denominator == 0.0)
        return false;
    scale = numerator / denominator;
    // Two finite parts can still overflow, as 1e300 over 1e-300 does. `scale` has been assigned by
    // then, so a caller must not use it after a false return.
    return std::isfinite(scale);
}

// kHelp is itself the printf format, so its two %s must match these arguments in number and order,
// and a literal percent sign in it must be doubled.
void printHelp() { std::printf(kHelp, kPiecesHelp, kSessionHelp); }

}  // namespace

int runDateTime(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand(
            "datetime", argv,
            {QTX_CLI_SESSION_OPTIONS, QTX_CLI_PIECE_OPTIONS, {"type", true}, {"scale", true}},
            printHelp, args))
        return *status;
    std::string error;
    uint32_t type = FMTDISP_DATETIME;
    if (args.has("type") && !typeOf(*args.value("type"), type)) {
        reportError("datetime",
                    "unknown --type " + inQuotes(*args.value("type")) + " (datetime, date, time)");
        return kExitBadInput;
    }
    double scale = 1.0;
    if (args.has("scale") && !scaleOf(*args.value("scale"), scale)) {
        reportError("datetime", "bad --scale " + inQuotes(*args.value("scale")));
        return kExitBadInput;
    }
    DateTimeWords words;
    Session session;
    // The session is configured only if the pieces were accepted, so `error` holds the message of
    // the first step that failed.
    if (!datePieces(args, type, words, error) || !session.configure(args, error)) {
        reportError("datetime", error);
        return kExitBadInput;
    }
    Output out;
    const bool allGood =
        forEachValue("datetime", args.positionals(), out, [&](std::string_view text) {
            double value = 0.0;
            if (!parseValue(session, text, value, error)) {
                reportError("datetime", error);
                return false;
            }
            FMTWCHAR result[kTextRoom + 1] = {};
            // The value is passed unscaled together with the factor: 43200 with --scale 1/86400
            // stands for 0.5, half a day.
            FMTFormatDateTime(nullptr, result, value, type, words.flags, words.layout,
                              session.dates().base, session.dates().flags, scale,
                              session.options());
            // The length comes from scanning for the terminator, and the bound ends the scan even
            // if there is none.
            std::size_t length = 0;
            while (length < kTextRoom && result[length] != 0) ++length;
            out.writeUtf16(result, length);
            out.endLine();
            return true;
        });
    return out.finish(allGood ? kExitOk : kExitBadInput);
}

}  // namespace qtx::cli
