// The number formatter's entry with a choice of path, so that tests can put
// the shortcuts beside the output pass they stand in for.
#pragma once

#include <cstdint>

#include "qtxfmt.h"

namespace qtx::join {

enum class NumberPath {
    Shortcuts,    // what FMTFormatNumber does: shortcuts where they apply
    GenericPass,  // always the output pass
};

// FMTFormatNumber's parameters, in its order, on the chosen path.
uint32_t formatNumberOn(NumberPath path, FMTContext *context, CHHANDLE chunks, FMTWCHAR *text,
                        uint32_t textSize, uint32_t formatId, double value, uint32_t dateBase,
                        uint32_t dateFlags, uint32_t numberFlags, uint32_t *attributeOut,
                        uint32_t *userValueOut, UTCACHE cache, FMTWCHAR *workText,
                        uint32_t reserved, DAHANDLE options);

}  // namespace qtx::join
