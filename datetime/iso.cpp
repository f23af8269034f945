// ISO 8601 extended-format text (dates, times, zone designators) and the
// zone step that moves broken-down fields into the host's time zone.
#include "datetime/iso.h"

#include <algorithm>

#include "datetime/calendar.h"

namespace qtx::datetime {
namespace {

// Returns the number of characters stored, 0 when the room is used up, so callers can add the
// result to their length without a test of their own.
uint32_t putChar(FMTWCHAR *out, uint32_t room, FMTWCHAR ch) {
    if (room == 0) return 0;
    *out = ch;
    return 1;
}

// Appends a piece written by `write(out, room)` after `length` characters.
template <typename Write>
void append(FMTWCHAR *out, uint32_t room, uint32_t &length, Write write) {
    // Needs length <= room, or room - length would wrap to a huge unsigned room. It stays true
    // because each writer passed in returns at most the room it was given.
    length += write(out + length, room - length);
}

}  // namespace

// `digits` is a minimum width, not a limit: 7 with 2 digits gives "07", while 12345 with 4 gives
// all of "12345". When the room is short the leading characters stay and the last digits are
// dropped. No terminator is written; the caller works from the returned count.
uint32_t writePadded(FMTWCHAR *out, uint32_t room, uint32_t value, uint32_t digits) {
    // Lowest digit first into a local, then out in reading order.
    char reversed[kPaddedMaxDigits];
    uint32_t count = 0;
    // The test comes after the body so that 0 still yields one digit.
    do {
        reversed[count++] = static_cast<char>('0' + value % 10u);
        value /= 10u;
    } while (value != 0);
    uint32_t length = 0;
    for (uint32_t pad = count; pad < digits && length < room; ++pad) out[length++] = '0';
    while (count > 0 && length < room) out[length++] = static_cast<FMTWCHAR>(reversed[--count]);
    return length;
}

// The fields are not checked: month 0 is written as "00", and a year above 9999 takes more than
// four characters, leaving less room for the month and day.
uint32_t writeIsoDate(FMTWCHAR *out, uint32_t room, uint32_t year, uint32_t month, uint32_t day) {
    uint32_t length = 0;
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return writePadded(o, r, year, 4); });
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return putChar(o, r, '-'); });
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return writePadded(o, r, month, 2); });
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return putChar(o, r, '-'); });
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return writePadded(o, r, day, 2); });
    return length;
}

// The hour can be an elapsed count, so it may run past two digits; the minute and second then get
// what room is left.
uint32_t writeIsoClock(FMTWCHAR *out, uint32_t room, uint32_t hour, uint32_t minute,
                       uint32_t second) {
    uint32_t length = 0;
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return writePadded(o, r, hour, 2); });
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return putChar(o, r, ':'); });
    append(out, room, length,
           [&](FMTWCHAR *o, uint32_t r) { return writePadded(o, r, minute, 2); });
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return putChar(o, r, ':'); });
    append(out, room, length,
           [&](FMTWCHAR *o, uint32_t r) { return writePadded(o, r, second, 2); });
    return length;
}

// Quarter hours split into hours and minutes: -14 gives a = 14, 14 / 4 = 3 and (14 % 4) * 15 = 30,
// so "-03:30".
uint32_t writeIsoZone(FMTWCHAR *out, uint32_t room, int32_t tzQuarters) {
    if (tzQuarters == 0) return putChar(out, room, 'Z');
    // The magnitude in unsigned arithmetic, so that INT32_MIN has one too.
    uint32_t a =
        tzQuarters < 0 ? 0u - static_cast<uint32_t>(tzQuarters) : static_cast<uint32_t>(tzQuarters);
    uint32_t length = putChar(out, room, tzQuarters < 0 ? '-' : '+');
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return writePadded(o, r, a / 4, 2); });
    append(out, room, length, [&](FMTWCHAR *o, uint32_t r) { return putChar(o, r, ':'); });
    append(out, room, length,
           [&](FMTWCHAR *o, uint32_t r) { return writePadded(o, r, (a % 4) * 15, 2); });
    return length;
}

