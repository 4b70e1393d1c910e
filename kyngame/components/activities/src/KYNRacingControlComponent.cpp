/*
 * Tracks racers around a looped track of waypoint planes: it counts and times laps, ranks the
 * field and reports cars that go the wrong way or leave the track. User messages fill and empty
 * the roster, and Run drives a step that refreshes car positions, tests them against the planes,
 * then recomputes distances and ranks. Results go out as messages to the owning object, whose
 * listeners may remove racers in the middle of a step. A shared walk depth therefore keeps removed
 * records alive until the outermost walk has ended.
 */
#include "kyngame/components/activities/KYNRacingControlComponent.h"

#include "kyngame/KYNGameObject.h"

#include "gamemessages/ActivityTimerGet.h"
#include "gamemessages/AddActivityUser.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetName.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/RacingPlayerCrossedFinishLine.h"
#include "gamemessages/RacingPlayerOutOfTrackBounds.h"
#include "gamemessages/RacingPlayerRankChanged.h"
#include "gamemessages/RacingPlayerWrongWayStatusChanged.h"
#include "gamemessages/RacingResetPlayerToLastReset.h"
#include "gamemessages/RacingSetPlayerResetInfo.h"
#include "gamemessages/RemoveActivityUser.h"
#include "gamemessages/SetActivityUserData.h"
#include "gamemessages/SetCurrentPath.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "gamemessages/VehicleGetSpawnHeight.h"
#include "kyngame/KYNMsg5004.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/KYNLevel.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "kynphysics/PhysicsCheckSphereAgainstBoxMsg.h"
#include "kynutil/GFxValue.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynMath.h"
#include "kynutil/PerfProfiler.h"

#include <algorithm>
#include <cmath>

namespace
{
// Holds the walk depth up while racer records may be removed under it; the end runs when it goes.
template <typename End> class WalkScope
{
public:
    // The constructor only raises the depth; the callable has to lower it, as EndWalk does.
    // Copying is barred because a second destructor would lower the depth twice for one raise.
    WalkScope(int32_t& depth, End end) : mEnd(std::move(end)) { ++depth; }
    ~WalkScope() { mEnd(); }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    End mEnd;
};

NiPoint3 PlaneCenter(const LevelPathWaypoint& waypoint)
{
    NiPoint3 center;
    PointAlongYAxis(center, waypoint.GetRotation(), waypoint.GetPosition(), waypoint.GetPlaneHeight());
    return center;
}
} // namespace

KYNRacingControlComponent::KYNRacingControlComponent(int32_t componentID, KYNInterfaceTable* table)
    : KYNBasicActivityComponent(componentID, table)
{
}

KYNRacingControlComponent::~KYNRacingControlComponent()
{
    mPlayers.clear();
}

void KYNRacingControlComponent::Startup(KYNGameObject* owner)
{
    KYNBasicActivityComponent::Startup(owner);
    if (!KYNLevel::IsQMActive())
    {
        // The activity registered the user messages already; registering them again only makes sure they
        // reach this component, once.
        static const AddActivityUser addUser;
        static const RemoveActivityUser removeUser;
        static const SetCurrentPath path;
        static const SetActivityUserData userData;
        static const RacingResetPlayerToLastReset reset;
        RegisterMessage(&addUser, nullptr, true);
        RegisterMessage(&removeUser, nullptr, true);
        RegisterMessage(path, &KYNRacingControlComponent::msgSetCurrentPath, true);
        RegisterMessage(&userData, nullptr, true);
        RegisterMessage(reset, &KYNRacingControlComponent::msgRacingResetPlayerToLastReset, true);
    }
    static const GetObjectReportInfo report;
    RegisterMessage(report, &KYNRacingControlComponent::msgGetObjectReportInfo, true);
}

