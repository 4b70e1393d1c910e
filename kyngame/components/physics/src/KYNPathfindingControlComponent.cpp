/*
 * Runs one movement command at a time for its owner. A message to iSendMessage chooses the command
 * and launches it, Run then steps it each frame and turns its status into messages such as
 * Arrived, Cancelled or PathStuck. The running command is owned by mCurrentPath, and null there
 * means the object is not pathing. The tether, the standby flag and the waypoint resume point are
 * kept in the component because they outlast single commands.
 */
#include "kyngame/components/physics/KYNPathfindingControlComponent.h"

#include "kyngame/KYNGameObject.h"
#include "kyngame/components/physics/PathEvadeTargets.h"
#include "kyngame/components/physics/PathFaceTarget.h"
#include "kyngame/components/physics/PathFollowTarget.h"
#include "kyngame/components/physics/PathFollowWaypoints.h"
#include "kyngame/components/physics/PathGoToLocation.h"
#include "kyngame/components/physics/PathRotateDegrees.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeLookAhead.h"
#include "kynscript/KYNScript.h"
#include "kynscript/KYNScriptSystem.h"

#include "gamemessages/Arrived.h"
#include "gamemessages/Cancelled.h"
#include "gamemessages/ContinueWaypoints.h"
#include "gamemessages/EnterStandbyMode.h"
#include "gamemessages/EvadeTarget.h"
#include "gamemessages/FaceTarget.h"
#include "gamemessages/FollowTarget.h"
#include "gamemessages/FollowWaypoints.h"
#include "gamemessages/GetMovementInputValues.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetTetherPoint.h"
#include "gamemessages/GoTo.h"
#include "gamemessages/LeaveStandbyMode.h"
#include "gamemessages/LeftTetherRadius.h"
#include "gamemessages/PathStuck.h"
#include "gamemessages/ReloadScript.h"
#include "gamemessages/RotateByDegrees.h"
#include "gamemessages/SetCurrentPath.h"
#include "gamemessages/SetPathingSpeed.h"
#include "gamemessages/SetTetherPoint.h"
#include "gamemessages/StopMoving.h"
#include "gamemessages/StopPathing.h"
#include "gamemessages/StoppedEvading.h"
#include "kynutil/KynLogger.h"
#include "kynutil/PerfProfileScope.h"

namespace
{
// Keeps one default-built instance per message type, created on first use and alive until the
// program ends, so its address stays valid after registration.
template <typename Message> const Message& Prototype()
{
    static const Message prototype;
    return prototype;
}

constexpr const char* kGoToFailed = "PATH ERROR -- GoTo failed.";
constexpr const char* kFollowFailed = "PATH ERROR -- Follow target setup failed.  Target does not exist.";
constexpr const char* kFaceFailed = "PATH ERROR -- Face target setup failed.  Target does not exist.";
constexpr const char* kRotateFailed = "PATH ERROR -- Rotate degrees setup failed.";
constexpr const char* kWaypointsFailed = "PATH ERROR -- Follow Waypoints setup failed.";
constexpr const char* kEvadeFailed = "PATH ERROR -- Evade target add failed. Target does not exist.";
} // namespace

KYNPathfindingControlComponent::KYNPathfindingControlComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNComponent(componentID), mTable(table), mLookAhead(std::make_unique<PeLookAhead>())
{
    Activate();
}

// Defined where PeLookAhead and the path classes are complete types, which unique_ptr needs in
// order to delete them.
KYNPathfindingControlComponent::~KYNPathfindingControlComponent() = default;

// A table given to the constructor wins, then the owner's, and the global one serves while there
// is no owner.
KYNInterfaceTable& KYNPathfindingControlComponent::Table() const
{
    if (mTable != nullptr)
    {
        return *mTable;
    }
    return GetOwner() != nullptr ? GetOwner()->GetInterfaceTable() : GetKYNInterfaceTable();
}

