/*
 * Keeps the owner within a radius of a moving target, or of a point offset from it. Each Run picks
 * one of four modes: rest in range and face the target through mFace, back off when too close,
 * re-aim when the target moved or turned, or walk on with mGoTo. Target positions are kept as
 * crumbs, so that a follower whose walk ends out of range can head for the newest one it has a
 * clear line to. The mBackingOff and mFacing flags decide whose inputs HandleMessage reports.
 */
#include "kyngame/components/physics/PathFollowTarget.h"

#include "gamemessages/FaceTarget.h"
#include "gamemessages/FollowTarget.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/HasCollided.h"
#include "gamemessages/IsDead.h"
#include "gamemessages/SetPosition.h"
#include "kynutil/KynLogger.h"

#include <cmath>

namespace
{
// The face command's tolerance while the follower waits: one degree (raised to its minimum anyway).
constexpr float kFaceDegreesOff = 0.0174533f;
// Within this much of the radius the follower is not too close.
constexpr float kBackOffMargin = 1.0f;

float HorizontalSquared(const NiPoint3& a, const NiPoint3& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}
} // namespace

void PathFollowTarget::BreadCrumbs::Add(const NiPoint3& point, int32_t maxCrumbs)
{
    // The newest crumb sits at the front, so the oldest drops off the back. The signed comparison
    // keeps a negative limit from reading as a huge one; the trail then holds one crumb.
    if (!mCrumbs.empty() && static_cast<int64_t>(mCrumbs.size()) >= maxCrumbs)
    {
        mCrumbs.pop_back();
    }
    mCrumbs.push_front(point);
}

NiPoint3 PathFollowTarget::BreadCrumbs::getYoungestSeenCrumb(const PathFollowTarget& command,
                                                             const NiPoint3& from) const
{
    for (const NiPoint3& crumb : mCrumbs)
    {
        if (!command.RayHitsObject(from, crumb))
        {
            return crumb;
        }
    }
    return mCrumbs.empty() ? from : mCrumbs.back();
}

PathFollowTarget::PathFollowTarget(KYNGameObject* owner, PeLookAhead* probe, bool instant)
    : PathMovement(owner, probe, instant), mGoTo(owner, probe, instant), mFace(owner, probe, instant)
{
}

bool PathFollowTarget::Startup(GameMessageBase& message)
{
    if (message.messageID != FollowTarget::kID)
    {
        return false;
    }
    auto& follow = static_cast<FollowTarget&>(message);
    mTargetID = follow.targetID;
    mRadius = follow.radius;
    SetSpeedFactor(follow.speed);
    mKeepFollowing = follow.keepFollowing;
    mMaxCrumbs = static_cast<int32_t>(follow.numCrumbs);
    mOffset = follow.offset;
    if (mTargetID == 0)
    {
        return false;
    }
    GameMsgWrapper<GetPosition> target(mTargetID);
    if (!SendToObject(target))
    {
        return false;
    }
    SetGoToTarget(target.msg.pos, CalcOffsetTarget(target.msg.pos));
    mCrumbs.Add(target.msg.pos, mMaxCrumbs);
    return true;
}

bool PathFollowTarget::HandleMessage(GameMessageBase& message)
{
    if (message.messageID == GetMovementInputValues::kID)
    {
        // Checked before mFacing because Run leaves mFacing set when a resting follower starts to
        // back off.
        if (mBackingOff)
        {
            return PathMovement::HandleMessage(message);
        }
        return mFacing ? mFace.HandleMessage(message) : mGoTo.HandleMessage(message);
    }
    return PathMovement::HandleMessage(message);
}

bool PathFollowTarget::ReadTargetRotation(std::array<float, 4>& rotation) const
{
    GameMsgWrapper<GetRotation> ask(mTargetID);
    ask.msg.w = 1.0f;
    const bool answered = SendToObject(ask);
    rotation = {ask.msg.w, ask.msg.x, ask.msg.y, ask.msg.z};
    return answered;
}

NiPoint3 PathFollowTarget::CalcOffsetTarget(const NiPoint3& targetPosition) const
{
    if (mOffset == NiPoint3(0.0f, 0.0f, 0.0f))
    {
        return targetPosition;
    }
    std::array<float, 4> rotation;
    ReadTargetRotation(rotation);
    NiPoint3 facing = FacingOf(rotation[0], rotation[1], rotation[2], rotation[3]);
    facing.y = 0.0f;
    facing.Unitize();
    const NiPoint3 side = CrossUp(facing);
    // The offset's z runs along the target's heading and its x along the side vector; y is
    // ignored. A target at (10, 0, 10) facing +Z with offset (2, 0, -3) gives (8, 0, 7).
    return targetPosition + facing * mOffset.z + side * mOffset.x;
}

// Compares exactly and stores the new rotation, so a change is reported once; with an offset set,
// the first call reports true.
bool PathFollowTarget::TargetHasRotated()
{
    if (mOffset == NiPoint3(0.0f, 0.0f, 0.0f))
    {
        return false;
    }
    std::array<float, 4> rotation;
    ReadTargetRotation(rotation);
    if (mLastTargetRotation && *mLastTargetRotation == rotation)
    {
        return false;
    }
    mLastTargetRotation = rotation;
    return true;
}

bool PathFollowTarget::TargetMoved(const NiPoint3& targetPosition)
{
    const NiPoint3 apart = GetGoal() - targetPosition;
    if (apart.SqrLength() > mRadius * mRadius)
    {
        return true;
    }
    return TargetHasRotated();
}

