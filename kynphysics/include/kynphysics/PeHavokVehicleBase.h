#pragma once

#include "gamemessages/GameIds.h"
#include "kynphysics/PeUserData.h"
#include "platform/engine/NiPoint3.h"
#include "platform/engine/NiQuaternion.h"
#include "platform/physics/hkVector4.h"

#include <cstdint>
#include <memory>

class KynFrameTimer;
class KynNameValue;
class PeActionVehicleBoost;
class PeActionVehiclePowerslide;
class PeHavokVehicleInstance;
class PeHavokVehicleSteering;
class PeHavokVehicleWheelCollide;
class PeRigidBodyBase;
class PeWorld;
class hkpAction;
class hkpReorientAction;
class hkpRigidBody;
class hkpWorld;

// A four-wheeled vehicle the physics kit simulates: ray-cast wheels on a rigid chassis made from the
// vehicle's physics file and tuned by its VehiclePhysics row. Its owner feeds it the driver's input every
// frame and reads its state back; boost, powerslide and reorientation come and go as kit actions. Main
// thread only.
class PeHavokVehicleBase
{
public:
    static constexpr float kSpeedLimit = 300.0f;
    static constexpr float kSpeedLimitSquared = kSpeedLimit * kSpeedLimit;
    static constexpr float kChassisRestitution = 0.25f;
    static constexpr float kResetDamping = 0.1f;
    static constexpr float kReorientDamping = 0.5f;
    static constexpr float kPowerslideSpeed = 20.0f;
    static constexpr float kPowerslideRearSlip = 0.035f;
    static constexpr uint32_t kGripBonusMs = 1000;
    static constexpr uint32_t kLandingMs = 500;
    // The camera slot of the vehicle camera, and what it is told.
    static constexpr int32_t kVehicleCamera = 2;
    static constexpr int32_t kCameraBoost = 2;
    static constexpr int32_t kCameraPowerslide = 1;
    static constexpr int32_t kCameraOff = 0;
    static constexpr uint32_t kNoCollisionBit = 1u << 30;
    static constexpr const char16_t* kNoConfigText = u"attempting to createVehicle() without valid config.  "
                                                     u"Be sure you are first doing setupVehicleConfig()";
    static constexpr const char16_t* kNoVehicleGroupText =
        u"Trying to updateChassisCollisionGroup without a vehicle";
    static constexpr const char16_t* kNoVehicleVelocityText =
        u"Trying to getNiLinearVelocity on PeHavokVehicleBase without valid vehicle";

    // Times come from the frame timer given (the process's one in the game).
    PeHavokVehicleBase(PeWorld* world, KYNOBJID ownerId);
    PeHavokVehicleBase(PeWorld* world, KYNOBJID ownerId, const KynFrameTimer& timer);
    virtual ~PeHavokVehicleBase();
    PeHavokVehicleBase(const PeHavokVehicleBase&) = delete;
    PeHavokVehicleBase& operator=(const PeHavokVehicleBase&) = delete;

    // False for collision info with bit 30 set.
    virtual bool ShouldCollideWith(uint32_t collisionInfo, KYNOBJID objectId);

    // Keeps the set (the owner keeps it alive) and caches its values; false and nothing changes for none.
    bool setupVehicleConfig(const KynNameValue* tuning);
    // The chassis from the physics object's shape at the position, asleep, with the vehicle in the world and
    // its five actions made but out of it; null without a world, kit world, physics object or config.
    PeHavokVehicleInstance* createVehicle(const hkVector4& position, const PeRigidBodyBase* physicsObject);
    void destroyVehicle();
    void addToWorld();
    void removeFromWorld();
    void updateChassisCollisionGroup(int32_t group);
    int32_t getChassisCollisionGroup() const { return chassisCollisionGroup; }

