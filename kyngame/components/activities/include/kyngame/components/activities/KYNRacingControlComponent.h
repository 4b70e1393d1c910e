#pragma once

#include "kyngame/components/activities/KYNBasicActivityComponent.h"

#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LevelPath;
class LevelPathWaypoint;

// One racer of a race: its car, its place on the track and its lap times.
struct RacingPlayerInfo
{
    RacingPlayerInfo(KYNOBJID player, uint32_t startRank) : playerID(player), rank(startRank) {}

    KYNOBJID playerID;
    KYNOBJID vehicleID = 0;
    uint32_t rank;
    uint32_t lastPlanePassed = 0;
    uint32_t upcomingPlane = 1;
    uint32_t furthestResetPlane = 0;
    uint32_t furthestPlaneThisLap = 0;
    uint32_t furthestLap = 0;
    uint32_t consecutivePlanesInReverse = 0;
    int32_t currentLap = 0;
    float lapDistanceRemaining = 0.0f;
    double totalProgress = 0.0;
    NiPoint3 trackedPosition = NiPoint3::ZERO;
    float bestLapTime = 0.0f;
    float totalLapTime = 0.0f;
    // Set when the record left the racers while a walk over them may still reach it.
    bool removed = false;
};

// The control object of a race (component type 71): follows every racer's car across the racing planes of
// the track path, keeps its laps, reset plane, wrong-way count, distance and progress, ranks the racers, and
// tells its own object of each crossing, lap, rank change, wrong way and leaving the track; it puts the local
// player's car back on its last reset plane on request.
class KYNRacingControlComponent : public KYNBasicActivityComponent
{
public:
    static constexpr int32_t kComponentType = 71;
    static constexpr float kStepSeconds = 0.1f;
    // How far above the car's origin, along its up axis, the plane tests take it.
    static constexpr float kTrackedHeight = 4.0f;
    static constexpr float kCorridorRadius = 15.0f;

    // Plane test results: the side of the plane's rectangle the point is on, 0 for outside it.
    enum Side : int32_t
    {
        SIDE_NONE = 0,
        SIDE_FRONT = 1,
        SIDE_BACK = 2,
        SIDE_ON = 3,
    };

    using PlayerMap = std::map<KYNOBJID, std::unique_ptr<RacingPlayerInfo>>;

    // The registry's component id serves as the activity id too. Null table: the owner's.
    explicit KYNRacingControlComponent(int32_t componentID, KYNInterfaceTable* table = nullptr);
    ~KYNRacingControlComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;

    // One processing step: the cars' positions, their plane crossings, then distances and ranks.
    void ProcessStep();
    void ProcessVehiclePositions();
    void ProcessPlaneCollisions();
    void UpdateDistancesAndRanks();
    bool SetupPath();
    KYNOBJID getLocalPlayerID();

    // The accepted side of the tracked position against plane index of the track (its side before the
    // rectangle test in side); the corridor to the neighbouring plane counts as inside.
    int32_t TestPlane(uint32_t index, const NiPoint3& position, int32_t& side);

    const PlayerMap& GetPlayers() const { return mPlayers; }
    const RacingPlayerInfo* FindPlayer(KYNOBJID id) const;
    float GetTotalTrackPathWeight() const { return mTotalTrackPathWeight; }
    float GetUpdateClock() const { return mUpdateClock; }
    const LevelPath* GetTrackPath() const { return mTrackPath; }

private:
    bool msgSetCurrentPath(GameMessageBase& message);
    bool msgRacingResetPlayerToLastReset(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);

    void AddPlayer(KYNOBJID id);
    void RemovePlayer(KYNOBJID id);
    RacingPlayerInfo* Player(KYNOBJID id) const;
    void SetTrackPath(const LevelPath* path);
    const LevelPath* AskPath() const;
    uint32_t LastIndex() const;
    bool IsValidPlane(uint32_t index) const;
    uint32_t NextPlane(uint32_t index) const;
    uint32_t PreviousPlane(uint32_t index) const;
    // The length of one lap: from the start plane round the track back to it.
    double LapLength() const;
    // The crossings of one racer in one step, backwards then forwards, at most one per plane of the path.
    void ProcessRacer(KYNOBJID id);
    void CountReverse(RacingPlayerInfo& racer);
    void ResetReverse(RacingPlayerInfo& racer);
    void CompleteLap(RacingPlayerInfo& racer);
    std::u16string RacerName(KYNOBJID id) const;
    // Tells the own object; the racer records may change meanwhile.
    void Announce(GameMessageBase& message);
    void EndWalk();
    std::vector<KYNOBJID> SnapshotIDs() const;

    float mTotalTrackPathWeight = 0.0f;
    PlayerMap mPlayers;
    float mUpdateClock = 0.0f;
    std::u16string mTrackPathName;
    const LevelPath* mTrackPath = nullptr;
    KYNOBJID mLocalPlayerID = 0;
    // The walks over the racers: their depth, the records removed meanwhile and whether the ranks must be
    // recomputed once the walks are over.
    int32_t mWalkDepth = 0;
    std::vector<std::unique_ptr<RacingPlayerInfo>> mRemovedPlayers;
    bool mRanksPending = false;
};
