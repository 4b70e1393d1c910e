// The moving platform's side of the server's state: the replica, resynchronisation, prediction after long
// frames, the turns between waypoint rotations and the idle spin, with the object report and editor rows.
#include "kyngame/components/physics/KYNPlatformComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/PlatformResetCoolDownTimer.h"
#include "kyngame/components/shared/ComponentMessages.h"
#include "kyngame/components/shared/ComponentTimers.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMControlManager.h"
#include "kynphysics/PhysicsGetAngularVelocityMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetAngularVelocity.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/PlatformResync.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QMGetWantsPath.h"
#include "gamemessages/SetAngularVelocity.h"
#include "gamemessages/SetRotation.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/KynMotion.h"
#include "kynutil/KynNameValue.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiMatrix3.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kBoundaryComponentType = 27;
// One more than the largest count a uint8_t can give, so a replicated name of 255 units still ends
// in a zero.
constexpr uint32_t kNameBufferLength = 256;

float Dot4(const NiQuaternion& a, const NiQuaternion& b)
{
    return a.m_fW * b.m_fW + a.m_fX * b.m_fX + a.m_fY * b.m_fY + a.m_fZ * b.m_fZ;
}

// The angle between two orientations as the platform measures it: acos of |a . b|, 0 at or above 1.
float TurnAngle(const NiQuaternion& a, const NiQuaternion& b)
{
    // The result is half the angle of the turn: orientations 90 degrees apart have |a . b| = cos
    // 45 = 0.707, which gives 0.785 radians. kSnapAngle is compared with this half angle. The
    // absolute value makes q and -q, which are the same orientation, give 0, and rounding just
    // above 1 must not reach acos, which would return not a number.
    const float dot = std::fabs(Dot4(a, b));
    return dot >= 1.0f ? 0.0f : std::acos(dot);
}

// Passes a squared length within 0.01 of 1. Four zeros fail, since |0 - 1| is 1, and a value that
// is infinite or not a number fails before it is summed.
bool IsUnitQuaternion(const float q[4])
{
    float lengthSq = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        if (!std::isfinite(q[i]))
        {
            return false;
        }
        lengthSq += q[i] * q[i];
    }
    return std::fabs(lengthSq - 1.0f) < 0.01f;
}

bool Differs(const NiQuaternion& a, const NiQuaternion& b)
{
    return a.m_fW != b.m_fW || a.m_fX != b.m_fX || a.m_fY != b.m_fY || a.m_fZ != b.m_fZ;
}

void WriteXYZ(GFxValue& value, const NiPoint3& point)
{
    value.GetOrCreateMember("X").SetNumber(point.x);
    value.GetOrCreateMember("Y").SetNumber(point.y);
    value.GetOrCreateMember("Z").SetNumber(point.z);
}

void WriteWXYZ(GFxValue& value, const NiQuaternion& q)
{
    value.GetOrCreateMember("W").SetNumber(q.m_fW);
    value.GetOrCreateMember("X").SetNumber(q.m_fX);
    value.GetOrCreateMember("Y").SetNumber(q.m_fY);
    value.GetOrCreateMember("Z").SetNumber(q.m_fZ);
}

// The idle target rotation Rx(x) . Ry(y) . Rz(z), with the rows as the platform's rotations are written.
NiQuaternion IdleTarget(float x, float y, float z)
{
    const auto rows = [](NiMatrix3& m, const float r[3][3])
    {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.m_pEntry[i][j] = r[i][j];
    };
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    // The signs decide the sense of the spin: swapping the sines across the diagonal of a matrix
    // would turn it the other way round.
    const float rx[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, cx, sx}, {0.0f, -sx, cx}};
    const float ry[3][3] = {{cy, 0.0f, -sy}, {0.0f, 1.0f, 0.0f}, {sy, 0.0f, cy}};
    const float rz[3][3] = {{cz, sz, 0.0f}, {-sz, cz, 0.0f}, {0.0f, 0.0f, 1.0f}};
    NiMatrix3 mx, my, mz;
    rows(mx, rx);
    rows(my, ry);
    rows(mz, rz);
    NiQuaternion target;
    target.FromRotation(mx * my * mz);
    return target;
}
} // namespace

