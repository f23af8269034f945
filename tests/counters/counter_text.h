// Runs a counter function on a sentinel-filled buffer and checks that it
// wrote exactly the characters it reports and nothing past them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "qtxfmt.h"

namespace counters_test {

constexpr FMTWCHAR kSentinel = 0xFFFE;
constexpr uint32_t kBufferSize = 32;

struct Written {
    std::u16string text;    // the reported characters
    bool untouchedPastEnd;  // every character past them is still the sentinel
};

template <typename Write>
Written runOnSentinels(Write write) {
    FMTWCHAR buffer[kBufferSize];
    for (FMTWCHAR &c : buffer) c = kSentinel;
    const uint32_t count = write(buffer);
    Written out{};
    if (count > kBufferSize) {
        ADD_FAILURE() << "count " << count << " is beyond the buffer";
        return out;
    }
    out.text.assign(reinterpret_cast<const char16_t *>(buffer), count);
    out.untouchedPastEnd = true;
    for (uint32_t i = count; i < kBufferSize; ++i)
        if (buffer[i] != kSentinel) out.untouchedPastEnd = false;
    return out;
}

// The characters of a u16string as hex code points, for failure messages.
inline std::string codePoints(const std::u16string &s) {
    std::string out;
    char hex[8];
    for (char16_t c : s) {
        std::snprintf(hex, sizeof hex, "%04X ", static_cast<unsigned>(c));
        out += hex;
    }
    return out.empty() ? "(nothing)" : out;
}

}  // namespace counters_test
