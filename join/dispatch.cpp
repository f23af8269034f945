// One table from code to handler for the output pass, assembled from the
// subsystems' handlers, and the phases around the pass.
#include "join/dispatch.h"

#include <iterator>

#include "datetime/codes.h"
#include "datetime/plan_writer.h"
#include "format/code_table.h"
#include "format/numeric.h"

namespace qtx::join {

using format::CodeHandler;
using format::OutputPass;

namespace {

// The handler of every date and time code with output: the code's writer on
// the pass's date and time fields.
void writeDateTimeSlot(OutputPass &pass) {
    const uint32_t code = pass.currentCode();
    datetime::CodeInputs in{pass.locale, pass.flags(), pass.call.userValueOut};
    in.notationCodes = pass.call.notationCodes;
    in.displayRules = pass.call.displayRules;
    if (in.notationCodes && pass.slotIndex > 0) {
        const uint32_t before = pass.format.slots[pass.slotIndex - 1];
        if (format::isCodeSlot(before)) in.modifier = format::codeOf(before);
    }
    datetime::writeCode(code, pass.codes.dateTime, in, pass.out);
}

// A date and time format writes every point as '.', and the digits after it
// are no decimals.
void writeDatePoint(OutputPass &pass) {
    pass.out.put('.');
    pass.inInteger = false;
}

// The numeric codes' handlers, one per code from FC_DIGIT_ZERO on; the digit
// placeholders share one handler (it reads its pad character from the slot),
// as do value text and General.
constexpr CodeHandler kNumericHandlers[] = {
    format::writeDigitPlaceholder,  // FC_DIGIT_ZERO
    format::writeDigitPlaceholder,  // FC_DIGIT_OPTIONAL
    format::writeDigitPlaceholder,  // FC_DIGIT_SPACE
    format::writeDecimalPoint,      // FC_DECIMAL_POINT
    format::writePercentSign,       // FC_PERCENT
    format::writeValueText,         // FC_VALUE_TEXT
    format::maskDigits,             // FC_MASK_DIGITS
    format::writeLiteralChar,       // FC_LITERAL_CHAR
    format::writeRepeatChar,        // FC_REPEAT_CHAR
    format::writeCurrency,          // FC_CURRENCY
    format::requestGrouping,        // FC_THOUSANDS
    format::writeExponent,          // FC_EXPONENT
    format::writeBoolean,           // FC_BOOLEAN
    format::writeValueText,         // FC_GENERAL: the General text stands in the digit string
};
static_assert(FC_DIGIT_ZERO + std::size(kNumericHandlers) <= datetime::kFirstDateTimeCode,
              "the numeric codes end before the date and time codes");

// The numeric codes are the ones kNumericHandlers lists.
constexpr bool isNumericCode(uint32_t code) {
    return code - FC_DIGIT_ZERO < std::size(kNumericHandlers);  // codes below wrap to large
}
constexpr bool isDateTimeCode(uint32_t code) {
    return code >= datetime::kFirstDateTimeCode && code <= datetime::kLastDateTimeCode;
}

// Every code the code table says writes output lies in a range with handlers.
constexpr bool everyCodeWithOutputHasAHandler() {
    for (const format::CodeInfo &row : format::kCodeTable)
        if (row.writesOutput && !isNumericCode(row.code) && !isDateTimeCode(row.code)) return false;
    return true;
}
static_assert(everyCodeWithOutputHasAHandler(), "a handler for each code with output");

// The handler of a code with output: the numeric codes' own, one for every
// date and time code. Codes without output in the code table get none.
constexpr CodeHandler handlerOf(uint32_t code) {
    if (!format::codeWritesOutput(code)) return nullptr;
    if (isNumericCode(code)) return kNumericHandlers[code - FC_DIGIT_ZERO];
    return writeDateTimeSlot;
}

// One entry per row of the code table, indexed by code - kCodeTableFirst, so
// that a slot finds its handler with one bounds check and one load.
struct Handlers {
    CodeHandler entries[format::kCodeTableSize];
};

constexpr Handlers buildHandlers() {
    Handlers table{};
    for (uint32_t i = 0; i < format::kCodeTableSize; ++i)
        table.entries[i] = handlerOf(format::kCodeTableFirst + i);
    return table;
}

// A date and time format's table: the same, but for the point.
constexpr Handlers buildDateTimeHandlers() {
    Handlers table = buildHandlers();
    table.entries[FC_DECIMAL_POINT - format::kCodeTableFirst] = writeDatePoint;
    return table;
}

constexpr Handlers kHandlers = buildHandlers();
constexpr Handlers kDateTimeHandlers = buildDateTimeHandlers();

// What the call's rules change in the date and time fields.
datetime::FieldRules fieldRulesOf(const format::CallInputs &call,
                                  const format::FMTCompiledFormat &record) {
    datetime::FieldRules rules;
    if (call.displayRules) rules.early = datetime::EarlyDays::Spreadsheet;
    if (call.notationCodes) rules.secondDigits = record.secondDigits;
    return rules;
}

// Under the display rules a value no date stands for shows ######, as a
// negative date does; the library's rules show the invalid-date word.
datetime::FieldsOutcome shownOutcome(const format::CallInputs &call,
                                     datetime::FieldsOutcome outcome) {
    if (!call.displayRules || outcome == datetime::FieldsOutcome::kReady) return outcome;
    return datetime::FieldsOutcome::kPastCalendar;
}

// Whether a call's date parts can be taken from its value by the date plan
// in one go (datetime::writeValueByPlan): a record with a plan, no fraction
// of a second shown, and a text capacity other than 0.
bool takesValueByPlan(const format::FMTCompiledFormat &record, const format::CallInputs &call) {
    return record.datePlanWords != 0 && call.textSize != 0 &&
           fieldRulesOf(call, record).secondDigits == 0;
}

}  // namespace

const format::HandlerTable kNumberHandlers{format::kCodeTableFirst, format::kCodeTableSize,
                                           kHandlers.entries, format::flushSurplusBeforeLiteral};
const format::HandlerTable kDateTimeFormatHandlers{format::kCodeTableFirst, format::kCodeTableSize,
                                                   kDateTimeHandlers.entries,
                                                   format::flushSurplusBeforeLiteral};

PhaseEnd runDateTimePhase(OutputPass &pass, uint32_t dateBase, uint32_t dateFlags,
                          bool secondsOnce) {
    const datetime::FieldsOutcome outcome = shownOutcome(
        pass.call, datetime::deriveFields(pass.call.value, dateBase, dateFlags, pass.flags(),
                                          pass.codes.dateTime, secondsOnce,
                                          fieldRulesOf(pass.call, pass.format)));
    if (outcome == datetime::FieldsOutcome::kReady) return PhaseEnd::GoOn;
    datetime::writeInvalidDate(outcome, pass.out);
    return PhaseEnd::CallEnds;
}

PhaseEnd runDateParts(const format::FMTCompiledFormat &record, const FMTLocaleInfo &locale,
                      const format::CallInputs &call, uint32_t dateBase, uint32_t dateFlags,
                      const format::OptionReader &options, format::TextWriter &out) {
    datetime::CodeInputs in{locale, record.flags, call.userValueOut};
    in.notationCodes = call.notationCodes;
    in.displayRules = call.displayRules;
    datetime::DateTimeFields fields;
    if (!takesValueByPlan(record, call) ||
        !datetime::writeValueByPlan(record, call.value + static_cast<double>(dateBase), dateFlags,
                                    in, fields, out)) {
        const datetime::FieldsOutcome outcome =
            shownOutcome(call, datetime::deriveFields(call.value, dateBase, dateFlags, record.flags,
                                                      fields, true, fieldRulesOf(call, record)));
        if (outcome != datetime::FieldsOutcome::kReady) {
            datetime::writeInvalidDate(outcome, out);
            return PhaseEnd::CallEnds;
        }
        // The output pass stops before its first slot when the capacity is 0.
        if (call.textSize != 0) datetime::writeDateParts(record, fields, in, out);
    }
    const uint32_t iso = options.word(format::OptionOrder::HandleFirst, FMTOPT_ISO8601);
    if ((iso & 1u) != 0) datetime::rewriteAsIso(fields, out);
    return PhaseEnd::GoOn;
}

void runAfterPass(OutputPass &pass, const format::OptionReader &options) {
    const uint32_t iso = options.word(format::OptionOrder::HandleFirst, FMTOPT_ISO8601);
    if ((iso & 1u) != 0) datetime::rewriteAsIso(pass.codes.dateTime, pass.out);
}

}  // namespace qtx::join
