// The date parts of a format with a date plan (format/date_plan.h): the
// plan's text with the fields' digits and the locale's separators put in
// place.
#pragma once

#include <cstdint>

#include "datetime/codes.h"
#include "datetime/fields.h"
#include "format/compiled.h"
#include "format/writer.h"

namespace qtx::datetime {

// The days a planned date takes from its value in one go: from 2 March 1900
// (day number 2415081, past the 1900 date system's own 29 February, so that
// the system's early days need no step of their own) to 30 December 9999 (a
// time of day rounding to midnight may carry into 31 December, still a
// four-digit year).
constexpr double kFirstPlannedDay = 2415081.0;
constexpr double kPastPlannedDays = 5373484.0;

// The fields and the date parts of a record with a date plan
// (datePlanWords != 0), for v (the value plus the date base) under bit 0 of
// `dateFlags` (the 1900 date system): for a format that shows a date, v from
// kFirstPlannedDay to below kPastPlannedDays; for a time of day alone, v
// from 0 to below kPastPlannedDays. The calendar and the clock worked out in
// line, the host's zone read once, and the plan's text written with the
// fields' digit pairs and the locale's separators put in place, the fit
// check folded into the range (outside UTC, where the zone may move the
// fields anywhere, the fit is checked and writeDateParts takes fields that
// do not fit). The same text, marks and fields as deriveFields with
// writeDateParts, but for the weekday, which no planned code shows: it is
// worked out only for the zone step. False, having read no hook, set no
// field and written nothing, for any other v or for a locale without a
// separator the plan places. The caller gives a text capacity other than 0.
bool writeValueByPlan(const format::FMTCompiledFormat &record, double v, uint32_t dateFlags,
                      const CodeInputs &in, DateTimeFields &fields, format::TextWriter &out);

}  // namespace qtx::datetime
