/*
 * Checks interval arithmetic across the 32-bit wrap and the formatting of times into a caller's
 * buffer.
 */
#include "kynutil/KynWallClock.h"

#include <gtest/gtest.h>

#include <string>

TEST(WallClockTest, IntervalsAndTime)
{
    // The start is 16 below 2^32, so unsigned subtraction gives 16 + 16 = 32 elapsed.
    EXPECT_TRUE(HasIntervalElapsed(4294967280u, 16, 32));
    EXPECT_FALSE(HasIntervalElapsed(4294967280u, 15, 32));

    char16_t buffer[32];
    EXPECT_TRUE(FormatTime(0, buffer, 32, u"%Y"));
    // Local time zones behind UTC are still in 1969 at time 0.
    EXPECT_TRUE(std::u16string(buffer) == u"1970" || std::u16string(buffer) == u"1969");
    EXPECT_FALSE(FormatTime(0, buffer, 2, u"%Y")) << "nothing written into a buffer too small";
    EXPECT_FALSE(FormatTime(0, nullptr, 32, u"%Y"));
    EXPECT_EQ(GetCurrentTime64() / 86400, GetDaysSinceEpoch());
    EXPECT_GE(GetDayOfMonth(), 1);
}
