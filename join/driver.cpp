// FMTFormatNumber: one value, one stored format, one text. The function
// reads as its phases in order; each phase lives in its own file.
#include "join/driver.h"

#include <cstring>

#include "format/compile.h"
#include "format/digits.h"
#include "format/fraction.h"
#include "format/options.h"
#include "format/pass.h"
#include "format/plain_number.h"
#include "format/writer.h"
#include "join/dispatch.h"
#include "qtxfmt.h"

namespace qtx::join {

using namespace qtx::format;

namespace {

// Bytes 0xC48..0xE47 of the context's scratch block: the number work area.
constexpr uint32_t kScratchWorkArea = 0xC48;
constexpr uint32_t kDefaultReserved = 256;
// The undefined-number word is fetched with room 255, its terminator included.
constexpr uint32_t kSpecialWordRoom = 254;
// Top 16 bits of the doubles shown as the undefined-number word: the
// infinities, NaNs whose top four fraction bits are clear, and negative NaNs
// whose top four fraction bits are all set (all bytes 0xFF). Other NaNs are
// formatted like numbers.
constexpr uint16_t kSpecialTops[] = {0xFFFF, 0x7FF0, 0xFFF0};

// The caller's parameters, as FMTFormatNumber received them.
struct NumberCall {
    FMTContext *context;
    CHHANDLE chunks;
    FMTWCHAR *text;
    uint32_t textSize;
    uint32_t formatId;
    double value;
    uint32_t dateBase;
    uint32_t dateFlags;
    uint32_t numberFlags;
    uint32_t *attributeOut;
    uint32_t *userValueOut;
    UTCACHE cache;
    FMTWCHAR *workText;
    uint32_t reserved;
    DAHANDLE options;
    NumberPath path;  // kept by redirected calls
};

// The two per-call blocks. They live on the stack: the call's own copy of
// the compiled record and its locale record are needed only while the call
// runs (only a record handed to the cache comes from the heap, see compile).
class CallBlocks {
  public:
    CallBlocks() : locale_{} {
        // The record is cleared as far as it is ever read: the header. Slots
        // beyond slotCount are never read, so the table is left as it is.
        std::memset(&working_, 0, kCompiledHeaderSize);
    }
    CallBlocks(const CallBlocks &) = delete;
    CallBlocks &operator=(const CallBlocks &) = delete;

    FMTLocaleInfo &locale() { return locale_; }
    FMTCompiledFormat &working() { return working_; }

