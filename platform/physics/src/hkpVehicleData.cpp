/*
 * Makes the wheel and axle data consistent before a vehicle uses it: wheel count and axle indices
 * are clamped, wheels counted per axle, and the chassis's inverse inertia for friction derived
 * from its mass.
 */
#include "platform/physics/hkpVehicleData.h"

#include "platform/physics/hkpRigidBody.h"

#include <algorithm>

void hkpVehicleData::init(const hkpRigidBody& chassis)
{
    m_numWheels = static_cast<int8_t>(std::clamp<int>(m_numWheels, 0, kMaxWheels));
    if (m_wheelParams.size() < static_cast<size_t>(m_numWheels))
        m_wheelParams.resize(static_cast<size_t>(m_numWheels));
    for (int8_t& count : m_numWheelsPerAxle)
        count = 0;
    for (int8_t wheel = 0; wheel < m_numWheels; ++wheel)
    {
        WheelComponentParams& params = m_wheelParams[static_cast<size_t>(wheel)];
        params.m_axle = static_cast<int8_t>(std::clamp<int>(params.m_axle, 0, kNumAxles - 1));
        ++m_numWheelsPerAxle[params.m_axle];
    }
    const float mass = chassis.getMass();
    const float inverseMass = mass > 0.0f ? 1.0f / mass : 0.0f;
    const auto ratio = [inverseMass](float factor, float unitInertia)
    { return unitInertia != 0.0f ? factor / unitInertia * inverseMass : 0.0f; };
    // Factor 0.5, unit inertia 2 and mass 1000 give 0.00025; a zero unit inertia or a massless
    // chassis gives 0, so no turning about that axis. buildAccumulators overwrites the 1 in w with
    // the inverse mass.
    m_chassisFrictionInertiaInvDiag.set(ratio(m_torquePitchFactor, m_chassisUnitInertiaPitch),
                                        ratio(m_torqueYawFactor, m_chassisUnitInertiaYaw),
                                        ratio(m_torqueRollFactor, m_chassisUnitInertiaRoll), 1.0f);
    m_alreadyInitialised = true;
}
