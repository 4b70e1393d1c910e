#include "ControllablePhysWorld.h"
#include "StandInGround.h"

#include "kyngame/KYNStatusEffect.h"
#include "kyngame/MovementHitInfo.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PeGameWorld.h"
#include "kynui/UISendMessage.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include "gamemessages/BlendPrimaryAnimation.h"
#include "gamemessages/GetAnimationTime.h"
#include "gamemessages/GetFlag.h"
#include "gamemessages/GetStatusEffectsByType.h"
#include "gamemessages/MovementStateChanged.h"
#include "gamemessages/SetAirMovement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Prototypes of the messages the probes listen for. A message missing from a character's list does
// not reach onProbe, whatever that function could answer.
const GetAnimationTime kGetAnimationTime;
const BlendPrimaryAnimation kBlendPrimaryAnimation;
const GetFlag kGetFlag;
const GetStatusEffectsByType kGetStatusEffectsByType;

// The stand-in physics world under gravity 50 with a 100 x 100 floor whose top is at 0, answered to the
// character physics as the zone's world; the characters' models have every animation but the back jumps.
class ControllableStandInTest : public ControllablePhysWorld
{
protected:
    ControllableStandInTest()
    {
        onProbe = [this](GameMessageBase& message)
        {
            if (message.messageID == GetAnimationTime::kID)
            {
                const auto& asked = static_cast<GetAnimationTime&>(message);
                // A time of 0 stands for an animation the model does not have.
                static_cast<GetAnimationTime&>(message).time =
                    asked.animationID == u"backjump" || asked.animationID == u"backjumpflip" ? 0.0f : 1.0f;
            }
            else if (message.messageID == BlendPrimaryAnimation::kID)
            {
                const auto& blend = static_cast<BlendPrimaryAnimation&>(message);
                // Narrows the name character by character, which is enough to compare plain ASCII
                // names such as "run".
                blends.push_back(std::string(blend.animationID.begin(), blend.animationID.end()));
            }
            else if (message.messageID == GetFlag::kID)
            {
                static_cast<GetFlag&>(message).bFlag = doubleJumpTaught;
            }
            // Messages without a branch above are also answered with true and left unchanged.
            return true;
        };
        network.Answer<NetworkSendPacketMsg>(
            [this](NetworkSendPacketMsg&)
            {
                // Keeps the time of sending, as the heartbeat test looks at the gaps between
                // packets and not at their contents.
                packetTimes.push_back(clock.NowMs());
                return true;
            });
        ui.Answer<UISendMessage>(
            [this](UISendMessage&)
            {
                ++uiMessages;
                return true;
            });
    }
    // Deletes the objects while ground still exists. The members of this class are destroyed
    // before the base class, so characters left for the base to clean up would outlive the world
    // they stand in.
    ~ControllableStandInTest() override
    {
        KYNDeleteAllGameObjects all;
        iface.iSendMessage(&all);
    }

    // Starts 0.05 above the floor, so a test first runs some frames to let the character settle
    // before it relies on support.
    KYNControllablePhysComponent& Walker(KYNOBJID id, const NiPoint3& at = NiPoint3(0.0f, 0.05f, 0.0f))
    {
        return Character(id, 1, at, {&kGetAnimationTime, &kBlendPrimaryAnimation, &kGetFlag});
    }

    // One frame: the world steps, then the character.
    void Frame(KYNControllablePhysComponent& physics, float seconds = 1.0f / 60.0f)
    {
        // The clock goes first, since the character is given the new time, and the world is
        // stepped before the character so that it sees this frame's contacts.
        clock.AdvanceSeconds(seconds);
        ground.Step(seconds);
        physics.Run(clock.NowMs(), seconds);
    }

    StandInGround ground{physicsAnswers, 50.0f};
    std::vector<std::string> blends;
    std::vector<uint32_t> packetTimes;
    bool doubleJumpTaught = false;
    int uiMessages = 0;
};

TEST_F(ControllableStandInTest, ACharacterWalksJumpsAndLandsOnThePlane)
{
    KYNControllablePhysComponent& physics = Walker(kPlayerCharacter);
    ASSERT_NE(physics.GetCharacter(), nullptr);
    ASSERT_TRUE(physics.GetCharacter()->isInWorld());
    // Half a second, in which the character drops the 0.05 and comes to rest.
    for (int frame = 0; frame < 30; ++frame)
        Frame(physics);
    EXPECT_NEAR(physics.GetPosition().y, 0.0f, 0.1f);
    EXPECT_TRUE(physics.IsSupported());

    input.fDeltaVelocityForward = 1.0f;
    for (int frame = 0; frame < 60; ++frame)
        Frame(physics);
    // A loose bound for one second of walking: the character needs time to get going, so the exact
    // distance is not pinned.
    EXPECT_GT(physics.GetPosition().z, 3.0f);
    EXPECT_NEAR(physics.GetPosition().y, 0.0f, 0.1f);
    EXPECT_EQ(blends.back(), "run");

    input.fDeltaVelocityForward = 0.0f;
    // Held for one frame and then released, which makes it a single press.
    input.bJump = true;
    Frame(physics);
    input.bJump = false;
    EXPECT_EQ(physics.GetCharacter()->getMovementState(), KYNControllablePhysComponent::STATE_JUMP);
    EXPECT_EQ(blends.back(), "jump");
    float highest = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        Frame(physics);
        // The peak has to be gathered on the way, because after two seconds the character is back
        // on the floor.
        highest = std::max(highest, physics.GetPosition().y);
    }
    EXPECT_GT(highest, 1.0f);
    EXPECT_NEAR(physics.GetPosition().y, 0.0f, 0.1f);
    EXPECT_EQ(physics.GetCharacter()->getMovementState(), KYNControllablePhysComponent::STATE_GROUND);
    EXPECT_TRUE(physics.IsSupported());
}

