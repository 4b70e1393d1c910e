/*
 * Moves an object along the waypoints of a level path by sending velocities, positions and
 * rotations to its owner as messages. Run drives it each frame: it checks waypoint events, runs
 * down any wait, reads the owner's position back and, when the next waypoint is reached, advances
 * mPathIndex and begins the next segment. mPathIndex names the waypoint being left,
 * mPercentBetweenPoints the progress from it and mReversed the direction; the segment fields
 * derive from index, direction and path and must be reloaded when one of them changes. Run goes no
 * further while physics or the server is awaited, or once mFinished is set.
 */
#include "kyngame/components/physics/KYNPlatformComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"

#include "gamemessages/AddedtoWorld.h"
#include "gamemessages/AllowLocalSpaceUpdate.h"
#include "gamemessages/Arrived.h"
#include "gamemessages/ArrivedAtDesiredWaypoint.h"
#include "gamemessages/Departed.h"
#include "gamemessages/Die.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GoToWaypoint.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "gamemessages/PlatformAtLastWaypoint.h"
#include "gamemessages/PlatformResync.h"
#include "gamemessages/PlayKVAudioEmitter.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QMGetWantsPath.h"
#include "gamemessages/RequestPlatformResync.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetCollisionGroup.h"
#include "gamemessages/SetCurrentPath.h"
#include "gamemessages/SetLinearVelocity.h"
#include "gamemessages/SetPhysicsMotionState.h"
#include "gamemessages/SetPlatformIdleState.h"
#include "gamemessages/SetPlatformRecalcCooldown.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetUpdatable.h"
#include "gamemessages/StopKVAudioEmitter.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <cmath>

namespace
{
// One instance per message type, built on the first call and kept for the rest of the program, so
// the addresses given to RegisterMessage stay valid after Startup returns.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

constexpr const char16_t* kPathType = u"movingPlatform";
// The collision group that parks a platform.
constexpr int32_t kParkedGroup = 16;
constexpr int32_t kKeyFramedMotion = 4;
} // namespace

KYNPlatformComponent::KYNPlatformComponent(int32_t componentID, const std::u16string& pathName,
                                           uint32_t startIndex, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table), mPathName(pathName), mPathIndex(startIndex)
{
    if (KYNLevel::IsQMActive())
    {
        return;
    }
    Activate();
    if (!mPathName.empty())
    {
        // The path is asked for directly, as SetupPath refuses to work until the construction
        // record has been read. If the level does not answer, mPath stays null and CanMove goes on
        // asking.
        LevelGetPathByNameMsg ask;
        ask.name = mPathName;
        if (Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &ask, KYN_MSG_SITE))
        {
            mPath = ask.path;
        }
    }
}

KYNPlatformComponent::~KYNPlatformComponent()
{
    mPath = nullptr;
}

// A table given to the constructor wins, then the owner's, then the global one. The last serves
// the constructor, which runs before Startup is given an owner.
KYNInterfaceTable& KYNPlatformComponent::Table() const
{
    if (mTable != nullptr)
    {
        return *mTable;
    }
    return GetOwner() != nullptr ? GetOwner()->GetInterfaceTable() : GetKYNInterfaceTable();
}

void KYNPlatformComponent::SendToOwner(GameMessageBase& message) const
{
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

const LevelPathWaypoint* KYNPlatformComponent::Waypoint(uint32_t index) const
{
    return mPath != nullptr ? mPath->GetWaypoint(index) : nullptr;
}

uint32_t KYNPlatformComponent::WaypointCount() const
{
    return mPath != nullptr ? mPath->GetWaypointCount() : 0;
}

// Guards mPathIndex: an index at or past the waypoint count is logged, answered with a resync
// request and refused, so on a path of 5 waypoints 4 passes and 5 does not. Without a path there
// is no count to test against, so any index is accepted and SetupPath tests it again once the path
// is found.
bool KYNPlatformComponent::AcceptPathIndex(uint32_t index, const char16_t* source)
{
    if (mPath == nullptr || index < mPath->GetWaypointCount())
    {
        return true;
    }
    GetKynLogger().LogF(3, u"Moving platform %lld: %s names waypoint %u of path \"%s\", which has %u\n",
                        static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0), source,
                        index, mPathName.c_str(), mPath->GetWaypointCount());
    RequestResync();
    return false;
}