// Registers for the messages that start, steer or query a command. Some have no case of their own
// in iSendMessage and reach the running command through its default branch.
void KYNPathfindingControlComponent::Startup(KYNGameObject* owner)
{
    KYNComponent::Startup(owner);
    for (const GameMessageBase* prototype :
         {static_cast<const GameMessageBase*>(&Prototype<GetMovementInputValues>()),
          static_cast<const GameMessageBase*>(&Prototype<GoTo>()),
          static_cast<const GameMessageBase*>(&Prototype<FollowTarget>()),
          static_cast<const GameMessageBase*>(&Prototype<EvadeTarget>()),
          static_cast<const GameMessageBase*>(&Prototype<SetTetherPoint>()),
          static_cast<const GameMessageBase*>(&Prototype<FaceTarget>()),
          static_cast<const GameMessageBase*>(&Prototype<RotateByDegrees>()),
          static_cast<const GameMessageBase*>(&Prototype<ReloadScript>()),
          static_cast<const GameMessageBase*>(&Prototype<EnterStandbyMode>()),
          static_cast<const GameMessageBase*>(&Prototype<LeaveStandbyMode>()),
          static_cast<const GameMessageBase*>(&Prototype<FollowWaypoints>()),
          static_cast<const GameMessageBase*>(&Prototype<ContinueWaypoints>()),
          static_cast<const GameMessageBase*>(&Prototype<StopMoving>()),
          static_cast<const GameMessageBase*>(&Prototype<SetPathingSpeed>()),
          static_cast<const GameMessageBase*>(&Prototype<SetCurrentPath>()),
          static_cast<const GameMessageBase*>(&Prototype<StopPathing>()),
          static_cast<const GameMessageBase*>(&Prototype<::GetTetherPoint>())})
    {
        RegisterMessage(prototype, nullptr);
    }
}

void KYNPathfindingControlComponent::Shutdown()
{
    if (KYNGameObject* owner = GetOwner())
    {
        for (const uint32_t id : {GetMovementInputValues::kID, GoTo::kID, FollowTarget::kID, FaceTarget::kID,
                                  RotateByDegrees::kID, EnterStandbyMode::kID, LeaveStandbyMode::kID})
        {
            owner->UnregisterComponentForMessage(id, this);
        }
    }
    DeleteCurrentPath();
    KYNComponent::Shutdown();
}

// Does nothing when no command is running, so callers need not check.
void KYNPathfindingControlComponent::DeleteCurrentPath()
{
    if (mCurrentPath != nullptr)
    {
        // A waypoint walk that ended on its own, left its tether or was cancelled still hands the next
        // walk the point it reached.
        mCurrentPath->SaveResumeState(this);
        mCurrentPath.reset();
    }
}

// Takes over a command without calling its Startup, unlike Start, and lets the old command save
// its resume point first.
void KYNPathfindingControlComponent::StartCommand(std::unique_ptr<PathMovement> command)
{
    StopCurrentPath();
    mCurrentPath = std::move(command);
}

void KYNPathfindingControlComponent::StopCurrentPath()
{
    DeleteCurrentPath();
}

// Ends the command and tells the owner which type it was. With ran false the command never got
// going, so it is dropped without saving a resume point and cannot disturb the one already stored.
void KYNPathfindingControlComponent::SendCancelled(bool ran)
{
    Cancelled cancelled;
    if (mCurrentPath != nullptr)
    {
        // The type name has to be read before the command is destroyed below.
        cancelled.pathType = mCurrentPath->GetTypeName();
    }
    if (ran)
    {
        DeleteCurrentPath();
    }
    else
    {
        mCurrentPath.reset();
    }
    // Sent last, once mCurrentPath is empty, so a handler that answers with a new command does not
    // have it deleted on return.
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(cancelled);
    }
}

// Follows the same order as SendCancelled: read the name, delete the command, then notify, so that
// the owner may start the next command from its Arrived handler.
void KYNPathfindingControlComponent::SendArrived()
{
    Arrived arrived;
    if (mCurrentPath != nullptr)
    {
        arrived.pathType = mCurrentPath->GetTypeName();
    }
    DeleteCurrentPath();
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(arrived);
    }
}

void KYNPathfindingControlComponent::ReportScriptError(const char* text) const
{
    KYNScriptSystem* system = KYNScriptSystem::GetInstance(&Table());
    if (system == nullptr)
    {
        // With no script system to report to, the text goes to the log.
        GetKynLogger().LogNarrow(text, 3);
        return;
    }
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // as it stands.
    KYNScript::ReportError(*system, nullptr, "%s", text);
}

