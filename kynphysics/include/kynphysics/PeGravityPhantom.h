#pragma once

#include "platform/physics/hkVector4.h"
#include "platform/physics/hkpAabbPhantom.h"

class hkpRigidBody;

// The space around a planet: every moving body inside the box gets the planet's gravity action, and loses
// it again as it leaves.
class PeGravityPhantom : public hkpAabbPhantom
{
public:
    // Holds a reference to the planet body.
    PeGravityPhantom(hkpRigidBody* planet, const hkAabb& box, const hkVector4& gravity, float strength,
                     uint32_t collisionFilterInfo);

    void addOverlappingCollidable(const hkpCollidable* collidable) override;
    void removeOverlappingCollidable(const hkpCollidable* collidable) override;

protected:
    ~PeGravityPhantom() override;

private:
    hkpRigidBody* m_planet;
    hkVector4 m_gravity;
    float m_strength;
};