TEST_F(ControllableStandInTest, ADoubleJumpTeachesTheKeyUnlessItsFlagIsSet)
{
    for (const bool taught : {false, true})
    {
        SCOPED_TRACE(taught);
        doubleJumpTaught = taught;
        // Counted afresh for each turn, so the message of the first character is not charged to
        // the second.
        uiMessages = 0;
        KYNControllablePhysComponent& physics = Walker(kPlayerCharacter + (taught ? 1 : 0));
        for (int frame = 0; frame < 10; ++frame)
            Frame(physics);
        input.bJump = true;
        Frame(physics);
        input.bJump = false;
        // Jump stays released for eight frames, so the next press is a new one, and it comes while
        // the character is still in the air. Pressed after landing, it would be an ordinary jump.
        for (int frame = 0; frame < 8; ++frame)
            Frame(physics);
        input.bJump = true;
        Frame(physics);
        input.bJump = false;
        ASSERT_EQ(physics.GetCharacter()->getMovementState(),
                  KYNControllablePhysComponent::STATE_DOUBLE_JUMP);
        EXPECT_EQ(blends.back(), "jumpflip");
        EXPECT_EQ(uiMessages, taught ? 0 : 1);
        // Lets the character land before the next turn begins.
        for (int frame = 0; frame < 120; ++frame)
            Frame(physics);
    }
}

TEST_F(ControllableStandInTest, AnAirMovementLandedByTheControllerEndsItsEffectAndStops)
{
    int airEffectAsks = 0;
    // Keeps a copy of the fixture's answer to fall back on. Calling onProbe from inside the new
    // function would call that function again without end.
    const auto answer = onProbe;
    onProbe = [&airEffectAsks, answer](GameMessageBase& message)
    {
        if (message.messageID == GetStatusEffectsByType::kID &&
            static_cast<GetStatusEffectsByType&>(message).lEffectType == 56)
            ++airEffectAsks;
        return answer(message);
    };
    KYNControllablePhysComponent& physics =
        Character(kPlayerCharacter, 1, NiPoint3(0.0f, 0.05f, 0.0f),
                  {&kGetAnimationTime, &kBlendPrimaryAnimation, &kGetFlag, &kGetStatusEffectsByType});
    // The physics layer posts the state changes a step reports to the process's game-object interface; a
    // frame of the interface would hand them over.
    struct ProcessTable
    {
        // Registers the test's own interface for as long as this object lives. The destructor
        // empties the table again, so a later test in the same process does not find a pointer to
        // an interface that is gone.
        explicit ProcessTable(KYNMainInterface& objects)
        {
            GetKYNInterfaceTable().Reset();
            GetKYNInterfaceTable().RegisterInterface(&objects);
        }
        ~ProcessTable() { GetKYNInterfaceTable().Reset(); }
    } process(iface);
    const auto deliver = [this]
    {
        // Takes messages until the queue is empty, including those posted while an earlier one is
        // handled. Each is owned by the loop and freed after it is sent.
        while (std::unique_ptr<BaseMessage> posted = iface.GetNextMessage())
            iface.iSendMessage(posted.get());
    };
    for (int frame = 0; frame < 30; ++frame)
        Frame(physics);
    // Clears out the state changes from settling, so that what is delivered during the flight
    // belongs to the flight.
    deliver();

    SetAirMovement air;
    // Taken as a launch velocity, 10 upwards under gravity 50 lasts about 2 * 10 / 50 = 0.4 s, and
    // 4 sideways covers about 1.6 in that time, which is over the 1.0 asked for below.
    air.ni3Vector = NiPoint3(4.0f, 10.0f, 0.0f);
    physics.msgSetAirMovement(air);
    ASSERT_EQ(physics.GetCharacter()->getMovementState(), KYNControllablePhysComponent::STATE_AIR_MOVEMENT);
    // The limit of 300 frames lets a flight that does not land fail at the check below instead of
    // looping forever.
    int frames = 0;
    while (physics.GetCharacter()->getMovementState() == KYNControllablePhysComponent::STATE_AIR_MOVEMENT &&
           frames++ < 300)
    {
        Frame(physics);
        deliver();
    }
    // The floor carries no game object, so no collision ends the flight: the landing itself does.
    ASSERT_EQ(physics.GetCharacter()->getMovementState(), KYNControllablePhysComponent::STATE_GROUND);
    EXPECT_GT(physics.GetPosition().x, 1.0f);
    // One ask for the effects of type 56 over the whole flight means the landing was told once.
    EXPECT_EQ(airEffectAsks, 1);
    NiPoint3 velocity;
    physics.GetCharacter()->getLinearVelocity(velocity);
    EXPECT_EQ(velocity, NiPoint3(0.0f, 0.0f, 0.0f));

    // Walking on reports nothing more.
    input.bJump = true;
    Frame(physics);
    input.bJump = false;
    ASSERT_EQ(physics.GetCharacter()->getMovementState(), KYNControllablePhysComponent::STATE_JUMP);
    while (std::unique_ptr<BaseMessage> posted = iface.GetNextMessage())
    {
        // The id is checked before the cast, because the queue may hold messages that wrap no game
        // message.
        if (posted->msgID == GameMsgWrapperBase::kMessageID)
            EXPECT_NE(static_cast<GameMsgWrapperBase&>(*posted).GetGameMessage().messageID,
                      MovementStateChanged::kID);
    }
}

