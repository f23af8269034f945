// The notation compiler on arbitrary bytes: it must give a format or an
// error naming a position inside the text, leave the store untouched on an
// error, and compile the same text to the same run twice.
#include <string>
#include <string_view>

#include "notation.h"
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
    std::string run;  // the run's description, or the error's
};

Compiled compile(std::string_view text) {
    CHHANDLE store = CHStoreCreate();
    const qtx::notation::NotationResult result = qtx::notation::compileNotation(store, text);
    Compiled out{result.ok, {}};
    if (result.ok) {
        out.run = qtx::notation::describeRun(store, result.format.formatId);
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
    const Compiled first = compile(text);
    const Compiled second = compile(text);
    QTX_FUZZ_EXPECT(first.ok == second.ok && first.run == second.run,
                    "the same text compiles the same way twice");
    return 0;
}
