// Builds the date plan of a compiled date and time format.
#include "format/date_plan.h"

#include "format/code_table.h"

namespace qtx::format {

namespace {

constexpr uint32_t kFirstDateCode = FC_DAY_NAME_SHORT;
constexpr uint32_t kLastDateCode = FC_ELAPSED_MINUTES;

// The planned field of a code, or kPlanFields for a code the plan does not
// put in place.
uint32_t plannedField(uint32_t code) {
    switch (code) {
        case FC_DAY_2:
            return kPlanDay;
        case FC_MONTH_2:
            return kPlanMonth;
        case FC_YEAR_2:
            return kPlanYear2;
        case FC_YEAR_4:
            return kPlanYear4;
        case FC_HOUR_2:
            return kPlanHour;
        case FC_MINUTE_2:
            return kPlanMinute;
        case FC_SECOND_2:
            return kPlanSecond;
        default:
            return kPlanFields;
    }
}

// A date or time code the parts pass writes nothing for (or a code past the
// table, which it skips too).
bool writesNothing(uint32_t code) {
    if (code > kLastDateCode) return true;
    // A code below the date range gives false here, which makes add() fail and leaves the whole
    // format without a plan.
    return code >= kFirstDateCode && !codeWritesOutput(code);
}

// The plan is built here, apart from the record, so a slot that cannot be planned leaves the
// record's slot table untouched.
struct PlanText {
    DatePlanHead head{};
    FMTWCHAR text[kMaxPlanChars]{};
    uint32_t length = 0;

    // The bound also keeps the separator shift `1u << length` at bit 31 or lower.
    bool room(uint32_t n) const { return length + n <= kMaxPlanChars; }
    void mark(uint32_t code) {
        if (markOfCode(code) == CodeMark::kDate) head.marks |= kPlanDateMark;
        if (markOfCode(code) == CodeMark::kTime) head.marks |= kPlanTimeMark;
    }
    // False when the slot cannot be planned.
    bool add(uint32_t slot) {
        if (!isCodeSlot(slot)) {
            if (!room(1)) return false;
            text[length++] = static_cast<FMTWCHAR>(slot & 0xFFFFu);
            return true;
        }
        const uint32_t code = codeOf(slot);
        if (code == FC_DECIMAL_POINT) {
            if (!room(1)) return false;
            text[length++] = '.';
            return true;
        }
        // A space holds the separator's place and the mask bit records it. Day, date separator,
        // month, date separator, four-digit year gives fields at 0, 3 and 6, bits 2 and 5, and
        // length 10.
        if (code == FC_DATE_SEPARATOR || code == FC_TIME_SEPARATOR) {
            if (!room(1)) return false;
            (code == FC_DATE_SEPARATOR ? head.dateSeparators : head.timeSeparators) |= 1u << length;
            text[length++] = ' ';
            mark(code);
            return true;
        }
        const uint32_t field = plannedField(code);
        if (field == kPlanFields) return writesNothing(code);
        const uint32_t width = field == kPlanYear4 ? 4 : 2;
        // `at` has one position per field, so a format that shows the same field twice gets no
        // plan.
        if (head.at[field] != kNotPlanned || !room(width)) return false;  // one place per field
        head.at[field] = static_cast<uint8_t>(length);
        for (uint32_t i = 0; i < width; ++i) text[length++] = '0';
        mark(code);
        return true;
    }
};

}  // namespace

uint32_t buildDatePlan(FMTCompiledFormat &record) {
    // noDigitSlots and the final slotCount must be set before this call, because the plan is
    // written straight after the used slots.
    if ((record.flags & CF_DATETIME) == 0 || (record.flags & (CF_GENERAL | CF_ELAPSED)) != 0 ||
        record.noDigitSlots == 0 || record.slotCount > kSlotCapacity)
        return 0;
    PlanText plan;
    // Zero is a real position, so the zeroed head cannot stand for absent fields.
    for (uint8_t &at : plan.head.at) at = kNotPlanned;
    for (uint32_t i = 0; i < record.slotCount; ++i)
        if (!plan.add(record.slots[i])) return 0;
    if (plan.length == 0) return 0;
    plan.head.length = static_cast<uint8_t>(plan.length);
    const std::size_t bytes = sizeof plan.head + plan.length * sizeof(FMTWCHAR);
    // Rounds up to whole slot words: five 16-bit characters after the 20-byte head make 30 bytes,
    // so 8 words.
    const uint32_t words = static_cast<uint32_t>((bytes + 3) / 4);
    if (record.slotCount + words > kSlotCapacity) return 0;
    uint32_t *to = record.slots + record.slotCount;
    // Clearing first leaves the spare bytes after an odd number of characters zero.
    std::memset(to, 0, words * sizeof(uint32_t));
    std::memcpy(to, &plan.head, sizeof plan.head);
    std::memcpy(reinterpret_cast<unsigned char *>(to) + sizeof plan.head, plan.text,
                plan.length * sizeof(FMTWCHAR));
    // The count is only returned; datePlanWords is not set here.
    return words;
}

}  // namespace qtx::format
