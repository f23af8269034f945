// The notation compiler on arbitrary bytes: it must give a format or an
// error naming a position inside the text, leave the store untouched on an
// error, and compile the same text to the same run twice. A compiled format
// is then used as the engine would: FMTFormatNumber on a few values (with
// the run, value and flags the compiled format names) and,
// for a text section, FMTFormatText on a text value, within their rooms.
#include <string>
#include <string_view>
#include <vector>

#include "notation/notation.h"
#include "qtxch_store.h"
#include "qtxfmt.h"
#include "support/guard.h"

namespace {

uint32_t recordsIn(CHHANDLE store, uint32_t section) {
    uint32_t count = 0;
    CHGetItemCount(store, section, &count);
    return count;
}

bool storeIsEmpty(CHHANDLE store) {
    return recordsIn(store, FMTSECT_ITEMS) == 0 && recordsIn(store, FMTSECT_TEXT) == 0 &&
           recordsIn(store, FMTSECT_TAGS) == 0 && recordsIn(store, FMTSECT_VALUES) == 0;
}

struct Compiled {
    bool ok;
    std::string run;              // the run's description, or the error's
    std::vector<FMTWCHAR> texts;  // what the format made of the sample values
};

constexpr double kSamples[] = {0.0, -1234.5678, 0.5, 36526.75, 1e20, -0.001, 60.0, 1e-300};

void formatSamples(CHHANDLE store, const qtx::notation::CompiledFormat &format,
                   std::vector<FMTWCHAR> &texts) {
    qtx::fuzz::Guarded<FMTWCHAR> work(256);
    for (double value : kSamples) {
        qtx::fuzz::Guarded<FMTWCHAR> text(256);
        uint32_t attribute = 0, userValue = 0;
        const uint32_t formatId = qtx::notation::formatIdForValue(format, value);
        QTX_FUZZ_EXPECT(formatId != FMT_NO_ITEM, "every value has a run");
        const uint32_t n = FMTFormatNumber(nullptr, store, text.data(), 256, formatId,
                                           qtx::notation::valueForFormat(format, value), 2415020, 1,
                                           format.numberFlags, &attribute, &userValue, nullptr,
                                           work.data(), 0, nullptr);
        QTX_FUZZ_EXPECT(text.guardIntact() && work.guardIntact(), "formatting stays in its room");
        QTX_FUZZ_EXPECT(n < 256 && (n == 0 || text[n] == 0), "a terminated text below 256");
        const std::vector<FMTWCHAR> shown = text.prefix(n);
        texts.insert(texts.end(), shown.begin(), shown.end());
        texts.push_back(0);
    }
    if (format.textTag == FMT_NO_ITEM) return;
    const FMTWCHAR chars[] = {'a', 'b', 'c'};
    FMTItem value{FMTITEM_TEXT, CHStoreAddText(store, chars, 3), 3, 0};
    const uint32_t valueId = CHStoreAddItem(store, &value, FMT_NO_ITEM);
    qtx::fuzz::Guarded<FMTWCHAR> text(FMTTEXT_ROOM);
    const uint32_t n =
        FMTFormatText(nullptr, store, text.data(), 0, format.textTag, valueId, FMTTEXT_FORMAT);
    QTX_FUZZ_EXPECT(n <= FMTTEXT_ROOM && text.guardIntact(), "a text format stays in its room");
    const std::vector<FMTWCHAR> shown = text.prefix(n);
    texts.insert(texts.end(), shown.begin(), shown.end());
}

Compiled compile(std::string_view text, qtx::notation::Rules rules) {
    CHHANDLE store = CHStoreCreate();
    const qtx::notation::NotationResult result =
        qtx::notation::compileNotation(store, text, {rules});
    Compiled out{result.ok, {}, {}};
    if (result.ok) {
        out.run = qtx::notation::describeRun(store, result.format.formatId);
        formatSamples(store, result.format, out.texts);
    } else {
        QTX_FUZZ_EXPECT(storeIsEmpty(store), "a refused text writes nothing to the store");
        QTX_FUZZ_EXPECT(result.error.position <= text.size() + 1,
                        "the error position lies within the text or just after it");
        QTX_FUZZ_EXPECT(!result.error.message.empty(), "an error names its problem");
        out.run = result.error.describe();
    }
    CHStoreDestroy(store);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    // Both rule sets: the library's and the display rules the front ends show.
    for (const auto rules : {qtx::notation::Rules::Library, qtx::notation::Rules::Display}) {
        const Compiled first = compile(text, rules);
        const Compiled second = compile(text, rules);
        QTX_FUZZ_EXPECT(first.ok == second.ok && first.run == second.run,
                        "the same text compiles the same way twice");
        QTX_FUZZ_EXPECT(first.texts == second.texts, "the same format gives the same texts twice");
    }
    return 0;
}
