/*
 * Moves elements within a scene, between scenes and by copying, and records where they stand. A
 * move is a removal followed by an insertion at a new world transform; RestoreTransforms and
 * MovePartsToScene both go through MovePrimitiveElements for it. TakeOver instead hands a whole
 * scene's structure, bodies and lists to another scene. The changes run between paired begin and
 * end calls, which nest.
 */
#include "bricklib/Scene.h"

#include "bricklib/Brick.h"
#include "bricklib/BrickConnect.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/ConnectionManipulator.h"
#include "bricklib/CopyMaps.h"
#include "bricklib/HingedElement.h"
#include "bricklib/Part.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/RigidConnection.h"
#include "bricklib/RigidElement.h"

namespace BRIK
{

void Scene::DetachActiveManipulator()
{
    if (ConnectionManipulator* manipulator = activeManipulator)
    {
        manipulator->Detach();
        activeManipulator = nullptr;
    }
}

// Takes the listed elements out before the first goes back in, so none is tested against the old
// place of another. Insertions follow the list's order. When this returns false, the listed
// elements are out of the scene and the caller has to place them again.
bool Scene::MovePrimitiveElements(const ElementTransforms& moves, bool checkPhysics)
{
    // Whatever moved or left the scene is no longer where the pick index has it.
    DropPickIndex();
    DetachActiveManipulator();
    BeginUpdate();
    // These references keep the elements alive while they belong to no scene.
    BasicArray<RefPointer<PrimitiveElement>> leaving;
    for (const ElementTransform& move : moves)
        if (move.first->GetScene())
            leaving.push_back(RefPointer<PrimitiveElement>(move.first));
    RemovePrimitiveElements(leaving, true);

    DetachActiveManipulator();
    if (physicsScene)
        physicsScene->BeginModify();
    BasicArray<RefPointer<PrimitiveElement>> moved;
    bool allMoved = true;
    for (const ElementTransform& move : moves)
    {
        ConnectionResult result;
        if (!CanInsertPrimitiveElement(move.first, move.second, result, checkPhysics))
        {
            allMoved = false;
            break;
        }
        InsertPrimitiveElement(move.first, result);
        moved.push_back(RefPointer<PrimitiveElement>(move.first));
    }
    if (physicsScene)
        physicsScene->EndModify();
    changed = true;
    if (!allMoved)
        RemovePrimitiveElements(moved, true);
    EndUpdate();
    return allMoved;
}

// Touches only elements that differ from the snapshot: of five records with two moved, two are
// taken out and put back. No difference counts as success.
bool Scene::RestoreTransforms(const ElementTransforms& snapshot, bool checkPhysics)
{
    ElementTransforms old;
    ElementTransforms current;
    GetChangedElementTransforms(snapshot, old, &current);
    if (old.empty())
        return true;
    BeginUpdate();
    bool restored = MovePrimitiveElements(old, checkPhysics);
    // The failed attempt left these elements outside the scene, so they return to where they stood
    // before the call, without the physics check.
    if (!restored)
        MovePrimitiveElements(current, false);
    EndUpdate();
    return restored;
}

void Scene::MovePartsToScene(const BasicArray<RefPointer<Part>>& parts, Scene* target)
{
    if (parts.empty() || !target)
        return;
    // Whatever moved or left the scene is no longer where the pick index has it.
    DropPickIndex();
    DetachActiveManipulator();
    BeginUpdate();
    target->BeginUpdate();
    BasicArray<RefPointer<PrimitiveElement>> elements;
    ElementTransforms moves;
    for (const RefPointer<Part>& part : parts)
        for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
        {
            if (!element)
                continue;
            // Read before the removal, because the world transform is worked out through the rigid
            // structure the element is about to leave.
            Matrix3D world;
            element->GetWorldTransform(world);
            elements.push_back(element);
            moves.emplace_back(element.Get(), world);
        }
    RemovePrimitiveElements(elements, true);
    target->MovePrimitiveElements(moves, false);
    target->EndUpdate();
    EndUpdate();
}

// A source with no hinged elements is left untouched, groups and behaviors included.
void Scene::TakeOverIfNotEmpty(Scene* source, const ConnectionResult& result)
{
    if (source && !source->hingedElements.empty())
        TakeOver(source, result);
}

// Empties source into this scene without copying its objects: result.transformation carries the
// bodies to their new places, and result.connections are made last, once the elements belong here.
void Scene::TakeOver(Scene* source, const ConnectionResult& result)
{
    // With source equal to this, the loop below would append to the very list it walks.
    if (!source || source == this)
        return;
    // Whatever moved or left the scene is no longer where the pick index has it.
    DropPickIndex();
    const RefPointer<Scene> holdSource(source);
    DetachActiveManipulator();
    BeginStructuralChange();
    source->BeginStructuralChange();

    BasicArray<RigidConnection::PhysicsConnectionInfo> joints;
    for (const RefPointer<HingedElement>& hinged : source->hingedElements)
    {
        hingedElements.push_back(hinged);
        hinged->scene = this;
        // The joints of the whole hinged element are recorded and released first, before the next
        // loop takes its bodies out of the physics scene.
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
            for (const auto& entry : rigid->connections)
            {
                RigidConnection* connection = entry.second.Get();
                if (!connection->physicsConnection)
                    continue;
                joints.emplace_back(connection);
                connection->ReleasePhysicsConnection();
            }
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            if (PhysicsRigidElement* body = rigid->body.Get())
            {
                Matrix3D bodyTransform;
                body->GetTransform(bodyTransform);
                // Multiplied from the left, the transformation acts in world space: a body at x =
                // 5 under a shift of 10 along x arrives at x = 15.
                const Matrix3D moved = result.transformation * bodyTransform;
                if (source->physicsScene)
                    source->physicsScene->RemoveRigidElement(body);
                if (physicsScene)
                    physicsScene->AddRigidElement(body, moved);
            }
            OnRigidElementAdded(rigid.Get());
            source->OnRigidElementRemoved(rigid.Get());
        }
    }
    // Rebuilt only after the loop has dealt with all the bodies, so no joint is made while one is
    // still to move.
    for (const RigidConnection::PhysicsConnectionInfo& joint : joints)
        joint.connection->RebuildPhysicsConnection(joint);
    source->hingedElements.clear();

