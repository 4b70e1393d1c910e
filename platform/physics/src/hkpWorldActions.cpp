/*
 * Keeps the world's list of actions, runs them with a given time step, and answers closest-point
 * queries between two bodies. An added action sits in the world's list and, if it is unary with an
 * entity, in that entity's list too; removal undoes both. While the world is busy, either change
 * is handed to defer instead.
 */
#include "BulletConvert.h"
#include "ClosestPointResult.h"
#include "platform/physics/hkpAction.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace
{
const hkpRigidBody* BodyOf(const hkpCollidable& collidable)
{
    return dynamic_cast<const hkpRigidBody*>(collidable.getOwner());
}
} // namespace

void hkpAllCdPointCollector::sortHits()
{
    // Hits at equal distance keep the order they were collected in.
    std::stable_sort(m_hits.begin(), m_hits.end(),
                     [](const hkpCdPoint& a, const hkpCdPoint& b) { return a.m_distance < b.m_distance; });
}

void hkpWorld::addAction(hkpAction* action)
{
    if (isBusy())
    {
        defer(action, [this, action] { addAction(action); });
        return;
    }
    // An action that already has a world is left alone, so adding it twice takes one reference and
    // one list entry.
    if (action->m_world != nullptr)
        return;
    action->addReference();
    action->m_world = this;
    m_actions.push_back(action);
    if (auto* unary = dynamic_cast<hkpUnaryAction*>(action);
        unary != nullptr && unary->getEntity() != nullptr)
        unary->getEntity()->m_actions.push_back(action);
}

void hkpWorld::removeAction(hkpAction* action)
{
    if (isBusy())
    {
        defer(action, [this, action] { removeAction(action); });
        return;
    }
    const auto found = std::find(m_actions.begin(), m_actions.end(), action);
    if (found == m_actions.end())
        return;
    m_actions.erase(found);
    if (auto* unary = dynamic_cast<hkpUnaryAction*>(action);
        unary != nullptr && unary->getEntity() != nullptr)
    {
        auto& list = unary->getEntity()->m_actions;
        list.erase(std::find(list.begin(), list.end(), action));
    }
    // Cleared before the reference is dropped, since that may end the action's life.
    action->m_world = nullptr;
    action->removeReference();
}

void hkpWorld::applyActions(float deltaTime)
{
    hkStepInfo info;
    info.m_deltaTime = deltaTime;
    // A step of 0.02 gives 50; a zero or negative step gives 0, which avoids dividing by zero.
    info.m_invDeltaTime = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
    // The loop walks a copy, so an action that changes m_actions does not invalidate its
    // iterators.
    const std::vector<hkpAction*> actions = m_actions;
    for (hkpAction* action : actions)
        action->applyAction(info);
}

void hkpWorld::getClosestPoints(const hkpCollidable& a, const hkpCollidable& b, float tolerance,
                                hkpCdPointCollector& collector) const
{
    const hkpRigidBody* bodyA = BodyOf(a);
    const hkpRigidBody* bodyB = BodyOf(b);
    if (bodyA == nullptr || bodyB == nullptr || bodyA->getShape() == nullptr || bodyB->getShape() == nullptr)
        return;
    ClosestPointResult points(bodyA->getBulletBody(), a, b, tolerance, collector);
    getBulletWorld()->contactPairTest(bodyA->getBulletBody(), bodyB->getBulletBody(), points);
}