bool KYNRacingControlComponent::iSendMessage(GameMessageBase& message)
{
    // The roster changes first and the base class gets the message afterwards in every case, so
    // base handling runs with the racer already added, removed or given a car.
    switch (message.messageID)
    {
    case AddActivityUser::kID:
    {
        const KYNOBJID id = static_cast<AddActivityUser&>(message).userID;
        if (id != 0)
        {
            AddPlayer(id);
            Activate();
        }
        break;
    }
    case RemoveActivityUser::kID:
        RemovePlayer(static_cast<RemoveActivityUser&>(message).userID);
        break;
    case SetActivityUserData::kID:
    {
        auto& data = static_cast<SetActivityUserData&>(message);
        // A car id that is zero or the user's own is logged and dropped, and the racer keeps the
        // car it had. Racers whose vehicleID is 0 are left out of position and plane checks.
        if (data.controlledID == data.userID || data.controlledID == 0)
        {
            GetKynLogger().LogF(3, u"Invalid IDs passed for player/vehicle.");
        }
        else if (RacingPlayerInfo* racer = Player(data.userID))
        {
            racer->vehicleID = data.controlledID;
        }
        break;
    }
    default:
        break;
    }
    return KYNBasicActivityComponent::iSendMessage(message);
}

RacingPlayerInfo* KYNRacingControlComponent::Player(KYNOBJID id) const
{
    // The pointer is borrowed from the map. A racer already removed yields null here even while
    // its record lives on in mRemovedPlayers, and a pointer held across a message stays usable
    // only under a walk.
    auto found = mPlayers.find(id);
    return found != mPlayers.end() ? found->second.get() : nullptr;
}

const RacingPlayerInfo* KYNRacingControlComponent::FindPlayer(KYNOBJID id) const
{
    return Player(id);
}

void KYNRacingControlComponent::AddPlayer(KYNOBJID id)
{
    if (mPlayers.count(id) != 0)
    {
        return;
    }
    const uint32_t rank = static_cast<uint32_t>(mPlayers.size()) + 1;
    mPlayers.emplace(id, std::make_unique<RacingPlayerInfo>(id, rank));
}

void KYNRacingControlComponent::RemovePlayer(KYNOBJID id)
{
    auto found = mPlayers.find(id);
    if (found == mPlayers.end())
    {
        return;
    }
    if (mWalkDepth > 0)
    {
        // A listener removed the racer while a walk may still reach it: the record lives until the walk
        // ends, and the ranks are recomputed then.
        found->second->removed = true;
        // Ownership moves out before the erase, which would otherwise destroy the record; its
        // address stays the same, so references held further up the call chain remain valid.
        mRemovedPlayers.push_back(std::move(found->second));
        mPlayers.erase(found);
        mRanksPending = !mPlayers.empty();
    }
    else
    {
        mPlayers.erase(found);
        if (!mPlayers.empty())
        {
            UpdateDistancesAndRanks();
        }
    }
    if (mPlayers.empty())
    {
        Deactivate();
    }
}

std::vector<KYNOBJID> KYNRacingControlComponent::SnapshotIDs() const
{
    std::vector<KYNOBJID> ids;
    ids.reserve(mPlayers.size());
    for (const auto& entry : mPlayers)
    {
        ids.push_back(entry.first);
    }
    return ids;
}

void KYNRacingControlComponent::EndWalk()
{
    if (--mWalkDepth > 0)
    {
        return;
    }
    mRemovedPlayers.clear();
    if (mRanksPending)
    {
        // The flag is cleared first because UpdateDistancesAndRanks opens a walk of its own and
        // comes back here; a flag still set would start the ranking again without end. A removal
        // during that pass sets it anew and earns one more pass.
        mRanksPending = false;
        if (!mPlayers.empty())
        {
            UpdateDistancesAndRanks();
        }
    }
}

void KYNRacingControlComponent::Announce(GameMessageBase& message)
{
    // The message goes by reference, so a listener can write an answer into it, which is how
    // CompleteLap gets its time. Callers hold a walk and test the removed flag before going on
    // with a record.
    if (GetOwner() != nullptr)
    {
        GetOwner()->iSendMessage(message);
    }
}

