/*
 * Checks a character's physics component by sending it messages and reading the outcome through
 * its getters or from the message itself. Ground height, ray hits and gravity are canned answers
 * held in physicsAnswers. Settings and ground answers are put in place before Character() makes a
 * component, because placement happens on the way into the world. Run takes a time in milliseconds
 * and a frame length in seconds. Time otherwise stands still until a test advances the clock or
 * the timers.
 */
#include "ControllablePhysWorld.h"

#include "kyngame/KYNStatusEffect.h"
#include "kyngame/MovementHitInfo.h"
#include "kyngame/components/physics/BubbleHelper.h"
#include "kyngame/components/physics/KYNSimplePhysComponent.h"
#include "kyngame/components/physics/PhysicsComponentCreators.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/BouncePlayer.h"
#include "gamemessages/Deflect.h"
#include "gamemessages/ForceMovement.h"
#include "gamemessages/GetCollisionGroup.h"
#include "gamemessages/GetDodgeInfo.h"
#include "gamemessages/GetPosUpdateStats.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotSpeed.h"
#include "gamemessages/GetSpeed.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/GetStunImmunity.h"
#include "gamemessages/GetStunned.h"
#include "gamemessages/GetUpVector.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/Knockback.h"
#include "gamemessages/MovementStateChanged.h"
#include "gamemessages/OrientToPosition.h"
#include "gamemessages/SetSkillRunSpeed.h"
#include "gamemessages/SetStunImmunity.h"
#include "gamemessages/SetStunned.h"
#include "gamemessages/Teleport.h"
#include "kynutil/testing/KynLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Prototypes handed over by address to say which messages a probe listens for. At namespace scope
// they outlive the fixtures that use them.
const GetPosition kGetPosition;
const GetUpVector kGetUpVector;
const BouncePlayer kBouncePlayer;
const GetStatusEffectsByType kGetStatusEffectsByType;

// Adds nothing to the base and just gives the suite its name. The test framework builds a new
// fixture for each test, so object ids need to be distinct within one test but may repeat between
// tests.
class ControllablePhysComponentTest : public ControllablePhysWorld
{
};

TEST_F(ControllablePhysComponentTest, TemplateValuesAreFixedAndAMissingRowKeepsTheDefaults)
{
    const struct
    {
        int32_t componentID;
        // Radians per second: 3.1415927 is 180 degrees and 1.5707964 is 90 degrees.
        float rotationSpeed;
        int32_t shape;
        int32_t group;
        float speed;
        float height;
        float radius;
    } cases[] = {
        {1, 3.1415927f, 2, 10, 10.0f, 4.4f, 1.0f},
        // rotSpeed 0 gives 10 radians per second, not 10 degrees; shape 7 gives 2, group 30 gives 10.
        {2, 10.0f, 2, 10, 10.0f, 4.4f, 1.0f},
        {4, 1.5707964f, 4, 10, 12.0f, 3.0f, 0.8f},
        // No row: 10 degrees per second.
        {99, 0.17453294f, 2, 10, 10.0f, 4.4f, 1.0f},
    };
    // Every case takes the next id, so the four characters live side by side as separate objects.
    KYNOBJID id = 100;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.componentID);
        // Emptied for each case, so the log check at the end of the loop can find just what this
        // character's construction wrote.
        KynLogCapture::Get().Clear();
        KYNControllablePhysComponent& physics = Character(id++, c.componentID);
        EXPECT_FLOAT_EQ(physics.GetRotationSpeed(), c.rotationSpeed);
        EXPECT_EQ(physics.GetShapeType(), c.shape);
        EXPECT_EQ(physics.GetStoredCollisionGroup(), c.group);
        EXPECT_FLOAT_EQ(physics.GetPlayerHeight(), c.height);
        EXPECT_FLOAT_EQ(physics.GetPlayerRadius(), c.radius);
        // The speed and the rotation speed are also asked for by message, which has to agree with
        // the template row.
        GetSpeed speed;
        EXPECT_TRUE(physics.iSendMessage(speed));
        EXPECT_FLOAT_EQ(speed.speed, c.speed);
        GetRotSpeed rotation;
        physics.iSendMessage(rotation);
        EXPECT_FLOAT_EQ(rotation.rotSpeed, c.rotationSpeed);
        // Compares two booleans, so it checks both ways: the line must be logged for row 99 and
        // must be absent for the rows that exist.
        EXPECT_EQ(KynLogCapture::Get().Contains(u"couldn't find PhysicsComponent 99 in database", 4),
                  c.componentID == 99);
    }
}

