#pragma once

#include "platform/physics/hkQuaternion.h"
#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpAction.h"
#include "platform/physics/hkpVehicleAerodynamics.h"
#include "platform/physics/hkpVehicleBrake.h"
#include "platform/physics/hkpVehicleData.h"
#include "platform/physics/hkpVehicleDriverInput.h"
#include "platform/physics/hkpVehicleEngine.h"
#include "platform/physics/hkpVehicleFrictionSolver.h"
#include "platform/physics/hkpVehicleSteering.h"
#include "platform/physics/hkpVehicleTransmission.h"
#include "platform/physics/hkpVehicleWheelCollide.h"

#include <cstdint>
#include <vector>

class hkpTyremarksInfo;
class hkpVehicleSuspension;
class hkpVehicleVelocityDamper;

// A wheeled vehicle: an action on its chassis that the world steps once per step while the chassis is
// awake. Each step casts the wheels, runs the components, pushes the chassis up on its suspension, solves the
// tyres' friction on both axles and spins the wheels. The step's phases are separate operations, so a vehicle
// of the game can run them in its own order with its own changes between them.
class hkpVehicleInstance : public hkpUnaryAction
{
public:
    static constexpr int kMaxWheels = hkpVehicleData::kMaxWheels;

    struct WheelInfo
    {
        hkVector4 m_contactPointPosition;
        hkVector4 m_contactPointNormal;
        hkpRigidBody* m_contactBody = nullptr;
        int32_t m_contactShapeKey = -1;
        float m_contactFriction = 0.0f;
        float m_currentSuspensionLength = 0.0f;
        float m_suspensionClosingSpeed = 0.0f;
        float m_suspensionScalingFactor = 1.0f;
        hkVector4 m_hardPointWs;
        hkVector4 m_rayEndPointWs;
        hkQuaternion m_steeringOrientationChassisSpace;
        hkVector4 m_spinAxisChassisSpace;
        hkVector4 m_spinAxisWs;
        hkVector4 m_forwardDirectionWs;
        hkVector4 m_suspensionDirectionWs;
        float m_spinVelocity = 0.0f;
        float m_spinAngle = 0.0f;
        float m_skidEnergyDensity = 0.0f;
        float m_sideForce = 0.0f;
        float m_forwardSlipVelocity = 0.0f;
        float m_sideSlipVelocity = 0.0f;
    };

    // What one step hands from phase to phase; kept on the stack of the step.
    struct StepData
    {
        hkpVehicleWheelCollide::CollisionDetectionWheelOutput collisions[kMaxWheels];
        hkpVehicleDriverInput::FilteredDriverInputOutput filteredInput;
        hkpVehicleSteering::SteeringAnglesOutput steering;
        hkpVehicleTransmission::TransmissionOutput transmission;
        hkpVehicleEngine::EngineOutput engine;
        hkpVehicleBrake::WheelBreakingOutput brake;
        float suspensionForces[kMaxWheels] = {};
        hkpVehicleAerodynamics::AerodynamicsDragOutput aerodynamics;
        float driveForces[kMaxWheels] = {};
        // The heaviest body each axle's wheels stand on (null: none, or only fixed ground).
        hkpRigidBody* groundBodies[hkpVehicleData::kNumAxles] = {};
        bool groundFixed[hkpVehicleData::kNumAxles] = {};
        hkpVelocityAccumulator groundAccumulators[hkpVehicleData::kNumAxles];
        hkpVehicleFrictionSolverParams friction;
    };

    // Holds a reference to the chassis; the components are set by the builder, each with one reference that
    // the vehicle releases.
    explicit hkpVehicleInstance(hkpRigidBody* chassis);

    // Sizes the wheels and initialises the data and the wheel collide; components must be set first.
    void init();
    hkpRigidBody* getChassis() const { return m_chassis; }
    int8_t getNumWheels() const { return m_data != nullptr ? m_data->m_numWheels : int8_t(0); }

    // The kit's whole step.
    void applyAction(const hkStepInfo& stepInfo) override;

    // Forward speed of the chassis (along its forward axis) in units per second, and the engine's speed.
    float calcForwardSpeed() const;
    float calcRPM() const { return m_rpm; }
    // The wheel's placement: on its suspension at its current length, turned by its steering and spin.
    void calcCurrentWheelTransform(int8_t wheel, hkVector4& position, hkQuaternion& rotation) const;
    hkVector4 getUpWs() const;
    hkVector4 getForwardWs() const;

    hkpVehicleData* m_data = nullptr;
    hkpVehicleDriverInput* m_driverInput = nullptr;
    hkpVehicleSteering* m_steering = nullptr;
    hkpVehicleEngine* m_engine = nullptr;
    hkpVehicleTransmission* m_transmission = nullptr;
    hkpVehicleBrake* m_brake = nullptr;
    hkpVehicleSuspension* m_suspension = nullptr;
    hkpVehicleAerodynamics* m_aerodynamics = nullptr;
    hkpVehicleWheelCollide* m_wheelCollide = nullptr;
    hkpTyremarksInfo* m_tyreMarks = nullptr;
    hkpVehicleVelocityDamper* m_velocityDamper = nullptr;
    hkpVehicleDriverInputStatus* m_deviceStatus = nullptr;

    std::vector<WheelInfo> m_wheelsInfo;
    hkpVehicleFrictionStatus m_frictionStatus;
    float m_mainSteeringAngle = 0.0f;
    std::vector<float> m_wheelsSteeringAngle;
    std::vector<bool> m_isFixed;
    float m_wheelsTimeSinceMaxPedalInput = 0.0f;
    bool m_tryingToReverse = false;
    float m_torque = 0.0f;
    float m_rpm = 0.0f;
    bool m_isReversing = false;
    int8_t m_currentGear = 0;
    float m_clutchDelayCountdown = 0.0f;

protected:
    ~hkpVehicleInstance() override;

    // Whether the step runs at all: only while the chassis is in a world and awake, as the world steps the
    // actions of awake bodies only.
    bool isStepping() const;
    // Phase by phase, in the order the kit's step runs them.
    void updateBeforeCollisionDetection();
    void collideWheels(float deltaTime, StepData& data);
    void updateWheelOrientations();
    void updateComponents(const hkStepInfo& stepInfo, StepData& data);
    void applyAerodynamicsAndGravity(const hkStepInfo& stepInfo, const StepData& data);
    void applyVelocityDamping(float deltaTime);
    void applySuspensionForces(const hkStepInfo& stepInfo, StepData& data);
    // Adds one wheel to its axle's friction parameters with the grip and slip given.
    void accumulateWheelFriction(const StepData& data, int8_t wheel, float weight, float grip, float slip,
                                 bool fixed, hkpVehicleFrictionSolverParams& params) const;
    // The kit's friction parameters of every wheel, unchanged.
    void buildFrictionParams(StepData& data);
    void buildAccumulators(StepData& data);
    void applyExtraTorque(const hkStepInfo& stepInfo, StepData& data) const;
    void solveFriction(const hkStepInfo& stepInfo, StepData& data);
    void applyChassisVelocities(const StepData& data);
    // Sets the movable ground bodies' velocities from their accumulators; with a positive limit each
    // component changes by at most limit x the step time.
    void applyGroundVelocities(const hkStepInfo& stepInfo, const StepData& data, float limitPerSecond);
    void updateWheelsAfterSolve(const hkStepInfo& stepInfo, const StepData& data);

private:
    hkpRigidBody* m_chassis;
};
