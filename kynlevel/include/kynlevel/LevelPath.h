#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/KynZoneID.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <string>
#include <vector>

// A named, typed chain of waypoints of the current zone that NPCs, platforms, cameras and races follow.
class LevelPath
{
public:
    enum Type : int32_t
    {
        PATH_TYPE_NPC = 0,
        PATH_TYPE_MOVING_PLATFORM = 1,
        PATH_TYPE_PROPERTY = 2,
        PATH_TYPE_CAMERA = 3,
        PATH_TYPE_SPAWNER_NETWORK = 4,
        PATH_TYPE_BUILD_AREA = 5,
        PATH_TYPE_RACING = 6,
    };
    enum Behavior : uint32_t
    {
        PATH_BEHAVIOR_LOOP = 0,
        PATH_BEHAVIOR_BOUNCE = 1,
        PATH_BEHAVIOR_ONCE = 2,
    };

    LevelPath() = default;
    // A copy's waypoints belong to the copy; preview objects stay with the path they were made for.
    LevelPath(const LevelPath& other);
    LevelPath& operator=(const LevelPath& other);

    const std::u16string& GetName() const { return mName; }
    void SetName(const std::u16string& name) { mName = name; }
    int32_t GetType() const { return mType; }
    // Numbers outside the known types are ignored.
    void SetType(int32_t type);
    uint32_t GetBehavior() const { return mBehavior; }
    // Numbers above the known behaviours are ignored.
    void SetBehavior(uint32_t behavior);
    void SetFlag(uint32_t bit);
    void ClearFlag(uint32_t bit);
    bool TestFlag(uint32_t bit) const;
    bool IsCameraPath() const { return mType == PATH_TYPE_CAMERA; }

    uint32_t GetWaypointCount() const { return static_cast<uint32_t>(mWaypoints.size()); }
    // Null when the index is not below the count.
    const LevelPathWaypoint* GetWaypoint(uint32_t index) const;
    LevelPathWaypoint* GetWaypoint(uint32_t index);
    const std::vector<LevelPathWaypoint>& GetWaypoints() const { return mWaypoints; }
    std::vector<LevelPathWaypoint>& GetWaypoints() { return mWaypoints; }
    // Appends a waypoint with default values at the position; it is returned for filling in.
    LevelPathWaypoint& AddWaypoint(const NiPoint3& position);

private:
    // What a property path offers for rent.
    struct PropertyData
    {
        int32_t sizeCode = 0;
        int32_t minimumPrice = 10000;
        int32_t rentDuration = 7;
        KynZoneID vendorZone;
        std::u16string name;
        std::u16string description;
        int32_t type = 0;
        int32_t cloneLimit = 10;
        float reputationPerVote = 1.0f;
        int32_t durationType = 1;
        int32_t achievementRequired = 0;
        NiPoint3 zonePosition;
        float maxBuildHeight = 16.0f;
    };
    // What a spawner-network path spawns.
    struct SpawnerNetworkData
    {
        int32_t spawnTemplate = 0;
        int32_t respawnTime = 0;
        int32_t maxToSpawn = 0;
        int32_t numberToMaintain = 0;
        KYNOBJID networkObjectID = 0;
        bool activeOnLoad = true;
    };

    void CopyFrom(const LevelPath& other);

    std::u16string mName;
    int32_t mType = -1;
    uint32_t mFlags = 0;
    uint32_t mBehavior = PATH_BEHAVIOR_LOOP;
    std::vector<LevelPathWaypoint> mWaypoints;
    bool mHeightsRelative = false;
    std::u16string mPlatformSound;
    PropertyData mProperty;
    std::u16string mNextCameraPath;
    SpawnerNetworkData mSpawnerNetwork;
    std::vector<KYNOBJID> mPreviewObjects;
};