TEST_F(ControllablePhysComponentTest, TheFixedStepKeepsItsRemainderInSinglePrecision)
{
    // A length of zero leaves the fixed step off and a positive one turns it on. The setting is
    // written before the character is made.
    settings.SetFloat(u"FIXED_CHARACTER_TIMESTEP", 0.0f);
    EXPECT_FALSE(Character(200).IsFixedStepOn());
    settings.SetFloat(u"FIXED_CHARACTER_TIMESTEP", 0.0166f);
    EXPECT_TRUE(Character(201).IsFixedStepOn());

    settings.SetFloat(u"FIXED_CHARACTER_TIMESTEP", 0.02f);
    KYNControllablePhysComponent& first = Character(kPlayerCharacter);
    // A frame of 0.01 is shorter than the step of 0.02, so the time is saved up and no step runs.
    first.Run(10, 0.01f);
    EXPECT_EQ(first.GetStepCount(), 0u);

    // A new character, so that the 0.01 saved up by the first one does not count here.
    KYNControllablePhysComponent& stepped = Character(kPlayerCharacter + 1);
    // 0.05 holds two steps of 0.02 and leaves 0.01. Subtracted in single precision, the remainder
    // lies a hair above 0.01, which is why the next 0.01 is enough to reach 0.02 and make the
    // third step.
    stepped.Run(50, 0.05f);
    EXPECT_EQ(stepped.GetStepCount(), 2u);
    EXPECT_FLOAT_EQ(stepped.GetFixedStepAccumulator(), 0.01f);
    stepped.Run(60, 0.01f);
    EXPECT_EQ(stepped.GetStepCount(), 3u);

    // Without the fixed step every frame is one step; a server-driven character is not stepped.
    settings.SetFloat(u"FIXED_CHARACTER_TIMESTEP", -1.0f);
    KYNControllablePhysComponent& plain = Character(kPlayerCharacter + 2);
    plain.Run(10, 0.01f);
    EXPECT_EQ(plain.GetStepCount(), 1u);
    // The probe answers the movement input for this character too, so it is the id without the
    // local pattern that keeps it from being stepped, not a lack of input.
    KYNControllablePhysComponent& remote = Character(kServerCharacter);
    remote.Run(10, 0.01f);
    EXPECT_EQ(remote.GetStepCount(), 0u);
}

TEST_F(ControllablePhysComponentTest, APlayerCharacterPlacedBelowTheGroundStartsAboveIt)
{
    // Set before the first character is made, since its start position is corrected while it
    // enters the world. With the ground at 0 it is lifted from -3 to 2.1, the same height above
    // ground that a teleport gives.
    physicsAnswers.SetFlatGround(0.0f);
    EXPECT_FLOAT_EQ(Character(kPlayerCharacter, 1, NiPoint3(4.0f, -3.0f, 5.0f)).GetPosition().y, 2.1f);
    // Above the ground, or a server's character, stays where it was placed.
    EXPECT_FLOAT_EQ(Character(kPlayerCharacter + 1, 1, NiPoint3(4.0f, 3.0f, 5.0f)).GetPosition().y, 3.0f);
    EXPECT_FLOAT_EQ(Character(kServerCharacter, 1, NiPoint3(4.0f, -3.0f, 5.0f)).GetPosition().y, -3.0f);
}

TEST_F(ControllablePhysComponentTest, TheRegistrationsFollowTheTableOnce)
{
    KYNControllablePhysComponent& physics = Character(300);
    const auto rows = KYNControllablePhysComponent::MessageTable();
    // The table's length is pinned, so adding or removing a row means updating this number and the
    // list below.
    EXPECT_EQ(rows.size(), 66u);
    const int32_t expected[] = {510, 509, 15,  4,   7,   5,   8,   9,   929,  930,  824,  825, 826, 827,
                                828, 28,  29,  171, 172, 173, 174, 175, 1104, 1107, 1105, 486, 487, 31,
                                480, 491, 217, 238, 307, 446, 236, 227, 309,  308,  367,  368, 343, 341,
                                397, 399, 401, 10,  463, 405, 422, 443, 444,  540,  614,  615, 668, 669,
                                698, 699, 931, 855, 940, 941, 947, 926, 492,  290};
    // Must stop the test on a mismatch: the loop runs over the rows and indexes expected with the
    // same counter, so a longer table would read past the end of the array.
    ASSERT_EQ(std::size(expected), rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Compares position by position, so two rows that swap places fail even though the same
        // messages are registered.
        EXPECT_EQ(rows[i].prototype->messageID, expected[i]) << i;
        EXPECT_TRUE(physics.IsMessageRegistered(expected[i])) << expected[i];
    }
    // Answered, but not registered.
    EXPECT_FALSE(physics.IsMessageRegistered(GetPosUpdateStats::kID));
    // Handed straight to the component, so the registration plays no part in whether it is
    // answered.
    GetPosUpdateStats stats;
    EXPECT_TRUE(physics.iSendMessage(stats));
}

