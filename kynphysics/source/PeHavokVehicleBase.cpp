/*
 * Builds a drivable vehicle around a rigid-body chassis in the physics world and runs it from
 * tuning row to release. setupVehicleConfig must come before createVehicle, which reads the same
 * row to make the chassis, the helper actions and the vehicle. updateDriverInput or
 * setDriverInputDirect stores the driver's input, and update() then acts on the stored buttons: it
 * counts wheel contacts, toggles the reset action and runs boost and powerslide. The helper
 * actions are switched on and off by adding them to the world or removing them, so being in the
 * world is their state.
 */
#include "kynphysics/PeHavokVehicleBase.h"

#include "kyncamera/CameraMsg3007.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeActionPlanetGravity.h"
#include "kynphysics/PeActionVehicleBoost.h"
#include "kynphysics/PeActionVehiclePowerslide.h"
#include "kynphysics/PeCollisionListener.h"
#include "kynphysics/PeHavokVehicleInstance.h"
#include "kynphysics/PeHavokVehicleSetup.h"
#include "kynphysics/PeHavokVehicleSteering.h"
#include "kynphysics/PeHavokVehicleTuning.h"
#include "kynphysics/PeHavokVehicleWheelCollide.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeUtilities.h"
#include "kynphysics/PeWorld.h"
#include "kynutil/KynFrameTimer.h"
#include "kynutil/KynLogger.h"
#include "kynutil/KynNameValue.h"
#include "platform/physics/hkAabb.h"
#include "platform/physics/hkpMassProperties.h"
#include "platform/physics/hkpReorientAction.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleDefaultVelocityDamper.h"
#include "platform/physics/hkpWorld.h"

#include <algorithm>
#include <vector>

namespace
{
using K = PeHavokVehicleKey;

hkVector4 ToKit(const NiPoint3& p)
{
    return PeUtilities::ConvertNiPoint3ToHkVector4(p);
}

NiPoint3 ToScene(const hkVector4& v)
{
    return PeUtilities::ConvertHkVector4ToNiPoint3(v);
}

// An action's world pointer doubles as its on/off state: one that was made but not added, or has
// been removed, reads as off. So does a null action.
bool InWorld(const hkpAction* action)
{
    return action != nullptr && action->getWorld() != nullptr;
}

// The world lock for one change.
class WorldLock
{
public:
    // The lock lasts as long as the object, so an early return still unlocks. The world is held by
    // reference and must outlive it.
    explicit WorldLock(hkpWorld& world) : m_world(world) { m_world.lock(); }
    ~WorldLock() { m_world.unlock(); }
    // A copy would unlock the world a second time when it is destroyed.
    WorldLock(const WorldLock&) = delete;
    WorldLock& operator=(const WorldLock&) = delete;

private:
    hkpWorld& m_world;
};
} // namespace

PeHavokVehicleBase::PeHavokVehicleBase(PeWorld* world, KYNOBJID ownerId)
    : PeHavokVehicleBase(world, ownerId, GetKynFrameTimer())
{
}

// The timer is kept by address, so it has to outlive this object.
PeHavokVehicleBase::PeHavokVehicleBase(PeWorld* world, KYNOBJID ownerId, const KynFrameTimer& timer)
    : world(world), ownerId(ownerId), timer(&timer)
{
}

PeHavokVehicleBase::~PeHavokVehicleBase()
{
    // After an explicit destroyVehicle the world is null and this call does nothing more.
    destroyVehicle();
}

bool PeHavokVehicleBase::ShouldCollideWith(uint32_t collisionInfo, KYNOBJID)
{
    // One set bit in the collision info vetoes the contact; the object id plays no part.
    return (collisionInfo & kNoCollisionBit) == 0;
}

hkpWorld* PeHavokVehicleBase::KitWorld() const
{
    return world != nullptr ? world->getWorld() : nullptr;
}

hkpRigidBody* PeHavokVehicleBase::Chassis() const
{
    return vehicle != nullptr ? vehicle->getChassis() : nullptr;
}

hkpRigidBody* PeHavokVehicleBase::GetChassis() const
{
    return Chassis();
}

PeHavokVehicleWheelCollide* PeHavokVehicleBase::WheelCollide() const
{
    // The cast gives null when the wheel collider is of another kind, and the callers treat that
    // like having no vehicle.
    return vehicle != nullptr ? dynamic_cast<PeHavokVehicleWheelCollide*>(vehicle->m_wheelCollide) : nullptr;
}

PeHavokVehicleSteering* PeHavokVehicleBase::Steering() const
{
    return vehicle != nullptr ? dynamic_cast<PeHavokVehicleSteering*>(vehicle->m_steering) : nullptr;
}