void KYNPlatformComponent::RequestResync()
{
    if (mRecalcCooldown)
    {
        return;
    }
    RequestPlatformResync request;
    SendToOwner(request);
}

// Messages registered with nullptr are the ones iSendMessage switches on; the others name their
// handler. In editor mode the method returns before the travel messages, so arrival, departure,
// resync and cooldown are not registered there.
void KYNPlatformComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    RegisterMessage(&Prototype<SetPlatformIdleState>(), nullptr);
    RegisterMessage(&Prototype<SetCurrentPath>(), nullptr);
    RegisterMessage(&Prototype<PhysicsComponentReady>(), nullptr);
    RegisterMessage(&Prototype<SetCollisionGroup>(), nullptr);
    RegisterMessage(&Prototype<AddedtoWorld>(), nullptr);
    RegisterMessage(Prototype<GoToWaypoint>(), &KYNPlatformComponent::msgGoToWaypoint);
    RegisterMessage(Prototype<GetObjectReportInfo>(), &KYNPlatformComponent::msgGetObjectReportInfo);
    if (KYNLevel::IsQMActive())
    {
        RegisterMessage(Prototype<QMAttributesPush>(), &KYNPlatformComponent::msgQMAttributesPush);
        RegisterMessage(Prototype<QMAttributesPull>(), &KYNPlatformComponent::msgQMAttributesPull);
        RegisterMessage(Prototype<QMControlsPull>(), &KYNPlatformComponent::msgQMControlsPull);
        RegisterMessage(Prototype<QMGetWantsPath>(), &KYNPlatformComponent::msgQMGetWantsPath);
        return;
    }
    RegisterMessage(&Prototype<SetPlatformRecalcCooldown>(), nullptr);
    RegisterMessage(&Prototype<PlatformResync>(), nullptr);
    RegisterMessage(Prototype<Arrived>(), &KYNPlatformComponent::msgArrived);
    RegisterMessage(Prototype<Departed>(), &KYNPlatformComponent::msgDeparted);
    RegisterMessage(Prototype<Die>(), &KYNPlatformComponent::msgDie);
}

bool KYNPlatformComponent::iSendMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case AddedtoWorld::kID:
    {
        SetUpdatable updatable;
        updatable.bUpdatable = true;
        SendToOwner(updatable);
        return true;
    }
    case SetCollisionGroup::kID:
        // Parking deactivates first, so SendLinearVelocity and ProcessRotation fall silent, and
        // then stops the body; the stop messages still go out because StopMovement and
        // StopRotation do not ask IsActive. Any other group activates the platform again.
        if (static_cast<SetCollisionGroup&>(message).colGroup == kParkedGroup)
        {
            Deactivate();
            StopMovement();
            StopRotation();
        }
        else
        {
            Activate();
        }
        return true;
    case PhysicsComponentReady::kID:
        // A report for phantom physics is passed over and the wait goes on. The resync is
        // requested directly here, so a running cooldown cannot hold it back.
        if (mWaitingForPhysics && !static_cast<PhysicsComponentReady&>(message).bPhantomPhysics)
        {
            SetPhysicsMotionState motion;
            motion.motionType = kKeyFramedMotion;
            SendToOwner(motion);
            RequestPlatformResync request;
            SendToOwner(request);
            mWaitingForPhysics = false;
        }
        return true;
    case SetPlatformIdleState::kID:
        SetIdle(static_cast<SetPlatformIdleState&>(message).bIdleState, 0.0f);
        return true;
    case SetPlatformRecalcCooldown::kID:
        mRecalcCooldown = static_cast<SetPlatformRecalcCooldown&>(message).bCooldownState;
        return true;
    case SetCurrentPath::kID:
    {
        auto& set = static_cast<SetCurrentPath&>(message);
        // Progress and mFinished are reset even when the path name is unchanged, so a finished
        // platform can be sent off again on the same path.
        mPercentBetweenPoints = 0.0f;
        const uint32_t start = static_cast<uint32_t>(set.startPoint);
        mReversed = set.bReverse;
        mFinished = false;
        if (mPathName == set.pathName)
        {
            if (AcceptPathIndex(start, u"SetCurrentPath"))
            {
                mPathIndex = start;
            }
            return true;
        }
        mPathIndex = start;
        mPathName = set.pathName;
        mPath = nullptr;
        SetupPath();
        return true;
    }
    case PlatformResync::kID:
        return OnPlatformResync(message);
    default:
        return KYNComponent::iSendMessage(message);
    }
}