TEST_F(ControllablePhysComponentTest, StunsAndImmunitiesCountPushesAndPops)
{
    struct Step
    {
        // True makes the step a stun message, false an immunity message. The field ignoreImmunity
        // is read for stun steps alone.
        bool stun;
        bool push;
        bool ignoreImmunity;
    };
    const struct
    {
        const char* what;
        std::vector<Step> steps;
        bool canMove;
        // The number of movement stuns still standing, which in these cases is zero exactly when
        // the character can move. A pop without a push leaves it at 0 and not at -1, so a later
        // push still counts. With immunity ignored, the push raises it to 1, but the pop that
        // follows does not ignore immunity and is refused, so it stays at 1. Once the immunity has
        // been popped, a plain push counts again.
        int32_t counter;
    } cases[] = {
        {"two pushes, one pop", {{true, true, false}, {true, true, false}, {true, false, false}}, false, 1},
        {"two pushes, two pops",
         {{true, true, false}, {true, true, false}, {true, false, false}, {true, false, false}},
         true,
         0},
        {"a pop without a push", {{true, false, false}}, true, 0},
        {"immune push and pop", {{false, true, false}, {true, true, false}, {true, false, false}}, true, 0},
        {"immune, but ignoring immunity",
         {{false, true, false}, {true, true, true}, {true, false, false}},
         false,
         1},
        {"immunity popped again",
         {{false, true, false}, {false, false, false}, {true, true, false}},
         false,
         1},
    };
    KYNOBJID id = 310;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        KYNControllablePhysComponent& physics = Character(id++);
        for (const Step& step : c.steps)
        {
            if (step.stun)
            {
                SetStunned stun;
                stun.StateChangeType = step.push ? StateChangeType::PUSH : StateChangeType::POP;
                // Just the movement flag is set, so turning has to stay allowed, which is checked
                // after the steps.
                stun.bCantMove = true;
                stun.bIgnoreImmunity = step.ignoreImmunity;
                // The answer is true even where the stun is refused by an immunity or a pop finds
                // nothing to take back. It says that the message was handled, not that the counter
                // changed.
                EXPECT_TRUE(physics.msgSetStunned(stun));
            }
            else
            {
                SetStunImmunity immunity;
                immunity.StateChangeType = step.push ? StateChangeType::PUSH : StateChangeType::POP;
                immunity.bImmuneToStunMove = true;
                immunity.bImmuneToDOT = true;
                physics.msgSetStunImmunity(immunity);
            }
        }
        GetStunned stunned;
        physics.msgGetStunned(stunned);
        EXPECT_EQ(stunned.bCanMove, c.canMove);
        EXPECT_TRUE(stunned.bCanTurn);
        // Read directly as well, because bCanMove alone could not tell one remaining push from
        // two.
        EXPECT_EQ(physics.GetStunCounter(KYNControllablePhysComponent::STUN_MOVE), c.counter);
    }
}

TEST_F(ControllablePhysComponentTest, AnAttackStunReportsItsOldestStartAndTheImmunitiesAnswerEachFlag)
{
    KYNControllablePhysComponent& physics = Character(320);
    // Sends a push or a pop that concerns attacking and leaves the other stun flags at their
    // defaults.
    const auto attack = [&](StateChangeType change)
    {
        SetStunned stun;
        stun.StateChangeType = change;
        stun.bCantAttack = true;
        physics.msgSetStunned(stun);
    };
    // The clock starts at 0, so the pushes come at 1000 and 2000 ms. The pop leaves one of them
    // standing, and the time answered is then 2000, that of the second push, and not 1000.
    clock.AdvanceSeconds(1.0f);
    attack(StateChangeType::PUSH);
    clock.AdvanceSeconds(1.0f);
    attack(StateChangeType::PUSH);
    attack(StateChangeType::POP);
    GetStunned stunned;
    physics.msgGetStunned(stunned);
    EXPECT_FALSE(stunned.bCanAttack);
    EXPECT_EQ(stunned.uiCantAttackTime, 2000u);

    // Two immunities are pushed in one message. Each flag answers for itself, so the two that were
    // not pushed must still read false.
    SetStunImmunity immunity;
    immunity.StateChangeType = StateChangeType::PUSH;
    immunity.bImmuneToKnockback = true;
    immunity.bImmuneToQuickbuildInterrupt = true;
    physics.msgSetStunImmunity(immunity);
    GetStunImmunity immune;
    physics.msgGetStunImmunity(immune);
    EXPECT_TRUE(immune.bImmuneToKnockback);
    EXPECT_TRUE(immune.bImmuneToQuickbuildInterrupt);
    EXPECT_FALSE(immune.bImmuneToStunMove);
    EXPECT_FALSE(immune.bImmuneToSpeed);
}

