/*
 * Turns the raw stick and button state into pedal, steering, handbrake and reverse values for the
 * vehicle. Steering passes through a curve of two slopes with a dead zone, and reversing depends
 * on direction, speed and how long the brake side has been pressed.
 */
#include "kynphysics/PeHavokVehicleDriverInput.h"

#include "kynutil/KynFrameTimer.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpVehicleInstance.h"

#include <cmath>

PeHavokVehicleDriverInput::PeHavokVehicleDriverInput(const KynFrameTimer& timer) : m_timer(&timer) {}

void PeHavokVehicleDriverInput::SetCurve(float slopeChangePoint, float slope, float zone)
{
    slopeChangePointX = slopeChangePoint;
    initialSlope = slope;
    deadZone = zone;
    // With a change point of 0.5, a slope of 0.5 and a dead zone of 0.1, the value here is 0.2 and
    // the second slope is 0.8 / 0.5 = 1.6, so full travel still gives 1.
    valueAtChangePoint = (slopeChangePointX - deadZone) * initialSlope;
    // A change point at the end of the travel leaves no second slope (rather than one that divides by 0).
    secondSlope = slopeChangePointX != 1.0f ? (1.0f - valueAtChangePoint) / (1.0f - slopeChangePointX) : 0.0f;
}

// With those numbers 0.3 gives 0.1 and -0.75 gives -0.6.
float PeHavokVehicleDriverInput::CalcSteeringInput(float x) const
{
    const float a = std::fabs(x);
    const float sign = x > 0.0f ? 1.0f : -1.0f;
    if (a < deadZone)
        return 0.0f;
    if (a < slopeChangePointX)
        return sign * (a - deadZone) * initialSlope;
    return sign * ((a - slopeChangePointX) * secondSlope + valueAtChangePoint);
}

bool PeHavokVehicleDriverInput::CalcTryingToReverse(const hkpVehicleInstance& vehicle,
                                                    const hkpVehicleDriverInputAnalogStatus& status)
{
    const hkpRigidBody& chassis = *vehicle.getChassis();
    const hkVector4 velocity = chassis.getLinearVelocity();
    const float speed = velocity.length3();
    const bool pressing = status.m_positionY > kPressing;
    if (!pressing)
        reverseTimerMs = 0;
    // At speed the direction of travel alone decides, so braking while rolling forwards does not
    // ask for reverse.
    if (pressing && speed > reverseSpeedLimit)
        return velocity.getNormalized3().dot3(vehicle.getForwardWs().getNormalized3()) < kBackwards;
    if (!vehicle.m_isReversing && (speed > reverseSpeedLimit || !pressing))
        return false;
    const uint32_t now = m_timer->GetTimeMs();
    // The first slow step with the brake side pressed just starts the clock; reverse is asked for
    // after more than kReverseDelayMs. Letting go clears the stamp above.
    if (reverseTimerMs == 0)
    {
        reverseTimerMs = now;
        return false;
    }
    return now - reverseTimerMs > kReverseDelayMs;
}

void PeHavokVehicleDriverInput::calcDriverInput(const hkStepInfo&, const hkpVehicleInstance& vehicle,
                                                const hkpVehicleDriverInputStatus* deviceStatus,
                                                FilteredDriverInputOutput& out)
{
    const auto* status = dynamic_cast<const hkpVehicleDriverInputAnalogStatus*>(deviceStatus);
    // A missing status, or one of another kind, gives default output rather than the previous
    // step's values.
    if (status == nullptr)
    {
        out = FilteredDriverInputOutput();
        return;
    }
    // Reversing, the brake side of the axis drives.
    const float y = vehicle.m_isReversing ? -status->m_positionY : status->m_positionY;
    // One axis feeds both pedals, so at most one is nonzero: y of -0.6 is 0.6 accelerator and no
    // brake.
    out.m_acceleratorPedalInput = y <= 0.0f ? -y : 0.0f;
    out.m_brakePedalInput = y >= 0.0f ? y : 0.0f;
    out.m_steeringWheelInput = CalcSteeringInput(status->m_positionX);
    out.m_handbrakeOn = status->m_handbrakeButtonPressed;
    out.m_tryingToReverse = CalcTryingToReverse(vehicle, *status);
}