KYNOBJID KYNRacingControlComponent::getLocalPlayerID()
{
    if (mLocalPlayerID == 0)
    {
        KYNMsg5004 local;
        Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &local, KYN_MSG_SITE);
        mLocalPlayerID = local.localCharacterID;
    }
    return mLocalPlayerID;
}

const LevelPath* KYNRacingControlComponent::AskPath() const
{
    LevelGetPathByNameMsg ask;
    ask.name = mTrackPathName;
    ask.path = nullptr;
    Table().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &ask, KYN_MSG_SITE);
    return ask.path;
}

void KYNRacingControlComponent::SetTrackPath(const LevelPath* path)
{
    mTrackPath = path;
    if (path != nullptr && path->GetWaypointCount() > 0)
    {
        mTotalTrackPathWeight = path->GetWaypoint(0)->GetDistanceToEnd();
    }
}

bool KYNRacingControlComponent::SetupPath()
{
    if (mTrackPathName.empty())
    {
        return false;
    }
    if (const LevelPath* path = AskPath())
    {
        SetTrackPath(path);
    }
    return mTrackPath != nullptr;
}

bool KYNRacingControlComponent::msgSetCurrentPath(GameMessageBase& message)
{
    const std::u16string& name = static_cast<SetCurrentPath&>(message).pathName;
    if (name.empty() || name == mTrackPathName)
    {
        return true;
    }
    mTrackPathName = name;
    if (const LevelPath* path = AskPath())
    {
        SetTrackPath(path);
        if (!mPlayers.empty())
        {
            Activate();
        }
    }
    return true;
}

uint32_t KYNRacingControlComponent::LastIndex() const
{
    // Zero covers no path, an empty one and a single plane alike, and tells LapLength that there
    // is no closing leg. Five planes give 4.
    const uint32_t count = mTrackPath != nullptr ? mTrackPath->GetWaypointCount() : 0;
    return count > 1 ? count - 1 : 0;
}

bool KYNRacingControlComponent::IsValidPlane(uint32_t index) const
{
    return mTrackPath != nullptr && index < mTrackPath->GetWaypointCount();
}

uint32_t KYNRacingControlComponent::NextPlane(uint32_t index) const
{
    // On a track of five planes, 3 leads to 4 and 4 wraps to 0; PreviousPlane is the mirror, with
    // 0 wrapping to 4.
    return index < LastIndex() ? index + 1 : 0;
}

uint32_t KYNRacingControlComponent::PreviousPlane(uint32_t index) const
{
    return index > 0 ? index - 1 : LastIndex();
}

double KYNRacingControlComponent::LapLength() const
{
    // Waypoint 0's weight runs to the last plane; the last plane's runs from it back to the start.
    const uint32_t last = LastIndex();
    // For three planes with legs of 100, 100 and a closing leg of 50, waypoint 0 holds 200 and
    // waypoint 2 holds 50, which makes a lap of 250.
    double length = mTotalTrackPathWeight;
    if (last > 0)
    {
        length += mTrackPath->GetWaypoint(last)->GetDistanceToEnd();
    }
    return length;
}

void KYNRacingControlComponent::Run(uint32_t timeMs, float frameTime)
{
    KYNBasicActivityComponent::Run(timeMs, frameTime);
    if (!IsActivityActive() || (mTrackPath == nullptr && !SetupPath()))
    {
        return;
    }
    GetPerfProfiler().PushScope("KYNRacingControlComponent::Run");
    mUpdateClock += frameTime;
    // At most one step runs per frame. The remainder is carried over, so a frame as long as three
    // steps runs one now and leaves two to be worked off on the frames that follow.
    if (mUpdateClock >= kStepSeconds)
    {
        mUpdateClock -= kStepSeconds;
        ProcessStep();
    }
    GetPerfProfiler().PopScope();
}