namespace {

// East of UTC: forward by the offset, carrying at most one day. Fields compare
// as unsigned numbers; a month of 0 has length 0.
void offsetForward(uint32_t q, uint32_t &year, uint32_t &month, uint32_t &day, uint32_t &weekday,
                   uint32_t &hour, uint32_t &minute) {
    // With q = 22 (5 h 30 min), 31 December 2023 20:45 gets minute 75, which becomes 15 with hour
    // 21; 21 + 5 = 26 becomes 2 on day 32, then 1 January 2024.
    minute += (q % 4u) * 15u;
    if (minute >= 60u) {
        minute -= 60u;
        hour += 1u;
    }
    hour += q / 4u;
    if (hour >= 24u) {
        hour -= 24u;
        day += 1u;
        weekday += 1u;
    }
    // The length must be read before the month moves on, since it is the old month's days that are
    // taken off.
    uint32_t length = static_cast<uint32_t>(gregorianMonthLength(year, month));
    if (day > length) {
        day -= length;
        month += 1u;
    }
    weekday %= 7u;
    if (month > 12u) {
        month -= 12u;
        year += 1u;
    }
}

// West of UTC: back by the offset, carrying at most one day. Without a date
// (month 0) there is no previous day to go to: only the clock moves.
void offsetBackward(int64_t q, int64_t &year, int64_t &month, int64_t &day, int64_t &weekday,
                    int64_t &hour, int64_t &minute) {
    // q is negative here, and / and % truncate toward zero, so both parts are zero or negative:
    // -14 gives -30 minutes and -3 hours. From 1 March 2024 01:10, m = -20 becomes 40 and h goes
    // 1, 0, -3, then 21 on the day before.
    int64_t m = minute + (q % 4) * 15;
    int64_t h = hour;
    if (m < 0) {
        m += 60;
        h -= 1;
    }
    h += q / 4;
    if (h < 0) {
        h += 24;
        if (month != 0) {
            day -= 1;
            weekday = weekday == 0 ? 6 : weekday - 1;
        }
    }
    // Day 0 stands for the last day of the previous month: 0 March 2024 becomes 29 February.
    // January is handled apart because month - 1 would be 0, which has no days. The test looks at
    // the day itself, so a day that came in as 0 steps back too.
    if (month != 0 && day == 0) {
        day = month == 1 ? 31 : gregorianMonthLength(year, month - 1);
        month -= 1;
        if (month == 0) {
            month = 12;
            year -= 1;
        }
    }
    minute = m;
    hour = h;
}

}  // namespace

// An offset of 0 leaves the fields untouched. Otherwise they are worked on in copies and all six
// are stored back, so every pointer must be valid.
void offsetFields(int32_t q, int32_t *year, int32_t *month, int32_t *day, int32_t *weekday,
                  int32_t *hour, int32_t *minute) {
    if (q > 0) {
        uint32_t f[6] = {static_cast<uint32_t>(*year), static_cast<uint32_t>(*month),
                         static_cast<uint32_t>(*day),  static_cast<uint32_t>(*weekday),
                         static_cast<uint32_t>(*hour), static_cast<uint32_t>(*minute)};
        offsetForward(static_cast<uint32_t>(q), f[0], f[1], f[2], f[3], f[4], f[5]);
        *year = static_cast<int32_t>(f[0]);
        *month = static_cast<int32_t>(f[1]);
        *day = static_cast<int32_t>(f[2]);
        *weekday = static_cast<int32_t>(f[3]);
        *hour = static_cast<int32_t>(f[4]);
        *minute = static_cast<int32_t>(f[5]);
    } else if (q < 0) {
        // Signed 64-bit copies let the borrow tests see values below zero, and subtracting from
        // any 32-bit field cannot overflow.
        int64_t f[6] = {*year, *month, *day, *weekday, *hour, *minute};
        offsetBackward(q, f[0], f[1], f[2], f[3], f[4], f[5]);
        // Back into 32 bits as the wrapped two's-complement value.
        *year = static_cast<int32_t>(static_cast<uint32_t>(f[0]));
        *month = static_cast<int32_t>(static_cast<uint32_t>(f[1]));
        *day = static_cast<int32_t>(static_cast<uint32_t>(f[2]));
        *weekday = static_cast<int32_t>(static_cast<uint32_t>(f[3]));
        *hour = static_cast<int32_t>(static_cast<uint32_t>(f[4]));
        *minute = static_cast<int32_t>(static_cast<uint32_t>(f[5]));
    }
}