TEST_F(ControllablePhysComponentTest, SwitchAnswersOfRunSpeedDodgeAndComponentType)
{
    KYNControllablePhysComponent& physics = Character(330);
    // The modifier is limited to the range 0 to 1000, and the scale is the kept value divided by
    // 500. So 1500 becomes 1000 and gives 2.0, -5 becomes 0 and gives 0.0, and 500 is the neutral
    // value 1.0.
    const struct
    {
        int32_t modifier;
        int32_t kept;
        float scale;
    } speeds[] = {{1500, 1000, 2.0f}, {-5, 0, 0.0f}, {500, 500, 1.0f}};
    for (const auto& s : speeds)
    {
        SetSkillRunSpeed run;
        run.Modifier = s.modifier;
        EXPECT_TRUE(physics.iSendMessage(run));
        EXPECT_EQ(physics.GetRunSpeedModifier(), s.kept);
        EXPECT_FLOAT_EQ(physics.GetVelocityScale(), s.scale);
        EXPECT_TRUE(physics.IsScaleChanged());
    }
    GetDodgeInfo dodge;
    physics.iSendMessage(dodge);
    // The speed is filled in even though dodging is disabled, so a caller has to look at the flag
    // and not at the speed.
    EXPECT_FALSE(dodge.bDodgeEnabled);
    EXPECT_FLOAT_EQ(dodge.fDodgeSpeed, 7.69f);

    // The return value says that the question was answered, and bHasComponent carries the answer.
    // Asking for a type the component is not therefore still returns true.
    HasComponentType other;
    other.iComponent = 2;
    EXPECT_TRUE(physics.iSendMessage(other));
    EXPECT_FALSE(other.bHasComponent);
    HasComponentType own;
    own.iComponent = 1;
    EXPECT_TRUE(physics.iSendMessage(own));
    EXPECT_TRUE(own.bHasComponent);
    GetCollisionGroup group;
    physics.iSendMessage(group);
    EXPECT_EQ(group.colGroup, 10);
}

TEST_F(ControllablePhysComponentTest, TheSamePositionAgainRePlacesOnlyAfter300Milliseconds)
{
    KYNControllablePhysComponent& physics = Character(340);
    clock.AdvanceSeconds(1.0f);
    SetPosition moved;
    moved.pos = NiPoint3(1.0f, 2.0f, 3.0f);
    physics.iSendMessage(moved);
    EXPECT_EQ(physics.GetLastSetPositionTime(), 1000u);
    EXPECT_EQ(physics.GetLastSetPosition(), moved.pos);
    // 200 ms after the placement the same position is not applied again, so the stored time stays
    // at 1000.
    clock.AdvanceSeconds(0.2f);
    physics.iSendMessage(moved);
    EXPECT_EQ(physics.GetLastSetPositionTime(), 1000u);
    // Now 350 ms have passed since the placement but just 150 since the refused message. That it
    // is applied shows the 300 ms run from the last placement, and a refused repeat does not start
    // them anew.
    clock.AdvanceSeconds(0.15f);
    physics.iSendMessage(moved);
    EXPECT_EQ(physics.GetLastSetPositionTime(), 1350u);
}

