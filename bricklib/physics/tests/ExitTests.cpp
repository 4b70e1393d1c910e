// The library's timing statistics at a normal exit: each is gone before the trace hook it reports to.
#include "bricklib/TimingStatistic.h"

#include <gtest/gtest.h>

#include <cstdlib>

// The single sample is average, total, minimum and maximum at once, so 1234567 shows up four times
// as 1.234.567. The child ends through std::exit because that runs the destructors of static
// objects, where the report is written.
TEST(TimingStatisticsAtExit, AStatisticWithSamplesReportsOnceThroughTheLiveTraceHook)
{
    // This style runs the test binary afresh for the child process, so its statics do not carry
    // samples from earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BRIK::SetTimingSampling(true);
            BRIK::SetTimingReport(true);
            BRIK::SetTimingList(false);
            BRIK::TimingStatistic::Get(BRIK::TimingStatistic::kSceneCanConnect).AddSample(1234567);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "Scene::CanConnect: Avg\\(1\\.234\\.567\\) Total\\(1\\.234\\.567\\) Samples\\(1\\) "
        "Min\\(1\\.234\\.567\\) Max\\(1\\.234\\.567\\)");
}

// The pattern accepts an empty error stream only. Start and Stop are called so that the statistic
// has been used, yet holds no sample while sampling is off.
TEST(TimingStatisticsAtExit, WithTheSwitchesAsTheLibraryLeavesThemNothingIsWritten)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BRIK::SetTimingSampling(false);
            BRIK::SetTimingReport(false);
            BRIK::SetTimingList(false);
            BRIK::TimingStatistic::Get(BRIK::TimingStatistic::kSceneCanConnect).Start();
            BRIK::TimingStatistic::Get(BRIK::TimingStatistic::kSceneCanConnect).Stop();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}
