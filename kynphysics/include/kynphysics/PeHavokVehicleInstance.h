#pragma once

#include "platform/physics/hkpVehicleInstance.h"

#include <memory>

class PeCollisionListener;
class PeHavokVehicleBase;

// The game's kit vehicle: the kit's step with four changes. A locked vehicle grips with every wheel, a wheel
// held by the handbrake slides, a friction solve that leaves the chassis a velocity that is not finite is
// replaced by the last good one, and the step ends with the owner's airborne reorientation and the chassis's
// collision messages.
class PeHavokVehicleInstance : public hkpVehicleInstance
{
public:
    static constexpr float kLockedGrip = 10.0f;
    static constexpr float kHandbrakeGrip = 0.4f;
    static constexpr float kHandbrakeSlip = 0.05f;
    // How fast a ground body's velocity may change under the wheels, per component.
    static constexpr float kGroundVelocityChangePerSecond = 10.0f;
    static constexpr const char16_t* kFrictionBackupText =
        u"****HAVOK CRASH ON FRICTION**** Using backup copy.";

    explicit PeHavokVehicleInstance(hkpRigidBody* chassis);

    void applyAction(const hkStepInfo& stepInfo) override;

    // The solve of the last step whose chassis velocities were finite; zero before the first.
    hkpVehicleFrictionSolverParams frictionBackup;
    // Set by the owner while this is the locally controlled vehicle: boost and powerslide tell the camera.
    bool sendCameraMessages = false;
    // Fewer than two wheels hit something in the last step.
    bool airborne = false;
    // Every wheel held (the vehicle kept in place).
    bool locked = true;
    PeHavokVehicleBase* owner = nullptr;
    std::unique_ptr<PeCollisionListener> collisionListener;

protected:
    ~PeHavokVehicleInstance() override;

private:
    void buildGameFrictionParams(StepData& data);
    // Keeps a finite solve as the backup, or puts the backup in place of one that is not (false).
    bool checkFrictionSolve(StepData& data);
};
