/*
 * Launches projectiles in a small world and checks their number, heading, speed, start point and
 * configuration. The listener on the resource manager turns each load request into an entry of
 * launched, which the tests read in launch order. Decide runs the side that chooses and writes the
 * stream, and Replay feeds that stream back to compare both sides. The listener only appends, so a
 * test must clear launched before it looks at another cast. Gravity sets the answer that ballistic
 * aiming gets from the physics.
 */
#include "SkillStreamWorld.h"

#include "kyngame/KYNMsg5042.h"
#include "kyngame/ProjectileAttackBehavior.h"
#include "kynphysics/PhysicsGetGravityMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Shots start at y 3 above the caster. Object 2 stands at y 2 and is 2 high, so its middle is at 2
// + 2 / 2 = 3 and a straight shot at it is level. Objects 3 and 4 differ only in their velocity,
// which isolates the effect of leading.
const char* const kWorld = R"(
    1 pos 0 0 0                            # the caster, facing +z
    2 pos 0 2 20 height 2                  # straight ahead, its middle at the launch height
    3 pos 10 3 0 velocity 0 0 2            # moving
    4 pos 10 3 0                           # standing
    5 pos 0 3 2000                         # far out of reach
    6 pos 0 97 0                           # straight above
)";

// One projectile as the resource manager is asked for it.
struct Launched
{
    KYNOBJID objectID = 0;
    KYNOBJID spawnerID = 0;
    ZIM templateID = -1;
    NiPoint3 position;
    NiPoint3 velocity;
    NiQuaternion rotation;
    bool stampRequest = false;
    KynNameValue config;
};

class ProjectileTest : public SkillStreamWorld
{
protected:
    ProjectileTest()
    {
        Place(kWorld);
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrLoadObjectMsg::kID)
            {
                // The array in the message keeps the scalar part of the rotation last, while
                // NiQuaternion takes it first, so element 3 moves to the front.
                const auto& load = static_cast<const ResMgrLoadObjectMsg&>(message);
                launched.push_back(
                    {load.objectID, load.spawnerID, load.templateID, load.position, load.velocity,
                     NiQuaternion(load.rotation[3], load.rotation[0], load.rotation[1], load.rotation[2]),
                     load.stampRequest, load.configData});
            }
        };
        Gravity(NiPoint3(0.0f, -10.0f, 0.0f));
    }
    // launched is destroyed before the base class is torn down. A listener left in place could
    // then write to a vector that no longer exists.
    ~ProjectileTest() override { resources.onMessage = nullptr; }

    void Gravity(const NiPoint3& gravity)
    {
        // The answer is given after this call has returned, so the lambda must hold its own copy
        // of the vector.
        physics.Answer<PhysicsGetGravityMsg>(
            [gravity](PhysicsGetGravityMsg& asked)
            {
                asked.gravity = gravity;
                return true;
            });
    }

    // The heading of each launched velocity about the vertical axis, in degrees from +z towards -x.
    std::vector<int> Headings() const
    {
        std::vector<int> headings;
        for (const Launched& one : launched)
        {
            // Negating x makes a turn towards -x positive: a velocity of (-5, 0, 8.66) gives
            // atan2(5, 8.66), which is 30. Rounding to whole degrees lets the tests compare
            // integers despite small float errors.
            headings.push_back(static_cast<int>(
                std::lround(std::atan2(-one.velocity.x, one.velocity.z) * 180.0f / 3.1415927f)));
        }
        return headings;
    }

    std::vector<Launched> launched;
};

