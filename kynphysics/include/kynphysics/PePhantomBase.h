#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <memory>

class hkpCachingShapePhantom;
class hkpCollidable;
class hkpPhysicsSystem;
class hkpRigidBody;
class hkpShape;
class hkpWorld;
class PePhantomBaseListener;
class PeWorld;

// One game object's sensor volume in the zone's world: a caching shape phantom that takes part in no
// collision response. Components build it from a shape, place it, put it into the world and move it with
// their object; with an overlap listener it tells objects that begin or stop overlapping it.
class PePhantomBase
{
public:
    // The one-sided flag every info word of a marked phantom carries.
    static constexpr uint32_t kMarkedBit = 0x40000000u;

    // Asks the physics interface for the zone's world (which may be none).
    PePhantomBase(KYNOBJID ownerId, bool unmarked);
    ~PePhantomBase();
    PePhantomBase(const PePhantomBase&) = delete;
    PePhantomBase& operator=(const PePhantomBase&) = delete;

    // Takes over the caller's reference to the shape.
    void CreatePhantomFromShape(const hkpShape* shape, const NiPoint3& position, uint32_t group,
                                const NiQuaternion& rotation, bool add);
    // The axis runs from (0, height, 0) to the origin.
    void CreateCapsulePhantom(float height, float radius, const NiPoint3& position, uint32_t group,
                              const NiQuaternion& rotation, bool add);
    // Radius first, unlike the capsule.
    void CreateCylinderPhantom(float radius, float height, const NiPoint3& position, uint32_t group,
                               const NiQuaternion& rotation, bool add);
    void CreateCubePhantom(float size, const NiPoint3& position, uint32_t group, const NiQuaternion& rotation,
                           bool add);
    void CreateSpherePhantom(float radius, const NiPoint3& position, uint32_t group, bool add);
    // The body keeps its own reference to its shape.
    void CreatePhantomFromRigidBody(const hkpRigidBody* body, const NiPoint3& position, uint32_t group,
                                    const NiQuaternion& rotation, bool add);
    // One shape over every body of the system, placed and scaled; always collision info 1. False (and the
    // wrapper unchanged) for no system, no bodies or no shape.
    bool createPhantomFromSystem(const void* fileData, const hkpPhysicsSystem* system,
                                 const NiPoint3& position, const NiQuaternion& rotation, float scale,
                                 bool flag, bool add);

    void SetPosition(const NiPoint3& position);
    void SetRotation(const NiQuaternion& rotation);
    void AddToWorld();
    void RemoveFromWorld();
    void DestroyPhantom();
    // Groups of 26 or more are ignored.
    void SetCollisionGroup(uint32_t group);
    uint32_t GetCollisionFilterInfo() const;
    const hkpCollidable* GetCollidable() const;
    // Top corner (the maximum) then bottom corner.
    void GetBoundingCorners(float out[6]) const;
    // The gap to the nearest body within the world's collision tolerance (negative: inside it); the largest
    // float when nothing is that near, or without a phantom in a world.
    float GetClosestPointDistance() const;
    void AddOverlapListener(bool notifyOwner, bool useOwnFilter);
    void RemoveOverlapListener();
    void SetUserData(KYNOBJID ownerId);

    hkpCachingShapePhantom* GetPhantom() const { return m_phantom; }
    PePhantomBaseListener* GetListener() const { return m_listener.get(); }
    PeWorld* GetWorld() const { return m_world; }
    bool IsInWorld() const { return m_inWorld; }
    const NiPoint3& GetPosition() const { return m_position; }
    const NiQuaternion& GetRotation() const { return m_rotation; }

private:
    hkpWorld* KitWorld() const;
    void MakePhantom(const hkpShape* shape, const NiPoint3& position, const NiQuaternion& rotation,
                     uint32_t info, bool alwaysRotate, bool add);

    hkpCachingShapePhantom* m_phantom = nullptr;
    std::unique_ptr<PePhantomBaseListener> m_listener;
    PeWorld* m_world = nullptr;
    KYNOBJID m_ownerId;
    bool m_inWorld = false;
    bool m_unmarked;
    NiPoint3 m_position = NiPoint3(0.0f, 0.0f, 0.0f);
    NiQuaternion m_rotation = NiQuaternion::IDENTITY;
};
