/*
 * Ties two bodies and their constraint data together, holding a reference on whichever of them is
 * given for as long as the instance lives.
 */
#include "platform/physics/hkpConstraintInstance.h"

#include "platform/physics/hkpConstraintData.h"
#include "platform/physics/hkpRigidBody.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

hkpConstraintInstance::hkpConstraintInstance(hkpRigidBody* bodyA, hkpRigidBody* bodyB,
                                             hkpConstraintData* data, ConstraintPriority priority)
    : m_bodyA(bodyA), m_bodyB(bodyB), m_data(data), m_priority(priority)
{
    if (m_bodyA != nullptr)
        m_bodyA->addReference();
    if (m_bodyB != nullptr)
        m_bodyB->addReference();
    if (m_data != nullptr)
        m_data->addReference();
}

hkpConstraintInstance::~hkpConstraintInstance()
{
    // The Bullet constraint refers to the bodies, so it goes first, while the references still
    // keep them alive.
    m_constraint.reset();
    if (m_data != nullptr)
        m_data->removeReference();
    if (m_bodyB != nullptr)
        m_bodyB->removeReference();
    if (m_bodyA != nullptr)
        m_bodyA->removeReference();
}
