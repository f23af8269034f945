// FMTFormatDateTime: a date, a time or both from a flag word that chooses the
// pieces (weekday, day, month, year, time) and a layout word that places them.
// Pieces are built as 8-bit text, then joined into at most 79 characters and
// a terminator.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "datetime/calendar.h"
#include "datetime/designator.h"
#include "datetime/iso.h"
#include "format/options.h"
#include "format/writer.h"
#include "platform/print8.h"
#include "qtxfmt.h"

namespace qtx::datetime {
namespace {

constexpr uint32_t kTextRoom = FMTDATETIME_ROOM;  // characters of `text`, terminator included
constexpr uint32_t kWordRoom = 79;   // room the invalid-date and invalid-time words get
constexpr uint32_t kNameRoom = 30;   // names: at most 29 bytes and a terminator
constexpr uint32_t kPieceRoom = 32;  // an 8-bit piece
constexpr uint32_t kSlots = 5;       // output positions 1..5

constexpr uint32_t kTimeForms = FMTDT_TIME_HM | FMTDT_TIME_HMS | FMTDT_TIME_12 | FMTDT_TIME_UNITS;

// ---- Fields ----------------------------------------------------------------

// The fields start at 0001-01-01 01:01:01, weekday 0; the display type
// replaces those it provides.
struct Fields {
    int32_t year = 1, month = 1, day = 1, weekday = 0, hour = 1, minute = 1, second = 1;
};

enum class Conversion { kOk, kInvalidDate, kInvalidTime };

void setClock(uint32_t seconds, Fields &f) {
    uint32_t h = 0, m = 0, s = 0;
    FMTConvertSecondsToTime(seconds, &h, &m, &s);
    f.hour = static_cast<int32_t>(h);
    f.minute = static_cast<int32_t>(m);
    f.second = static_cast<int32_t>(s);
}

uint32_t secondsOfDay(double v) {
    uint32_t hundredths = 0;
    return FMTConvertJulianToSeconds(v, &hundredths);
}

// A time: a whole value counts seconds (a negative one by its magnitude),
// any other value is a time of day.
Conversion convertTime(double v, Fields &f) {
    double whole = std::trunc(v);
    if (v == whole && std::fabs(v) <= 4294967295.0) {
        setClock(static_cast<uint32_t>(std::fabs(v)), f);
    } else {
        setClock(secondsOfDay(v), f);
    }
    if (f.hour > 24 || f.minute > 60 || f.second < 0 || f.second > 60)
        return Conversion::kInvalidTime;
    return Conversion::kOk;
}

bool isDate(const Fields &f) {
    return f.year >= 0 && f.month >= 1 && f.month <= 12 && f.day >= 1 && f.day <= 31;
}

// A date, and with `withTime` its time of day. Day numbers are never
// negative: a value before day 0 is no date. A time of day that rounds to
// 86400 seconds shows as midnight of the next day.
Conversion convertDate(double v, uint32_t dateBase, uint32_t dateFlags, bool withTime, Fields &f) {
    v += static_cast<double>(dateBase);
    if (!(v <= 4026531840.0 && v >= -4026531840.0)) return Conversion::kInvalidDate;  // NaN too
    double whole = std::trunc(v);
    if (whole < 0.0) return Conversion::kInvalidDate;
    uint32_t seconds = withTime ? secondsOfDay(v) : 0;
    if (seconds == 86400u) {
        whole += 1.0;
        seconds = 0;
    }
    FMTConvertJulianToDate(static_cast<uint32_t>(whole), &f.day, &f.month, &f.year, &f.weekday,
                           dateFlags);
    if (withTime) setClock(seconds, f);
    if (!isDate(f)) return Conversion::kInvalidDate;
    return Conversion::kOk;
}

Conversion convert(double v, uint32_t displayType, uint32_t dateBase, uint32_t dateFlags,
                   Fields &f) {
    switch (displayType) {
        case FMTDISP_TIME:
            return convertTime(v, f);
        case FMTDISP_DATE:
            return convertDate(v, dateBase, dateFlags, false, f);
        case FMTDISP_DATETIME:
            return convertDate(v, dateBase, dateFlags, true, f);
        default:
            return Conversion::kOk;  // the starting fields
    }
}

// ---- Positions -------------------------------------------------------------

enum Piece { kWeekday, kMonth, kDay, kYear, kTime, kPieceCount };

// Position 1..5 of each piece, 0 when it is not shown.
struct Positions {
    uint32_t of[kPieceCount] = {};
};

// Five 3-bit fields: weekday, month, day, year, time. Positions 6 and 7 have
// no slot and place nothing.
Positions positionsOfLayout(uint32_t layout) {
    Positions p;
    for (int piece = 0; piece < kPieceCount; ++piece) {
        uint32_t position = (layout >> (3 * piece)) & 7u;
        p.of[piece] = position <= kSlots ? position : 0;
    }
    return p;
}

// With the month as a number the date follows the locale's order: the pieces
// whose layout field is non-zero take positions 1, 2, ... in the order
// weekday, the date pieces by `dateOrder`, time.
Positions positionsInLocaleOrder(uint32_t layout, uint16_t dateOrder) {
    auto shown = [&](Piece piece) { return ((layout >> (3 * piece)) & 7u) != 0; };
    Positions p;
    uint32_t next = 1;
    auto place = [&](Piece piece) {
        if (shown(piece)) p.of[piece] = next++;
    };
    place(kWeekday);
    static constexpr Piece kOrders[3][3] = {
        {kMonth, kDay, kYear}, {kDay, kMonth, kYear}, {kYear, kMonth, kDay}};
    if (dateOrder < 3)
        for (Piece piece : kOrders[dateOrder]) place(piece);
    place(kTime);
    return p;
}

// ---- Pieces ----------------------------------------------------------------

// One 8-bit piece, built with the typed prints, cut at its room.
struct Text8 {
    char bytes[kPieceRoom] = {};
    size_t length = 0;

