/*
 * Binds a trigger volume to a body for the volume's lifetime and answers whether a body is in its
 * overlap list; a null trigger body leaves it unbound.
 */
#include "platform/physics/hkpTriggerVolume.h"

#include "platform/physics/hkpRigidBody.h"

#include <algorithm>

hkpTriggerVolume::hkpTriggerVolume(hkpRigidBody* triggerBody) : m_triggerBody(triggerBody)
{
    if (m_triggerBody == nullptr)
        return;
    m_triggerBody->addReference();
    m_triggerBody->setTriggerVolume(this);
}

hkpTriggerVolume::~hkpTriggerVolume()
{
    if (m_triggerBody == nullptr)
        return;
    // Cleared before the reference goes, which may be the body's last.
    m_triggerBody->setTriggerVolume(nullptr);
    m_triggerBody->removeReference();
}

bool hkpTriggerVolume::isOverlapping(const hkpRigidBody* body) const
{
    return std::find(m_overlappingBodies.begin(), m_overlappingBodies.end(), body) !=
           m_overlappingBodies.end();
}
