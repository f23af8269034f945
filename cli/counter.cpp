// qtxfmt counter --kind KIND [VALUE...]: FMTGenerateCounterNumber.
#include <cstdio>
#include <string>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/session.h"
#include "notation/notation.h"

namespace qtx::cli {

namespace {

// Turns integers into list counters. runCounter settles every option first and packs them into one
// FMTCounterInfo, which the callback given to forEachValue then uses for each value. kindOf and
// bulletOf convert option text and signal failure through their return value, leaving the message
// to runCounter. A bad option ends the command before Output exists, while a bad value is reported
// by the callback, which returns false for it.
constexpr const char *kHelp =
    "usage: qtxfmt counter --kind KIND [options] [VALUE...]\n"
    "\n"
    "Writes the list counter of each integer VALUE (or each line of standard input).\n"
    "\n"
    "kinds: none, decimal, letter (A..Z, AA..), roman (of the value modulo 1000),\n"
    "       bullet, enclosed (decimal; circled 1..20 with --circled),\n"
    "       hangul (syllables), jamo (leading consonants), circled-letter (with --circled),\n"
    "       letter-cycle (one letter A..Z), or a kind number 0..65535\n"
    "options:\n"
    "  --lower          lower-case letters and Roman numerals\n"
    "  --circled        the circled form of enclosed, hangul, jamo, circled-letter, letter-cycle\n"
    "  --leading-zero   a leading 0 before values below 10 (decimal kinds)\n"
    "  --arabic         Arabic-Indic digits (decimal kinds)\n"
    "  --bullet C       the bullet character (kind bullet; default U+2022)\n";

constexpr NamedValue kKinds[] = {
    {"none", FMTCTR_NONE},
    {"decimal", FMTCTR_DECIMAL},
    {"letter", FMTCTR_LETTER},
    {"roman", FMTCTR_ROMAN},
    {"bullet", FMTCTR_BULLET},
    {"enclosed", FMTCTR_DECIMAL_ENCLOSED},
    {"hangul", FMTCTR_HANGUL_SYLLABLE},
    {"jamo", FMTCTR_HANGUL_JAMO},
    {"circled-letter", FMTCTR_CIRCLED_LETTER},
    {"letter-cycle", FMTCTR_LETTER_CYCLE},
};

// Names are tried before numbers, so a kind that has no entry in kKinds can still be given by its
// number. The upper limit of 65535 makes the narrowing cast lossless.
bool kindOf(const std::string &name, uint32_t &kind) {
    if (lookUpName(kKinds, name, kind)) return true;
    int64_t number = 0;
    if (!parseInteger(name, 0, 0xFFFF, number)) return false;
    kind = static_cast<uint32_t>(number);
    return true;
}

// The bullet has to fit one UTF-16 unit. Empty text and two characters fail the size test, and a
// character above U+FFFF, such as U+1F600, fails because it needs a surrogate pair. `bullet` is
// written only on success.
bool bulletOf(const std::string &text, FMTWCHAR &bullet) {
    std::u32string chars;
    std::size_t bad = 0;
    if (!notation::decodeUtf8(text, chars, bad) || chars.size() != 1 || chars[0] > 0xFFFF)
        return false;
    bullet = static_cast<FMTWCHAR>(chars[0]);
    return true;
}

void printHelp() { std::printf("%s", kHelp); }

}  // namespace

int runCounter(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand("counter", argv,
                                         {{"kind", true},
                                          {"lower", false},
                                          {"circled", false},
                                          {"leading-zero", false},
                                          {"arabic", false},
                                          {"bullet", true}},
                                         printHelp, args))
        return *status;
    uint32_t kind = FMTCTR_DECIMAL;
    // has() is tested first because the result of value() is dereferenced; the message below
    // repeats the test to tell a missing kind from an unknown one.
    if (!args.has("kind") || !kindOf(*args.value("kind"), kind)) {
        reportError("counter", args.has("kind") ? "unknown kind " + inQuotes(*args.value("kind")) +
                                                      " (see --help)"
                                                : "missing --kind (see qtxfmt counter --help)");
        return kExitBadInput;
    }
    FMTCounterInfo info{};
    // Set before --bullet is read, so U+2022 stands when the option is absent.
    info.bulletChar = 0x2022;
    if (args.has("bullet") && !bulletOf(*args.value("bullet"), info.bulletChar)) {
        reportError("counter", "--bullet takes one character");
        return kExitBadInput;
    }
    // The kind and the style flags share one word: `--kind letter --lower` gives FMTCTR_LETTER |
    // FMTCTR_LOWER. The flags are added whatever the kind is. Arabic digits are not part of this
    // word and travel as a separate argument.
    info.counterWord = kind | (args.has("lower") ? FMTCTR_LOWER : 0) |
                       (args.has("circled") ? FMTCTR_ALT : 0) |
                       (args.has("leading-zero") ? FMTCTR_LEADZERO : 0);
    const int32_t arabic = args.has("arabic") ? 1 : 0;
    Output out;
    const bool allGood =
        forEachValue("counter", args.positionals(), out, [&](std::string_view text) {
            int64_t value = 0;
            // The limits keep the cast to int32_t below exact: 2147483648 is reported as bad input
            // instead of turning into a negative number.
            if (!parseInteger(text, INT32_MIN, INT32_MAX, value)) {
                reportError("counter", "not a 32-bit integer: " + inQuotes(text));
                return false;
            }
            FMTWCHAR result[FMTCTR_ROOM + 4] = {};
            uint16_t length =
                FMTGenerateCounterNumber(&info, result, static_cast<int32_t>(value), arabic);
            // Capped before it is used to read `result`, so the write stays inside the array
            // whatever length was returned.
            if (length > FMTCTR_ROOM) length = FMTCTR_ROOM;
            out.writeUtf16(result, length);
            out.endLine();
            return true;
        });
    return out.finish(allGood ? kExitOk : kExitBadInput);
}

}  // namespace qtx::cli
