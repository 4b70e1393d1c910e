/*
 * Links wheel spin to engine speed, shifts gears and spreads engine torque over the wheels.
 * calcTransmission runs first and gives the engine its RPM; calcTransmittedTorque then takes the
 * engine's torque and the ratio and clutch countdown left in the same output. The gear and
 * countdown come from the vehicle, which stores the new ones for the next step.
 */
#include "platform/physics/hkpVehicleDefaultTransmission.h"

#include "platform/physics/hkpVehicleInstance.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kRpmPerRadianPerSecond = 60.0f / (2.0f * std::numbers::pi_v<float>);
constexpr float kUnitsPerSecondPerMph = 0.44704f;
} // namespace

float hkpVehicleDefaultTransmission::calculatePrimaryTransmissionRatio(float vehicleTopSpeedMph,
                                                                       float wheelRadius, float maxRPM,
                                                                       float topGearRatio)
{
    const float topSpeed = vehicleTopSpeedMph * kUnitsPerSecondPerMph;
    if (!(topSpeed > 0.0f) || !(topGearRatio > 0.0f))
        return 0.0f;
    // At top speed in top gear the engine just reaches maxRPM: 6000 RPM is 628 rad/s, and 100 mph
    // on a 0.4 wheel is 112 rad/s, so a top gear of 1 gives about 5.6.
    return maxRPM / kRpmPerRadianPerSecond * wheelRadius / (topSpeed * topGearRatio);
}

void hkpVehicleDefaultTransmission::calcTransmission(
    const hkStepInfo& stepInfo, const hkpVehicleInstance& vehicle,
    const hkpVehicleDriverInput::FilteredDriverInputOutput& input, TransmissionOutput& out)
{
    out.m_isReversing = input.m_tryingToReverse;
    out.m_currentGear = vehicle.m_currentGear;
    out.m_clutchDelayCountdown = std::max(0.0f, vehicle.m_clutchDelayCountdown - stepInfo.m_deltaTime);
    const int8_t gears = static_cast<int8_t>(m_gearsRatio.size());
    // Keeps a gear from a longer gearbox inside the table; an empty table falls back to 0, and
    // ratioOf then gives 0 for forward gears.
    if (out.m_currentGear >= gears)
        out.m_currentGear = static_cast<int8_t>(gears > 0 ? gears - 1 : 0);
    const auto ratioOf = [&](int8_t gear)
    {
        // The sign flips, so wheels rolling backward still give a positive RPM, and positive
        // engine torque drives them backward.
        if (out.m_isReversing)
            return -m_reverseGearRatio * m_primaryTransmissionRatio;
        return gears > 0 ? m_gearsRatio[static_cast<size_t>(gear)] * m_primaryTransmissionRatio : 0.0f;
    };
    // The engine turns at the wheels' spin, each wheel weighed by its share of the torque.
    float spin = 0.0f;
    for (int8_t wheel = 0; wheel < vehicle.getNumWheels(); ++wheel)
    {
        const float share = static_cast<size_t>(wheel) < m_wheelsTorqueRatio.size()
                                ? m_wheelsTorqueRatio[static_cast<size_t>(wheel)]
                                : 0.0f;
        spin += share * vehicle.m_wheelsInfo[static_cast<size_t>(wheel)].m_spinVelocity;
    }
    out.m_totalTransmissionRatio = ratioOf(out.m_currentGear);
    out.m_transmissionRPM = spin * out.m_totalTransmissionRatio * kRpmPerRadianPerSecond;
    // No shift in reverse or while an earlier one is still counting down, which keeps the gears
    // from being skipped through in successive steps.
    if (out.m_isReversing || out.m_clutchDelayCountdown > 0.0f)
        return;
    if (out.m_transmissionRPM > m_upshiftRPM && out.m_currentGear + 1 < gears)
    {
        ++out.m_currentGear;
        out.m_clutchDelayCountdown = m_clutchDelayTime;
    }
    else if (out.m_transmissionRPM < m_downshiftRPM && out.m_currentGear > 0)
    {
        --out.m_currentGear;
        out.m_clutchDelayCountdown = m_clutchDelayTime;
    }
    // Refreshed for the gear now engaged, because calcTransmittedTorque multiplies by it.
    out.m_totalTransmissionRatio = ratioOf(out.m_currentGear);
}

void hkpVehicleDefaultTransmission::calcTransmittedTorque(const hkpVehicleInstance& vehicle,
                                                          float engineTorque, TransmissionOutput& out)
{
    // No torque reaches the wheels while the clutch is out between gears.
    const float torque =
        out.m_clutchDelayCountdown > 0.0f ? 0.0f : engineTorque * out.m_totalTransmissionRatio;
    for (int8_t wheel = 0; wheel < vehicle.getNumWheels(); ++wheel)
    {
        const auto w = static_cast<size_t>(wheel);
        out.m_wheelsTransmittedTorque[w] =
            w < m_wheelsTorqueRatio.size() ? torque * m_wheelsTorqueRatio[w] : 0.0f;
    }
}