bool PeHavokVehicleBase::setupVehicleConfig(const KynNameValue* set)
{
    if (set == nullptr)
        return false;
    // The row is kept by pointer, not copied. createVehicle and reachesCollisionThreshold read it
    // again later, so it must stay alive until another call replaces it. A null set returns false
    // above and leaves the earlier row in force.
    tuning = set;
    const KynNameValue& t = *set;
    // The values needed from frame to frame are taken out once here; after a change to the row,
    // another call refreshes them.
    skillCost = PeHavokVehicleTuning::GetInt(t, K::SkillCost);
    maxSpeed = PeHavokVehicleTuning::Get(t, K::MaxSpeed);
    gravityScale = PeHavokVehicleTuning::Get(t, K::GravityScale);
    imaginationTankSize = PeHavokVehicleTuning::Get(t, K::ImaginationTankSize);
    boostCostPerSecond = PeHavokVehicleTuning::Get(t, K::BoostCostPerSecond);
    inputTurnSpeed = PeHavokVehicleTuning::Get(t, K::InputTurnSpeed);
    inputDeadTurnBackSpeed = PeHavokVehicleTuning::Get(t, K::InputDeadTurnBackSpeed);
    inputAccelSpeed = PeHavokVehicleTuning::Get(t, K::InputAccelSpeed);
    inputDeadAccelDownSpeed = PeHavokVehicleTuning::Get(t, K::InputDeadAccelDownSpeed);
    inputDecelSpeed = PeHavokVehicleTuning::Get(t, K::InputDecelSpeed);
    inputDeadDecelDownSpeed = PeHavokVehicleTuning::Get(t, K::InputDeadDecelDownSpeed);
    frontTireFriction = PeHavokVehicleTuning::Get(t, K::FrontTireFriction);
    rearTireFriction = PeHavokVehicleTuning::Get(t, K::RearTireFriction);
    frontTireFrictionSlide = PeHavokVehicleTuning::Get(t, K::FrontTireFrictionSlide);
    rearTireFrictionSlide = PeHavokVehicleTuning::Get(t, K::RearTireFrictionSlide);
    return true;
}

// Takes just the shape from physicsObject; mass, friction, gravity and collision group come from
// the row. If the world, the row, the body or its shape is missing, it returns null and an earlier
// vehicle stays as it was. The returned vehicle remains owned here until ReleaseVehicle drops it.
PeHavokVehicleInstance* PeHavokVehicleBase::createVehicle(const hkVector4& position,
                                                          const PeRigidBodyBase* physicsObject)
{
    hkpWorld* kitWorld = KitWorld();
    if (kitWorld == nullptr || physicsObject == nullptr)
        return nullptr;
    if (tuning == nullptr)
    {
        GetKynLogger().Log(kNoConfigText, 3);
        return nullptr;
    }
    const hkpRigidBody* loaded = physicsObject->GetBody();
    if (loaded == nullptr || loaded->getShape() == nullptr)
        return nullptr;
    // A second vehicle replaces the first.
    ReleaseVehicle(*kitWorld);
    const KynNameValue& t = *tuning;
    // Taken after ReleaseVehicle, which holds a lock of its own. From here to the return the world
    // stays locked, because the chassis and the vehicle are added to it.
    WorldLock lock(*kitWorld);

    hkpRigidBodyCinfo info;
    info.m_shape = loaded->getShape();
    info.m_mass = PeHavokVehicleTuning::Get(t, K::Mass);
    info.m_friction = PeHavokVehicleTuning::Get(t, K::ChassisFriction);
    info.m_gravityFactor = PeHavokVehicleTuning::Get(t, K::GravityScale);
    info.m_motionType = hkpMotion::MOTION_BOX_INERTIA;
    info.m_qualityType = HK_COLLIDABLE_QUALITY_MOVING;
    info.m_restitution = kChassisRestitution;
    info.m_maxLinearVelocity = kSpeedLimit;
    // The chassis is made in the row's group; chassisCollisionGroup names only a group given to
    // updateChassisCollisionGroup afterwards, and stays 0 until one is.
    info.m_collisionFilterInfo =
        static_cast<uint32_t>(PeHavokVehicleTuning::GetInt(t, K::ChassisCollisionGroup));
    info.m_position = position;
    info.m_rotation = hkQuaternion::getIdentity();
    // The body needs a diagonal inertia and a centre of mass; both are computed from the shape at
    // the row's mass.
    const hkpMassProperties mass = hkpMassProperties::computeShapeMassProperties(info.m_shape, info.m_mass);
    info.m_inertiaDiagonal = mass.m_inertiaDiagonal;
    // The row's offsets move the centre away from the shape's own. Right is negated because, with
    // Y up and Z forward, the right side lies at negative X: a CenterOfMassRight of 0.2 shifts the
    // centre by -0.2 along X.
    info.m_centerOfMass = mass.m_centerOfMass + hkVector4(-PeHavokVehicleTuning::Get(t, K::CenterOfMassRight),
                                                          PeHavokVehicleTuning::Get(t, K::CenterOfMassUp),
                                                          PeHavokVehicleTuning::Get(t, K::CenterOfMassFwd));
    auto* chassis = new hkpRigidBody(info);
    // The chassis stores the address of this record as a plain integer and does not own it, so
    // chassisRecord must live as long as the chassis does.
    chassisRecord = std::make_unique<PeUserData>(PeUserData{PeUserData::kOrdinary, ownerId, 0});
    chassis->setUserData(reinterpret_cast<uintptr_t>(chassisRecord.get()));
    kitWorld->addEntity(chassis);
    chassis->activate();

    const float fMass = info.m_mass;
    const hkVector4 up(0.0f, 1.0f, 0.0f);
    // The reorient, boost and powerslide actions are made but not added to the world, so they
    // start off. The reference from new is held here until ReleaseAction drops it. The strength of
    // the reset follows the mass: 1500 gives 150.
    resetReorientAction =
        new hkpReorientAction(chassis, hkVector4(0.0f, 0.0f, -1.0f), up, fMass / 10.0f, kResetDamping);
    const float pitch = PeHavokVehicleTuning::Get(t, K::ReorientPitchStrength);
    // A strength of 0 or less leaves the pointer null, and UpdateReorient then skips that axis.
    // The same goes for roll below.
    if (pitch > 0.0f)
        pitchReorientAction =
            new hkpReorientAction(chassis, hkVector4(1.0f, 0.0f, 0.0f), up, pitch, kReorientDamping);
    const float roll = PeHavokVehicleTuning::Get(t, K::ReorientRollStrength);
    if (roll > 0.0f)
        rollReorientAction =
            new hkpReorientAction(chassis, hkVector4(0.0f, 0.0f, -1.0f), up, roll, kReorientDamping);
    // BoostTopSpeed is a factor on MaxSpeed: 40 and 1.5 ask for 60. The result is capped at
    // kSpeedLimit, which is also the chassis's own maximum.
    boostAction = new PeActionVehicleBoost(
        chassis,
        std::min(PeHavokVehicleTuning::Get(t, K::MaxSpeed) * PeHavokVehicleTuning::Get(t, K::BoostTopSpeed),
                 kSpeedLimit),
        PeHavokVehicleTuning::Get(t, K::BoostAccelerateChange),
        PeHavokVehicleTuning::Get(t, K::BoostDampingChange));
    boostAction->SetPreviousSpeed(PeActionVehicleBoost::kNoSpeed);
    // The count is clamped before it is narrowed to 16 bits: 40000 becomes 32767 instead of
    // wrapping to a negative number.
    powerslideAction = new PeActionVehiclePowerslide(
        chassis, PeHavokVehicleTuning::Get(t, K::PowerslideNeutralAngle),
        PeHavokVehicleTuning::Get(t, K::PowerslideTorqueStrength),
        static_cast<int16_t>(std::clamp(PeHavokVehicleTuning::GetInt(t, K::PowerslideNumTorqueApplications),
                                        int32_t{INT16_MIN}, int32_t{INT16_MAX})));

    vehicle = new PeHavokVehicleInstance(chassis);
    vehicle->owner = this;
    vehicle->collisionListener = std::make_unique<PeCollisionListener>(chassis, ownerId);
    // The setup object is needed just while the vehicle is being built, so its reference is
    // dropped at once. The vehicle joins the world after buildVehicle has fitted its parts.
    auto* setup = new PeHavokVehicleSetup(t, *timer);
    setup->buildVehicle(*kitWorld, *vehicle);
    setup->removeReference();
    kitWorld->addAction(vehicle);
    // The world and the vehicle hold the chassis now.
    chassis->removeReference();
    // The vehicle starts asleep; driver input, through wakeUp, or a setter that activates the
    // chassis wakes it.
    chassis->deactivate();
    return vehicle;
}

