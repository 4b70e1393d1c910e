#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Object.h"
#include "bricklib/Scene.h"

namespace BRIK
{

class RigidConnection;
class RigidElement;
struct Vector3;

// Picks one movable joint of a scene at a time for the hinge tools: the joint, the rigid element on the
// grabbed side and the joints that close loops with it. The scene keeps at most one current.
class ConnectionManipulator : public Object
{
public:
    explicit ConnectionManipulator(Scene* scene_) : scene(scene_) {}

    // Detaches the manipulator.
    void FinalRelease() override { Detach(); }

    // Steps to the next joint; changed (may be null) tells whether it differs. False without a joint.
    virtual bool Next(bool* changed) = 0;
    virtual void Detach() = 0;
    // The scene goes: nothing is asked of it any more.
    virtual void SceneDestroyed() = 0;

    // Empties the loop lists; with both given, the scene's loop search fills them. The joint when no moving
    // element was given, else null.
    RigidConnection* SetConnection(RigidConnection* joint, RigidElement* movingElement_);
    // Turns the current joint through its physics joint, then tells the scene's observers.
    bool TurnHinge(bool side, float angle);
    bool TurnBall(bool side, float angle, const Vector3& axis);

    RigidConnection* GetCurrentJoint() const { return currentJoint; }
    RigidElement* GetMovingElement() const { return movingElement; }

    // Not counted.
    RigidConnection* currentJoint = nullptr;
    RigidElement* movingElement = nullptr;
    Scene* scene = nullptr;
    BasicArray<RigidConnection*> loopMembers;
    BasicArray<Scene::ActiveRigidElement> movingSets;
};

} // namespace BRIK
