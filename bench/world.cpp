// The shared world of the benchmark cases.
#include <cstdio>
#include <cstdlib>

#include "cases.h"
#include "notation/notation.h"

namespace qtx::bench {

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

uint32_t World::compile(const char *code) const {
    const notation::NotationResult result = notation::compileNotation(store, code);
    if (!result.ok) {
        std::fprintf(stderr, "qtxfmt_bench: bad format code '%s': %s\n", code,
                     result.error.describe().c_str());
        std::abort();
    }
    return result.format.formatId;
}

World &world() {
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