// The pointer is passed by reference and cleared at the end, so a second call on the same pointer
// does nothing. An action that is switched off is not in a world and just loses its reference.
void PeHavokVehicleBase::ReleaseAction(hkpWorld& kitWorld, hkpAction*& action)
{
    if (action == nullptr)
        return;
    if (action->getWorld() != nullptr)
        kitWorld.removeAction(action);
    action->removeReference();
    action = nullptr;
}

void PeHavokVehicleBase::destroyVehicle()
{
    hkpWorld* kitWorld = KitWorld();
    if (kitWorld == nullptr)
        return;
    ReleaseVehicle(*kitWorld);
    // Clearing the world makes this final: a later createVehicle returns null, and a repeated call
    // stops at the check above.
    world = nullptr;
}

// Undoes createVehicle but keeps the world pointer, which lets createVehicle use it to replace a
// vehicle. If nothing was built it finds null pointers and changes nothing.
void PeHavokVehicleBase::ReleaseVehicle(hkpWorld& kitWorldRef)
{
    hkpWorld* kitWorld = &kitWorldRef;
    {
        WorldLock lock(*kitWorld);
        // The array holds copies of the pointers. ReleaseAction clears those copies, so the
        // members have to be set to null separately below.
        hkpAction* actions[] = {boostAction, powerslideAction, resetReorientAction, pitchReorientAction,
                                rollReorientAction};
        for (hkpAction*& action : actions)
            ReleaseAction(*kitWorld, action);
        boostAction = nullptr;
        powerslideAction = nullptr;
        resetReorientAction = pitchReorientAction = rollReorientAction = nullptr;
        if (vehicle != nullptr)
        {
            // The wheel collider leaves the world first, while the vehicle and the chassis it
            // works with still exist.
            if (vehicle->m_wheelCollide != nullptr)
                vehicle->m_wheelCollide->removeFromWorld();
            hkpRigidBody* chassis = vehicle->getChassis();
            // Planet gravity and anything else still bound to the chassis.
            std::vector<hkpAction*> attached;
            // The actions are collected first because removing one also takes it off the chassis,
            // which would shift the indexes in the middle of the loop.
            for (int32_t i = 0; i < chassis->getNumActions(); ++i)
                attached.push_back(chassis->getAction(i));
            // The vehicle is itself an action on this chassis. It is passed over here and removed
            // and released further down.
            for (hkpAction* action : attached)
                if (action != vehicle)
                    kitWorld->removeAction(action);
            if (chassis->getWorld() != nullptr)
                chassis->getWorld()->removeEntity(chassis);
            // Removing the chassis can already have taken the vehicle out of the world, hence the
            // check.
            if (vehicle->getWorld() != nullptr)
                kitWorld->removeAction(vehicle);
            vehicle->removeReference();
            vehicle = nullptr;
        }
    }
    // Freed last, because the chassis's user data points at this record for as long as the chassis
    // exists.
    chassisRecord.reset();
}

