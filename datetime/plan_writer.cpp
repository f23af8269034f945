// The date plan's writer: the plan's text copied, the fields' digit pairs
// and the locale's separators put in place.
#include "datetime/plan_writer.h"

#include <cstring>

#include "datetime/calendar.h"
#include "datetime/digit_pairs.h"
#include "format/date_plan.h"
#include "platform/assert.h"

namespace qtx::datetime {

using format::DatePlanHead;
using format::TextWriter;

namespace {

// The plan's head, read from the record's slot words.
DatePlanHead planHeadOf(const format::FMTCompiledFormat &record) {
    DatePlanHead plan;
    std::memcpy(&plan, format::datePlanOf(record), sizeof plan);
    QTX_ASSERT(plan.length >= 1 &&
               plan.length <= format::kMaxPlanChars);  // as the compiler made it
    return plan;
}

const FMTWCHAR *planTextOf(const format::FMTCompiledFormat &record) {
    return reinterpret_cast<const FMTWCHAR *>(format::datePlanOf(record) + sizeof(DatePlanHead));
}

// Whether the locale sets every separator the plan places.
bool separatorsSet(const DatePlanHead &plan, const FMTLocaleInfo &locale) {
    if (plan.dateSeparators != 0 && locale.dateSeparator == 0) return false;
    return plan.timeSeparators == 0 || locale.timeSeparator != 0;
}

// Whether the fields can be put in the plan's text: each in two digits,
// the four-digit year in four.
bool fieldsFit(const DatePlanHead &plan, const DateTimeFields &f, int64_t hour) {
    const bool twoDigitFields =
        static_cast<uint32_t>(f.day) < 100 && static_cast<uint32_t>(f.month) < 100 &&
        static_cast<uint64_t>(hour) < 100 && static_cast<uint32_t>(f.minute) < 100 &&
        static_cast<uint32_t>(f.second) < 100;
    if (!twoDigitFields) return false;
    return plan.at[format::kPlanYear4] == format::kNotPlanned || (f.year >= 1000 && f.year <= 9999);
}

void putPlannedPair(FMTWCHAR *text, uint8_t at, int32_t n) {
    if (at != format::kNotPlanned) putPairAt(text + at, n);
}

void putSeparators(FMTWCHAR *text, uint32_t positions, uint8_t separator) {
    for (; positions != 0; positions &= positions - 1) text[__builtin_ctz(positions)] = separator;
}

// The date parts from the format's plan: its text copied, the fields' digits
// and the locale's separators put in place, the marks set. The caller checked
// that the fields fit and the locale sets the separators, and gives room for
// the plan's length.
void writePlannedParts(const format::FMTCompiledFormat &record, const DatePlanHead &plan,
                       DateTimeFields &f, int64_t hour, const FMTLocaleInfo &locale,
                       FMTWCHAR *text) {
    format::copyUnits(text, planTextOf(record), plan.length);
    // The two-digit year shows a year of any sign by its last two digits; a
    // four-digit year fits from 1000 to 9999 only.
    const uint32_t year = f.year < 0 ? 0u - static_cast<uint32_t>(f.year) : f.year;
    const uint32_t century = year / 100u;
    const auto yearOfCentury = static_cast<int32_t>(year - century * 100u);
    putPlannedPair(text, plan.at[format::kPlanDay], f.day);
    putPlannedPair(text, plan.at[format::kPlanMonth], f.month);
    putPlannedPair(text, plan.at[format::kPlanYear2], yearOfCentury);
    putPlannedPair(text, plan.at[format::kPlanHour], static_cast<int32_t>(hour));
    putPlannedPair(text, plan.at[format::kPlanMinute], f.minute);
    putPlannedPair(text, plan.at[format::kPlanSecond], f.second);
    const uint8_t year4 = plan.at[format::kPlanYear4];
    if (year4 != format::kNotPlanned) {
        putPairAt(text + year4, static_cast<int32_t>(century));
        putPairAt(text + year4 + 2, yearOfCentury);
    }
    putSeparators(text, plan.dateSeparators, locale.dateSeparator);
    putSeparators(text, plan.timeSeparators, locale.timeSeparator);
    // (the fields come with no mark set)
    f.dateShown = (plan.marks & format::kPlanDateMark) != 0;
    f.timeShown = (plan.marks & format::kPlanTimeMark) != 0;
}

// The plan's text for fields that fit it, into the room there is.
void writeFittingPlan(const format::FMTCompiledFormat &record, const DatePlanHead &plan,
                      DateTimeFields &f, int64_t hour, const FMTLocaleInfo &locale,
                      TextWriter &out) {
    FMTWCHAR shortText[format::kMaxTextLength + 1];  // (the copy reads no more than its count)
    const bool fits = plan.length <= out.room();
    writePlannedParts(record, plan, f, hour, locale, fits ? out.cursor() : shortText);
    if (fits) {
        out.advance(plan.length);
    } else {
        out.putRun(shortText, plan.length);
    }
}

// A day number and the seconds of its time of day.
struct DayAndTime {
    uint32_t dayNumber;
    uint32_t seconds;
};

// As deriveFields for a date from kFirstPlannedDay on: v's day and time of
// day, a midnight carried into the next day, and the 1900 system's step
// over its 29 February (every day here lies past it).
DayAndTime dayAndTimeOf(double v, uint32_t dateFlags) {
    DayAndTime when{static_cast<uint32_t>(v), secondsOfDayInRange(v)};
    if (when.seconds == kSecondsPerDay) {
        ++when.dayNumber;
        when.seconds = 0;
    }
    when.dayNumber -= dateFlags & 1u;
    return when;
}

}  // namespace

bool writeValueByPlan(const format::FMTCompiledFormat &record, double v, uint32_t dateFlags,
                      const CodeInputs &in, DateTimeFields &f, TextWriter &out) {
    // A planned format shows no elapsed time: its hour is the clock's.
    QTX_ASSERT((in.formatFlags & CF_ELAPSED) == 0);
    const DatePlanHead plan = planHeadOf(record);
    const bool withDate = (in.formatFlags & CF_DATE) != 0;
    if (!(v >= (withDate ? kFirstPlannedDay : 0.0) && v < kPastPlannedDays) ||
        !separatorsSet(plan, in.locale))
        return false;
    // Without a date the time of day is v's fraction, its last half second
    // the midnight that begins it (no day to carry into).
    const DayAndTime when = withDate ? dayAndTimeOf(v, dateFlags)
                                     : DayAndTime{0, secondsOfDayInRange(v) % kSecondsPerDay};
    f = DateTimeFields{};
    if (withDate) {
        const CivilDate date = civilFromDayNumber(when.dayNumber);
        f.year = date.year;
        f.month = date.month;
        f.day = date.day;
    }
    splitClock(when.seconds, f);
    const int32_t zone = UTGetTimezone();
    if (zone != 0) {
        if (withDate) f.weekday = weekdayOfDayNumber(when.dayNumber);  // (no planned code shows it)
        moveIntoZone(zone, f);
    }
    const int64_t hour = clockHour(static_cast<int32_t>(f.hour), in);
    // In UTC every field fits: two digits each, the year from 1900 to 9999;
    // the zone may move them anywhere.
    if (zone != 0 && !fieldsFit(plan, f, hour)) {
        writeDateParts(record, f, in, out);
        return true;
    }
    writeFittingPlan(record, plan, f, hour, in.locale, out);
    return true;
}

}  // namespace qtx::datetime
