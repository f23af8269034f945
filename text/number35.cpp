// FMTFormatNumber35, the fixed-descriptor number formatter: reads the
// descriptor item, the locale block and (with a context) the stored value,
// then hands dates and times to FMTFormatDateTime, writes booleans as their
// words, and numbers through the number path.
//
// No capacity is passed: the caller provides FMTNUMBER35_ROOM characters.
#include "text/number35.h"

#include <cmath>
#include <cstring>

#include "format/options.h"
#include "format/scratch.h"
#include "qtxfmt.h"

namespace qtx::text::number35 {

namespace {

// Offsets of the two work areas in the context's scratch block: the halves
// of its number work area.
constexpr uint32_t kScratchDigitArea = format::kScratchNumberWorkArea;
constexpr uint32_t kScratchNumberArea =
    format::kScratchNumberWorkArea + format::kScratchNumberWorkAreaSize / 2;
// Dates, times and words take at most this many characters, terminator included.
constexpr uint32_t kShortTextRoom = 80;

CHHANDLE effectiveChunks(const FMTContext *context, CHHANDLE chunks) {
    return context != nullptr ? context->chunks : chunks;
}

// Display type in the high half of field a, places in the low half, flags in
// field b. An unreadable descriptor is General with no flags.
Descriptor readDescriptor(CHHANDLE chunks, uint32_t descriptorId) {
    Descriptor descriptor;
    FMTItem item{};
    if (chunks != nullptr && CHGetItem(chunks, FMTSECT_ITEMS, descriptorId, &item, nullptr) == 0) {
        descriptor.displayType = item.a >> 16;
        descriptor.places = item.a & 0xFFFFu;
        descriptor.flags = item.b;
    }
    return descriptor;
}

// With a context the value is the stored one; one whose data can't be read
// is 0.0, as a missing value is.
double readValue(CHHANDLE chunks, uint32_t valueId) {
    double value = 0.0;
    if (chunks != nullptr) FMTDataVal(chunks, valueId, &value);
    return value;
}

// The context's work areas, else the caller's 512 bytes, else `fallback`.
WorkAreas workAreas(const FMTContext *context, void *workText, char *fallback) {
    char *base = fallback;
    if (context != nullptr) {
        if (context->scratch != nullptr) {
            char *scratch = reinterpret_cast<char *>(context->scratch);
            return WorkAreas{scratch + kScratchDigitArea, scratch + kScratchNumberArea};
        }
    } else if (workText != nullptr) {
        base = static_cast<char *>(workText);
    }
    return WorkAreas{base, base + kAreaSize};
}

// Length of a text that another writer left, measured within kShortTextRoom
// characters; terminated at the last of them when it ran on.
uint32_t shortTextLength(FMTWCHAR *text) {
    for (uint32_t k = 0; k < kShortTextRoom; ++k) {
        if (text[k] == 0) return k;
    }
    text[kShortTextRoom - 1] = 0;
    return kShortTextRoom - 1;
}

// Truncation toward zero decides; a NaN is false, and values beyond the
// 32-bit range are true (their truncation is far from zero).
bool truthOf(double value) { return !std::isnan(value) && std::trunc(value) != 0.0; }

}  // namespace

}  // namespace qtx::text::number35

extern "C" QTXFMT_API uint32_t FMTFormatNumber35(
    FMTContext *context, CHHANDLE chunks, FMTWCHAR *text, uint32_t /*unused4*/,
    uint32_t descriptorId, double value, uint32_t valueId, uint32_t dateBase, uint32_t dateFlags,
    uint32_t /*unused10*/, uint32_t *attributeOut, void *workText, DAHANDLE options) {
    using namespace qtx::text::number35;
    if (text == nullptr) return 0;
    chunks = effectiveChunks(context, chunks);
    Descriptor descriptor = readDescriptor(chunks, descriptorId);
    // With a context the locale comes from its callback alone, else from the
    // options; it stays cleared when there is neither.
    FMTLocaleInfo locale;
    const qtx::format::OptionReader reader{options, context};
    reader.read(qtx::format::OptionOrder::ContextFirst, FMTOPT_LOCALE, &locale, sizeof locale);
    if (context != nullptr) value = readValue(chunks, valueId);

    double factor = scaleFactor(descriptor.flags);
    if (descriptor.displayType == FMTDISP_PERCENT) factor *= 100.0;

    switch (descriptor.displayType) {
        case FMTDISP_GENERAL:
        case FMTDISP_CURRENCY:
        case FMTDISP_PERCENT:
        case FMTDISP_SCIENTIFIC:
        case FMTDISP_FIXED: {
            char fallback[2 * kAreaSize];
            NumberJob job{descriptor, &locale, workAreas(context, workText, fallback),
                          value,      factor,  attributeOut};
            return formatNumber(job, text);
        }
        case FMTDISP_DOSDATETIME:
            FMTConvertDosDateToSODate(&value);
            FMTFormatDateTime(context, text, value, FMTDISP_DATETIME, descriptor.flags,
                              descriptor.places, dateBase, dateFlags, factor, options);
            return shortTextLength(text);
        case FMTDISP_DATETIME:
        case FMTDISP_DATE:
        case FMTDISP_TIME:
            FMTFormatDateTime(context, text, value, descriptor.displayType, descriptor.flags,
                              descriptor.places, dateBase, dateFlags, factor, options);
            return shortTextLength(text);
        case FMTDISP_BOOLEAN:
            FMTGetLOString(truthOf(value) ? FMTWORD_TRUE : FMTWORD_FALSE, text, kShortTextRoom);
            return shortTextLength(text);
        default:
            return 0;  // unknown display type: the text stays as it was
    }
}
