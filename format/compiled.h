// The compiled form of a number format: a header that summarises the format
// and the table of slots the output pass walks, one per literal or code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qtx::format {

constexpr uint32_t kSlotCapacity = 256;   // slots of one compiled format
constexpr uint32_t kNoDecimalSlot = 256;  // decimalSlot of a format without a point
constexpr uint32_t kCodeSlotBit = 0x80000000u;

struct FMTCompiledFormat {
    void *cacheBlock;         // own address when compiled for the cache, else null
    uint32_t slotCount;       // slots in use, 0..256
    uint32_t decimalSlot;     // slot of the (last) decimal point code, 256 when none
    uint32_t fractionDigits;  // digit placeholders after the point
    uint32_t integerDigits;   // digit placeholders before it, exponent digits excepted
    uint32_t exponentDigits;  // digit placeholders after the exponent code
    uint32_t attribute;       // meaningful with CF_ATTRIBUTE
    uint32_t userValue;       // meaningful with CF_USERVALUE
    uint32_t flags;           // CF_* bits
    uint32_t fractionCode;    // last fraction code met, meaningful with CF_FRACTION
    uint32_t numberShape;     // 0, or the plain-number shape (format/plain_number.h)
    // 1 when no slot reads the digit string: every code is a date or time
    // code or a point. Set once when the format is compiled; 0 (the digit
    // string is read) in a record built any other way.
    uint8_t noDigitSlots;
    // Digits of the seconds' fraction the format shows (its FCX_SECOND_DIGIT
    // codes, at most 3), for the date and time fields; 0 in a record built
    // any other way.
    uint8_t secondDigits;
    // Words after the used slots holding the format's date plan
    // (format/date_plan.h), made once when the format is compiled; 0 for
    // none, and in a record built any other way.
    uint8_t datePlanWords;
    // Conditions a cached block keeps after its record (format/compile.cpp),
    // so that a hit on a format without any reads no more than the header.
    uint8_t keptConditions;
    uint32_t slots[kSlotCapacity];
};

// The finest fraction of a second a format shows: milliseconds.
constexpr uint32_t kMaxSecondDigits = 3;

// Bytes before the slot table; a copy moves these plus the used slots.
constexpr std::size_t kCompiledHeaderSize = offsetof(FMTCompiledFormat, slots);

// Slot words a copy of the record moves: the used slots and the date plan
// after them.
constexpr uint32_t usedSlotWords(uint32_t slotCount, uint32_t datePlanWords) {
    const uint32_t slots = slotCount < kSlotCapacity ? slotCount : kSlotCapacity;
    return slots + datePlanWords <= kSlotCapacity ? slots + datePlanWords : kSlotCapacity;
}

// A slot with bit 31 clear is a literal 16-bit character; with it set, a code.
constexpr bool isCodeSlot(uint32_t slot) { return (slot & kCodeSlotBit) != 0; }
constexpr uint32_t codeOf(uint32_t slot) { return slot & ~kCodeSlotBit; }
constexpr uint32_t codeSlot(uint32_t code) { return code | kCodeSlotBit; }

// Whether any of the used slots reads the digit string in a date and time
// format (codeReadsDigits, format/code_table.h).
bool slotsReadDigits(const FMTCompiledFormat &record);

}  // namespace qtx::format
