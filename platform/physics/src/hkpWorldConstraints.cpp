/*
 * Adds, removes and steps the constraints of a world, keeping Bullet's solver and the world's own
 * list in agreement. While the world is busy, adding and removing queue themselves through defer
 * and run again later, with their checks made afresh. A listed constraint holds a reference, a
 * pointer back to the world and its Bullet constraint, all given on adding and taken back on
 * removal.
 */
#include "platform/physics/hkpConstraintData.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include <algorithm>

hkpConstraintInstance* hkpWorld::addConstraint(hkpConstraintInstance* constraint)
{
    // A constraint that already has a world is refused, so it can't be listed twice; only body B
    // may be missing.
    if (constraint == nullptr || constraint->m_world != nullptr || constraint->m_data == nullptr ||
        constraint->m_bodyA == nullptr)
        return nullptr;
    hkpRigidBody* bodyA = constraint->m_bodyA;
    hkpRigidBody* bodyB = constraint->m_bodyB;
    if (bodyA->getWorld() != this || (bodyB != nullptr && bodyB->getWorld() != this))
        return nullptr;
    if (isBusy())
    {
        defer(constraint, [this, constraint] { addConstraint(constraint); });
        return constraint;
    }
    // Without a second body B's space is the world's: Bullet's fixed body sits at the origin.
    btRigidBody& bulletB = bodyB != nullptr ? *bodyB->getBulletBody() : btTypedConstraint::getFixedBody();
    constraint->m_constraint = constraint->m_data->createBulletConstraint(*bodyA->getBulletBody(), bulletB);
    constraint->addReference();
    constraint->m_world = this;
    m_constraints.push_back(constraint);
    // Constrained bodies still collide; the filter keeps them apart where they should not.
    getBulletWorld()->addConstraint(constraint->m_constraint.get(), false);
    bodyA->activate();
    if (bodyB != nullptr)
        bodyB->activate();
    return constraint;
}

void hkpWorld::removeConstraint(hkpConstraintInstance* constraint)
{
    if (isBusy())
    {
        defer(constraint, [this, constraint] { removeConstraint(constraint); });
        return;
    }
    const auto found = std::find(m_constraints.begin(), m_constraints.end(), constraint);
    if (found == m_constraints.end())
        return;
    m_constraints.erase(found);
    // Bullet has to drop its pointer before reset gives the constraint up.
    getBulletWorld()->removeConstraint(constraint->m_constraint.get());
    constraint->m_constraint.reset();
    constraint->m_world = nullptr;
    constraint->m_bodyA->activate();
    if (constraint->m_bodyB != nullptr)
        constraint->m_bodyB->activate();
    // Comes last because it may free the constraint used above.
    constraint->removeReference();
}

void hkpWorld::removeConstraintsOf(const hkpRigidBody* body)
{
    // Walks a copy, since removeConstraint erases from m_constraints and would invalidate the
    // loop's iterators.
    const std::vector<hkpConstraintInstance*> constraints = m_constraints;
    for (hkpConstraintInstance* constraint : constraints)
    {
        if (constraint->m_bodyA == body || constraint->m_bodyB == body)
            removeConstraint(constraint);
    }
}

void hkpWorld::updateConstraints(float deltaTime)
{
    for (hkpConstraintInstance* constraint : m_constraints)
        constraint->m_data->updateBulletConstraint(*constraint->m_constraint, deltaTime);
}
