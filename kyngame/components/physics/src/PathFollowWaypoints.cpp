/*
 * Walks the owner along a named level path, one waypoint after another. Startup takes the name
 * from the message or from the object's script variables, SetupPath looks the path up, and
 * GoToWaypoint gives mGoTo the leg to the current index. When a leg ends, Run calls NextWaypoint,
 * which moves the index, starts the next leg and tells the owner which waypoint was reached.
 * Leaving a waypoint with actions pauses the walk until ContinueWaypoints or a new setup lifts it.
 */
#include "kyngame/components/physics/PathFollowWaypoints.h"

#include "kyngame/components/physics/KYNPathfindingControlComponent.h"

#include "gamemessages/Arrived.h"
#include "gamemessages/ContinueWaypoints.h"
#include "gamemessages/FollowWaypoints.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetScriptVarsPtr.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/SetCurrentPath.h"
#include "gamemessages/SetPathingSpeed.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"

#include <algorithm>

namespace
{
constexpr const char16_t* kNoSetupText = u"PathFollowWaypoints cannot find setup information.";
} // namespace

PathFollowWaypoints::PathFollowWaypoints(KYNGameObject* owner, PeLookAhead* probe, bool instant)
    : PathMovement(owner, probe, instant), mGoTo(owner, probe, instant)
{
}

bool PathFollowWaypoints::Startup(GameMessageBase& message)
{
    if (message.messageID != FollowWaypoints::kID)
    {
        return false;
    }
    return StartFromMessage(static_cast<FollowWaypoints&>(message),
                            KYNPathfindingControlComponent::kNoStartPoint,
                            KYNPathfindingControlComponent::kNoStartMode);
}

bool PathFollowWaypoints::StartFromMessage(FollowWaypoints& message, int32_t savedIndex,
                                           int32_t savedDirection)
{
    if (GetOwner() == nullptr)
    {
        return false;
    }
    std::u16string name;
    int32_t startIndex = savedIndex;
    if (message.bUseNewPath)
    {
        name = message.newPathName;
    }
    else
    {
        GetScriptVarsPtr vars;
        AskOwner(vars);
        if (vars.varPtr == nullptr)
        {
            GetKynLogger().Log(kNoSetupText, 3);
            return false;
        }
        name = vars.varPtr->GetWString(u"attached_path");
        // A saved index wins over the object's own start setting, so a resumed walk carries on
        // where it was.
        if (startIndex == KYNPathfindingControlComponent::kNoStartPoint)
        {
            startIndex = vars.varPtr->GetInt32(u"attached_path_start");
        }
    }
    if (name.empty())
    {
        GetKynLogger().Log(kNoSetupText, 3);
        return false;
    }
    return SetupPath(name, startIndex, savedDirection == -1);
}

bool PathFollowWaypoints::SetupPath(const std::u16string& name, int32_t startIndex, bool reverse)
{
    // A new setup is a request to walk: the pause goes last, after the turn back, which may itself stop on
    // a waypoint with settings. A refused path leaves the walk as it was.
    if (mPath != nullptr && mPath->GetName() == name)
    {
        mWaypointIndex = startIndex;
        // Turning back starts from startIndex: with 4 and direction 1, the direction becomes -1,
        // the walk heads for 3 and Arrived reports 4.
        if (reverse)
        {
            mDirection = mDirection == 1 ? -1 : 1;
            NextWaypoint();
        }
        mPaused = false;
        return true;
    }
    LevelGetPathByNameMsg ask;
    ask.name = name;
    SendToInterface(KYN_INTERFACE_LEVEL, ask);
    if (ask.path == nullptr)
    {
        return false;
    }
    mPath = ask.path;
    // Negative starts fall back to waypoint 0. The -1 below tells GoToWaypoint that no waypoint is
    // being left, so nothing can pause the start.
    mWaypointIndex = std::max(startIndex, 0);
    mDirection = reverse ? -1 : 1;
    const bool started = GoToWaypoint(-1);
    mPaused = false;
    return started;
}

