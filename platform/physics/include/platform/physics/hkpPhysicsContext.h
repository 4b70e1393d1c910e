#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <vector>

class hkpWorld;

// What a visual debugger shows: the worlds added to it (one reference each) and whether viewers are on.
class hkpPhysicsContext : public hkReferencedObject
{
public:
    void addWorld(hkpWorld* world);

    void registerAllPhysicsViewers() { m_viewersRegistered = true; }

protected:
    ~hkpPhysicsContext() override;

private:
    std::vector<hkpWorld*> m_worlds;
    bool m_viewersRegistered = false;
};
