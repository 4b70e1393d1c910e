#include "client/KYNSystemHardwareSource.h"

#include <gtest/gtest.h>

namespace
{

TEST(KYNSystemHardwareSource, ReadsProcessorsAndMemoryFromTheSystemFiles)
{
    KYNSystemHardwareSource machine("fixtures/machine");
    int32_t count = -1;
    int32_t speed = -1;
    machine.GetCPUSpeed(count, speed);
    EXPECT_EQ(2, count);
    EXPECT_EQ(2400, speed);
    EXPECT_EQ(2000000u, machine.GetTotalRAMKB());

    // Without a processor list the count is 0 and the speed unmeasurable: the low tier.
    KYNSystemHardwareSource empty("fixtures/no-such-machine");
    empty.GetCPUSpeed(count, speed);
    EXPECT_EQ(0, count);
    EXPECT_EQ(0, speed);
    EXPECT_EQ(0u, empty.GetTotalRAMKB());
}

} // namespace
