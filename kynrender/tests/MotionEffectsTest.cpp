/*
 * Runs motion effects on a node frame by frame and compares its translation, scale and rotation
 * with values worked out by hand. The effect world supplies the object's position and rotation and
 * records completions and the pixels asked of the camera. Run moves the node until IsActive turns
 * false; Shutdown then puts the node back on its object, while the scale stays as the motion left
 * it.
 */
#include "EffectWorld.h"

#include "kynrender/MotionEffectArc.h"
#include "kynrender/MotionEffectFlyTo.h"
#include "kynrender/MotionEffectFlyToScreenPosition.h"
#include "kynrender/MotionEffectSlam.h"

#include "platform/engine/NiMatrix3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr KYNOBJID kObject = 31;

void ExpectAt(const NiPoint3& got, const NiPoint3& want, float tolerance = 1e-3f)
{
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}
} // namespace

class MotionEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world.positions[kObject] = objectAt;
        world.rotations[kObject] = NiQuaternion();
    }
    void TearDown() override
    {
        // The slam tuning is shared by the whole process, so a test that changes it would
        // otherwise alter the hops of later tests.
        MotionEffectSlam::SetSlamParams(MotionEffectSlam::kDefaultInitialVelocity,
                                        MotionEffectSlam::kDefaultVelocityAdd);
    }
    // Runs a slam in frames of 1 ms until it lands: its peak height and how long it flew.
    std::pair<float, float> Hop(int32_t motionID)
    {
        // The 99s are the effect's own velocity arguments. They must not matter: the expected
        // heights come from the shared tuning alone.
        MotionEffectSlam slam(node, kObject, motionID, true, 99.0f, 99.0f);
        float peak = 0.0f;
        float time = 0.0f;
        // The time limit ends the loop even if the slam does not land.
        while (slam.IsActive() && time < 10.0f)
        {
            slam.Run(0.001f);
            time += 0.001f;
            peak = std::max(peak, node->GetTranslate().y - objectAt.y);
        }
        EXPECT_EQ(node->GetTranslate(), objectAt) << "landed on its object";
        return {peak, time};
    }

    EffectWorld world;
    NiNodePtr node = new NiNode;
    NiPoint3 objectAt{3, 1, 7};
};

TEST_F(MotionEffectsTest, ASlamHopsByTheProcessTuningAndSaysWhenItLands)
{
    EXPECT_EQ(MotionEffectSlam(node, kObject, 0, false, 0, 0).GetType(), 18);
    const auto [peak, flight] = Hop(5);
    // With a start velocity of 15 and an acceleration of -35 the peak is v² / 2a = 225 / 70, about
    // 3.21, and the flight 2v / a = 30 / 35, about 0.857 s. The tuning set below gives 400 / 80 =
    // 5 and 40 / 40 = 1.
    EXPECT_NEAR(peak, 15.0f * 15.0f / 70.0f, 0.02f);
    EXPECT_NEAR(flight, 30.0f / 35.0f, 0.005f);
    ASSERT_EQ(world.completions.size(), 1u);
    EXPECT_EQ(world.completions[0].object, kObject);
    EXPECT_EQ(world.completions[0].effectID, 5);
    EXPECT_EQ(world.completions[0].effectType, 0);

    MotionEffectSlam::SetSlamParams(20.0f, -40.0f);
    const auto [higher, longer] = Hop(6);
    EXPECT_NEAR(higher, 5.0f, 0.02f);
    EXPECT_NEAR(longer, 1.0f, 0.005f);
    EXPECT_EQ(world.completions.size(), 2u);
    // A tuning of no number is refused.
    MotionEffectSlam::SetSlamParams(NAN, 1.0f);
    EXPECT_EQ(MotionEffectSlam::GetInitialVelocity(), 20.0f);
}

