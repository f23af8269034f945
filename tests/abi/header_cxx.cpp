// The public header compiles as C++ and gives C linkage to its exports.
#include <type_traits>

#include "qtxfmt.h"

static_assert(
    std::is_same<decltype(&FMTj2g), void (*)(uint32_t, int32_t *, int32_t *, int32_t *)>::value,
    "exports keep their C signatures");

int qtxfmtHeaderCxxCheck() { return static_cast<int>(sizeof(FMTItem)); }