// Puts back just the vehicle action; the chassis is not touched. A vehicle that is already in the
// world is left as it is.
void PeHavokVehicleBase::addToWorld()
{
    hkpWorld* kitWorld = KitWorld();
    if (kitWorld == nullptr || vehicle == nullptr)
        return;
    WorldLock lock(*kitWorld);
    if (vehicle->getWorld() == nullptr)
        kitWorld->addAction(vehicle);
}

// Takes out the action that steps the vehicle but leaves the chassis in the world as a body. The
// vehicle object is kept, so addToWorld can undo this.
void PeHavokVehicleBase::removeFromWorld()
{
    hkpWorld* kitWorld = KitWorld();
    if (kitWorld == nullptr || vehicle == nullptr)
        return;
    WorldLock lock(*kitWorld);
    if (vehicle->getWorld() != nullptr)
        kitWorld->removeAction(vehicle);
}

void PeHavokVehicleBase::updateChassisCollisionGroup(int32_t group)
{
    hkpRigidBody* chassis = Chassis();
    if (chassis == nullptr)
    {
        GetKynLogger().Log(kNoVehicleGroupText, 3);
        return;
    }
    const auto info = static_cast<uint32_t>(group);
    if (chassis->getCollisionFilterInfo() == info)
        return;
    chassisCollisionGroup = group;
    // Pairs the world has already filtered keep their old result until the world is told to check
    // this body again. A chassis outside a world skips that step.
    chassis->setCollisionFilterInfo(info);
    if (chassis->getWorld() != nullptr)
        chassis->getWorld()->updateCollisionFilterOnEntity(chassis);
}

// Ramps the stored input over time. The sign of steer and throttle counts here, not their size, so
// a half-pushed stick ramps as fast as a full one.
void PeHavokVehicleBase::updateDriverInput(float dt, float steer, float throttle, bool powerslide, bool boost,
                                           bool reset)
{
    if (!TakeRawInput(steer, throttle, boost, reset))
        return;
    // The pull back to the centre is proportional to the present steer and is added when the
    // driver turns the other way. With steerInput 0.5, dt 0.1, a turn-back speed of 2 and a turn
    // speed of 3, a negative steer gives -0.1 - 0.3 = -0.4, so steerInput ends at 0.1.
    const float steerBack = -steerInput * dt * inputDeadTurnBackSpeed;
    float steerChange = steerBack;
    if (steer < 0.0f)
        steerChange = (steerInput > 0.0f ? steerBack : 0.0f) - dt * inputTurnSpeed;
    else if (steer > 0.0f)
        steerChange = (steerInput < 0.0f ? steerBack : 0.0f) + dt * inputTurnSpeed;
    // The stored throttle has the opposite sign: a positive throttle moves throttleInput toward
    // -1, which the driver input reads as the accelerator unless the vehicle is reversing.
    float throttleChange = 0.0f;
    if (throttle > 0.0f)
        throttleChange = -dt * inputAccelSpeed;
    else if (throttle < 0.0f)
        throttleChange = dt * inputDecelSpeed;
    else
        // The accelerating side decays by the accelerator's rate, not the brake's.
        throttleChange =
            -throttleInput * dt * (throttleInput > 0.0f ? inputDeadAccelDownSpeed : inputDeadDecelDownSpeed);
    applyDriverInput(std::clamp(steerInput + steerChange, -1.0f, 1.0f),
                     std::clamp(throttleInput + throttleChange, -1.0f, 1.0f), powerslide, boost, reset);
}

// Stores the values as given, with no ramp and no clamp. The caller therefore supplies them in the
// stored form, where a negative throttle accelerates.
void PeHavokVehicleBase::setDriverInputDirect(float steer, float throttle, bool powerslide, bool boost,
                                              bool reset)
{
    if (TakeRawInput(steer, throttle, boost, reset))
        applyDriverInput(steer, throttle, powerslide, boost, reset);
}

// Shared first step of both input paths. False means there is no chassis, and the callers then
// drop the input.
bool PeHavokVehicleBase::TakeRawInput(float steer, float throttle, bool boost, bool reset)
{
    if (Chassis() == nullptr)
        return false;
    // The powerslide button alone does not wake the vehicle.
    if (steer != 0.0f || throttle != 0.0f || boost || reset)
        wakeUp();
    // The raw steer is kept because updatePowerslide takes the direction of a slide from it, not
    // from the ramped value.
    rawSteer = steer;
    rawThrottle = throttle;
    return true;
}

