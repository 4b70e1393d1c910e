/*
 * Turns the owner on the spot toward a location or a live target. Startup stores the request, and
 * each Run computes the signed yaw to the goal and publishes it as turn input, ending once the
 * angle is within tolerance, or watching on if asked to keep facing.
 */
#include "kyngame/components/physics/PathFaceTarget.h"
#include "kynutil/KynAngles.h"

#include "gamemessages/Arrived.h"
#include "gamemessages/FaceTarget.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetPosition.h"

#include <algorithm>
#include <cmath>

bool PathFaceTarget::Startup(GameMessageBase& message)
{
    if (message.messageID == FaceTarget::kID)
    {
        auto& face = static_cast<FaceTarget&>(message);
        mTargetID = face.target;
        SetGoal(face.location);
        mDegreesOff = std::max(face.degreesOff, kMinimumDegreesOff) * kRadiansPerDegree;
        mKeepFacingTarget = face.keepFacingTarget;
        mInstantTurn = face.bInstant;
    }
    SetInputs(0.0f, 0.0f, 0.0f);
    return true;
}

int32_t PathFaceTarget::Run(uint32_t, float frameTime)
{
    return RunNormal(frameTime);
}

int32_t PathFaceTarget::RunNormal(float frameTime)
{
    // A target ID replaces the location given at Startup, so a moving target is tracked; with ID 0
    // the stored location stays the goal.
    if (mTargetID != 0)
    {
        GameMsgWrapper<GetPosition> target(mTargetID);
        if (!SendToObject(target))
        {
            return kFailed;
        }
        SetGoal(target.msg.pos);
    }
    NiPoint3 position;
    if (!OwnerPosition(position))
    {
        return kFailed;
    }
    NiPoint3 facing;
    OwnerFacing(facing);
    NiPoint3 direction = GetGoal() - position;
    direction.y = 0.0f;
    direction.Unitize();
    const float angle = SignedYaw(facing, direction, CrossUp(direction));

    if (std::fabs(angle) <= mDegreesOff)
    {
        SetInputs(0.0f, 0.0f, 0.0f);
        if (!mKeepFacingTarget)
        {
            return kArrived;
        }
        // Arrived goes out once per alignment; drifting out of tolerance clears the flag again.
        if (!mArrivalSent)
        {
            mArrivalSent = true;
            Arrived arrived;
            arrived.pathType = GetTypeName();
            AskOwner(arrived);
        }
        return kRunning;
    }
    mArrivalSent = false;
    float yaw = angle;
    if (mInstantTurn)
    {
        mInstantTurn = false;
    }
    else
    {
        const float step = OwnerRotationSpeed() * (angle < 0.0f ? -1.0f : 1.0f) * frameTime;
        // Stops the turn from overshooting: a step of 0.3 against an angle of 0.2 yields 0.2, and
        // -0.3 against -0.2 yields -0.2.
        yaw = angle >= 0.0f ? std::min(step, angle) : std::max(step, angle);
    }
    SetInputs(yaw, 0.0f, 0.0f);
    return kRunning;
}