// The node is placed where the object stood as the frame began: an object that moves on hearing the landing
// is followed from the next frame.
TEST_F(MotionEffectsTest, TheLandingFramePlacesTheNodeWhereTheObjectStoodBeforeItMoved)
{
    world.onCompletion = [this](KYNOBJID object) { world.positions[object] = NiPoint3(0, 50, 0); };
    MotionEffectSlam slam(node, kObject, 1, false, 0, 0);
    // The flight of about 0.857 s ends in the second frame of 0.5 s. The callback has moved the
    // object by then, yet the node takes the position read before it; Shutdown reads the position
    // again.
    for (int frame = 0; frame < 10 && slam.IsActive(); ++frame)
        slam.Run(0.5f);
    ASSERT_EQ(world.completions.size(), 1u);
    EXPECT_EQ(node->GetTranslate(), objectAt);
    slam.Shutdown();
    EXPECT_EQ(node->GetTranslate(), NiPoint3(0, 50, 0));
}

TEST_F(MotionEffectsTest, AnArcFlysItsParabolaInWorldSpaceWhateverTheObjectDoes)
{
    // The last argument is the height above the straight line half way along: x is 5 and y is 2
    // there, and the scale is midway between 1 and 0.5.
    MotionEffectArc arc(node, kObject, 1, 1.0f, NiPoint3(0, 0, 0), NiPoint3(10, 0, 0), 1.0f, 0.5f, 2.0f);
    arc.Run(0.5f);
    ExpectAt(node->GetTranslate(), NiPoint3(5, 2, 0));
    EXPECT_FLOAT_EQ(node->GetScale(), 0.75f);
    world.positions[kObject] = NiPoint3(-40, 0, 2);
    arc.Run(0.5f);
    ExpectAt(node->GetTranslate(), NiPoint3(10, 0, 0));
    EXPECT_FALSE(arc.IsActive());
    arc.Shutdown();
    EXPECT_EQ(node->GetTranslate(), NiPoint3(-40, 0, 2));
    EXPECT_FLOAT_EQ(node->GetScale(), 0.5f) << "the scale stays";
}

TEST_F(MotionEffectsTest, AFlyToShrinksOnItsWayAndKeepsItsLastScale)
{
    MotionEffectFlyTo fly(node, kObject, 1, 2.0f, objectAt, NiPoint3(13, 1, 7), 1.0f, 0.0f);
    fly.Run(1.0f);
    ExpectAt(node->GetTranslate(), NiPoint3(8, 1, 7));
    EXPECT_FLOAT_EQ(node->GetScale(), 0.5f);
    // 1 + 1.25 s passes the duration of 2 s. Unclamped, the fraction 1.125 would put x at 14.25
    // and the scale at -0.125.
    fly.Run(1.25f);
    EXPECT_FALSE(fly.IsActive());
    ExpectAt(node->GetTranslate(), NiPoint3(13, 1, 7));
    EXPECT_FLOAT_EQ(node->GetScale(), 0.0f) << "nothing left at the end, not overshot";
    fly.Shutdown();
    EXPECT_EQ(node->GetTranslate(), objectAt);
    EXPECT_FLOAT_EQ(node->GetScale(), 0.0f);
}

