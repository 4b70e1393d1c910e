#include "platform/physics/hkpPhysicsSystem.h"

#include "platform/physics/hkTransform.h"
#include "platform/physics/hkpRigidBody.h"

#include <algorithm>

hkpPhysicsSystem::~hkpPhysicsSystem()
{
    for (hkpRigidBody* body : m_rigidBodies)
        body->removeReference();
}

void hkpPhysicsSystem::addRigidBody(hkpRigidBody* body)
{
    if (body == nullptr || std::find(m_rigidBodies.begin(), m_rigidBodies.end(), body) != m_rigidBodies.end())
        return;
    body->addReference();
    m_rigidBodies.push_back(body);
}

void hkpPhysicsSystem::removeRigidBody(hkpRigidBody* body)
{
    const auto found = std::find(m_rigidBodies.begin(), m_rigidBodies.end(), body);
    if (found == m_rigidBodies.end())
        return;
    m_rigidBodies.erase(found);
    body->removeReference();
}

hkpPhysicsSystem* hkpPhysicsSystem::clone() const
{
    auto* copy = new hkpPhysicsSystem();
    for (const hkpRigidBody* body : m_rigidBodies)
    {
        hkpRigidBody* twin = body->clone();
        copy->addRigidBody(twin);
        twin->removeReference();
    }
    return copy;
}

void hkpPhysicsSystem::transform(const hkTransform& transform)
{
    for (hkpRigidBody* body : m_rigidBodies)
        body->setTransform(transform * body->getTransform());
}