// Returns the waypoint that follows index in the current direction, with the path's behaviour
// deciding at the ends. On 5 waypoints, going forward from 4 gives 0 on a loop, 3 on a bounce and
// 4 itself on a path run once; the unchanged index tells callers that the path has ended. It is no
// plain getter: without a path, or with fewer than two waypoints and no idle spin, it also sets
// mFinished.
uint32_t KYNPlatformComponent::GetNextWaypointIndex(uint32_t index)
{
    if (mPath == nullptr)
    {
        mFinished = true;
        return 0;
    }
    const uint32_t count = mPath->GetWaypointCount();
    if (count < 2 && !mRotateAtIdle)
    {
        mFinished = true;
    }
    // Signed 64-bit arithmetic lets a step back from waypoint 0 show as -1 instead of wrapping to
    // the largest unsigned index.
    const int64_t next = static_cast<int64_t>(index) + (mReversed ? -1 : 1);
    const uint32_t behavior = mPath->GetBehavior();
    if (next < 0)
    {
        if (behavior == LevelPath::PATH_BEHAVIOR_ONCE)
        {
            return index;
        }
        return behavior == LevelPath::PATH_BEHAVIOR_BOUNCE ? 1 : count - 1;
    }
    if (next == static_cast<int64_t>(count))
    {
        if (behavior == LevelPath::PATH_BEHAVIOR_ONCE)
        {
            return index;
        }
        return behavior == LevelPath::PATH_BEHAVIOR_BOUNCE ? count - 2 : 0;
    }
    return static_cast<uint32_t>(next);
}

bool KYNPlatformComponent::AdvanceWaypoint(uint32_t& index)
{
    const uint32_t next = GetNextWaypointIndex(index);
    if (next == index)
    {
        return false;
    }
    // On a bounce the direction flips one step after the end. With 4 waypoints and mReversed
    // false, index 3 is followed by 2; since 2 is below 3, mReversed becomes true as index moves
    // to 2, and from there the plain step gives 1.
    if (mPath->GetBehavior() == LevelPath::PATH_BEHAVIOR_BOUNCE)
    {
        if (mReversed && index < next)
        {
            mReversed = false;
        }
        else if (!mReversed && next < index)
        {
            mReversed = true;
        }
    }
    index = next;
    return true;
}

void KYNPlatformComponent::LoadSegment()
{
    // An index the path does not have was refused where it came in; a waypoint that is missing all the same
    // leaves the segment as it was.
    const LevelPathWaypoint* from = Waypoint(mPathIndex);
    const LevelPathWaypoint* to = Waypoint(GetNextWaypointIndex(mPathIndex));
    if (from == nullptr || to == nullptr)
    {
        return;
    }
    mFromPosition = from->GetPosition();
    mFromSpeed = from->GetSpeed();
    mFromRotation = from->GetRotation();
    mToPosition = to->GetPosition();
    mToSpeed = to->GetSpeed();
    mToRotation = to->GetRotation();
}

// Starts travel from the waypoint at index. A waitOverride of 0 means that the waypoint's own wait
// time applies. With fewer than two waypoints there is no segment, and the call does nothing.
void KYNPlatformComponent::BeginSegment(uint32_t index, float waitOverride)
{
    if (WaypointCount() < 2)
    {
        return;
    }
    mPathIndex = index;
    mPercentBetweenPoints = 0.0f;
    // Events come first because they may set mFinished; the platform is then placed exactly on the
    // waypoint and the method returns before a linear velocity is sent.
    CheckWaypointEvents();
    LoadSegment();
    NiPoint3 segment = mToPosition - mFromPosition;
    mSegmentLength = segment.Length();
    if (mSegmentLength > 0.000001f)
    {
        segment = segment / mSegmentLength;
    }
    else
    {
        mSegmentLength = 0.0f;
        segment = NiPoint3::ZERO;
    }
    bool jump = false;
    if (mSegmentLength > 0.00001f)
    {
        mDirection = segment;
        jump = (mFromPosition - mDesiredPosition).SqrLength() > kJumpDistanceSq;
    }
    SetDesiredPosition(mFromPosition, mFinished);
    SendPosition(jump);
    ProcessRotation(true);
    if (mFinished)
    {
        return;
    }
    const LevelPathWaypoint* current = Waypoint(mPathIndex);
    const float wait = current != nullptr ? current->GetWaitTime() : 0.0f;
    if (wait > kIdleWaitThreshold)
    {
        SetIdle(true, waitOverride != 0.0f ? waitOverride : wait);
        return;
    }
    SendLinearVelocity(mDirection * mFromSpeed);
}

