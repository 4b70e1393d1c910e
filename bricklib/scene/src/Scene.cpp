/*
 * Holds the contents of a scene, gathers changes to them for observers and manages the tree of
 * brick groups. Begin and end calls raise and lower a depth counter, and the end call that brings
 * it back to zero sends out the queued lists and empties them. The queueing methods merge what
 * happens to one object within an update, so that an element or group just added is not reported
 * as changed as well. Clear takes everything apart inside one such update, cutting connections and
 * shapes before the element lists are dropped.
 */
#include "bricklib/Scene.h"

#include "bricklib/Brick.h"
#include "bricklib/BrickConnect.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/CopyMaps.h"
#include "bricklib/HingedElement.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidElement.h"

#include "BoneBox.h"
#include "ScenePickIndex.h"

namespace BRIK
{

namespace
{

template <class T> void EraseUnorderedValue(BasicArray<T>& list, const T& value)
{
    list.EraseUnordered(list.Find(value));
}

} // namespace

Scene::Scene(BrickConnect* brickConnect_, BrickPhysics* brickPhysics_, PhysicsScene* physicsScene_)
    : brickConnect(brickConnect_)
{
    brickPhysics = brickPhysics_;
    physicsScene = physicsScene_;
}

// The references are dropped in the order written here and not in the reverse order of the member
// declarations: physics first, then queued changes and placements, then the contents, and
// brickConnect last.
Scene::~Scene()
{
    physicsScene = nullptr;
    brickPhysics = nullptr;
    solverContext = nullptr;
    sceneBehaviors.clear();
    groupsParentChanged.clear();
    groupsRemoved.clear();
    groupsContentsChanged.clear();
    groupsAdded.clear();
    rigidElementsRemoved.clear();
    rigidElementsChanged.clear();
    rigidElementsAdded.clear();
    currentPlacement.Clear();
    acceptedPlacements.clear();
    rejectedPlacements.clear();
    placementScene = nullptr;
    groups.clear();
    primitiveElements.clear();
    bricks.clear();
    hingedElements.clear();
    brickConnect = nullptr;
}

void Scene::GetBoundingBox(BoundingBox& out, bool recompute)
{
    // A scene without elements reports a box of zero size at the origin and not the empty box that
    // the loop starts from.
    if (hingedElements.empty())
    {
        out = BoundingBox(0, 0, 0, 0, 0, 0);
        return;
    }
    out.SetEmpty();
    BoundingBox box;
    for (const RefPointer<HingedElement>& hinged : hingedElements)
    {
        hinged->GetBoundingBox(box, recompute);
        ExtendBox(out, box);
    }
}

void Scene::FinalRelease()
{
    // Observers are dealt with while the scene still has its contents.
    FinalReleaseObservers();
    Clear();
}

// Calls may be nested, and each needs its own EndStructuralChange. The pick index and the active
// manipulator both refer to the structure about to change, so they are let go before anything is
// altered.
void Scene::BeginStructuralChange()
{
    DropPickIndex();
    ++updateDepth;
    DetachActiveManipulator();
    if (physicsScene)
        physicsScene->BeginModify();
}

// Physics leaves its modify state before observers are called. With two nested changes the first
// end takes the depth from 2 to 1 and keeps the queues; the second reaches 0 and sends them.
void Scene::EndStructuralChange()
{
    if (physicsScene)
        physicsScene->EndModify();
    changed = true;
    if (--updateDepth == 0)
        FlushNotifications();
}

// Lowers the same depth counter but leaves physics and the changed flag alone, for updates that
// alter no structure.
void Scene::EndUpdate()
{
    if (--updateDepth == 0)
        FlushNotifications();
}

void Scene::FlushNotifications()
{
    if (changed)
    {
        // The flag is reset before the observers run, so a change made by one of them sets it
        // again and is not lost.
        changed = false;
        Notify([](SceneObserver* observer) { observer->OnSceneChanged(); });
    }
    FlushRigidNotifications();
    FlushGroupNotifications();
}

void Scene::FlushRigidNotifications()
{
    if (rigidElementsAdded.empty() && rigidElementsChanged.empty() && rigidElementsRemoved.empty())
        return;
    Notify(
        [this](SceneObserver* observer) {
            observer->OnRigidElementsChanged(rigidElementsAdded, rigidElementsChanged, rigidElementsRemoved);
        });
    rigidElementsAdded.clear();
    rigidElementsChanged.clear();
    rigidElementsRemoved.clear();
}

void Scene::FlushGroupNotifications()
{
    // Checks the depth itself, so a call in the middle of an update leaves the queues for the
    // outermost end.
    if (updateDepth != 0)
        return;
    if (groupsAdded.empty() && groupsContentsChanged.empty() && groupsParentChanged.empty() &&
        groupsRemoved.empty())
        return;
    Notify(
        [this](SceneObserver* observer) {
            observer->OnGroupsChanged(groupsAdded, groupsContentsChanged, groupsParentChanged, groupsRemoved);
        });
    groupsAdded.clear();
    groupsContentsChanged.clear();
    groupsParentChanged.clear();
    groupsRemoved.clear();
}

void Scene::NotifyElementsMoved()
{
    // Whatever moved or left the scene is no longer where the pick index has it.
    DropPickIndex();
    Notify([](SceneObserver* observer) { observer->OnElementsMoved(); });
}

void Scene::OnRigidElementAdded(RigidElement* element)
{
    rigidElementsAdded.push_back(element);
}

// An element added in this update is reported as added only, since observers have yet to see it in
// its first state.
void Scene::OnRigidElementChanged(RigidElement* element)
{
    if (rigidElementsAdded.Find(element) != rigidElementsAdded.end())
        return;
    rigidElementsChanged.PushBackUnique(element);
}

void Scene::OnRigidElementRemoved(RigidElement* element)
{
    // Added and removed within one update cancel out, and observers hear nothing of the element.
    // If it existed before, it moves from the changed list to the removed one.
    auto added = rigidElementsAdded.Find(element);
    if (added != rigidElementsAdded.end())
    {
        rigidElementsAdded.erase(added);
        return;
    }
    EraseUnorderedValue(rigidElementsChanged, element);
    rigidElementsRemoved.PushBackUnique(element);
}

// Earlier entries for changed contents or a changed parent are dropped, as the report of the new
// group covers them.
void Scene::OnGroupAdded(BrickGroup* group)
{
    const RefPointer<BrickGroup> entry(group);
    groupsAdded.push_back(entry);
    EraseUnorderedValue(groupsContentsChanged, entry);
    EraseUnorderedValue(groupsParentChanged, entry);
}

void Scene::OnGroupContentsChanged(BrickGroup* group)
{
    const RefPointer<BrickGroup> entry(group);
    if (groupsAdded.Find(entry) == groupsAdded.end())
        groupsContentsChanged.PushBackUnique(entry);
}

void Scene::OnGroupParentChanged(BrickGroup* group)
{
    const RefPointer<BrickGroup> entry(group);
    if (groupsAdded.Find(entry) == groupsAdded.end())
        groupsParentChanged.PushBackUnique(entry);
}

// Unlike a rigid element, a group that was added in the same update is still reported as removed.
// The queue's reference keeps it alive until the observers have been told.
void Scene::OnGroupRemoved(BrickGroup* group)
{
    const RefPointer<BrickGroup> entry(group);
    EraseUnorderedValue(groupsAdded, entry);
    EraseUnorderedValue(groupsContentsChanged, entry);
    EraseUnorderedValue(groupsParentChanged, entry);
    groupsRemoved.PushBackUnique(entry);
}

// Takes over whole trees. Groups without a parent go into the top-level list, while children are
// reached by recursion and stay with their parent. The old scene is told of the removal before the
// scene pointer changes.
void Scene::AttachGroups(const BasicArray<RefPointer<BrickGroup>>& groupTree)
{
    for (const RefPointer<BrickGroup>& group : groupTree)
    {
        if (!group->parent)
            groups.push_back(group);
        if (group->scene)
            group->scene->OnGroupRemoved(group.Get());
        group->scene = this;
        OnGroupAdded(group.Get());
        AttachGroups(group->children);
    }
}

// Returns null if no group could be created, in which case no part has been touched.
BrickGroup* Scene::CreateBrickGroup(BrickGroup* parent, const BasicArray<Part*>& members)
{
    BrickGroup* group = brickConnect->CreateBrickGroup(this);
    if (!group)
        return nullptr;
    const RefPointer<BrickGroup> hold(group);
    if (parent)
        group->SetParent(parent);
    else
        groups.push_back(hold);
    for (Part* part : members)
        part->SetGroup(group);
    // Comes after the parent and parts are set, so that entries queued on the way are folded into
    // the one report of a new group.
    OnGroupAdded(group);
    return group;
}

void Scene::AddBrickGroup(BrickGroup* group, BrickGroup* parent, const BasicArray<Part*>& members,
                          const BasicArray<BrickGroup*>& childGroups)
{
    const RefPointer<BrickGroup> hold(group);
    group->scene = this;
    for (Part* part : members)
        part->SetGroup(group);
    for (BrickGroup* child : childGroups)
        child->SetParent(group);
    if (parent)
        group->SetParent(parent);
    else
        groups.push_back(hold);
    OnGroupAdded(group);
    AddBehaviors(group);
}

// Parts and child groups are handed to the group's parent, or are left without one if it has none.
// The loops end because SetGroup and SetParent take the front entry out of the list.
void Scene::DeleteBrickGroup(BrickGroup* group)
{
    // Taking the group out of its parent or the top-level list may drop the last other reference
    // while it is still in use below.
    const RefPointer<BrickGroup> hold(group);
    while (!group->parts.empty())
        group->parts.front()->SetGroup(group->parent);
    while (!group->children.empty())
        group->children.front()->SetParent(group->parent);
    group->SetParent(nullptr);
    OnGroupRemoved(group);
    EraseUnorderedValue(groups, hold);
    group->scene = nullptr;
    RemoveBehaviors(group);
}

// The copy starts out empty and at top level. It is entered in the maps at once, so later parts of
// the same source group find it; CopyGroups sets its parent and parts.
BrickGroup* Scene::CopyOfGroup(BrickGroup* source, CopyMaps& copyMaps)
{
    BrickGroup* copy = CreateBrickGroup(nullptr, BasicArray<Part*>());
    if (!copy)
        return nullptr;
    copyMaps.groups[source] = copy;
    copy->vector = source->vector;
    copy->transformation = source->transformation;
    copy->name = source->name;
    return copy;
}

void Scene::CopyGroups(CopyMaps& copyMaps)
{
    // Two parts in groups G and H, both under P, give copies of G and P for the first part. For
    // the second, H is copied and put under the copy of P that the maps already hold.
    for (const auto& [sourcePart, copiedPart] : copyMaps.parts)
    {
        BrickGroup* source = sourcePart->group;
        if (!source)
            continue;
        BrickGroup* copy = nullptr;
        auto found = copyMaps.groups.find(source);
        if (found != copyMaps.groups.end())
            copy = found->second;
        else
        {
            copy = CopyOfGroup(source, copyMaps);
            if (!copy)
                continue;
            // The source's parents get copies too, chained as the sources are, up to one already copied.
            BrickGroup* child = copy;
            // The walk stops when the copy just reached already has a parent, because the chain
            // above it was built for an earlier part.
            for (BrickGroup* p = source->parent; p && !child->parent; p = p->parent)
            {
                auto parentCopy = copyMaps.groups.find(p);
                BrickGroup* pCopy =
                    parentCopy != copyMaps.groups.end() ? parentCopy->second : CopyOfGroup(p, copyMaps);
                // If a parent cannot be copied the chain ends here, and the groups copied so far
                // remain in use.
                if (!pCopy)
                    break;
                child->SetParent(pCopy);
                child = pCopy;
            }
        }
        copiedPart->SetGroup(copy);
    }
}

// A behavior shared by several elements is listed once.
void Scene::AddBehavior(Behavior* behavior)
{
    sceneBehaviors.PushBackUnique(RefPointer<Behavior>(behavior));
}

void Scene::RemoveBehavior(Behavior* behavior)
{
    const RefPointer<Behavior> hold(behavior);
    EraseUnorderedValue(sceneBehaviors, hold);
}

void Scene::AddBehaviors(BehaviorElement* element)
{
    for (const RefPointer<Behavior>& behavior : element->behaviors)
        AddBehavior(behavior.Get());
}

void Scene::RemoveBehaviors(BehaviorElement* element)
{
    const BasicArray<RefPointer<Behavior>> list = element->behaviors;
    for (const RefPointer<Behavior>& behavior : list)
        RemoveBehavior(behavior.Get());
}

// Appends to out and does not enter the new behaviors in the scene.
void Scene::CreateBehaviorsFromModel(BasicArray<RefPointer<Behavior>>& out,
                                     const BasicArray<StorageScene2::Behavior>& stored)
{
    for (const StorageScene2::Behavior& record : stored)
    {
        RefPointer<Behavior> behavior(new Behavior(record.name));
        behavior->SetAttributes(record.attributes);
        out.push_back(behavior);
    }
}

// Undoes what each field pair set up: the link between the fields, then the knob volumes and the
// ignored collision between the two shapes. The last two need both elements. The pairs are cleared
// at the end, so a second call has nothing left to undo.
void Scene::DisconnectPrimitiveConnection(PrimitiveConnection& connection)
{
    for (PrimitiveConnection::Connection& pair : connection.fieldPairs)
    {
        pair.fieldA->Disconnect(*pair.fieldB, pair.cellPairs);
        if (!connection.elementA || !connection.elementB)
            continue;
        connection.elementA->SwitchKnobVolumes(pair.fieldA, pair.fieldB, pair.cellPairs, connection.elementB,
                                               true);
        PhysicsPrimitiveElement* a = connection.elementA->physicsElement.Get();
        PhysicsPrimitiveElement* b = connection.elementB->physicsElement.Get();
        if (pair.attributes.pairShapes && a && b)
            a->RemoveIgnoredPartner(b);
    }
    connection.fieldPairs.clear();
}

// Cuts the connections straight from the maps of both elements without working out joints again,
// as the joints are being thrown away too.
void Scene::DisconnectForClear(PrimitiveElement& element)
{
    while (!element.connections.empty())
    {
        // This reference keeps the connection alive while both maps give up theirs.
        const RefPointer<PrimitiveConnection> connection = element.connections.begin()->second;
        DisconnectPrimitiveConnection(*connection);
        PrimitiveElement* a = connection->elementA;
        PrimitiveElement* b = connection->elementB;
        connection->owner = nullptr;
        connection->elementA = connection->elementB = nullptr;
        if (a && b)
        {
            a->connections.erase(b);
            b->connections.erase(a);
        }
        else
            element.connections.erase(element.connections.begin());
    }
}

void Scene::ClearRigidElement(RigidElement& rigid)
{
    // The body's pose is needed for all members below and must be read before the body is taken
    // out of physics.
    Matrix3D world;
    rigid.GetWorldTransform(world);
    OnRigidElementRemoved(&rigid);
    rigid.connections.clear();
    for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid.primitiveRigidElements)
    {
        const Matrix3D rigidWorld = world * primitiveRigid->transformation;
        primitiveRigid->connections.clear();
        for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
        {
            // The element is about to lose the object its transform was relative to, so it gets
            // its world pose instead. A body at 10, a transformation of 2 and a transform of 1
            // make 13.
            element->transform = rigidWorld * element->transform;
            if (rigid.body && element->physicsElement)
                rigid.body->RemovePrimitiveElement(element->physicsElement.Get());
            DisconnectForClear(*element);
            element->primitiveRigidElement = nullptr;
        }
    }
    if (physicsScene && rigid.body)
        physicsScene->RemoveRigidElement(rigid.body.Get());
    rigid.primitiveRigidElements.clear();
}

// The enclosing change gathers the many removals into one round of notifications. Groups go first,
// while the parts they refer to still exist, then the rigid elements are taken apart, and the
// lists that hold the elements follow.
void Scene::Clear()
{
    BeginStructuralChange();
    while (!groups.empty())
        DeleteBrickGroup(groups.front().Get());
    for (const RefPointer<HingedElement>& hinged : hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
            ClearRigidElement(*rigid);
    hingedElements.clear();
    primitiveElements.clear();
    bricks.clear();
    behaviors.clear();
    sceneBehaviors.clear();
    EndStructuralChange();
}

} // namespace BRIK
