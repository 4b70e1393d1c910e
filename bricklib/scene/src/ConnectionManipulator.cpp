/*
 * Holds a selected joint and the element to be moved, and turns that joint through its physics
 * counterpart. SetConnection comes first, since TurnHinge and TurnBall work on currentJoint; they
 * return false when it is missing or its physics joint is not of the wanted kind. After a turn the
 * scene is told that elements have moved.
 */
#include "bricklib/ConnectionManipulator.h"

#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsBallConnection.h"
#include "bricklib/PhysicsHingeConnection.h"
#include "bricklib/RigidConnection.h"

namespace BRIK
{

namespace
{

// The current joint's physics joint through the interface of the given id, counted; null when it has none.
template <class Interface> RefPointer<Interface> JointInterface(RigidConnection* joint, const InterfaceId& id)
{
    if (!joint || !joint->physicsConnection)
        return RefPointer<Interface>();
    void* found = nullptr;
    if (joint->physicsConnection->QueryInterface(id, &found) != 0 || !found)
        return RefPointer<Interface>();
    RefPointer<Interface> typed(static_cast<Interface*>(found));
    typed->Release(); // the query's reference is the pointer's own
    return typed;
}

} // namespace

RigidConnection* ConnectionManipulator::SetConnection(RigidConnection* joint, RigidElement* movingElement_)
{
    currentJoint = joint;
    movingElement = movingElement_;
    // Both lists are emptied even if no search follows, so results of an earlier joint cannot
    // linger.
    loopMembers.clear();
    movingSets.clear();
    if (joint && movingElement_ && scene)
        scene->FindLoops(joint, movingElement_, loopMembers, movingSets);
    // With a moving element the answer is null, otherwise the joint itself comes back; the search
    // result is in loopMembers and movingSets, not here.
    return movingElement_ ? nullptr : joint;
}

bool ConnectionManipulator::TurnHinge(bool side, float angle)
{
    const RefPointer<PhysicsHingeConnection> hinge =
        JointInterface<PhysicsHingeConnection>(currentJoint, PhysicsHingeConnectionInterfaceId());
    if (!hinge)
        return false;
    const bool turned = hinge->RotateBy(side, angle);
    // Sent whether or not the rotation succeeded; the caller learns the outcome from the return
    // value.
    if (scene)
        scene->NotifyElementsMoved();
    return turned;
}

bool ConnectionManipulator::TurnBall(bool side, float angle, const Vector3& axis)
{
    const RefPointer<PhysicsBallConnection> ball =
        JointInterface<PhysicsBallConnection>(currentJoint, PhysicsBallConnectionInterfaceId());
    if (!ball)
        return false;
    const bool turned = ball->RotateBy(side, angle, axis);
    if (scene)
        scene->NotifyElementsMoved();
    return turned;
}

} // namespace BRIK
