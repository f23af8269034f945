// FMTFormatNumber35 on a random store (any descriptor item: display type,
// places and flags; value items of every kind through a context), any value,
// date base and flags, locale record bytes (separators and currency text of
// any bytes, any placement), options and time zone, with and without a
// context. The text must stay within FMTNUMBER35_ROOM and be terminated at
// the result (or be left as it was for result 0), nothing past the room or in
// the 512-byte work areas' guards be written, and a second call give the
// same text and attribute.
#include <vector>

#include "qtxfmt.h"
#include "support/guard.h"
#include "support/host.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

constexpr uint32_t kWorkBytes = 512;
constexpr uint32_t kUnwritten = 0xA5A5A5A5u;

struct Arguments {
    uint32_t descriptorId;
    double value;
    uint32_t valueId;
    uint32_t dateBase;
    uint32_t dateFlags;
    bool attributeOut;
};

struct Outcome {
    uint32_t result;
    std::vector<FMTWCHAR> text;
    uint32_t attribute;
    bool operator==(const Outcome &o) const {
        return result == o.result && text == o.text && attribute == o.attribute;
    }
};

Outcome formatOnce(const FuzzStore &store, const Surroundings &s, const Arguments &a) {
    Guarded<FMTWCHAR> text(FMTNUMBER35_ROOM);
    Guarded<uint8_t> work(kWorkBytes);
    FuzzOptions options(s);
    FuzzContext context(store.handle(), s);
    uint32_t attribute = kUnwritten;
    const uint32_t result = FMTFormatNumber35(
        s.useContext ? context.record() : nullptr, s.useContext ? nullptr : store.handle(),
        text.data(), 0, a.descriptorId, a.value, a.valueId, a.dateBase, a.dateFlags, 0,
        a.attributeOut ? &attribute : nullptr, s.useContext ? nullptr : work.data(),
        s.useOptions ? options.handle() : nullptr);
    QTX_FUZZ_EXPECT(text.guardIntact(), "nothing written past FMTNUMBER35_ROOM");
    QTX_FUZZ_EXPECT(work.guardIntact(), "nothing written past the 512-byte work areas");
    QTX_FUZZ_EXPECT(context.scratchOutsideWorkAreaIntact(),
                    "nothing written in the scratch block outside the work area");
    QTX_FUZZ_EXPECT(result < FMTNUMBER35_ROOM, "the result leaves room for the terminator");
    if (result == 0) {
        QTX_FUZZ_EXPECT(text[0] == 0 || text.untouchedFrom(0),
                        "an empty result is an empty text or an untouched one");
    } else {
        QTX_FUZZ_EXPECT(text[result] == 0, "the text is terminated at the result");
    }
    show("FMTFormatNumber35", text.data(), result);
    return {result, text.prefix(result + 1), attribute};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const Surroundings surroundings(in);
    const FuzzStore store(in);
    Arguments a{};
    a.descriptorId = store.pickItemId(in);
    a.value = in.value();
    a.valueId = store.pickItemId(in);
    const uint8_t baseSelector = in.u8();
    constexpr uint32_t kBases[] = {2415020, 0, 2415018, 1721424, 0xFFFFFFFFu, 2444240};
    a.dateBase = baseSelector < 0xC0 ? kBases[baseSelector % 6] : in.u32();
    a.dateFlags = in.u8();
    a.attributeOut = !in.flag();
    surroundings.applyTimezone();
    const Outcome first = formatOnce(store, surroundings, a);
    QTX_FUZZ_EXPECT(formatOnce(store, surroundings, a) == first,
                    "the same call gives the same text twice");
    return 0;
}
