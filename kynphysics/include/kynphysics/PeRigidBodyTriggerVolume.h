#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeUserData.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpTriggerVolume.h"

#include <cstdint>
#include <vector>

class hkpCollidable;
class PeWorld;

// A game object's body that other bodies pass through: each body that enters or leaves it is reported as
// CollisionPhantom / OffCollisionPhantom to the entering object (or, with notifyOwner, to the volume's
// owner). Reference counted as the kit's objects are: release it with removeReference.
class PeRigidBodyTriggerVolume : public hkpTriggerVolume
{
public:
    // The body's user data points at the volume's record (kind 4) from here on.
    PeRigidBodyTriggerVolume(hkpRigidBody* triggerBody, KYNOBJID ownerId, PeWorld* world, bool notifyOwner);

    void enterEvent(hkpRigidBody* body) override;
    void leaveEvent(hkpRigidBody* body) override;

    void AddToWorld();
    void RemoveFromWorld();
    // Layers of 26 or more, and the current one, are ignored.
    void SetCollisionLayer(uint32_t layer);
    bool SetPosition(const hkVector4& position);
    bool SetRotation(const hkQuaternion& rotation);
    bool SetPosition(const NiPoint3& position);
    bool SetRotation(const NiQuaternion& rotation);
    const hkpCollidable* GetCollidable() const;
    // Maximum corner first.
    void GetAabb(bool worldSpace, float out[6]) const;
    void ReleaseTriggerBody();

    const std::vector<hkpRigidBody*>& GetBodiesInside() const { return m_bodiesInside; }
    hkpRigidBody* GetBody() const { return m_body; }
    bool IsInWorld() const { return m_inWorld; }

protected:
    ~PeRigidBodyTriggerVolume() override;

private:
    void Report(bool off, const hkpRigidBody& body, const char* function) const;

    std::vector<hkpRigidBody*> m_bodiesInside;
    PeWorld* m_world;
    KYNOBJID m_ownerId;
    PeUserData m_userData;
    bool m_notifyOwner;
    bool m_inWorld;
    // The volume's own reference to the trigger body (the kit base holds another).
    hkpRigidBody* m_body;
};
