#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeRaycastHitRecord.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <set>
#include <vector>

class hkpCollidable;
class hkpPhysicsContext;
class hkpWorld;
class hkVisualDebugger;
class PeGroupFilter;
struct PeRayMemo;

// The physics world of the layer: one kit world advanced from the frame loop in fixed steps taken from an
// accumulator (at most 0.1 s of simulation per frame), with the kit's visual debugger beside it when the
// developer setting asks for one.
class PeWorld
{
public:
    static constexpr float kDefaultFixedStep = 1.0f / 30.0f;
    static constexpr float kMaxFrameTime = 0.1f;
    static constexpr int32_t kVisualDebuggerPort = 25002;
    // Developer setting: the visual debugger serves (on the loopback address only) when this is true.
    static constexpr const char16_t* kVisualDebuggerSetting = u"PHYSICS_VISUAL_DEBUGGER";

    // Reads FIXED_PHYSICS_TIMESTEP and the visual-debugger setting from the configuration (interface 0).
    PeWorld();
    virtual ~PeWorld() = 0;
    PeWorld(const PeWorld&) = delete;
    PeWorld& operator=(const PeWorld&) = delete;

    virtual void init(float gravity, float broadPhaseSize) = 0;
    virtual void run(float frameTime);
    virtual void shutdown();
    virtual hkpWorld* getWorld() { return m_kitWorld; }
    // The world's queries: rays from `from` to `to` under the ray rule against collisionInfo, and the objects
    // that penetrate a pyramid or a collidable.
    virtual bool RaycastHit(const NiPoint3& to, const NiPoint3& from, uint32_t collisionInfo) = 0;
    virtual bool Raycast(const NiPoint3& to, const NiPoint3& from, NiPoint3& hitPoint, NiPoint3& hitNormal,
                         float& hitFraction, KYNOBJID& hitObject, uint32_t& hitCollisionInfo,
                         uint32_t collisionInfo) = 0;
    virtual bool RaycastAll(const NiPoint3& to, const NiPoint3& from, std::vector<PeRaycastHitRecord>& hits,
                            uint32_t collisionInfo) = 0;
    // Raycast through the sender's memo (see PeRayMemo); a world that keeps no stamps casts each time.
    virtual bool RaycastRemembered(const NiPoint3& to, const NiPoint3& from, NiPoint3& hitPoint,
                                   NiPoint3& hitNormal, float& hitFraction, KYNOBJID& hitObject,
                                   uint32_t& hitCollisionInfo, uint32_t collisionInfo, PeRayMemo& memo)
    {
        (void)memo;
        return Raycast(to, from, hitPoint, hitNormal, hitFraction, hitObject, hitCollisionInfo,
                       collisionInfo);
    }
    virtual int32_t CameraFrustumCollision(const NiPoint3* points, std::set<KYNOBJID>& objects) = 0;
    virtual bool CheckSphereAgainstBox(const NiPoint3* points, const NiPoint3& center, float radius,
                                       int32_t pointCount) = 0;
    virtual void GetPenetratingObjects(const hkpCollidable& collidable, std::set<KYNOBJID>& objects) = 0;
    virtual bool GenTerrainHKX() = 0;

    void StartVisualDebugger();
    void StopVisualDebugger();
    // Message 9014: nothing written without a kit world.
    void GetGravity(NiPoint3& gravity) const;
    // Message 9018: inside the broad-phase cube, its faces included.
    bool IsPositionInBounds(const NiPoint3& point) const;

    // The world's collision filter, or null without a kit world.
    PeGroupFilter* GetGroupFilter() const;
    // The zone's step (1/60, 1/30 or 1/15 s); the fixed/variable choice stays.
    void SetFixedStep(float step) { m_fixedStep = step; }
    float GetFixedStep() const { return m_fixedStep; }
    bool IsUsingFixedStep() const { return m_useFixedStep; }
    float GetAccumulator() const { return m_accumulator; }
    float GetBroadPhaseSize() const { return m_broadPhaseSize; }
    int32_t GetVisualDebuggerClientsSeen() const { return m_vdbClientsSeen; }
    int32_t GetVisualDebuggerPort() const { return m_vdbPort; }
    hkVisualDebugger* GetVisualDebugger() const { return m_visualDebugger; }

protected:
    void StepKitWorld(float step);
    void stepVisualDebugger();

    hkpWorld* m_kitWorld = nullptr;
    hkpPhysicsContext* m_physicsContext = nullptr;
    float m_broadPhaseSize = 0.0f;

private:
    bool m_useFixedStep = true;
    float m_accumulator = 0.0f;
    float m_fixedStep = kDefaultFixedStep;
    int32_t m_vdbClientsSeen = 0;
    hkVisualDebugger* m_visualDebugger = nullptr;
    int32_t m_vdbPort = 0;
    bool m_visualDebuggerAllowed = false;
};
