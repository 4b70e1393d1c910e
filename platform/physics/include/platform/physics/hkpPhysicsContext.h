#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <vector>

class hkpWorld;

// What a visual debugger shows: the worlds added to it (one reference each) and whether viewers are on.
class hkpPhysicsContext : public hkReferencedObject
{
public:
    void addWorld(hkpWorld* world);
    const std::vector<hkpWorld*>& getWorlds() const { return m_worlds; }

    void registerAllPhysicsViewers() { m_viewersRegistered = true; }
    bool areViewersRegistered() const { return m_viewersRegistered; }

protected:
    ~hkpPhysicsContext() override;

private:
    std::vector<hkpWorld*> m_worlds;
    bool m_viewersRegistered = false;
};
