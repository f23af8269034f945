// FMTFormatNumber on a random chunk store (items of every type and code,
// text ranges past the end, chains that cycle or point nowhere, conditions
// with stored operands, tag records), any value (special bit patterns
// included), text size, date base, flags, locale record bytes, ISO option and
// time zone, with and without a context, an options handle and a cache.
//
// Checked besides the sanitizers: the result stays below the room
// (min(textSize, 256)), the text is terminated at the result (or left as it
// was), nothing past the room, in the work text's guard or in the context's
// scratch block outside its work area is written, and a second call with the
// same input (fresh cache, context and buffers) gives the same text and
// out-values. With a cache, a third call reads the cached format and must
// give the same text too; options read through a context's callback must
// give the text that the same options give through a handle.
#include <vector>

#include "qtxfmt.h"
#include "support/guard.h"
#include "support/host.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

constexpr uint32_t kTextLimit = 256;  // 255 characters and the terminator
constexpr uint32_t kWorkTextSize = 256;
constexpr uint32_t kUnwritten = 0xA5A5A5A5u;

struct Arguments {
    uint32_t formatId;
    double value;
    uint32_t textSize;
    uint32_t dateBase;
    uint32_t dateFlags;
    uint32_t numberFlags;
    uint32_t reserved;
};

Arguments decodeArguments(Input &in, const FuzzStore &store) {
    Arguments a{};
    a.formatId = store.pickItemId(in);
    a.value = in.value();
    const uint8_t sizeSelector = in.u8();
    // Mostly the usual 256, else a small capacity (0 included) or any 32 bits.
    a.textSize = sizeSelector < 0xC0   ? kTextLimit
                 : sizeSelector < 0xF0 ? in.u16() % 600u
                                       : in.u32();
    const uint8_t baseSelector = in.u8();
    constexpr uint32_t kBases[] = {2415020, 0, 2415018, 2415019, 1721424, 0xFFFFFFFFu};
    a.dateBase = baseSelector < 0xC0 ? kBases[baseSelector % 6] : in.u32();
    a.dateFlags = in.u8();
    a.numberFlags = in.u8() < 0xF0 ? in.below(4) : in.u32();
    a.reserved = in.flag() ? 0 : in.u32();
    return a;
}

struct Outcome {
    uint32_t result;
    std::vector<FMTWCHAR> text;
    uint32_t attribute;
    uint32_t userValue;

    bool operator==(const Outcome &o) const {
        return result == o.result && text == o.text && attribute == o.attribute &&
               userValue == o.userValue;
    }
};

Outcome formatOnce(const FuzzStore &store, const Surroundings &s, const Arguments &a,
                   UTCACHE cache) {
    const uint32_t room = a.textSize < kTextLimit ? a.textSize : kTextLimit;
    Guarded<FMTWCHAR> text(room);
    Guarded<FMTWCHAR> work(kWorkTextSize);
    FuzzOptions options(s);
    FuzzContext context(store.handle(), s);
    uint32_t attribute = kUnwritten, userValue = kUnwritten;

    const uint32_t result = FMTFormatNumber(
        s.useContext ? context.record() : nullptr, s.useContext ? nullptr : store.handle(),
        text.data(), a.textSize, a.formatId, a.value, a.dateBase, a.dateFlags, a.numberFlags,
        &attribute, &userValue, cache, s.useContext ? nullptr : work.data(), a.reserved,
        s.useOptions ? options.handle() : nullptr);

    QTX_FUZZ_EXPECT(text.guardIntact(), "nothing written past min(textSize, 256)");
    QTX_FUZZ_EXPECT(work.guardIntact(), "nothing written past the 256-character work text");
    QTX_FUZZ_EXPECT(context.scratchOutsideWorkAreaIntact(),
                    "nothing written in the scratch block outside the work area");
    if (room == 0) {
        QTX_FUZZ_EXPECT(result == 0, "a text of no room holds nothing");
    } else if (result == 0) {
        QTX_FUZZ_EXPECT(text[0] == 0 || text.untouchedFrom(0),
                        "an empty result is an empty text or an untouched one");
    } else {
        QTX_FUZZ_EXPECT(result < room, "the result leaves room for the terminator");
        QTX_FUZZ_EXPECT(text[result] == 0, "the text is terminated at the result");
    }
    show("FMTFormatNumber", text.data(), result < room ? result : 0);
    return {result, text.prefix(result < room ? result + 1 : room), attribute, userValue};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const Surroundings surroundings(in);
    const FuzzStore store(in);
    const Arguments arguments = decodeArguments(in, store);
    surroundings.applyTimezone();

    if (!surroundings.useCache) {
        const Outcome first = formatOnce(store, surroundings, arguments, nullptr);
        QTX_FUZZ_EXPECT(formatOnce(store, surroundings, arguments, nullptr) == first,
                        "the same call gives the same text twice");
        if (surroundings.useContext && !surroundings.useOptions) {
            // The same options through an options handle instead of the
            // context's callback, and the work text of the call.
            Surroundings handle = surroundings;
            handle.useContext = false;
            handle.useOptions = true;
            QTX_FUZZ_EXPECT(formatOnce(store, handle, arguments, nullptr) == first,
                            "options from the context or from a handle give the same text");
        }
        return 0;
    }
    FuzzCache firstCache, secondCache;
    const Outcome first = formatOnce(store, surroundings, arguments, firstCache.handle());
    QTX_FUZZ_EXPECT(formatOnce(store, surroundings, arguments, secondCache.handle()) == first,
                    "the same call with a fresh cache gives the same text twice");
    QTX_FUZZ_EXPECT(formatOnce(store, surroundings, arguments, nullptr) == first,
                    "a call with a cache gives the text of a call without one");
    // The format as the cache holds it: its conditions are checked again on
    // every hit, so the text is the one the compilation gave.
    QTX_FUZZ_EXPECT(formatOnce(store, surroundings, arguments, firstCache.handle()) == first,
                    "a format from the cache gives the text its compilation gave");
    return 0;
}
