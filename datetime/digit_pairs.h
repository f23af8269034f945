// The two decimal digits of every number from 0 to 99, as the date and time
// writers put two-digit fields.
#pragma once

#include <cstdint>
#include <cstring>

#include "qtxfmt.h"

namespace qtx::datetime {

struct DigitPairs {
    FMTWCHAR pair[100][2];
};

constexpr DigitPairs buildDigitPairs() {
    DigitPairs pairs{};
    for (int n = 0; n < 100; ++n) {
        pairs.pair[n][0] = static_cast<FMTWCHAR>('0' + n / 10);
        pairs.pair[n][1] = static_cast<FMTWCHAR>('0' + n % 10);
    }
    return pairs;
}

inline constexpr DigitPairs kDigitPairs = buildDigitPairs();

// The two digits of a field from 0 to 99 at `at`, in one 32-bit move.
inline void putPairAt(FMTWCHAR *at, int32_t n) {
    std::memcpy(at, kDigitPairs.pair[n], sizeof(FMTWCHAR) * 2);
}

}  // namespace qtx::datetime
