/*
 * Drives a HighResTimer with a manual clock of 1000000 counts per second, so the expected readings
 * are exact.
 */
#include "kynutil/HighResTimer.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

TEST(HighResTimerTest, StopFreezesReadingsAndRestartNeedsReset)
{
    ManualClock clock(1000000, 1000);
    HighResTimer timer(clock);
    clock.Advance(2500);
    EXPECT_DOUBLE_EQ(timer.GetElapsedSeconds(), 0.0025);
    EXPECT_EQ(timer.GetElapsedMs(), 2u);

    timer.Stop();
    clock.Advance(10000);
    EXPECT_DOUBLE_EQ(timer.GetElapsedSeconds(), 0.0025);
    EXPECT_EQ(timer.GetElapsedMs(), 2u);

    // Without Reset a restarted timer still ends at its old stop count.
    timer.Start();
    clock.Advance(1000);
    EXPECT_TRUE(timer.IsStopped());
    // Stopped at 2500 counts and restarted at 12500 gives (2500 - 12500) / 1000000 = -0.01; the
    // 1000 counts since then do not matter.
    EXPECT_DOUBLE_EQ(timer.GetElapsedSeconds(), -0.01);

    timer.Reset();
    timer.Start();
    clock.Advance(1999);
    EXPECT_FALSE(timer.IsStopped());
    EXPECT_EQ(timer.GetElapsedMs(), 1u);
}
