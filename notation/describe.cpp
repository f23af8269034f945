// describeRun: a stored run in the mnemonic form of the tests and of `qtxfmt items`.
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "notation/notation.h"

namespace qtx::notation {

namespace {

struct CodeName {
    // Matched against a whole 32-bit item value, so a code and its name must stay on one row.
    uint32_t code;
    // May view static text because the table holds only string literals; codeName copies it into
    // an owned string before returning it.
    std::string_view name;
};

// Numeric codes by the characters that spell them, the others by name.
constexpr std::array<CodeName, 55> kCodeNames{{
    {FC_DIGIT_ZERO, "0"},
    {FC_DIGIT_OPTIONAL, "#"},
    {FC_DIGIT_SPACE, "?"},
    {FC_DECIMAL_POINT, "."},
    {FC_PERCENT, "%"},
    {FC_VALUE_TEXT, "@"},
    {FC_MASK_DIGITS, "mask"},
    {FC_LITERAL_CHAR, "literal_char"},
    {FC_REPEAT_CHAR, "repeat_char"},
    {FC_CURRENCY, "currency"},
    {FC_THOUSANDS, ","},
    {FC_EXPONENT, "E"},
    {FC_BOOLEAN, "boolean"},
    {FC_GENERAL, "General"},
    {0x10E, "blank"},
    {FC_FRACTION_1DIGIT, "?/?"},
    {FC_FRACTION_2DIGITS, "\?\?/\?\?"},
    {FC_FRACTION_3DIGITS, "\?\?\?/\?\?\?"},
    {FC_FRACTION_HALVES, "?/2"},
    {FC_FRACTION_QUARTERS, "?/4"},
    {FC_FRACTION_EIGHTHS, "?/8"},
    {FC_FRACTION_SIXTEENTHS, "\?\?/16"},
    {FC_FRACTION_TENTHS, "?/10"},
    {FC_FRACTION_HUNDREDTHS, "\?\?/100"},
    {FC_DAY_NAME_SHORT, "day_name_short"},
    {FC_DAY_2, "day_2"},
    {FC_DAY, "day"},
    {FC_MONTH_2, "month_2"},
    {FC_MONTH, "month"},
    {FC_MONTH_NAME, "month_name"},
    {FC_MONTH_NAME_SHORT, "month_name_short"},
    {FC_YEAR_4, "year_4"},
    {FC_YEAR_2, "year_2"},
    {FC_HOUR_2, "hour_2"},
    {FC_HOUR, "hour"},
    {FC_MINUTE_2, "minute_2"},
    {FC_MINUTE, "minute"},
    {FC_SECOND_2, "second_2"},
    {FCX_ELAPSED_SECONDS, "elapsed_seconds"},
    {FCX_UNPADDED, "unpadded"},
    {FCX_TWO_DIGITS, "two_digits"},
    {FCX_LETTER_UPPER, "letter_upper"},
    {FCX_LETTER_LOWER, "letter_lower"},
    {FCX_SECOND_DIGIT, "second_digit"},
    {FCX_FIXED_DENOMINATOR, "fixed_denominator"},
    {FC_AMPM, "ampm"},
    {FC_DATE_SEPARATOR, "date_separator"},
    {FC_TIME_SEPARATOR, "time_separator"},
    {FC_HOUR24, "hour24"},
    {FC_DAY_NAME, "day_name"},
    {FC_LONG_DATE, "long_date"},
    {FC_SHORT_DATE, "short_date"},
    {FC_MONTH_INITIAL, "month_initial"},
    {FC_ELAPSED, "elapsed"},
    {FC_ELAPSED_MINUTES, "elapsed_minutes"},
}};

// Indexed directly by the masked operator of a condition item, so the order of the entries
// matters. Values 0 and 7 have no spelling and show as "?"; conditionOf handles values past the
// end.
constexpr std::array<std::string_view, 9> kOperatorNames{
    "?", "<", ">", "=", "<=", ">=", "<>", "?", "always"};

// Walks the eight hex digits from the top and skips leading zeros. The test for shift 0 keeps the
// last digit even when nothing came before it, so 0x10E gives "0x10e" and 0 gives "0x0".
std::string hex(uint32_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "0x";
    bool started = false;
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned digit = (value >> shift) & 0xF;
        if (digit || started || shift == 0) {
            out += kDigits[digit];
            started = true;
        }
    }
    return out;
}

// The table is searched before the range test, so a listed value below 0x100 keeps its name. An
// unlisted 0x2F, such as the '/' protectLoneSlash puts after a literal character code, gives
// "chr(/)"; an unlisted 0x1234 gives "code(0x1234)".
std::string codeName(uint32_t code) {
    for (const auto &entry : kCodeNames)
        if (entry.code == code) return std::string(entry.name);
    if (code < 0x100) {  // the character item of a literal or repeat code
        std::string out = "chr(";
        appendUtf8(out, code);
        return out + ")";
    }
    return "code(" + hex(code) + ")";
}

// item.a is where the text starts in the text section and item.b its length in UTF-16 units. A
// length of zero or above 0x10000, or a failed lock, gives an empty pair of quotes instead of an
// error.
std::string textOf(CHHANDLE store, const FMTItem &item) {
    std::string out = "'";
    void *address = nullptr;
    if (item.b > 0 && item.b <= 0x10000 &&
        CHLockItemRange(store, FMTSECT_TEXT, item.a, item.b, &address) == 0 && address) {
        utf16ToUtf8(static_cast<const uint16_t *>(address), item.b, out);
        // The conversion has copied the characters into out by now, so the address is no longer
        // needed. The unlock must name the same start and length as the lock.
        CHUnlockItemRange(store, FMTSECT_TEXT, item.a, item.b);
    }
    return out + "'";
}

// The operand of a condition: the double of a value item's data record.
std::string operandOf(CHHANDLE store, const FMTItem *value) {
    if (!value || value->type != FMTITEM_VALUE) return "?";
    uint8_t bytes[16] = {};
    if (CHGetItem(store, FMTSECT_VALUES, value->a, bytes, nullptr) != 0) return "?";
    uint64_t bits = 0;
    // The record stores the double with its lowest byte first. Building the bits from byte 7 down
    // to byte 0 gives the same number whatever the byte order of the machine.
    for (int k = 7; k >= 0; --k) bits = (bits << 8) | bytes[k];
    double operand = 0.0;
    std::memcpy(&operand, &bits, sizeof operand);
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, operand);  // shortest form
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr. An
    // operand of 100.0 reads "100" and 0.5 reads "0.5".
    return std::string(text, result.ptr);
}

