// ISO 8601 text pieces bounded by the room the caller has, and the zone step
// on integer fields. The exported writers (FMTISODate and friends) are these
// with the room their contract promises.
#pragma once

#include <cstdint>

#include "format/writer.h"
#include "qtxfmt.h"

namespace qtx::datetime {

// Each writer puts at most `room` characters at `out` (no terminator) and
// returns how many it wrote; text that does not fit is cut.

// Decimal digits of `value`, zero-padded in front to at least `digits`.
uint32_t writePadded(FMTWCHAR *out, uint32_t room, uint32_t value, uint32_t digits);
// yyyy-mm-dd (more year digits when the year has them).
uint32_t writeIsoDate(FMTWCHAR *out, uint32_t room, uint32_t year, uint32_t month, uint32_t day);
// hh:mm:ss without a zone designator.
uint32_t writeIsoClock(FMTWCHAR *out, uint32_t room, uint32_t hour, uint32_t minute,
                       uint32_t second);
// Z, or +hh:mm / -hh:mm for an offset in quarter hours.
uint32_t writeIsoZone(FMTWCHAR *out, uint32_t room, int32_t tzQuarters);

// Most characters the exported writers can produce for any arguments: ten
// digits per 32-bit field, nine for the hours of a zone.
constexpr uint32_t kPaddedMaxDigits = 10;
constexpr uint32_t kIsoZoneMax = 1 + 9 + 1 + 2;
constexpr uint32_t kIsoDateMax = 3 * kPaddedMaxDigits + 2;
constexpr uint32_t kIsoTimeMax = 3 * kPaddedMaxDigits + 2 + kIsoZoneMax;
constexpr uint32_t kIsoDateTimeMax = kIsoDateMax + 1 + kIsoTimeMax;
static_assert(kIsoZoneMax == 13 && kIsoDateMax == 32 && kIsoTimeMax == 45 && kIsoDateTimeMax == 78,
              "the limits the public header documents");

// Appends ISO 8601 text of the fields: the date, 'T' between, the clock and
// the host's zone designator; `withDate` and `withTime` choose the parts.
void putIsoText(bool withDate, bool withTime, int32_t year, int32_t month, int32_t day,
                int64_t hour, int32_t minute, int32_t second, format::TextWriter &out);

// The zone step on broken-down fields for an offset of `q` quarter hours (the
// host's offset; FMTOffsetTime asks for it). A month of 0 stands for no date:
// moving back over midnight then changes only hour and minute.
void offsetFields(int32_t q, int32_t *year, int32_t *month, int32_t *day, int32_t *weekday,
                  int32_t *hour, int32_t *minute);

}  // namespace qtx::datetime