    // A copy, since the source's own list is cleared before AttachGroups gets the groups.
    const BasicArray<RefPointer<BrickGroup>> groupTree = source->groups;
    source->groups.clear();
    AttachGroups(groupTree);
    sceneBehaviors.insert(sceneBehaviors.end(), source->sceneBehaviors.begin(), source->sceneBehaviors.end());
    source->sceneBehaviors.clear();
    for (const RefPointer<Behavior>& behavior : source->behaviors)
    {
        behavior->owner = this;
        behaviors.push_back(behavior);
    }
    source->behaviors.clear();
    bricks.insert(bricks.end(), source->bricks.begin(), source->bricks.end());
    source->bricks.clear();
    primitiveElements.insert(primitiveElements.end(), source->primitiveElements.begin(),
                             source->primitiveElements.end());
    source->primitiveElements.clear();

    ConnectAll(result.connections);
    source->EndStructuralChange();
    EndStructuralChange();
}

// Fills copyMaps with pairs of source and copy, which the later steps use to place the copies and
// to carry over groups and behaviors. Does nothing when target is this scene or brickConnect is
// null.
void Scene::CopyBricksInto(const BasicArray<RefPointer<Brick>>& sourceBricks, Scene* target,
                           CopyMaps& copyMaps, bool copyGroups, uint32_t behaviorFlags)
{
    if (!target || target == this || sourceBricks.empty() || !brickConnect)
        return;
    target->BeginUpdate();
    BasicArray<RefPointer<Brick>> copies;
    for (const RefPointer<Brick>& brick : sourceBricks)
        if (Brick* copy = brickConnect->CopyBrick(brick.Get(), copyMaps))
            copies.push_back(RefPointer<Brick>(copy));
    // The copy of an element of a scene took the element's place inside its body; it goes in where the
    // source stands.
    for (const auto& [source, copy] : copyMaps.primitiveElements)
        source->GetWorldTransform(copy->transform);
    BasicArray<RefPointer<Brick>> rejected;
    target->InsertBricks(copies, rejected, nullptr, false);
    // Group behaviors are copied through copyMaps.groups, so asking for them brings the groups
    // along even when copyGroups is false.
    if (copyGroups || (behaviorFlags & kCopyGroupBehaviors) != 0)
        target->CopyGroups(copyMaps);
    if (behaviorFlags != 0)
        target->CopyBehaviors(copyMaps, behaviorFlags, this);
    target->EndUpdate();
}