TEST_F(ControllablePhysComponentTest, TeleportLandsAboveTheGroundAndABrokenRotationIsRefused)
{
    physicsAnswers.SetFlatGround(5.0f);
    KYNControllablePhysComponent& physics = Character(350);
    Teleport teleport;
    teleport.pos = NiPoint3(10.0f, 1.0f, 20.0f);
    // With the height not ignored, y = 1 below the ground at 5 is corrected to 5 + 2.1 = 7.1,
    // while x and z are taken as given.
    teleport.bIgnoreY = false;
    teleport.bSetRotation = true;
    // Makes the quaternion all zeros. The rotation is refused by itself: the move in the same
    // message still takes place.
    teleport.w = 0.0f;
    EXPECT_TRUE(physics.iSendMessage(teleport));
    EXPECT_EQ(physics.GetPosition(), NiPoint3(10.0f, 7.1f, 20.0f));
    // The zero quaternion would give the character numbers that are not numbers.
    EXPECT_EQ(physics.GetRotation(), NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Components in the order w, x, y, z. None of the three can be normalised: the first has no
    // defined length, the second has length 0, and the third would divide infinity by infinity.
    const NiQuaternion refused[] = {{nan, 0.0f, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 0.0f, 0.0f},
                                    {std::numeric_limits<float>::infinity(), 0.0f, 1.0f, 0.0f}};
    for (const NiQuaternion& q : refused)
    {
        SetRotation rotation;
        rotation.w = q.m_fW;
        rotation.x = q.m_fX;
        rotation.y = q.m_fY;
        rotation.z = q.m_fZ;
        physics.iSendMessage(rotation);
        // Checked after each message, since a refusal has to leave the previous rotation as it
        // was.
        EXPECT_EQ(physics.GetRotation(), NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
    }
    // A quaternion that is not of unit length is normalised.
    SetRotation half;
    // With y = 2 the length is 2, and dividing by it gives y = 1, a half turn about the vertical
    // axis. The result differs from the identity, so the check after it can tell a kept rotation
    // from a reset one.
    half.w = 0.0f;
    half.y = 2.0f;
    physics.iSendMessage(half);
    EXPECT_EQ(physics.GetRotation(), NiQuaternion(0.0f, 0.0f, 1.0f, 0.0f));

    // Straight above: no horizontal direction, no turn.
    OrientToPosition above;
    above.ni3Posit = physics.GetPosition() + NiPoint3(0.0f, 5.0f, 0.0f);
    physics.iSendMessage(above);
    EXPECT_EQ(physics.GetRotation(), NiQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
}

// Writes the character's prefix blocks in front of a base block holding a position.
void Replica(BitStream& stream, bool scales, float gravity, float velocity, int bubble, float x)
{
    // A flag stands before each optional block, and the values follow just when it is set. The
    // order of the writes is the format, so a change here has to match what Unserialize reads.
    stream.Write(scales);
    if (scales)
    {
        stream.Write(gravity);
        stream.Write(velocity);
    }
    // A negative bubble writes no block, which leaves the bubble alone. Zero writes a block that
    // says the bubble is off, and a positive number writes one that turns it on with that number
    // as its kind.
    stream.Write(bubble >= 0);
    if (bubble >= 0)
    {
        stream.Write(bubble > 0);
        if (bubble > 0)
        {
            stream.Write(static_cast<int32_t>(bubble));
            stream.Write(true);
        }
    }
    // Each replica in the test below carries a different x. A prefix read one bit too short or too
    // long would shift this block, and the position would come out wrong.
    stream.Write(true);
    PhysFrameStats stats;
    stats.position = NiPoint3(x, 1.0f, 2.0f);
    stats.Write(stream);
}

TEST_F(ControllablePhysComponentTest, TheReplicaPrefixSetsScalesAndBubblesAndKeepsTheBaseBlockInStep)
{
    KYNControllablePhysComponent& physics = Character(360);
    BitStream first;
    Replica(first, true, 0.5f, 1.5f, 2, 4.0f);
    physics.Unserialize(first, true);
    EXPECT_FLOAT_EQ(physics.GetGravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(physics.GetVelocityScale(), 1.5f);
    EXPECT_FLOAT_EQ(physics.GetPosition().x, 4.0f);
    // Stops the test if there is no bubble, as the lines after it dereference the pointer.
    ASSERT_NE(physics.GetBubble(), nullptr);
    EXPECT_EQ(physics.GetBubble()->GetKind(), BubbleHelper::kKindSkunk);
    // A character already in its bubble, or one another client put there, shows it to every observer.
    EXPECT_EQ(physics.GetBubble()->GetState(), BubbleHelper::kStateActive);
    EXPECT_TRUE(physics.GetBubble()->IsEffectShown());

    // Asked for again here, the replica's bubble block confirms it: the bubble keeps showing.
    physics.GetBubble()->RequestBubble();
    BitStream confirm;
    // Carries no scales and a new x, so just the bubble block can affect the bubble's state.
    Replica(confirm, false, 0.0f, 0.0f, 2, 4.5f);
    physics.Unserialize(confirm, true);
    EXPECT_EQ(physics.GetBubble()->GetState(), BubbleHelper::kStateActive);
    EXPECT_TRUE(physics.GetBubble()->IsEffectShown());

    // Without scales the old ones stay; a bubble block with the bubble off removes it.
    BitStream second;
    Replica(second, false, 0.0f, 0.0f, 0, 5.0f);
    physics.Unserialize(second, true);
    EXPECT_FLOAT_EQ(physics.GetGravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(physics.GetPosition().x, 5.0f);
    EXPECT_EQ(physics.GetBubble(), nullptr);

    // Scales that are not numbers are read to their end and dropped; the base block still applies.
    KynLogCapture::Get().Clear();
    BitStream broken;
    // Only the gravity is not a number, yet the good velocity 2.0 is dropped with it: the pair is
    // taken together or not at all. The x of 6 shows that both values were still read off the
    // stream.
    Replica(broken, true, std::numeric_limits<float>::quiet_NaN(), 2.0f, -1, 6.0f);
    physics.Unserialize(broken, true);
    EXPECT_FLOAT_EQ(physics.GetGravityScale(), 0.5f);
    EXPECT_FLOAT_EQ(physics.GetVelocityScale(), 1.5f);
    EXPECT_FLOAT_EQ(physics.GetPosition().x, 6.0f);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"not numbers", 3));
}

TEST_F(ControllablePhysComponentTest, AKnockbackUpToFiveDisplacesAndBeyondThrows)
{
    physicsAnswers.SetFlatGround(0.0f);
    const struct
    {
        const char* what;
        // The length decides. (3, 0, 4) has length 5 exactly and still displaces, so the limit
        // belongs to the gentle side.
        NiPoint3 vector;
        // Distance along x from the start of the ray to the hit, with 0 for no hit.
        float wallAt;
        // Ground height everywhere except at the origin, where the character stands on 0.
        float groundBelow;
        // For the wall, the ray starts 2.2 up, half the height of 4.4, so the hit lies sqrt(9 +
        // 4.84) = 3.72 from the feet. One radius is taken off along that slanted line: 3 * 2.72 /
        // 3.72 = 2.19, not 3 - 1 = 2. For the ledge, a drop of 2.3 exceeds 2.2 and the character
        // does not move.
        NiPoint3 expected;
        uint32_t steps;
    } cases[] = {
        {"length 5 displaces", {3.0f, 0.0f, 4.0f}, 0.0f, 0.0f, {3.0f, 0.0f, 4.0f}, 0},
        {"5.01 throws", {5.01f, 0.0f, 0.0f}, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}, 1},
        // The ray from half height hits 3 ahead: the character stops one radius from the hit point.
        {"a wall",
         {5.0f, 0.0f, 0.0f},
         3.0f,
         0.0f,
         {3.0f * (std::sqrt(9.0f + 4.84f) - 1.0f) / std::sqrt(9.0f + 4.84f), 0.0f, 0.0f},
         0},
        {"a ledge higher than half the height", {4.0f, 0.0f, 0.0f}, 0.0f, -2.3f, {0.0f, 0.0f, 0.0f}, 0},
    };
    KYNOBJID id = 370;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Copied so that the stored function keeps the number itself. The answers belong to the
        // fixture and stay in place after this turn of the loop.
        const float wall = c.wallAt;
        physicsAnswers.ray = [wall](PhysicsRaycastMsg& ray)
        {
            if (wall <= 0.0f)
                return false;
            ray.hitPoint = ray.from + NiPoint3(wall, 0.0f, 0.0f);
            return true;
        };
        const float below = c.groundBelow;
        physicsAnswers.ground = [below](const PhysicsGetHeightMsg& ask, float& out)
        {
            out = ask.x == 0.0f && ask.z == 0.0f ? 0.0f : below;
            return true;
        };
        KYNControllablePhysComponent& physics = Character(id++);
        Knockback knock;
        knock.vector = c.vector;
        // No frame is run here, so the one step counted for a throw comes out of this call. A
        // throw leaves the position alone, while a displacement moves the character at once and
        // counts no step.
        EXPECT_TRUE(physics.msgKnockback(knock));
        EXPECT_NEAR(physics.GetPosition().x, c.expected.x, 1e-5f);
        EXPECT_NEAR(physics.GetPosition().z, c.expected.z, 1e-5f);
        EXPECT_EQ(physics.GetStepCount(), c.steps);
    }
}

TEST_F(ControllablePhysComponentTest, BouncesLaunchOncePerCoolDownAndAnUnreachableOneStillLaunches)
{
    physicsAnswers.SetFlatGround(0.0f);
    physicsAnswers.SetGravity(NiPoint3(0.0f, -50.0f, 0.0f));
    Enter(900, "bouncer", {&kGetPosition, &kGetUpVector});
    // The bouncer listens for two messages, so whatever is not GetPosition is cast to GetUpVector
    // unchecked. Listening for a third would need its own branch here.
    components[900]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        if (message.messageID == GetPosition::kID)
            static_cast<GetPosition&>(message).pos = NiPoint3(0.0f, 0.0f, 0.0f);
        else
            static_cast<GetUpVector&>(message).niUpVector = NiPoint3(0.0f, 1.0f, 0.0f);
        return true;
    };
    KYNControllablePhysComponent& physics = Character(380);
    const auto wait = [&](float seconds) { AdvanceTimers(seconds); };
    wait(0.0f);
    // Sends the bounce through the world to object 380 and reads the success flag back from the
    // same message, which the component fills in.
    const auto bounce = [&](float speed)
    {
        GameMsgWrapper<BouncePlayer> message(380);
        message.msg.ObjIDBouncer = 900;
        // Thrown at speed v under gravity 50, a body reaches at most v * v / 50 on level ground.
        // That is 0.02 for speed 1 and 200 for speed 100, against a target 30 away.
        message.msg.niDestPt = NiPoint3(30.0f, 0.0f, 0.0f);
        message.msg.fSpeed = speed;
        Send(message);
        return message.msg.bounceSuccess;
    };
    // Out of reach at this speed: no flight, but the cool-down starts.
    EXPECT_FALSE(bounce(1.0f));
    EXPECT_TRUE(physics.IsLaunched());
    EXPECT_EQ(physics.GetPosition(), NiPoint3(0.0f, 0.0f, 0.0f));
    wait(0.3f);
    EXPECT_FALSE(physics.IsLaunched());

    EXPECT_TRUE(bounce(100.0f));
    // A bounce that succeeds first puts the character one unit above the bouncer. The failed one
    // before it left the character at the origin.
    EXPECT_EQ(physics.GetPosition(), NiPoint3(0.0f, 1.0f, 0.0f));
    EXPECT_GT(physics.GetLinearVelocity().y, 0.0f);
    // After 0.1 s the cool-down is still running and the bounce is refused. The next 0.2 s make
    // 0.3 since the last launch, which is enough, so the refused attempt did not start the
    // cool-down again.
    wait(0.1f);
    EXPECT_FALSE(bounce(100.0f));
    wait(0.2f);
    EXPECT_TRUE(bounce(100.0f));
}

