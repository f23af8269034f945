// The time-zone stand-in takes only real offsets, UTC-14:00 to UTC+14:00.
#include <gtest/gtest.h>

#include <climits>

#include "qtxut_host.h"

namespace {

// Tries offsets in quarter hours on both sides of the limit: 56 quarters are 14 hours and taken,
// 57 are refused.
struct ZoneCase {
    int32_t quarters;
    bool taken;
};

TEST(Timezone, OnlyRealOffsetsAreTaken) {
    const ZoneCase cases[] = {
        {0, true},   {4, true},    {-22, true},   {56, true},         {-56, true},
        {57, false}, {-57, false}, {1000, false}, {INT32_MAX, false}, {INT32_MIN, false},
    };
    for (const ZoneCase &c : cases) {
        // No case uses 3, so reading 3 back proves that a refused value changed nothing.
        ASSERT_EQ(UTSetTimezone(3), 0);
        EXPECT_EQ(UTSetTimezone(c.quarters) == 0, c.taken) << c.quarters;
        EXPECT_EQ(UTGetTimezone(), c.taken ? c.quarters : 3) << c.quarters;
    }
    UTSetTimezone(0);
}

}  // namespace
