/*
 * Drives KynFrameTimer with a clock that moves by exact ticks, so each expected duration can be
 * worked out by hand. Measurements on a slot come from Start and Stop, EndSample closes a frame,
 * and the averages appear once the number of frames given to the constructor has been closed.
 * Counters go the same way: AddCounts gathers them within a frame, and the end of the period turns
 * them into rates using the time of slot 0. The time since start is separate from the slots and
 * changes through UpdateTime or SetTimeSeconds.
 */
#include "kynutil/KynFrameTimer.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

namespace
{
// A frame timer on a microsecond clock that only the test moves.
class KynFrameTimerTest : public ::testing::Test
{
protected:
    // Measures one stretch of `micros` on a slot.
    void Measure(KynFrameTimer& timer, int slot, int64_t micros)
    {
        // The clock moves just between Start and Stop, so a slot that is not already running
        // measures exactly `micros`.
        timer.Start(slot);
        clock.Advance(micros);
        timer.Stop(slot);
    }

    // One tick is a microsecond. The count begins at 5000 instead of zero, so a timer that did not
    // subtract its starting count would report 5 ms right after construction.
    ManualClock clock{1000000, 5000};
};
} // namespace

// The minimum rests at a large value so that the first measurement replaces it. With nothing
// measured, rates are 0 and the ratio of two zero slots is 1, so no division by zero reaches a
// caller.
TEST_F(KynFrameTimerTest, FreshInstanceReportsResetValues)
{
    KynFrameTimer timer(1, clock);
    EXPECT_EQ(timer.GetElapsed(0), 0.0f);
    EXPECT_EQ(timer.GetAverage(0), 0.0f);
    EXPECT_EQ(timer.GetRate(0), 0.0f);
    EXPECT_EQ(timer.GetAverageRate(0), 0.0f);
    EXPECT_EQ(timer.GetElapsedRatio(0, 1), 1.0f);
    EXPECT_EQ(timer.GetMin(0), 999999.0f);
    EXPECT_EQ(timer.GetMax(0), 0.0f);
    EXPECT_EQ(timer.GetTimeMs(), 0u);
}

TEST_F(KynFrameTimerTest, NestedStartsMeasureFromTheOutermost)
{
    KynFrameTimer timer(1, clock);
    // Gives the slot a known value first, so the check after the inner stop can tell "left alone"
    // from "set to zero".
    Measure(timer, 2, 100);
    ASSERT_FLOAT_EQ(timer.GetElapsed(2), 0.0001f);

    timer.Start(2);
    clock.Advance(1000);
    timer.Start(2);
    clock.Advance(1000);
    timer.Stop(2);
    EXPECT_FLOAT_EQ(timer.GetElapsed(2), 0.0001f) << "inner stop measures nothing";
    clock.Advance(1000);
    timer.Stop(2);
    EXPECT_FLOAT_EQ(timer.GetElapsed(2), 0.003f);

    // A surplus stop keeps the nesting at zero and measures again from the old start.
    clock.Advance(2000);
    timer.Stop(2);
    EXPECT_FLOAT_EQ(timer.GetElapsed(2), 0.005f);
    // Had the surplus stop taken the nesting to -1, this Start would not count as the outermost
    // and the old start would remain in use.
    Measure(timer, 2, 700);
    EXPECT_FLOAT_EQ(timer.GetElapsed(2), 0.0007f) << "nesting went negative";
    // The surplus stop counts as a real measurement: its 5 ms is the maximum, while the first 0.1
    // ms is still the minimum.
    EXPECT_FLOAT_EQ(timer.GetMax(2), 0.005f);
    EXPECT_FLOAT_EQ(timer.GetMin(2), 0.0001f);
}