TEST_F(ProjectileTest, AFanTurnsEachProjectileByItsShareOfTheSpread)
{
    // The headings run from the positive edge of the spread to the negative one. Three shots over
    // 60 degrees are 30 apart, and two take just the edges. A single shot is still turned by half
    // the spread instead of flying straight ahead.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        std::vector<int> headings;
        float lifeSpan;
    } cases[] = {
        {"3 over 60", 401, {30, 0, -30}, 10.0f},
        {"2 over 60", 402, {30, -30}, 3.0f},
        {"1: half the spread", 403, {23}, 10.0f},
        {"none", 404, {0}, 10.0f},
    };
    for (const auto& c : cases)
    {
        launched.clear();
        const Role decided = Decide(c.behaviorID, 1, 0);
        EXPECT_EQ(decided.result, 1) << c.label;
        EXPECT_EQ(Headings(), c.headings) << c.label;
        ASSERT_EQ(launched.size(), c.headings.size()) << c.label;
        // The expected stream starts with the target, which is 0 here, followed by the object IDs
        // in launch order, each 64 bits wide.
        std::string ids = U64(0);
        for (const Launched& one : launched)
        {
            ids += U64(one.objectID);
            EXPECT_EQ(one.spawnerID, 1u) << c.label;
            EXPECT_EQ(one.templateID, 4712) << c.label;
            EXPECT_TRUE(one.stampRequest) << c.label;
            EXPECT_FLOAT_EQ(one.config.GetFloat(u"LifeSpan"), c.lifeSpan) << c.label;
            EXPECT_EQ(one.config.GetInt32(u"CollisionGroupID"), 5) << c.label;
            EXPECT_EQ(one.config.GetUInt64(u"projectile_original_id"), one.objectID) << c.label;
            EXPECT_TRUE(one.config.GetBool(u"projectile_is_caster")) << c.label;
            EXPECT_TRUE(one.config.GetBool(u"projectile_unauth_impact")) << c.label;
            // A projectile at rest has no direction to compare with. For the others the rotation
            // must carry +z, the model's forward axis here, onto the line of flight.
            if (one.velocity.SqrLength() > 0.0f)
            {
                NiPoint3 facing = one.rotation.Rotate(NiPoint3(0.0f, 0.0f, 1.0f));
                NiPoint3 along = one.velocity;
                along.Unitize();
                ExpectNear(facing, along, c.label);
            }
        }
        EXPECT_EQ(decided.bits, ids) << c.label;

        // The replaying client reads the target and one id per projectile, and names each local object by
        // the caster's id.
        const std::unique_ptr<BitStream> bytes = std::move(written);
        // Without this the replayed launches would follow the decided ones, and the size check
        // below would count both.
        launched.clear();
        const Role replayed = Replay(c.behaviorID, 1, 0, *bytes);
        // The replay must read exactly as many bits as were written, or whatever follows in the
        // stream would be read from the wrong place.
        EXPECT_EQ(replayed.readOffset, decided.bits.size()) << c.label;
        EXPECT_EQ(Headings(), c.headings) << c.label;
        ASSERT_EQ(launched.size(), c.headings.size()) << c.label;
        for (size_t i = 0; i < launched.size(); ++i)
        {
            // The first 64 characters are the target, so the ID of projectile i starts at 64 * (i
            // + 1): 64 for the first and 192 for the third.
            EXPECT_EQ(U64(launched[i].config.GetUInt64(u"projectile_original_id")),
                      decided.bits.substr(64 * (i + 1), 64))
                << c.label;
            EXPECT_FALSE(launched[i].config.GetBool(u"projectile_is_caster")) << c.label;
        }
    }
}

TEST_F(ProjectileTest, TheFanFudgeMovesEachLaunchPointFurtherAlongItsOwnHeading)
{
    Decide(405, 1, 0);
    ASSERT_EQ(launched.size(), 3u);
    ExpectNear(launched[0].position, NiPoint3(0.0f, 3.0f, 0.0f), "first");
    // The middle shot heads straight along +z, so its offset of 1 shows up in z alone.
    const NiPoint3 second = launched[0].position + NiPoint3(0.0f, 0.0f, 1.0f);
    ExpectNear(launched[1].position, second, "second");
    const float s = std::sin(30.0f * 3.1415927f / 180.0f);
    const float c = std::cos(30.0f * 3.1415927f / 180.0f);
    // Offsets build on the previous launch point, not on the first one. The third shot goes 2
    // units from (0, 3, 1) along its heading, 30 degrees towards +x, and starts at about (1, 3,
    // 2.73).
    ExpectNear(launched[2].position, second + NiPoint3(s, 0.0f, c) * 2.0f, "third");
}