void PeHavokVehicleBase::applyDriverInput(float steer, float throttle, bool powerslide, bool boost,
                                          bool reset)
{
    steerInput = steer;
    throttleInput = throttle;
    if (vehicle != nullptr)
        if (auto* status = dynamic_cast<hkpVehicleDriverInputAnalogStatus*>(vehicle->m_deviceStatus))
        {
            status->m_positionX = steerInput;
            status->m_positionY = throttleInput;
            // While locked, the handbrake is held whatever the buttons say. TakeRawInput has run
            // before this, and its wakeUp may just have cleared inputLocked, so the handbrake lets
            // go in the same call that brings new input.
            status->m_handbrakeButtonPressed = inputLocked || (powerslideLockWheels && powerslide);
        }
    // The buttons are just stored; update() acts on them when it next runs.
    powerslideButton = powerslide;
    boostButton = boost;
    resetButton = reset;
}

// With alsoVehicle false the vehicle's own locked flag keeps its earlier value, and the lock shows
// just as a held handbrake from the next applyDriverInput on.
void PeHavokVehicleBase::setInputLock(bool locked, bool alsoVehicle)
{
    inputLocked = locked;
    lockReachesVehicle = alsoVehicle;
    if (alsoVehicle && vehicle != nullptr)
        vehicle->locked = locked;
}

void PeHavokVehicleBase::wakeUp()
{
    setInputLock(false, true);
    activateChassis();
}

void PeHavokVehicleBase::update()
{
    // Contacts are counted first, since doBoost and updatePowerslide decide by wheelsInContact. If
    // there is no such wheel collider, the last values stay.
    if (PeHavokVehicleWheelCollide* wheels = WheelCollide())
    {
        wheelsInContact = static_cast<uint8_t>(wheels->countHits());
        groundProperty = wheels->groundProperty;
    }
    hkpWorld* kitWorld = KitWorld();
    if (kitWorld != nullptr && resetReorientAction != nullptr)
    {
        // The world is changed just when the button and the action's state differ, so holding the
        // button does not add the action twice.
        if (resetButton && !InWorld(resetReorientAction))
            kitWorld->addAction(resetReorientAction);
        else if (!resetButton && InWorld(resetReorientAction))
            kitWorld->removeAction(resetReorientAction);
    }
    doBoost();
    updatePowerslide();
}

void PeHavokVehicleBase::SendCameraMessage(int32_t value) const
{
    // Vehicles without sendCameraMessages stay silent, so boost and powerslide can call this
    // without a check of their own.
    if (vehicle == nullptr || !vehicle->sendCameraMessages)
        return;
    CameraMsg3007 message;
    message.cameraIndex = kVehicleCamera;
    message.set = value;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_CAMERA, &message, KYN_MSG_SITE);
}

void PeHavokVehicleBase::doBoost()
{
    hkpWorld* kitWorld = KitWorld();
    if (boostAction == nullptr || kitWorld == nullptr)
        return;
    const uint32_t now = timer->GetTimeMs();
    // lastDrainMs is 0 while no boost is running. Draining comes before the check below, so a tank
    // that runs out now ends the boost in this same call. A cost of 10 per second over 50 ms takes
    // 0.5, and the tank stops at 0.
    if (lastDrainMs != 0)
    {
        const float elapsed = static_cast<float>(now - lastDrainMs) / 1000.0f;
        imagination = std::max(imagination - boostCostPerSecond * elapsed, 0.0f);
        lastDrainMs = now;
    }
    // Boost needs the button, some imagination and at least two wheels on the ground; losing one
    // of these ends it. While it runs, the early return leaves boostStartMs at the moment it
    // began.
    if (boostButton && imagination > 0.0f && wheelsInContact >= 2)
    {
        if (InWorld(boostAction))
            return;
        boosting = true;
        boostStartMs = lastDrainMs = now;
        kitWorld->addAction(boostAction);
        SendCameraMessage(kCameraBoost);
        return;
    }
    if (!InWorld(boostAction))
        return;
    kitWorld->removeAction(boostAction);
    // Wipes the remembered speed, as createVehicle does, so the next boost begins without one.
    boostAction->SetPreviousSpeed(PeActionVehicleBoost::kNoSpeed);
    boostStartMs = lastDrainMs = 0;
    boosting = false;
    SendCameraMessage(kCameraOff);
}

// Wheels 0 and 1 count as front, 2 and 3 as rear; later wheels are left alone, and the size check
// covers a vehicle with fewer. A negative maxFriction leaves the wheel's maximum as it is.
void PeHavokVehicleBase::SetWheelFriction(bool front, float friction, float maxFriction)
{
    if (vehicle == nullptr || vehicle->m_data == nullptr)
        return;
    std::vector<hkpVehicleData::WheelComponentParams>& wheels = vehicle->m_data->m_wheelParams;
    for (size_t w = front ? 0 : 2; w < wheels.size() && w < (front ? 2u : 4u); ++w)
    {
        wheels[w].m_friction = friction;
        if (maxFriction >= 0.0f)
            wheels[w].m_maxFriction = maxFriction;
    }
}

