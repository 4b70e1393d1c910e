#pragma once

#include "gamemessages/GameIds.h"
#include "gamemessages/KynZoneID.h"
#include "kynlevel/LevelPathDisplaySettings.h"
#include "kynlevel/LevelPathWaypoint.h"
#include "kynlevel/LevelPathWaypointRef.h"
#include "kynresmgr2/TextureOnTriStrip.h"
#include "platform/engine/NiAVObject.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class BoundedReader;
class CheckedWriter;
class ResMgrRequestResourceMsg;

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

    // The record version ToFile writes; FromBuffer reads 0 to this one.
    static constexpr uint32_t kRecordVersion = 13;
    // A record holding this many waypoints, or a waypoint this many settings, is refused.
    static constexpr uint32_t kWaypointLimit = 10000;
    static constexpr uint32_t kSettingLimit = 100;
    // The spawner object's template in the game data.
    static constexpr int32_t kSpawnerTemplate = 176;

    // The most line vertices one path draws.
    static constexpr uint32_t kMaxLineVertices = 65535;
    static constexpr const char16_t* kBuildAreaTexture = u"textures/env/env_build_area_bounds.tga";

    // The maximum build height starts at the game data's world setting.
    LevelPath();
    // A copy's waypoints belong to the copy; preview objects and render objects stay with the path they were
    // made for, and the copy draws its own line.
    LevelPath(const LevelPath& other);
    LevelPath& operator=(const LevelPath& other);
    // Takes its line and indicator off the editor's render list first.
    ~LevelPath();

    const std::u16string& GetName() const { return mName; }
    void SetName(const std::u16string& name) { mName = name; }
    int32_t GetType() const { return mType; }
    // Numbers outside the known types are ignored; the path takes the type's display row.
    void SetType(int32_t type);
    // The path's display row, or the default row when it has none.
    const LevelPathDisplaySettings& GetDisplaySettings() const;
    // A path of no known type has none and draws nothing.
    bool HasDisplaySettings() const { return mDisplaySettings != nullptr; }
    // Ignored for none or the current row.
    void SetDisplaySettings(const LevelPathDisplaySettings* settings);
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
    // Appends count default waypoints at the position.
    void AddWaypoints(uint32_t count, const NiPoint3& position);
    // A copy of the waypoint goes before the index (at the end when it equals the count); ignored above it.
    void InsertWaypoint(const LevelPathWaypoint& waypoint, uint32_t index);
    void InsertWaypointAt(const NiPoint3& position, uint32_t index);
    // Ignored unless the reference is valid for this path.
    void RemoveWaypoint(const LevelPathWaypointRef& ref);
    // No waypoints, absolute heights, no line or indicator.
    void Clear();
    // The empty reference when the index is out of range.
    LevelPathWaypointRef MakeWaypointRef(uint32_t index) const;
    bool IsValidWaypointRef(const LevelPathWaypointRef& ref) const;

    const std::u16string& GetPlatformSound() const { return mPlatformSound; }
    void SetPlatformSound(const std::u16string& sound) { mPlatformSound = sound; }
    const std::u16string& GetNextCameraPath() const { return mNextCameraPath; }
    void SetNextCameraPath(const std::u16string& name) { mNextCameraPath = name; }

    int32_t GetPropertySizeCode() const { return mProperty.sizeCode; }
    // Only the size codes 0 to 2 are kept.
    void SetPropertySizeCode(int32_t sizeCode);
    int32_t GetPropertyMinimumPrice() const { return mProperty.minimumPrice; }
    void SetPropertyMinimumPrice(int32_t price) { mProperty.minimumPrice = price; }
    int32_t GetPropertyRentDuration() const { return mProperty.rentDuration; }
    void SetPropertyRentDuration(int32_t duration) { mProperty.rentDuration = duration; }
    const KynZoneID& GetPropertyVendorZone() const { return mProperty.vendorZone; }
    void SetPropertyVendorZone(const KynZoneID& zone) { mProperty.vendorZone = zone; }
    const std::u16string& GetPropertyName() const { return mProperty.name; }
    void SetPropertyName(const std::u16string& name) { mProperty.name = name; }
    const std::u16string& GetPropertyDescription() const { return mProperty.description; }
    void SetPropertyDescription(const std::u16string& description) { mProperty.description = description; }
    int32_t GetPropertyType() const { return mProperty.type; }
    void SetPropertyType(int32_t type) { mProperty.type = type; }
    int32_t GetPropertyCloneLimit() const { return mProperty.cloneLimit; }
    void SetPropertyCloneLimit(int32_t limit) { mProperty.cloneLimit = limit; }
    float GetPropertyReputationPerVote() const { return mProperty.reputationPerVote; }
    void SetPropertyReputationPerVote(float reputation) { mProperty.reputationPerVote = reputation; }
    int32_t GetPropertyDurationType() const { return mProperty.durationType; }
    void SetPropertyDurationType(int32_t durationType) { mProperty.durationType = durationType; }
    int32_t GetPropertyAchievementRequired() const { return mProperty.achievementRequired; }
    void SetPropertyAchievementRequired(int32_t achievement) { mProperty.achievementRequired = achievement; }
    const NiPoint3& GetPropertyZonePosition() const { return mProperty.zonePosition; }
    void SetPropertyZonePosition(const NiPoint3& position) { mProperty.zonePosition = position; }
    float GetPropertyMaxBuildHeight() const { return mProperty.maxBuildHeight; }
    void SetPropertyMaxBuildHeight(float height) { mProperty.maxBuildHeight = height; }

    int32_t GetSpawnTemplate() const { return mSpawnerNetwork.spawnTemplate; }
    void SetSpawnTemplate(int32_t spawnTemplate) { mSpawnerNetwork.spawnTemplate = spawnTemplate; }
    int32_t GetRespawnTime() const { return mSpawnerNetwork.respawnTime; }
    void SetRespawnTime(int32_t seconds) { mSpawnerNetwork.respawnTime = seconds; }
    int32_t GetMaxToSpawn() const { return mSpawnerNetwork.maxToSpawn; }
    void SetMaxToSpawn(int32_t count) { mSpawnerNetwork.maxToSpawn = count; }
    int32_t GetNumberToMaintain() const { return mSpawnerNetwork.numberToMaintain; }
    void SetNumberToMaintain(int32_t count) { mSpawnerNetwork.numberToMaintain = count; }
    KYNOBJID GetNetworkObjectID() const { return mSpawnerNetwork.networkObjectID; }
    void SetNetworkObjectID(KYNOBJID id) { mSpawnerNetwork.networkObjectID = id; }
    bool GetSpawnerActiveOnLoad() const { return mSpawnerNetwork.activeOnLoad; }
    void SetSpawnerActiveOnLoad(bool active) { mSpawnerNetwork.activeOnLoad = active; }
    std::vector<KYNOBJID>& GetNetworkPreviewObjects() { return mPreviewObjects; }

    bool GetHeightsRelative() const { return mHeightsRelative; }
    // Terrain-following paths only: moves every waypoint height to or from the terrain's.
    void SetHeightsRelative(bool relative);
    // The terrain height under (x, z); 0 when no terrain answers.
    static float TerrainHeightAtPos(const NiPoint3& position);
    // Racing paths: each waypoint's path length to the last one, the last one's back to the first.
    void ComputeRacingDistances();
    // Moving platforms and cameras: seconds for one run of the path; -1 for other types.
    float GetPathTime() const;
    // The camera spline between waypoints a < b at t (kept within 0 to 1): position and field of view, and
    // when asked the look direction and up; nothing is written unless b is below the count and a below b.
    void GetSplinePoint(uint32_t a, uint32_t b, float t, LevelPathWaypoint::SplineKey& position,
                        LevelPathWaypoint::SplineKey* direction = nullptr,
                        LevelPathWaypoint::SplineKey* up = nullptr) const;
    // Points per camera segment of the path line ("QM_SPLINE_SUBDIVIDE", 1 to 100), asked once per run.
    static uint16_t GetSplineSubdivide();
    // The configuration's value, asked now.
    static uint16_t ReadSplineSubdivide();
    // Linear in the screen's aspect (1 without a renderer).
    static float HorizontalFOVToVerticalFOV(float horizontal);
    static float VerticalFOVToHorizontalFOV(float vertical);
    // Racing paths: turns the last waypoint to face along the last segment with the given up and sizes its
    // plane.
    void OrientLastRacingWaypoint(const NiPoint3& up, float planeWidth, float planeHeight);
    // The waypoint nearest the screen point among those the editor projects within radius pixels of it (the
    // first of equally near ones); distance is its distance, 316.23 when none was found. False, with the
    // empty reference, when none was.
    bool FindNearestScreenWaypoint(int32_t x, int32_t y, float radius, float& distance,
                                   LevelPathWaypointRef& ref) const;
    // index + step wrapped into the waypoints; 0 with fewer than two.
    uint32_t WrapWaypointIndex(int32_t step, uint32_t index) const;
    // Left alone without waypoints.
    void GetBounds(NiPoint3& minimum, NiPoint3& maximum) const;
    NiPoint3 GetCenter() const;
    void Translate(const NiPoint3& offset);
    // The editor's drag rotation of every waypoint about the vertical through the pivot.
    void RotateAbout(const NiPoint3& pivot, bool snapToTerrain);
    // Axis code 1 x, 4 z, else y; without a pivot the waypoint turns about its own axis in place.
    void DragRotateWaypoint(uint32_t index, uint8_t axisCode, const NiPoint3* pivot, bool snapToTerrain);
    // Play mode: hands the network to the resource manager as a spawner object.
    void CreateSpawnerNetwork() const;

    // Editor mode: true adds one to the show count, false takes one off (not below 0); the path shows while
    // the count is not 0.
    void ShowDirectionIndicators(bool show);
    // Editor mode: the show count becomes 1 or 0.
    void SetDirectionIndicatorsShown(bool shown);
    bool AreDirectionIndicatorsShown() const { return mIndicatorShowCount != 0; }
    uint32_t GetIndicatorShowCount() const { return mIndicatorShowCount; }

    // Editor mode: a new line "QM Path Lines" through two or more waypoints (a closed one for loops) and a
    // new direction indicator; a path with a waypoint and a show count of 0 is shown again.
    void RebuildPathLine();
    // Editor mode: the line's vertices and colours written in place, and the indicator placed.
    void UpdatePathLine();
    // Camera paths: subdivisions x (count - 1) + 1; others the count; at most kMaxLineVertices.
    uint32_t GetPathLineVertexCount() const;
    // Editor mode, for rows that show one: asks the resource manager for the behaviour's indicator mesh.
    void LoadDirectionIndicator();
    // At the first waypoint, aimed at the second; hidden while the path is or with fewer than two waypoints.
    void PlaceDirectionIndicator();
    void SetPathVisible(bool visible);
    void ShowRacingPlanes(bool show);
    // Play mode, for build areas read with their wall: the textured wall from 2 below to 4 above each
    // waypoint, closed back to the first.
    void CreateBuildAreaBoundary(const std::u16string& texture);
    void ShutdownBuildAreaBoundary();
    NiAVObject* GetPathLine() const { return mPathLine; }
    NiAVObject* GetDirectionIndicator() const { return mDirectionIndicator; }
    TextureOnTriStrip* GetBuildAreaBoundary() const { return mBoundaryStrip; }

    // Appends the path record; false when a write fell short.
    bool ToFile(FILE* file);
    bool Write(CheckedWriter& writer);
    // Rebuilds the path from one record, leaving the reader past it; false on a refused or cut record.
    bool FromBuffer(BoundedReader& reader);
    // Every position as "x y z " in fixed notation with one decimal, for the editor's export.
    std::u16string GetWaypointPositionsText() const;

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
    // The indicator's completion: a path deleted meanwhile is never touched.
    static void OnDirectionIndicatorLoaded(ResMgrRequestResourceMsg* request);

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
    // One of the fixed rows, never owned.
    const LevelPathDisplaySettings* mDisplaySettings = nullptr;
    // How many of the editor's tools want the path shown.
    uint32_t mIndicatorShowCount = 0;
    TextureOnTriStripPtr mBoundaryStrip;
    NiAVObjectPtr mPathLine;
    NiAVObjectPtr mDirectionIndicator;
    // Lives as long as the path: what waits for the path (the indicator's load) holds it weakly.
    std::shared_ptr<LevelPath*> mAlive;
};