// A less-than item with operand 100, target 2 and neither flag set reads "if<100->tag2,magnitude".
// FMTCOND_INSTREAM turns "tag" into "s", and FMTCOND_KEEPSIGN drops ",magnitude". Without a
// readable operand the number becomes "?".
std::string conditionOf(CHHANDLE store, const FMTItem &item, const FMTItem *next) {
    const uint32_t op = item.a & FMTCOND_OPERATOR_MASK;
    std::string out = "if";
    out += op < kOperatorNames.size() ? std::string(kOperatorNames[op]) : "?";
    if (op >= FMTCOND_LT && op <= FMTCOND_NE) out += operandOf(store, next);
    out += (item.a & FMTCOND_INSTREAM) ? "->s" : "->tag";
    out += std::to_string(item.c);
    if (!(item.b & FMTCOND_KEEPSIGN)) out += ",magnitude";
    return out;
}

}  // namespace

// Reads the whole chain first and writes it afterwards, because a condition needs the item that
// follows it. A failed read ends the run quietly with the items gathered so far, and a run without
// items gives an empty string.
std::string describeRun(CHHANDLE store, uint32_t formatId, std::size_t maxItems) {
    std::vector<FMTItem> items;
    uint32_t id = formatId;
    // The maxItems bound also ends a chain that links back to itself, which would otherwise keep
    // this loop running.
    while (id != FMT_NO_ITEM && items.size() < maxItems) {
        FMTItem item{};
        // The call takes the current id by value and stores the id of the next item in the same
        // variable, which moves the loop forward.
        if (CHGetItem(store, FMTSECT_ITEMS, id, &item, &id) != 0) break;
        items.push_back(item);
    }
    std::string out;
    for (std::size_t k = 0; k < items.size(); ++k) {
        const FMTItem &item = items[k];
        if (!out.empty()) out += ' ';
        switch (item.type) {
            case FMTITEM_TEXT:
                out += textOf(store, item);
                break;
            case FMTITEM_CODE:
                out += codeName(item.a);
                break;
            case FMTITEM_ATTRIBUTE:
                out += (item.a & 1) ? "attr(" + hex(0x04000000) + ")"
                                    : "attr(" + std::to_string(item.b) + ")";
                break;
            case FMTITEM_USERVALUE:
                out += "user(" + std::to_string(item.a) + ")";
                break;
            case FMTITEM_SECTION:
                out += "s" + std::to_string(item.b) + ":";
                break;
            case FMTITEM_END:
                out += "end";
                break;
            case FMTITEM_CONDITION: {
                const uint32_t op = item.a & FMTCOND_OPERATOR_MASK;
                // Only the comparing operators take an operand. The bound on k matters when
                // maxItems cut the run right after a condition; the operand is then missing from
                // items and shows as "?".
                const bool hasOperand =
                    op >= FMTCOND_LT && op <= FMTCOND_NE && k + 1 < items.size();
                out += conditionOf(store, item, hasOperand ? &items[k + 1] : nullptr);
                // The value item is skipped only if it really is one. Another type leaves "?" in
                // the condition and is described in its own right on the next turn.
                if (hasOperand && items[k + 1].type == FMTITEM_VALUE)
                    ++k;  // shown with the condition
                break;
            }
            default:
                // A value item that does not follow a comparing condition also lands here and
                // shows its type number.
                out += "item(" + hex(item.type) + ")";
                break;
        }
    }
    return out;
}

}  // namespace qtx::notation
