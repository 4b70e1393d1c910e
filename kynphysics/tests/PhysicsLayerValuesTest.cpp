// The physics layer's constants that the components depend on, read from their owners: the body properties
// of the surface type and of climbing, and the climb kinds.
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeLadderListener.h"

#include <gtest/gtest.h>

TEST(PhysicsLayerValues, TheBodyPropertiesAndTheClimbKinds)
{
    EXPECT_EQ(PeLadderListener::kClimbableProperty, 2000u);
    EXPECT_EQ(PeGameWorld::kSurfaceTypeProperty, 2001u);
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
