#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeUserData.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"

#include <cstdint>
#include <vector>

class PeWorld;
class hkPackfileData;
class hkpCollidable;
class hkpPhysicsData;
class hkpPhysicsSystem;
class hkpRigidBody;
class hkpShape;

// One kit rigid body of one game object: made from a primitive shape, a physics file or a prepared shape,
// placed in the zone's physics world, moved, queried and released. The body's user data points at the
// wrapper's user-data record, which is how contacts find the owning object.
class PeRigidBodyBase
{
public:
    static constexpr float kDefaultFriction = 1.5f;
    static constexpr float kPrimitiveConvexRadius = 0.0005f;
    static constexpr float kSmallestScale = 0.00001f;
    static constexpr int32_t kLayerCount = 26;
    static constexpr int32_t kShapeCylinder = 2;
    static constexpr int32_t kShapeSphere = 3;
    static constexpr int32_t kShapeCapsule = 4;

    // A part of an assembly: the part's own wrapper and where its shape sits in the assembly.
    struct AssemblyPart
    {
        PeRigidBodyBase* part = nullptr;
        NiPoint3 offset;
        NiQuaternion rotation = NiQuaternion::IDENTITY;
    };

    PeRigidBodyBase();
    virtual ~PeRigidBodyBase();
    PeRigidBodyBase(const PeRigidBodyBase&) = delete;
    PeRigidBodyBase& operator=(const PeRigidBodyBase&) = delete;

    // Forgets the loaded data without releasing it: called on fresh wrappers only.
    void Init(PeWorld* world, KYNOBJID ownerID);
    void SetFriction(float friction) { m_friction = friction; }
    float GetFriction() const { return m_friction; }

    // Each creation releases the body the wrapper has first; false when no body was made.
    // Takes over the caller's reference to the shape.
    bool createRigidBodyFromShape(const hkpShape* shape, const NiPoint3& position, uint32_t collisionInfo,
                                  bool fixed, bool addToWorld, const NiQuaternion& rotation);
    bool createCapsule(float height, float radius, const NiPoint3& position, uint32_t collisionInfo,
                       bool fixed, bool addToWorld, const NiQuaternion& rotation);
    bool createBox(float edgeLength, const NiPoint3& position, uint32_t collisionInfo, bool fixed,
                   bool addToWorld, const NiQuaternion& rotation);
    // The cylinder reaches half the height, as it always has; callers size it by that.
    bool createCylinder(float radius, float height, const NiPoint3& position, uint32_t collisionInfo,
                        bool fixed, bool addToWorld, const NiQuaternion& rotation);
    bool createSphere(float radius, const NiPoint3& position, uint32_t collisionInfo, bool fixed,
                      bool addToWorld);
    bool createRigidBodyFromShapeKind(const NiPoint3& position, const NiPoint3& size,
                                      const NiQuaternion& rotation, uint32_t collisionInfo, bool fixed,
                                      bool addToWorld, int32_t shapeKind, bool moving,
                                      const NiPoint3* offset);
    // Every shaped body of the system as one body, scaled and placed as in the file; holds a reference to
    // the file's data while the body lives.
    bool createRigidBodyFromSystem(hkPackfileData* data, const hkpPhysicsSystem* system,
                                   const NiPoint3& position, const NiQuaternion& rotation, float scale,
                                   bool fixed, bool addToWorld);
    static bool CreateAssemblyRigidBody(std::vector<AssemblyPart> parts, PeRigidBodyBase& target,
                                        const NiPoint3& position, const NiQuaternion& rotation, bool fixed,
                                        bool addToWorld);

    void AddToWorld();
    void RemoveFromWorld();
    void ReleaseBody();
    // Layers of 26 and more are ignored; the filter info becomes the layer number itself.
    void SetCollisionLayer(int32_t layer, bool update);
    const hkpCollidable* GetCollidable() const;
    void AddProperty(uint32_t key, uint64_t value);
    // Stores the value whether or not the key is there already.
    void SetProperty(uint32_t key, uint64_t value);

    NiPoint3 GetPosition() const;
    // The kit body's state stamp while it is fixed, 0 while it has none or can be moved by a step: a
    // reader that saw the same stamp before may keep the placement and velocities it read then.
    uint64_t GetRestingStamp() const;
    // While this stands, no fixed body of the process moved, was made or let go, or changed its motion
    // (hkpRigidBody::getFixedStateEpoch): a resting stamp read before still holds, without reading it.
    static uint64_t GetFixedStateEpoch();
    void SetPosition(const NiPoint3& position);
    NiQuaternion GetRotation() const;
    void SetRotation(const NiQuaternion& rotation);
    NiPoint3 GetLinearVelocity() const;
    NiPoint3 GetAngularVelocity() const;
    void SetLinearVelocity(const NiPoint3& velocity);
    void SetAngularVelocity(const NiPoint3& velocity);
    void ApplyLinearImpulse(const NiPoint3& impulse);
    int32_t GetMotionType() const;
    // 1 dynamic, 4 keyframed (and stopped), anything else fixed (and stopped).
    void SetMotionType(int32_t motionType);
    float GetObjectRadius() const;
    // Maximum corner first, then the minimum corner; at the body's placement or, with the flag clear, at the
    // identity.
    void GetAabb(bool worldSpace, float out[6]) const;

    hkpRigidBody* GetBody() const { return m_body; }
    hkPackfileData* GetLoadedData() const { return m_loadedData; }
    const PeUserData& GetUserData() const { return m_userData; }
    bool IsInWorld() const { return m_inWorld; }
    bool IsAssetLoaded() const { return m_assetLoaded; }
    void SetAssetLoaded(bool loaded) { m_assetLoaded = loaded; }

private:
    bool CreateBody(const hkpShape* shape, const NiPoint3& position, const NiQuaternion& rotation,
                    uint32_t collisionInfo, bool fixed, bool addToWorld, bool moving);

    PeWorld* m_world = nullptr;
    hkpRigidBody* m_body = nullptr;
    hkPackfileData* m_loadedData = nullptr;
    PeUserData m_userData;
    float m_friction = kDefaultFriction;
    bool m_inWorld = false;
    bool m_assetLoaded = true;
};

// False when the data is null or does not hold exactly one system; otherwise whether the body was made (a
// file whose bodies have no shape makes none).
bool CreateRigidBodyFromPhysicsData(hkPackfileData* data, const hkpPhysicsData* physics,
                                    PeRigidBodyBase& wrapper, const NiPoint3& position,
                                    const NiQuaternion& rotation, float scale, bool fixed, bool addToWorld);
