#include "platform/physics/hkpVehicleDefaultEngine.h"

#include <algorithm>
#include <cmath>

namespace
{
// The value at x on the two lines through (a, at a), (b, at b) and (c, at c).
float TwoLines(float x, float a, float atA, float b, float atB, float c, float atC)
{
    if (x <= b)
        return b > a ? atA + (atB - atA) * std::clamp((x - a) / (b - a), 0.0f, 1.0f) : atB;
    return c > b ? atB + (atC - atB) * std::clamp((x - b) / (c - b), 0.0f, 1.0f) : atC;
}
} // namespace

void hkpVehicleDefaultEngine::calcEngineInfo(const hkStepInfo&, const hkpVehicleInstance&,
                                             const hkpVehicleDriverInput::FilteredDriverInputOutput& input,
                                             const hkpVehicleTransmission::TransmissionOutput& transmission,
                                             EngineOutput& out)
{
    const float wheelsRpm = transmission.m_transmissionRPM;
    out.m_rpm = std::max(m_minRPM, std::fabs(wheelsRpm));
    const float pedal = std::clamp(input.m_acceleratorPedalInput, 0.0f, 1.0f);
    const float factor = out.m_rpm > m_maxRPM ? 0.0f
                                              : TwoLines(out.m_rpm, m_minRPM, m_torqueFactorAtMinRPM,
                                                         m_optRPM, 1.0f, m_maxRPM, m_torqueFactorAtMaxRPM);
    const float resistance = TwoLines(out.m_rpm, m_minRPM, m_resistanceFactorAtMinRPM, m_optRPM,
                                      m_resistanceFactorAtOptRPM, m_maxRPM, m_resistanceFactorAtMaxRPM);
    // The resistance follows the wheels: nothing at a standstill, against them as they turn.
    const float turning = m_maxRPM > 0.0f ? wheelsRpm / m_maxRPM : 0.0f;
    out.m_torque = m_maxTorque * (pedal * factor - (1.0f - pedal) * resistance * turning);
}