    // Driving: the shaped road (dt in seconds, steer and throttle in [-1, 1], positive throttle accelerates),
    // the unshaped one (the kit's convention: negative throttle accelerates) and their common tail.
    void updateDriverInput(float dt, float steer, float throttle, bool powerslide, bool boost, bool reset);
    void setDriverInputDirect(float steer, float throttle, bool powerslide, bool boost, bool reset);
    void applyDriverInput(float steer, float throttle, bool powerslide, bool boost, bool reset);
    void setInputLock(bool locked, bool alsoVehicle);
    void wakeUp();
    // Once per frame: ground contact, the reset action, boost and powerslide.
    void update();
    void doBoost();
    void updatePowerslide();
    void activatePowerslide();
    void deactivatePowerslide();
    void setTorqueFactors(float yaw, float roll, float pitch);
    // At the end of every vehicle step: the airborne reorientation, roll first.
    void updateAirReorient();

    // Queries of the chassis.
    NiPoint3 getNiLinearVelocity() const;
    NiPoint3 getNiUp() const;
    NiPoint3 getNiForward() const;
    bool reachesCollisionThreshold() const;
    int32_t getChassisMotionType() const;
    float getAverageSkidEnergy() const;
    float getThrottle() const;
    void getChassisBounds(NiPoint3& maximum, NiPoint3& minimum) const;
    // The planet-gravity actions on the chassis and the sum of their gravities (out untouched for none).
    int16_t getPlanetGravity(NiPoint3& out) const;
    // Whether the velocity damper damped a collision's spin in the last step.
    bool isCollisionSpinDampingActive() const;

    // Setters of the chassis; nothing without one.
    void setNiPosition(const NiPoint3& position);
    void setNiRotation(const NiQuaternion& rotation);
    void setNiLinearVelocity(const NiPoint3& velocity);
    void setNiAngularVelocity(const NiPoint3& velocity);
    void applyNiLinearImpulse(const NiPoint3& impulse);
    void applyNiAngularImpulse(const NiPoint3& impulse);
    void activateChassis();
    void deactivateChassis();

    // The racing car's names for the same operations.
    int16_t getGravityDirection(NiPoint3& out) const { return getPlanetGravity(out); }
    float getThrottleFactor() const { return getThrottle(); }
    int32_t getMotionType() const { return getChassisMotionType(); }
    NiPoint3 getUpVector() const { return getNiUp(); }
    NiPoint3 getForwardVector() const { return getNiForward(); }
    void applyLinearImpulse(const NiPoint3& impulse) { applyNiLinearImpulse(impulse); }
    void applyAngularImpulse(const NiPoint3& impulse) { applyNiAngularImpulse(impulse); }

    PeHavokVehicleInstance* GetVehicle() const { return vehicle; }
    hkpRigidBody* GetChassis() const;
    PeWorld* GetWorld() const { return world; }
    const KynNameValue* GetTuning() const { return tuning; }
    PeActionVehicleBoost* GetBoostAction() const { return boostAction; }
    PeActionVehiclePowerslide* GetPowerslideAction() const { return powerslideAction; }
    hkpReorientAction* GetResetReorientAction() const { return resetReorientAction; }
    hkpReorientAction* GetPitchReorientAction() const { return pitchReorientAction; }
    hkpReorientAction* GetRollReorientAction() const { return rollReorientAction; }
    bool IsBoosting() const { return boosting; }
    bool IsPowersliding() const { return powersliding; }
    bool IsPitchReorientOn() const { return pitchReorientOn; }
    bool IsRollReorientOn() const { return rollReorientOn; }
    uint8_t GetWheelsInContact() const { return wheelsInContact; }
    int32_t GetGroundProperty() const { return groundProperty; }
    float GetSteerInput() const { return steerInput; }
    float GetThrottleInput() const { return throttleInput; }
    float GetRawSteer() const { return rawSteer; }
    bool GetBoostButton() const { return boostButton; }
    bool GetPowerslideButton() const { return powerslideButton; }
    uint32_t GetBoostStartMs() const { return boostStartMs; }
    uint32_t GetGripTimerMs() const { return gripTimerMs; }
    float GetMaxSpeed() const { return maxSpeed; }
    float GetGravityScale() const { return gravityScale; }
    // The owner's gravity scale, which the chassis falls by from then on.
    void SetGravityScale(float scale);

