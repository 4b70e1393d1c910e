/*
 * Checks how the path commands answer movement questions, take their settings from messages and
 * return to rest, and which handler the pet form factory makes for a form number. The commands are
 * called directly, without a world or real objects. One helper fills a movement question with
 * values that are not at rest, so a case can tell the fields a command overwrites from those it
 * leaves alone.
 */
#include "kyngame/PathEvadeTargets.h"
#include "kyngame/PathGoToLocation.h"
#include "kyngame/PetFormHandler.h"

#include "gamemessages/EvadeTarget.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/SetPathingSpeed.h"
#include "gamemessages/StopMoving.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Made-up addresses with no object behind them. The cases only compare them, so code that followed
// one of these pointers on a tested path would break the test.
KYNGameObject* const kOwner = reinterpret_cast<KYNGameObject*>(0x10);
PeLookAhead* const kProbe = reinterpret_cast<PeLookAhead*>(0x20);

bool AskInputs(PathCommand& command, GetMovementInputValues& inputs)
{
    // Values a resting command has to replace (jump, forward 9) are mixed with values it has to
    // leave (hover, rolling, pitch, absolute yaw).
    inputs.bJump = true;
    inputs.bHover = true;
    inputs.bRolling = true;
    inputs.fDeltaRotationPitch = 0.5f;
    inputs.fDeltaRotationYawAbs = 0.25f;
    inputs.fDeltaVelocityForward = 9.0f;
    return command.HandleMessage(inputs);
}
} // namespace

TEST(PathCommandTest, AFreshCommandAnswersRestingInputsAndKeepsTheOtherFields)
{
    PathGoToLocation command(kOwner, kProbe, true);
    GetMovementInputValues inputs;
    EXPECT_TRUE(AskInputs(command, inputs));
    EXPECT_EQ(inputs.fDeltaRotationYaw, 0.0f);
    EXPECT_EQ(inputs.fDeltaVelocityLeft, 0.0f);
    // Forward went in as 9 and comes back as 0, so the command writes the field and does not just
    // skip it.
    EXPECT_EQ(inputs.fDeltaVelocityForward, 0.0f);
    EXPECT_FALSE(inputs.bJump);
    EXPECT_TRUE(inputs.bHover && inputs.bRolling);
    // The helper does not set these three, so they show the message's defaults coming through
    // unchanged.
    EXPECT_FALSE(inputs.bJetPack || inputs.bEndJump || inputs.bUseSmoothedRotation);
    EXPECT_EQ(inputs.fDeltaRotationPitch, 0.5f);
    EXPECT_EQ(inputs.fDeltaRotationYawAbs, 0.25f);
    EXPECT_EQ(command.GetCommandName(), u"GoTo");
}

TEST(PathCommandTest, StopMovingResetsAllButOwnerProbeAndStandby)
{
    PathGoToLocation command(kOwner, kProbe, true);
    GoTo goTo;
    goTo.speed = 3.0f;
    goTo.timeout = 12.0f;
    ASSERT_TRUE(command.Startup(goTo));
    EXPECT_TRUE(command.HasGoal());
    EXPECT_EQ(command.GetSpeedFactor(), 3.0f);
    EXPECT_EQ(command.GetTimeOut(), 12.0f);

    StopMoving stop;
    // The answer is false although the command does reset itself, so the result can't be read as
    // whether anything happened.
    EXPECT_FALSE(command.HandleMessage(stop));
    EXPECT_FALSE(command.HasGoal());
    EXPECT_EQ(command.GetSpeedFactor(), 1.0f);
    // At rest the timeout is infinite, not zero, so no elapsed time can exceed it.
    EXPECT_TRUE(std::isinf(command.GetTimeOut()));
    EXPECT_EQ(command.GetTurnInput() + command.GetSidewaysInput() + command.GetForwardInput(), 0.0f);
    EXPECT_EQ(command.GetOwner(), kOwner);
    EXPECT_EQ(command.GetProbe(), kProbe);
    EXPECT_TRUE(command.IsStandby());

    // A negative speed stands the command still.
    SetPathingSpeed slower;
    slower.speed = -2.0f;
    EXPECT_TRUE(command.HandleMessage(slower));
    // The speed -2 is raised to 0 and the message still counts as handled.
    EXPECT_EQ(command.GetSpeedFactor(), 0.0f);
}

TEST(PathCommandTest, TheEvadeCommandMovesThroughItsOwnGoTo)
{
    PathEvadeTargets evade(kOwner, nullptr, false);
    // Startup accepts a message of another type here; the targets arrive through Add instead.
    StopMoving anything;
    EXPECT_TRUE(evade.Startup(anything));
    EXPECT_EQ(evade.GetCommandName(), u"EvadeTarget");
    EXPECT_EQ(evade.GetGoTo().GetOwner(), kOwner);
    EvadeTarget first;
    first.targetID = 7;
    first.speed = 4.0f;
    EvadeTarget second;
    second.targetID = 3;
    second.speed = 2.0f;
    evade.Add(first);
    evade.Add(second);
    // The factor is 4 after speeds of 4 and then 2, so the later, slower target does not lower it.
    EXPECT_EQ(evade.GetSpeedFactor(), 4.0f);
    ASSERT_EQ(evade.GetTargets().size(), 2u);
    // Target 7 was added first, yet 3 leads: the targets are ordered by id, not by arrival.
    EXPECT_EQ(evade.GetTargets().begin()->first, 3u);
    GetMovementInputValues inputs;
    EXPECT_TRUE(AskInputs(evade, inputs));
    // Any other message reaching the base changes nothing.
    SetPathingSpeed speed;
    speed.speed = 9.0f;
    // PathGoToLocation takes this same message; the evade command refuses it and keeps 4.
    EXPECT_FALSE(evade.HandleMessage(speed));
    EXPECT_EQ(evade.GetSpeedFactor(), 4.0f);
}

TEST(PetFormHandlerTest, OnlyFormsOneAndTwoHaveKindsOfTheirOwn)
{
    for (int32_t form : {0, -1, 3})
    {
        // The handler is a temporary that dies at the end of this statement, so its pointer is
        // compared with null and not kept.
        EXPECT_NE(dynamic_cast<PetFormHandlerDefault*>(PetFormHandler::Create(form, kOwner, nullptr).get()),
                  nullptr);
    }
    EXPECT_NE(dynamic_cast<PetFormHandler1*>(PetFormHandler::Create(1, kOwner, nullptr).get()), nullptr);
    auto second = PetFormHandler::Create(2, kOwner, nullptr);
    EXPECT_NE(dynamic_cast<PetFormHandler2*>(second.get()), nullptr);
    EXPECT_EQ(second->GetOwner(), kOwner);
}