TEST_F(ProjectileTest, AimsAtTheTargetTheClickedPointOrAhead)
{
    // Whenever no usable aim is left, the shot goes along the caster's facing, +z. Object 99 is
    // not in the world, so it stands for a target that gives no position.
    const struct
    {
        const char* label;
        int32_t behaviorID;
        KYNOBJID target;
        bool usedMouse;
        NiPoint3 direction;
    } cases[] = {
        {"the target's middle", 406, 2, false, NiPoint3(0.0f, 0.0f, 1.0f)},
        {"no target: ahead", 406, 0, false, NiPoint3(0.0f, 0.0f, 1.0f)},
        {"no target, the mouse: the clicked point", 407, 0, true, NiPoint3(0.6f, -0.0f, 0.8f)},
        {"itself, without the mouse: ahead", 407, 1, false, NiPoint3(0.0f, 0.0f, 1.0f)},
        {"a target that does not answer: ahead", 406, 99, false, NiPoint3(0.0f, 0.0f, 1.0f)},
        {"clear_provided_target", 408, 2, false, NiPoint3(0.0f, 0.0f, 1.0f)},
    };
    for (const auto& c : cases)
    {
        launched.clear();
        heard.clear();
        // The args are new for each row, so neither the mouse flag nor the target of one row can
        // reach the next.
        BehaviorArgs args;
        args.casterID = 1;
        args.originatorID = 1;
        args.targetID = c.target;
        args.isCaster = true;
        args.writeStream = true;
        args.usedMouse = c.usedMouse;
        // The point is as high as the launch, so the way there from (0, 3, 0) is (6, 0, 8). Its
        // length is 10, which gives the direction (0.6, 0, 0.8).
        args.clickedPosition = NiPoint3(6.0f, 3.0f, 8.0f);
        BitStream stream;
        const std::unique_ptr<KYNBehavior> projectile = MakeBehavior(c.behaviorID, 4);
        ASSERT_NE(projectile, nullptr);
        EXPECT_EQ(projectile->cast(&args, &stream), 1) << c.label;
        ASSERT_EQ(launched.size(), 1u) << c.label;
        ExpectNear(launched[0].velocity, c.direction * 10.0f, c.label);
    }
}

TEST_F(ProjectileTest, LeadsAMovingTargetAndAimsStraightAtAStandingOne)
{
    Decide(409, 1, 3);
    ASSERT_EQ(launched.size(), 1u);
    // The target at 10 to the side moves 2 along z; a speed of 10 meets it after t with
    // (10 t)^2 = 10^2 + (2 t)^2.
    const float t = 10.0f / std::sqrt(96.0f);
    // The equation gives 96 t^2 = 100, so t is about 1.02 and the two meet near z 2.04. The height
    // stays 0 because target and launch point are both at y 3. Only the direction matters, which
    // is then scaled to the speed of 10.
    NiPoint3 meet(10.0f, 0.0f, 2.0f * t);
    meet.Unitize();
    ExpectNear(launched[0].velocity, meet * 10.0f, "lead");

    launched.clear();
    Decide(409, 1, 4);
    ASSERT_EQ(launched.size(), 1u);
    // Object 4 has the position of object 3 but no velocity, so no lead may remain.
    ExpectNear(launched[0].velocity, NiPoint3(10.0f, 0.0f, 0.0f), "standing");
}

