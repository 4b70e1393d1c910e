/*
 * Builds a complete, fixed set of vehicle tuning values in memory, so that tests and benchmarks
 * need no database. The function fills a fresh name-value set from a table of floats, adds two
 * integers and returns it by value, which lets a caller alter its own copy without touching
 * another's.
 */
#pragma once

#include "kynutil/KynNameValue.h"

#include <utility>

// A kit vehicle's VehiclePhysics row for tests and benchmarks: a 1,000 kg box car (half extents 1, 0.5, 2) on
// springs of 30 per unit of mass under gravity 30 (its centre rests 1.15 over the ground), top speed 30.
inline KynNameValue KitVehicleTuning()
{
    KynNameValue t;
    // The values depend on each other. At rest four springs carry gravity: 30 / (4 * 30) = 0.25 of
    // compression, leaving 0.35 of the 0.6 suspension length. With the hardpoint 0.3 below the
    // centre and a wheel radius of 0.5, the centre sits at 0.3 + 0.35 + 0.5 = 1.15. Changing
    // strength, length, hardpoint height or radius moves that height, and tests that place the car
    // by it must follow.
    const std::pair<const char16_t*, float> floats[] = {
        {u"fSkillCost", 2.9f},
        {u"fMaxSpeed", 30.0f},
        {u"fGravityScale", 1.0f},
        {u"fImaginationTankSize", 10.0f},
        {u"fBoostCostPerSecond", 1.0f},
        {u"fInputTurnSpeed", 2.0f},
        {u"fInputDeadTurnBackSpeed", 5.0f},
        {u"fInputAccelSpeed", 4.0f},
        {u"fInputDeadAccelDownSpeed", 3.0f},
        {u"fInputDecelSpeed", 4.0f},
        {u"fInputDeadDecelDownSpeed", 2.0f},
        {u"fFrontTireFriction", 1.5f},
        {u"fRearTireFriction", 1.5f},
        {u"fFrontTireFrictionSlide", 0.8f},
        {u"fRearTireFrictionSlide", 0.6f},
        {u"fMass", 1000.0f},
        {u"fChassisFriction", 0.5f},
        {u"fReorientPitchStrength", 5.0f},
        {u"fReorientRollStrength", 5.0f},
        {u"fBoostTopSpeed", 1.5f},
        {u"fBoostAccelerateChange", 0.5f},
        {u"fBoostDampingChange", 0.1f},
        {u"fPowerslideTorqueStrength", 1.0f},
        {u"fPowerslideNeutralAngle", 20.0f},
        {u"fTorqueRollFactor", 0.3f},
        {u"fTorquePitchFactor", 0.2f},
        {u"fTorqueYawFactor", 1.0f},
        {u"fInertiaYaw", 1.0f},
        {u"fInertiaRoll", 1.0f},
        {u"fInertiaPitch", 1.0f},
        {u"fWheelRadius", 0.5f},
        {u"fWheelWidth", 0.3f},
        {u"fWheelMass", 10.0f},
        {u"fInputSlopeChangePointX", 0.5f},
        {u"fInputInitialSlope", 0.5f},
        {u"fInputDeadZone", 0.1f},
        {u"fSteeringMaxAngle", 30.0f},
        {u"fSteeringMinAngle", 5.0f},
        {u"fSteeringSpeedLimitForMaxAngle", 10.0f},
        {u"fEngineTorque", 1500.0f},
        {u"fFwdBias", 0.5f},
        {u"fBrakeFrontTorque", 3000.0f},
        {u"fBrakeRearTorque", 3000.0f},
        {u"fBrakeMinInputToBlock", 0.9f},
        {u"fBrakeMinTimeToBlock", 0.5f},
        {u"fSuspensionLength", 0.6f},
        {u"fSuspensionStrength", 30.0f},
        {u"fSuspensionDampingCompression", 4.0f},
        {u"fSuspensionDampingRelaxation", 4.0f},
        {u"fWheelHardpointFrontRight", 0.9f},
        {u"fWheelHardpointFrontUp", -0.3f},
        {u"fWheelHardpointFrontFwd", 1.5f},
        {u"fWheelHardpointRearRight", 0.9f},
        {u"fWheelHardpointRearUp", -0.3f},
        {u"fWheelHardpointRearFwd", -1.5f},
        {u"fCollisionThreshold", 10.0f},
    };
    for (const auto& [key, value] : floats)
        t.SetFloat(key, value);
    // These two are stored as integers, so they stay out of the float table above.
    t.SetInt32(u"iChassisCollisionGroup", 12);
    t.SetInt32(u"iPowerslideNumTorqueApplications", 10);
    return t;
}