bool KYNPlatformComponent::CanMove()
{
    if (mFinished)
    {
        return false;
    }
    // A path the level did not know yet is looked for every frame, even while the platform waits.
    if (mPath == nullptr && !SetupPath())
    {
        return false;
    }
    return !mWaitingForPhysics && !mWaitingForServer;
}

void KYNPlatformComponent::Run(uint32_t, float frameTime)
{
    PerfProfileScope scope("KYNPlatformComponent::Run");
    CheckWaypointEvents();
    if (!CanMove())
    {
        return;
    }
    // The timer runs before the idle branch, so a wait that ends in this frame clears mIdle and
    // the moving branch below sends the platform off at once.
    UpdateWaitTimer(frameTime);
    mLastFrameTime = frameTime;
    if (!mRecalcCooldown)
    {
        if (frameTime > kResyncFrameTime)
        {
            RequestPlatformResync request;
            SendToOwner(request);
        }
        else if (frameTime > kPredictFrameTime)
        {
            float seconds = frameTime;
            if (mIdle && !mRotateAtIdle)
            {
                const LevelPathWaypoint* current = Waypoint(mPathIndex);
                seconds -= (current != nullptr ? current->GetWaitTime() : 0.0f) - mIdleTime;
            }
            if (seconds > 0.00001f)
            {
                PredictValues(seconds);
            }
        }
    }
    if (mIdle)
    {
        mIdleTime += frameTime;
        if (mRotateAtIdle && !mAngularVelocitySent)
        {
            mAngularVelocitySent = true;
            SetAngularVelocity spin;
            spin.angVelocity = mIdleAngularVelocity;
            SendToOwner(spin);
        }
    }
    else
    {
        ::GetPosition where;
        // The body moves by the velocities sent, so its position is read back in each moving frame
        // and progress is measured from that.
        SendToOwner(where);
        SetDesiredPosition(where.pos, false);
        if (WaypointCount() >= 2)
        {
            UpdateSpeed();
            UpdateProgress();
        }
        mAngularVelocitySent = false;
    }
    // Cleared last, because UpdateProgress needs the flag in the frame the wait ends to send the
    // velocity again after the stop.
    mJustDeparted = false;
}

void KYNPlatformComponent::UpdateSpeed()
{
    mSpeed = LerpFloat(mFromSpeed, mToSpeed, mPercentBetweenPoints);
}

void KYNPlatformComponent::UpdateProgress()
{
    const NiPoint3 toTarget = mToPosition - mDesiredPosition;
    const float remaining = toTarget.Length();
    if (CheckArrival(remaining, toTarget))
    {
        return;
    }
    // With a segment of 10 and 2.5 left, progress is 1 - 2.5 / 10 = 0.75. A segment of no length
    // counts as fully travelled, which also avoids dividing by zero.
    mPercentBetweenPoints = mSegmentLength != 0.0f ? 1.0f - remaining / mSegmentLength : 1.0f;
    // At a constant speed the velocity sent at the start of the segment still holds, so it is sent
    // again only when the end speeds differ or a wait has just ended.
    if (mFromSpeed != mToSpeed || mJustDeparted)
    {
        SendLinearVelocity(mDirection * mSpeed);
    }
}

bool KYNPlatformComponent::CheckArrival(float remaining, const NiPoint3& toTarget)
{
    // Arrival is being close enough or having gone past: with the target at 10 and the platform at
    // 10.5, heading up the axis, the vector to the target points back and the product is -0.5. The
    // negated comparisons make a position that is not a number count as not arrived.
    if (!(remaining < kArrivalDistance) && !(toTarget.Dot(mDirection) < 0.0f))
    {
        return false;
    }
    if (AdvanceWaypoint(mPathIndex))
    {
        mPercentBetweenPoints = 0.0f;
        BeginSegment(mPathIndex, 0.0f);
    }
    SendArrived(mPathIndex);
    return true;
}

