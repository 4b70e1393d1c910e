/*
 * Turns a gap into the speed that closes the share m_tau of it in one step, capped in both
 * directions by a limit that grows with the gap.
 */
#include "platform/physics/hkpPositionConstraintMotor.h"

#include <algorithm>
#include <cmath>

float hkpPositionConstraintMotor::recoverySpeed(float gap, float deltaTime) const
{
    if (deltaTime <= 0.0f)
        return 0.0f;
    const float limit = m_proportionalRecoveryVelocity * std::fabs(gap) + m_constantRecoveryVelocity;
    const float speed = m_tau * gap / deltaTime;
    return std::clamp(speed, -limit, limit);
}
