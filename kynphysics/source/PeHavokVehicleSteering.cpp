/*
 * Turns the driver's wheel input into one steering angle and copies it to each wheel marked in
 * doesWheelSteer, giving the others 0. Above a forward speed limit the angle shrinks as speed
 * grows, less sharply in a powerslide.
 */
#include "kynphysics/PeHavokVehicleSteering.h"

#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleInstance.h"

#include <cmath>

float PeHavokVehicleSteering::calcMainSteeringAngle(
    const hkStepInfo&, const hkpVehicleInstance& vehicle,
    const hkpVehicleDriverInput::FilteredDriverInputOutput& input)
{
    const float wheel = input.m_steeringWheelInput;
    float angle = wheel * maxSteeringAngle;
    const float forwardSpeed = vehicle.getChassis()->getLinearVelocity().dot3(vehicle.getForwardWs());
    if (forwardSpeed > speedLimitForMaxAngle)
    {
        // At twice the limit f is 0.5, so the angle falls to a quarter, or to a half in a
        // powerslide.
        const float f = speedLimitForMaxAngle / forwardSpeed;
        angle *= powerslide != 0 ? f : f * f;
        // With the wheel turned this far, the reduced angle is held at no less than the minimum
        // and keeps its sign; an angle of exactly 0 stays 0.
        if (std::fabs(wheel) > kFullLock)
        {
            if (angle > 0.0f && angle < minSteeringAngle)
                angle = minSteeringAngle;
            else if (angle < 0.0f && angle > -minSteeringAngle)
                angle = -minSteeringAngle;
        }
    }
    lastMainAngle = angle;
    return angle;
}

void PeHavokVehicleSteering::calcSteering(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                                          const hkpVehicleDriverInput::FilteredDriverInputOutput& input,
                                          SteeringAnglesOutput& out)
{
    out.m_mainSteeringAngle = calcMainSteeringAngle(stepInfo, vehicle, input);
    for (int8_t wheel = 0; wheel < vehicle.getNumWheels(); ++wheel)
        out.m_wheelsSteeringAngle[wheel] =
            doesWheelSteer[static_cast<size_t>(wheel)] ? out.m_mainSteeringAngle : 0.0f;
}
