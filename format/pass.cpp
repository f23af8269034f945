// The output pass: one walk over the compiled slots, literals copied and
// codes handed to their handlers; plus the small services handlers share.
#include "format/pass.h"

namespace qtx::format {

uint32_t TextWriter::putWord(uint32_t id, uint32_t maxChars) {
    if (maxChars > kMaxTextLength) maxChars = kMaxTextLength;
    if (maxChars > room()) maxChars = room();
    if (maxChars == 0) return 0;
    // Fetched into a buffer of our own, so the word's terminator never lands
    // in the caller's text beyond what is kept.
    FMTWCHAR word[kMaxTextLength + 1];
    word[0] = 0;
    UTGetWordString(id, word, maxChars + 1, 0);
    word[maxChars] = 0;
    uint32_t before = length_;
    putChars(word, maxChars);
    return length_ - before;
}

namespace {

// Writes the run of literal slots from `first` on (up to the next code) at
// once, cut where the text ends as putting them one by one would; returns
// the slot after the run. Within a run the read position does not move, so
// the pass's stop test gives the same answer for each of its slots.
uint32_t putLiteralRun(const FMTCompiledFormat &format, uint32_t first, uint32_t slotCount,
                       TextWriter &out) {
    FMTWCHAR *const at = out.cursor();
    const uint32_t room = out.room();
    // While the text has room: copy; then only find the run's end.
    const uint32_t *slot = format.slots + first;
    const uint32_t *const copyEnd =
        slotCount - first < room ? format.slots + slotCount : format.slots + first + room;
    FMTWCHAR *to = at;
    for (; slot < copyEnd && !isCodeSlot(*slot); ++slot)
        *to++ = static_cast<FMTWCHAR>(*slot & 0xFFFFu);
    out.advance(static_cast<uint32_t>(to - at));
    uint32_t i = static_cast<uint32_t>(slot - format.slots);
    while (i < slotCount && !isCodeSlot(format.slots[i])) ++i;
    return i;
}

}  // namespace

void runOutputPass(OutputPass &pass, const HandlerTable &handlers) {
    FMTCompiledFormat &format = pass.format;
    pass.slotIndex = 0;
    pass.state.readIndex = 0;
    pass.startIntegerDigits = format.integerDigits;

    // The sign of a negative number comes first, before any literal.
    if (pass.state.negative && (format.flags & CF_DIGITS) != 0 &&
        (format.flags & CF_GENERAL) == 0) {
        pass.out.put('-');
    }

    const uint32_t slotCount = format.slotCount < kSlotCapacity ? format.slotCount : kSlotCapacity;
    const uint32_t textSize = pass.call.textSize;  // the call's inputs stay as they are
    for (; pass.slotIndex < slotCount; ++pass.slotIndex) {
        if (pass.state.readIndex >= textSize) break;
        QTX_ASSERT(pass.slotIndex < kSlotCapacity);  // handlers move it by takeNextSlot only
        const uint32_t slot = format.slots[pass.slotIndex];
        if (isCodeSlot(slot)) {
            if (CodeHandler handler = handlers.handlerFor(codeOf(slot))) handler(pass);
        } else {
            if (handlers.beforeLiteral) handlers.beforeLiteral(pass);
            pass.slotIndex = putLiteralRun(format, pass.slotIndex, slotCount, pass.out) - 1;
        }
    }
}

}  // namespace qtx::format
