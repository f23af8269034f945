// ISO 8601 writers and the zone step on broken-down fields.
#include "datetime/iso.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "qtxfmt.h"
#include "qtxut_host.h"

namespace {

using qtx::datetime::offsetFields;

// Runs tables of inputs through the ISO text writers and through the quarter-hour zone step and
// compares the results with literal expected values. The writer tests share one path: a writer
// fills a marked buffer, the length it returns picks out the text, narrow turns that into a
// std::string, and the rest of the buffer must still hold the mark. The step tests send a Fields
// value through offset and compare the moved copy. The last tests set the host's zone before each
// call, because the functions they exercise take no offset argument.
std::string narrow(const FMTWCHAR *text, uint32_t length) {
    std::string s;
    for (uint32_t i = 0; i < length; ++i) s += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    return s;
}

// A buffer filled with a sentinel, to see that nothing lands past `length`.
struct Sentinel {
    static constexpr FMTWCHAR kMark = 0xBEEF;
    std::vector<FMTWCHAR> buffer = std::vector<FMTWCHAR>(128, kMark);
    // An index at or past the 128 units of the buffer passes without a check, so the expected
    // texts must stay shorter than that.
    bool untouchedFrom(uint32_t index) const {
        for (size_t i = index; i < buffer.size(); ++i)
            if (buffer[i] != kMark) return false;
        return true;
    }
};

TEST(IsoWriters, PadNonNegative) {
    // The digit count is a minimum width and never cuts: 12345 in 4 digits keeps all five, and 0
    // in 0 digits still gives one "0".
    struct Row {
        uint32_t value, digits;
        const char *text;
    } rows[] = {
        {7, 2, "07"},
        {12345, 4, "12345"},
        {0, 0, "0"},
        {0, 3, "000"},
        {4294967295u, 0, "4294967295"},
        {42, 12, "000000000042"},
    };
    for (const Row &r : rows) {
        Sentinel s;
        uint32_t n = FMTPadNonNegitow(s.buffer.data(), r.value, r.digits);
        EXPECT_EQ(narrow(s.buffer.data(), n), r.text) << r.value << " in " << r.digits;
        // The check starts at n itself, so a terminating zero after the text would fail it: the
        // writer reports a length and ends nothing.
        EXPECT_TRUE(s.untouchedFrom(n));
    }
}

TEST(IsoWriters, ZoneDesignator) {
    // Offsets count quarter hours: 57 is 14 * 4 + 1, hence +14:15, and -2 keeps its sign although
    // the hour is 00. INT32_MIN has no positive counterpart in 32 bits, yet its magnitude
    // 2147483648 / 4 must come out as 536870912 hours.
    struct Row {
        int32_t quarters;
        const char *text;
    } rows[] = {
        {0, "Z"},        {4, "+01:00"},  {-2, "-00:30"},   {22, "+05:30"},
        {-14, "-03:30"}, {57, "+14:15"}, {400, "+100:00"}, {INT32_MIN, "-536870912:00"},
    };
    for (const Row &r : rows) {
        Sentinel s;
        uint32_t n = FMTISOTimezone(s.buffer.data(), r.quarters);
        EXPECT_EQ(narrow(s.buffer.data(), n), r.text) << r.quarters;
        EXPECT_TRUE(s.untouchedFrom(n));
        EXPECT_LE(n, qtx::datetime::kIsoZoneMax);
    }
}

TEST(IsoWriters, Date) {
    struct Row {
        uint32_t year, month, day;
        const char *text;
    } rows[] = {
        {1982, 6, 7, "1982-06-07"},
        {987, 1, 2, "0987-01-02"},
        {12345, 12, 31, "12345-12-31"},
        {0, 0, 0, "0000-00-00"},
    };
    for (const Row &r : rows) {
        Sentinel s;
        uint32_t n = FMTISODate(s.buffer.data(), r.year, r.month, r.day);
        EXPECT_EQ(narrow(s.buffer.data(), n), r.text);
        EXPECT_TRUE(s.untouchedFrom(n));
    }
    Sentinel s;
    // The largest 32-bit value has ten digits, so three of them and two hyphens make 32
    // characters, and the declared maximum must be met exactly.
    uint32_t n = FMTISODate(s.buffer.data(), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(n, qtx::datetime::kIsoDateMax);
    EXPECT_TRUE(s.untouchedFrom(n));
}

// The bounded writers cut their text at the room they are given.
TEST(IsoWriters, CutAtTheRoomGiven) {
    // The date has 10 characters and the zone 6, so rooms 0 to 12 cover nothing at all, every cut,
    // the exact fit and spare room. With room 3 the zone is "-05".
    for (uint32_t room = 0; room <= 12; ++room) {
        Sentinel s;
        uint32_t n = qtx::datetime::writeIsoDate(s.buffer.data(), room, 1982, 6, 7);
        EXPECT_EQ(n, std::min(room, 10u));
        EXPECT_EQ(narrow(s.buffer.data(), n), std::string("1982-06-07").substr(0, n));
        EXPECT_TRUE(s.untouchedFrom(room));
        Sentinel z;
        n = qtx::datetime::writeIsoZone(z.buffer.data(), room, -22);
        EXPECT_EQ(narrow(z.buffer.data(), n), std::string("-05:30").substr(0, n));
        EXPECT_TRUE(z.untouchedFrom(room));
    }
}

// The members stand in the order of the offsetFields arguments. Weekdays run from 0 for Monday to
// 6 for Sunday.
struct Fields {
    int32_t year, month, day, weekday, hour, minute;
    bool operator==(const Fields &o) const {
        return year == o.year && month == o.month && day == o.day && weekday == o.weekday &&
               hour == o.hour && minute == o.minute;
    }
};

std::ostream &operator<<(std::ostream &os, const Fields &f) {
    return os << f.year << "-" << f.month << "-" << f.day << " wd" << f.weekday << " " << f.hour
              << ":" << f.minute;
}

// Takes the fields by value because the step changes them in place through pointers; the row of
// the caller stays as it was.
Fields offset(int32_t q, Fields f) {
    offsetFields(q, &f.year, &f.month, &f.day, &f.weekday, &f.hour, &f.minute);
    return f;
}

TEST(ZoneStep, MovesFieldsAcrossDaysMonthsAndYears) {
    // The weekday is stepped on its own and not worked out from the date: 7 June 2001 is given as
    // 6 and wraps to 0. Century years separate the leap rules, as 2000 has a 29 February and 1900
    // has none. For 57 quarters, 10:50 plus 14:15 is 25:05, so 1:05 on the next day. An offset of
    // 0 must return even senseless fields unchanged, without normalising them.
    struct Row {
        int32_t q;
        Fields before, after;
    } rows[] = {
        // east
        {4, {2000, 2, 28, 0, 23, 30}, {2000, 2, 29, 1, 0, 30}},
        {4, {1900, 2, 28, 2, 23, 30}, {1900, 3, 1, 3, 0, 30}},
        {4, {1999, 12, 31, 4, 23, 30}, {2000, 1, 1, 5, 0, 30}},
        {4, {2001, 6, 7, 6, 23, 0}, {2001, 6, 8, 0, 0, 0}},
        {3, {2001, 6, 7, 3, 10, 50}, {2001, 6, 7, 3, 11, 35}},
        {57, {2001, 6, 7, 3, 10, 50}, {2001, 6, 8, 4, 1, 5}},
        // west
        {-4, {2000, 3, 1, 2, 0, 30}, {2000, 2, 29, 1, 23, 30}},
        {-4, {1900, 3, 1, 3, 0, 30}, {1900, 2, 28, 2, 23, 30}},
        {-4, {2000, 1, 1, 5, 0, 30}, {1999, 12, 31, 4, 23, 30}},
        {-4, {2001, 6, 4, 0, 0, 0}, {2001, 6, 3, 6, 23, 0}},
        {-1, {2001, 6, 7, 3, 10, 10}, {2001, 6, 7, 3, 9, 55}},
        {-22, {2001, 6, 7, 3, 5, 0}, {2001, 6, 6, 2, 23, 30}},
        // no change
        {0, {-5, 77, 99, 42, -3, 1000}, {-5, 77, 99, 42, -3, 1000}},
    };
    for (const Row &r : rows) EXPECT_EQ(offset(r.q, r.before), r.after) << "q " << r.q;
}

// Formats without a date hand over all-zero date fields: west of UTC the clock
// wraps, but there is no previous day or month to take, and none is read.
TEST(ZoneStep, WithoutADateOnlyTheClockMovesBack) {
    EXPECT_EQ(offset(-4, {0, 0, 0, 0, 0, 30}), (Fields{0, 0, 0, 0, 23, 30}));
    // A day of 1 with month 0 stays 1, although the clock wraps from 0:00 to 23:30.
    EXPECT_EQ(offset(-2, {0, 0, 1, 0, 0, 0}), (Fields{0, 0, 1, 0, 23, 30}));
    EXPECT_EQ(offset(-4, {0, 0, 0, 0, 5, 0}), (Fields{0, 0, 0, 0, 4, 0}));
}

// Fields out of their ranges (untrusted callers) read no month length out of
// bounds and stay defined.
TEST(ZoneStep, OutOfRangeFieldsAreSafe) {
    // An offset of 95 quarters is one short of a full day, and the two extremes would overflow if
    // they were negated or multiplied carelessly in 32 bits.
    for (int32_t q : {-95, -4, -1, 1, 4, 95, INT32_MAX, INT32_MIN})
        for (int32_t month : {-1, 0, 13, 15, INT32_MAX, INT32_MIN})
            for (int32_t value : {0, 1, INT32_MAX, INT32_MIN}) {
                Fields f{value, month, value, value, value, value};
                offset(q, f);  // sanitizers watch for out-of-bounds reads and overflow
            }
}

// The exported time writers and the zone step ask the host for its offset.
class HostZone : public ::testing::Test {
  protected:
    // The offset set in the host outlives a test, so it goes back to 0 for whichever test runs
    // next.
    void TearDown() override { UTSetTimezone(0); }
};

TEST_F(HostZone, TimeWritersCarryTheHostsDesignator) {
    struct Row {
        int32_t quarters;
        const char *dateTime;
        const char *time;
    } rows[] = {
        {0, "1982-06-07T09:05:00Z", "09:05:00Z"},
        {8, "1982-06-07T09:05:00+02:00", "09:05:00+02:00"},
        {-22, "1982-06-07T09:05:00-05:30", "09:05:00-05:30"},
    };
    // The clock reads 09:05:00 in every row: the writers append the designator and do not shift
    // the time by it.
    for (const Row &r : rows) {
        UTSetTimezone(r.quarters);
        Sentinel s;
        uint32_t n = FMTISODateTime(s.buffer.data(), 1982, 6, 7, 9, 5, 0);
        EXPECT_EQ(narrow(s.buffer.data(), n), r.dateTime);
        EXPECT_TRUE(s.untouchedFrom(n));
        Sentinel t;
        n = FMTISOTime(t.buffer.data(), 9, 5, 0);
        EXPECT_EQ(narrow(t.buffer.data(), n), r.time);
        EXPECT_TRUE(t.untouchedFrom(n));
    }
    UTSetTimezoneUnchecked(INT32_MIN);
    Sentinel s;
    // Six ten-digit fields, four separators inside the date and the time, the T between them and
    // the 13 characters of "-536870912:00" add up to 78, which still leaves marked units in the
    // buffer of 128.
    uint32_t n = FMTISODateTime(s.buffer.data(), 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                0xFFFFFFFFu, 0xFFFFFFFFu);
    EXPECT_EQ(n, qtx::datetime::kIsoDateTimeMax);
    EXPECT_TRUE(s.untouchedFrom(n));
}

TEST_F(HostZone, OffsetTimeUsesTheHostsOffset) {
    UTSetTimezone(4);
    Fields f{1999, 12, 31, 4, 23, 30};
    FMTOffsetTime(&f.year, &f.month, &f.day, &f.weekday, &f.hour, &f.minute);
    EXPECT_EQ(f, (Fields{2000, 1, 1, 5, 0, 30}));
    UTSetTimezone(0);
    // This call works on the fields already moved by the first one, so an offset of 0 has to leave
    // them as they are.
    FMTOffsetTime(&f.year, &f.month, &f.day, &f.weekday, &f.hour, &f.minute);
    EXPECT_EQ(f, (Fields{2000, 1, 1, 5, 0, 30}));
}

}  // namespace