TEST_F(ProjectileTest, BallisticLaunchesReachTheAimOnEitherArcOrFallBackTo45Degrees)
{
    // y(x) = x tan(e) - g x^2 / (2 v^2 cos^2(e)) must meet the aim, 20 ahead at the launch height.
    const auto heightAt = [](const NiPoint3& velocity, float x, float g)
    {
        // Gives the height above the launch point once the shot has covered x on the ground. It
        // divides by the horizontal speed, so a vertical shot must not be passed in.
        const float horizontal = std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z);
        const float time = x / horizontal;
        return velocity.y * time - g * time * time / 2.0f;
    };
    for (const int32_t behaviorID : {410, 411})
    {
        launched.clear();
        Decide(behaviorID, 1, 2);
        ASSERT_EQ(launched.size(), 1u);
        // Both arcs cross the aim, so this check holds for either behavior. What tells them apart
        // is the comparison of their upward speeds further down.
        EXPECT_NEAR(heightAt(launched[0].velocity, 20.0f, 10.0f), 0.0f, 1e-2f) << behaviorID;
        EXPECT_NEAR(launched[0].velocity.Length(), 20.0f, 1e-3f) << behaviorID;
    }
    launched.clear();
    Decide(410, 1, 2);
    const float high = launched[0].velocity.y;
    launched.clear();
    Decide(411, 1, 2);
    // At speed 20 and gravity 10, a level distance of 20 needs sin(2e) = 10 * 20 / 400 = 0.5, so e
    // is 15 or 75 degrees. The upward speeds are about 5.2 and 19.3, and 410 has to take the
    // steeper one.
    EXPECT_GT(high, launched[0].velocity.y);

    launched.clear();
    // The longest level range is 400 / 10 = 40, far short of 2000, so no angle solves the
    // equation. The shot then leaves at 45 degrees with its full speed, about 14.14 up and 14.14
    // ahead.
    Decide(410, 1, 5);
    const float half = 20.0f / std::sqrt(2.0f);
    ExpectNear(launched[0].velocity, NiPoint3(0.0f, half, half), "out of reach");

    // Without gravity, or straight above, the straight line is exact.
    launched.clear();
    // Object 6 has no horizontal distance from the launch point, so heightAt cannot be used and
    // the velocity is compared directly.
    Decide(410, 1, 6);
    ExpectNear(launched[0].velocity, NiPoint3(0.0f, 20.0f, 0.0f), "straight above");
    Gravity(NiPoint3(0.0f, 0.0f, 0.0f));
    launched.clear();
    Decide(410, 1, 2);
    ExpectNear(launched[0].velocity, NiPoint3(0.0f, 0.0f, 20.0f), "no gravity");
}

TEST_F(ProjectileTest, RotateXTiltsAnUnaimedShotUpAndLeavesNoDirectionAlone)
{
    Decide(412, 1, 0);
    ASSERT_EQ(launched.size(), 1u);
    const float s = std::sin(30.0f * 3.1415927f / 180.0f);
    const float c = std::cos(30.0f * 3.1415927f / 180.0f);
    // A tilt of 30 degrees turns the level shot into (0, 5, 8.66), upwards and with its speed of
    // 10 unchanged.
    ExpectNear(launched[0].velocity, NiPoint3(0.0f, s, c) * 10.0f, "tilted");

    launched.clear();
    Decide(413, 1, 0); // a type without velocity: nothing to tilt, and no number that is not one
    ASSERT_EQ(launched.size(), 1u);
    ExpectNear(launched[0].velocity, NiPoint3(0.0f, 0.0f, 0.0f), "zero");
    // With no direction to face, the rotation must be exactly the identity, whose scalar part is
    // 1.
    EXPECT_EQ(launched[0].rotation, NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(ProjectileTest, TrackingPassesTheTargetAndOnlyTheStreamCreatesNothing)
{
    Decide(414, 1, 2);
    ASSERT_EQ(launched.size(), 1u);
    // The projectile gets its target through its configuration. Here projectile_unauth_impact is
    // expected to be off, unlike in the fan test.
    EXPECT_EQ(launched[0].config.GetUInt64(u"projectile_target"), 2u);
    EXPECT_FLOAT_EQ(launched[0].config.GetFloat(u"projectile_tracking_radius"), 5.0f);
    EXPECT_FALSE(launched[0].config.GetBool(u"projectile_unauth_impact"));

    launched.clear();
    // The last argument asks for the stream alone. No object is requested, yet the IDs are still
    // drawn and written: the target and three projectiles make 4 * 64 = 256 bits.
    const Role decided = Decide(401, 1, 2, true);
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(decided.bits.size(), 64u * 4u);
}

} // namespace