void KYNPlatformComponent::SendArrived(uint32_t index)
{
    Arrived arrived;
    arrived.pathType = kPathType;
    arrived.wayPointPath = const_cast<LevelPath*>(mPath);
    arrived.wayPoint = index;
    SendToOwner(arrived);
}

// Reports a waypoint with no successor, or the one asked for by GoToWaypoint, and stops there if
// need be. While a desired waypoint is set, the end-of-path test is skipped. The match is made
// against mPathIndex, so it comes true when the platform has advanced to that waypoint.
void KYNPlatformComponent::CheckWaypointEvents()
{
    if (mFinished || mPath == nullptr)
    {
        return;
    }
    bool stop = false;
    if (!mHasDesiredWaypoint)
    {
        if (GetNextWaypointIndex(mPathIndex) == mPathIndex && !mRotateAtIdle)
        {
            PlatformAtLastWaypoint last;
            SendToOwner(last);
            stop = true;
        }
    }
    else if (mPathIndex == mDesiredWaypoint)
    {
        stop = mStopAtDesiredWaypoint;
        ArrivedAtDesiredWaypoint arrived;
        arrived.iPathIndex = mPathIndex;
        SendToOwner(arrived);
        mHasDesiredWaypoint = false;
        mDesiredWaypoint = 0;
        mStopAtDesiredWaypoint = false;
    }
    if (stop)
    {
        mFinished = true;
        StopMovement();
        StopRotation();
    }
}

// True arms the timer and stops the body, false announces the departure. No velocity is sent on
// departure; mJustDeparted leaves that to Run. A wait of 0 is raised to kShortestWait.
void KYNPlatformComponent::SetIdle(bool idle, float wait)
{
    mIdle = idle;
    if (idle)
    {
        mWaitTimer.duration = std::max(wait, kShortestWait);
        mWaitTimer.running = true;
        mWaitTimer.paused = false;
        StopMovement();
        StopRotation();
        return;
    }
    mIdleTime = 0.0f;
    mJustDeparted = true;
    Departed departed;
    departed.pathType = kPathType;
    departed.wayPointPath = const_cast<LevelPath*>(mPath);
    departed.wayPoint = mPathIndex;
    SendToOwner(departed);
}

void KYNPlatformComponent::UpdateWaitTimer(float frameTime)
{
    if (!mIdle || mRotateAtIdle || !mWaitTimer.running || mWaitTimer.paused)
    {
        return;
    }
    mWaitTimer.elapsed += frameTime;
    if (mWaitTimer.elapsed >= mWaitTimer.duration)
    {
        SetIdle(false, 0.0f);
        mWaitTimer.elapsed = 0.0f;
    }
}

void KYNPlatformComponent::StopMovement()
{
    SetLinearVelocity stop;
    stop.linVelocity = NiPoint3::ZERO;
    stop.bIgnoreDirtyFlags = true;
    SendToOwner(stop);
    StopTravelSound();
}

void KYNPlatformComponent::StopRotation()
{
    SetAngularVelocity stop;
    stop.angVelocity = NiPoint3::ZERO;
    stop.bIgnoreDirtyFlags = true;
    SendToOwner(stop);
}

void KYNPlatformComponent::SendLinearVelocity(const NiPoint3& velocity)
{
    if (!IsActive())
    {
        return;
    }
    SetLinearVelocity set;
    set.linVelocity = velocity;
    set.bIgnoreDirtyFlags = true;
    SendToOwner(set);
}

// Stores the exact position and moves the smoothed one, which is what SendPosition sends, toward
// it. Gaps above the configured limit or under one unit, frames of a second or more and snap calls
// take the position over directly. Otherwise a 0.04 second frame closes 0.5 * 0.04 = 0.02 of the
// gap, so 10 units shrink to 9.8.
void KYNPlatformComponent::SetDesiredPosition(const NiPoint3& position, bool snap)
{
    mDesiredPosition = position;
    if (snap)
    {
        mSmoothedPosition = position;
        return;
    }
    const float distanceSq = (position - mSmoothedPosition).SqrLength();
    if (distanceSq > mMaxLerpDistSq || distanceSq < 1.0f || mLastFrameTime >= 1.0f)
    {
        mSmoothedPosition = position;
        return;
    }
    const float fraction = mLastFrameTime > 0.0f ? 0.5f * mLastFrameTime : 0.0f;
    LerpVec3(mSmoothedPosition, mSmoothedPosition, position, fraction);
}

