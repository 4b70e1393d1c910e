#pragma once

#include "gamemessages/GameIds.h"
#include "kyngame/KYNComponent.h"
#include "kyngame/components/physics/ProximityPhantomFactory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class GameMessageBase;
class KYNInterfaceTable;

// Tells a game object which other objects are near it: named radii asked for by its other components and its
// script share one sphere phantom per distinct radius, and every object that enters or leaves a named radius
// is announced to the object as ProximityUpdate as soon as the phantom tells of it. A radius with a field of
// view is polled instead, and counts an object only while it is closer than the radius and inside the field
// of view.
class KYNProximityMonitorComponent : public KYNComponent
{
public:
    static constexpr float kUpdateInterval = 0.3f;
    static constexpr float kAwakeInterval = 0.25f;
    static constexpr float kStandbyInterval = 0.5f;
    // No phantom is made for a radius this small.
    static constexpr float kSmallestRadius = 1.1920929e-7f;
    static constexpr uint32_t kRadiusIndices = 1000;
    static constexpr int32_t kDebugRed = 144;
    static constexpr int32_t kDebugGreen = 255;
    static constexpr int32_t kDebugBlue = 0;
    static constexpr int32_t kDebugAlpha = 65;

    struct RadiusName
    {
        uint32_t index = 0;
        // Degrees; 0 for none.
        float fov = 0.0f;
    };
    struct RadiusEntry
    {
        float radius = 0.0f;
        std::set<std::u16string> names;
        // None for a radius too small to sense anything.
        std::unique_ptr<ProximityPhantom> phantom;
        // The objects announced as inside, to the names without a field of view.
        std::set<KYNOBJID> announced;
    };

    // Null table: the owner's; null factory: the zone's physics world.
    explicit KYNProximityMonitorComponent(KYNInterfaceTable* table = nullptr,
                                          ProximityPhantomFactory* factory = nullptr);
    ~KYNProximityMonitorComponent() override;

    bool iSendMessage(GameMessageBase& message) override;
    void Startup(KYNGameObject* owner) override;
    void Run(uint32_t timeMs, float frameTime) override;
    void Shutdown() override;

    void SetProximityRadius(const std::u16string& name, float radius, float fov);
    void UnsetProximityRadius(const std::u16string& name);
    void ClearProximityRadius();
    // Null for a radius at most kSmallestRadius.
    std::unique_ptr<ProximityPhantom> CreateProximityPhantom(float radius, uint32_t index);

    const std::map<std::u16string, RadiusName>& GetRadiusNames() const { return mRadiusNames; }
    const std::map<uint32_t, RadiusEntry>& GetRadii() const { return mRadii; }
    float GetUpdateInterval() const { return mUpdateInterval; }

private:
    bool msgLeaveStandbyMode(GameMessageBase& message);
    bool msgEnterStandbyMode(GameMessageBase& message);
    bool msgCollisionProximity(GameMessageBase& message);
    bool msgOffCollisionProximity(GameMessageBase& message);
    bool msgGetObjectReportInfo(GameMessageBase& message);
    void GetProximityObjects(GameMessageBase& message);
    void RequestInfoForPhysDebugger();

    void AnnounceNames(uint32_t index, KYNOBJID objectID, bool entered);
    void RunIndex(const NiPoint3& ownerPosition, const std::u16string& name,
                  const std::set<KYNOBJID>& overlapping);
    void SendProximityUpdate(const std::u16string& name, KYNOBJID objectID, bool entered);
    void RemoveEntry(std::map<uint32_t, RadiusEntry>::iterator entry);
    void DestroyAll();
    bool GetOwnerPosition(NiPoint3& position);

    // A handler of the notices sent while walking the radii may set, unset or clear radii: the walks go over
    // copies of names and ids, and the phantoms of entries removed meanwhile are destroyed once the walk
    // ends.
    void BeginWalk() { ++mWalkDepth; }
    void EndWalk();

    KYNInterfaceTable& Table() const;

    KYNInterfaceTable* mTable = nullptr;
    ProximityPhantomFactory& mFactory;
    std::map<std::u16string, std::set<KYNOBJID>> mObjectsInside;
    std::map<std::u16string, RadiusName> mRadiusNames;
    std::map<uint32_t, RadiusEntry> mRadii;
    float mUpdateInterval = kUpdateInterval;
    float mUpdateClock = 0.0f;
    int32_t mWalkDepth = 0;
    std::vector<std::unique_ptr<ProximityPhantom>> mRetired;
};