void PeHavokVehicleBase::updatePowerslide()
{
    hkpWorld* kitWorld = KitWorld();
    hkpRigidBody* chassis = Chassis();
    if (powerslideAction == nullptr || kitWorld == nullptr || chassis == nullptr)
        return;
    const uint32_t now = timer->GetTimeMs();
    const hkVector4 velocity = chassis->getLinearVelocity();
    // Column 2 of the rotation is the chassis's forward axis, as in getNiForward, so a positive
    // dot product means it is moving forwards.
    const bool forwards = velocity.dot3(chassis->getTransform().rotation.col[2]) > 0.0f;
    if (powerslideButton && wheelsInContact >= 2 && velocity.length3() > kPowerslideSpeed && forwards)
    {
        // Starting a slide needs a steer direction, but a running one goes on without it.
        // Returning here also means that direction and torque are set once, at the start.
        if (rawSteer == 0.0f || InWorld(powerslideAction))
            return;
        // This adds the action to the world, which keeps the block from running again while the
        // slide lasts.
        activatePowerslide();
        powerslideAction->SetDirection(rawSteer);
        powerslideAction->SetActive(true);
        powerslideAction->SetApplications(0);
        // The slide runs with half the roll factor; the full one comes back when the grip timer
        // runs out.
        const hkpVehicleData& data = *vehicle->m_data;
        setTorqueFactors(data.m_torqueYawFactor, data.m_torqueRollFactor * 0.5f, data.m_torquePitchFactor);
        return;
    }
    if (InWorld(powerslideAction))
    {
        // Worked out before deactivatePowerslide, which sets powerslideStartMs to 0.
        const uint32_t duration = now - powerslideStartMs;
        deactivatePowerslide();
        if (duration <= kGripBonusMs)
        {
            // A slide too short for the bonus gets a stamp of 1: not 0, so the check below still
            // runs, and so old that it counts as expired once the clock is past the bonus time.
            gripTimerMs = 1;
        }
        else
        {
            // A longer slide earns extra grip for kGripBonusMs. This has to follow
            // deactivatePowerslide, which sets the plain friction: a frontTireFriction of 1.5 now
            // becomes 3 with a maximum of 6.
            gripTimerMs = now;
            SetWheelFriction(true, 2.0f * frontTireFriction, 4.0f * frontTireFriction);
            SetWheelFriction(false, 2.0f * rearTireFriction, 4.0f * rearTireFriction);
        }
    }
    // A gripTimerMs of 0 means nothing is waiting to be restored. When the time is up, roll factor
    // and friction return to normal, where the maximum is twice the friction: 1.5 gets 3.
    if (gripTimerMs != 0 && now - gripTimerMs > kGripBonusMs)
    {
        gripTimerMs = 0;
        const hkpVehicleData& data = *vehicle->m_data;
        setTorqueFactors(data.m_torqueYawFactor, data.m_torqueRollFactor, data.m_torquePitchFactor);
        SetWheelFriction(true, frontTireFriction, 2.0f * frontTireFriction);
        SetWheelFriction(false, rearTireFriction, 2.0f * rearTireFriction);
    }
}

void PeHavokVehicleBase::activatePowerslide()
{
    if (vehicle == nullptr || vehicle->m_data == nullptr)
        return;
    // During a slide the friction and its maximum are the same value.
    SetWheelFriction(true, frontTireFrictionSlide, frontTireFrictionSlide);
    SetWheelFriction(false, rearTireFrictionSlide, rearTireFrictionSlide);
    std::vector<hkpVehicleData::WheelComponentParams>& wheels = vehicle->m_data->m_wheelParams;
    // The rear wheels, 2 and 3, get a slip angle for the slide; deactivatePowerslide sets it back
    // to 0.
    for (size_t w = 2; w < wheels.size() && w < 4; ++w)
        wheels[w].m_slipAngle = kPowerslideRearSlip;
    hkpWorld* kitWorld = KitWorld();
    if (kitWorld != nullptr && powerslideAction != nullptr && !InWorld(powerslideAction))
        kitWorld->addAction(powerslideAction);
    powersliding = true;
    if (PeHavokVehicleSteering* steering = Steering())
        steering->powerslide = 1;
    powerslideStartMs = timer->GetTimeMs();
    SendCameraMessage(kCameraPowerslide);
}

void PeHavokVehicleBase::deactivatePowerslide()
{
    powersliding = false;
    if (PeHavokVehicleSteering* steering = Steering())
        steering->powerslide = 0;
    powerslideStartMs = 0;
    if (powerslideAction != nullptr)
    {
        powerslideAction->SetApplications(0);
        if (hkpWorld* kitWorld = KitWorld(); kitWorld != nullptr && InWorld(powerslideAction))
            kitWorld->removeAction(powerslideAction);
    }
    // The maximum friction comes back with the grip check.
    SetWheelFriction(true, frontTireFriction, -1.0f);
    SetWheelFriction(false, rearTireFriction, -1.0f);
    if (vehicle != nullptr && vehicle->m_data != nullptr)
    {
        std::vector<hkpVehicleData::WheelComponentParams>& wheels = vehicle->m_data->m_wheelParams;
        for (size_t w = 2; w < wheels.size() && w < 4; ++w)
            wheels[w].m_slipAngle = 0.0f;
    }
    SendCameraMessage(kCameraOff);
}

