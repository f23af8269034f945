/*
 * Parsing of the values and option arguments the subcommands take: numbers,
 * integers, ISO dates and times, zone offsets, hex bytes; and the shortest
 * text of a double.
 */
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qtx::cli {

// A word an option takes and the number it stands for.
struct NamedValue {
    std::string_view name;
    uint32_t value;
};

// The value of the entry of names called name; false when there is none.
template <std::size_t N>
bool lookUpName(const NamedValue (&names)[N], std::string_view name, uint32_t &value) {
    for (const auto &entry : names) {
        if (entry.name == name) {
            value = entry.value;
            return true;
        }
    }
    return false;
}

// The text without the spaces and tabs around it (and a line's '\r').
inline std::string_view trimmedValue(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// A finite decimal number ("1234.5", "-1.5e3", "+2"), nothing else around it:
// "inf", "nan" and numbers past the double's range ("1e400") are refused.
// Inline: it runs for every value of the commands.
inline bool parseNumber(std::string_view text, double &value) {
    text = trimmedValue(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // NaN and the infinities are no numbers a format can show, as 1e400 is
    // none (from_chars refuses it as out of range).
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// A decimal integer (or 0x hex) within [low, high].
bool parseInteger(std::string_view text, int64_t low, int64_t high, int64_t &value);

struct CivilDateTime {
    bool hasDate = false;
    bool hasTime = false;
    int64_t year = 0, month = 0, day = 0;  // a day of the calendar read in
    double secondsOfDay = 0.0;             // 0 .. 86400
};

// The calendar dates are read in: the Gregorian one, or the one of the 1900
// date system, which also has a 29 February 1900.
enum class Calendar { Gregorian, Spreadsheet1900 };

enum class CivilRead {
    Ok,
    NotCivil,    // not a date or time at all
    NoSuchDate,  // a date the calendar does not have, such as 2023-02-29
};

// "2024-03-01", "2024-03-01T13:30", "2024-03-01 13:30:15", "13:30", "13:30:15.5".
CivilRead parseCivil(std::string_view text, Calendar calendar, CivilDateTime &out);

// The days of a month (1..12) of a year in the Gregorian calendar.
int64_t daysInMonth(int64_t year, int64_t month);

// True for 29 February 1900, the day only the 1900 date system counts.
bool isLeapDay1900(const CivilDateTime &when);

// The Julian day number of a proleptic Gregorian date.
int64_t julianDayOfCivil(int64_t year, int64_t month, int64_t day);

// The serial value of a date and time in the date system of dateBase (the
// Julian day of serial 0) and dateFlags (bit 0: the 1900 system's leap day,
// which also reads 29 February 1900 as serial 60).
double serialOfCivil(const CivilDateTime &when, uint32_t dateBase, uint32_t dateFlags);

// "+01:00", "-05:30", "Z": quarter hours east of UTC (minutes a multiple of 15).
bool parseZone(std::string_view text, int32_t &quarters);

// "45 15 00 00", "45150000", "0x4515": bytes, first byte first.
bool parseHexBytes(std::string_view text, std::vector<uint8_t> &bytes);

// The shortest text that reads back as value: fixed notation from 1e-6 to
// 1e21, scientific beyond.
std::string formatDouble(double value);

}  // namespace qtx::cli