    size_t room() const { return kPieceRoom - length; }
    Text8 &integer(int32_t value) {
        length += platform::printInt(bytes + length, room(), value);
        return *this;
    }
    Text8 &digits(int32_t value, int count) {
        length += platform::printIntDigits(bytes + length, room(), value, count);
        return *this;
    }
    // A zero byte (no separator in the locale) adds nothing.
    Text8 &character(char c) {
        if (c != '\0') length += platform::printChar(bytes + length, room(), c);
        return *this;
    }
    // A name from the host, fetched with room 30 as the whole piece.
    Text8 &word(uint32_t id) {
        bytes[0] = '\0';
        UTGetString(id, bytes, kNameRoom, 0);
        bytes[kNameRoom - 1] = '\0';
        length = std::strlen(bytes);
        return *this;
    }
    bool empty() const { return length == 0; }
};

// The time piece in one of its six forms, chosen by the four time bits
// together; any other combination gives no time piece.
Text8 timePiece(uint32_t dtFlags, const Fields &f, char separator) {
    int32_t h12 = (f.hour + 11) % 12 + 1;
    Text8 t;
    switch (dtFlags & kTimeForms) {
        case FMTDT_TIME_HM:
            t.integer(f.hour).character(separator).digits(f.minute, 2);
            break;
        case FMTDT_TIME_HMS:
            t.integer(f.hour).character(separator).digits(f.minute, 2);
            t.character(separator).digits(f.second, 2);
            break;
        case FMTDT_TIME_12 | FMTDT_TIME_HM:
            t.integer(h12).character(separator).digits(f.minute, 2).character(' ');
            break;
        case FMTDT_TIME_12 | FMTDT_TIME_HMS:
            t.integer(h12).character(separator).digits(f.minute, 2);
            t.character(separator).digits(f.second, 2).character(' ');
            break;
        case FMTDT_TIME_UNITS | FMTDT_TIME_HM:
            t.integer(f.hour).character('h').digits(f.minute, 2).character('m');
            break;
        case FMTDT_TIME_UNITS | FMTDT_TIME_HMS:
            t.integer(f.hour).character('h').digits(f.minute, 2).character('m');
            t.digits(f.second, 2).character('s');
            break;
        default:
            break;
    }
    return t;
}

bool isMonth(int32_t month) { return month >= 1 && month <= 12; }

Text8 monthPiece(uint32_t dtFlags, const Fields &f) {
    Text8 t;
    if ((dtFlags & FMTDT_MONTH_NAME) != 0) {
        if (isMonth(f.month)) t.word(FMTWORD_MONTH + static_cast<uint32_t>(f.month));
    } else if ((dtFlags & FMTDT_MONTH_SHORT) != 0) {
        if (isMonth(f.month)) t.word(FMTWORD_MONTH_SHORT + static_cast<uint32_t>(f.month));
    } else if ((dtFlags & FMTDT_MONTH_NUMBER) != 0) {
        t.integer(f.month);
    }
    return t;
}

// Four digits with FMTDT_YEAR_4 and for every year outside 1900..1999, so
// that the century is never lost (this holds without a year flag too);
// otherwise two digits with FMTDT_YEAR_2.
Text8 yearPiece(uint32_t dtFlags, const Fields &f) {
    Text8 t;
    bool inCentury = f.year >= 1900 && f.year <= 1999;
    if ((dtFlags & FMTDT_YEAR_4) != 0 || !inCentury) {
        t.digits(f.year, 4);
    } else if ((dtFlags & FMTDT_YEAR_2) != 0) {
        t.digits(f.year % 100, 2);
    }
    return t;
}

Text8 weekdayPiece(uint32_t dtFlags, const Fields &f) {
    Text8 t;
    uint32_t weekday = static_cast<uint32_t>((f.weekday % 7 + 7) % 7);
    if ((dtFlags & FMTDT_WEEKDAY_NAME) != 0) {
        t.word(FMTWORD_WEEKDAY + weekday);
    } else if ((dtFlags & FMTDT_WEEKDAY_SHORT) != 0) {
        t.word(FMTWORD_WEEKDAY_SHORT + weekday);
    }
    return t;
}

char separatorOf(uint32_t dtFlags, const FMTLocaleInfo &loc) {
    if ((dtFlags & FMTDT_MONTH_NUMBER) != 0) return static_cast<char>(loc.dateSeparator);
    if ((dtFlags & FMTDT_SEP_SLASH) != 0) return '/';
    if ((dtFlags & FMTDT_SEP_DASH) != 0) return '-';
    if ((dtFlags & FMTDT_SEP_DOT) != 0) return '.';
    if ((dtFlags & FMTDT_SEP_SPACE) != 0) return ' ';
    return '\0';
}

// ---- The joined text --------------------------------------------------------

bool isDatePiece(const Positions &p, uint32_t position) {
    return position != 0 &&
           (p.of[kDay] == position || p.of[kMonth] == position || p.of[kYear] == position);
}

// The ISO form of the fields by display type; other types give the empty text.
void writeIso(uint32_t displayType, const Fields &f, format::TextWriter &out) {
    const bool both = displayType == FMTDISP_DATETIME || displayType == FMTDISP_DOSDATETIME;
    putIsoText(both || displayType == FMTDISP_DATE, both || displayType == FMTDISP_TIME, f.year,
               f.month, f.day, f.hour, f.minute, f.second, out);
}

// The invalid-date or invalid-time word as the whole text, with room for 78
// characters and its terminator; a word the host made longer is cut there.
void writeWord(uint32_t id, FMTWCHAR *text) {
    FMTWCHAR word[kWordRoom];
    word[0] = 0;
    UTGetWordString(id, word, kWordRoom, 0);
    auto out = format::TextWriter::withTerminator(text, kWordRoom);
    out.putChars(word, kWordRoom - 1);
    out.terminate();
}

}  // namespace
}  // namespace qtx::datetime