void Scene::CopyBehaviors(const CopyMaps& copyMaps, uint32_t flags, Scene* source)
{
    const auto copyEach = [](const auto& map)
    {
        for (const auto& [from, to] : map)
            CopyElementBehaviors(from, to);
    };
    BeginUpdate();
    if ((flags & kCopyElementBehaviors) != 0)
        copyEach(copyMaps.primitiveElements);
    if ((flags & kCopyPartBehaviors) != 0)
        copyEach(copyMaps.parts);
    if ((flags & kCopyBrickBehaviors) != 0)
        copyEach(copyMaps.bricks);
    if ((flags & kCopyGroupBehaviors) != 0)
        copyEach(copyMaps.groups);
    // The scene's own behaviors have no map and come straight from source; a null source skips
    // them.
    if ((flags & kCopySceneBehaviors) != 0 && source)
        CopyElementBehaviors(source, this);
    EndUpdate();
}

// Goes through storage records: the behaviors are saved, new ones are created from the records,
// and those get the new owner.
void Scene::CopyElementBehaviors(BehaviorElement* from, BehaviorElement* to)
{
    BasicArray<StorageScene2::Behavior> records;
    SaveBehaviors(from, records);
    BasicArray<RefPointer<Behavior>> made;
    CreateBehaviorsFromModel(made, records);
    for (const RefPointer<Behavior>& behavior : made)
        behavior->SetOwner(to);
}

// Appends to out. The matrices of the upper levels are worked out once and shared by the elements
// below them.
void Scene::GetElementTransforms(ElementTransforms& out) const
{
    for (const RefPointer<HingedElement>& hinged : hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            Matrix3D body;
            rigid->GetWorldTransform(body);
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
            {
                const Matrix3D primitiveWorld = body * primitiveRigid->transformation;
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                    out.emplace_back(element.Get(), primitiveWorld * element->transform);
            }
        }
}

// The two outputs match index by index: an element recorded at x = 0 and now at x = 4 enters
// changedOut with 0 and current with 4.
void Scene::GetChangedElementTransforms(const ElementTransforms& snapshot, ElementTransforms& changedOut,
                                        ElementTransforms* current)
{
    for (const ElementTransform& record : snapshot)
    {
        Matrix3D now;
        record.first->GetWorldTransform(now);
        if (!now.IsDifferent(record.second))
            continue;
        changedOut.push_back(record);
        if (current)
            current->emplace_back(record.first, now);
    }
}

// Appends records in the form RestoreTransforms takes; the elements must not be null.
void Scene::GetTransformsOf(const BasicArray<PrimitiveElement*>& elements, ElementTransforms& out)
{
    for (PrimitiveElement* element : elements)
    {
        Matrix3D world;
        element->GetWorldTransform(world);
        out.emplace_back(element, world);
    }
}

void Scene::SaveBehaviors(BehaviorElement* element, BasicArray<StorageScene2::Behavior>& out)
{
    for (const RefPointer<Behavior>& behavior : element->behaviors)
        behavior->SaveTo(out);
}

} // namespace BRIK