bool KYNPlatformComponent::LoadConfigData(const KynNameValue& configData)
{
    ReadLerpDistance(configData);
    if (!configData.HasKey(u"rotate_while_idle") || !configData.GetBool(u"rotate_while_idle"))
    {
        return true;
    }
    mRotateAtIdle = true;
    ReadSpinAngles(configData);
    mSecondsPerRotation = configData.GetFloat(u"rate");
    // In editor mode no spin velocity is computed, but the angles and the rate read above are
    // still kept for the attribute rows.
    if (!KYNLevel::IsQMActive())
    {
        ComputeIdleAngularVelocity();
    }
    return true;
}

// The values are turns per period and are stored times kPi, half a full turn each; a missing key
// leaves its angle as it was. msgQMAttributesPull divides by kPi again, so 0.5 is stored as about
// 1.57 and handed back as 0.5.
void KYNPlatformComponent::ReadSpinAngles(const KynNameValue& values)
{
    float* const angles[3] = {&mRotX, &mRotY, &mRotZ};
    const char16_t* const keys[3] = {u"rotX", u"rotY", u"rotZ"};
    for (int i = 0; i < 3; ++i)
    {
        if (values.HasKey(keys[i]))
        {
            *angles[i] = values.GetFloat(keys[i]) * kPi;
        }
    }
}

// Kept squared because SetDesiredPosition compares it with a squared length: 10 is stored as 100,
// and msgQMAttributesPull takes the root again. A missing key keeps the present limit.
void KYNPlatformComponent::ReadLerpDistance(const KynNameValue& values)
{
    if (values.HasKey(u"maxLerpDist"))
    {
        const float distance = values.GetFloat(u"maxLerpDist");
        mMaxLerpDistSq = distance * distance;
    }
}

void KYNPlatformComponent::ComputeIdleAngularVelocity()
{
    // Half the configured angle in half the period: one unit of "rotX" is one full turn per "rate" seconds.
    NiPoint3 velocity;
    // With rotX 0.5 and a rate of 10, the target is a quarter turn of about 1.57 radians, to be
    // covered in 5 seconds; that is about 0.31 radians per second, or half a turn in 10 seconds.
    // If physics does not answer, the old velocity stays.
    if (AskAngularVelocity(NiQuaternion::IDENTITY, IdleTarget(mRotX, mRotY, mRotZ),
                           mSecondsPerRotation * 0.5f, velocity))
    {
        mIdleAngularVelocity = velocity;
    }
}

// The velocity is written only when physics answers; callers rely on that and either keep their
// old value or send no spin.
bool KYNPlatformComponent::AskAngularVelocity(const NiQuaternion& from, const NiQuaternion& to, float seconds,
                                              NiPoint3& velocity) const
{
    PhysicsGetAngularVelocityMsg ask;
    ask.from = from;
    ask.to = to;
    ask.time = seconds;
    if (!Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &ask, KYN_MSG_SITE))
    {
        return false;
    }
    velocity = ask.angularVelocity;
    return true;
}

void KYNPlatformComponent::SendRotation(const NiQuaternion& rotation, bool ignoreDirtyFlags) const
{
    SetRotation set;
    set.w = rotation.m_fW;
    set.x = rotation.m_fX;
    set.y = rotation.m_fY;
    set.z = rotation.m_fZ;
    set.bIgnoreDirtyFlags = ignoreDirtyFlags;
    SendToOwner(set);
}

// Without an owner, or when nobody answers, the rotation the message starts with is returned; a
// caller that has to tell the difference passes answered.
NiQuaternion KYNPlatformComponent::OwnerRotation(bool* answered) const
{
    ::GetRotation turn;
    bool got = false;
    if (GetOwner() != nullptr)
    {
        got = GetOwner()->iSendMessage(turn) != 0;
    }
    if (answered != nullptr)
    {
        *answered = got;
    }
    return NiQuaternion(turn.w, turn.x, turn.y, turn.z);
}

