/*
 * Lets callers handle scene groups and lists of them through public objects. Each public group
 * holds its scene group, and the scene group points back through publicGroup, which HandleOf reads
 * to get from scene to public side. Calls unwrap their arguments to scene objects, work on the
 * scene group, and wrap the results again. Adding and removing parts share MoveParts, which
 * brackets the change as one scene update. A public group without a scene group answers with null,
 * false or something empty, and changes nothing.
 */
#include "bricklib/QVBrickGroupImplementation.h"

#include "bricklib/BoundingBox.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVDBSBrickGroup.h"
#include "bricklib/Scene.h"

namespace BRIK
{
namespace
{

BrickGroup* SceneGroupOf(QVBrickGroup* handle)
{
    return handle ? static_cast<QVBrickGroupImplementation*>(handle)->group.Get() : nullptr;
}

// The plain pointers of a list of held elements, in order.
template <class T> BasicArray<T*> Pointers(const BasicArray<RefPointer<T>>& held)
{
    // The result holds no references, so held must outlive its use.
    BasicArray<T*> out;
    out.reserve(held.size());
    for (const RefPointer<T>& element : held)
        out.push_back(element.Get());
    return out;
}

using PartMove = void (BrickGroup::*)(const BasicArray<Part*>&, BasicArray<Part*>*, BasicArray<BrickGroup*>*);

// Moves parts in or out of a group inside one update bracket of its scene and reports what moved.
void MoveParts(BrickGroup& group, PartMove move, QVPartList* parts, QVPartList* movedOut,
               QVBrickGroupList* previousOut)
{
    // Copied before anything moves, so the caller may pass the same list as parts and as movedOut.
    // Null parts count as an empty list.
    const BasicArray<Part*> sceneParts =
        parts ? static_cast<QVPartListImplementation*>(parts)->SceneParts() : BasicArray<Part*>();
    BasicArray<Part*> moved;
    BasicArray<BrickGroup*> previous;
    // The scene's lists may hold the last references to what moves.
    const RefPointer<BrickGroup> hold(&group);
    // Read once, so that BeginUpdate and EndUpdate reach the same scene even if the move changes
    // group.scene.
    Scene* scene = group.scene;
    if (scene)
        scene->BeginUpdate();
    (group.*move)(sceneParts, movedOut ? &moved : nullptr, previousOut ? &previous : nullptr);
    // Filled before the bracket closes, because moved and previous hold plain pointers that keep
    // nothing alive.
    if (movedOut)
        static_cast<QVPartListImplementation*>(movedOut)->FillFromSceneParts(moved);
    if (previousOut)
        static_cast<QVBrickGroupListImplementation*>(previousOut)->FillFromSceneGroups(previous);
    if (scene)
        scene->EndUpdate();
}

} // namespace

QVBrickGroupImplementation::~QVBrickGroupImplementation()
{
    // Cleared only if it still names this object, so a newer handle is left alone. Without this,
    // HandleOf would return a destroyed object. The group member is still valid here, as members
    // go after the destructor body.
    if (auto* wrapped = dynamic_cast<QVDBSBrickGroup*>(group.Get()); wrapped && wrapped->publicGroup == this)
        wrapped->publicGroup = nullptr;
}

QVBrickGroupImplementation* QVBrickGroupImplementation::HandleOf(BrickGroup* sceneGroup)
{
    auto* wrapped = dynamic_cast<QVDBSBrickGroup*>(sceneGroup);
    return wrapped ? wrapped->publicGroup : nullptr;
}

QVBrickGroup* QVBrickGroupImplementation::GetParent()
{
    if (!group)
        return nullptr;
    const RefPointer<BrickGroup> hold(group);
    // Null both for a top-level group and for a parent that has no public handle.
    return AddRefFor<QVBrickGroup>(HandleOf(group->parent));
}

void QVBrickGroupImplementation::SetParent(QVBrickGroup* parent)
{
    if (!group)
        return;
    // A null parent gives a null newParent, and the group then becomes top-level.
    BrickGroup* newParent = SceneGroupOf(parent);
    // A group cannot sit below itself: the tree would become a ring that no walk leaves.
    for (BrickGroup* above = newParent; above; above = above->parent)
        if (above == group.Get())
            return;
    group->SetParent(newParent);
}

QVBrickGroup* QVBrickGroupImplementation::GetRoot()
{
    if (!group)
        return nullptr;
    const RefPointer<BrickGroup> hold(group);
    return AddRefFor<QVBrickGroup>(HandleOf(group->GetRoot()));
}

bool QVBrickGroupImplementation::IsChildOf(QVBrickGroup* other)
{
    BrickGroup* otherGroup = SceneGroupOf(other);
    // One level only: with A above B above C, C is a child of B but not of A.
    return group && otherGroup && group->parent == otherGroup;
}

bool QVBrickGroupImplementation::IsDescendantOf(QVBrickGroup* other)
{
    BrickGroup* otherGroup = SceneGroupOf(other);
    if (!group || !otherGroup)
        return false;
    // Starts at the parent, so a group is not its own descendant. In the same tree, C is a
    // descendant of both B and A.
    for (BrickGroup* above = group->parent; above; above = above->parent)
        if (above == otherGroup)
            return true;
    return false;
}

void QVBrickGroupImplementation::AddParts(QVPartList* parts, QVPartList* added,
                                          QVBrickGroupList* previousGroups)
{
    if (group)
        MoveParts(*group, &BrickGroup::AddParts, parts, added, previousGroups);
}

void QVBrickGroupImplementation::RemoveParts(QVPartList* parts, QVPartList* removed,
                                             QVBrickGroupList* previousGroups)
{
    if (group)
        MoveParts(*group, &BrickGroup::RemoveParts, parts, removed, previousGroups);
}

QVPartList* QVBrickGroupImplementation::GetParts()
{
    RefPointer<QVPartListImplementation> list(new QVPartListImplementation());
    if (group)
        list->FillFromSceneParts(Pointers(group->parts));
    // Detach gives up the local reference without releasing it, so the list survives the return
    // and the caller has to release it. A group handle without a scene group still yields a list,
    // an empty one.
    return list.Detach();
}

QVBrickGroupList* QVBrickGroupImplementation::GetChildGroups()
{
    RefPointer<QVBrickGroupListImplementation> list(new QVBrickGroupListImplementation());
    if (group)
        list->FillFromSceneGroups(Pointers(group->children));
    return list.Detach();
}
void QVBrickGroupImplementation::GetBoundingBox(BoundingBox& out)
{
    if (group)
        group->GetBoundingBox(out, true);
    else
        out.SetEmpty();
}

bool QVBrickGroupImplementation::ContainsPart(QVBrick* brick, uint32_t part, bool recursive)
{
    const QVBrickImplementation* owner = ImplementationOf(brick);
    // A part of a brick that is not placed has no scene part and so belongs to no group.
    if (!group || !owner || part >= owner->parts.size() || !owner->parts[part]->scenePart)
        return false;
    return group->ContainsPart(owner->parts[part]->scenePart.Get(), recursive);
}

QVPartList* QVBrickGroupImplementation::GetAllParts()
{
    RefPointer<QVPartListImplementation> list(new QVPartListImplementation());
    GetAllPartsInto(list.Get());
    return list.Detach();
}

void QVBrickGroupImplementation::GetAllPartsInto(QVPartList* parts)
{
    auto* list = static_cast<QVPartListImplementation*>(parts);
    if (!list)
        return;
    // Holds references to the collected parts until the list is filled, since Pointers passes on
    // plain ones.
    BasicArray<RefPointer<Part>> collected;
    if (group)
        group->CollectParts(collected);
    list->FillFromSceneParts(Pointers(collected));
}

void QVBrickGroupListImplementation::AddGroup(QVBrickGroup* group)
{
    // Null is refused and a group already listed is not added again, so the list works as an
    // ordered set.
    if (group)
        groups.PushBackUnique(
            RefPointer<QVBrickGroupImplementation>(static_cast<QVBrickGroupImplementation*>(group)));
}

void QVBrickGroupListImplementation::RemoveGroup(QVBrickGroup* group)
{
    groups.EraseValue(
        RefPointer<QVBrickGroupImplementation>(static_cast<QVBrickGroupImplementation*>(group)));
}

QVBrickGroupList* QVBrickGroupListImplementation::Clone()
{
    RefPointer<QVBrickGroupListImplementation> list(new QVBrickGroupListImplementation());
    // Copies the references, not the groups: both lists name the same group objects, but adding to
    // one leaves the other as it was.
    list->groups = groups;
    return list.Detach();
}

void QVBrickGroupListImplementation::FillFromSceneGroups(const BasicArray<BrickGroup*>& sceneGroups)
{
    groups.clear();
    // Groups without a public handle are skipped and repeats are dropped by AddGroup, so the list
    // can be shorter than the input: A, A, X, B with no handle for X gives A, B.
    for (BrickGroup* sceneGroup : sceneGroups)
        if (QVBrickGroupImplementation* handle = QVBrickGroupImplementation::HandleOf(sceneGroup))
            AddGroup(handle);
}

} // namespace BRIK