TEST_F(ControllablePhysComponentTest, ADeflectionIsLimitedToTheMaximumThenRaisedToThirty)
{
    physicsAnswers.SetFlatGround(-10.0f);
    KYNControllablePhysComponent& physics = Character(390);
    Deflect deflect;
    deflect.direction = NiPoint3(0.0f, 1.0f, 0.0f);
    deflect.elasticity = 100.0f;
    deflect.maxSpeed = 20.0f;
    // Points against the surface direction, so the character is running into it.
    deflect.playerVelocity = NiPoint3(0.0f, -25.0f, 0.0f);
    EXPECT_TRUE(physics.msgDeflect(deflect));
    EXPECT_TRUE(deflect.bounceSuccess);
    // The result of 24 is above the message's maxSpeed of 20, so that maximum is not the last
    // limit applied to the velocity.
    EXPECT_NEAR(physics.GetLinearVelocity().y, 24.0f, 1e-4f);
    EXPECT_TRUE(physics.IsLaunched());

    // Moving away from the surface: no deflection and no velocity.
    KYNControllablePhysComponent& away = Character(391);
    deflect.elasticity = 100.0f;
    // Points along the surface direction. The message is reused and its bounceSuccess still holds
    // true from the first call, so the false expected below must be written by the second.
    deflect.playerVelocity = NiPoint3(0.0f, 5.0f, 0.0f);
    away.msgDeflect(deflect);
    EXPECT_FALSE(deflect.bounceSuccess);
    EXPECT_EQ(away.GetLinearVelocity(), NiPoint3(0.0f, 0.0f, 0.0f));
}

