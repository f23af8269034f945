// Writers of the date and time codes of number formats, the date parts pass
// and the ISO text.
#include "datetime/codes.h"

#include <cstring>

#include "datetime/designator.h"
#include "datetime/digit_pairs.h"
#include "datetime/iso.h"
#include "format/code_table.h"

namespace qtx::datetime {

using format::TextWriter;

namespace {

constexpr uint32_t kNameChars = 29;  // names are fetched with room 30, terminator included

bool isMonth(int32_t month) { return month >= 1 && month <= 12; }

uint64_t magnitude(int64_t n) {
    return n < 0 ? 0u - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
}

// Decimal digits of n with at least minDigits (zeros in front), '-' first when
// negative. Fields are written with all their digits, so a "two digit" code
// never writes a character past '9' (an elapsed hour count of 100 or more
// shows whole).
void putNumber(TextWriter &out, int64_t n, uint32_t minDigits) {
    if (n >= 0 && n < 100 && minDigits <= 2) {  // most fields: one or two digits
        if (n >= 10 || minDigits == 2) out.put(static_cast<FMTWCHAR>('0' + n / 10));
        out.put(static_cast<FMTWCHAR>('0' + n % 10));
        return;
    }
    if (n < 0) out.put('-');
    char reversed[20];
    uint32_t count = 0;
    uint64_t m = magnitude(n);
    do {
        reversed[count++] = static_cast<char>('0' + m % 10u);
        m /= 10u;
    } while (m != 0);
    for (uint32_t pad = count; pad < minDigits; ++pad) out.put('0');
    while (count > 0) out.put(static_cast<FMTWCHAR>(reversed[--count]));
}

// An 8-bit character of the locale record, widened; a zero byte (no
// separator set) writes nothing rather than a 0 inside the text.
void putByte(TextWriter &out, uint8_t byte) {
    if (byte != 0) out.put(byte);
}

// Hours as codes 0x129 and 0x12a show them; an elapsed count is never put on
// the 12-hour clock.
int64_t shownHour(const DateTimeFields &f, const CodeInputs &in) {
    if ((in.formatFlags & CF_ELAPSED) == 0) return clockHour(static_cast<int32_t>(f.hour), in);
    if (in.displayRules && in.modifier != FC_ELAPSED)
        return clockHour(static_cast<int32_t>(f.hour % 24), in);
    return f.hour;
}

void putAmPm(const DateTimeFields &f, const CodeInputs &in, TextWriter &out) {
    if (putDesignator(f.hour, in.locale, out) && in.userValueOut != nullptr)
        *in.userValueOut = kUserValueWideDesignator;
}

void putMonthName(uint32_t firstId, const DateTimeFields &f, TextWriter &out) {
    if (isMonth(f.month)) out.putWord(firstId + static_cast<uint32_t>(f.month), kNameChars);
}

// A/P and a/p: the one letter of the half of the day, whatever the locale.
void putAmPmLetter(const DateTimeFields &f, bool lower, TextWriter &out) {
    const bool pm = f.hour % 24 >= 12;
    out.put(static_cast<FMTWCHAR>(pm ? (lower ? 'p' : 'P') : (lower ? 'a' : 'A')));
}

constexpr int32_t kPowersOfTen[] = {1, 10, 100, 1000};

// The codes of the notation compiler beyond the stored ones: whole elapsed
// seconds, and the digits of the seconds' fraction one by one.
void writeNotationCode(uint32_t code, DateTimeFields &f, const CodeInputs &in, TextWriter &out) {
    f.timeShown = true;
    if (code == FCX_ELAPSED_SECONDS) {
        const int64_t seconds = int64_t{f.hour} * 3600 + int64_t{f.minute} * 60 + f.second;
        putNumber(out, seconds, in.modifier == FCX_TWO_DIGITS ? 2 : 1);
        return;
    }
    const uint32_t k = f.fractionDigitsWritten++;
    int32_t digit = 0;
    if (k < f.secondDigits) digit = f.secondFraction / kPowersOfTen[f.secondDigits - 1 - k] % 10;
    out.put(static_cast<FMTWCHAR>('0' + digit));
}

// Only the first character of the month's full name.
void putMonthInitial(const DateTimeFields &f, TextWriter &out) {
    if (!isMonth(f.month) || out.full()) return;
    FMTWCHAR name[kNameChars + 1];
    name[0] = 0;
    UTGetWordString(FMTWORD_MONTH + static_cast<uint32_t>(f.month), name, kNameChars + 1, 0);
    if (name[0] != 0) out.put(name[0]);
}

void putWeekdayName(uint32_t firstId, const DateTimeFields &f, TextWriter &out) {
    uint32_t weekday = static_cast<uint32_t>((f.weekday % 7 + 7) % 7);
    out.putWord(firstId + weekday, kNameChars);
}

void putYear4(const DateTimeFields &f, TextWriter &out) { putNumber(out, f.year, 4); }

void putYear2(const DateTimeFields &f, TextWriter &out) {
    putNumber(out, static_cast<int64_t>(magnitude(f.year) % 100u), 2);
}

// Weekday name, ',', month name, ' ', day, ',', ' ', four-digit year.
void putLongDate(const DateTimeFields &f, TextWriter &out) {
    putWeekdayName(FMTWORD_WEEKDAY, f, out);
    out.put(',');
    putMonthName(FMTWORD_MONTH, f, out);
    out.put(' ');
    putNumber(out, f.day, 1);
    out.putAscii(", ");
    putYear4(f, out);
}

// The numeric date in the locale's order with its separator and digit counts;
// month-day-year (also for an unknown order) takes no leading zeros.
void putShortDate(const DateTimeFields &f, const FMTLocaleInfo &loc, TextWriter &out) {
    auto year = [&] { loc.yearDigits == 4 ? putYear4(f, out) : putYear2(f, out); };
    auto month = [&] { putNumber(out, f.month, loc.monthDigits == 2 ? 2 : 1); };
    auto day = [&] { putNumber(out, f.day, loc.dayDigits == 2 ? 2 : 1); };
    auto separator = [&] { putByte(out, loc.dateSeparator); };
    switch (loc.dateOrder) {
        case 1:
            day();
            separator();
            month();
            separator();
            year();
            break;
        case 2:
            year();
            separator();
            month();
            separator();
            day();
            break;
        default:
            putNumber(out, f.month, 1);
            separator();
            putNumber(out, f.day, 1);
            separator();
            year();
            break;
    }
}

// The mark a code sets comes from the code table.
void setMark(uint32_t code, DateTimeFields &f) {
    switch (format::markOfCode(code)) {
        case format::CodeMark::kDate:
            f.dateShown = true;
            break;
        case format::CodeMark::kTime:
            f.timeShown = true;
            break;
        case format::CodeMark::kNone:
            break;
    }
}

// ---- Direct writers of the date parts pass ----------------------------------
// One per code, chosen by one table look-up; each writes what writeCode
// writes for its code and sets the same mark.

void putTwoDigits(TextWriter &out, int64_t n) {
    if (n >= 0 && n < 100) {
        out.put(static_cast<FMTWCHAR>('0' + n / 10));
        out.put(static_cast<FMTWCHAR>('0' + n % 10));
    } else {
        putNumber(out, n, 2);
    }
}

void putFourDigits(TextWriter &out, int32_t n) {
    if (n >= 1000 && n <= 9999) {
        out.put(static_cast<FMTWCHAR>('0' + n / 1000));
        out.put(static_cast<FMTWCHAR>('0' + n / 100 % 10));
        out.put(static_cast<FMTWCHAR>('0' + n / 10 % 10));
        out.put(static_cast<FMTWCHAR>('0' + n % 10));
    } else {
        putNumber(out, n, 4);
    }
}

using PartWriter = void (*)(uint32_t code, DateTimeFields &f, const CodeInputs &in,
                            TextWriter &out);

void writeDay2(uint32_t, DateTimeFields &f, const CodeInputs &, TextWriter &out) {
    putTwoDigits(out, f.day);
    f.dateShown = true;
}
void writeMonth2(uint32_t, DateTimeFields &f, const CodeInputs &, TextWriter &out) {
    putTwoDigits(out, f.month);
    f.dateShown = true;
}
void writeYear4(uint32_t, DateTimeFields &f, const CodeInputs &, TextWriter &out) {
    putFourDigits(out, f.year);
    f.dateShown = true;
}
void writeHour2(uint32_t, DateTimeFields &f, const CodeInputs &in, TextWriter &out) {
    putTwoDigits(out, shownHour(f, in));
    f.timeShown = true;
}
void writeMinute2(uint32_t, DateTimeFields &f, const CodeInputs &, TextWriter &out) {
    putTwoDigits(out, f.minute);
    f.timeShown = true;
}
void writeSecond2(uint32_t, DateTimeFields &f, const CodeInputs &, TextWriter &out) {
    putTwoDigits(out, f.second);
    f.timeShown = true;
}
void writeDateSeparator(uint32_t, DateTimeFields &f, const CodeInputs &in, TextWriter &out) {
    putByte(out, in.locale.dateSeparator);
    f.dateShown = true;
}
void writeTimeSeparator(uint32_t, DateTimeFields &f, const CodeInputs &in, TextWriter &out) {
    putByte(out, in.locale.timeSeparator);
    f.timeShown = true;
}
// The other codes (names, one-digit fields, AM/PM, ready-made dates) are
// rarer: they take the general writer.
void writeAnyPart(uint32_t code, DateTimeFields &f, const CodeInputs &in, TextWriter &out);

constexpr uint32_t kDateTimeCodes = kLastDateTimeCode - kFirstDateTimeCode + 1;

struct PartWriterTable {
    PartWriter writers[kDateTimeCodes];
};

constexpr PartWriterTable buildPartWriters() {
    PartWriterTable table{};
    // Codes with output (format/code_table.h) take the general writer...
    for (uint32_t i = 0; i < kDateTimeCodes; ++i)
        if (format::codeWritesOutput(kFirstDateTimeCode + i)) table.writers[i] = writeAnyPart;
    // ...unless they have a direct one.
    table.writers[FC_DAY_2 - kFirstDateTimeCode] = writeDay2;
    table.writers[FC_MONTH_2 - kFirstDateTimeCode] = writeMonth2;
    table.writers[FC_YEAR_4 - kFirstDateTimeCode] = writeYear4;
    table.writers[FC_HOUR_2 - kFirstDateTimeCode] = writeHour2;
    table.writers[FC_MINUTE_2 - kFirstDateTimeCode] = writeMinute2;
    table.writers[FC_SECOND_2 - kFirstDateTimeCode] = writeSecond2;
    table.writers[FC_DATE_SEPARATOR - kFirstDateTimeCode] = writeDateSeparator;
    table.writers[FC_TIME_SEPARATOR - kFirstDateTimeCode] = writeTimeSeparator;
    return table;
}

constexpr PartWriterTable kPartWriters = buildPartWriters();

// The part writers are set for the codes with output (format/code_table.h); the
// direct writers' codes are among them and set the mark they have there.
static_assert(format::codeWritesOutput(FC_DAY_2) && format::codeWritesOutput(FC_MONTH_2) &&
                  format::codeWritesOutput(FC_YEAR_4) && format::codeWritesOutput(FC_HOUR_2) &&
                  format::codeWritesOutput(FC_MINUTE_2) && format::codeWritesOutput(FC_SECOND_2) &&
                  format::codeWritesOutput(FC_DATE_SEPARATOR) &&
                  format::codeWritesOutput(FC_TIME_SEPARATOR),
              "the direct writers write codes with output");
static_assert(format::markOfCode(FC_DAY_2) == format::CodeMark::kDate &&
                  format::markOfCode(FC_MONTH_2) == format::CodeMark::kDate &&
                  format::markOfCode(FC_YEAR_4) == format::CodeMark::kDate &&
                  format::markOfCode(FC_DATE_SEPARATOR) == format::CodeMark::kDate,
              "date parts set the date mark");
static_assert(format::markOfCode(FC_HOUR_2) == format::CodeMark::kTime &&
                  format::markOfCode(FC_MINUTE_2) == format::CodeMark::kTime &&
                  format::markOfCode(FC_SECOND_2) == format::CodeMark::kTime &&
                  format::markOfCode(FC_TIME_SEPARATOR) == format::CodeMark::kTime,
              "time parts set the time mark");
static_assert(kFirstDateTimeCode >= format::kCodeTableFirst &&
                  kLastDateTimeCode < format::kCodeTableFirst + format::kCodeTableSize,
              "the date and time codes are rows of the code table");

}  // namespace

void writeCode(uint32_t code, DateTimeFields &f, const CodeInputs &in, TextWriter &out) {
    switch (code) {
        case FC_DAY_NAME_SHORT:
            putWeekdayName(FMTWORD_WEEKDAY_SHORT, f, out);
            break;
        case FC_DAY_NAME:
            putWeekdayName(FMTWORD_WEEKDAY, f, out);
            break;
        case FC_DAY_2:
            putNumber(out, f.day, 2);
            break;
        case FC_DAY:
            putNumber(out, f.day, 1);
            break;
        case FC_MONTH_2:
            putNumber(out, f.month, 2);
            break;
        case FC_MONTH:
            putNumber(out, f.month, 1);
            break;
        case FC_MONTH_NAME:
            putMonthName(FMTWORD_MONTH, f, out);
            break;
        case FC_MONTH_NAME_SHORT:
            putMonthName(FMTWORD_MONTH_SHORT, f, out);
            break;
        case FC_MONTH_INITIAL:
            putMonthInitial(f, out);
            break;
        case FC_YEAR_4:
            putYear4(f, out);
            break;
        case FC_YEAR_2:
            putYear2(f, out);
            break;
        case FC_HOUR_2:
            putNumber(out, shownHour(f, in), 2);
            break;
        case FC_HOUR:
            putNumber(out, shownHour(f, in), 1);
            break;
        case FC_MINUTE_2:
            putNumber(out, f.minute, 2);
            break;
        case FC_MINUTE:
            putNumber(out, f.minute, 1);
            break;
        case FC_SECOND_2:
            putNumber(out, f.second, in.modifier == FCX_UNPADDED ? 1 : 2);
            break;
        case FC_AMPM:
            if (in.modifier == FCX_LETTER_UPPER || in.modifier == FCX_LETTER_LOWER)
                putAmPmLetter(f, in.modifier == FCX_LETTER_LOWER, out);
            else
                putAmPm(f, in, out);
            break;
        case FC_DATE_SEPARATOR:
            putByte(out, in.locale.dateSeparator);
            break;
        case FC_TIME_SEPARATOR:
            putByte(out, in.locale.timeSeparator);
            break;
        case FC_LONG_DATE:
            putLongDate(f, out);
            break;
        case FC_SHORT_DATE:
            putShortDate(f, in.locale, out);
            break;
        case FC_ELAPSED_MINUTES:
            putNumber(out, f.hour * 60 + f.minute, in.modifier == FCX_TWO_DIGITS ? 2 : 1);
            break;
        case FCX_ELAPSED_SECONDS:
        case FCX_SECOND_DIGIT:
            if (in.notationCodes) writeNotationCode(code, f, in, out);
            break;
        default:
            break;  // the codes without output (format/code_table.h)
    }
    setMark(code, f);
}

namespace {

void writeAnyPart(uint32_t code, DateTimeFields &f, const CodeInputs &in, TextWriter &out) {
    writeCode(code, f, in, out);
}

}  // namespace

namespace {

// The most characters one slot writes in writePartsDirectly.
constexpr uint32_t kMostPerSlot = 4;

// The date parts of the common formats (literals, points, two-digit fields,
// the four-digit year and the locale's separators) written in one pass with
// no call per part, into `text`, which has room for kMostPerSlot characters
// a slot; returns the characters written, or -1, having set no mark, when a
// slot or a field value needs the general writers. Gives the text and marks
// of the loop in writeDateParts (tests/datetime/fast_path_test.cpp).
int32_t writePartsDirectly(const format::FMTCompiledFormat &record, uint32_t count,
                           DateTimeFields &f, const CodeInputs &in, FMTWCHAR *text) {
    // Under the display rules an elapsed time's hour codes differ by the code
    // before them (shownHour): the general writers read it.
    if (in.displayRules && (in.formatFlags & CF_ELAPSED) != 0) return -1;
    const int64_t hour = shownHour(f, in);
    const bool twoDigitFields = f.day >= 0 && f.day < 100 && f.month >= 0 && f.month < 100 &&
                                hour >= 0 && hour < 100 && f.minute >= 0 && f.minute < 100 &&
                                f.second >= 0 && f.second < 100;
    if (!twoDigitFields) return -1;
    const bool fourDigitYear = f.year >= 1000 && f.year <= 9999;
    bool date = false;
    bool time = false;
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = record.slots[i];
        if (!format::isCodeSlot(slot)) {
            text[n++] = static_cast<FMTWCHAR>(slot & 0xFFFFu);
            continue;
        }
        switch (format::codeOf(slot)) {
            case FC_DECIMAL_POINT:
                text[n++] = '.';
                break;
            case FC_DAY_2:
                putPairAt(text + n, f.day);
                n += 2;
                date = true;
                break;
            case FC_MONTH_2:
                putPairAt(text + n, f.month);
                n += 2;
                date = true;
                break;
            case FC_YEAR_4:
                if (!fourDigitYear) return -1;
                putPairAt(text + n, f.year / 100);
                putPairAt(text + n + 2, f.year % 100);
                n += 4;
                date = true;
                break;
            case FC_DATE_SEPARATOR:
                if (in.locale.dateSeparator != 0) text[n++] = in.locale.dateSeparator;
                date = true;
                break;
            case FC_HOUR_2:
                putPairAt(text + n, static_cast<int32_t>(hour));
                n += 2;
                time = true;
                break;
            case FC_MINUTE_2:
                putPairAt(text + n, f.minute);
                n += 2;
                time = true;
                break;
            case FC_SECOND_2:
                putPairAt(text + n, f.second);
                n += 2;
                time = true;
                break;
            case FC_TIME_SEPARATOR:
                if (in.locale.timeSeparator != 0) text[n++] = in.locale.timeSeparator;
                time = true;
                break;
            default: {
                // Codes without output write nothing, as in the loop below;
                // every other code takes the general writers.
                const uint32_t index = format::codeOf(slot) - kFirstDateTimeCode;
                if (index < kDateTimeCodes && kPartWriters.writers[index] != nullptr) return -1;
                break;
            }
        }
    }
    if (date) f.dateShown = true;
    if (time) f.timeShown = true;
    return static_cast<int32_t>(n);
}

}  // namespace