TEST_F(KynFrameTimerTest, RunningSecondsCountFromTheOutermostStartUntilTheStop)
{
    KynFrameTimer timer(1, clock);
    EXPECT_EQ(timer.GetRunningSeconds(2), 0.0);
    timer.Start(2);
    clock.Advance(1500);
    timer.Start(2);
    clock.Advance(500);
    // 1500 + 500 microseconds: the second Start does not restart the count, and the value can be
    // read while the slot runs.
    EXPECT_DOUBLE_EQ(timer.GetRunningSeconds(2), 0.002);
    timer.Stop(2);
    timer.Stop(2);
    EXPECT_EQ(timer.GetRunningSeconds(2), 0.0);
    // kSlotCount is one past the last slot, and such an index reads as 0.
    EXPECT_EQ(timer.GetRunningSeconds(KynFrameTimer::kSlotCount), 0.0);
}

TEST_F(KynFrameTimerTest, AveragesAppearOncePerPeriod)
{
    KynFrameTimer timer(3, clock);
    const int64_t frames[] = {1000, 2000, 6000, 10000};
    Measure(timer, 0, frames[0]);
    timer.EndSample();
    Measure(timer, 0, frames[1]);
    timer.EndSample();
    EXPECT_EQ(timer.GetAverage(0), 0.0f);
    EXPECT_FLOAT_EQ(timer.GetSum(0), 0.003f);
    Measure(timer, 0, frames[2]);
    timer.EndSample();
    // (1000 + 2000 + 6000) / 3 microseconds is 0.003 s. Closing the third frame also clears sum,
    // maximum and minimum for the next period.
    EXPECT_FLOAT_EQ(timer.GetAverage(0), 0.003f);
    EXPECT_FLOAT_EQ(timer.GetAverageRate(0), 1.0f / 0.003f);
    EXPECT_EQ(timer.GetSum(0), 0.0f);
    EXPECT_EQ(timer.GetMax(0), 0.0f);
    EXPECT_EQ(timer.GetMin(0), 999999.0f);

    // Within the next period the previous average stays.
    Measure(timer, 0, frames[3]);
    timer.EndSample();
    EXPECT_FLOAT_EQ(timer.GetAverage(0), 0.003f);
    EXPECT_FLOAT_EQ(timer.GetMax(0), 0.01f);
}

TEST_F(KynFrameTimerTest, RemainderSlotLeavesOutMeasuredSlotsButSlotFive)
{
    KynFrameTimer timer(1, clock);
    const int64_t micros[] = {100000, 1000, 2000, 3000, 4000, 5000, 6000};
    for (int slot = 1; slot <= 6; ++slot)
    {
        Measure(timer, slot, micros[slot]);
    }
    // Slot 0 stands for the whole frame but is measured after the others, not around them. The
    // remainder therefore has to come from the stored durations, not from overlapping times on the
    // clock.
    Measure(timer, 0, micros[0]);
    timer.EndSample();
    // 100 - (1 + 2 + 3 + 4 + 6) ms; slot 5 overlaps the others and stays in.
    EXPECT_NEAR(timer.GetElapsed(KynFrameTimer::kRemainderSlot), 0.084f, 1e-6);
    // With one frame per period the average equals the frame itself.
    EXPECT_NEAR(timer.GetAverage(KynFrameTimer::kRemainderSlot), 0.084f, 1e-6);
}