using namespace qtx::datetime;

extern "C" QTXFMT_API void FMTFormatDateTime(FMTContext *context, FMTWCHAR *text, double value,
                                             uint32_t displayType, uint32_t dtFlags,
                                             uint32_t layout, uint32_t dateBase, uint32_t dateFlags,
                                             double scale, DAHANDLE options) {
    if (text == nullptr) return;
    // The locale from the context's callback first, the other options from
    // the handle first.
    const qtx::format::OptionReader source{options, context};
    FMTLocaleInfo loc;
    source.read(qtx::format::OptionOrder::CallbackFirst, FMTOPT_LOCALE, &loc, sizeof loc);

    Fields f;
    switch (convert(value * scale, displayType, dateBase, dateFlags, f)) {
        case Conversion::kOk:
            break;
        case Conversion::kInvalidDate:
            writeWord(FMTWORD_INVALID_DATE, text);
            return;
        case Conversion::kInvalidTime:
            writeWord(FMTWORD_INVALID_TIME, text);
            return;
    }

    const char separator = separatorOf(dtFlags, loc);
    const Positions at = (dtFlags & FMTDT_MONTH_NUMBER) != 0
                             ? positionsInLocaleOrder(layout, loc.dateOrder)
                             : positionsOfLayout(layout);

    // Without AM and PM texts the time shows on the 24-hour clock, unless the
    // host asks to keep the 12-hour form.
    if ((source.word(qtx::format::OptionOrder::HandleFirst, FMTOPT_KEEP_12H) & 2u) == 0 &&
        loc.amText[0] == 0 && loc.pmText[0] == 0)
        dtFlags &= ~FMTDT_TIME_12;

    FMTOffsetTime(&f.year, &f.month, &f.day, &f.weekday, &f.hour, &f.minute);

    // The caller's text, cut at 79 characters and its terminator.
    auto out = qtx::format::TextWriter::withTerminator(text, kTextRoom);
    if ((source.word(qtx::format::OptionOrder::HandleFirst, FMTOPT_ISO8601) & 1u) != 0) {
        writeIso(displayType, f, out);
        out.terminate();
        return;
    }

    Text8 pieces[kPieceCount];
    pieces[kTime] = timePiece(dtFlags, f, static_cast<char>(loc.timeSeparator));
    if ((dtFlags & FMTDT_DAY) != 0) pieces[kDay].integer(f.day);
    pieces[kMonth] = monthPiece(dtFlags, f);
    pieces[kYear] = yearPiece(dtFlags, f);
    pieces[kWeekday] = weekdayPiece(dtFlags, f);

    // Later pieces take a shared position from earlier ones, empty or not.
    const Text8 *slots[kSlots + 1] = {};
    for (Piece piece : {kMonth, kDay, kYear, kTime, kWeekday})
        if (at.of[piece] != 0) slots[at.of[piece]] = &pieces[piece];

    for (uint32_t p = 1; p <= kSlots; ++p) {
        if (slots[p] == nullptr || slots[p]->empty()) continue;
        out.putBytes(reinterpret_cast<const uint8_t *>(slots[p]->bytes),
                     static_cast<uint32_t>(slots[p]->length));
        if (p == at.of[kTime] && (dtFlags & FMTDT_TIME_12) != 0) {
            putDesignator(f.hour, loc, out);
        }
        if (isDatePiece(at, p) && isDatePiece(at, p + 1)) {
            if (separator != '\0') out.put(static_cast<unsigned char>(separator));
        } else {
            out.put(' ');
        }
    }
    out.terminate();
}
