#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeContactReporter.h"
#include "kynphysics/VehicleMotionParams.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/physics/hkVector4.h"

#include <cstdint>
#include <memory>

class PeCharacterProxy;
class PeOwnerOverlapFilter;
class PeVehicleContext;
class PeWorld;
class hkpCharacterMovementUtil;
class hkpCachingShapePhantom;
class hkpShapePhantom;

// A player-driven vehicle that is not a wheeled kit vehicle: a character proxy slides its box phantom through
// the world, and the vehicle's own state machine, a car on the ground or a plane in the air, turns the
// player's input into the velocity and orientation of each step. On the ground five rays under the body tilt
// it to the slope. Main thread only.
class PeVehicleBase : public PeContactReporter
{
public:
    static constexpr int32_t kBox = 1;
    static constexpr int32_t kCylinder = 2;
    static constexpr int32_t kModeGround = 1;
    static constexpr int32_t kModeAir = 2;
    // A state other than driving or flying; the modes are 1 to 3.
    static constexpr int32_t kModeOther = 3;
    static constexpr float kDefaultTimestep = 0.016666668f;
    static constexpr float kMaxTimestep = 0.9999f;
    static constexpr float kSpeedLimit = 300.0f;
    // The phantom stands this far above the vehicle's position.
    static constexpr float kRaise = 1.0f;
    static constexpr uint32_t kProbeCollisionInfo = 1097;

    PeVehicleBase(PeWorld* world, int32_t shapeKind, uint32_t collisionFilterInfo,
                  const VehicleMotionParams& motion, KYNOBJID owner);
    ~PeVehicleBase() override;

    bool ShouldCollideWith(uint32_t collisionInfo, KYNOBJID objectId) override;

    hkpShapePhantom* CreatePhantom(KYNOBJID owner, const NiPoint3& position);
    void DestroyPhysics();
    void SetMode(int32_t mode);
    // The state the vehicle is in, or, before its shape is made or after it is gone, the mode last set.
    int32_t GetMode() const;
    void SetTimestep(float seconds);
    float GetTimestep() const { return m_timestep; }
    // Throttle negative drives forward; turn positive turns left.
    bool stepCharacter(float turn, float climb, float throttle, float unused, bool jump, bool boost);

    NiPoint3 GetPosition() const;
    void SetPosition(const NiPoint3& position);
    NiQuaternion GetRotation() const;
    void SetRotation(const NiQuaternion& rotation);
    NiPoint3 GetLinearVelocity() const;
    void SetLinearVelocity(const NiPoint3& velocity);
    void SetAngularVelocity(const NiPoint3&) {}
    NiPoint3 GetAngularVelocity() const { return NiPoint3::ZERO; }
    float GetSpeed() const { return GetLinearVelocity().Length(); }
    // How high the car's jump lifts it under the gravity it feels; a flying vehicle has no jump.
    float GetJumpHeight() const;
    // The contacts of the last report.
    int32_t GetCollisionCount() const { return GetLastContactCount(); }
    float GetMaxVelocityChange() const { return m_motion.maxVelocityChange; }
    void AddToWorld();
    void RemoveFromWorld();
    void SetCollisionFilterInfo(uint32_t info);

    const VehicleMotionParams& GetMotion() const { return m_motion; }
    const hkVector4& GetForward() const { return m_forward; }
    const hkVector4& GetSide() const { return m_side; }
    const hkVector4& GetUp() const { return m_up; }
    hkpShapePhantom* GetPhantom() const;
    PeVehicleContext* GetContext() const { return m_context; }
    // Tests hand the states another movement utility (null: the kit's own).
    void SetMovementUtil(const hkpCharacterMovementUtil* utility);

    // Set by the owner: the next step takes the support surface as motionless.
    bool ignoreSurfaceVelocityOnce = false;
    // Whether the last step's support check found ground.
    bool supported = false;
    // Scales the gravity the vehicle feels, on top of its own gravity factor.
    float gravityScale = 1.0f;
    // How fast the last step turned the vehicle, in radians per second.
    float rotationSpeed = 0.0f;
    // Set by the owner; the controller moves in world space whatever it says.
    bool localSpaceAllowed = false;

private:
    void CreateCharacterProxy();
    void CreateStateMachine();
    void ProbeGroundNormal(hkVector4& forward, hkVector4& up, hkVector4& side) const;

    PeWorld* m_world;
    PeCharacterProxy* m_proxy = nullptr;
    PeVehicleContext* m_context = nullptr;
    hkpCachingShapePhantom* m_phantom = nullptr;
    std::unique_ptr<PeOwnerOverlapFilter> m_overlapFilter;
    VehicleMotionParams m_motion;
    hkVector4 m_forward = hkVector4(0.0f, 0.0f, 1.0f);
    hkVector4 m_side = hkVector4(1.0f, 0.0f, 0.0f);
    hkVector4 m_up = hkVector4(0.0f, 1.0f, 0.0f);
    float m_timestep = kDefaultTimestep;
    int32_t m_mode = kModeGround;
    int32_t m_shapeKind;
    uint32_t m_collisionFilterInfo;
    KYNOBJID m_owner;
    const hkpCharacterMovementUtil* m_movementUtil = nullptr;
};
