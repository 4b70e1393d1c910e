// The gameplay camera's tuning defaults, read from their owner: the values a camera keeps until a "Camera"
// row overwrites them, the two ranges being the differences of their distances.
#include "kyncamera/KYNGameplayCamera.h"

#include <gtest/gtest.h>

TEST(CameraValues, TheTuningDefaultsAndTheirRanges)
{
    const KYNGameplayCamera::Tuning t;
    struct Case
    {
        const char* name;
        float value;
        float expected;
    };
    const Case cases[] = {
        {"tether_in_return_multiplier", t.tether_in_return_multiplier, 1.5f * 5.0f},
        {"minimum_vertical_dampening_distance", t.minimum_vertical_dampening_distance, 4.0f},
        {"maximum_vertical_dampening_distance", t.maximum_vertical_dampening_distance, 6.5f},
        {"vertical dampening range", t.verticalDampeningRange, 6.5f - 4.0f},
        {"minimum_ignore_jump_distance", t.minimum_ignore_jump_distance, 5.0f},
        {"maximum_ignore_jump_distance", t.maximum_ignore_jump_distance, 13.0f},
        {"ignored jump range", t.ignoreJumpRange, 13.0f - 5.0f},
    };
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(c.value, c.expected) << c.name;
    }
}
