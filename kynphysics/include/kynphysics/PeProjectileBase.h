#pragma once

#include "gamemessages/GameIds.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>

class hkpRigidBody;
class hkpShapePhantom;
class PeWorld;

// The physics side of a projectile: a shape phantom moved along the projectile's path, each move swept over
// the stretch just travelled. The first body of another game object that it may hit is reported to the
// projectile's own object (CollisionPhantom), and the phantom stops at the point of contact.
class PeProjectileBase
{
public:
    PeProjectileBase(PeWorld* world, float radius, int32_t collisionGroup, KYNOBJID objectId,
                     KYNOBJID ownerId);
    virtual ~PeProjectileBase();
    PeProjectileBase(const PeProjectileBase&) = delete;
    PeProjectileBase& operator=(const PeProjectileBase&) = delete;

    // The point given is the bottom of the sphere.
    bool CreateSphere(const NiPoint3& position);
    // Exactly at the point; the body keeps its own reference to its shape.
    bool CreateFromRigidBody(const NiPoint3& position, const hkpRigidBody* body);
    void setNiPosition(const NiPoint3& position);
    NiPoint3 GetPosition() const;
    NiQuaternion GetRotation() const;
    void SetRotation(const NiQuaternion& rotation);
    void AddToWorld();
    void RemoveFromWorld();
    // Groups of 20 or more are ignored.
    void SetCollisionGroup(int32_t group);

    hkpShapePhantom* GetPhantom() const { return m_phantom; }
    int32_t GetCollisionGroup() const { return m_collisionGroup; }

private:
    void Adopt(hkpShapePhantom* phantom);

    PeWorld* m_world;
    KYNOBJID m_objectId;
    KYNOBJID m_ownerId;
    hkpShapePhantom* m_phantom = nullptr;
    int32_t m_collisionGroup;
    float m_radius;
};