// Reads an optional path name and then an optional state block, each headed by a flag, and the
// order of the reads has to match the stream. A name of length 0 deactivates the platform.
void KYNPlatformComponent::Unserialize(BitStream& stream, bool initialUpdate)
{
    bool present = false;
    stream.ReadBool(present);
    if (present)
    {
        mPathName.clear();
        uint8_t length = 0;
        stream.Read(length);
        if (length > 0)
        {
            char16_t name[kNameBufferLength] = {};
            for (uint32_t i = 0; i < length; ++i)
            {
                uint16_t unit = 0;
                stream.Read(unit);
                name[i] = static_cast<char16_t>(unit);
            }
            mPathName = name;
            // A new name makes the old path wrong. Before construction the lookup waits for the
            // end of this method, so that index and progress have been read when the platform is
            // first placed.
            mPath = nullptr;
            if (mConstructed)
            {
                SetupPath();
            }
        }
        else
        {
            Deactivate();
        }
    }
    stream.ReadBool(present);
    if (present)
    {
        UnserializeState(stream);
    }
    // The construction record makes the platform at once, even when the server's state in it was cut:
    // only this record sets the flag, and later good updates move the platform.
    if (initialUpdate)
    {
        mConstructed = true;
        SetupPath();
    }
}

// Everything but the index goes into locals and is applied only after the whole block has been
// read without error, so a stream that ends early leaves direction, progress and the rest
// untouched.
void KYNPlatformComponent::UnserializeState(BitStream& stream)
{
    uint32_t index = 0;
    bool reversed = false;
    bool finished = false;
    float percent = 0.0f;
    float idle = 0.0f;
    bool flag6 = false;
    // The index is taken as soon as it is read, whatever follows it.
    stream.Read(index);
    bool indexChanged = false;
    if (!stream.GetReadError() && AcceptPathIndex(index, u"the replica"))
    {
        // Compared before the assignment; the result later decides whether the segment is
        // reloaded.
        indexChanged = index != mPathIndex;
        mPathIndex = index;
    }
    stream.ReadBool(reversed);
    stream.ReadBool(finished);
    stream.Read(percent);
    stream.Read(idle);
    stream.ReadBool(flag6);
    bool hasDesired = false;
    uint32_t desired = 0;
    bool stopAtDesired = false;
    stream.ReadBool(hasDesired);
    // These two fields are in the stream only after a set flag; reading them otherwise would shift
    // everything behind them.
    if (hasDesired)
    {
        stream.Read(desired);
        stream.ReadBool(stopAtDesired);
    }
    bool spins = false;
    float orientation[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    stream.ReadBool(spins);
    if (spins)
    {
        for (float& value : orientation)
        {
            stream.Read(value);
        }
    }
    if (stream.GetReadError())
    {
        return;
    }

    bool needsUpdate = false;
    // Taken now, because ApplyServerState overwrites mReversed and a change of direction needs the
    // segment reloaded.
    const bool reversedChanged = reversed != mReversed;
    // A progress or idle time that is not finite leaves the movement state alone, while the
    // desired waypoint and the orientation below are still taken.
    if (!std::isfinite(percent) || !std::isfinite(idle))
    {
        GetKynLogger().LogF(3,
                            u"Moving platform %lld: replicated state refused, progress or idle time is "
                            u"not a number\n",
                            static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0));
    }
    else
    {
        needsUpdate = ApplyServerState(indexChanged, percent, idle, reversed, finished, flag6);
    }
    mHasDesiredWaypoint = hasDesired;
    if (hasDesired)
    {
        mDesiredWaypoint = desired;
        mStopAtDesiredWaypoint = stopAtDesired;
    }
    if (mPath != nullptr && needsUpdate)
    {
        // The ends of the segment depend on index and direction, so a change in progress or idle
        // time alone keeps the loaded segment.
        UpdateMovement(indexChanged || reversedChanged);
    }
    mRotateAtIdle = spins;
    if (spins)
    {
        if (IsUnitQuaternion(orientation))
        {
            ApplyServerOrientation(
                NiQuaternion(orientation[0], orientation[1], orientation[2], orientation[3]));
        }
        else
        {
            GetKynLogger().LogF(
                3,
                u"Moving platform %lld: replicated orientation refused, it is no unit "
                u"quaternion\n",
                static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0));
        }
    }
}

// A small error is worked off by adding to the idle spin the velocity that closes it within
// kServerSpinTime, so the platform does not jump; a larger one is corrected at once by setting the
// rotation. If physics does not answer, the plain idle spin is sent.
void KYNPlatformComponent::ApplyServerOrientation(const NiQuaternion& server)
{
    const NiQuaternion current = OwnerRotation();
    NiPoint3 velocity = mIdleAngularVelocity;
    if (TurnAngle(current, server) < kSnapAngle)
    {
        NiPoint3 correction;
        if (AskAngularVelocity(current, server, kServerSpinTime, correction))
        {
            velocity = velocity + correction;
        }
    }
    else
    {
        SendRotation(server, false);
    }
    SetAngularVelocity spin;
    spin.angVelocity = velocity;
    SendToOwner(spin);
}

