/*
 * Flies the vehicle for one step: steering and climb input change roll and pitch, the bank turns
 * the heading, and the resulting angles give a velocity and an orientation. The motion values are
 * read from and written back to the output, so the caller must fill them in before the call. The
 * side and up axes put out are the fixed world ones, and pitch and roll show up in the
 * orientation.
 */
#include "kynphysics/PeVehicleAirState.h"

#include "kynphysics/VehicleStepInput.h"
#include "kynphysics/VehicleStepOutput.h"
#include "kynutil/PerfProfileScope.h"
#include "platform/physics/hkRotation.h"

#include <cmath>

namespace
{
// The axis must have unit length, or the quaternion will not be a pure rotation.
hkQuaternion AboutAxis(const hkVector4& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return hkQuaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

hkQuaternion Product(const hkQuaternion& a, const hkQuaternion& b)
{
    hkQuaternion q;
    q.setMul(a, b);
    return q;
}
} // namespace

void PeVehicleAirState::CalcMovement(PeVehicleContext&, const VehicleStepInput& input,
                                     VehicleStepOutput& output)
{
    PerfProfileScope scope("Air State");
    VehicleMotionParams& motion = output.m_motion;
    const float dt = input.m_stepInfo.m_deltaTime;
    output.m_forward = input.m_forward;
    output.m_side = input.m_side;
    output.m_up = input.m_up;

    // The bank of the step before turns the heading.
    motion.heading += motion.turnFactor * std::sin(motion.roll) * dt;
    motion.pitch = RateLimitedAdd(motion.pitch, input.m_inputUD * motion.pitchRate * dt, motion.pitchRate,
                                  motion.maxPitch, dt);
    motion.roll =
        RateLimitedAdd(motion.roll, input.m_inputLR * kRollRate * dt, kRollRate, motion.maxRoll, dt);

    // Heading and pitch are combined first and the forward direction is taken from them; a
    // positive pitch raises the nose. Roll is multiplied in afterwards, since turning about the
    // nose does not change where it points.
    hkQuaternion q = Product(AboutAxis(hkVector4(0.0f, 1.0f, 0.0f), motion.heading),
                             AboutAxis(hkVector4(1.0f, 0.0f, 0.0f), -motion.pitch));
    hkRotation turn;
    turn.set(q);
    const hkVector4 forward = turn.multiplyVector(hkVector4(0.0f, 0.0f, 1.0f));
    q = Product(q, AboutAxis(hkVector4(0.0f, 0.0f, 1.0f), -motion.roll));

    // Scales with the step length: half the reference step gives half of airGain. The cap at 1
    // keeps a long step from overshooting.
    const float gain = std::fmin(1.0f, dt / kReferenceStep * motion.airGain);
    // Speed is split by pitch into a part along the nose's level direction and a vertical part.
    // Level flight gives (speed, 0, 0).
    const hkVector4 desired(motion.speed * std::fabs(std::cos(motion.pitch)), 0.0f,
                            -motion.speed * std::sin(motion.pitch));
    {
        PerfProfileScope move("Calc Movement");
        output.m_velocity = Move(gain, forward, hkVector4(0.0f, 1.0f, 0.0f), input.m_up, input.m_velocity,
                                 desired, motion.maxVelocityChange, input.m_surfaceInfo.m_surfaceVelocity);
    }
    output.m_forward = forward;
    output.m_side = hkVector4(1.0f, 0.0f, 0.0f);
    output.m_up = hkVector4(0.0f, 1.0f, 0.0f);
    output.m_orientation = q;
}