void KYNRacingControlComponent::ProcessStep()
{
    // The order matters: plane tests read the fresh positions, and ranks read the laps and planes
    // those tests record. The scope spans all three stages, so a ranking made pending by a removal
    // waits until the last one is done.
    WalkScope walk(mWalkDepth, [this] { EndWalk(); });
    ProcessVehiclePositions();
    ProcessPlaneCollisions();
    UpdateDistancesAndRanks();
}

void KYNRacingControlComponent::ProcessVehiclePositions()
{
    KYNInterfaceTable& table = Table();
    // The cars answer through the game-object interface, where anything may happen; the walk goes over the
    // racers there were when it began.
    const std::vector<KYNOBJID> ids = SnapshotIDs();
    for (KYNOBJID id : ids)
    {
        RacingPlayerInfo* found = Player(id);
        if (found == nullptr || found->vehicleID == 0)
        {
            continue;
        }
        // Either message below may remove this racer, yet the reference holds because ProcessStep
        // has a walk open; this method opens none itself.
        RacingPlayerInfo& racer = *found;
        GameMsgWrapper<GetPosition> position(racer.vehicleID);
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &position, KYN_MSG_SITE);
        GameMsgWrapper<GetRotation> rotation(racer.vehicleID);
        table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &rotation, KYN_MSG_SITE);
        NiPoint3 up;
        QuatGetYAxis(up, NiQuaternion(rotation.msg.w, rotation.msg.x, rotation.msg.y, rotation.msg.z));
        racer.trackedPosition = position.msg.pos + up * kTrackedHeight;
    }
}

// Two results come back: side is the plain side of the plane, the return value is the side once
// the position is accepted as on the track. NONE with ON means undecided and stops the caller's
// loop quietly; NONE with FRONT or BACK means out of bounds.
int32_t KYNRacingControlComponent::TestPlane(uint32_t index, const NiPoint3& position, int32_t& side)
{
    const LevelPathWaypoint* plane = mTrackPath != nullptr ? mTrackPath->GetWaypoint(index) : nullptr;
    side = SIDE_ON;
    if (plane == nullptr)
    {
        return SIDE_NONE;
    }
    int32_t accepted = SIDE_NONE;
    RectangleSide(plane->GetRotation(), plane->GetPosition(), plane->GetPlaneWidth(), plane->GetPlaneHeight(),
                  position, side, accepted);
    if (accepted != SIDE_NONE || (side != SIDE_FRONT && side != SIDE_BACK))
    {
        return accepted;
    }
    // Outside the rectangle: the car may still be inside the corridor between this plane and the one it
    // drives towards.
    const uint32_t neighbourIndex = side == SIDE_FRONT ? NextPlane(index) : PreviousPlane(index);
    const LevelPathWaypoint* neighbour = mTrackPath->GetWaypoint(neighbourIndex);
    if (neighbour == nullptr)
    {
        return accepted;
    }
    // The four corners of each plane give the eight points of the corridor. When a sphere around
    // the position overlaps it, the plain side becomes the accepted one.
    NiPoint3 corners[8];
    RectangleCorners(plane->GetRotation(), PlaneCenter(*plane), plane->GetPlaneHeight(),
                     plane->GetPlaneWidth(), corners);
    RectangleCorners(neighbour->GetRotation(), PlaneCenter(*neighbour), neighbour->GetPlaneHeight(),
                     neighbour->GetPlaneWidth(), corners + 4);
    PhysicsCheckSphereAgainstBoxMsg corridor;
    corridor.points = corners;
    corridor.pointCount = 8;
    corridor.center = position;
    corridor.radius = kCorridorRadius;
    Table().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &corridor, KYN_MSG_SITE);
    return corridor.overlaps ? side : SIDE_NONE;
}