// Takes the server's values over and tells whether the platform has to be moved to match. Small
// drift alone does not count: against a local progress of 0.400 a server value of 0.405 is stored
// without a move, while 0.42 asks for one.
bool KYNPlatformComponent::ApplyServerState(bool indexChanged, float percent, float idle, bool reversed,
                                            bool finished, bool flag6)
{
    bool changed = false;
    if (reversed != mReversed)
    {
        mReversed = reversed;
        changed = true;
    }
    // The flag has no counterpart here: a set flag counts every update as a change.
    if (flag6 != mServerFlag)
    {
        changed = true;
    }
    if (finished != mFinished)
    {
        changed = true;
        mFinished = finished;
        if (finished)
        {
            StopMovement();
            StopRotation();
            mPercentBetweenPoints = percent;
            mIdleTime = idle;
            return changed;
        }
    }
    if (!changed)
    {
        // The comparison has to come before the two assignments below, which would make the
        // differences zero.
        changed = indexChanged || std::fabs(idle - mIdleTime) > 0.5f ||
                  std::fabs(percent - mPercentBetweenPoints) > 0.01f;
    }
    mPercentBetweenPoints = percent;
    mIdleTime = idle;
    const LevelPathWaypoint* current = Waypoint(mPathIndex);
    if (current != nullptr && current->GetWaitTime() != 0.0f)
    {
        // The timer is set to the server's place in the wait, with the idle time as the time
        // already waited.
        mWaitTimer.duration = std::max(current->GetWaitTime(), kShortestWait);
        mWaitTimer.elapsed = idle;
        if (mWaitTimer.duration > 0.0f)
        {
            mWaitTimer.running = true;
            mWaitTimer.paused = false;
        }
    }
    return changed;
}

// Replaces the travel state with the server's. The fields are set before UpdateMovement, which
// places the platform from them. A refused index leaves the old one in place while the other
// values are still taken.
bool KYNPlatformComponent::OnPlatformResync(GameMessageBase& message)
{
    const auto& resync = static_cast<PlatformResync&>(message);
    if (!std::isfinite(resync.percentBetweenPoints) || !std::isfinite(resync.idleTime))
    {
        GetKynLogger().LogF(3,
                            u"Moving platform %lld: resynchronisation refused, progress or idle time is not "
                            u"a number\n",
                            static_cast<long long>(GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0));
        // Only a resynchronisation ends the wait; a platform still waiting for its first would otherwise
        // stand until the server sends one unasked.
        if (mWaitingForServer)
        {
            RequestResync();
        }
        return true;
    }
    // A negative index reads as one far beyond any path.
    if (AcceptPathIndex(static_cast<uint32_t>(resync.pathIndex), u"PlatformResync"))
    {
        mPathIndex = static_cast<uint32_t>(resync.pathIndex);
    }
    mFinished = resync.bFinished;
    mReversed = resync.bReversed;
    mPercentBetweenPoints = resync.percentBetweenPoints;
    mIdleTime = resync.idleTime;
    mIdleAngularVelocity = resync.idleAngularVelocity;
    mRotateAtIdle = resync.bRotateAtIdle;
    // The cooldown keeps Run from predicting or asking again right after fresh data; a
    // SetPlatformRecalcCooldown message can lift it.
    mRecalcCooldown = true;
    StartCoolDownTimer();
    mWaitingForServer = false;
    // UpdateMovement returns at once on a path of fewer than two waypoints, so a platform that
    // only spins gets its velocity here.
    if (mRotateAtIdle)
    {
        SetAngularVelocity spin;
        spin.angVelocity = mIdleAngularVelocity;
        SendToOwner(spin);
    }
    UpdateMovement(true);
    return true;
}

// The timer is given the owner's id rather than a pointer to it, so it does not depend on the
// owner still being there when it fires.
void KYNPlatformComponent::StartCoolDownTimer()
{
    const KYNOBJID id = GetOwner() != nullptr ? GetOwner()->GetObjectID() : 0;
    ComponentTimers::Start(PlatformResetCoolDownTimer::kDelay,
                           std::make_unique<PlatformResetCoolDownTimer>(id, &Table()), &Table());
}