TEST_F(MotionEffectsTest, AScreenFlightArrivesThenTurnsOnceInItsSpinTime)
{
    node->SetWorldBound(NiBound(NiPoint3(), 5.0f));
    MotionEffectFlyToScreenPosition fly(node, kObject, 1, 1.0f, objectAt, 100.4f, 50.0f, 1.0f, 20.0f, 0.5f);
    EXPECT_FLOAT_EQ(fly.duration, 1.5f);
    // The box's top corners come half way along the rays 20 apart: radius 10, against a bound of 5.
    EXPECT_FLOAT_EQ(fly.CalculateRadius(), 10.0f);
    EXPECT_FLOAT_EQ(fly.targetScale, 2.0f);
    ExpectAt(fly.CalculateFinalPosition(), NiPoint3(100, 50, 10.75f));

    // 100.4 has become pixel 100. The half-way point is (51.5, 25.5, 8.875), and the scale is
    // midway from 1 to the target of 10 / 5 = 2.
    fly.Run(0.5f);
    EXPECT_FLOAT_EQ(node->GetScale(), 1.5f);
    ExpectAt(node->GetTranslate(), (objectAt + NiPoint3(100, 50, 10.75f)) * 0.5f);
    fly.Run(0.5f);
    ExpectAt(node->GetTranslate(), NiPoint3(100, 50, 10.75f));
    EXPECT_EQ(node->GetRotate(), NiMatrix3::IDENTITY);
    // Half way through the spin it faces the other way.
    fly.Run(0.25f);
    EXPECT_TRUE(fly.IsActive());
    const NiPoint3 facing = node->GetRotate() * NiPoint3(1, 0, 0);
    ExpectAt(facing, NiPoint3(-1, 0, 0));
    fly.Run(0.25f);
    EXPECT_FALSE(fly.IsActive());
    ExpectAt(node->GetRotate() * NiPoint3(1, 0, 0), NiPoint3(1, 0, 0));
}

// Shrinking into a box smaller than the object: the scale goes no further than the target, which it takes at
// once.
TEST_F(MotionEffectsTest, AShrinkingScreenFlightTakesItsTargetScaleAtOnce)
{
    node->SetWorldBound(NiBound(NiPoint3(), 20.0f));
    MotionEffectFlyToScreenPosition fly(node, kObject, 1, 1.0f, objectAt, 100.4f, 50.0f, 1.0f, 20.0f, 0.0f);
    EXPECT_FLOAT_EQ(fly.targetScale, 0.5f);
    // The target is 10 / 20 = 0.5. A quarter of the way along, a straight blend from 1 would still
    // give 0.875.
    fly.Run(0.25f);
    EXPECT_FLOAT_EQ(node->GetScale(), 0.5f);
    fly.Run(0.75f);
    EXPECT_FLOAT_EQ(node->GetScale(), 0.5f);
}

// Times and sizes of nothing: the motion is at its end at once, and an object of no size keeps its scale.
TEST_F(MotionEffectsTest, MotionsOfNoTimeOrSizeJumpToTheirEnd)
{
    {
        MotionEffectFlyTo fly(node, kObject, 1, 0.0f, objectAt, NiPoint3(13, 1, 7), 1.0f, 0.25f);
        fly.Run(0.016f);
        EXPECT_FALSE(fly.IsActive());
        ExpectAt(node->GetTranslate(), NiPoint3(13, 1, 7));
        EXPECT_FLOAT_EQ(node->GetScale(), 0.25f);
    }
    {
        MotionEffectArc arc(node, kObject, 1, -1.0f, NiPoint3(0, 0, 0), NiPoint3(10, 0, 0), 1.0f, 1.0f, NAN);
        arc.Run(0.016f);
        EXPECT_FALSE(arc.IsActive());
        EXPECT_EQ(node->GetTranslate(), objectAt) << "an offset of no number leaves the node on its object";
    }
    {
        node->SetScale(1.0f);
        node->SetWorldBound(NiBound(NiPoint3(), 0.0f));
        // Neither 1e30 nor NaN can be converted to an int32_t with a defined result in C++. The
        // first is held to 2147483520, the largest float below 2^31, and NaN becomes 0. A bound of
        // radius 0 gives no ratio either, so the scale passed in, 0.8, is the target.
        MotionEffectFlyToScreenPosition fly(node, kObject, 1, 0.0f, objectAt, 1e30f, NAN, 0.8f, 20.0f, 0.0f);
        EXPECT_FLOAT_EQ(fly.targetScale, 0.8f);
        fly.Run(0.016f);
        EXPECT_FALSE(fly.IsActive());
        EXPECT_FLOAT_EQ(node->GetScale(), 0.8f);
        EXPECT_EQ(world.cameraPixels.back(), (std::pair<int32_t, int32_t>{2147483520, 0}));
    }
}
