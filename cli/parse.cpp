// Value and option parsing; see parse.h.
#include "cli/parse.h"

#include <cassert>
#include <charconv>
#include <cmath>

namespace qtx::cli {

namespace {

// Turns command-line text into integers, dates, times, zones and bytes, and doubles back into
// text. The parsers trim the text, check its shape by position and report failure through their
// result, leaving the message to the caller. A date goes through parseCivil into a CivilDateTime,
// which serialOfCivil turns into a serial by way of a Julian day number. Output arguments may
// already have been written when a parse fails, so they count only on success.
std::string_view trimmed(std::string_view text) { return trimmedValue(text); }

// Exactly `digits` decimal digits at text[at..].
bool fixedDigits(std::string_view text, std::size_t at, std::size_t digits, int64_t &value) {
    // Checked first, so a short text fails before any index is used.
    if (text.size() < at + digits) return false;
    value = 0;
    for (std::size_t k = at; k < at + digits; ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        value = value * 10 + (text[k] - '0');
    }
    return true;
}

bool allDigits(std::string_view text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return !text.empty();
}

// "HH:MM" or "HH:MM:SS" or "HH:MM:SS.fff".
bool parseClock(std::string_view text, double &seconds) {
    int64_t hour = 0, minute = 0, second = 0;
    if (!fixedDigits(text, 0, 2, hour) || text.size() < 5 || text[2] != ':' ||
        !fixedDigits(text, 3, 2, minute))
        return false;
    double fraction = 0.0;
    if (text.size() > 5) {
        if (text[5] != ':' || !fixedDigits(text, 6, 2, second)) return false;
        if (text.size() > 8) {
            // A fraction of a second: digits only (no exponent, no sign).
            if (text[8] != '.' || !allDigits(text.substr(9))) return false;
            // "12:30:15.25" gives ".25", which becomes "0.25" for parseNumber.
            const std::string digits = "0" + std::string(text.substr(8));
            if (!parseNumber(digits, fraction)) return false;
        }
    }
    // Hour 24 passes here only for the end of the day: 24:00:00 is 86400 seconds and is taken,
    // 24:00:01 is 86401 and fails the last test.
    if (hour > 24 || minute > 59 || second > 59) return false;
    seconds = static_cast<double>(hour * 3600 + minute * 60 + second) + fraction;
    return seconds <= 86400.0;
}

}  // namespace

bool parseInteger(std::string_view text, int64_t low, int64_t high, int64_t &value) {
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // Needs a digit's room after the prefix: a bare "0x" stays decimal and fails at the "x".
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text has to be used up, so "12a" fails. from_chars takes no sign for an unsigned
    // type, so a second sign as in "+-5" fails too.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    // Up to 2^62 the magnitude fits int64_t with either sign, so the cast and the negation cannot
    // overflow.
    if (magnitude > (1ull << 62)) return false;
    value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return value >= low && value <= high;
}

CivilRead parseCivil(std::string_view text, Calendar calendar, CivilDateTime &out) {
    text = trimmed(text);
    out = CivilDateTime{};
    // No date is five characters long or has ':' in third place, so these are clock times or
    // nothing: "12345" ends as NotCivil.
    if (text.size() == 5 || (text.size() >= 8 && text[2] == ':')) {
        out.hasTime = true;
        return parseClock(text, out.secondsOfDay) ? CivilRead::Ok : CivilRead::NotCivil;
    }
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return CivilRead::NotCivil;
    if (!fixedDigits(text, 0, 4, out.year) || !fixedDigits(text, 5, 2, out.month) ||
        !fixedDigits(text, 8, 2, out.day))
        return CivilRead::NotCivil;
    out.hasDate = true;
    if (text.size() > 10) {
        out.hasTime = true;
        if ((text[10] != 'T' && text[10] != ' ') || !parseClock(text.substr(11), out.secondsOfDay))
            return CivilRead::NotCivil;
    }
    // The shape was right, so a wrong month or day is NoSuchDate rather than NotCivil. The month
    // is checked before daysInMonth, which indexes a table with it.
    if (out.month < 1 || out.month > 12 || out.day < 1) return CivilRead::NoSuchDate;
    // 29 February 1900 is accepted only in the 1900 spreadsheet calendar; otherwise that February
    // has 28 days.
    const bool leapDay1900 = calendar == Calendar::Spreadsheet1900 && isLeapDay1900(out);
    if (out.day > daysInMonth(out.year, out.month) && !leapDay1900) return CivilRead::NoSuchDate;
    return CivilRead::Ok;
}

// Gregorian rule: February has 28 days in 1900, 29 in 2000 and 29 in 2024.
int64_t daysInMonth(int64_t year, int64_t month) {
    assert(month >= 1 && month <= 12);
    constexpr int64_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool isLeapDay1900(const CivilDateTime &when) {
    return when.hasDate && when.year == 1900 && when.month == 2 && when.day == 29;
}

int64_t julianDayOfCivil(int64_t year, int64_t month, int64_t day) {
    // Days from 1970-01-01 by the civil-from-days inverse (era of 400 years).
    year -= month <= 2;
    // Division rounds towards zero, so a negative year is moved down first: January of year 0
    // counts as year -1 and falls in era -1, year 399.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months count from March, which puts the leap day at the year's end: 1 March is day 0 and 1
    // January day 306.
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, era 4 and day 135080 give 584388 + 135080 - 719468 = 0, hence 2440588.
    return era * 146097 + dayOfEra - 719468 + 2440588;
}

double serialOfCivil(const CivilDateTime &when, uint32_t dateBase, uint32_t dateFlags) {
    const double time = when.secondsOfDay / 86400.0;
    // A time alone is a fraction of a day: 13:30 is 48600 / 86400 = 0.5625.
    if (!when.hasDate) return time;
    // The 1900 system counts a 29 February 1900 that never was: its serial
    // follows 28 February, and every later day is one serial further on.
    constexpr int64_t kFebruary28th1900 = 2415079;
    const bool leapDay = isLeapDay1900(when);
    const int64_t day =
        leapDay ? kFebruary28th1900 : julianDayOfCivil(when.year, when.month, when.day);
    // With base 2415020 and the flag set, 28 February 1900 is 59, the 29th is 59 + 1 = 60 and 1
    // March is 60 + 1 = 61. Without the flag nothing is added.
    const int64_t step = (dateFlags & 1) && (leapDay || day > kFebruary28th1900) ? 1 : 0;
    return static_cast<double>(day - static_cast<int64_t>(dateBase) + step) + time;
}

bool parseZone(std::string_view text, int32_t &quarters) {
    text = trimmed(text);
    if (text == "Z" || text == "z") {
        quarters = 0;
        return true;
    }
    int64_t hours = 0, minutes = 0;
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':' ||
        !fixedDigits(text, 1, 2, hours) || !fixedDigits(text, 4, 2, minutes))
        return false;
    // Offsets are kept in quarter hours, so the minutes can only be 00, 15, 30 or 45: "+05:30" is
    // 5 * 4 + 2 = 22, "-05:30" is -22.
    if (hours > 23 || minutes % 15 != 0 || minutes > 45) return false;
    const int32_t magnitude = static_cast<int32_t>(hours * 4 + minutes / 15);
    quarters = text[0] == '-' ? -magnitude : magnitude;
    return true;
}

bool parseHexBytes(std::string_view text, std::vector<uint8_t> &bytes) {
    text = trimmed(text);
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    bytes.clear();
    std::string digits;
    for (char c : text) {
        // Separators may stand anywhere, even inside a byte: "0A:1b" and "0 A1b" both give 0A 1b.
        if (c == ' ' || c == ':' || c == '_') continue;
        digits.push_back(c);
    }
    if (digits.empty() || digits.size() % 2 != 0) return false;
    for (std::size_t k = 0; k < digits.size(); k += 2) {
        unsigned byte = 0;
        // The end is checked as well, since from_chars would take "1g" as 1 and stop.
        const auto [end, ec] = std::from_chars(digits.data() + k, digits.data() + k + 2, byte, 16);
        if (ec != std::errc() || end != digits.data() + k + 2) return false;
        bytes.push_back(static_cast<uint8_t>(byte));
    }
    return true;
}

std::string formatDouble(double value) {
    char text[400];
    const double magnitude = std::fabs(value);
    // Fixed notation for everyday sizes: 1e20 is written out in full, 1e21 as "1e+21". NaN fails
    // each comparison and takes the other form.
    const bool fixed = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto result =
        fixed ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed)
              : std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace qtx::cli