void KYNPlatformComponent::SendPosition(bool jump)
{
    SetPosition set;
    set.pos = mSmoothedPosition;
    SendToOwner(set);
    if (jump)
    {
        AllowLocalSpaceUpdate allow;
        SendToOwner(allow);
    }
}

// Puts the platform where mPathIndex and mPercentBetweenPoints say it is and sets it moving from
// there. Pass reload when index, direction or path has changed, since the loaded segment is
// otherwise used as it stands. A segment of 20 with progress 0.25 gives a point 5 units from its
// start.
void KYNPlatformComponent::UpdateMovement(bool reload)
{
    if (WaypointCount() < 2)
    {
        return;
    }
    CheckWaypointEvents();
    if (reload)
    {
        LoadSegment();
        const NiPoint3 segment = mToPosition - mFromPosition;
        mSegmentLength = segment.Length();
        mDirection = mSegmentLength > 0.000001f ? segment / mSegmentLength : NiPoint3::ZERO;
    }
    const NiPoint3 position = mFromPosition + mDirection * (mSegmentLength * mPercentBetweenPoints);
    const bool jump = (position - mDesiredPosition).SqrLength() > kJumpDistanceSq;
    SetDesiredPosition(position, mFinished);
    SendPosition(jump);
    if (mFinished)
    {
        return;
    }
    const bool near = (mDesiredPosition - mFromPosition).SqrLength() < kJumpDistanceSq;
    UpdateSpeed();
    SendLinearVelocity(mDirection * mSpeed);
    ProcessRotation(near);
    if (!near)
    {
        return;
    }
    const LevelPathWaypoint* current = Waypoint(mPathIndex);
    const float wait = current != nullptr ? current->GetWaitTime() : 0.0f;
    if (wait > 0.0f && wait - mIdleTime > kIdleWaitThreshold)
    {
        SetIdle(true, wait - mIdleTime);
    }
    if (reload)
    {
        SendArrived(mPathIndex);
    }
}

bool KYNPlatformComponent::SetupPath()
{
    if (!mConstructed || mPathName.empty())
    {
        return false;
    }
    LevelGetPathByNameMsg ask;
    ask.name = mPathName;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &ask, KYN_MSG_SITE))
    {
        return false;
    }
    mPath = ask.path;
    // The index may have been accepted before the path was known. If it does not fit, the platform
    // starts at waypoint 0 after asking for a resync.
    if (mPath != nullptr && !AcceptPathIndex(mPathIndex, u"its start"))
    {
        mPathIndex = 0;
        mPercentBetweenPoints = 0.0f;
    }
    if (WaypointCount() == 1)
    {
        SetIdle(true, 0.0f);
        StopMovement();
    }
    UpdateMovement(true);
    return true;
}

bool KYNPlatformComponent::msgGoToWaypoint(GameMessageBase& message)
{
    const auto& go = static_cast<GoToWaypoint&>(message);
    if (WaypointCount() < 2 || Waypoint(go.iPathIndex) == nullptr)
    {
        return true;
    }
    mHasDesiredWaypoint = true;
    mDesiredWaypoint = go.iPathIndex;
    mStopAtDesiredWaypoint = go.bStopAtWaypoint;
    mFinished = false;
    const bool standingOnTarget = go.iPathIndex == mPathIndex && mPercentBetweenPoints < 0.01f;
    if (go.bAllowPathingDirectionChange && !standingOnTarget && ShouldReverseToReach(go.iPathIndex))
    {
        ReverseDirection();
        return true;
    }
    UpdateMovement(false);
    return true;
}

