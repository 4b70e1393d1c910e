/*
 * Flies a character either by hovering, with gravity off and the velocity taken straight from the
 * input, or by thrust, with an upward launch and gradual steering. With neither active it still
 * steers while it falls. Support ends the flight on any step, including the first.
 */
#include "kynphysics/PeCharStateJetPack.h"

#include "platform/physics/hkpCharacterContext.h"

PeCharStateJetPack::PeCharStateJetPack(float riseHeight, float steeringAcceleration, float maxHorizontalSpeed)
    : m_riseHeight(riseHeight), m_steeringAcceleration(steeringAcceleration),
      m_maxHorizontalSpeed(maxHorizontalSpeed)
{
}

void PeCharStateJetPack::Enter(hkpCharacterContext&, int32_t, const PeCharacterInput&, PeCharacterOutput&)
{
    m_step = 0;
}

void PeCharStateJetPack::Update(hkpCharacterContext& context, const PeCharacterInput& input,
                                PeCharacterOutput& output)
{
    if (input.m_hover)
    {
        output.m_integrationGravity.setZero4();
        output.m_fullIntegration = false;
        output.m_velocity.y = 0.0f;
    }
    else if (input.m_jetPack)
    {
        // The rise is topped up to the launch speed on each step, not added again, so holding the
        // thrust does not build up speed.
        Launch(m_riseHeight, input.m_characterGravity.length3(), output.m_velocity, input, output);
        // Needed besides the clamp at the end, which a landing step returns too early to reach.
        ClampHorizontal(m_maxHorizontalSpeed, output);
    }
    if (input.m_supported)
    {
        context.setState(kOnGround, input, output);
        return;
    }
    if (input.m_hover)
    {
        const hkVector4 side = input.m_forward.cross(input.m_up);
        output.m_velocity =
            (side * -(kHoverSpeed * input.m_inputLR) - input.m_forward * (kHoverSpeed * input.m_inputUD)) *
            input.m_stepInfo.m_deltaTime;
    }
    else
    {
        Steer(m_steeringAcceleration, input, output);
    }
    ClampHorizontal(m_maxHorizontalSpeed, output);
    ++m_step;
}