void KYNPlatformComponent::PredictValues(float seconds)
{
    if (mRecalcCooldown)
    {
        return;
    }
    PredictPath(mDesiredPosition, mSpeed, mPathIndex, seconds);
    StartCoolDownTimer();
}

// Carries the platform forward by seconds along the path. Position, speed and index are working
// copies; the members change only in the step that ends the prediction. At a steady speed of 5
// with 3 seconds and the next waypoint 10 away, 15 would be covered, so the waypoint is reached
// after 2 seconds and 1 second, less any wait, is left for the next step.
void KYNPlatformComponent::PredictPath(NiPoint3 position, float speed, uint32_t index, float seconds)
{
    if (mPath == nullptr)
    {
        return;
    }
    if (mPath->GetWaypointCount() < 2)
    {
        PredictIdleRotation(seconds);
        return;
    }
    // Each waypoint passed with time to spare starts the next step from it, in a loop rather than a call per
    // waypoint, so that a path of many short segments cannot run the stack out.
    for (;;)
    {
        const uint32_t next = GetNextWaypointIndex(index);
        const LevelPathWaypoint* waypoint = Waypoint(next);
        if (waypoint == nullptr)
        {
            return;
        }
        const float distance = (waypoint->GetPosition() - position).Length();
        const float acceleration = AccelerationFor(speed, waypoint->GetSpeed(), distance);
        const float covered = DistanceFor(speed, acceleration, seconds);
        if (distance < covered)
        {
            const float reach = TimeFor(speed, acceleration, distance);
            // A negative wait would hand time back and never let the prediction end.
            const float rest = seconds - reach - std::max(waypoint->GetWaitTime(), 0.0f);
            // The test on reach keeps a step that takes no time, such as one between waypoints on
            // the same spot, from repeating without end.
            if (rest > kIdleWaitThreshold && reach > 0.00001f)
            {
                position = waypoint->GetPosition();
                speed = waypoint->GetSpeed();
                index = next;
                seconds = rest;
                continue;
            }
            mPathIndex = next;
            mPercentBetweenPoints = 0.0f;
            BeginSegment(next, seconds - reach);
            return;
        }
        mPathIndex = index;
        LoadSegment();
        const NiPoint3 segment = mToPosition - mFromPosition;
        mSegmentLength = segment.Length();
        mDirection = mSegmentLength > 0.000001f ? segment / mSegmentLength : NiPoint3::ZERO;
        // The body is told where the prediction puts it, whatever the smoothing would make of it.
        SetDesiredPosition(position + mDirection * covered, true);
        SendPosition(true);
        const float left = (mToPosition - mDesiredPosition).Length();
        // With 4 left of 10 the progress is 0.6. The clamp covers a start off the line between the
        // waypoints, from which the distance left can be more than the segment's length.
        mPercentBetweenPoints =
            mSegmentLength != 0.0f ? std::clamp(1.0f - left / mSegmentLength, 0.0f, 1.0f) : 1.0f;
        UpdateSpeed();
        SendLinearVelocity(mDirection * mSpeed);
        ProcessRotation(false);
        return;
    }
}

// A path with fewer than two waypoints leaves only the spin to predict: the rotation is carried on
// by the body's present angular velocity for the given seconds.
void KYNPlatformComponent::PredictIdleRotation(float seconds)
{
    const NiQuaternion current = OwnerRotation();
    GetAngularVelocity spin;
    SendToOwner(spin);
    NiQuaternion turned;
    IntegrateRotation(turned, current, spin.angVelocity, seconds);
    SendRotation(turned, false);
}