// A flight that runs into an object casts the skill's hit action on it, so its effect must learn what was
// hit.
TEST_F(ControllableStandInTest, AFlightThatRunsIntoAnObjectNamesItToTheAirMovementEffect)
{
    struct RecordingEffect : KYNStatusEffect
    {
        RecordingEffect() : KYNStatusEffect(0, 1, kNoInterval, 56, false) {}
        // Copies the record, as it is read after the frame that reported it.
        void OnMovementHit(const MovementHitInfo* info) override { records.push_back(*info); }
        std::vector<MovementHitInfo> records;
    } air;
    const auto answer = onProbe;
    onProbe = [&air, answer](GameMessageBase& message)
    {
        if (message.messageID == GetStatusEffectsByType::kID &&
            static_cast<GetStatusEffectsByType&>(message).lEffectType == 56)
            static_cast<GetStatusEffectsByType&>(message).results.emplace(56, &air);
        return answer(message);
    };
    KYNControllablePhysComponent& physics =
        Character(kPlayerCharacter, 1, NiPoint3(0.0f, 0.05f, 0.0f), {&kGetStatusEffectsByType});
    for (int frame = 0; frame < 30; ++frame)
        Frame(physics);
    SetAirMovement flight;
    flight.ni3Vector = NiPoint3(4.0f, 10.0f, 0.0f);
    physics.msgSetAirMovement(flight);
    ASSERT_EQ(physics.GetCharacter()->getMovementState(), KYNControllablePhysComponent::STATE_AIR_MOVEMENT);
    // Placed by hand for the coming frame: one contact, two on the other side, and the object
    // 4321.
    physics.GetCharacter()->setCollisionReport({true, 1, 2, 4321});
    Frame(physics);
    // The landing in state 5 tells the effect first; the collision record comes last and is what it acts on.
    ASSERT_FALSE(air.records.empty());
    const MovementHitInfo& hit = air.records.back();
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.movementState, 0);
    EXPECT_EQ(hit.contactCount, 1);
    EXPECT_EQ(hit.otherContactCount, 2);
    // No forced movement was asked for, so there is no time left to report.
    EXPECT_EQ(hit.remainingMS, 0);
    EXPECT_EQ(hit.hitObjectID, 4321u);
    // The collision ends the flight after a single frame, with the character still above the
    // floor, so it falls on instead of standing.
    EXPECT_EQ(physics.GetCharacter()->getMovementState(), KYNControllablePhysComponent::STATE_FALLING);
}

TEST_F(ControllableStandInTest, TheLocalPlayersPacketsLeaveAtTheHeartbeat)
{
    // Makes this id the local player's object before the character exists.
    SetControlledObject(kPlayerCharacter);
    KYNControllablePhysComponent& physics = Walker(kPlayerCharacter);
    // 14 seconds at 60 frames a second, long enough for two heartbeats of about 6 seconds after
    // the first second is left out.
    for (int frame = 0; frame < 60 * 14; ++frame)
        Frame(physics);
    // Once the character has settled, at rest one every 6.0 to 6.2 s (to the frame).
    std::vector<uint32_t> settled;
    for (uint32_t time : packetTimes)
        if (time > 1000)
            settled.push_back(time);
    // With fewer than two packets the loop below would compare nothing and pass.
    ASSERT_GE(settled.size(), 2u);
    for (size_t i = 1; i < settled.size(); ++i)
    {
        const uint32_t gap = settled[i] - settled[i - 1];
        EXPECT_GE(gap, 6000u) << i;
        // The upper bound is 6200 ms plus a little more than one frame of about 17 ms, since a
        // packet can leave just when a frame runs.
        EXPECT_LE(gap, 6220u) << i;
    }
}
} // namespace
