/*
 * Picks a connection of one element to drive as a joint and steps through the element's other
 * connections. Activate uses the rigid connection that already exists, or takes the lock off a
 * locked connection and splits the rigid groups so that one can arise. Restore reverses such a
 * split, and FlushStructureChange sends the pending notifications afterwards. The members unlocked
 * and savedLockMode describe currentConnection, so Restore has to run before currentConnection
 * moves on, as Walk does.
 */
#include "bricklib/PrimitiveConnectionManipulator.h"

#include "bricklib/HingedElement.h"
#include "bricklib/PrimitiveConnection.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidConnection.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"

namespace BRIK
{

namespace
{

RigidElement* RigidOf(const PrimitiveElement* element)
{
    return element && element->primitiveRigidElement ? element->primitiveRigidElement->rigidElement : nullptr;
}

// The rigid connection a primitive connection belongs to through its primitive rigid connection, if any.
RigidConnection* RigidConnectionOf(const PrimitiveConnection* connection)
{
    return connection->owner ? connection->owner->owner : nullptr;
}

// A lock mode other than 0 makes the connection rigid without records; 0 recomputes its joint.
void SetLockMode(PrimitiveConnection& connection, int32_t mode)
{
    connection.lockMode = mode;
    if (mode != 0)
    {
        connection.jointType = PrimitiveConnection::kRigid;
        connection.infoRecords.clear();
    }
    else
        connection.UpdateJoint();
}

} // namespace

PrimitiveConnectionManipulator::PrimitiveConnectionManipulator(PrimitiveElement* element_,
                                                               PrimitiveConnection* connection)
    : ConnectionManipulator(element_->GetScene()), element(element_)
{
    // Without a given connection the first one in the map is taken. It stays null for an element
    // without connections, and Activate then fails.
    if (!connection && !element->connections.empty())
        connection = element->connections.begin()->second.Get();
    currentConnection = connection;
}

bool PrimitiveConnectionManipulator::Activate()
{
    PrimitiveConnection* connection = currentConnection;
    if (!connection || !scene)
        return false;
    // A connection with an owner already belongs to a joint between primitive rigid elements, so
    // no lock has to be taken off and nothing is split.
    if (connection->owner)
    {
        RigidConnection* joint = RigidConnectionOf(connection);
        if (!joint)
            return false;
        SetConnection(joint, RigidOf(element));
        return true;
    }
    if (connection->lockMode != PrimitiveConnection::kLocked)
        return false;
    // The mode is saved before it is overwritten, for Restore and for the failure path below.
    // Setting 0 recomputes the joint, so the connection has its free joint type before the split
    // starts.
    savedLockMode = connection->lockMode;
    SetLockMode(*connection, 0);
    structureChanged = true;
    if (scene->physicsScene)
        scene->physicsScene->BeginModify();
    SplitAtConnection();
    if (scene->physicsScene)
        scene->physicsScene->EndModify();
    if (RigidConnection* joint = RigidConnectionOf(connection))
    {
        SetConnection(joint, RigidOf(element));
        unlocked = true;
        return true;
    }
    // The split gave no rigid connection here, so the lock goes back on first and the groups are
    // merged with the connection rigid again. The flag structureChanged stays set, since the
    // groups were rebuilt on the way.
    SetLockMode(*connection, savedLockMode);
    if (scene->physicsScene)
        scene->physicsScene->BeginModify();
    Remerge();
    if (scene->physicsScene)
        scene->physicsScene->EndModify();
    return false;
}

void PrimitiveConnectionManipulator::Walk()
{
    // With a single connection there is nowhere to step to, so a joint that is active stays
    // active.
    if (!element || !currentConnection || element->connections.size() == 1)
        return;
    PrimitiveConnection* start = currentConnection;
    // The map is keyed by the partner element, so the search starts from the other end of the
    // current connection.
    PrimitiveElement* key = start->elementA == element ? start->elementB : start->elementA;
    Restore();
    const PrimitiveElement::ConnectionMap& map = element->connections;
    for (size_t steps = 0; steps < map.size(); ++steps)
    {
        // Takes the next larger key and wraps to the front. With partners P < Q < R and a start at
        // Q, the tries are R, P and then Q again, which makes the start active once more if
        // nothing else works.
        auto next = map.upper_bound(key);
        if (next == map.end())
            next = map.begin();
        key = next->first;
        currentConnection = next->second.Get();
        if (Activate() || currentConnection == start)
            return;
    }
}

void PrimitiveConnectionManipulator::FlushStructureChange()
{
    if (!structureChanged)
        return;
    structureChanged = false;
    if (scene)
        scene->FlushRigidNotifications();
}

bool PrimitiveConnectionManipulator::Next(bool* changed)
{
    if (!currentJoint)
        return false;
    PrimitiveConnection* start = currentConnection;
    Walk();
    FlushStructureChange();
    // A walk that came back to its starting connection reports no change, even though the joint
    // was released and set up again.
    if (changed)
        *changed = currentConnection != start;
    return currentJoint != nullptr;
}

void PrimitiveConnectionManipulator::Restore()
{
    // The joint is let go before the groups beneath it are merged.
    if (currentJoint)
        SetConnection(nullptr, nullptr);
    if (!unlocked || !scene)
        return;
    PrimitiveConnection* connection = currentConnection;
    if (scene->physicsScene)
        scene->physicsScene->BeginModify();
    // This clears connection->owner and, if the connection was the last member, destroys the
    // primitive rigid connection.
    if (PrimitiveRigidConnection* owner = connection->owner)
        owner->RemovePrimitiveConnection(connection);
    unlocked = false;
    // The lock must be back before Remerge, so that the connection is rigid when it is connected
    // again.
    if (savedLockMode != connection->lockMode)
        SetLockMode(*connection, savedLockMode);
    Remerge();
    if (scene->physicsScene)
        scene->physicsScene->EndModify();
    structureChanged = true;
}

void PrimitiveConnectionManipulator::Detach()
{
    if (!scene || !element)
        return;
    // Comes first, because it needs the scene, the current connection and the saved lock mode.
    Restore();
    if (scene->activeManipulator == this)
        scene->activeManipulator = nullptr;
    FlushStructureChange();
    element = nullptr;
    currentConnection = nullptr;
}

void PrimitiveConnectionManipulator::SceneDestroyed()
{
    // With the scene going away, nothing is locked or merged again; the manipulator only lets go
    // of its pointers.
    scene = nullptr;
    SetConnection(nullptr, nullptr);
    element = nullptr;
    currentConnection = nullptr;
}

void PrimitiveConnectionManipulator::SplitAtConnection()
{
    BasicArray<RefPointer<PrimitiveRigidElement>> primitiveRigid;
    // Both ends can lie in the same primitive rigid element, which must then be listed only once.
    for (PrimitiveElement* end : {currentConnection->elementA, currentConnection->elementB})
        if (end && end->primitiveRigidElement)
            primitiveRigid.PushBackUnique(RefPointer<PrimitiveRigidElement>(end->primitiveRigidElement));
    BasicArray<RefPointer<RigidElement>> rigid;
    BasicArray<RefPointer<HingedElement>> hinged;
    scene->SplitAfterRemoval(primitiveRigid, rigid, hinged);
}

void PrimitiveConnectionManipulator::Remerge()
{
    PrimitiveElement* a = currentConnection->elementA;
    PrimitiveElement* b = currentConnection->elementB;
    if (!a || !b)
        return;
    Scene::TouchedList touched;
    Scene::RigidWorkList work;
    // Ends in different primitive rigid elements are merged first, and the lists filled by the
    // merge go on to the connect step.
    if (a->primitiveRigidElement && b->primitiveRigidElement &&
        a->primitiveRigidElement != b->primitiveRigidElement)
        PrimitiveRigidElement::Merge(a->primitiveRigidElement, b->primitiveRigidElement, touched, work);
    scene->ConnectPrimitiveConnections({currentConnection}, work, touched);
}

RefPointer<PrimitiveConnectionManipulator> PrimitiveElement::CreateConnectionManipulator()
{
    Scene* scene = GetScene();
    if (!scene)
        return RefPointer<PrimitiveConnectionManipulator>();
    // The active manipulator goes first, even if this element turns out to have no connections.
    scene->DetachActiveManipulator();
    if (connections.empty())
        return RefPointer<PrimitiveConnectionManipulator>();
    RefPointer<PrimitiveConnectionManipulator> manipulator(new PrimitiveConnectionManipulator(this, nullptr));
    scene->DetachActiveManipulator();
    scene->activeManipulator = manipulator.Get();
    if (manipulator->Activate())
    {
        manipulator->FlushStructureChange();
        return manipulator;
    }
    // The first connection gave no joint, so the others are tried in map order.
    manipulator->Walk();
    if (manipulator->GetCurrentJoint())
    {
        manipulator->FlushStructureChange();
        return manipulator;
    }
    scene->DetachActiveManipulator();
    return RefPointer<PrimitiveConnectionManipulator>();
}

} // namespace BRIK