void KYNRacingControlComponent::ProcessPlaneCollisions()
{
    WalkScope walk(mWalkDepth, [this] { EndWalk(); });
    // The walk goes by id over the racers there were when it began: a listener may remove racers.
    const std::vector<KYNOBJID> ids = SnapshotIDs();
    for (KYNOBJID id : ids)
    {
        const RacingPlayerInfo* racer = Player(id);
        if (racer != nullptr && racer->vehicleID != 0 && racer->lastPlanePassed != racer->upcomingPlane)
        {
            ProcessRacer(id);
        }
    }
}

// The first loop undoes planes the car has backed over, the second advances over planes passed
// going forward. A racer that reversed or was out of bounds in the first loop does not enter the
// second, so one step reports out of bounds at most once.
void KYNRacingControlComponent::ProcessRacer(KYNOBJID id)
{
    RacingPlayerInfo* racer = Player(id);
    // One step crosses each plane of the track at most once, whichever way the planes face.
    const uint32_t budget = mTrackPath != nullptr ? mTrackPath->GetWaypointCount() : 0;
    uint32_t crossed = 0;
    bool goOn = true;
    while (racer != nullptr && !racer->removed && crossed < budget)
    {
        const uint32_t plane = racer->lastPlanePassed;
        if (!IsValidPlane(plane))
        {
            break;
        }
        int32_t side = SIDE_ON;
        const int32_t accepted = TestPlane(plane, racer->trackedPosition, side);
        if (accepted == SIDE_NONE && side == SIDE_ON)
        {
            break;
        }
        if (accepted == SIDE_NONE)
        {
            goOn = false;
            RacingPlayerOutOfTrackBounds out;
            out.playerID = id;
            Announce(out);
            break;
        }
        if (accepted != SIDE_BACK)
        {
            break;
        }
        // Back across the plane passed last.
        goOn = false;
        // Plane 0 is the lap boundary. Backing over it from lap 0 gives -1, which is why
        // currentLap is signed; furthestLap keeps its value.
        if (plane == 0)
        {
            --racer->currentLap;
        }
        // With five planes, last 3 and upcoming 4, backing over 3 leaves upcoming 3 and last 2,
        // and the loop then tests plane 2.
        racer->upcomingPlane = plane;
        racer->lastPlanePassed = PreviousPlane(plane);
        ++crossed;
        CountReverse(*racer);
    }
    while (goOn && racer != nullptr && !racer->removed && crossed < budget)
    {
        const uint32_t plane = racer->upcomingPlane;
        if (!IsValidPlane(plane))
        {
            break;
        }
        int32_t side = SIDE_ON;
        const int32_t accepted = TestPlane(plane, racer->trackedPosition, side);
        if (accepted == SIDE_NONE && side != SIDE_ON)
        {
            RacingPlayerOutOfTrackBounds out;
            out.playerID = id;
            Announce(out);
            break;
        }
        if (accepted != SIDE_FRONT)
        {
            break;
        }
        ++crossed;
        // Worked out before currentLap changes. On five planes a racer with currentLap and
        // furthestLap 2 completes the lap if its furthest and last planes are both 4. One that
        // backed over the start has currentLap 1, so crossing again restores 2 without counting a
        // lap.
        const bool completesLap = plane == 0 && racer->furthestPlaneThisLap == racer->lastPlanePassed &&
                                  racer->currentLap >= 0 &&
                                  racer->furthestLap == static_cast<uint32_t>(racer->currentLap);
        if (plane == 0)
        {
            ++racer->currentLap;
        }
        racer->lastPlanePassed = plane;
        // Progress is recorded on the furthest lap, not on one the racer has fallen back to. In
        // the completing case currentLap is already 3 while furthestLap stays 2 until CompleteLap
        // runs, hence the added 1. The 64-bit casts keep a currentLap of -1 from turning into a
        // huge unsigned number.
        if ((plane > racer->furthestPlaneThisLap || plane == 0) &&
            static_cast<int64_t>(racer->currentLap) ==
                static_cast<int64_t>(racer->furthestLap) + (completesLap ? 1 : 0))
        {
            racer->furthestPlaneThisLap = plane;
            // The reset plane moves only at waypoints marked for it, so it can lag behind: past
            // planes 2, 3 and 4 with just 2 marked, a reset goes back to 2.
            if (mTrackPath->GetWaypoint(plane)->GetResetPoint())
            {
                racer->furthestResetPlane = plane;
            }
        }
        racer->upcomingPlane = NextPlane(plane);
        if (completesLap)
        {
            CompleteLap(*racer);
        }
        if (!racer->removed)
        {
            ResetReverse(*racer);
        }
    }
}

