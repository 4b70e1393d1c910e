#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeUserData.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>

class PeWorld;
class hkPackfileData;
class hkpPhysicsData;
class hkpPhysicsSystem;
class hkpRigidBody;

// One kit physics system of one game object: a set of bodies that moves and turns as one about a reference
// point, the middle of the bottom face of its bounds.
class PePhysicsSystemBase
{
public:
    static constexpr float kDefaultFriction = 1.5f;
    static constexpr float kPrimitiveConvexRadius = 0.0005f;
    static constexpr int32_t kGroupCount = 26;

    PePhysicsSystemBase();
    virtual ~PePhysicsSystemBase();
    PePhysicsSystemBase(const PePhysicsSystemBase&) = delete;
    PePhysicsSystemBase& operator=(const PePhysicsSystemBase&) = delete;

    // Forgets the loaded data without releasing it: called on fresh wrappers only.
    void Init(PeWorld* world, KYNOBJID ownerID);
    void SetFriction(float friction) { m_friction = friction; }

    // A clone of the source placed at the position and rotation; holds a reference to the file's data.
    bool CreateFromSystem(hkPackfileData* data, const hkpPhysicsSystem* source, const NiPoint3& position,
                          const NiQuaternion& rotation, float unused, bool fixed, bool add);
    // One primitive body at the position, which stays an offset from the reference point.
    bool CreatePrimitive(const NiPoint3& position, const NiPoint3& size, const NiQuaternion& rotation,
                         uint32_t collisionInfo, bool keyframed, bool add, int32_t shapeType);

    const NiPoint3& GetPosition() const { return m_position; }
    void SetPosition(const NiPoint3& p);
    void MoveTo(const NiPoint3& p);
    const NiQuaternion& GetRotation() const { return m_rotation; }
    void SetRotation(const NiQuaternion& q);
    void RotateTo(const NiQuaternion& q);
    void AddToWorld();
    void RemoveFromWorld();
    void SetCollisionGroup(int32_t group);
    float GetRadius() const;
    void RecomputeBounds();
    // Maximum corner, then minimum corner, of the body's shape at its placement.
    static void GetBodyBounds(const hkpRigidBody& body, float out[6]);
    // The system itself and every part of it point their user data at the record (or at nothing).
    static void SetUserDataOnSystem(hkpPhysicsSystem* system, PeUserData* record);

    hkpPhysicsSystem* GetSystem() const { return m_system; }
    hkPackfileData* GetLoadedData() const { return m_loadedData; }
    const PeUserData& GetRecord() const { return m_record; }
    KYNOBJID GetOwnerID() const { return m_ownerId; }
    bool IsInWorld() const { return m_inWorld; }

    // Read directly by the physics-system component for its bounding information.
    NiPoint3 topCorner;
    NiPoint3 bottomCorner;

private:
    void DestroySystem();

    PeWorld* m_world = nullptr;
    KYNOBJID m_ownerId = 0;
    hkpPhysicsSystem* m_system = nullptr;
    hkPackfileData* m_loadedData = nullptr;
    NiPoint3 m_position;
    NiQuaternion m_rotation = NiQuaternion::IDENTITY;
    PeUserData m_record;
    bool m_inWorld = false;
    float m_friction = kDefaultFriction;
};

// False when the data is null or holds no system; otherwise whether the first system was cloned (further
// systems are ignored).
bool CreatePhysicsSystemFromPhysicsData(hkPackfileData* data, const hkpPhysicsData* physics,
                                        PePhysicsSystemBase& wrapper, const NiPoint3& position,
                                        const NiQuaternion& rotation, float scale, bool fixed, bool add);
