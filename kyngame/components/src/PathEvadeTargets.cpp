/*
 * Records targets to evade by their ID and leaves the movement itself to an inner go-to command,
 * to which both Run and the input query are forwarded.
 */
#include "kyngame/PathEvadeTargets.h"

#include "gamemessages/EvadeTarget.h"
#include "gamemessages/GetMovementInputValues.h"

PathEvadeTargets::PathEvadeTargets(KYNGameObject* owner, PeLookAhead* probe, bool standby)
    : PathCommand(owner, probe, standby), mGoTo(owner, probe, standby)
{
}

PathEvadeTargets::~PathEvadeTargets() = default;

bool PathEvadeTargets::HandleMessage(GameMessageBase& message)
{
    if (message.messageID == GetMovementInputValues::kID)
    {
        // The inner command has its own input fields, separate from those this object inherits, so
        // the answer must come from there.
        return mGoTo.HandleMessage(message);
    }
    return PathCommand::HandleMessage(message);
}

int32_t PathEvadeTargets::Run(uint32_t timeMs, float frameTime)
{
    return mGoTo.Run(timeMs, frameTime);
}

void PathEvadeTargets::Add(const EvadeTarget& target)
{
    // The factor only rises: from 1, speeds of 1.5 and then 1.2 leave it at 1.5. Adding a known ID
    // overwrites its record.
    if (target.speed > GetSpeedFactor())
    {
        SetSpeedFactor(target.speed);
    }
    EvadeRecord& record = mTargets[target.targetID];
    record.moveDistance = target.move_dist;
    record.radius = target.radius;
    record.speed = target.speed;
}