// A status effect that keeps what it is told, waiting on no timer until then.
class RecordingEffect : public KYNStatusEffect
{
public:
    RecordingEffect(int32_t type) : KYNStatusEffect(0, 1, kNoInterval, type, false) {}
    // Stores a copy, so the caller's record need not outlive the call.
    void OnMovementHit(const MovementHitInfo* info) override
    {
        ASSERT_NE(info, nullptr);
        records.push_back(*info);
    }
    std::vector<MovementHitInfo> records;
};

TEST_F(ControllablePhysComponentTest, MovementEffectsHearTheCollisionRecords)
{
    RecordingEffect air(56);
    RecordingEffect forced(40);
    onProbe = [&](GameMessageBase& message)
    {
        if (message.messageID == GetStatusEffectsByType::kID)
        {
            auto& asked = static_cast<GetStatusEffectsByType&>(message);
            // Type 56 gets the air effect and any other type the forced one, so each list shows
            // which kind of effect the component asked for.
            asked.results.emplace(asked.lEffectType, asked.lEffectType == 56 ? &air : &forced);
        }
        return true;
    };
    KYNControllablePhysComponent& physics =
        Character(kPlayerCharacter, 1, NiPoint3(), {&kGetStatusEffectsByType});

    MovementStateChanged landed;
    landed.iOldState = 9;
    landed.iNewState = 1;
    physics.msgMovementStateChanged(landed);
    ASSERT_EQ(air.records.size(), 1u);
    EXPECT_FALSE(air.records[0].hit);
    // The record carries the new state, 1, and not the old one. Nothing was run into, so hit is
    // false and the object id is 0.
    EXPECT_EQ(air.records[0].movementState, 1);
    EXPECT_EQ(air.records[0].hitObjectID, 0u);
    // Told, it runs at the next update of its component.
    EXPECT_EQ(air.intervalMS, 0u);
    // The forced effect has not been told anything yet, so it keeps waiting without a timer.
    EXPECT_EQ(forced.intervalMS, KYNStatusEffect::kNoInterval);

    // A forced movement that runs into something tells its effects the time it had left.
    ForceMovement force;
    force.fDuration = 0.5f;
    force.fVelocityForward = 1.0f;
    physics.msgForceMovement(force);
    // Put in by hand for the next Run to find: a pending report with 2 contacts, 3 contacts on the
    // other side and the object 4321. Run passes it on and clears it, so one collision is told
    // once.
    physics.GetCharacter()->setCollisionReport({true, 2, 3, 4321});
    physics.Run(100, 0.1f);
    ASSERT_EQ(forced.records.size(), 1u);
    EXPECT_TRUE(forced.records[0].hit);
    EXPECT_EQ(forced.records[0].movementState, 0);
    EXPECT_EQ(forced.records[0].contactCount, 2);
    EXPECT_EQ(forced.records[0].otherContactCount, 3);
    // The full 0.5 s, although the frame lasted 0.1: the record is made before the frame's time is
    // taken off.
    EXPECT_EQ(forced.records[0].remainingMS, 500);
    // What it ran into chooses the enemy's or the faction's hit action.
    EXPECT_EQ(forced.records[0].hitObjectID, 4321u);
    EXPECT_EQ(forced.intervalMS, 0u);
    EXPECT_FALSE(physics.GetCharacter()->getCollisionReport().pending);
    // It runs out over the frames, then ends itself.
    for (int frame = 0; frame < 5; ++frame)
        physics.Run(200 + frame * 100, 0.1f);
    // Run has been called six times with 0.1 s, 0.6 in all against a duration of 0.5. The spare
    // frame keeps rounding from leaving a sliver of time.
    EXPECT_LE(physics.GetForcedMovement()->fDuration, 0.0f);
}
} // namespace