// Installs the command and starts it from the message. Callers stop the old command beforehand,
// because the assignment here would destroy it without saving its resume point.
bool KYNPathfindingControlComponent::Start(std::unique_ptr<PathMovement> command, GameMessageBase& message,
                                           const char* error, bool cancelFirst)
{
    mCurrentPath = std::move(command);
    if (mCurrentPath->Startup(message))
    {
        return true;
    }
    // The flag sets only the order in which the owner's Cancelled message and the script error go
    // out; GoTo cancels first, the other callers report first.
    if (cancelFirst)
    {
        SendCancelled(false);
        ReportScriptError(error);
    }
    else
    {
        ReportScriptError(error);
        SendCancelled(false);
    }
    return false;
}

// Handles what concerns the component itself and offers the rest to the running command. Starting
// a command ends the previous one without any message to the owner.
bool KYNPathfindingControlComponent::iSendMessage(GameMessageBase& message)
{
    KYNGameObject* owner = GetOwner();
    PeLookAhead* probe = mLookAhead.get();
    switch (message.messageID)
    {
    case GetMovementInputValues::kID:
    {
        if (mCurrentPath != nullptr)
        {
            mCurrentPath->HandleMessage(message);
            return true;
        }
        // With no command the inputs are zeroed, so whatever the sender had in them cannot keep
        // the object moving.
        auto& inputs = static_cast<GetMovementInputValues&>(message);
        inputs.fDeltaRotationYaw = 0.0f;
        inputs.fDeltaVelocityLeft = 0.0f;
        inputs.fDeltaVelocityForward = 0.0f;
        inputs.bJump = false;
        return true;
    }
    case GoTo::kID:
        // A second GoTo changes the target of the running one instead of rebuilding it.
        if (mCurrentPath != nullptr && mCurrentPath->GetTypeName() == u"GoTo")
        {
            mCurrentPath->Retarget(message);
            return true;
        }
        StopCurrentPath();
        return Start(std::make_unique<PathGoToLocation>(owner, probe, mStandby), message, kGoToFailed, true);
    case FollowTarget::kID:
        StopCurrentPath();
        return Start(std::make_unique<PathFollowTarget>(owner, probe, mStandby), message, kFollowFailed,
                     false);
    case FaceTarget::kID:
        StopCurrentPath();
        return Start(std::make_unique<PathFaceTarget>(owner, probe, mStandby), message, kFaceFailed, false);
    case RotateByDegrees::kID:
        StopCurrentPath();
        return Start(std::make_unique<PathRotateDegrees>(owner, probe, mStandby), message, kRotateFailed,
                     false);
    case FollowWaypoints::kID:
    {
        // Must come before the new starting point is taken: stopping lets the old walk save the
        // point it reached, and that would otherwise overwrite the point given in this message.
        StopCurrentPath();
        auto& follow = static_cast<FollowWaypoints&>(message);
        if (follow.bUseNewPath)
        {
            followStartPoint = follow.newStartingPoint;
            followStartMode = kNewPathMode;
        }
        auto walk = std::make_unique<PathFollowWaypoints>(owner, nullptr, mStandby);
        // Keeps the concrete type at hand for StartFromMessage after ownership has moved to
        // mCurrentPath. The move comes first so that a failed start can still name its type in
        // Cancelled.
        PathFollowWaypoints* raw = walk.get();
        mCurrentPath = std::move(walk);
        if (raw->StartFromMessage(follow, followStartPoint, followStartMode))
        {
            return true;
        }
        ReportScriptError(kWaypointsFailed);
        SendCancelled(false);
        return false;
    }
    case EvadeTarget::kID:
    {
        // Evading gathers targets, so a further message adds to the running command and only a
        // different command is replaced.
        if (mCurrentPath == nullptr || mCurrentPath->GetTypeName() != u"EvadeTarget")
        {
            StopCurrentPath();
            mCurrentPath = std::make_unique<PathEvadeTargets>(owner, probe, mStandby);
        }
        // The cast holds because the block above has just made sure that the command is an evade.
        if (static_cast<PathEvadeTargets&>(*mCurrentPath).Add(static_cast<EvadeTarget&>(message)))
        {
            return true;
        }
        // A failed add ends the whole evade, including targets added earlier.
        ReportScriptError(kEvadeFailed);
        SendCancelled();
        return false;
    }
    case SetTetherPoint::kID:
    {
        const auto& tether = static_cast<SetTetherPoint&>(message);
        mTetherPoint = tether.tetherPt;
        mTetherRadius = tether.radius;
        return true;
    }
    case GetTetherPoint::kID:
    {
        auto& tether = static_cast<::GetTetherPoint&>(message);
        tether.tetherPt = mTetherPoint;
        tether.radius = mTetherRadius;
        return true;
    }
    case ReloadScript::kID:
        // Deleted before the resets below, since deleting saves a resume point that a reloaded
        // script should not inherit.
        DeleteCurrentPath();
        followStartPoint = kNoStartPoint;
        followStartMode = kNoStartMode;
        return true;
    case EnterStandbyMode::kID:
        EnterStandby();
        return true;
    case LeaveStandbyMode::kID:
        LeaveStandby();
        return true;
    case StopPathing::kID:
        StopCurrentPath();
        return true;
    default:
        // Without a command these messages count as unhandled.
        return mCurrentPath != nullptr && mCurrentPath->HandleMessage(message);
    }
}

