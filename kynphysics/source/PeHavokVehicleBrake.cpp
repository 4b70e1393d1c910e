/*
 * Works out, for one physics step, the braking torque of the wheels and which of them are locked.
 * The handbrake locks its wheels at once, while a hard-pressed pedal locks them after it has been
 * held for wheelsMinTimeToBlock.
 */
#include "kynphysics/PeHavokVehicleBrake.h"

#include "platform/physics/hkpVehicleInstance.h"

#include <algorithm>

void PeHavokVehicleBrake::calcBreakingInfo(const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
                                           const hkpVehicleDriverInput::FilteredDriverInputOutput& input,
                                           WheelBreakingOutput& out)
{
    const float dt = stepInfo.m_deltaTime;
    const float pedal = input.m_brakePedalInput;
    const auto wheels = std::min(static_cast<size_t>(vehicle.getNumWheels()), wheelBrakingProperties.size());
    bool wantsBlocking = false;
    for (size_t w = 0; w < wheels; ++w)
    {
        const WheelBrakingProperties& wheel = wheelBrakingProperties[w];
        out.m_isFixed[w] = input.m_handbrakeOn && wheel.isConnectedToHandbrake;
        // A step this short would make the division by dt blow up, so the torque in out is left
        // untouched.
        if (dt > kSmallestStep)
        {
            const float radius = vehicle.m_data->m_wheelParams[w].m_radius;
            const float mass = vehicle.m_data->m_wheelParams[w].m_mass;
            const float spin = vehicle.m_wheelsInfo[w].m_spinVelocity;
            // Must not be negative, since it gives both ends of the clamp. With radius 0.4, spin
            // 50, mass 20 and dt 0.02 the stopping torque is -8000; half pedal on a maximum of
            // 3000 limits it to -1500.
            const float most = pedal * wheel.maxBreakingTorque;
            // The torque that stops the wheel's rim within the step, as far as the pedal allows.
            out.m_brakingTorque[w] = std::clamp(radius * (-(radius * spin) * (mass / dt)), -most, most);
        }
        if (pedal > wheel.minPedalInputToBlock)
            wantsBlocking = true;
    }
    out.m_wheelsTimeSinceMaxPedalInput = vehicle.m_wheelsTimeSinceMaxPedalInput;
    if (!wantsBlocking)
    {
        out.m_wheelsTimeSinceMaxPedalInput = 0.0f;
        return;
    }
    // With a minimum of 1.0 and steps of 0.25, four steps fill the time and the fifth locks the
    // wheels, provided the vehicle carries the value over.
    if (out.m_wheelsTimeSinceMaxPedalInput >= wheelsMinTimeToBlock)
    {
        for (size_t w = 0; w < wheels; ++w)
            if (pedal > wheelBrakingProperties[w].minPedalInputToBlock)
                out.m_isFixed[w] = true;
        return;
    }
    out.m_wheelsTimeSinceMaxPedalInput += dt;
}