// Sets the orientation for the present place in the segment and asks for the angular velocity that
// leads to the next waypoint's rotation. With force the start rotation is the measure, as at a
// waypoint; without it the rotation is blended by the progress, and the start rotation stands in
// if physics does not answer.
void KYNPlatformComponent::ProcessRotation(bool force)
{
    if (WaypointCount() < 2 || !IsActive())
    {
        return;
    }
    NiQuaternion expected = mFromRotation;
    const bool rotating = Differs(mFromRotation, mToRotation);
    bool close = false;
    if (!force && rotating)
    {
        PhysicsSlerpMsg slerp;
        slerp.from = mFromRotation;
        slerp.to = mToRotation;
        slerp.t = mPercentBetweenPoints;
        if (Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &slerp, KYN_MSG_SITE))
        {
            expected = slerp.result;
        }
    }
    else
    {
        const NiQuaternion current = OwnerRotation();
        // An orientation already close to the expected one is kept, so no rotation is sent and a
        // small error does not show as a jerk. The velocity is then worked out from where the
        // platform is now, not from the segment's start.
        if (TurnAngle(expected, current) < kSnapAngle)
        {
            close = true;
            expected = current;
        }
    }
    NiPoint3 start = mFromPosition;
    float startSpeed = mFromSpeed;
    if (close)
    {
        start = mDesiredPosition;
        startSpeed = mSpeed;
    }
    else
    {
        SendRotation(expected, true);
    }
    if (!rotating)
    {
        // Both ends have the same rotation, so a spin left over from the segment before has to be
        // ended.
        StopRotation();
        return;
    }
    const float travel = TimeToReach(start, mToPosition, startSpeed, mToSpeed);
    NiPoint3 velocity;
    if (AskAngularVelocity(expected, mToRotation, travel, velocity))
    {
        SetAngularVelocity spin;
        spin.angVelocity = velocity;
        spin.bIgnoreDirtyFlags = true;
        SendToOwner(spin);
    }
}

// The owner is asked by message for a component type, and the answer picks the text. The same text
// is the editor's group name in msgQMControlsPull.
const char16_t* KYNPlatformComponent::ReportName() const
{
    HasComponentType has;
    has.iComponent = kBoundaryComponentType;
    SendToOwner(has);
    return has.bHasComponent ? u"Moving Platform" : u"Moving Obstacle";
}

bool KYNPlatformComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    const std::string name = WStringToString(ReportName());
    GFxValue& report = info->GetOrCreateMember(name.c_str());
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    GFxValue& waypoints = report.GetOrCreateMember("Waypoint Info");
    waypoints.GetOrCreateMember("Current percent between waypoints").SetNumber(mPercentBetweenPoints);
    waypoints.GetOrCreateMember("Current waypoint index").SetNumber(mPathIndex);
    // Asking for the next index marks a platform without a path finished, as it is.
    const uint32_t next = GetNextWaypointIndex(mPathIndex);
    waypoints.GetOrCreateMember("Next waypoint index").SetNumber(next);
    GFxValue& positions = waypoints.GetOrCreateMember("Position info");
    WriteXYZ(positions.GetOrCreateMember("Current Waypoint"), mFromPosition);
    WriteXYZ(positions.GetOrCreateMember("Upcoming Waypoint"), mToPosition);
    GFxValue& rotations = waypoints.GetOrCreateMember("Rotation info");
    WriteWXYZ(rotations.GetOrCreateMember("Current Waypoint"), mFromRotation);
    WriteWXYZ(rotations.GetOrCreateMember("Upcoming Waypoint"), mToRotation);
    GFxValue& speeds = waypoints.GetOrCreateMember("Speed info");
    speeds.GetOrCreateMember("Current Waypoint Speed").SetNumber(mFromSpeed);
    speeds.GetOrCreateMember("Upcoming Waypoint Speed").SetNumber(mToSpeed);
    GFxValue& waits = waypoints.GetOrCreateMember("Wait time info");
    if (mPath == nullptr)
    {
        waits.GetOrCreateMember("<font color='#FF0000'>WARNING</font>")
            .SetString("Platform not attached to a path!");
    }
    else
    {
        if (const LevelPathWaypoint* current = Waypoint(mPathIndex))
        {
            waits.GetOrCreateMember("Current Waypoint Wait Time").SetNumber(current->GetWaitTime());
        }
        if (const LevelPathWaypoint* upcoming = Waypoint(next))
        {
            waits.GetOrCreateMember("Upcoming Waypoint Wait Time").SetNumber(upcoming->GetWaitTime());
        }
    }
    report.GetOrCreateMember("Is idling").SetBoolean(mIdle);
    if (mIdle)
    {
        report.GetOrCreateMember("Time at idle").SetNumber(mIdleTime);
    }
    GFxValue& path = report.GetOrCreateMember("Path Info");
    path.GetOrCreateMember("Path name").SetStringW(mPathName.c_str());
    path.GetOrCreateMember("Path loaded").SetBoolean(mPath != nullptr);
    GFxValue& where = report.GetOrCreateMember("Position info");
    WriteXYZ(where.GetOrCreateMember("Desired Position"), mDesiredPosition);
    // Both positions are the component's own, the stored one and the smoothed one derived from it;
    // the body is not asked for its position here.
    WriteXYZ(where.GetOrCreateMember("Actual Position"), mSmoothedPosition);
    WriteXYZ(report.GetOrCreateMember("Direction info"), mDirection);
    report.GetOrCreateMember("Speed").SetNumber(mSpeed);
    report.GetOrCreateMember("Currently pathing").SetBoolean(!mFinished);
    report.GetOrCreateMember("Pathing direction").SetString(mReversed ? "Reverse" : "Forward");
    report.GetOrCreateMember("Rotates when idle").SetBoolean(mRotateAtIdle);
    if (mRotateAtIdle)
    {
        GFxValue& idle = report.GetOrCreateMember("Idle info");
        WriteXYZ(idle.GetOrCreateMember("Idle Angular velocity"), mIdleAngularVelocity);
        // These are the stored angles, so a configured 0.5 shows here as about 1.57, unlike in the
        // attribute rows.
        idle.GetOrCreateMember("X").SetNumber(mRotX);
        idle.GetOrCreateMember("Y").SetNumber(mRotY);
        idle.GetOrCreateMember("Z").SetNumber(mRotZ);
        idle.GetOrCreateMember("Seconds per rotation").SetNumber(mSecondsPerRotation);
    }
    report.GetOrCreateMember("Platform recently recalculated info").SetBoolean(mRecalcCooldown);
    report.GetOrCreateMember("Waiting for server info").SetBoolean(mWaitingForServer);
    return true;
}

