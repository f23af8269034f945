// The shared world of the benchmark cases.
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "cases.h"
#include "notation/notation.h"

namespace qtx::bench {

// Owns the store, cache and options object that the benchmark cases share, made together and
// released together. Format codes go through the notation compiler, while short spellings are
// turned into items directly; either way the caller gets an id to use with this store. The process
// aborts on a setup error, so callers have no failure result to check. One instance serves every
// caller of world().
World::World() : store(CHStoreCreate()), cache(UTCacheCreate()), options(DAOptionsCreate()) {
    if (store == nullptr || cache == nullptr || options == nullptr) {
        std::fprintf(stderr, "qtxfmt_bench: no memory for the host stand-ins\n");
        std::abort();
    }
}

World::~World() {
    DAOptionsDestroy(options);
    UTCacheDestroy(cache);
    CHStoreDestroy(store);
}

// Being const protects only the pointer: the compiled format still goes into the shared store.
uint32_t World::compile(const char *code) const {
    const notation::NotationResult result = notation::compileNotation(store, code);
    if (!result.ok) {
        std::fprintf(stderr, "qtxfmt_bench: bad format code '%s': %s\n", code,
                     result.error.describe().c_str());
        std::abort();
    }
    return result.format.formatId;
}

World::Compiled World::compileForDisplay(const char *code) const {
    const notation::NotationOptions display{notation::Rules::Display, notation::GeneralWidth::Cell};
    // "General" is answered before the compiler is reached: it has no stored format, so
    // FMT_NO_ITEM stands in for the id and the number flags carry the rest.
    if (std::string_view(code) == "General")
        return Compiled{FMT_NO_ITEM, notation::generalNumberFlags(display)};
    const notation::NotationResult result = notation::compileNotation(store, code, display);
    if (!result.ok) {
        std::fprintf(stderr, "qtxfmt_bench: bad format code '%s': %s\n", code,
                     result.error.describe().c_str());
        std::abort();
    }
    return Compiled{result.format.formatId, result.format.numberFlags};
}

namespace {

FMTItem codeItem(uint32_t code) { return FMTItem{FMTITEM_CODE, code, 0, 0}; }

}  // namespace

// Each character becomes one item with no look at its neighbours, so "#,##0" gives five items.
// Minutes therefore need their own letter: "h:n" is hour, separator, minute, while 'm' is the
// month wherever it stands.
uint32_t World::build(const char *spelling) const {
    std::vector<FMTItem> items;
    for (const char *c = spelling; *c != 0; ++c) {
        switch (*c) {
            case '0':
                items.push_back(codeItem(FC_DIGIT_ZERO));
                break;
            case '#':
                items.push_back(codeItem(FC_DIGIT_OPTIONAL));
                break;
            case '?':
                items.push_back(codeItem(FC_DIGIT_SPACE));
                break;
            case '.':
                items.push_back(codeItem(FC_DECIMAL_POINT));
                break;
            case ',':
                items.push_back(codeItem(FC_THOUSANDS));
                break;
            case '/':
                items.push_back(codeItem(FC_FRACTION_2DIGITS));
                break;
            case 'y':
                items.push_back(codeItem(FC_YEAR_4));
                break;
            case 'm':
                items.push_back(codeItem(FC_MONTH_2));
                break;
            case 'd':
                items.push_back(codeItem(FC_DAY_2));
                break;
            case 'h':
                items.push_back(codeItem(FC_HOUR_2));
                break;
            case 'n':
                items.push_back(codeItem(FC_MINUTE_2));
                break;
            case 's':
                items.push_back(codeItem(FC_SECOND_2));
                break;
            case ':':
                items.push_back(codeItem(FC_TIME_SEPARATOR));
                break;
            default: {
                // The cast to uint8_t keeps a byte above 0x7F from being sign-extended. Each byte
                // becomes one text unit, so literals should be ASCII.
                const FMTWCHAR ch = static_cast<uint8_t>(*c);
                items.push_back(FMTItem{FMTITEM_TEXT, CHStoreAddText(store, &ch, 1), 1, 0});
            }
        }
    }
    return CHStoreAddRun(store, items.data(), static_cast<uint32_t>(items.size()));
}

World &world() {
    // Built on the first call, which C++ makes safe across threads, and destroyed at normal exit.
    static World shared;
    return shared;
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    addOwnCases(cases);
    addPeerCases(cases);
    addScaleCases(cases);
    return cases;
}

}  // namespace qtx::bench