void KYNRacingControlComponent::CompleteLap(RacingPlayerInfo& racer)
{
    // The timer is addressed by the racer's name with a fixed suffix, and the answer is read from
    // the same message once Announce returns. If a listener removes the racer meanwhile, the lap
    // is not counted.
    ActivityTimerGet lapTime;
    lapTime.name = RacerName(racer.playerID) + u"_LapTime";
    Announce(lapTime);
    if (racer.removed)
    {
        return;
    }
    const float time = lapTime.timeElapsed;
    // Zero stands for no lap yet. Laps of 62, 60 and 65 leave a best of 62, then 60, and 60 again,
    // with a total of 187.
    if (racer.bestLapTime == 0.0f || racer.bestLapTime > time)
    {
        racer.bestLapTime = time;
    }
    racer.totalLapTime += time;
    RacingPlayerCrossedFinishLine crossed;
    crossed.playerID = racer.playerID;
    crossed.oldLap = racer.furthestLap;
    crossed.newLap = racer.furthestLap + 1;
    // Raised before the announcement, so a listener that looks the racer up sees the new lap. A
    // furthestLap of 2 is sent as old 2 and new 3.
    ++racer.furthestLap;
    Announce(crossed);
}

std::u16string KYNRacingControlComponent::RacerName(KYNOBJID id) const
{
    GameMsgWrapper<GetName> name(id);
    Table().SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &name, KYN_MSG_SITE);
    return name.msg.name;
}

void KYNRacingControlComponent::CountReverse(RacingPlayerInfo& racer)
{
    if (racer.playerID != getLocalPlayerID())
    {
        return;
    }
    // Testing for exactly 2 sends the warning once: the third and later planes in a row raise the
    // count silently.
    if (++racer.consecutivePlanesInReverse == 2)
    {
        RacingPlayerWrongWayStatusChanged wrongWay;
        wrongWay.playerID = racer.playerID;
        wrongWay.bGoingWrongWay = true;
        Announce(wrongWay);
    }
}

void KYNRacingControlComponent::ResetReverse(RacingPlayerInfo& racer)
{
    if (racer.playerID != getLocalPlayerID())
    {
        return;
    }
    // Read before the count is cleared, so the all-clear goes out when the count had reached the
    // warning level; a single plane in reverse ends without a message.
    const bool wasWrongWay = racer.consecutivePlanesInReverse >= 2;
    racer.consecutivePlanesInReverse = 0;
    if (wasWrongWay)
    {
        RacingPlayerWrongWayStatusChanged wrongWay;
        wrongWay.playerID = racer.playerID;
        wrongWay.bGoingWrongWay = false;
        Announce(wrongWay);
    }
}