// True when the way chosen to target runs against the current direction. The index arithmetic
// needs target to be a waypoint of the path, which msgGoToWaypoint checks beforehand.
bool KYNPlatformComponent::ShouldReverseToReach(uint32_t target) const
{
    const uint32_t current = mPathIndex;
    if (target == current && mPercentBetweenPoints > 0.01f)
    {
        return true;
    }
    if (mPath == nullptr)
    {
        return false;
    }
    const auto direct = [&] { return (current < target && mReversed) || (current >= target && !mReversed); };
    const uint32_t behavior = mPath->GetBehavior();
    if (behavior == LevelPath::PATH_BEHAVIOR_BOUNCE || behavior == LevelPath::PATH_BEHAVIOR_ONCE)
    {
        return direct();
    }
    if (behavior != LevelPath::PATH_BEHAVIOR_LOOP)
    {
        return false;
    }
    // Unsigned arithmetic throughout, as the routes are counted on the loop.
    const uint32_t last = mPath->GetWaypointCount() - 1;
    uint32_t best = current > target ? current - target : target - current;
    enum Route
    {
        DIRECT,
        DOWN_THROUGH_ZERO,
        UP_THROUGH_LAST,
    } route = DIRECT;
    // With last = 5, current = 1 and target = 5, the direct route counts 4 and the one down
    // through 0 counts 1 + 0 = 1, so the platform has to run reversed and turns if it does not. On
    // a tie the direct route stays, as the comparison is strict.
    if (current < best && current + (last - target) < best)
    {
        best = current + (last - target);
        route = DOWN_THROUGH_ZERO;
    }
    if (last - current < best && (last - current) + target < best)
    {
        best = (last - current) + target;
        route = UP_THROUGH_LAST;
    }
    switch (route)
    {
    case DOWN_THROUGH_ZERO:
        return !mReversed;
    case UP_THROUGH_LAST:
        return mReversed;
    default:
        return direct();
    }
}

void KYNPlatformComponent::ReverseDirection()
{
    // Between two waypoints the far end becomes the new start and progress is mirrored: 0.3 of the
    // way from 2 to 3 becomes 0.7 of the way from 3 to 2, the same spot. The next index must be
    // taken before mReversed flips, or it would lie on the wrong side.
    if (mPercentBetweenPoints > 0.01f)
    {
        mPathIndex = GetNextWaypointIndex(mPathIndex);
        mPercentBetweenPoints = 1.0f - mPercentBetweenPoints;
    }
    mReversed = !mReversed;
    UpdateMovement(true);
}

void KYNPlatformComponent::PlaySound(const std::u16string& name, bool stop)
{
    if (name.empty())
    {
        return;
    }
    if (stop)
    {
        StopKVAudioEmitter emitter;
        emitter.m_KVAudioMetaEventName = WStringToString(name);
        SendToOwner(emitter);
        return;
    }
    PlayKVAudioEmitter emitter;
    emitter.m_KVAudioMetaEventName = WStringToString(name);
    SendToOwner(emitter);
}

void KYNPlatformComponent::StartTravelSound()
{
    if (mPath != nullptr)
    {
        PlaySound(mPath->GetPlatformSound(), false);
    }
}

void KYNPlatformComponent::StopTravelSound()
{
    if (mPath != nullptr)
    {
        PlaySound(mPath->GetPlatformSound(), true);
    }
}

bool KYNPlatformComponent::msgArrived(GameMessageBase& message)
{
    const auto& arrived = static_cast<Arrived&>(message);
    if (arrived.wayPointPath == nullptr)
    {
        return false;
    }
    const LevelPathWaypoint* waypoint = arrived.wayPointPath->GetWaypoint(arrived.wayPoint);
    if (waypoint == nullptr)
    {
        return true;
    }
    PlaySound(waypoint->GetPlatformText2(), false);
    // The travel sound runs on through a waypoint without a wait. msgDeparted starts it again
    // under the same condition, so the two tests must stay alike.
    if (waypoint->GetWaitTime() > 0.0f)
    {
        StopTravelSound();
    }
    return true;
}

bool KYNPlatformComponent::msgDeparted(GameMessageBase& message)
{
    const auto& departed = static_cast<Departed&>(message);
    if (departed.wayPointPath == nullptr)
    {
        return false;
    }
    const LevelPathWaypoint* waypoint = departed.wayPointPath->GetWaypoint(departed.wayPoint);
    if (waypoint == nullptr)
    {
        return true;
    }
    PlaySound(waypoint->GetPlatformText1(), false);
    if (waypoint->GetWaitTime() > 0.0f)
    {
        StartTravelSound();
    }
    return true;
}

bool KYNPlatformComponent::msgDie(GameMessageBase&)
{
    StopTravelSound();
    return true;
}

// The travel sound is otherwise started only by a departure, so a platform that is not idling when
// it comes into scope starts it here.
void KYNPlatformComponent::OnEnterScope()
{
    if (!mIdle)
    {
        StartTravelSound();
    }
}
