/*
 * Computes a vehicle's driving step: throttle and boost give a signed speed, steering and drift
 * give a yaw, and both become a desired local velocity that Move turns into the output velocity.
 * Negative speed is forward and positive is reverse. Speed and turn rate persist in the motion
 * parameters, while the timers and latches persist in one shared Memory. The order matters: the
 * speed must be settled before steering, and the frame turned before the drift direction is
 * measured in it.
 */
#include "kynphysics/PeVehicleGroundState.h"

#include "kynphysics/VehicleStepInput.h"
#include "kynphysics/VehicleStepOutput.h"
#include "kynutil/PerfProfileScope.h"
#include "platform/physics/hkRotation.h"

#include <cmath>

namespace
{
constexpr const PeVehicleGroundState::Tuning& kT = PeVehicleGroundState::kTuning;

// Toward 0 by step, stopping there.
float TowardZero(float value, float step)
{
    // The comparison with step prevents crossing zero: 0.3 with step 0.5 gives 0, not -0.2.
    if (value > 0.0f)
        return value > step ? value - step : 0.0f;
    return value < -step ? value + step : 0.0f;
}

// Rotation of the local frame about its third axis.
hkVector4 AboutThird(const hkVector4& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return hkVector4(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}
} // namespace

PeVehicleGroundState::Memory& PeVehicleGroundState::Shared()
{
    // Built on the first call and kept for the whole run; each call returns the same instance,
    // which is how latches last between steps.
    static Memory memory;
    return memory;
}

void PeVehicleGroundState::CalcMovement(PeVehicleContext&, const VehicleStepInput& input,
                                        VehicleStepOutput& output)
{
    PerfProfileScope scope("GroundState State");
    VehicleMotionParams& motion = output.m_motion;
    Memory& m = Shared();
    const float dt = input.m_stepInfo.m_deltaTime;
    float S = motion.speed;
    float T = input.m_throttle;
    hkVector4 side = input.m_side;
    hkVector4 up = input.m_up;
    hkVector4 forward = input.m_forward;
    output.m_forward = forward;
    output.m_side = side;
    output.m_up = up;

    bool grounded = true;
    if (!input.m_supported)
    {
        // Short gaps in support still count as grounded until the summed time exceeds the grace
        // time. Only drifting uses this; jumping asks for real support.
        m.groundGraceTimer += dt;
        grounded = !(m.groundGraceTimer > kT.groundGraceTime);
    }
    else
    {
        m.groundGraceTimer = 0.0f;
    }

    float A = kT.forwardAcceleration;
    float F = kT.topForwardSpeed;
    const float R = kT.reverseAcceleration;
    const float V = kT.topReverseSpeed;
    float C = kT.coastingDeceleration;

    // A boost starts once per key press and runs its full duration even if the key is let go. It
    // is armed again only when the key is up and no boost is running, so a held key cannot chain
    // boosts.
    if (input.m_boost && !m.boostActive && m.boostReady)
    {
        m.boostTimer = 0.0f;
        m.boostActive = true;
        m.boostReady = false;
    }
    else if (!input.m_boost && !m.boostActive)
    {
        m.boostReady = true;
    }
    if (m.boostActive)
    {
        m.boostTimer += dt;
        if (m.boostTimer > kT.boostDuration)
        {
            m.boostActive = false;
        }
        else
        {
            // Full forward throttle replaces the driver's input, because negative is forward.
            T = -1.0f;
            A = kT.boostAcceleration;
            F = kT.boostTopSpeed;
        }
    }

    // The speed follows what the vehicle really did: a wall cuts it.
    const float real = input.m_velocity.length3();
    S = S < 0.0f ? std::fmax(S, -real) : std::fmin(S, real);

    // Above the limit, for instance just after a boost ends, throttle is ignored and the speed
    // bleeds off instead of being clamped at once.
    const bool overSpeed = S < -F || S > V;
    if (overSpeed)
        C = kT.overSpeedDeceleration;
    if (T != 0.0f && !overSpeed)
        S = T < 0.0f ? std::fmax(S + T * A * dt, -F) : std::fmin(S + T * R * dt, V);
    else if (std::fabs(S) > kT.smallValue)
        S = TowardZero(S, C * dt);

    // The steering limit falls linearly with speed: the standstill value at 0, the mean of both
    // values at half of F, the top speed value at F. A boost raises F and so loosens the limit at
    // the same speed.
    const float K =
        kT.steeringAtTopSpeed + (1.0f - std::fabs(S / F)) * (kT.steeringAtStandstill - kT.steeringAtTopSpeed);
    const float L = input.m_inputLR;
    if (L < 0.0f)
        motion.turnRate = std::fmax(motion.turnRate + kT.steeringRate * L * dt, -K);
    else if (L > 0.0f)
        motion.turnRate = std::fmin(motion.turnRate + kT.steeringRate * L * dt, K);
    else if (std::fabs(motion.turnRate) > kT.smallValue)
        motion.turnRate = TowardZero(motion.turnRate, kT.steeringRate * dt);
    // A drift changes only this copy; the stored turn rate keeps following the input.
    float E = motion.turnRate;
    float D = 0.0f;

    if (grounded && input.m_velocity.lengthSquared3() > kT.driftMinimumSpeed * kT.driftMinimumSpeed)
    {
        if (!m.driftActive && input.m_wantJump && std::fabs(motion.turnRate) >= kT.driftMinimumSteering)
        {
            m.driftActive = true;
            // The side is fixed when the drift starts, so steering against it later changes the
            // drift's strength and not its direction.
            m.driftDirection = motion.turnRate > 0.0f;
        }
        if (m.driftActive)
        {
            // The step the key is let go still slides with the values below.
            if (!input.m_wantJump)
                m.driftActive = false;
            // Steering measured toward the drift side: -1 gives the low amount, 0 the middle and 1
            // the high amount.
            const float t = m.driftDirection ? motion.turnRate : -motion.turnRate;
            D = kT.driftAmountLow + (kT.driftAmountHigh - kT.driftAmountLow) * (t + 1.0f) * 0.5f;
            if (!m.driftDirection)
                D = -D;
            E = m.driftDirection ? kT.driftSteering : -kT.driftSteering;
            // The cosine shows how far the motion has swung from the nose. Below the slide cosine
            // a positive drift takes the smaller of E and D, otherwise the larger; a negative
            // drift mirrors this.
            const float c = input.m_velocity.getNormalized3().dot3(input.m_forward);
            if (!m.driftDirection)
                E = c < kT.slideCosine ? std::fmax(E, D) : std::fmin(E, D);
            else
                E = c < kT.slideCosine ? std::fmin(E, D) : std::fmax(E, D);
        }
    }
    else
    {
        m.driftActive = false;
    }

    // Reversing steers the other way; a standing vehicle does not turn.
    if (S > 0.0f)
        E = -E;
    // The turn grows with speed up to fullSteeringSpeed: at half of it the vehicle yaws at half of
    // E.
    const float yaw = E * std::fmin(std::fabs(S), kT.fullSteeringSpeed) / kT.fullSteeringSpeed * dt;
    {
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        // Both new axes are computed from the old pair before either is assigned; otherwise the
        // second would use an already turned axis and the two would lose their right angle.
        const hkVector4 turnedSide = side * c - forward * s;
        const hkVector4 turnedForward = side * s + forward * c;
        side = turnedSide;
        forward = turnedForward;
    }

    hkVector4 desired(S, 0.0f, 0.0f);
    if (m.driftActive)
    {
        const hkVector4& v = input.m_velocity;
        // The real direction of travel in the turned frame. Normalizing cannot meet a zero vector,
        // as an active drift implies a speed above the drift minimum.
        const hkVector4 local(-v.dot3(forward), v.dot3(side), v.dot3(up));
        desired = AboutThird(local.getNormalized3() * -S, -D * dt);
        desired.w = 0.0f;
    }

    if (!input.m_wantJump)
        m.jumpReady = true;
    // The latch covers the steps after takeoff when support is still reported, so the jump is not
    // cancelled at once. Losing support clears it, and landing then ends the jump. A held key does
    // not jump again until it has been released.
    if (input.m_supported && !m.jumpLatch)
    {
        m.jumping = false;
        if (input.m_wantJump && m.jumpReady)
        {
            m.jumpLatch = true;
            m.jumping = true;
            m.jumpReady = false;
        }
    }
    if (!input.m_supported)
        m.jumpLatch = false;
    if (m.jumping)
        desired.z = kT.jumpVelocity;

    hkVector4 velocity;
    {
        PerfProfileScope move("Calc Movement");
        velocity = Move(1.0f, forward, up, input.m_up, input.m_velocity, desired, kT.maxVelocityChange,
                        input.m_surfaceInfo.m_surfaceVelocity);
    }
    // No vertical control off the ground: the integration's gravity has the say.
    if (!input.m_supported)
        velocity = velocity - up * velocity.dot3(up) + up * input.m_velocity.dot3(up);
    velocity.w = 0.0f;
    output.m_velocity = velocity;
    motion.speed = S;

    output.m_forward = forward;
    output.m_side = side;
    output.m_up = up;
    hkRotation basis;
    basis.col[0] = side;
    basis.col[1] = up;
    basis.col[2] = forward;
    output.m_orientation = basis.getQuaternion();
}
