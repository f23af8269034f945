// FMTFormatText on a random store: text values and text formats whose items
// point anywhere in the text section, tag tables with or without the format,
// chains that cycle. The result must stay within FMTTEXT_ROOM, nothing past
// it be written, and the same call must give the same text.
#include <vector>

#include "qtxfmt.h"
#include "support/guard.h"
#include "support/host.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

struct Arguments {
    uint32_t formatTag;
    uint32_t valueId;
    uint32_t textFlags;
};

std::vector<FMTWCHAR> formatOnce(const FuzzStore &store, const Surroundings &s,
                                 const Arguments &a) {
    Guarded<FMTWCHAR> text(FMTTEXT_ROOM);
    FuzzContext context(store.handle(), s);
    const uint32_t result = FMTFormatText(s.useContext ? context.record() : nullptr,
                                          s.useContext ? nullptr : store.handle(), text.data(), 0,
                                          a.formatTag, a.valueId, a.textFlags);
    QTX_FUZZ_EXPECT(result <= FMTTEXT_ROOM, "the text stays within FMTTEXT_ROOM");
    QTX_FUZZ_EXPECT(text.guardIntact(), "nothing written past FMTTEXT_ROOM");
    QTX_FUZZ_EXPECT(context.scratchOutsideWorkAreaIntact(), "the scratch block is left alone");
    std::vector<FMTWCHAR> out = text.prefix(result);
    out.push_back(static_cast<FMTWCHAR>(result));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const Surroundings surroundings(in);
    const FuzzStore store(in);
    Arguments a{};
    const uint8_t tag = in.u8();
    a.formatTag = tag == 0xFF ? FMT_NO_ITEM : tag;
    a.valueId = store.pickItemId(in);
    a.textFlags = in.u8() < 0xF0 ? in.below(4) : in.u32();
    const std::vector<FMTWCHAR> first = formatOnce(store, surroundings, a);
    QTX_FUZZ_EXPECT(formatOnce(store, surroundings, a) == first,
                    "the same text value gives the same text twice");
    return 0;
}
