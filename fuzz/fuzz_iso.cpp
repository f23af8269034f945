// ISO 8601 writers and the zone step with any field values and any time zone
// the host may report. The writers must stay within the most characters their
// arguments can need (ten digits per 32-bit field, the zone's sign, hours and
// minutes), write nothing past the count they return, and repeat themselves;
// the zone step must keep a valid date valid for offsets within a day.
#include <algorithm>
#include <vector>

#include "datetime/iso.h"
#include "qtxfmt.h"
#include "qtxut_host.h"
#include "support/guard.h"
#include "support/input.h"

using namespace qtx::fuzz;
namespace dt = qtx::datetime;

namespace {

template <typename Write>
std::vector<FMTWCHAR> written(std::size_t room, Write write) {
    Guarded<FMTWCHAR> text(room);
    const uint32_t count = write(text.data());
    QTX_FUZZ_EXPECT(count <= room, "ISO text within its room");
    QTX_FUZZ_EXPECT(text.untouchedFrom(count), "nothing written past the returned count");
    return text.prefix(count);
}

template <typename Write>
void checkWriter(std::size_t room, Write write) {
    QTX_FUZZ_EXPECT(written(room, write) == written(room, write), "ISO text is repeatable");
}

int32_t fieldIn(Input &in, int32_t low, int32_t high) {
    return low + static_cast<int32_t>(in.u16() % static_cast<uint32_t>(high - low + 1));
}

void checkOffset(Input &in, int32_t zone) {
    const bool validDate = in.flag();
    int32_t year = in.u8() < 0xE0 ? fieldIn(in, 0, 10000) : in.edgyInt();
    int32_t month = fieldIn(in, validDate ? 1 : 0, 12);
    const int32_t monthLength[] = {31, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int32_t day = fieldIn(in, validDate ? 1 : 0, validDate ? monthLength[month] : 31);
    int32_t weekday = fieldIn(in, 0, 6);
    int32_t hour = fieldIn(in, 0, 23);
    int32_t minute = fieldIn(in, 0, 59);
    const bool leapOk =
        month != 2 || day < 29 || (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0));
    FMTOffsetTime(&year, &month, &day, &weekday, &hour, &minute);
    if (zone > -96 && zone < 96) {
        QTX_FUZZ_EXPECT(hour >= 0 && hour < 24 && minute >= 0 && minute < 60,
                        "the zone step keeps the clock in range");
        QTX_FUZZ_EXPECT(weekday >= 0 && weekday <= 6, "the zone step keeps the weekday in range");
        if (validDate && leapOk && year > 0 && year < 10000) {
            QTX_FUZZ_EXPECT(month >= 1 && month <= 12 && day >= 1 && day <= 31,
                            "the zone step keeps a date a date");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const uint8_t zoneSelector = in.u8();
    const int32_t zone = zoneSelector < 0xC0 ? static_cast<int32_t>(zoneSelector) - 96 : in.i32();
    UTSetTimezoneUnchecked(zone);

    const uint32_t a = in.edgyUnsigned(), b = in.edgyUnsigned(), c = in.edgyUnsigned();
    const uint32_t d = in.edgyUnsigned(), e = in.edgyUnsigned(), f = in.edgyUnsigned();
    const uint32_t digits = in.u8() < 0xF0 ? in.below(16) : in.u16() % 600;

    checkWriter(std::max(digits, dt::kPaddedMaxDigits),
                [&](FMTWCHAR *t) { return FMTPadNonNegitow(t, a, digits); });
    checkWriter(dt::kIsoDateMax, [&](FMTWCHAR *t) { return FMTISODate(t, a, b, c); });
    checkWriter(dt::kIsoZoneMax, [&](FMTWCHAR *t) { return FMTISOTimezone(t, zone); });
    checkWriter(dt::kIsoZoneMax,
                [&](FMTWCHAR *t) { return FMTISOTimezone(t, static_cast<int32_t>(d)); });
    checkWriter(dt::kIsoTimeMax, [&](FMTWCHAR *t) { return FMTISOTime(t, d, e, f); });
    checkWriter(dt::kIsoDateTimeMax,
                [&](FMTWCHAR *t) { return FMTISODateTime(t, a, b, c, d, e, f); });
    checkOffset(in, zone);
    return 0;
}
