/*
 * Shared base of the path commands: it holds the goal, speed factor, time-out and movement inputs,
 * and wraps the messages to the owner, other objects and interfaces. A derived command computes
 * its step and calls SetInputs; the values wait here until a GetMovementInputValues message
 * collects them. Angles and facings go through the same helpers, so the commands agree on the sign
 * of a yaw.
 */
#include "kyngame/components/physics/PathMovement.h"

#include "kyngame/KYNGameObject.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotSpeed.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/StopMoving.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PhysicsRaycastMsg.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kPi = 3.14159265f;
// Rays of the path commands see the static world and the objects characters bump into.
constexpr uint32_t kPathRayCollision = 0x04000009;
} // namespace

PathMovement::PathMovement(KYNGameObject* owner, PeLookAhead* probe, bool instant)
    : mOwner(owner), mProbe(probe), mInstant(instant)
{
    (void)mFirstWord;
}

bool PathMovement::Startup(GameMessageBase&)
{
    return false;
}

bool PathMovement::HandleMessage(GameMessageBase& message)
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

void PathMovement::Reset()
{
    // Only the flag is dropped: the coordinates in mCommandState stay and GetGoal still returns
    // them.
    mHasGoal = false;
    mSpeedFactor = 1.0f;
    mTimeOut = std::numeric_limits<float>::infinity();
    SetInputs(0.0f, 0.0f, 0.0f);
}

void PathMovement::SaveResumeState(KYNPathfindingControlComponent*) {}

bool PathMovement::Retarget(GameMessageBase&)
{
    return true;
}

void PathMovement::TracePose(const float*, const float*) {}

void PathMovement::SetInputs(float turn, float sideways, float forward)
{
    mTurnInput = turn;
    mSidewaysInput = sideways;
    mForwardInput = forward;
}

NiPoint3 PathMovement::GetGoal() const
{
    float goal[3];
    // The goal occupies the first three floats of mCommandState; memcpy reads them without
    // aliasing trouble and must match the layout SetGoal writes.
    std::memcpy(goal, mCommandState, sizeof goal);
    return NiPoint3(goal[0], goal[1], goal[2]);
}

void PathMovement::SetGoal(const NiPoint3& goal)
{
    const float values[3] = {goal.x, goal.y, goal.z};
    std::memcpy(mCommandState, values, sizeof values);
}

NiPoint3 PathMovement::FacingOf(float w, float x, float y, float z)
{
    // This is +Z rotated by the quaternion: (1, 0, 0, 0) gives (0, 0, 1), and a quarter turn about
    // Y, w = y = 0.7071, gives (1, 0, 0).
    return NiPoint3(2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y));
}

float PathMovement::SignedYaw(NiPoint3 facing, NiPoint3 direction, NiPoint3 side)
{
    facing.Unitize();
    direction.Unitize();
    side.Unitize();
    const float c = direction.Dot(facing);
    float angle = 0.0f;
    // Rounding can push the dot product just past 1 or -1, where acos returns NaN, so the ends are
    // handled apart.
    if (c <= -1.0f)
    {
        angle = kPi;
    }
    else if (c < 1.0f)
    {
        angle = std::acos(c);
    }
    // The sign comes from side: with the facing at +Z, a direction of +X has side (0, 0, 1) and
    // yields +pi/2, while -X has (0, 0, -1) and yields -pi/2.
    return side.Dot(facing) < 0.0f ? -angle : angle;
}

NiPoint3 PathMovement::CrossUp(const NiPoint3& direction)
{
    return direction.Cross(NiPoint3(0.0f, 1.0f, 0.0f));
}

NiPoint3 PathMovement::QuarterTurn(const NiPoint3& direction)
{
    // Clockwise seen from above, the same side as D x (0, 1, 0), so that every command's yaw has one sense:
    // positive turns the facing toward the side vector.
    return NiPoint3(-direction.z, 0.0f, direction.x);
}

KYNInterfaceTable& PathMovement::Table() const
{
    return mOwner != nullptr ? mOwner->GetInterfaceTable() : GetKYNInterfaceTable();
}

bool PathMovement::AskOwner(GameMessageBase& message) const
{
    return mOwner != nullptr && mOwner->iSendMessage(message) > 0;
}

bool PathMovement::OwnerPosition(NiPoint3& position) const
{
    GetPosition ask;
    // On failure position is left untouched, so a caller that ignores the result works with its
    // initial value.
    if (!AskOwner(ask))
    {
        return false;
    }
    position = ask.pos;
    return true;
}

bool PathMovement::OwnerFacing(NiPoint3& facing) const
{
    GetRotation ask;
    ask.w = 1.0f;
    const bool answered = AskOwner(ask);
    facing = FacingOf(ask.w, ask.x, ask.y, ask.z);
    return answered;
}

float PathMovement::OwnerRotationSpeed() const
{
    GetRotSpeed ask;
    AskOwner(ask);
    return ask.rotSpeed;
}

bool PathMovement::OwnerIsDead() const
{
    IsDead ask;
    // No answer counts as alive, unlike PathFollowTarget::Run, which fails when its target does
    // not answer.
    return AskOwner(ask) && ask.bDead;
}

bool PathMovement::SendToObject(GameMsgWrapperBase& wrapper) const
{
    return Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &wrapper, KYN_MSG_SITE);
}

bool PathMovement::SendToInterface(int32_t interfaceID, BaseMessage& message) const
{
    return Table().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

bool PathMovement::RayHitsObject(const NiPoint3& from, const NiPoint3& to) const
{
    PhysicsRaycastMsg ray;
    ray.from = from;
    ray.to = to;
    ray.collisionInfo = kPathRayCollision;
    // An unanswered raycast counts as a clear line, the same as a hit object of 0.
    return SendToInterface(KYN_INTERFACE_PHYSICS, ray) && ray.hitObject != 0;
}