    // Read and written by the owner.
    int32_t skillCost = 0;
    float imaginationTankSize = 0.0f;
    float imagination = 0.0f;
    int32_t powerslideMethod = 0;
    bool powerslideLockWheels = false;
    // The handbrake is forced on (the vehicle held in place).
    bool inputLocked = true;
    // The last setInputLock also set the kit vehicle's lock.
    bool lockReachesVehicle = false;

private:
    // The wake rule and the raw values of both input roads; false without a chassis.
    bool TakeRawInput(float steer, float throttle, bool boost, bool reset);
    hkpWorld* KitWorld() const;
    PeHavokVehicleWheelCollide* WheelCollide() const;
    PeHavokVehicleSteering* Steering() const;
    // The kit vehicle's chassis while there is one.
    hkpRigidBody* Chassis() const;
    void SendCameraMessage(int32_t value) const;
    // Sets friction (and, when positive, max friction) of the front or rear wheels.
    void SetWheelFriction(bool front, float friction, float maxFriction);
    // One reorient action's airborne update with its own landing timer and flag.
    void UpdateReorient(hkpReorientAction* action, uint32_t& landingMs, bool& on, int32_t hits);
    void ReleaseAction(hkpWorld& kitWorld, hkpAction*& action);
    // The actions, the vehicle and its chassis out of the world and let go; the world stays.
    void ReleaseVehicle(hkpWorld& kitWorld);

    PeWorld* world;
    PeHavokVehicleInstance* vehicle = nullptr;
    const KynNameValue* tuning = nullptr;
    KYNOBJID ownerId;
    const KynFrameTimer* timer;
    std::unique_ptr<PeUserData> chassisRecord;
    bool boosting = false;
    bool powersliding = false;
    bool pitchReorientOn = false;
    bool rollReorientOn = false;
    uint8_t wheelsInContact = 0;
    int32_t groundProperty = 0;
    float steerInput = 0.0f;
    float throttleInput = 0.0f;
    float rawSteer = 0.0f;
    float rawThrottle = 0.0f;
    bool boostButton = false;
    bool powerslideButton = false;
    bool resetButton = false;
    uint32_t boostStartMs = 0;
    uint32_t lastDrainMs = 0;
    uint32_t powerslideStartMs = 0;
    // Kept per vehicle, so vehicles in one race do not reorient or grip by each other's timers.
    uint32_t rollLandingMs = 0;
    uint32_t pitchLandingMs = 0;
    // 1: restore at the next check; 0: not running.
    uint32_t gripTimerMs = 0;
    int32_t chassisCollisionGroup = 0;
    float maxSpeed = 0.0f;
    float gravityScale = 0.0f;
    float boostCostPerSecond = 0.0f;
    float inputTurnSpeed = 0.0f;
    float inputDeadTurnBackSpeed = 0.0f;
    float inputAccelSpeed = 0.0f;
    float inputDeadAccelDownSpeed = 0.0f;
    float inputDecelSpeed = 0.0f;
    float inputDeadDecelDownSpeed = 0.0f;
    float frontTireFriction = 0.0f;
    float rearTireFriction = 0.0f;
    float frontTireFrictionSlide = 0.0f;
    float rearTireFrictionSlide = 0.0f;
    PeActionVehicleBoost* boostAction = nullptr;
    PeActionVehiclePowerslide* powerslideAction = nullptr;
    hkpReorientAction* resetReorientAction = nullptr;
    hkpReorientAction* pitchReorientAction = nullptr;
    hkpReorientAction* rollReorientAction = nullptr;
};