TEST_F(KynFrameTimerTest, TimeSinceStartTruncatesAndKeepsMillisecondsAfterDays)
{
    KynFrameTimer timer(1, clock);
    timer.SetTimeSeconds(1.9999f);
    // 1.9999 s is 1999.9 ms; rounding would give 2000.
    EXPECT_EQ(timer.GetTimeMs(), 1999u);

    // Until UpdateTime the time holds still.
    clock.Advance(2500000);
    EXPECT_EQ(timer.GetTimeMs(), 1999u);
    timer.UpdateTime();
    // UpdateTime drops the time set by hand and counts again from construction, which is 2,500,000
    // microseconds ago.
    EXPECT_EQ(timer.GetTimeMs(), 2500u);
    EXPECT_FLOAT_EQ(timer.GetTimeSeconds(), 2.5f);

    // Thirty hours in, a float of seconds steps by about 8 ms; consecutive milliseconds must still differ.
    ManualClock nanos(1000000000, 42);
    KynFrameTimer longRun(1, nanos);
    const int64_t thirtyHours = 30LL * 3600 * 1000000000;
    nanos.Advance(thirtyHours);
    longRun.UpdateTime();
    const uint32_t before = longRun.GetTimeMs();
    nanos.Advance(1000000);
    longRun.UpdateTime();
    EXPECT_EQ(before, 108000000u);
    EXPECT_EQ(longRun.GetTimeMs(), before + 1);
    // The float nearest to 108000.001 is 108000 itself, so this line cannot show the extra
    // millisecond; the integer check above does.
    EXPECT_FLOAT_EQ(longRun.GetTimeSeconds(), 108000.001f);
}

TEST_F(KynFrameTimerTest, WholeMillisecondsReadBackExactly)
{
    // Through a double of seconds, 0.1 s times 1000 truncates to 99.
    for (int64_t frequency : {int64_t{1000000}, int64_t{1000000000}, int64_t{3579545}})
    {
        ManualClock exact(frequency, 0);
        KynFrameTimer timer(1, exact);
        for (int64_t ms = 0; ms < 20000; ++ms)
        {
            // Rounds up to the first tick that lies at or after the millisecond. At 3579545 Hz, 1
            // ms is 3579.545 ticks: tick 3579 still belongs to millisecond 0, tick 3580 is the
            // first of millisecond 1.
            exact.SetCounter((ms * frequency + 999) / 1000);
            timer.UpdateTime();
            ASSERT_EQ(timer.GetTimeMs(), static_cast<uint32_t>(ms)) << frequency;
        }
    }
}

TEST_F(KynFrameTimerTest, CountersFoldIntoPerSecondAverages)
{
    KynFrameTimer timer(2, clock);
    timer.AddCounts(-1, 5, 5);
    timer.AddCounts(0, 5, 5);
    EXPECT_EQ(timer.GetCounter(0), nullptr) << "no table: ignored";

    timer.SetCounterCount(2);
    // Index 2 is one past a table of two and is ignored.
    timer.AddCounts(2, 1, 1);
    timer.AddCounts(1, 30, 4);
    timer.AddCounts(1, 10, 0);
    const KynFrameTimer::Counter* counter = timer.GetCounter(1);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->currentA, 40u);
    EXPECT_EQ(counter->maxA, 40u);
    // Extremes follow the running total of the frame, not the single call: after the first call it
    // is 30, after the second 40. A minimum over single calls would be 10.
    EXPECT_EQ(counter->minA, 30u);
    EXPECT_EQ(counter->minB, 4u);

    Measure(timer, 0, 10000);
    timer.EndSample();
    timer.AddCounts(1, 20, 2);
    // Slot 0 is not measured again for this frame, yet the expected rates need 10 ms for both
    // frames, so its last duration carries over.
    timer.EndSample();
    // (40 + 20) / 2 samples per 10 ms frame.
    EXPECT_FLOAT_EQ(counter->averageA, 3000.0f);
    EXPECT_FLOAT_EQ(counter->averageB, 300.0f);
    // The pointer taken before the period ended still shows the live counter.
    EXPECT_EQ(counter->totalA, 0u);
    EXPECT_EQ(counter->minA, 9999999u);
    EXPECT_EQ(timer.GetCounter(0)->averageA, 0.0f);
}

// Slot 0 has no time here, so 7 counts over 0 s must give 0 and not infinity.
TEST_F(KynFrameTimerTest, CountersBeforeAnyFrameAverageToZero)
{
    KynFrameTimer timer(1, clock);
    timer.SetCounterCount(1);
    timer.AddCounts(0, 7, 7);
    timer.EndSample();
    EXPECT_EQ(timer.GetCounter(0)->averageA, 0.0f);
}