void PathFollowTarget::SetGoToTarget(const NiPoint3& point, const NiPoint3& followPoint)
{
    GoTo goTo;
    // A clear-sight re-aim in Run leaves one crumb behind, and a trail of that length sends the
    // walk to the offset point; otherwise it goes to point itself.
    goTo.target = mCrumbs.Size() == 1 ? followPoint : point;
    goTo.speed = GetSpeedFactor();
    mBackingOff = false;
    SetGoal(point);
    if (!mGoTo.Startup(goTo))
    {
        GetKynLogger().Log(u"m_currentPath.Startup(&msg) false! WATCH OUT", 3);
    }
}

bool PathFollowTarget::CheckLineOfSight(const NiPoint3& from, const NiPoint3& to) const
{
    if (RayHitsObject(from, to))
    {
        return false;
    }
    HasCollided collided;
    AskOwner(collided);
    return collided.collisions == 0;
}

bool PathFollowTarget::IsInRange(const NiPoint3& position, const NiPoint3& targetPosition,
                                 const NiPoint3& followPoint)
{
    // Measured on the ground plane with a slack of 1 added to the squared radius: radius 3 accepts
    // squared distances below 10.
    const float distanceSquared = HorizontalSquared(position, followPoint);
    if (distanceSquared < mRadius * mRadius + 1.0f)
    {
        // Radius 5 at distance 3.5 leaves 1.5, which starts a back-off; at 4.5 the 0.5 left is
        // tolerated.
        mBackingOff = mRadius - std::sqrt(distanceSquared) > kBackOffMargin;
        return true;
    }
    if (mBackingOff && !TargetMoved(targetPosition))
    {
        // The back-off carried the character out of the ring in one step: put it back on the ring, on the
        // line from the follow point through where it stands.
        SetInputs(GetTurnInput(), GetSidewaysInput(), 0.0f);
        NiPoint3 away(position.x - followPoint.x, 0.0f, position.z - followPoint.z);
        away.Unitize();
        SetPosition snap;
        snap.pos = NiPoint3(followPoint.x + away.x * mRadius, position.y, followPoint.z + away.z * mRadius);
        AskOwner(snap);
        mBackingOff = false;
        return true;
    }
    mBackingOff = false;
    return false;
}

void PathFollowTarget::BackOff(float frameTime, const NiPoint3& position, const NiPoint3& followPoint)
{
    NiPoint3 toFollow = followPoint - position;
    toFollow.y = 0.0f;
    const float backDistance = mRadius - toFollow.Length();
    NiPoint3 facing;
    OwnerFacing(facing);
    facing.y = 0.0f;
    facing.Unitize();
    toFollow.Unitize();

    const float yaw = SignedYaw(facing, toFollow, QuarterTurn(toFollow)) * frameTime;
    float forward = 0.0f;
    // Only a follower facing toward the point steps straight back; otherwise it just turns. An
    // obstacle behind flips the input forward, and a reported collision stops it.
    if (facing.Dot(toFollow) > 0.0f)
    {
        if (RayHitsObject(position, position - facing * backDistance))
        {
            forward = backDistance;
        }
        else
        {
            HasCollided collided;
            AskOwner(collided);
            forward = collided.collisions == 0 ? -backDistance : 0.0f;
        }
    }
    SetInputs(yaw, GetSidewaysInput(), forward);
}

int32_t PathFollowTarget::Run(uint32_t timeMs, float frameTime)
{
    GameMsgWrapper<IsDead> dead(mTargetID);
    if (!SendToObject(dead) || dead.msg.bDead)
    {
        return kFailed;
    }
    GameMsgWrapper<GetPosition> target(mTargetID);
    if (!SendToObject(target))
    {
        return kFailed;
    }
    const NiPoint3 targetPosition = target.msg.pos;
    NiPoint3 position;
    OwnerPosition(position);
    const NiPoint3 followPoint = CalcOffsetTarget(targetPosition);
    // Asked once and kept, because the call stores the new rotation and would answer false the
    // next time. A turn moves the offset point, so the range test is skipped and the walk
    // re-aimed.
    const bool rotated = TargetHasRotated();

    if (!rotated && IsInRange(position, targetPosition, followPoint))
    {
        if (mBackingOff)
        {
            BackOff(frameTime, position, followPoint);
            return kRunning;
        }
        SetInputs(0.0f, 0.0f, 0.0f);
        // Clears mGoTo as well, since HandleMessage reads from it while mFacing is false and it
        // would still report the last walking inputs.
        mGoTo.SetOutputs(0.0f, 0.0f, 0.0f);
        if (!mKeepFollowing)
        {
            return kArrived;
        }
        if (!mFacing)
        {
            FaceTarget face;
            face.target = mTargetID;
            face.degreesOff = kFaceDegreesOff;
            face.keepFacingTarget = true;
            mFace.Startup(face);
            mFacing = true;
        }
        else
        {
            mFace.Run(timeMs, frameTime);
        }
        return kRunning;
    }

    mFacing = false;
    if (rotated || TargetMoved(targetPosition))
    {
        if (CheckLineOfSight(position, targetPosition))
        {
            SetGoToTarget(targetPosition, followPoint);
            // Cleared only after SetGoToTarget, which reads the trail size; clearing first would
            // leave it 0 and the offset point would not be chosen.
            mCrumbs.Clear();
        }
        mCrumbs.Add(targetPosition, mMaxCrumbs);
        return kRunningTethered;
    }
    // The walk ended while the owner is still out of range, so the next leg goes to the newest
    // crumb in view, or to the oldest if none is.
    if (mGoTo.Run(timeMs, frameTime) == kArrived && !mCrumbs.IsEmpty())
    {
        const NiPoint3 crumb = mCrumbs.getYoungestSeenCrumb(*this, position);
        SetGoToTarget(crumb, crumb);
    }
    return kRunning;
}
