// The General text built aside and written at once against the writer's
// character-by-character General text: the same digit string must give the
// same text and length for every kind of value, separator and text size.
#include "format/general_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "format/digits.h"
#include "format/writer.h"
#include "support/bits.h"

namespace {

using qtx::format::DigitLayout;
using qtx::format::DigitState;
using qtx::format::FMTCompiledFormat;
using qtx::format::kWorkTextSize;
using qtx::format::TextWriter;

constexpr FMTWCHAR kUntouched = 0xEEEE;

struct Written {
    uint32_t length = 0;
    std::vector<FMTWCHAR> text;
};

Written generalText(DigitLayout layout, const FMTWCHAR *work, const DigitState &st,
                    FMTWCHAR separator, uint32_t textSize) {
    Written w;
    w.text.assign(kWorkTextSize + 8, kUntouched);
    TextWriter out(w.text.data(), textSize);
    qtx::format::writeGeneralTextOn(layout, work, st, separator, out);
    w.length = out.length();
    return w;
}

// Values whose General text rounds, carries through '9's into the integer
// part, keeps a small number's first significant digit, or switches to the
// scientific form.
std::vector<double> values() {
    std::mt19937_64 rng(0x6E4E7A1u);
    auto unit = [&] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
    std::vector<double> out = {0.0,       -0.0,           0.5,         9.9999995,
                               99.999995, 999.9999996,    -9.99999951, 0.000012345678,
                               1.2345e-7, 123456.7890123, 1e19,        9.9999999e18,
                               1.5e-19,   1e-21,          0.1 + 0.2};
    for (int n = 0; n < 150000; ++n) {
        const double sign = (rng() & 1) != 0 ? -1.0 : 1.0;
        switch (n % 4) {
            case 0:  // full precision, decades 1E-22 .. 1E+21
                out.push_back(sign * (1.0 + 9.0 * unit()) *
                              std::pow(10.0, static_cast<int>(rng() % 44) - 22));
                break;
            case 1: {  // nines: x.yyyy9999...
                const double base = std::floor(unit() * std::pow(10.0, rng() % 8));
                out.push_back(sign *
                              (base + 1.0 - std::pow(10.0, -static_cast<int>(5 + rng() % 9))));
                break;
            }
            case 2:  // short decimals
                out.push_back(sign * std::floor(unit() * 1e7) / std::pow(10.0, rng() % 12));
                break;
            default:
                out.push_back(qtx::test::fromBits(rng()));
                break;
        }
    }
    return out;
}

TEST(GeneralTextAside, TheTextBuiltAsideEqualsTheWritersForEveryValueAndSize) {
    FMTCompiledFormat general{};
    general.flags = CF_GENERAL;
    const FMTWCHAR separators[] = {'.', ',', 0, 0x066B};
    const uint32_t sizes[] = {0, 1, 2, 3, 5, 8, 12, 18, 24, 256};
    std::size_t checked = 0;
    for (double value : values()) {
        if (!std::isfinite(value)) continue;  // shown as a word, never a digit string
        FMTWCHAR work[kWorkTextSize];
        DigitState st;
        ASSERT_TRUE(qtx::format::prepareDigits(value, general, 0, work, st));
        for (FMTWCHAR separator : separators) {
            for (uint32_t size : sizes) {
                const Written fast = generalText(DigitLayout::Shortcuts, work, st, separator, size);
                const Written slow = generalText(DigitLayout::General, work, st, separator, size);
                ASSERT_TRUE(fast.length == slow.length && fast.text == slow.text)
                    << std::hexfloat << value << std::defaultfloat << " (" << value
                    << "), separator " << separator << ", text size " << size << ": length "
                    << fast.length << " against " << slow.length;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 5000000u);
}

}  // namespace
