/*
 * Forwards a state's movement to the shared character calculation and offers a limited add for
 * input values.
 */
#include "kynphysics/PeVehicleStateBase.h"

#include "kynphysics/PeCharState.h"

#include <cmath>

hkVector4 PeVehicleStateBase::Move(float gain, const hkVector4& forward, const hkVector4& up,
                                   const hkVector4& surfaceNormal, const hkVector4& velocity,
                                   const hkVector4& desired, float maxVelocityChange,
                                   const hkVector4& surfaceVelocity) const
{
    return PeCharState::CalculateMovement(m_movementUtil, gain, forward, up, surfaceNormal, velocity, desired,
                                          maxVelocityChange, surfaceVelocity);
}

// With no increment the value decays to zero by rate times dt. Otherwise the increment is added as
// given, without dt, and the result is clamped: 0.9 plus 0.3 with limit 1 gives 1.
float RateLimitedAdd(float value, float increment, float rate, float limit, float dt)
{
    if (increment == 0.0f)
    {
        const float step = rate * dt;
        if (value > 0.0f)
            return value > step ? value - step : 0.0f;
        return value < -step ? value + step : 0.0f;
    }
    if (std::fabs(value) <= limit)
        value += increment;
    return std::fmax(-limit, std::fmin(value, limit));
}
