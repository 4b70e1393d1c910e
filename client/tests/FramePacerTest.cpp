#include "client/FrameBurstMeter.h"
#include "client/FramePacer.h"
#include "platform/system/ManualClock.h"
#include "platform/system/SystemSleeper.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Sleeps by letting the manual clock pass the time, a little late as a real scheduler is.
class LateSleeper : public SystemSleeper
{
public:
    LateSleeper(ManualClock& clock, int64_t lateTicks) : m_clock(clock), m_lateTicks(lateTicks) {}
    void Sleep(uint32_t milliseconds) override
    {
        sleeps.push_back(milliseconds);
        m_clock.Advance(static_cast<int64_t>(milliseconds) * 1000 + m_lateTicks);
    }
    void Yield() override {}

    std::vector<uint32_t> sleeps;

private:
    ManualClock& m_clock;
    int64_t m_lateTicks;
};

// Frames of a given work time (microseconds) through the pacer; the times (microseconds) at which each ended.
std::vector<int64_t> RunFrames(FramePacer& pacer, ManualClock& clock, const std::vector<int64_t>& work)
{
    std::vector<int64_t> ends;
    for (int64_t micros : work)
    {
        clock.Advance(micros);
        pacer.EndFrame();
        ends.push_back(clock.ReadCounter());
    }
    return ends;
}

TEST(FramePacerTest, FramesEndOnTheRefreshAndNeverFasterOverAnyStretch)
{
    const struct
    {
        const char* what;
        int32_t refresh;
        int32_t paced;
        int64_t workMicros;
        int64_t lateMicros;
    } cases[] = {
        {"unknown refresh, quick frames", 0, 60, 2000, 0},
        {"60 Hz, quick frames, late wake-ups", 60, 60, 2000, 900},
        {"144 Hz", 144, 144, 500, 300},
        {"a negative refresh is unknown", -5, 60, 1000, 0},
    };
    for (const auto& c : cases)
    {
        ManualClock clock;
        LateSleeper sleeper(clock, c.lateMicros);
        FramePacer pacer(clock, sleeper, c.refresh);
        EXPECT_EQ(c.paced, pacer.GetRefreshHz()) << c.what;
        const std::vector<int64_t> ends = RunFrames(pacer, clock, std::vector<int64_t>(241, c.workMicros));
        const int64_t period = 1000000 / c.paced;
        // Whatever stretch of frames is taken, it lasts at least its slots but the first (one frame may make
        // up for a late wake-up before it), and the pacer does not fall behind either.
        for (size_t from = 0; from + 1 < ends.size(); from += 7)
        {
            for (size_t to = from + 1; to < ends.size(); to += 13)
            {
                EXPECT_GE(ends[to] - ends[from], static_cast<int64_t>(to - from - 1) * period) << c.what;
            }
        }
        const double seconds = static_cast<double>(ends.back() - ends.front()) / 1e6;
        EXPECT_NEAR(240.0 / seconds, c.paced, 0.01 * c.paced) << c.what;
        EXPECT_FALSE(sleeper.sleeps.empty()) << c.what;
    }
}

TEST(FramePacerTest, SlowFramesAreNotHeldAndAStallIsNotMadeUpByABurst)
{
    ManualClock clock;
    LateSleeper sleeper(clock, 0);
    FramePacer pacer(clock, sleeper, 60);
    // Frames slower than the refresh run as they come.
    RunFrames(pacer, clock, std::vector<int64_t>(10, 30000));
    EXPECT_TRUE(sleeper.sleeps.empty());
    // A stall of a fifth of a second: the quick frames after it keep to the refresh again at once (give or
    // take the millisecond the sleeps are counted in), rather than hurrying through the slots it missed.
    const std::vector<int64_t> ends = RunFrames(pacer, clock, {200000, 1000, 1000, 1000, 1000});
    for (size_t i = 1; i < ends.size(); ++i)
    {
        EXPECT_GE(ends[i] - ends[i - 1], 1000000 / 60 - 1000) << i;
    }
}

// Where presents wait for the display, a frame the renderer left out (it showed nothing new) does not: the
// pacer holds it to the refresh, counted from the last present, so the loop never runs faster than the
// display whichever frames are presented.
TEST(FramePacerTest, FramesNotPresentedKeepToTheRefreshOfThePresentsAroundThem)
{
    ManualClock clock;
    LateSleeper sleeper(clock, 0);
    FramePacer pacer(clock, sleeper, 60);
    const int64_t period = 1000000 / 60;
    std::vector<int64_t> ends;
    for (int frame = 0; frame < 60; ++frame)
    {
        clock.Advance(1000);
        if (frame % 3 == 0)
        {
            // A present that waits for the display's next refresh.
            clock.Advance(period - 1000);
            pacer.FramePresentedOnRefresh();
        }
        else
        {
            pacer.EndFrame();
        }
        ends.push_back(clock.ReadCounter());
    }
    for (size_t i = 1; i < ends.size(); ++i)
    {
        EXPECT_GE(ends[i] - ends[i - 1], period - 1000) << "frame " << i;
    }
}

TEST(FramePacerTest, TheBurstMeterSeesWhetherQuickFramesWereHeldToTheRefresh)
{
    // Quick frames (2 ms of work) for four seconds, with and without the pacer, then slow ones: the most frames
    // presented in any half second is the refresh's count for it (give or take the frame at either end) only
    // where they were paced.
    const struct
    {
        const char* what;
        bool paced;
        int64_t lateMicros;
        uint32_t least;
        uint32_t most;
    } cases[] = {
        {"paced", true, 0, 30, 32},
        {"paced, late wake-ups", true, 900, 29, 32},
        {"unpaced", false, 0, 250, 250},
    };
    for (const auto& c : cases)
    {
        ManualClock clock;
        LateSleeper sleeper(clock, c.lateMicros);
        FramePacer pacer(clock, sleeper, 60);
        FrameBurstMeter meter(clock, 500);
        for (int64_t work : {2000, 30000})
        {
            for (int i = 0; i < (work == 2000 ? 2000 : 100); ++i)
            {
                clock.Advance(work);
                if (c.paced)
                {
                    pacer.EndFrame();
                }
                meter.FramePresented();
            }
        }
        EXPECT_GE(meter.GetMostInStretch(), c.least) << c.what;
        EXPECT_LE(meter.GetMostInStretch(), c.most) << c.what;
    }
}

TEST(FramePacerTest, TheBurstMeterCountsAPresentOneStretchBackAsOutside)
{
    ManualClock clock;
    FrameBurstMeter meter(clock, 100);
    // Presents 50 ms apart: any 100 ms holds two of them, not three.
    for (int i = 0; i < 10; ++i)
    {
        meter.FramePresented();
        clock.Advance(50000);
    }
    EXPECT_EQ(2u, meter.GetMostInStretch());
}
} // namespace