void PeHavokVehicleBase::setTorqueFactors(float yaw, float roll, float pitch)
{
    hkpRigidBody* chassis = Chassis();
    if (chassis == nullptr || vehicle->m_data == nullptr)
        return;
    hkpVehicleData& data = *vehicle->m_data;
    const float mass = chassis->getMass();
    // A unit inertia of 0 (a row without it) leaves that axis without friction torque rather than infinite.
    const auto over = [mass](float factor, float unitInertia)
    { return unitInertia != 0.0f && mass != 0.0f ? factor / unitInertia / mass : 0.0f; };
    // The values go in as X, Y, Z, so pitch comes first, then yaw and roll, unlike the parameters.
    // A factor of 1 with a unit inertia of 0.5 and a mass of 100 gives 0.02; the fourth value is
    // the inverse mass.
    data.m_chassisFrictionInertiaInvDiag.set(
        over(pitch, data.m_chassisUnitInertiaPitch), over(yaw, data.m_chassisUnitInertiaYaw),
        over(roll, data.m_chassisUnitInertiaRoll), mass != 0.0f ? 1.0f / mass : 0.0f);
}

// Switches the righting of one axis on as soon as fewer than two wheels touch, and off again once
// more than kLandingMs have passed since touchdown.
void PeHavokVehicleBase::UpdateReorient(hkpReorientAction* action, uint32_t& landingMs, bool& on,
                                        int32_t hits)
{
    if (action == nullptr)
        return;
    // Not checked for null here, because updateAirReorient has already done so.
    hkpWorld* kitWorld = KitWorld();
    if (!InWorld(action) && hits < 2)
    {
        landingMs = 0;
        on = true;
        kitWorld->addAction(action);
        return;
    }
    // A hop after touchdown returns here without clearing landingMs, so the wait still counts from
    // the first contact.
    if (!InWorld(action) || hits < 2)
        return;
    const uint32_t now = timer->GetTimeMs();
    // A landingMs of 0 means touchdown has not been stamped yet; this call stamps it and the wait
    // begins.
    if (landingMs == 0)
    {
        landingMs = now;
        return;
    }
    if (now - landingMs > kLandingMs)
    {
        on = false;
        kitWorld->removeAction(action);
    }
}

void PeHavokVehicleBase::updateAirReorient()
{
    PeHavokVehicleWheelCollide* wheels = WheelCollide();
    if (KitWorld() == nullptr || wheels == nullptr)
        return;
    const int32_t hits = wheels->countHits();
    // Stored here too: the owner's frame reads it (supported, the parking lock) before its own update().
    wheelsInContact = static_cast<uint8_t>(hits);
    // Roll and pitch follow the same rule but keep separate stamps, since either action may be
    // missing.
    UpdateReorient(rollReorientAction, rollLandingMs, rollReorientOn, hits);
    UpdateReorient(pitchReorientAction, pitchLandingMs, pitchReorientOn, hits);
}

NiPoint3 PeHavokVehicleBase::getNiLinearVelocity() const
{
    const hkpRigidBody* chassis = Chassis();
    if (chassis == nullptr)
    {
        GetKynLogger().Log(kNoVehicleVelocityText, 3);
        return NiPoint3::ZERO;
    }
    return ToScene(chassis->getLinearVelocity());
}

NiPoint3 PeHavokVehicleBase::getNiUp() const
{
    const hkpRigidBody* chassis = Chassis();
    // Column 1 of the rotation is the chassis's up axis. Without a chassis the world's up is
    // returned, and getNiForward falls back to world Z in the same way.
    return chassis != nullptr ? ToScene(chassis->getTransform().rotation.col[1]) : NiPoint3(0.0f, 1.0f, 0.0f);
}

NiPoint3 PeHavokVehicleBase::getNiForward() const
{
    const hkpRigidBody* chassis = Chassis();
    return chassis != nullptr ? ToScene(chassis->getTransform().rotation.col[2]) : NiPoint3(0.0f, 0.0f, 1.0f);
}

bool PeHavokVehicleBase::reachesCollisionThreshold() const
{
    const hkpRigidBody* chassis = Chassis();
    if (chassis == nullptr || tuning == nullptr)
        return false;
    // The threshold is read from the row at the time of the call, and a speed equal to it counts
    // as reached.
    return chassis->getLinearVelocity().length3() >=
           PeHavokVehicleTuning::Get(*tuning, K::CollisionThreshold);
}

int32_t PeHavokVehicleBase::getChassisMotionType() const
{
    const hkpRigidBody* chassis = Chassis();
    return chassis != nullptr ? static_cast<int32_t>(chassis->getMotionType()) : 0;
}

