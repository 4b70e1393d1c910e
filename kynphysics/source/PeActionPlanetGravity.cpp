/*
 * Pulls a body toward the surface of another body, the planet, in place of a gravity given at
 * construction. Each applyAction call looks for the closest point between the two shapes, cancels
 * the given gravity, then pushes against the normal it found. When the planet is out of reach,
 * neither force is applied.
 */
#include "kynphysics/PeActionPlanetGravity.h"

#include "kynutil/KynLogger.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

namespace
{
constexpr float kFirstTolerance = 1.0f;
constexpr float kLastTolerance = 16.0f;
} // namespace

PeActionPlanetGravity::PeActionPlanetGravity(hkpRigidBody* body, hkpRigidBody* planet,
                                             const PeGravityPhantom* phantom, float strength,
                                             const hkVector4& cancelledGravity)
    : hkpUnaryAction(body, kTag), m_planet(planet), m_phantom(phantom), m_strength(strength),
      m_cancelledGravity(cancelledGravity)
{
}

void PeActionPlanetGravity::applyAction(const hkStepInfo& stepInfo)
{
    hkpRigidBody* body = getEntity();
    if (body == nullptr || m_planet == nullptr || m_planet->getShape() == nullptr || getWorld() == nullptr)
    {
        GetKynLogger().Log(u"PeActionPlanetGravity has bad pointer, bailing out!", 3);
        return;
    }
    // A wide query costs more than a narrow one, so the reach grows only while nothing is found.
    hkpClosestCdPointCollector collector;
    // Stays zero when the search finds nothing; otherwise it ends as the reach that gave the hit.
    m_lastTolerance = 0.0f;
    // Tries 1, 2, 4, 8 and 16, so five queries at the worst.
    for (float tolerance = kFirstTolerance; tolerance <= kLastTolerance; tolerance *= 2.0f)
    {
        getWorld()->getClosestPoints(*body->getCollidable(), *m_planet->getCollidable(), tolerance,
                                     collector);
        if (collector.hasHit())
        {
            m_lastTolerance = tolerance;
            break;
        }
    }
    if (!collector.hasHit())
        return;
    // The gravity factor scales both forces, so a body with factor 0 is neither relieved nor
    // pulled.
    const float mass = body->getMass() * body->getGravityFactor();
    body->applyForce(stepInfo.m_deltaTime, m_cancelledGravity * -mass);
    hkVector4 direction = collector.getHit().m_normal * -1.0f;
    direction.w = 0.0f;
    const float length = direction.length3();
    // A zero normal is left as it is, which avoids a division by zero and gives no pull.
    if (length > 0.0f)
        direction = direction * (1.0f / length);
    m_planetGravity = direction * m_strength;
    body->applyForce(stepInfo.m_deltaTime, m_planetGravity * mass);
}
