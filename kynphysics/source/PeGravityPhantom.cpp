/*
 * Gives each movable rigid body that enters the box a planet gravity action, and takes it away
 * when the body leaves. No list of affected bodies is kept: the action is found again by scanning
 * the body's own actions. Both overlap hooks finish by passing the collidable to the base class.
 */
#include "kynphysics/PeGravityPhantom.h"

#include "kynphysics/PeActionPlanetGravity.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

namespace
{
// This phantom's action on the body, or null.
PeActionPlanetGravity* ActionOf(const hkpRigidBody& body, const PeGravityPhantom* phantom)
{
    for (int32_t i = 0; i < body.getNumActions(); ++i)
    {
        auto* action = dynamic_cast<PeActionPlanetGravity*>(body.getAction(i));
        // The phantom must match as well as the tag, because a body inside two gravity boxes
        // carries an action from each.
        if (action != nullptr && action->getUserData() == PeActionPlanetGravity::kTag &&
            action->GetPhantom() == phantom)
            return action;
    }
    return nullptr;
}
} // namespace

PeGravityPhantom::PeGravityPhantom(hkpRigidBody* planet, const hkAabb& box, const hkVector4& gravity,
                                   float strength, uint32_t collisionFilterInfo)
    : hkpAabbPhantom(box, collisionFilterInfo), m_planet(planet), m_gravity(gravity), m_strength(strength)
{
    // Keeps the planet alive as long as the phantom; the destructor gives this reference back.
    if (m_planet != nullptr)
        m_planet->addReference();
}

PeGravityPhantom::~PeGravityPhantom()
{
    if (m_planet != nullptr)
        m_planet->removeReference();
}

void PeGravityPhantom::addOverlappingCollidable(const hkpCollidable* collidable)
{
    auto* body = dynamic_cast<hkpRigidBody*>(collidable->getOwner());
    // Forces do not move fixed or keyframed bodies. The ActionOf test stops a repeated overlap
    // from doubling the pull.
    if (body != nullptr && getWorld() != nullptr && body->getMotionType() != hkpMotion::MOTION_FIXED &&
        body->getMotionType() != hkpMotion::MOTION_KEYFRAMED && ActionOf(*body, this) == nullptr)
    {
        auto* action = new PeActionPlanetGravity(body, m_planet, this, m_strength, m_gravity);
        getWorld()->addAction(action);
        action->removeReference();
    }
    hkpAabbPhantom::addOverlappingCollidable(collidable);
}

void PeGravityPhantom::removeOverlappingCollidable(const hkpCollidable* collidable)
{
    const auto* body = dynamic_cast<const hkpRigidBody*>(collidable->getOwner());
    if (body != nullptr && getWorld() != nullptr)
    {
        if (PeActionPlanetGravity* action = ActionOf(*body, this))
            getWorld()->removeAction(action);
    }
    hkpAabbPhantom::removeOverlappingCollidable(collidable);
}