// The flag reaches later commands through their constructors; the one already running has to be
// switched here.
void KYNPathfindingControlComponent::EnterStandby()
{
    mStandby = true;
    if (mCurrentPath != nullptr)
    {
        mCurrentPath->SetInstant(true);
    }
}

void KYNPathfindingControlComponent::LeaveStandby()
{
    mStandby = false;
    if (mCurrentPath != nullptr)
    {
        mCurrentPath->SetInstant(false);
    }
}

// Compares squared lengths to avoid a square root. The edge itself is outside: with a radius of
// 10, a squared distance of 99 passes and 100 does not. A radius at or below kNoTether means there
// is no limit.
bool KYNPathfindingControlComponent::WithinTether() const
{
    if (mTetherRadius <= kNoTether)
    {
        return true;
    }
    ::GetPosition where;
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(where);
    }
    return (where.pos - mTetherPoint).SqrLength() < mTetherRadius * mTetherRadius;
}

// Steps the command and acts on its status. Several branches delete the command, so nothing after
// the switch may use it.
void KYNPathfindingControlComponent::Run(uint32_t timeMs, float frameTime)
{
    PerfProfileScope scope("KYNPathfindingControlComponent::Run");
    if (mCurrentPath == nullptr)
    {
        return;
    }
    const int32_t status = mCurrentPath->Run(timeMs, frameTime);
    switch (status)
    {
    case PathMovement::kArrived:
        // An arrival outside the tether is not reported, and the command stays in place for the
        // next frame.
        if (WithinTether())
        {
            mCurrentPath->Reset();
            SendArrived();
        }
        mStuckTime = 0.0f;
        break;
    case PathMovement::kFailed:
        mCurrentPath->Reset();
        SendCancelled();
        mStuckTime = 0.0f;
        break;
    case PathMovement::kRunningTethered:
        if (!WithinTether())
        {
            // Deleted before the message goes out, so a handler can start a new command at once.
            // The owner hears LeftTetherRadius here and not Cancelled.
            DeleteCurrentPath();
            LeftTetherRadius left;
            GetOwner()->iSendMessage(left);
        }
        break;
    case PathMovement::kNotMoving:
        // Adds up the time spent without movement. Once it passes kStuckTime the owner is told and
        // the count starts again, so a command that stays stuck reports repeatedly; it is not
        // ended here.
        mStuckTime += frameTime;
        if (mStuckTime > kStuckTime)
        {
            PathStuck stuck;
            GetOwner()->iSendMessage(stuck);
            mStuckTime = 0.0f;
        }
        break;
    // Ends the command like an arrival, but sends the owner nothing.
    case PathMovement::kFinishedQuietly:
        mCurrentPath->Reset();
        DeleteCurrentPath();
        mStuckTime = 0.0f;
        break;
    case PathMovement::kStoppedEvading:
    {
        StoppedEvading stopped;
        // Read before the command is deleted on the next line.
        stopped.pathType = mCurrentPath->GetTypeName();
        DeleteCurrentPath();
        GetOwner()->iSendMessage(stopped);
        break;
    }
    default:
        // Any other status counts as progress and clears the stuck time.
        mStuckTime = 0.0f;
        break;
    }
}
