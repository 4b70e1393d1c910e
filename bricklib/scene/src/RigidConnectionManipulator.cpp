/*
 * Lets a user step through the connections of one rigid element and work on one at a time.
 * SetConnection takes up a connection and, given nulls, lets it go. The scene knows of at most one
 * active manipulator, so creating one detaches the one before it.
 */
#include "bricklib/RigidConnectionManipulator.h"

#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"

namespace BRIK
{

RigidConnectionManipulator::RigidConnectionManipulator(RigidElement* rigidElement_,
                                                       RigidConnection* connection)
    : ConnectionManipulator(rigidElement_->GetScene()), rigidElement(rigidElement_)
{
    // With no connection given, the first in the element's map is taken, if there is one.
    if (!connection && !rigidElement->connections.empty())
        connection = rigidElement->connections.begin()->second.Get();
    currentConnection = connection;
    SetConnection(connection, rigidElement);
}

// Moves on to the next connection and wraps round, so after the last of three comes the first.
// With a single connection it stays put, sets changed to false and still returns true.
bool RigidConnectionManipulator::Next(bool* changed)
{
    if (!currentJoint || !rigidElement)
        return false;
    const RigidElement::ConnectionMap& map = rigidElement->connections;
    if (changed)
        *changed = map.size() != 1;
    if (map.size() == 1)
        return true;
    // The place in the map is looked up while the current connection is still held.
    auto at = map.find(currentConnection->GetOtherEnd(rigidElement));
    SetConnection(nullptr, nullptr);
    if (at != map.end())
        ++at;
    if (at == map.end())
        at = map.begin();
    currentConnection = at->second.Get();
    SetConnection(currentConnection, rigidElement);
    return true;
}

// A second call does nothing, as rigidElement is null by then.
void RigidConnectionManipulator::Detach()
{
    if (!scene || !rigidElement)
        return;
    if (scene->activeManipulator == this)
        scene->activeManipulator = nullptr;
    if (currentJoint)
        SetConnection(nullptr, nullptr);
    rigidElement = nullptr;
    currentConnection = nullptr;
}

void RigidConnectionManipulator::SceneDestroyed()
{
    // The scene pointer is cleared first, so letting go of the connection no longer reaches a
    // scene that is going away.
    scene = nullptr;
    SetConnection(nullptr, nullptr);
    rigidElement = nullptr;
    currentConnection = nullptr;
}

RefPointer<RigidConnectionManipulator> RigidElement::CreateConnectionManipulator()
{
    Scene* scene = GetScene();
    if (scene)
        scene->DetachActiveManipulator();
    // An element without connections yields a null pointer, though the manipulator active before
    // has been detached by then.
    if (connections.empty())
        return RefPointer<RigidConnectionManipulator>();
    RefPointer<RigidConnectionManipulator> manipulator(new RigidConnectionManipulator(this, nullptr));
    if (scene)
    {
        scene->DetachActiveManipulator();
        scene->activeManipulator = manipulator.Get();
    }
    return manipulator;
}

} // namespace BRIK
