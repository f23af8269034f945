// ISO 8601 text to serial values; see serial_dates.h.
#include "sheet/serial_dates.h"

namespace qtx::sheet {

namespace {

// Julian day number 2415079 is 28 February 1900, after which the 1900
// system counts a day that never was.
constexpr int64_t kLastDayBeforeLeapDay = 2415079;

// Counts March as month 0, so January and February become months 10 and 11 of the year before and
// a leap day falls at the end of the counted year. For 28 February 1900, a is 1, y 6699 and m 11,
// which gives 2415079.
int64_t julianDayOfCivil(int64_t year, int64_t month, int64_t day) {
    const int64_t a = (14 - month) / 12;
    const int64_t y = year + 4800 - a;
    const int64_t m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

bool isLeap(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonth(int64_t year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : kDays[month - 1];
}

// Reads exactly `count` digits.
bool digits(std::string_view &text, std::size_t count, int &value) {
    // On failure the text is not advanced, though value may already hold the digits read so far,
    // so callers give up at once.
    if (text.size() < count) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    text.remove_prefix(count);
    return true;
}

bool expect(std::string_view &text, char c) {
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

bool timeOfDay(std::string_view &text, double &seconds) {
    int hour = 0, minute = 0, second = 0;
    if (!digits(text, 2, hour) || !expect(text, ':') || !digits(text, 2, minute)) return false;
    // Seconds are optional; once a second colon is there, two digits must follow it.
    if (!text.empty() && text.front() == ':' && (text.remove_prefix(1), !digits(text, 2, second)))
        return false;
    double fraction = 0.0, scale = 0.1;
    if (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9') return false;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            fraction += (text.front() - '0') * scale;
            scale /= 10;
            text.remove_prefix(1);
        }
    }
    // Hour 24 passes, so "24:00:00" gives 86400 seconds, a whole day.
    if (hour > 24 || minute > 59 || second > 59) return false;
    seconds = hour * 3600.0 + minute * 60.0 + second + fraction;
    return true;
}

}  // namespace

bool serialOfIsoText(std::string_view text, const DateBase &dates, double &serial) {
    // The "Z" is only dropped; no time zone shift is made.
    if (!text.empty() && text.back() == 'Z') text.remove_suffix(1);
    // A colon in third place can only be a time, since a date has a digit of its year there. The
    // serial is then just a part of a day: "13:30:00" is 48600 / 86400 = 0.5625.
    if (text.size() >= 3 && text[2] == ':') {
        double seconds = 0.0;
        if (!timeOfDay(text, seconds) || !text.empty()) return false;
        serial = seconds / 86400.0;
        return true;
    }
    int year = 0, month = 0, day = 0;
    if (!digits(text, 4, year) || !expect(text, '-') || !digits(text, 2, month) ||
        !expect(text, '-') || !digits(text, 2, day))
        return false;
    // The month is checked first because daysInMonth indexes its table with it.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    double seconds = 0.0;
    if (!text.empty() && (!expect(text, 'T') || !timeOfDay(text, seconds))) return false;
    if (!text.empty()) return false;
    const int64_t julian = julianDayOfCivil(year, month, day);
    // With the 1900 dates, 28 February 1900 is 2415079 - 2415020 = 59 and 1 March is 60 + 1 = 61,
    // so 60 stays free for the day that never was.
    const int64_t leapDay = (dates.flags & 1) && julian > kLastDayBeforeLeapDay ? 1 : 0;
    serial = static_cast<double>(julian - static_cast<int64_t>(dates.base) + leapDay) +
             seconds / 86400.0;
    return true;
}

}  // namespace qtx::sheet