// The zone is only appended as a label; the fields must already have been moved by the same
// offset, as FMTFormatDateTime does with FMTOffsetTime before it gets here.
void putIsoText(bool withDate, bool withTime, int32_t year, int32_t month, int32_t day,
                int64_t hour, int32_t minute, int32_t second, format::TextWriter &out) {
    // An elapsed hour count past 32 bits (a span of over 490,000 years) keeps
    // its low 32 bits: the clock's text has room for ten digits.
    auto u = [](int64_t n) { return static_cast<uint32_t>(n); };
    FMTWCHAR iso[kIsoDateTimeMax];
    uint32_t n = 0;
    if (withDate) n += writeIsoDate(iso, kIsoDateMax, u(year), u(month), u(day));
    // Stored without a room check, so `iso` must hold kIsoDateMax, this character and kIsoTimeMax
    // together.
    if (withDate && withTime) iso[n++] = 'T';
    if (withTime) {
        // The zone's room is held back from the clock, so a long hour count cannot crowd out the
        // designator.
        n += writeIsoClock(iso + n, kIsoTimeMax - kIsoZoneMax, u(hour), u(minute), u(second));
        n += writeIsoZone(iso + n, kIsoZoneMax, UTGetTimezone());
    }
    out.putRun(iso, n);
}

}  // namespace qtx::datetime

using namespace qtx::datetime;

// The room is the larger of the two widths, so neither wide padding nor a long value is cut. The
// caller's buffer must hold the result, which has no terminator.
extern "C" QTXFMT_API uint32_t FMTPadNonNegitow(FMTWCHAR *text, uint32_t value, uint32_t digits) {
    return writePadded(text, std::max(digits, kPaddedMaxDigits), value, digits);
}

extern "C" QTXFMT_API uint32_t FMTISODate(FMTWCHAR *text, uint32_t year, uint32_t month,
                                          uint32_t day) {
    return writeIsoDate(text, kIsoDateMax, year, month, day);
}

extern "C" QTXFMT_API uint32_t FMTISOTimezone(FMTWCHAR *text, int32_t tzQuarters) {
    return writeIsoZone(text, kIsoZoneMax, tzQuarters);
}

// Here the clock may use the whole room and the zone gets the rest. The time is written as given,
// not shifted to the zone.
extern "C" QTXFMT_API uint32_t FMTISOTime(FMTWCHAR *text, uint32_t hour, uint32_t minute,
                                          uint32_t second) {
    uint32_t length = writeIsoClock(text, kIsoTimeMax, hour, minute, second);
    return length + writeIsoZone(text + length, kIsoTimeMax - length, UTGetTimezone());
}

extern "C" QTXFMT_API uint32_t FMTISODateTime(FMTWCHAR *text, uint32_t year, uint32_t month,
                                              uint32_t day, uint32_t hour, uint32_t minute,
                                              uint32_t second) {
    uint32_t length = writeIsoDate(text, kIsoDateMax, year, month, day);
    text[length++] = 'T';
    return length + FMTISOTime(text + length, hour, minute, second);
}

// Each call shifts the fields again by the host's current offset, so it must run once per value.
extern "C" QTXFMT_API void FMTOffsetTime(int32_t *year, int32_t *month, int32_t *day,
                                         int32_t *weekday, int32_t *hour, int32_t *minute) {
    offsetFields(UTGetTimezone(), year, month, day, weekday, hour, minute);
}
