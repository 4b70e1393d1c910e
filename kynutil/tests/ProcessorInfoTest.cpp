#include "kynutil/ProcessorInfo.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

TEST(ProcessorInfo, RoundsRawReadingsToNominalSpeeds)
{
    struct Case
    {
        float measured;
        int nominal;
    };
    const Case cases[] = {
        {59.0f, 60},                      // 66.67 is farther than the candidate 60
        {80.0f, 83},                      // 83.33 is nearer than the candidate 75
        {2992.5f, 3000},                  // 180 steps of 50/3
        {119.0f, 120},   {2400.0f, 2400}, // 144 steps
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.nominal, RoundToNominalMHz(c.measured)) << c.measured;
    }
}

TEST(ProcessorInfo, ListsEveryProcessorBlockInOrderWithCpufreqBeforeCpuinfo)
{
    std::vector<ProcessorInfo> list(1);
    ASSERT_TRUE(GetProcessorList(list, "fixtures/cpu-four"));
    ASSERT_EQ(4u, list.size());
    // cpufreq's base rate wins over the current clock, and the boost maximum beside it is not the speed.
    EXPECT_EQ(2993, list[0].mhz);
    EXPECT_EQ(2400, list[1].mhz);
    EXPECT_EQ(1197, list[2].mhz);           // no cpufreq folder: the "cpu MHz" line
    EXPECT_EQ(70001 & 0xFFFF, list[3].mhz); // kept in 16 bits
    EXPECT_EQ(u"Test CPU @ 2.40GHz", list[0].name);
    EXPECT_EQ(u"GenuineIntel", list[3].vendor);
}

float MeasuresTwoThousandFourHundred()
{
    return 2399.4f;
}

float MeasuresNothing()
{
    return 0.0f;
}

TEST(ProcessorInfo, SpeedIsTheFirstProcessorsBaseRateElseTheMeasureRounded)
{
    // The base rate, not the boost maximum (4500 MHz) cpufreq lists beside it.
    EXPECT_EQ(3000, ReadCPUSpeedMHz("fixtures/cpu-four", &MeasuresTwoThousandFourHundred));
    EXPECT_EQ(3000, ReadCPUSpeedMHz("fixtures/cpu-four"));
    // Without a base rate the clock is measured; the current "cpu MHz" line is no measure of it.
    EXPECT_EQ(2400, ReadCPUSpeedMHz("fixtures/cpu-arm", &MeasuresTwoThousandFourHundred));
    EXPECT_EQ(0, ReadCPUSpeedMHz("fixtures/cpu-arm", &MeasuresNothing));
    EXPECT_EQ(0, ReadCPUSpeedMHz("fixtures/cpu-arm"));
    std::vector<ProcessorInfo> list;
    ASSERT_TRUE(GetProcessorList(list, "fixtures/cpu-arm"));
    EXPECT_EQ(0, list[0].mhz);
    EXPECT_TRUE(list[0].name.empty());
}

TEST(ProcessorInfo, MissingSystemFilesGiveAnEmptyList)
{
    std::vector<ProcessorInfo> list(2);
    EXPECT_FALSE(GetProcessorList(list, "fixtures/no-such-root"));
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(0, ReadCPUSpeedMHz("fixtures/no-such-root"));
    EXPECT_EQ(2400, ReadCPUSpeedMHz("fixtures/no-such-root", &MeasuresTwoThousandFourHundred));
}

// The speed is learnt once: a system whose reported rate changes afterwards leaves the kept speed as it was,
// while a fresh read sees the change.
TEST(ProcessorInfo, LiveSpeedIsKeptForTheProcess)
{
    TempFolder root;
    const std::filesystem::path cpufreq = root.Prefix() + "sys/devices/system/cpu/cpu0/cpufreq";
    std::filesystem::create_directories(cpufreq);
    std::ofstream(cpufreq / "base_frequency") << "2400000\n";
    const KeptCPUSpeed kept(root.Prefix());
    ASSERT_EQ(2400, kept.GetMHz());

    std::ofstream(cpufreq / "base_frequency", std::ios::trunc) << "3000000\n";
    ASSERT_EQ(3000, ReadCPUSpeedMHz(root.Prefix()));
    EXPECT_EQ(2400, kept.GetMHz());
}

} // namespace
