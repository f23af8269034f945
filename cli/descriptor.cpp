// qtxfmt descriptor [VALUE...]: FMTFormatNumber35 with a descriptor built from named options.
#include <cstdio>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/pieces.h"
#include "cli/session.h"
#include "qtxch_store.h"

namespace qtx::cli {

namespace {

// Formats values through a number descriptor assembled from named options instead of a format
// code. runDescriptor turns the options into a type, a places or layout word and a flags word, and
// adds them to a fresh store as one item. The callback then formats each value with that item's
// id, so the descriptor is built once per run. The store is created after the last option check
// and destroyed after the last value, which means the early returns have nothing to release.
constexpr const char *kHelp =
    "usage: qtxfmt descriptor [--type TYPE] [options] [VALUE...]\n"
    "\n"
    "Formats each VALUE (or each line of standard input) with a fixed descriptor.\n"
    "\n"
    "options:\n"
    "  --type TYPE         general (default), currency, percent, scientific, fixed,\n"
    "                      datetime, date, time, boolean, dos (a DOS date-time number)\n"
    "  --places N          decimals (currency, percent, scientific, fixed)\n"
    "  --parens            negative numbers in parentheses\n"
    "  --mark              negative numbers set the attribute 255 (see --attribute)\n"
    "  --grouping          thousands separators\n"
    "  --scale F           the value times F first: 0.01 5000 500 0.05 0.005 0.0005 0.00005\n"
    "                      1/16 1/64 0.0001 1/60000 1/600 1/864000000000\n"
    "  --attribute         print the attribute after a tab (- for none)\n"
    "date and time types take the pieces of qtxfmt datetime:\n"
    "%s"
    "%s";

constexpr NamedValue kTypes[] = {{"general", FMTDISP_GENERAL}, {"currency", FMTDISP_CURRENCY},
                                 {"percent", FMTDISP_PERCENT}, {"scientific", FMTDISP_SCIENTIFIC},
                                 {"fixed", FMTDISP_FIXED},     {"datetime", FMTDISP_DATETIME},
                                 {"date", FMTDISP_DATE},       {"time", FMTDISP_TIME},
                                 {"boolean", FMTDISP_BOOLEAN}, {"dos", FMTDISP_DOSDATETIME}};

// The scale nibble of the flags word for each factor.
constexpr NamedValue kScales[] = {
    {"1", 0x00},      {"0.01", 0x10},    {"5000", 0x20},    {"500", 0x30},           {"0.05", 0x40},
    {"0.005", 0x50},  {"0.0005", 0x60},  {"0.00005", 0x70}, {"1/16", 0x80},          {"1/64", 0x90},
    {"0.0001", 0xA0}, {"1/60000", 0xB0}, {"1/600", 0xC0},   {"1/864000000000", 0xD0}};

// Depends on the numeric order of the FMTDISP codes: everything from FMTDISP_DATETIME upwards
// counts as a date type except boolean. A display code added in that range becomes a date type
// here unless it is excluded too.
bool isDateType(uint32_t type) { return type >= FMTDISP_DATETIME && type != FMTDISP_BOOLEAN; }

// The help text is the printf format; kPiecesHelp and kSessionHelp fill its two %s in that order.
void printHelp() { std::printf(kHelp, kPiecesHelp, kSessionHelp); }

}  // namespace

int runDescriptor(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand("descriptor", argv,
                                         {QTX_CLI_SESSION_OPTIONS,
                                          QTX_CLI_PIECE_OPTIONS,
                                          {"type", true},
                                          {"places", true},
                                          {"parens", false},
                                          {"mark", false},
                                          {"grouping", false},
                                          {"scale", true},
                                          {"attribute", false}},
                                         printHelp, args))
        return *status;
    std::string error;
    // `scale` holds bits for the flags word, not a factor: --scale 0.05 gives 0x40. The default 0
    // is the same as the entry for "1".
    uint32_t type = FMTDISP_GENERAL, scale = 0;
    if (args.has("type") && !lookUpName(kTypes, *args.value("type"), type)) {
        reportError("descriptor",
                    "unknown --type " + inQuotes(*args.value("type")) + " (see --help)");
        return kExitBadInput;
    }
    if (args.has("scale") && !lookUpName(kScales, *args.value("scale"), scale)) {
        reportError("descriptor",
                    "bad --scale " + inQuotes(*args.value("scale")) + " (see --help)");
        return kExitBadInput;
    }
    int64_t places = 0;
    // The limit of 65535 keeps the places within the low 16 bits, because the descriptor stores
    // the type from bit 16 upwards.
    if (args.has("places") && !parseInteger(*args.value("places"), 0, 0xFFFF, places)) {
        reportError("descriptor",
                    "bad --places " + inQuotes(*args.value("places")) + " (0 to 65535)");
        return kExitBadInput;
    }
    DateTimeWords words;
    Session session;
    // The pieces are checked whatever the type; only date types use them.
    const uint32_t pieceType =
        isDateType(type) && type != FMTDISP_DOSDATETIME ? type : FMTDISP_DATETIME;
    if (!datePieces(args, pieceType, words, error) || !session.configure(args, error)) {
        reportError("descriptor", error);
        return kExitBadInput;
    }
    // The scale nibble and the option bits are merged into one word: --scale 0.05 --parens gives
    // 0x40 | FMTDESC_PARENS.
    uint32_t flags = scale | (args.has("parens") ? FMTDESC_PARENS : 0) |
                     (args.has("mark") ? FMTDESC_MARK : 0) |
                     (args.has("grouping") ? FMTDESC_GROUPING : 0);
    // Date types read the layout in place of the places and their date options above the low byte.
    if (isDateType(type)) {
        flags |= words.flags;
        // An explicit --places wins over the layout made from the pieces. The test is on the
        // option's presence, not its value, so --places 0 also replaces the layout.
        if (!args.has("places")) places = words.layout;
    }
    CHHANDLE store = CHStoreCreate();
    // The second field carries the type in its upper half and the places or layout below it:
    // --type fixed --places 2 gives (FMTDISP_FIXED << 16) | 2.
    const FMTItem descriptor{0, (type << 16) | static_cast<uint32_t>(places), flags, 0};
    const uint32_t descriptorId = CHStoreAddItem(store, &descriptor, FMT_NO_ITEM);
    const bool showAttribute = args.has("attribute");
    Output out;
    const bool allGood =
        forEachValue("descriptor", args.positionals(), out, [&](std::string_view text) {
            double value = 0.0;
            if (!parseValue(session, text, value, error)) {
                reportError("descriptor", error);
                return false;
            }
            FMTWCHAR result[FMTNUMBER35_ROOM] = {};
            uint8_t work[512] = {};
            // Declared inside the callback so that each value starts from 0, which prints as "-";
            // an attribute set for one value cannot carry over to the next.
            uint32_t attribute = 0;
            uint32_t length = FMTFormatNumber35(nullptr, store, result, 0, descriptorId, value, 0,
                                                session.dates().base, session.dates().flags, 0,
                                                &attribute, work, session.options());
            // The cap is one less than the array size, so a returned length equal to
            // FMTNUMBER35_ROOM is cut as well and the last unit is never written out.
            if (length >= FMTNUMBER35_ROOM) length = FMTNUMBER35_ROOM - 1;
            out.writeUtf16(result, length);
            if (showAttribute) out.write(attribute ? "\t" + std::to_string(attribute) : "\t-");
            out.endLine();
            return true;
        });
    // Has to follow forEachValue, since the callback reads the descriptor from the store for every
    // value.
    CHStoreDestroy(store);
    return out.finish(allGood ? kExitOk : kExitBadInput);
}

}  // namespace qtx::cli
