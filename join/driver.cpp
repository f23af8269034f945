// FMTFormatNumber: one value, one stored format, one text. The function
// reads as its phases in order; each phase lives in its own file.
#include "join/driver.h"

#include <cmath>
#include <cstring>

#include "format/compile.h"
#include "format/digits.h"
#include "format/fraction.h"
#include "format/general_text.h"
#include "format/options.h"
#include "format/pass.h"
#include "format/plain_number.h"
#include "format/scratch.h"
#include "format/spreadsheet_fraction.h"
#include "format/spreadsheet_general.h"
#include "format/writer.h"
#include "join/dispatch.h"
#include "qtxfmt.h"

namespace qtx::join {

using namespace qtx::format;

namespace {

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
    DAHANDLE options;
    NumberPath path;  // kept by redirected calls
};

// The two per-call blocks. They live on the stack: the call's own copy of
// the compiled record and its locale record are needed only while the call
// runs (only a record handed to the cache comes from the heap, see compile).
class CallBlocks {
  public:
    // Neither block is cleared here: the locale record is cleared by the
    // option read that fills it, and the working record's header is written
    // whole by whoever fills it (compilation, the copy of a cached record or
    // of the General record). Slots beyond slotCount are never read.
    CallBlocks() {}
    CallBlocks(const CallBlocks &) = delete;
    CallBlocks &operator=(const CallBlocks &) = delete;

    FMTLocaleInfo &locale() { return locale_; }
    FMTCompiledFormat &working() { return working_; }

