// qtxfmt decode --kind KIND [VALUE...]: stored value encodings to numbers.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/output.h"
#include "cli/session.h"

namespace qtx::cli {

namespace {

// Converts encoded values to printable numbers in three ways: stored bytes through decodeStored,
// DOS date-time words through decodeDos, and plain numbers split into digits through decodeDigits.
// runDecode checks the options, picks one of these by the kind's name or number, and wraps it in a
// `handle` that forEachValue calls. Each decoder prints its own error and returns false on bad
// input, or writes one line and returns true.
constexpr const char *kHelp =
    "usage: qtxfmt decode --kind KIND [--scale CODE] [VALUE...]\n"
    "\n"
    "Converts each VALUE (or each line of standard input) and prints the number.\n"
    "For the stored kinds VALUE is hex bytes, first byte first (\"45 15 00 00 00 00 00 00\").\n"
    "\n"
    "kinds (FMTDataValFromUnion):\n"
    "  int32 uint32 float float-be double double-be extended extended-be bcd\n"
    "  int32-be uint32-be compact uint64 datetime (packed date and time), or a kind number 0..255\n"
    "  --scale CODE     scale code 0x140..0x14A (5000, 1000, 500, 0.05, 0.005, 0.0005, 0.00005,\n"
    "                   1/16, 1/64, 0.01, 1/864000000000); any other code is a factor of 1\n"
    "other kinds:\n"
    "  dos              VALUE is a DOS date-time number: prints the day count since 1979-12-31\n"
    "  digits           VALUE is a number: prints the significant digits, the decimal point\n"
    "                   position and the sign (FMTecvt); --count N digits (default 15)\n"
    "A stored value that is absent (kinds 9 and 10, the absent double) prints 'absent'.\n";

constexpr NamedValue kKinds[] = {
    {"int32", FMTVAL_INT32},
    {"uint32", FMTVAL_UINT32},
    {"float", FMTVAL_FLOAT},
    {"float-be", FMTVAL_FLOAT_BE},
    {"double", FMTVAL_DOUBLE},
    {"double-be", FMTVAL_DOUBLE_BE},
    {"extended", FMTVAL_EXTENDED},
    {"extended-be", FMTVAL_EXTENDED_BE},
    {"bcd", FMTVAL_BCD},
    {"int32-be", FMTVAL_INT32_BE},
    {"uint32-be", FMTVAL_UINT32_BE},
    {"compact", FMTVAL_COMPACT},
    {"uint64", FMTVAL_UINT64},
    {"datetime", FMTVAL_DATETIME},
};

// The size of the buffer handed to FMTDataValFromUnion, and so the longest hex input accepted.
constexpr std::size_t kUnionBytes = 16;

// Shorter input is filled up with zero bytes at the end: "01" becomes 01 followed by fifteen zero
// bytes. The number of bytes is not compared with what the kind needs, so a short value is decoded
// with that padding and not reported.
bool decodeStored(uint32_t kind, uint32_t scale, std::string_view text, Output &out) {
    std::vector<uint8_t> bytes;
    if (!parseHexBytes(text, bytes) || bytes.size() > kUnionBytes) {
        reportError("decode", "not hex bytes (at most 16): " + inQuotes(text));
        return false;
    }
    uint8_t buffer[kUnionBytes] = {};
    std::memcpy(buffer, bytes.data(), bytes.size());
    double value = 0.0;
    const int32_t present = FMTDataValFromUnion(buffer, scale, kind, &value);
    // The return value decides whether there is a number, since `value` is 0.0 beforehand and
    // could not tell absent from zero. An absent value counts as good input and leaves the exit
    // status alone.
    out.write(present ? formatDouble(value) : "absent");
    out.endLine();
    return true;
}

bool decodeDos(std::string_view text, Output &out) {
    int64_t word = 0;
    if (!parseInteger(text, 0, 0xFFFFFFFFll, word)) {
        reportError("decode", "not a 32-bit DOS date-time: " + inQuotes(text));
        return false;
    }
    // The conversion works in place: the variable goes in holding the DOS word and comes out
    // holding the day count. A double represents every 32-bit integer exactly, so no bits of the
    // word are lost.
    double value = static_cast<double>(word);
    FMTConvertDosDateToSODate(&value);
    out.write(formatDouble(value));
    out.endLine();
    return true;
}

// Relies on runDecode keeping `count` within 0 to 31, which leaves one byte of the 32-byte buffer
// for the terminator. A nonzero result from FMTecvt is treated as failure.
bool decodeDigits(int32_t count, std::string_view text, Output &out) {
    double value = 0.0;
    if (!parseNumber(text, value)) {
        reportError("decode", "not a number: " + inQuotes(text));
        return false;
    }
    char digits[32] = {};
    int32_t decpt = 0, sign = 0;
    if (FMTecvt(digits, static_cast<int32_t>(sizeof digits), value, count, &decpt, &sign) != 0) {
        reportError("decode", "no digits for " + inQuotes(text));
        return false;
    }
    // The buffer holds the significant digits padded with zeros to its end;
    // the count asked for are shown.
    digits[sizeof digits - 1] = 0;
    // With a count of 3 and a buffer starting "125000", three characters are shown. The string
    // length is the other limit, so a shorter result is not read past its terminator.
    const std::size_t shown =
        std::min<std::size_t>(static_cast<std::size_t>(count), strnlen(digits, sizeof digits));
    // Three fields separated by spaces: digits 125, decimal point position 2 and a nonzero sign
    // print as "125 2 -".
    out.write(std::string(digits, shown) + " " + std::to_string(decpt) + " " + (sign ? "-" : "+"));
    out.endLine();
    return true;
}

void printHelp() { std::printf("%s", kHelp); }

}  // namespace

int runDecode(const Args &argv) {
    Arguments args;
    if (const auto status = startCommand(
            "decode", argv, {{"kind", true}, {"scale", true}, {"count", true}}, printHelp, args))
        return *status;
    if (!args.has("kind")) {
        reportError("decode", "missing --kind (see qtxfmt decode --help)");
        return kExitBadInput;
    }
    const std::string kindName = *args.value("kind");
    int64_t scale = 0, count = 15, number = 0;
    uint32_t storedKind = 0;
    // --scale and --count are checked for every kind, although the scale matters just to stored
    // kinds and the count just to digits. A bad --count therefore fails even with --kind dos.
    if (args.has("scale") && !parseInteger(*args.value("scale"), 0, 0xFFFFFFFFll, scale)) {
        reportError("decode", "bad --scale " + inQuotes(*args.value("scale")));
        return kExitBadInput;
    }
    if (args.has("count") && !parseInteger(*args.value("count"), 0, 31, count)) {
        reportError("decode", "bad --count " + inQuotes(*args.value("count")) + " (0 to 31)");
        return kExitBadInput;
    }
    // The lambdas below capture `out`, the counts and the kinds by reference, so these locals must
    // stay alive until forEachValue has returned.
    std::function<bool(std::string_view)> handle;
    Output out;
    // These two names are matched here because they are not stored kinds and have no entry in
    // kKinds. A plain number is tried last, after the names.
    if (kindName == "dos") {
        handle = [&](std::string_view text) { return decodeDos(text, out); };
    } else if (kindName == "digits") {
        handle = [&](std::string_view text) {
            return decodeDigits(static_cast<int32_t>(count), text, out);
        };
    } else if (lookUpName(kKinds, kindName, storedKind)) {
        handle = [&](std::string_view text) {
            return decodeStored(storedKind, static_cast<uint32_t>(scale), text, out);
        };
    } else if (parseInteger(kindName, 0, 255, number)) {
        handle = [&](std::string_view text) {
            return decodeStored(static_cast<uint32_t>(number), static_cast<uint32_t>(scale), text,
                                out);
        };
    } else {
        reportError("decode", "unknown kind " + inQuotes(kindName) + " (see --help)");
        return kExitBadInput;
    }
    const bool allGood = forEachValue("decode", args.positionals(), out, handle);
    return out.finish(allGood ? kExitOk : kExitBadInput);
}

}  // namespace qtx::cli