void KYNRacingControlComponent::UpdateDistancesAndRanks()
{
    if (mTrackPath == nullptr)
    {
        return;
    }
    WalkScope walk(mWalkDepth, [this] { EndWalk(); });
    const uint32_t last = LastIndex();
    const double lapLength = LapLength();
    const double lastToStart = last > 0 ? mTrackPath->GetWaypoint(last)->GetDistanceToEnd() : 0.0;
    // The first loop sends no messages, so it can walk the map itself. The second one does, which
    // is why it goes over pointers: a removal then changes the map but not the records, which the
    // open walk keeps alive.
    std::vector<RacingPlayerInfo*> order;
    order.reserve(mPlayers.size());
    for (auto& entry : mPlayers)
    {
        RacingPlayerInfo& racer = *entry.second;
        // Measured from the furthest plane rather than the upcoming one, so backing up over planes
        // does not shift the target.
        const uint32_t plane = NextPlane(racer.furthestPlaneThisLap);
        if (const LevelPathWaypoint* waypoint = mTrackPath->GetWaypoint(plane))
        {
            NiPoint3 normal;
            QuatGetZAxis(normal, waypoint->GetRotation());
            NiPoint3 projected;
            ProjectOntoPlane(projected, normal, PlaneCenter(*waypoint), racer.trackedPosition);
            // What is left of the lap: to the plane, then along the track from it back to the start. Waypoint
            // k's weight alone, against waypoint 0's weight as the lap, would count the leg from the last
            // plane to the start twice for k = 0 and not at all elsewhere: a racer just past the last plane
            // would drop by about a lap and fall to the back of the ranking until it crossed the finish.
            double remaining = (projected - racer.trackedPosition).Length();
            // With legs of 100, 100 and 50 and a car 30 short of the plane, plane 1 gives 30 + 100
            // + 50 = 180, plane 2 gives 30 + 50 = 80, and plane 0 gives 30 alone, as the lap ends
            // there.
            if (plane > 0)
            {
                remaining += waypoint->GetDistanceToEnd();
                if (plane < last)
                {
                    remaining += lastToStart;
                }
            }
            racer.lapDistanceRemaining = static_cast<float>(remaining);
        }
        // On that lap of 250, 180 remaining is a progress of 70 with furthestLap 0 and 320 with
        // furthestLap 1.
        racer.totalProgress = (static_cast<double>(racer.furthestLap) + 1.0) * lapLength -
                              static_cast<double>(racer.lapDistanceRemaining);
        order.push_back(&racer);
    }
    // Rank 1 goes to the racer least far along, the order the race scripts read; equal progress keeps the
    // ascending ids. No part of the client shows the rank itself.
    std::stable_sort(order.begin(), order.end(),
                     [](const RacingPlayerInfo* a, const RacingPlayerInfo* b)
                     { return a->totalProgress < b->totalProgress; });
    for (size_t i = 0; i < order.size(); ++i)
    {
        RacingPlayerInfo& racer = *order[i];
        const uint32_t rank = static_cast<uint32_t>(i + 1);
        // A racer removed during this loop still takes up its place, so those after it keep
        // numbers counted with it; the pending pass at the end of the walk closes the gap.
        // Unchanged ranks send nothing.
        if (racer.removed || racer.rank == rank)
        {
            continue;
        }
        RacingPlayerRankChanged changed;
        changed.playerID = racer.playerID;
        changed.oldRank = racer.rank;
        changed.newRank = rank;
        racer.rank = rank;
        Announce(changed);
    }
}

