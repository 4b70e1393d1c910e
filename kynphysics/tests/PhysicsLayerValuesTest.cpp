// The physics layer's constants that the components depend on, read from their owners: the climbable
// property and its climb kinds.
#include "kynphysics/PeLadderListener.h"

#include <gtest/gtest.h>

TEST(PhysicsLayerValues, TheClimbablePropertyAndItsKinds)
{
    EXPECT_EQ(PeLadderListener::kClimbableProperty, 2000u);
    const std::pair<int64_t, int64_t> kinds[] = {
        {PeLadderListener::kClimbNone, 0},
        {PeLadderListener::kClimbLadder, 1},
        {PeLadderListener::kClimbWall, 2},
        {PeLadderListener::kClimbWallStick, 3},
    };
    for (const auto& [value, expected] : kinds)
    {
        EXPECT_EQ(value, expected);
    }
}
