/*
 * Checks the default clock's frequency and the order of its reads, then the millisecond arithmetic
 * on a ManualClock given a frequency and a counter.
 */
#include "platform/system/SystemClock.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

TEST(SystemClockTest, MonotonicCounterAtNanosecondFrequency)
{
    const SystemClock& clock = SystemClock::Default();
    EXPECT_EQ(clock.GetFrequency(), 1000000000);
    int64_t previous = clock.ReadCounter();
    for (int i = 0; i < 1000; ++i)
    {
        const int64_t now = clock.ReadCounter();
        // Equal neighbours pass, as two reads may give the same count.
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(SystemClockTest, MillisecondsTruncateAndSurviveLargeCounters)
{
    struct Case
    {
        int64_t frequency;
        int64_t counter;
        uint64_t expected;
    };
    // The second row traced: 1999 / 1000000 gives 0 whole seconds, and the rest gives 1999 * 1000
    // / 1000000 = 1.
    const Case cases[] = {
        {1000000, 0, 0},
        {1000000, 1999, 1},
        {1000000, 1999999, 1999},
        // Thirty days of nanoseconds: counter * 1000 would overflow 64 bits.
        {1000000000, 2592000LL * 1000000000LL + 999999, 2592000000ULL},
        {3579545, 3579545LL * 10, 10000},
    };
    for (const Case& c : cases)
    {
        ManualClock clock(c.frequency, c.counter);
        EXPECT_EQ(clock.ReadMilliseconds(), c.expected) << c.frequency << " " << c.counter;
    }
}
