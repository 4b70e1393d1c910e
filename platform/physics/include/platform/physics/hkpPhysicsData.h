#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <vector>

class hkpPhysicsSystem;

// What a physics file holds: its list of physics systems (one reference each).
class hkpPhysicsData : public hkReferencedObject
{
public:
    static constexpr const char* kClassName = "hkpPhysicsData";

    hkpPhysicsData() = default;

    void addPhysicsSystem(hkpPhysicsSystem* system);
    const std::vector<hkpPhysicsSystem*>& getPhysicsSystems() const { return m_systems; }

protected:
    ~hkpPhysicsData() override;

private:
    std::vector<hkpPhysicsSystem*> m_systems;
};
