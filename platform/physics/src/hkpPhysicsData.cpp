/*
 * Collects physics systems, skipping null, and holds one reference per entry until it is
 * destroyed.
 */
#include "platform/physics/hkpPhysicsData.h"

#include "platform/physics/hkpPhysicsSystem.h"

hkpPhysicsData::~hkpPhysicsData()
{
    for (hkpPhysicsSystem* system : m_systems)
        system->removeReference();
}

void hkpPhysicsData::addPhysicsSystem(hkpPhysicsSystem* system)
{
    if (system == nullptr)
        return;
    system->addReference();
    m_systems.push_back(system);
}
