/*
 * Follows a character's contacts with bodies that carry the climbable property and keeps the climb
 * type, the surface normal and the body's velocity at the contact point. The flag goes up only on
 * a steep enough surface and comes down when a climbable contact is removed; the other values then
 * keep their last state.
 */
#include "kynphysics/PeLadderListener.h"

#include "platform/physics/hkpCharacterProxy.h"
#include "platform/physics/hkpRigidBody.h"

void PeLadderListener::contactPointAddedCallback(const hkpCharacterProxy*, const hkpRootCdPoint& point)
{
    const hkpRigidBody* body = hkpCharacterProxy::getRigidBody(point.m_rootCollidableB);
    if (body == nullptr || !body->hasProperty(kClimbableProperty))
        return;
    m_climbType = static_cast<int64_t>(body->getProperty(kClimbableProperty));
    m_ladderNormal = hkVector4(point.m_normal.x, point.m_normal.y, point.m_normal.z);
    // Standing on top of a climbable body updates the type and normal but does not raise the flag.
    if (m_ladderNormal.y < kFloorNormalY)
    {
        m_atLadder = true;
        body->getPointVelocity(hkVector4(point.m_position.x, point.m_position.y, point.m_position.z),
                               m_ladderVelocity);
    }
}

void PeLadderListener::contactPointRemovedCallback(const hkpCharacterProxy*, const hkpRootCdPoint& point)
{
    const hkpRigidBody* body = hkpCharacterProxy::getRigidBody(point.m_rootCollidableB);
    if (body != nullptr && body->hasProperty(kClimbableProperty))
        m_atLadder = false;
}
