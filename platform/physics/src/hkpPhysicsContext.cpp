#include "platform/physics/hkpPhysicsContext.h"

#include "platform/physics/hkpWorld.h"

#include <algorithm>

void hkpPhysicsContext::addWorld(hkpWorld* world)
{
    world->addReference();
    m_worlds.push_back(world);
}

void hkpPhysicsContext::removeWorld(hkpWorld* world)
{
    const auto found = std::find(m_worlds.begin(), m_worlds.end(), world);
    if (found == m_worlds.end())
        return;
    m_worlds.erase(found);
    world->removeReference();
}

hkpPhysicsContext::~hkpPhysicsContext()
{
    for (hkpWorld* world : m_worlds)
        world->removeReference();
}