void writeDateParts(const format::FMTCompiledFormat &record, DateTimeFields &f,
                    const CodeInputs &in, TextWriter &out) {
    const uint32_t count =
        record.slotCount < format::kSlotCapacity ? record.slotCount : format::kSlotCapacity;
    if (count <= (format::kMaxTextLength + 1) / kMostPerSlot) {
        FMTWCHAR text[format::kMaxTextLength + 1];
        const int32_t written = writePartsDirectly(record, count, f, in, text);
        if (written >= 0) {
            out.putRun(text, static_cast<uint32_t>(written));
            return;
        }
    }
    CodeInputs withModifier = in;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = record.slots[i];
        withModifier.modifier = 0;
        if (in.notationCodes && i > 0 && format::isCodeSlot(record.slots[i - 1]))
            withModifier.modifier = format::codeOf(record.slots[i - 1]);
        if (!format::isCodeSlot(slot)) {
            out.put(static_cast<FMTWCHAR>(slot & 0xFFFFu));
            continue;
        }
        const uint32_t code = format::codeOf(slot);
        if (code == FC_DECIMAL_POINT) {
            out.put('.');  // a date and time format writes every point as '.'
            continue;
        }
        const uint32_t index = code - kFirstDateTimeCode;  // codes below wrap to large
        if (index < kDateTimeCodes) {
            PartWriter writer = kPartWriters.writers[index];
            // A code after a modifier takes the general writer, which reads it.
            if (writer != nullptr && withModifier.modifier != 0) writer = writeAnyPart;
            if (writer != nullptr) writer(code, f, withModifier, out);
        }
    }
}

void rewriteAsIso(const DateTimeFields &f, TextWriter &out) {
    if (!f.dateShown && !f.timeShown) return;
    out.truncate(0);
    putIsoText(f.dateShown, f.timeShown, f.year, f.month, f.day, f.hour, f.minute, f.second, out);
}

}  // namespace qtx::datetime
