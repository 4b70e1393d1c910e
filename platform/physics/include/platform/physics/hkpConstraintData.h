#pragma once

#include "platform/physics/hkReferencedObject.h"

#include <cstdint>
#include <memory>

class btRigidBody;
class btTypedConstraint;

// What a constraint holds two bodies to, in the space of each body; shared by the instances built from it.
class hkpConstraintData : public hkReferencedObject
{
public:
    // The kit's numbers of the kinds built here.
    enum ConstraintType : int32_t
    {
        CONSTRAINT_TYPE_BALLANDSOCKET = 0,
        CONSTRAINT_TYPE_HINGE = 1,
        CONSTRAINT_TYPE_LIMITEDHINGE = 2,
        CONSTRAINT_TYPE_PRISMATIC = 6,
        CONSTRAINT_TYPE_RAGDOLL = 7,
        CONSTRAINT_TYPE_MALLEABLE = 17,
    };

    virtual ConstraintType getType() const = 0;

    // Inside the stand-in only: the Bullet constraint between the two bodies, and the settings that may
    // change while it is built (limits, motors), handed on before every step.
    virtual std::unique_ptr<btTypedConstraint> createBulletConstraint(btRigidBody& a,
                                                                      btRigidBody& b) const = 0;
    virtual void updateBulletConstraint(btTypedConstraint&, float /*deltaTime*/) const {}
};