    // The call's own record holding `record` with its point fixed up
    // (phase 4: a format without a point has its decimal slot at the end),
    // for the output pass, which counts its counters down. A cached record
    // is read in place until here and copied now.
    FMTCompiledFormat &writable(const FMTCompiledFormat &record) {
        if (&record != &working_) copyCompiled(working_, record);
        if (working_.decimalSlot == kNoDecimalSlot) working_.decimalSlot = working_.slotCount;
        return working_;
    }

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
    void *area = call.context->scratch + kScratchNumberWorkArea;
    if (reinterpret_cast<uintptr_t>(area) % alignof(FMTWCHAR) != 0) return nullptr;
    return static_cast<FMTWCHAR *>(area);
}

// The format of the id FMT_NO_ITEM: one zero placeholder, General. Read in
// place like a cached record (a call that must change it copies it).
constexpr FMTCompiledFormat kGeneralRecord = [] {
    FMTCompiledFormat record{};
    record.slotCount = 1;
    record.decimalSlot = kNoDecimalSlot;
    record.flags = CF_GENERAL;
    record.slots[0] = codeSlot(FC_DIGIT_ZERO);
    return record;
}();

// Phase 3: attribute and user value go back to the caller.
void writeBack(const FMTCompiledFormat &record, const NumberCall &call) {
    if ((record.flags & (CF_ATTRIBUTE | CF_USERVALUE)) == 0) return;  // one test for most formats
    if ((record.flags & CF_ATTRIBUTE) != 0 && call.attributeOut != nullptr)
        *call.attributeOut = record.attribute;
    if ((record.flags & CF_USERVALUE) != 0 && call.userValueOut != nullptr)
        *call.userValueOut = record.userValue;
}

// Phase 4: a format without slots is General and may not use the short
// exponent (its point is fixed up with the record, see CallBlocks).
const FMTCompiledFormat &fixUpEmpty(CallBlocks &blocks, const FMTCompiledFormat &record,
                                    uint32_t &numberFlags) {
    if (record.slotCount != 0) return record;
    FMTCompiledFormat &fixed = blocks.writable(record);
    fixed.flags = CF_GENERAL;
    numberFlags &= ~kNumberFlagShortExponent;
    return fixed;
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
    if ((top & 0x7FF0) != 0x7FF0) return false;  // a finite value: one test
    for (uint16_t special : kSpecialTops)
        if (top == special) return true;
    return false;
}

// The tail's rare part: a value between -0.5 and 0 whose text shows only
// zeros loses its sign (out of line: it runs for few values).
__attribute__((noinline)) void dropZeroSign(TextWriter &out) {
    if (out.length() > 1 && out.at(0) == '-') {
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
}

// Under the display rules a number that shows no digit at all keeps no
// minus sign either (#,### of -0.25 shows nothing, #.## of -0.001 "."), as
// spreadsheets show it.
void dropBareSign(TextWriter &out, double value) {
    if (!(value > -0.5 && value < 0.0) || out.length() == 0 || out.at(0) != '-') return;
    for (uint32_t i = 1; i < out.length(); ++i)
        if (out.at(i) >= '0' && out.at(i) <= '9') return;
    out.erase(0);
}

// Tail: drops the minus sign of a text that shows only zeros (-0.3 under
// one placeholder is 0, -0.001 under two decimals 0.00), then terminates.
inline uint32_t finishText(TextWriter &out, double value) {
    if (value > -0.5 && value < 0.0) dropZeroSign(out);
    out.terminate();
    return out.length();
}

// Ends a call that produced nothing: a terminator where there is room.
uint32_t nothingProduced(TextWriter &out) {
    out.truncate(0);
    out.terminate();
    return 0;
}

uint32_t formatNumber(const NumberCall &call, uint32_t depth);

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

// What compiling the call's format (or a cache hit's conditions) reads.
CompileRequest requestOf(const NumberCall &call, uint32_t depth) {
    CompileRequest request;
    request.context = call.context;
    request.chunks = effectiveChunks(call);
    request.formatId = call.formatId;
    request.value = call.value;
    request.cache = call.cache;
    request.depth = depth;
    return request;
}

// Phase 2, the common ways: the General record of FMT_NO_ITEM (which has
// nothing to write back), or the cached record of a format that keeps no
// conditions, read in place, then phase 3. Null otherwise; `held` is then
// what the cache gave (null without a cache).
const FMTCompiledFormat *readyRecord(const NumberCall &call, const void *&held) {
    held = nullptr;
    if (call.formatId == FMT_NO_ITEM) return &kGeneralRecord;
    if (call.cache == nullptr) return nullptr;
    held = UTCacheRetrieve(call.formatId, call.cache);
    const FMTCompiledFormat *hit = plainHit(held);
    if (hit != nullptr) writeBack(*hit, call);
    return hit;
}

// Phase 2 past the cache: a miss compiled into `working` and handed to the
// cache, or a cached record whose conditions were evaluated. Null when a
// condition chose another format (`redirect` then says which). Out of line:
// the common ways save no registers for it.
__attribute__((noinline)) const FMTCompiledFormat *obtainHeldRecord(const NumberCall &call,
                                                                    uint32_t depth,
                                                                    const void *held,
                                                                    FMTCompiledFormat &working,
                                                                    Redirect &redirect) {
    const FMTCompiledFormat *record = &working;
    if (obtainHeldFormat(requestOf(call, depth), held, working, redirect, record) ==
        Obtained::Redirected)
        return nullptr;
    return record;
}

// Phase 2 every other way: without a cache the format is compiled into
// `working` on every call; otherwise as obtainHeldRecord.
const FMTCompiledFormat *obtainRecord(const NumberCall &call, uint32_t depth, const void *held,
                                      FMTCompiledFormat &working, Redirect &redirect) {
    if (call.cache != nullptr) return obtainHeldRecord(call, depth, held, working, redirect);
    working.cacheBlock = nullptr;
    return compileRun(requestOf(call, depth), working, redirect) ? &working : nullptr;
}

// Phase 5: the undefined-number word is the whole text.
uint32_t writeSpecialValue(TextWriter &out) {
    out.putWord(FMTWORD_UNDEFINED, kSpecialWordRoom);
    out.terminate();
    return out.length();
}

// Phase 6: the fraction text alone, built in the work text.
uint32_t writeFractionText(const NumberCall &call, const FMTCompiledFormat &record, FMTWCHAR *work,
                           TextWriter &out) {
    // A NaN the special values let through takes the library's fraction text.
    if ((call.numberFlags & FMTNUM_DISPLAY_RULES) != 0 && std::isfinite(call.value)) {
        writeSpreadsheetFraction(call.value, record, out);
        out.terminate();
        return out.length();
    }
    double value = call.value;  // comes back non-negative, so the tail keeps the sign
    uint32_t length = 0;
    if (!writeFraction(value, record.fractionCode, work, kMaxDigitString, &length)) return 0;
    // The fraction text holds no 0 (digits, '-', ' ' and '/'), so it is
    // copied as one run.
    out.putRun(work, length < kMaxDigitString ? length : kMaxDigitString);
    return finishText(out, value);
}

// Phase 7: the digit string in the work text; a format that never reads it
// leaves it empty. False when the digit conversion fails.
bool prepareDigitString(double value, const FMTCompiledFormat &record, uint32_t numberFlags,
                        bool needed, FMTWCHAR *work, DigitState &digits) {
    if (!needed) {
        work[0] = 0;
        return true;
    }
    return prepareDigits(value, record, numberFlags, work, digits);
}

// The General text: the stored-format rules' from the digit string, or the
// display rules' (spreadsheet_general.h) from the value.
void writeGeneral(const NumberCall &call, const FMTWCHAR *work, const DigitState &digits,
                  const FMTLocaleInfo &locale, TextWriter &out) {
    if ((call.numberFlags & FMTNUM_DISPLAY_RULES) == 0) {
        writeGeneralText(work, digits, locale.decimalSeparator, out);
        return;
    }
    const GeneralWidth width =
        (call.numberFlags & FMTNUM_GENERAL_FULL) != 0 ? GeneralWidth::Full : GeneralWidth::Cell;
    writeSpreadsheetGeneral(call.value, width, locale.decimalSeparator, out);
}

// Phase 8, for a format with two or more slots: the General text replaces
// the digit string the pass reads. It is built aside under the same
// capacity, so the caller's text holds only what the pass writes.
void placeGeneralText(const NumberCall &call, const FMTLocaleInfo &locale, FMTWCHAR *work,
                      DigitState &digits) {
    FMTWCHAR general[kWorkTextSize];
    TextWriter aside(general, call.textSize);
    writeGeneral(call, work, digits, locale, aside);
    std::memcpy(work, general, aside.length() * sizeof(FMTWCHAR));
    work[aside.length()] = 0;
    digits.digitLength = aside.length();
}

// What the passes read of the caller's parameters.
CallInputs inputsOf(const NumberCall &call) {
    CallInputs inputs;
    inputs.value = call.value;
    inputs.textSize = call.textSize;
    inputs.userValueOut = call.userValueOut;
    inputs.displayRules = (call.numberFlags & FMTNUM_DISPLAY_RULES) != 0;
    inputs.notationCodes = (call.numberFlags & (FMTNUM_DISPLAY_RULES | FMTNUM_NOTATION_CODES)) != 0;
    return inputs;
}

// Phases 9 and 10: the date and time fields, the output pass (or the date
// parts pass in its place), what may replace its text, and the tail.
uint32_t runPasses(const NumberCall &call, CallBlocks &blocks, const FMTCompiledFormat &compiled,
                   FMTWCHAR *work, DigitState &digits, TextWriter &out) {
    const OptionReader options{call.options, call.context};
    const bool datePartsOnly = !readsDigitString(compiled, call.path);
    CallInputs inputs = inputsOf(call);
    const FMTLocaleInfo &locale = blocks.locale();
    if (datePartsOnly && call.path == NumberPath::Shortcuts) {
        // The date parts read the record and write nothing into it.
        if (runDateParts(compiled, locale, inputs, call.dateBase, call.dateFlags, options, out) ==
            PhaseEnd::CallEnds) {
            out.terminate();
            return out.length();
        }
        return finishText(out, call.value);
    }
    FMTCompiledFormat &record = blocks.writable(compiled);
    CodeState codes;
    OutputPass pass(out, record, work, digits, locale, inputs, codes);

    const bool dateTime = (record.flags & CF_DATETIME) != 0;
    if (dateTime && runDateTimePhase(pass, call.dateBase, call.dateFlags,
                                     call.path != NumberPath::GenericPass) == PhaseEnd::CallEnds) {
        out.terminate();
        return out.length();
    }
    runOutputPass(pass, dateTime ? kDateTimeFormatHandlers : kNumberHandlers);
    runAfterPass(pass, options);
    if (inputs.displayRules && (record.flags & (CF_DIGITS | CF_DATETIME)) == CF_DIGITS)
        dropBareSign(out, call.value);
    return finishText(out, call.value);
}

// The shortcut of a date and time format with a date plan (such a format
// reads no digit string and takes no output pass): the work text left
// empty, the locale read, the date parts written from the fields, and the
// ISO option read, as on the way through runPasses.
uint32_t writePlannedDate(const NumberCall &call, CallBlocks &blocks,
                          const FMTCompiledFormat &record, FMTWCHAR *work, TextWriter &out) {
    work[0] = 0;
    const OptionReader options{call.options, call.context};
    FMTLocaleInfo &locale = blocks.locale();
    options.read(OptionOrder::HandleFirst, FMTOPT_LOCALE, &locale, sizeof locale);
    CallInputs inputs = inputsOf(call);
    if (runDateParts(record, locale, inputs, call.dateBase, call.dateFlags, options, out) ==
        PhaseEnd::CallEnds) {
        out.terminate();
        return out.length();
    }
    return finishText(out, call.value);
}

uint32_t formatNumber(const NumberCall &call, uint32_t depth) {
    TextWriter out(call.text, call.textSize);
    FMTWCHAR *work = effectiveWorkText(call);
    if (work == nullptr) return nothingProduced(out);
    CallBlocks blocks;
    const void *held = nullptr;
    const FMTCompiledFormat *obtained = readyRecord(call, held);
    if (obtained == nullptr) {
        Redirect redirect{FMT_NO_ITEM, 0.0};
        obtained = obtainRecord(call, depth, held, blocks.working(), redirect);
        if (obtained == nullptr) return formatRedirected(call, redirect, depth);
        writeBack(*obtained, call);
    }
    uint32_t numberFlags = call.numberFlags;
    const FMTCompiledFormat &record = fixUpEmpty(blocks, *obtained, numberFlags);
    if (isSpecialValue(call.value)) return writeSpecialValue(out);
    if ((record.flags & (CF_FRACTION | CF_DATETIME)) != 0) {  // one test for plain numbers
        if ((record.flags & CF_FRACTION) != 0) return writeFractionText(call, record, work, out);
        if (record.datePlanWords != 0 && call.path == NumberPath::Shortcuts)
            return writePlannedDate(call, blocks, record, work, out);
    }
    DigitState digits;
    const OptionReader options{call.options, call.context};
    FMTLocaleInfo &locale = blocks.locale();
    if (takesPlainNumberFromValue(record) && call.path == NumberPath::Shortcuts) {
        // A plain number (plain_number.h): the locale read, then its digit
        // string and text made from the value at once, or the string alone
        // for the output pass. The ISO option cannot change a text without
        // date or time parts, but it is read as in every call that passes
        // the output pass: the engine sees the same option reads either way.
        options.read(OptionOrder::HandleFirst, FMTOPT_LOCALE, &locale, sizeof locale);
        if (writePlainNumberOf(call.value, record, numberFlags, locale, call.textSize, work, digits,
                               out)) {
            options.word(OptionOrder::HandleFirst, FMTOPT_ISO8601);
            return finishText(out, call.value);
        }
    } else {
        // The display rules' General text is made from the value itself.
        const bool generalFromValue = (numberFlags & FMTNUM_DISPLAY_RULES) != 0 &&
                                      (record.flags & (CF_GENERAL | CF_DATETIME)) == CF_GENERAL;
        if (!prepareDigitString(call.value, record, numberFlags,
                                readsDigitString(record, call.path) && !generalFromValue, work,
                                digits))
            return 0;
        options.read(OptionOrder::HandleFirst, FMTOPT_LOCALE, &locale, sizeof locale);
        if (record.numberShape != 0 && call.path == NumberPath::Shortcuts &&
            writePlainNumber(record, work, digits, locale, call.value, call.textSize, out)) {
            options.word(OptionOrder::HandleFirst, FMTOPT_ISO8601);
            return finishText(out, call.value);
        }
        if ((record.flags & CF_GENERAL) != 0) {
            if (record.slotCount <= 1) {  // the General text is the whole result
                writeGeneral(call, work, digits, locale, out);
                out.terminate();
                return out.length();
            }
            placeGeneralText(call, locale, work, digits);
        }
    }
    return runPasses(call, blocks, record, work, digits, out);
}
}  // namespace

uint32_t formatNumberOn(NumberPath path, FMTContext *context, CHHANDLE chunks, FMTWCHAR *text,
                        uint32_t textSize, uint32_t formatId, double value, uint32_t dateBase,
                        uint32_t dateFlags, uint32_t numberFlags, uint32_t *attributeOut,
                        uint32_t *userValueOut, UTCACHE cache, FMTWCHAR *workText,
                        uint32_t reserved, DAHANDLE options) {
    static_cast<void>(reserved);  // the engine passes 0; nothing reads it
    NumberCall call{context,      chunks,   text,      textSize,    formatId,
                    value,        dateBase, dateFlags, numberFlags, attributeOut,
                    userValueOut, cache,    workText,  options,     path};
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