float PeHavokVehicleBase::getAverageSkidEnergy() const
{
    // Returning 0 for an empty wheel list also keeps the average below from dividing by zero.
    if (Chassis() == nullptr || vehicle->m_wheelsInfo.empty())
        return 0.0f;
    float sum = 0.0f;
    for (const hkpVehicleInstance::WheelInfo& wheel : vehicle->m_wheelsInfo)
        sum += wheel.m_skidEnergyDensity;
    return sum / static_cast<float>(vehicle->m_wheelsInfo.size());
}

float PeHavokVehicleBase::getThrottle() const
{
    if (Chassis() == nullptr)
        return 0.0f;
    // throttleInput is negative when accelerating, so -0.7 reads as 0.7. On the brake side 0.4
    // reads as 0, or as -0.4 while the vehicle is trying to reverse.
    return throttleInput <= 0.0f || vehicle->m_tryingToReverse ? -throttleInput : 0.0f;
}

// The maximum corner is the first parameter. Without a chassis both corners are set to zero.
void PeHavokVehicleBase::getChassisBounds(NiPoint3& maximum, NiPoint3& minimum) const
{
    const hkpRigidBody* chassis = Chassis();
    if (chassis == nullptr)
    {
        maximum = minimum = NiPoint3::ZERO;
        return;
    }
    hkAabb box;
    chassis->getAabb(box);
    maximum = ToScene(box.m_max);
    minimum = ToScene(box.m_min);
}

int16_t PeHavokVehicleBase::getPlanetGravity(NiPoint3& out) const
{
    const hkpRigidBody* chassis = Chassis();
    if (chassis == nullptr)
        return 0;
    int16_t count = 0;
    hkVector4 sum;
    for (int32_t i = 0; i < chassis->getNumActions(); ++i)
    {
        const hkpAction* action = chassis->getAction(i);
        // The tag sorts out other kinds of action before the cast confirms the type.
        if (action->getUserData() != PeActionPlanetGravity::kTag)
            continue;
        if (const auto* gravity = dynamic_cast<const PeActionPlanetGravity*>(action))
        {
            sum = sum + gravity->GetPlanetGravity();
            ++count;
        }
    }
    // With no planet gravity attached, out keeps the caller's value, so the returned count has to
    // be looked at first.
    if (count > 0)
        out = ToScene(sum);
    return count;
}

bool PeHavokVehicleBase::isCollisionSpinDampingActive() const
{
    if (vehicle == nullptr)
        return false;
    const auto* damper = dynamic_cast<const hkpVehicleDefaultVelocityDamper*>(vehicle->m_velocityDamper);
    return damper != nullptr && damper->isCollisionSpinDampingActive();
}

void PeHavokVehicleBase::setNiPosition(const NiPoint3& position)
{
    if (hkpRigidBody* chassis = Chassis())
        chassis->setPosition(ToKit(position));
}

void PeHavokVehicleBase::setNiRotation(const NiQuaternion& rotation)
{
    // The whole transform is set, with the present position put back in, so the chassis turns
    // without moving.
    if (hkpRigidBody* chassis = Chassis())
        chassis->setTransform(
            hkTransform(PeUtilities::ConvertNiQuaternionToHkRotation(rotation), chassis->getPosition()));
}

void PeHavokVehicleBase::setNiLinearVelocity(const NiPoint3& velocity)
{
    hkpRigidBody* chassis = Chassis();
    if (chassis == nullptr)
        return;
    hkVector4 v = ToKit(velocity);
    const float squared = v.lengthSquared3();
    // Scaling keeps the direction and brings the length down to kSpeedLimit: a velocity of twice
    // the limit is halved.
    if (squared > kSpeedLimitSquared && squared > 1.0f)
        v = v * (kSpeedLimit / v.length3());
    // The body is woken first so that a sleeping chassis takes up the new velocity.
    chassis->activate();
    chassis->setLinearVelocity(v);
}

void PeHavokVehicleBase::setNiAngularVelocity(const NiPoint3& velocity)
{
    if (hkpRigidBody* chassis = Chassis())
    {
        chassis->activate();
        chassis->setAngularVelocity(ToKit(velocity));
    }
}

void PeHavokVehicleBase::applyNiLinearImpulse(const NiPoint3& impulse)
{
    if (hkpRigidBody* chassis = Chassis())
    {
        chassis->activate();
        chassis->applyLinearImpulse(ToKit(impulse));
    }
}

void PeHavokVehicleBase::applyNiAngularImpulse(const NiPoint3& impulse)
{
    if (hkpRigidBody* chassis = Chassis())
    {
        chassis->activate();
        chassis->applyAngularImpulse(ToKit(impulse));
    }
}

void PeHavokVehicleBase::SetGravityScale(float scale)
{
    // Kept even when there is no chassis. createVehicle takes its gravity factor from the row, not
    // from this field.
    gravityScale = scale;
    if (hkpRigidBody* chassis = Chassis())
        chassis->setGravityFactor(scale);
}

void PeHavokVehicleBase::activateChassis()
{
    hkpRigidBody* chassis = Chassis();
    if (chassis != nullptr && !chassis->isActive())
        chassis->activate();
}

void PeHavokVehicleBase::deactivateChassis()
{
    hkpRigidBody* chassis = Chassis();
    if (chassis != nullptr && chassis->isActive())
        chassis->deactivate();
}