// Only keys that are present change anything, so a push with one key leaves the other values
// alone.
bool KYNPlatformComponent::msgQMAttributesPush(GameMessageBase& message)
{
    auto& push = static_cast<QMAttributesPush&>(message);
    const KynNameValue& attributes = push.attributes;
    if (attributes.HasKey(u"rotate_while_idle"))
    {
        mRotateAtIdle = attributes.GetBool(u"rotate_while_idle");
        // Turning the spin on or off changes which rows msgQMControlsPull offers.
        push.needsControlRefresh = true;
    }
    if (attributes.HasKey(u"rate"))
    {
        mSecondsPerRotation = attributes.GetFloat(u"rate");
    }
    ReadSpinAngles(attributes);
    ReadLerpDistance(attributes);
    return true;
}

bool KYNPlatformComponent::msgQMAttributesPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMAttributesPull&>(message);
    pull.wantsSpawned = true;
    KynNameValue& attributes = pull.attributes;
    attributes.SetBool(u"rotate_while_idle", mRotateAtIdle);
    attributes.SetFloat(u"rate", mSecondsPerRotation);
    attributes.SetFloat(u"rotX", mRotX / kPi);
    attributes.SetFloat(u"rotY", mRotY / kPi);
    attributes.SetFloat(u"rotZ", mRotZ / kPi);
    attributes.SetFloat(u"maxLerpDist", std::sqrt(mMaxLerpDistSq));
    return true;
}

bool KYNPlatformComponent::msgQMControlsPull(GameMessageBase& message)
{
    auto& pull = static_cast<QMControlsPull&>(message);
    pull.wantsSpawned = true;
    QMControlManager* controls = pull.controls;
    if (controls == nullptr)
    {
        return true;
    }
    const char16_t* group = ReportName();
    // The group is removed first and built anew, so the rows for the spin disappear when the spin
    // has been switched off.
    controls->RemoveControlGroup(group);
    controls->AddBoolControl(group, u"rotate_while_idle", u"Rotate while idle?");
    if (mRotateAtIdle)
    {
        controls->AddFloatControl(group, u"rate", u"Seconds per rotation", true, 1.0f, true, 60.0f);
        controls->AddFloatControl(group, u"rotX", u"Rotations around X (per rate)", true, 0.0f, true, 1.0f);
        controls->AddFloatControl(group, u"rotY", u"Rotations around Y (per rate)", true, 0.0f, true, 1.0f);
        controls->AddFloatControl(group, u"rotZ", u"Rotations around Z (per rate)", true, 0.0f, true, 1.0f);
    }
    controls->AddFloatControl(group, u"maxLerpDist", u"Max prediction lerp distance", true, 0.0f, true,
                              50.0f);
    return true;
}

bool KYNPlatformComponent::msgQMGetWantsPath(GameMessageBase& message)
{
    // A path is wanted whatever the state, even for a platform set to spin while idle.
    static_cast<QMGetWantsPath&>(message).wantsPath = true;
    return true;
}
