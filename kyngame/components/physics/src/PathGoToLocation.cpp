/*
 * Walks the owner to a point, along navmesh waypoints when the physics interface supplies them and
 * straight otherwise. Startup or Retarget fills the waypoint list and sets the first goal; each
 * Run then compares the owner's position with the current goal, advances through the list and lets
 * Steer turn the remaining offset into inputs. Reaching the last point takes two steps: one marks
 * the arrival, the next snaps the owner to the goal and reports it.
 */
#include "kyngame/components/physics/PathGoToLocation.h"

#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/SetPathingSpeed.h"
#include "gamemessages/SetPosition.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynphysics/PhysicsQueryNavmeshMsg.h"

#include <algorithm>
#include <cmath>

namespace
{
// Status of a navigation answer: a path with its points, or no mesh where the character is.
constexpr int32_t kNavmeshPath = 0;
constexpr int32_t kNavmeshDirect = 1;
} // namespace

bool PathGoToLocation::Startup(GameMessageBase& message)
{
    if (message.messageID != GoTo::kID)
    {
        return false;
    }
    auto& goTo = static_cast<GoTo&>(message);
    mWaypoints.clear();
    mWaypointIndex = 0;
    const bool ok = QueryNavmesh(goTo, false);
    SetSpeedFactor(std::max(goTo.speed, 0.0f));
    SetTimeOut(goTo.timeout);
    SetHasGoal(true);
    mArrived = false;
    mMaintainCurrentHeading = goTo.bMaintainCurrentHeading;
    mRequestedTarget = goTo.target;
    return ok;
}

bool PathGoToLocation::QueryNavmesh(GoTo& message, bool keepGoal)
{
    NiPoint3 position;
    OwnerPosition(position);
    GetBoundingInfo bounds;
    bounds.bGetRadius = true;
    bounds.bGetHeight = false;
    bounds.bGetCorners = false;
    AskOwner(bounds);

    PhysicsQueryNavmeshMsg query;
    query.start = position;
    query.goal = message.target;
    query.width = bounds.radius * 2.0f;
    SendToInterface(KYN_INTERFACE_PHYSICS, query);
    switch (query.status)
    {
    case kNavmeshPath:
        if (!query.path.empty())
        {
            // Appends, so both callers clear the list first; otherwise index 0 would be an old
            // point while the goal is the new first one.
            mWaypoints.insert(mWaypoints.end(), query.path.begin(), query.path.end());
            SetGoal(query.path.front());
            mWaypointIndex = 0;
            message.bValidPathFound = true;
        }
        else if (!keepGoal)
        {
            // No points (the physics layer is not running): a new command walks straight to its target.
            SetGoal(message.target);
        }
        return true;
    case kNavmeshDirect:
        SetGoal(message.target);
        return true;
    default:
        // No usable route: a message that insists on one is refused, others walk straight at the
        // target.
        if (message.bRequireValidPath)
        {
            return false;
        }
        SetGoal(message.target);
        return true;
    }
}

bool PathGoToLocation::Retarget(GoTo& message)
{
    if (message.target == mRequestedTarget)
    {
        return true;
    }
    mRequestedTarget = message.target;
    mWaypoints.clear();
    mWaypointIndex = 0;
    // Passing true keeps the present goal when the answer is a path without points, where Startup
    // would head straight for the target.
    return QueryNavmesh(message, true);
}

bool PathGoToLocation::Retarget(GameMessageBase& message)
{
    return message.messageID != GoTo::kID || Retarget(static_cast<GoTo&>(message));
}

bool PathGoToLocation::HandleMessage(GameMessageBase& message)
{
    if (message.messageID == SetPathingSpeed::kID)
    {
        SetSpeedFactor(std::max(static_cast<SetPathingSpeed&>(message).speed, 0.0f));
        return true;
    }
    return PathMovement::HandleMessage(message);
}

int32_t PathGoToLocation::Run(uint32_t, float frameTime)
{
    return RunNormal(frameTime);
}

int32_t PathGoToLocation::RunNormal(float frameTime)
{
    if (OwnerIsDead())
    {
        return kFailed;
    }
    if (mArrived)
    {
        mArrived = false;
        SetPosition snap;
        snap.pos = GetGoal();
        AskOwner(snap);
        return kArrived;
    }
    NiPoint3 position;
    OwnerPosition(position);
    const NiPoint3 goal = GetGoal();
    const float dx = goal.x - position.x;
    const float dz = goal.z - position.z;
    if (dx * dx + dz * dz <= kReachedSquared)
    {
        // The empty test comes first because size() - 1 would wrap round on an empty list.
        if (mWaypoints.empty() || mWaypointIndex >= mWaypoints.size() - 1)
        {
            mArrived = true;
        }
        else if (++mWaypointIndex < mWaypoints.size())
        {
            // This step still heads for the point just reached; the next one for the new goal.
            SetGoal(mWaypoints[mWaypointIndex]);
        }
    }
    NiPoint3 facing;
    OwnerFacing(facing);
    Steer(NiPoint3(dx, 0.0f, dz), facing, frameTime);

    const float movedX = position.x - mLastPosition.x;
    const float movedZ = position.z - mLastPosition.z;
    // mLastPosition stays put on this return, so slow movement adds up: at 0.2 a step the first
    // squared distance of 0.04 counts as not moving, the second of 0.16 as running. Steer must
    // have run before, since it sets the turn input.
    if (!mArrived && std::fabs(GetTurnInput()) < 0.01f && movedX * movedX + movedZ * movedZ < 0.1f)
    {
        return kNotMoving;
    }
    mLastPosition = position;
    return kRunning;
}

void PathGoToLocation::Steer(NiPoint3 direction, const NiPoint3& facing, float frameTime)
{
    const float maxTurn = OwnerRotationSpeed() * frameTime;
    if (direction.Length() < 0.00001f)
    {
        SetInputs(0.0f, GetSidewaysInput(), 0.0f);
        return;
    }
    direction.Unitize();
    float yaw = SignedYaw(facing, direction, QuarterTurn(direction));
    // The arriving step may finish the whole turn at once; earlier steps are held to the rotation
    // speed.
    if (!mArrived)
    {
        yaw = std::clamp(yaw, -std::fabs(maxTurn), std::fabs(maxTurn));
    }
    NiPoint3 unitFacing = facing;
    unitFacing.Unitize();
    // The cosine slows the walk while turning: 60 degrees off gives 0.5, or 1.0 at speed factor 2.
    // A goal behind gives 0, unless the heading is kept and the owner walks backward.
    float forward = unitFacing.Dot(direction);
    if (forward < 0.0f && !mMaintainCurrentHeading)
    {
        forward = 0.0f;
    }
    SetInputs(yaw, GetSidewaysInput(), forward * GetSpeedFactor());
}