bool PathFollowWaypoints::GoToWaypoint(int32_t previous)
{
    if (mPath == nullptr || mWaypointIndex < 0)
    {
        return false;
    }
    const LevelPathWaypoint* waypoint = mPath->GetWaypoint(static_cast<uint32_t>(mWaypointIndex));
    if (waypoint == nullptr)
    {
        return false;
    }
    GoTo goTo;
    goTo.target = waypoint->GetPosition();
    goTo.speed = GetSpeedFactor();
    SetGoal(goTo.target);
    mGoTo.Startup(goTo);
    if (previous != -1)
    {
        const LevelPathWaypoint* left = mPath->GetWaypoint(static_cast<uint32_t>(previous));
        // The waypoint just left decides the pause, not the one ahead. mGoTo already holds the
        // next leg, so Reset stops its inputs and lifting the pause is enough to walk on.
        mPaused = left != nullptr && !left->GetActions().empty();
        if (mPaused)
        {
            mGoTo.Reset();
        }
    }
    return true;
}

void PathFollowWaypoints::SendArrived(int32_t waypoint)
{
    Arrived arrived;
    arrived.pathType = GetTypeName();
    // Scripts only read the path.
    arrived.wayPointPath = const_cast<LevelPath*>(mPath);
    arrived.wayPoint = static_cast<uint32_t>(waypoint);
    AskOwner(arrived);
}

bool PathFollowWaypoints::NextWaypoint()
{
    if (mPath == nullptr)
    {
        return false;
    }
    const int32_t previous = mWaypointIndex;
    mWaypointIndex += mDirection;
    const int32_t count = static_cast<int32_t>(mPath->GetWaypointCount());
    if (mWaypointIndex < 0 || mWaypointIndex >= count)
    {
        switch (mPath->GetBehavior())
        {
        // A loop restarts at waypoint 0 going forward, even when it ran off the low end.
        case LevelPath::PATH_BEHAVIOR_LOOP:
            mWaypointIndex = 0;
            mDirection = 1;
            break;
        case LevelPath::PATH_BEHAVIOR_BOUNCE:
            mDirection = -mDirection;
            // With 5 waypoints, passing 4 turns back to 3 and passing 0 turns to 1. A single
            // waypoint gives -1 at the high end, which GoToWaypoint refuses, ending the walk.
            mWaypointIndex = mWaypointIndex < 0 ? 1 : count - 2;
            break;
        default:
            SendArrived(previous);
            return false;
        }
    }
    if (!GoToWaypoint(previous))
    {
        return false;
    }
    // Sent last, because the owner may react inside the call: a ContinueWaypoints sent from there
    // must find the pause already set, or GoToWaypoint would set it again afterwards.
    SendArrived(previous);
    return true;
}

bool PathFollowWaypoints::HandleMessage(GameMessageBase& message)
{
    switch (message.messageID)
    {
    case GetMovementInputValues::kID:
        return mGoTo.HandleMessage(message);
    case ContinueWaypoints::kID:
        mPaused = false;
        return true;
    case SetPathingSpeed::kID:
        // The command's own factor feeds later legs through GoToWaypoint; forwarding the message
        // changes the leg under way.
        SetSpeedFactor(std::max(static_cast<SetPathingSpeed&>(message).speed, 0.0f));
        mGoTo.HandleMessage(message);
        return true;
    case SetCurrentPath::kID:
    {
        auto& path = static_cast<SetCurrentPath&>(message);
        return SetupPath(path.pathName, path.startPoint, path.bReverse);
    }
    default:
        return PathMovement::HandleMessage(message);
    }
}

int32_t PathFollowWaypoints::Run(uint32_t timeMs, float frameTime)
{
    if (mPaused)
    {
        return kRunning;
    }
    const int32_t result = mGoTo.Run(timeMs, frameTime);
    // Results such as kNotMoving and kFailed pass straight to the caller; only an arrival advances
    // the path.
    if (result != kArrived)
    {
        return result;
    }
    return NextWaypoint() ? kRunning : kFinishedQuietly;
}

void PathFollowWaypoints::SaveResumeState(KYNPathfindingControlComponent* component)
{
    if (component != nullptr)
    {
        // Stores the waypoint being headed for and the direction, -1 meaning reverse, which is the
        // form StartFromMessage expects for its saved values.
        component->SetFollowStart(mWaypointIndex, mDirection);
    }
}
