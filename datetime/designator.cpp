// The AM or PM designator: one text of the locale record, 8-bit or 16-bit.
#include "datetime/designator.h"

namespace qtx::datetime {

namespace {

bool putText(const uint8_t (&bytes)[8], uint32_t size, format::TextWriter &out) {
    if (size <= 2) {
        out.putBytes(bytes, sizeof bytes);
        return false;
    }
    uint32_t chars = size / 2 + size % 2;
    if (chars > sizeof bytes / 2) chars = sizeof bytes / 2;
    FMTWCHAR wide[sizeof bytes / 2];
    for (uint32_t i = 0; i < chars; ++i)
        wide[i] = static_cast<FMTWCHAR>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    out.putChars(wide, chars);
    return true;
}

}  // namespace

bool putDesignator(int64_t hour, const FMTLocaleInfo &locale, format::TextWriter &out) {
    return hour < 12 ? putText(locale.amText, locale.amSize, out)
                     : putText(locale.pmText, locale.pmSize, out);
}

}  // namespace qtx::datetime
