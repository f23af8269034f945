// FMTFormatDateTime with any value, display type, flag word, layout, date
// base, scale, locale record bytes (AM/PM sizes and separators included),
// 12-hour and ISO options and time zone, with and without a context and an
// options handle. The text must be terminated within its 80 characters,
// nothing past them written, and the same call must give the same text.
#include <vector>

#include "qtxfmt.h"
#include "support/guard.h"
#include "support/host.h"
#include "support/input.h"

using namespace qtx::fuzz;

namespace {

constexpr std::size_t kTextRoom = FMTDATETIME_ROOM;

struct Arguments {
    double value;
    uint32_t displayType;
    uint32_t dtFlags;
    uint32_t layout;
    uint32_t dateBase;
    uint32_t dateFlags;
    double scale;
};

Arguments decodeArguments(Input &in) {
    Arguments a{};
    a.value = in.value();
    const uint8_t typeSelector = in.u8();
    a.displayType = typeSelector < 0xE0 ? typeSelector % 11u : in.u32();
    a.dtFlags = in.u32();
    a.layout = in.u8() < 0xE0 ? in.u16() & 0x7FFFu : in.u32();
    const uint8_t baseSelector = in.u8();
    constexpr uint32_t kBases[] = {2415020, 0, 2415018, 1721424, 0xFFFFFFFFu, 2444240};
    a.dateBase = baseSelector < 0xC0 ? kBases[baseSelector % 6] : in.u32();
    a.dateFlags = in.u8();
    const uint8_t scaleSelector = in.u8();
    constexpr double kScales[] = {1.0, 1.0 / 86400.0, 0.01,       5000.0, 1.0 / 864000000000.0,
                                  0.0, -1.0,          1.0 / 600.0};
    a.scale = scaleSelector < 0xC0 ? kScales[scaleSelector % 8] : in.value();
    return a;
}

std::vector<FMTWCHAR> formatOnce(const Surroundings &s, const Arguments &a) {
    Guarded<FMTWCHAR> text(kTextRoom);
    FuzzOptions options(s);
    FuzzContext context(nullptr, s);
    FMTFormatDateTime(s.useContext ? context.record() : nullptr, text.data(), a.value,
                      a.displayType, a.dtFlags, a.layout, a.dateBase, a.dateFlags, a.scale,
                      s.useOptions ? options.handle() : nullptr);
    QTX_FUZZ_EXPECT(text.guardIntact(), "nothing written past the 80 characters");
    const std::size_t end = text.terminator();
    QTX_FUZZ_EXPECT(end < kTextRoom, "the text is terminated within 80 characters");
    QTX_FUZZ_EXPECT(context.scratchOutsideWorkAreaIntact(), "the scratch block is left alone");
    show("FMTFormatDateTime", text.data(), end);
    return text.prefix(end + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    Input in(data, size);
    const Surroundings surroundings(in);
    const Arguments arguments = decodeArguments(in);
    surroundings.applyTimezone();
    const std::vector<FMTWCHAR> first = formatOnce(surroundings, arguments);
    QTX_FUZZ_EXPECT(formatOnce(surroundings, arguments) == first,
                    "the same date and time give the same text twice");
    if (surroundings.useContext != surroundings.useOptions) {
        // The same options from the other source: the context's callback
        // or an options handle.
        Surroundings other = surroundings;
        other.useContext = !surroundings.useContext;
        other.useOptions = !surroundings.useOptions;
        QTX_FUZZ_EXPECT(formatOnce(other, arguments) == first,
                        "options from the context or from a handle give the same text");
    }
    return 0;
}
