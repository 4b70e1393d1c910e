/*
 * Keeps a list of worlds and holds one reference per entry until the context is destroyed.
 */
#include "platform/physics/hkpPhysicsContext.h"

#include "platform/physics/hkpWorld.h"

#include <algorithm>

void hkpPhysicsContext::addWorld(hkpWorld* world)
{
    world->addReference();
    m_worlds.push_back(world);
}

hkpPhysicsContext::~hkpPhysicsContext()
{
    for (hkpWorld* world : m_worlds)
        world->removeReference();
}
