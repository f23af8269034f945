// The one-line FMTFormatNumber call of the fixtures. Kept in its own file so
// that test programs which never format a number do not need the export.
#include <algorithm>

#include "support/fixtures.h"

namespace qtx::test {

// Runs FMTFormatNumber from a filled NumberCall and returns its text together with the raw buffer.
// The shorter helpers set some fields of a NumberCall and leave the rest at their defaults; those
// that return text go through format, which alone makes the call.
Formatted format(const NumberCall &call) {
    Formatted out;
    // A textSize of 0 is still passed on as 0; the one element gives the call a real buffer to
    // point at.
    out.buffer.assign(std::max<uint32_t>(call.textSize, 1), 0xEEEE);
    std::vector<FMTWCHAR> workText(256, 0);
    // noOptions wins over options, because null options alone mean the shared set.
    DAHANDLE options = call.noOptions ? nullptr : call.options ? call.options : usEnglishOptions();
    out.result =
        FMTFormatNumber(call.context, call.chunks, out.buffer.data(), call.textSize, call.formatId,
                        call.value, call.dateBase, call.dateFlags, call.numberFlags, &out.attribute,
                        &out.userValue, call.cache, workText.data(), 0, options);
    // Limits only the copy, should the result exceed the buffer; out.result keeps the number as
    // returned.
    const size_t shown = std::min<size_t>(out.result, out.buffer.size());
    out.text.assign(out.buffer.begin(), out.buffer.begin() + shown);
    return out;
}

NumberCall callIn1900(CHHANDLE chunks, uint32_t formatId, double value) {
    NumberCall call;
    call.chunks = chunks;
    call.formatId = formatId;
    call.value = value;
    call.dateBase = kBase1900;
    call.dateFlags = kLeapDay1900;
    return call;
}

std::u16string formatNumber(CHHANDLE chunks, uint32_t formatId, double value, UTCACHE cache,
                            DAHANDLE options) {
    NumberCall call;
    call.chunks = chunks;
    call.formatId = formatId;
    call.value = value;
    call.cache = cache;
    call.options = options;
    return format(call).text;
}

std::string formatNumberUtf8(CHHANDLE chunks, uint32_t formatId, double value, UTCACHE cache,
                             DAHANDLE options) {
    return toUtf8(formatNumber(chunks, formatId, value, cache, options));
}

}  // namespace qtx::test