  private:
    FMTLocaleInfo locale_;
    FMTCompiledFormat working_;
};

// Phase 1: the chunk store and the work text come from the context when
// there is one.
CHHANDLE effectiveChunks(const NumberCall &call) {
    return call.context != nullptr ? call.context->chunks : call.chunks;
}

FMTWCHAR *effectiveWorkText(const NumberCall &call) {
    if (call.context == nullptr) return call.workText;
    if (call.context->scratch == nullptr) return nullptr;
    void *area = call.context->scratch + kScratchWorkArea;
    if (reinterpret_cast<uintptr_t>(area) % alignof(FMTWCHAR) != 0) return nullptr;
    return static_cast<FMTWCHAR *>(area);
}

// The format of the id FMT_NO_ITEM: one zero placeholder, General.
void buildGeneralRecord(FMTCompiledFormat &record) {
    record.slotCount = 1;
    record.slots[0] = codeSlot(FC_DIGIT_ZERO);
    record.flags = CF_GENERAL;
    record.decimalSlot = kNoDecimalSlot;
}

// Phase 3: attribute and user value go back to the caller.
void writeBack(const FMTCompiledFormat &record, const NumberCall &call) {
    if ((record.flags & CF_ATTRIBUTE) != 0 && call.attributeOut != nullptr)
        *call.attributeOut = record.attribute;
    if ((record.flags & CF_USERVALUE) != 0 && call.userValueOut != nullptr)
        *call.userValueOut = record.userValue;
}

// Phase 4: a format without slots is General and may not use the short
// exponent; a format without a point has its decimal slot at the end.
void fixUp(FMTCompiledFormat &record, uint32_t &numberFlags) {
    if (record.slotCount == 0) {
        record.flags = CF_GENERAL;
        numberFlags &= ~0x2u;
    }
    if (record.decimalSlot == kNoDecimalSlot) record.decimalSlot = record.slotCount;
}

// Phase 7: whether the output pass reads the digit string. It does, except
// for a date and time format whose codes are all date and time codes (from
// FC_DAY_NAME_SHORT up) or points (which such a format writes as '.'): its
// text comes from the date and time fields alone, so the conversion is
// skipped and the digit string left empty. The shortcuts take the slots'
// part of the answer from the compiled record.
bool readsDigitString(const FMTCompiledFormat &record, NumberPath path) {
    if ((record.flags & CF_DATETIME) == 0 || (record.flags & CF_GENERAL) != 0) return true;
    if (path == NumberPath::Shortcuts) return record.noDigitSlots == 0;
    return slotsReadDigits(record);
}

// Phase 5: infinities and some NaNs are shown as a word.
bool isSpecialValue(double value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const uint16_t top = static_cast<uint16_t>(bits >> 48);
    for (uint16_t special : kSpecialTops)
        if (top == special) return true;
    return false;
}

// Tail: drops the minus sign of a text that shows only zeros (-0.3 under
// one placeholder is 0, -0.001 under two decimals 0.00), then terminates.
uint32_t finishText(TextWriter &out, double value) {
    if (value > -0.5 && value < 0.0 && out.length() > 1 && out.at(0) == '-') {
        uint32_t firstDigit = 1;
        while (firstDigit < out.length() &&
               !(out.at(firstDigit) >= '0' && out.at(firstDigit) <= '9'))
            ++firstDigit;
        bool digitSeen = firstDigit < out.length();
        bool nonZero = false;
        for (uint32_t i = firstDigit; i < out.length(); ++i)
            if (out.at(i) >= '1' && out.at(i) <= '9') nonZero = true;
        if (digitSeen && !nonZero) out.erase(0);
    }
    out.terminate();
    return out.length();
}

// Ends a call that produced nothing: a terminator where there is room.
uint32_t nothingProduced(TextWriter &out) {
    out.truncate(0);
    out.terminate();
    return 0;
}

uint32_t formatNumber(NumberCall call, uint32_t depth);

// A condition chose another format: the value is formatted with it by a
// nested call on the same text, work text and options.
uint32_t formatRedirected(const NumberCall &call, const Redirect &redirect, uint32_t depth) {
    NumberCall nested = call;
    nested.chunks = effectiveChunks(call);
    nested.workText = effectiveWorkText(call);
    // Stored formats may send a value round in a circle: the call at the
    // depth bound formats the value it is passed as General.
    nested.formatId = depth + 1 >= kMaxRedirectDepth ? FMT_NO_ITEM : redirect.target;
    nested.value = redirect.passedValue;
    return formatNumber(nested, depth + 1);
}

uint32_t formatNumber(NumberCall call, uint32_t depth) {
    // 1. Setup.
    TextWriter out(call.text, call.textSize);
    FMTWCHAR *work = effectiveWorkText(call);
    if (call.reserved == 0) call.reserved = kDefaultReserved;
    CallBlocks blocks;
    if (work == nullptr) return nothingProduced(out);
    FMTCompiledFormat &record = blocks.working();
    FMTLocaleInfo &locale = blocks.locale();

    // 2. The compiled format.
    if (call.formatId == FMT_NO_ITEM) {
        buildGeneralRecord(record);
    } else {
        CompileRequest request;
        request.context = call.context;
        request.chunks = effectiveChunks(call);
        request.formatId = call.formatId;
        request.value = call.value;
        request.cache = call.cache;
        request.depth = depth;
        Redirect redirect{FMT_NO_ITEM, 0.0};
        switch (obtainCompiledFormat(request, record, redirect)) {
            case Obtained::Compiled:
                break;
            case Obtained::Redirected:
                return formatRedirected(call, redirect, depth);
        }
        // 3. Write-back.
        writeBack(record, call);
    }

    // 4. Fix-ups.
    fixUp(record, call.numberFlags);

    // 5. Special values.
    if (isSpecialValue(call.value)) {
        out.putWord(FMTWORD_UNDEFINED, kSpecialWordRoom);
        out.terminate();
        return out.length();
    }

    // 6. Fractions: the fraction text alone, built in the work text.
    if ((record.flags & CF_FRACTION) != 0) {
        uint32_t length = 0;
        if (!writeFraction(call.value, record.fractionCode, work, kMaxDigitString, &length))
            return 0;
        out.putChars(work, length < kMaxDigitString ? length : kMaxDigitString);
        return finishText(out, call.value);
    }

    // 7. The digit string, then the locale record.
    DigitState digits;
    const bool datePartsOnly = !readsDigitString(record, call.path);
    if (datePartsOnly)
        work[0] = 0;
    else if (!prepareDigits(call.value, record, call.numberFlags, work, digits))
        return 0;
    CallInputs inputs;
    inputs.value = call.value;
    inputs.textSize = call.textSize;
    inputs.userValueOut = call.userValueOut;
    OptionReader options{call.options, call.context};
    options.read(OptionOrder::HandleFirst, FMTOPT_LOCALE, &locale, sizeof locale);

    // The plain-number shortcut writes what the pass below would. The ISO
    // option cannot change a text without date or time parts, but it is read
    // as in every call that passes the output pass: the engine sees the same
    // option reads either way.
    if (record.numberShape != 0 && call.path == NumberPath::Shortcuts &&
        writePlainNumber(record, work, digits, locale, call.value, call.textSize, out)) {
        options.word(OptionOrder::HandleFirst, FMTOPT_ISO8601);
        return finishText(out, call.value);
    }

    // 8. General text: the whole result of a one-slot format, else the
    //    digit string of the pass.
    if ((record.flags & CF_GENERAL) != 0) {
        if (record.slotCount <= 1) {
            writeGeneralText(work, digits, locale.decimalSeparator, out);
            out.terminate();
            return out.length();
        }
        // Built aside under the same capacity, so the caller's text holds
        // only what the pass writes.
        FMTWCHAR general[kWorkTextSize];
        TextWriter aside(general, call.textSize);
        writeGeneralText(work, digits, locale.decimalSeparator, aside);
        std::memcpy(work, general, aside.length() * sizeof(FMTWCHAR));
        work[aside.length()] = 0;
        digits.digitLength = aside.length();
    }

    CodeState codes;
    OutputPass pass(out, record, work, digits, locale, inputs, codes);

    // 9. Dates and times.
    if ((record.flags & CF_DATETIME) != 0 &&
        runDateTimePhase(pass, call.dateBase, call.dateFlags,
                         call.path != NumberPath::GenericPass) == PhaseEnd::CallEnds) {
        out.terminate();
        return out.length();
    }

    // 10. The output pass, then what may replace its text (ISO dates).
    if (datePartsOnly && call.path == NumberPath::Shortcuts)
        runDatePartsPass(pass);
    else
        runOutputPass(pass, kNumberHandlers);
    runAfterPass(pass, options);

    // 11. Tail.
    return finishText(out, call.value);
}

}  // namespace

uint32_t formatNumberOn(NumberPath path, FMTContext *context, CHHANDLE chunks, FMTWCHAR *text,
                        uint32_t textSize, uint32_t formatId, double value, uint32_t dateBase,
                        uint32_t dateFlags, uint32_t numberFlags, uint32_t *attributeOut,
                        uint32_t *userValueOut, UTCACHE cache, FMTWCHAR *workText,
                        uint32_t reserved, DAHANDLE options) {
    NumberCall call{context,  chunks,    text,        textSize,     formatId,     value,
                    dateBase, dateFlags, numberFlags, attributeOut, userValueOut, cache,
                    workText, reserved,  options,     path};
    return formatNumber(call, 0);
}

}  // namespace qtx::join

extern "C" QTXFMT_API uint32_t FMTFormatNumber(FMTContext *context, CHHANDLE chunks, FMTWCHAR *text,
                                               uint32_t textSize, uint32_t formatId, double value,
                                               uint32_t dateBase, uint32_t dateFlags,
                                               uint32_t numberFlags, uint32_t *attributeOut,
                                               uint32_t *userValueOut, UTCACHE cache,
                                               FMTWCHAR *workText, uint32_t reserved,
                                               DAHANDLE options) {
    return qtx::join::formatNumberOn(qtx::join::NumberPath::Shortcuts, context, chunks, text,
                                     textSize, formatId, value, dateBase, dateFlags, numberFlags,
                                     attributeOut, userValueOut, cache, workText, reserved,
                                     options);
}