namespace
{
TEST_F(ControllablePhysComponentTest, TheObjectLoaderMakesTypeOneAsCharacterPhysicsOrAsNoPhysics)
{
    ObjectComponentRegistry registry;
    PhysicsComponentCreators::Register(registry, &table);
    const auto* creators = registry.Find(KYNControllablePhysComponent::kComponentType);
    ASSERT_NE(creators, nullptr);
    // Exactly one creator serves this type, and it decides by the request which class to make.
    ASSERT_EQ(creators->size(), 1u);
    auto object = Make(395);
    ResMgrLoadObjectMsg request;
    request.position = NiPoint3(1.0f, 2.0f, 3.0f);
    // The request keeps w last, at index 3, while NiQuaternion takes it first. Index 1 therefore
    // ends up as y, and w has to be cleared for a plain half turn.
    request.rotation[1] = 1.0f;
    request.rotation[3] = 0.0f;
    std::unique_ptr<KYNComponent> made = creators->front()({*object, request, 4});
    auto* physics = dynamic_cast<KYNControllablePhysComponent*>(made.get());
    ASSERT_NE(physics, nullptr);
    EXPECT_EQ(physics->GetComponentID(), 4);
    EXPECT_EQ(physics->GetPosition(), request.position);
    EXPECT_EQ(physics->GetRotation(), NiQuaternion(0.0f, 0.0f, 1.0f, 0.0f));
    // An object that is only shown gets a simple physics component without a body.
    request.displayOnly = true;
    // The assignment destroys the component made first, so the pointer physics must not be used
    // from here on.
    made = creators->front()({*object, request, 4});
    auto* none = dynamic_cast<KYNSimplePhysComponent*>(made.get());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetPhysicsPath(), u"NO_PHYSICS");
    EXPECT_TRUE(none->IsStatic());
}
} // namespace
