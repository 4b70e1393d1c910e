/*
 * Common base of the movement commands: it stores turn, sideways and forward inputs and hands them
 * out when GetMovementInputValues asks. Derived commands set those inputs and override the hooks
 * they need, as the base versions of Startup, OnStop, Update and TracePose do nothing.
 */
#include "kyngame/PathCommand.h"

#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/StopMoving.h"

PathCommand::PathCommand(KYNGameObject* owner, PeLookAhead* probe, bool standby)
    : mOwner(owner), mProbe(probe), mStandby(standby)
{
    (void)mFirstWord;
}

// Refuses every start message; a command that can be started overrides this.
bool PathCommand::Startup(GameMessageBase&)
{
    return false;
}

bool PathCommand::HandleMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetMovementInputValues::kID:
    {
        auto& inputs = static_cast<GetMovementInputValues&>(message);
        inputs.fDeltaRotationYaw = mTurnInput;
        inputs.fDeltaVelocityLeft = mSidewaysInput;
        inputs.fDeltaVelocityForward = mForwardInput;
        inputs.bJump = false;
        return true;
    }
    case StopMoving::kID:
        // Through the table of the command, so that an override resets its own state too.
        Reset();
        return false;
    default:
        return false;
    }
}

// Afterwards there is no goal and no movement, and an infinite time-out that no finite elapsed
// time can reach.
void PathCommand::Reset()
{
    mHasGoal = false;
    mSpeedFactor = 1.0f;
    mTimeOut = std::numeric_limits<float>::infinity();
    SetInputs(0.0f, 0.0f, 0.0f);
}

void PathCommand::OnStop(KYNPathfindingControlComponent*) {}

void PathCommand::Update(GameMessageBase&) {}

void PathCommand::TracePose(const float*, const float*) {}

void PathCommand::SetInputs(float turn, float sideways, float forward)
{
    mTurnInput = turn;
    mSidewaysInput = sideways;
    mForwardInput = forward;
}