bool KYNRacingControlComponent::msgRacingResetPlayerToLastReset(GameMessageBase& message)
{
    const KYNOBJID id = static_cast<RacingResetPlayerToLastReset&>(message).playerID;
    RacingPlayerInfo* racer = Player(id);
    if (mTrackPath == nullptr || racer == nullptr || !IsValidPlane(racer->furthestResetPlane))
    {
        return true;
    }
    WalkScope walk(mWalkDepth, [this] { EndWalk(); });
    const uint32_t plane = racer->furthestResetPlane;
    const LevelPathWaypoint& waypoint = *mTrackPath->GetWaypoint(plane);
    racer->lastPlanePassed = plane;
    // Progress can go down here: on five planes with 4 reached and a reset at 2, the furthest
    // plane becomes 2 and the upcoming one 3. Setting currentLap to furthestLap undoes any
    // reversing over the start.
    racer->furthestPlaneThisLap = plane;
    racer->upcomingPlane = NextPlane(plane);
    racer->currentLap = static_cast<int32_t>(racer->furthestLap);
    racer->trackedPosition = waypoint.GetPosition();
    ResetReverse(*racer);
    // The record above is reset for any racer, but the car itself is moved and the result
    // announced just for the local player.
    if (racer->removed || id != getLocalPlayerID())
    {
        return true;
    }
    KYNInterfaceTable& table = Table();
    GameMsgWrapper<VehicleGetSpawnHeight> height(racer->vehicleID);
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &height, KYN_MSG_SITE);
    NiPoint3 up;
    QuatGetYAxis(up, waypoint.GetRotation());
    GameMsgWrapper<SetPosition> move(racer->vehicleID);
    move.msg.pos = waypoint.GetPosition() + up * height.msg.fHeight;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &move, KYN_MSG_SITE);
    const NiQuaternion& rotation = waypoint.GetRotation();
    GameMsgWrapper<SetRotation> turn(racer->vehicleID);
    turn.msg.w = rotation.m_fW;
    turn.msg.x = rotation.m_fX;
    turn.msg.y = rotation.m_fY;
    turn.msg.z = rotation.m_fZ;
    table.SendInterfaceMessage(KYN_INTERFACE_GAMEOBJ, &turn, KYN_MSG_SITE);
    // The vehicle messages may have removed the racer, in which case no reset is announced.
    if (racer->removed)
    {
        return true;
    }
    RacingSetPlayerResetInfo info;
    info.playerID = id;
    info.furthestResetPlane = plane;
    info.upcomingPlane = racer->upcomingPlane;
    info.currentLap = racer->currentLap;
    Announce(info);
    return true;
}

bool KYNRacingControlComponent::msgGetObjectReportInfo(GameMessageBase& message)
{
    GFxValue* info = static_cast<GetObjectReportInfo&>(message).info;
    if (info == nullptr)
    {
        return true;
    }
    GFxValue& report = info->GetOrCreateMember("Racing Control");
    report.GetOrCreateMember("Component ID").SetNumber(kComponentType);
    report.GetOrCreateMember("Total Track Path Weight").SetNumber(mTotalTrackPathWeight);
    report.GetOrCreateMember("Track Path Name").SetStringW(mTrackPathName.c_str());
    report.GetOrCreateMember("Is Path Loaded?").SetBoolean(mTrackPath != nullptr);
    if (mPlayers.empty())
    {
        report.GetOrCreateMember("No players currently in race").SetString("");
        return true;
    }
    GFxValue& players = report.GetOrCreateMember("Players In Race");
    for (const auto& entry : mPlayers)
    {
        const RacingPlayerInfo& racer = *entry.second;
        const std::u16string name = RacerName(racer.playerID);
        // The id in the label keeps two racers of the same name in separate records, since a
        // member that exists already would be reused.
        const std::string label =
            std::string(name.begin(), name.end()) + ": " + std::to_string(racer.playerID);
        GFxValue& record = players.GetOrCreateMember(label.c_str());
        record.GetOrCreateMember("Vehicle ID").SetString(std::to_string(racer.vehicleID).c_str());
        record.GetOrCreateMember("Rank").SetUInt(racer.rank);
        record.GetOrCreateMember("Last plane passed").SetUInt(racer.lastPlanePassed);
        record.GetOrCreateMember("Upcoming plane").SetUInt(racer.upcomingPlane);
        record.GetOrCreateMember("Furthest reset plane").SetUInt(racer.furthestResetPlane);
        record.GetOrCreateMember("Furthest plane this lap").SetUInt(racer.furthestPlaneThisLap);
        record.GetOrCreateMember("Consecutive planes in reverse").SetUInt(racer.consecutivePlanesInReverse);
        record.GetOrCreateMember("Current lap").SetInt(racer.currentLap);
        record.GetOrCreateMember("Furthest lap").SetUInt(racer.furthestLap);
        record.GetOrCreateMember("Lap distance remaining").SetNumber(racer.lapDistanceRemaining);
        record.GetOrCreateMember("Total distance (progress)").SetNumber(racer.totalProgress);
    }
    return true;
}
