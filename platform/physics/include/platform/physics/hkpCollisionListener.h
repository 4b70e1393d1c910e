#pragma once

#include "platform/physics/hkVector4.h"

class hkpCollidable;
class hkpContactPointProperties;

// A contact point as it is found: on the other body, its normal pointing from the other body toward the
// listened one, and the gap between them (negative: they penetrate).
struct hkContactPoint
{
    hkVector4 m_position;
    hkVector4 m_normal;
    float m_distance = 0.0f;
};

// A new contact point of a listened body. Body A is the listened body, B the one it touches; the properties
// are shared by the listeners of both bodies. The projected velocity is the bodies' relative velocity at
// the point along the normal (negative while they close).
struct hkpContactPointAddedEvent
{
    const hkpCollidable* m_bodyA = nullptr;
    const hkpCollidable* m_bodyB = nullptr;
    const hkContactPoint* m_contactPoint = nullptr;
    hkpContactPointProperties* m_contactPointProperties = nullptr;
    float m_projectedVelocity = 0.0f;
};

// A contact point that went away, with the properties it carried.
struct hkpContactPointRemovedEvent
{
    const hkpCollidable* m_bodyA = nullptr;
    const hkpCollidable* m_bodyB = nullptr;
    hkpContactPointProperties* m_contactPointProperties = nullptr;
};

// Hears of contact points as they come and go.
class hkpContactListener
{
public:
    virtual ~hkpContactListener() = default;
    virtual void contactPointAddedCallback(hkpContactPointAddedEvent& event) = 0;
    virtual void contactPointRemovedCallback(hkpContactPointRemovedEvent& event) = 0;
};

// A contact listener registered with bodies: it hears of their contact points from inside the world step
// (or as bodies leave the world, when their points go). Not owned by the bodies.
class hkpCollisionListener : public hkpContactListener
{
};
