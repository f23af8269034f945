// FindTagChangeId on a random tag table (records with any ids, changes and
// keys, and a reported count that may fall short of the records held), with
// and without a context. The result must be no item or the itemId of the
// first record, in table order, that carries the key and the change; and the
// same twice.
#include "qtxfmt.h"
#include "support/guard.h"
#include "support/host.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

uint32_t firstMatch(const FuzzStore &store, uint32_t tag, uint32_t change) {
    if (tag == FMT_NO_ITEM) return FMT_NO_ITEM;
    for (const FMTTagRecord &record : store.tags())
        if (record.tag == tag && record.change == change) return record.itemId;
    return FMT_NO_ITEM;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const Surroundings surroundings(in);
    FuzzStore store(in);
    const uint8_t tagSelector = in.u8();
    const uint32_t tag = tagSelector == 0xFF ? FMT_NO_ITEM : tagSelector;
    const uint32_t change = in.flag() ? in.u32() : FMT_CHANGE_FORMAT;

    FuzzContext context(store.handle(), surroundings);
    FMTContext *record = surroundings.useContext ? context.record() : nullptr;
    CHHANDLE chunks = surroundings.useContext ? nullptr : store.handle();
    const uint32_t found = FindTagChangeId(record, chunks, tag, change);
    QTX_FUZZ_EXPECT(found == firstMatch(store, tag, change),
                    "the first record with the key and change gives the id");
    QTX_FUZZ_EXPECT(FindTagChangeId(record, chunks, tag, change) == found,
                    "the same lookup gives the same id");
    QTX_FUZZ_EXPECT(context.scratchOutsideWorkAreaIntact(), "the scratch block is left alone");
    return 0;
}
