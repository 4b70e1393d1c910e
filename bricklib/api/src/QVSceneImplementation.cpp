/*
 * Joins the public scene interface to the core Scene. Initialize creates the core scene and the
 * list of public brick handles, and nearly all other methods rely on both. The handle list and the
 * groups map run parallel to the core scene's contents, so methods that add or remove bricks must
 * update both sides. In the other direction the class observes the core scene: once a listener is
 * set, it keeps a pose per rigid element, compares on movement and reports the changed bones.
 */
#include "bricklib/QVSceneImplementation.h"

#include "bricklib/Brick.h"
#include "bricklib/BrickGroup.h"
#include "bricklib/HingedElement.h"
#include "bricklib/Part.h"
#include "bricklib/PickFrustum.h"
#include "bricklib/PrimitiveElement.h"
#include "bricklib/PrimitiveRigidElement.h"
#include "bricklib/QVBehaviorImplementation.h"
#include "bricklib/QVClickStickImplementation.h"
#include "bricklib/QVDBSBrickGroup.h"
#include "bricklib/QVDBSImplementation.h"
#include "bricklib/QVDBSPrimitiveElement.h"
#include "bricklib/QVDBSScene.h"
#include "bricklib/QVSceneDebugInfoImplementation.h"
#include "bricklib/QVSnapShotImplementation.h"
#include "bricklib/RigidElement.h"
#include "bricklib/ScenePicker.h"

#include <algorithm>
#include <unordered_set>

namespace BRIK
{
namespace
{

// The cast is unchecked, here and in the two helpers below: a list or group passed to this
// interface must be one of this library's own implementations.
QVBrickListImplementation* ListOf(QVBrickList* list)
{
    return static_cast<QVBrickListImplementation*>(list);
}

QVPartListImplementation* PartListOf(QVPartList* list)
{
    return static_cast<QVPartListImplementation*>(list);
}

QVBrickGroupImplementation* GroupOf(QVBrickGroup* group)
{
    return static_cast<QVBrickGroupImplementation*>(group);
}

BrickGroup* CoreGroupOf(QVBrickGroup* group)
{
    return group ? GroupOf(group)->group.Get() : nullptr;
}

// Walks from element to primitive rigid element to rigid element and gives null at the first
// missing link; the last link may itself be null.
HingedElement* HingedElementOf(const PrimitiveElement* element)
{
    if (!element || !element->primitiveRigidElement || !element->primitiveRigidElement->rigidElement)
        return nullptr;
    return element->primitiveRigidElement->rigidElement->hingedElement;
}

// Replaces the contents of the result, so a pick without hits leaves it empty. Entries follow the
// order of the multiset, and hits without a public brick are left out.
void FillPartList(const BasicMultiset<Scene::PrimitiveElementWithDistance>& hits, QVPartList* result)
{
    QVPartListImplementation* list = PartListOf(result);
    if (!list)
        return;
    list->RemoveAllParts();
    for (const Scene::PrimitiveElementWithDistance& hit : hits)
    {
        QVDBSPrimitiveElement* element = PublicElementOf(hit.element);
        if (!element || !element->publicBrick)
            continue;
        QVPickedPart entry;
        entry.brick = element->publicBrick;
        entry.part = element->partIndex;
        entry.distance = hit.key;
        entry.centre = hit.sphere.centre;
        entry.radius = hit.sphere.radius;
        list->entries.push_back(entry);
    }
}

} // namespace

QVSceneImplementation::~QVSceneImplementation()
{
    FreeSaveResults();
    snapshots.clear();
    groups.clear();
    metas.clear();
    listener = nullptr;
    // The core scene can outlive this object if others hold it, so its back pointer is cleared
    // before the reference goes. The comparison leaves the pointer alone if another owner has
    // taken over.
    if (auto* core = dynamic_cast<QVDBSScene*>(scene.Get()); core && core->owner == this)
        core->owner = nullptr;
    scene = nullptr;
    bricks = nullptr;
}

void QVSceneImplementation::FinalRelease()
{
    SceneObserver::FinalRelease();
}

// Must succeed before the scene is used: the other methods dereference the scene and the brick
// list without a check, and both exist only after this returns true.
bool QVSceneImplementation::Initialize(QVClickStickImplementation* clickStick_)
{
    clickStick = clickStick_;
    if (!database || !database->brickConnect)
        return false;
    // Built in a local first, so a failed creation does not touch the scene member.
    RefPointer<Scene> made(database->brickConnect->CreateScene(static_cast<void*>(nullptr)));
    if (!made)
        return false;
    scene = made;
    if (auto* core = dynamic_cast<QVDBSScene*>(scene.Get()))
        core->owner = this;
    bricks = new QVBrickListImplementation();
    return true;
}

// Hands out the live list, not a copy: it changes as bricks enter and leave the scene, which is
// why Remove copies its argument.
QVBrickList* QVSceneImplementation::GetBricks()
{
    return AddRefFor<QVBrickList>(bricks.Get());
}

uint32_t QVSceneImplementation::GetNumberOfBricks()
{
    return bricks->GetNumberOfBricks();
}

// Compares the core brick's scene with this one, so a brick in another scene, such as one being
// held, does not count.
bool QVSceneImplementation::IsInScene(const QVBrickImplementation* brick) const
{
    return brick && brick->sceneBrick && scene && brick->sceneBrick->GetScene() == scene.Get();
}

void QVSceneImplementation::DetachFromGroups(QVBrickImplementation& brick)
{
    for (uint32_t part = 0; part < brick.GetNumberOfParts(); ++part)
        brick.SetPartGroup(part, nullptr);
}

// Takes the brick out of its groups, the core scene and the handle list, in that order, and
// ignores bricks that are not in this scene.
void QVSceneImplementation::RemoveBrick(QVBrick* brick)
{
    QVBrickImplementation* removed = ImplementationOf(brick);
    // A brick detached, removed already or held in the hand is not this scene's to remove.
    if (!IsInScene(removed))
        return;
    // The list may own the last reference to the handle, which is still needed after RemoveBrick
    // for ResetPropertyIdentifier.
    const RefPointer<QVBrickImplementation> hold(removed);
    DetachFromGroups(*removed);
    scene->RemoveBrick(removed->sceneBrick.Get());
    bricks->RemoveBrick(removed);
    removed->ResetPropertyIdentifier();
}

// Removes many bricks with a single core call. It first gathers the core bricks that are in this
// scene, then prepares their handles, then drops these from the scene's list, and removes the core
// bricks last.
void QVSceneImplementation::Remove(QVBrickList* list)
{
    QVBrickListImplementation* source = ListOf(list);
    if (!source)
        return;
    // The caller's list may be the scene's own, which empties as the bricks go.
    const BasicArray<RefPointer<QVBrickImplementation>> listed = source->bricks;
    BasicArray<RefPointer<Brick>> core;
    std::unordered_set<const Brick*> seen;
    // The insert result filters repeats: for a list A, A, B with B in another scene, core ends up
    // holding A once.
    for (const RefPointer<QVBrickImplementation>& brick : listed)
        if (IsInScene(brick.Get()) && seen.insert(brick->sceneBrick.Get()).second)
            core.push_back(brick->sceneBrick);
    if (core.empty())
        return;
    // Handles are tracked apart from core bricks, so a handle listed twice is detached and reset
    // once. Handles whose core brick was not accepted above are passed over.
    std::unordered_set<const QVBrickImplementation*> leaving;
    for (const RefPointer<QVBrickImplementation>& brick : listed)
    {
        if (!brick || !seen.count(brick->sceneBrick.Get()) || !leaving.insert(brick.Get()).second)
            continue;
        DetachFromGroups(*brick);
        brick->ResetPropertyIdentifier();
    }
    auto& own = bricks->bricks;
    // One pass over the handles with a set lookup, instead of a search of the list per removed
    // brick.
    own.erase(std::remove_if(own.begin(), own.end(),
                             [&](const RefPointer<QVBrickImplementation>& brick)
                             { return leaving.count(brick.Get()) != 0; }),
              own.end());
    scene->RemoveBricks(core);
}

// The core scene is emptied first, then the handles and group entries that mirrored it.
void QVSceneImplementation::RemoveAllBricks()
{
    scene->Clear();
    bricks->RemoveAllBricks();
    groups.clear();
}

// Gathers the hits along the ray and turns them into public entries; FillPartList replaces what
// the result held.
void QVSceneImplementation::RayPick(const Vector3& origin, const Vector3& direction, QVPartList* result)
{
    BasicMultiset<Scene::PrimitiveElementWithDistance> hits;
    scene->RayPick(origin, direction, hits);
    FillPartList(hits, result);
}

void QVSceneImplementation::FrustumPick(const Vector3& apex, const Vector3& c1, const Vector3& c2,
                                        const Vector3& c3, const Vector3& c4, QVPartList* result)
{
    BasicMultiset<Scene::PrimitiveElementWithDistance> hits;
    // The last two corners change places here: PickFrustum takes c4 before c3, so the order of
    // this method's parameters must not be passed straight through.
    scene->FrustumPick(PickFrustum(apex, c1, c2, c4, c3), hits);
    FillPartList(hits, result);
}

// Does nothing without a click stick or a list. A missing grip does not stop the pickup; the click
// stick then gets a null grip along with the grab point.
void QVSceneImplementation::PickupBricks(QVBrickList* list, QVBrick* grabBrick, uint32_t partIndex,
                                         uint32_t boneIndex, const Vector3& grabPoint)
{
    QVBrickListImplementation* picked = ListOf(list);
    if (!clickStick || !picked)
        return;
    // The grab element is looked up only as far as the brick has it: a wrong index names no grip.
    PrimitiveElement* grip = nullptr;
    if (QVBrickImplementation* grabbed = ImplementationOf(grabBrick); grabbed && grabbed->sceneBrick &&
                                                                      partIndex < grabbed->sceneBrick->parts.size())
    {
        const Part* part = grabbed->sceneBrick->parts[partIndex].Get();
        if (part && boneIndex < part->primitiveElements.size())
            grip = part->primitiveElements[boneIndex].Get();
    }
    clickStick->PickUp(*picked, grip, grabPoint);
}

// Without a source the new snapshot is empty. With one it covers the same elements, but with the
// poses they have now, not those the source recorded; taken before RestoreSnapShot, it can bring
// the present state back.
void QVSceneImplementation::CreateSnapShot(QVSnapShot* of, QVSnapShot*& out)
{
    RefPointer<QVSnapShotImplementation> made(new QVSnapShotImplementation());
    if (const auto* source = static_cast<const QVSnapShotImplementation*>(of))
    {
        // Elements that left the scene since are not taken again.
        Scene::ElementTransforms present;
        source->GetTransformsIn(scene.Get(), present);
        BasicArray<PrimitiveElement*> elements;
        elements.reserve(present.size());
        for (const Scene::ElementTransform& entry : present)
            elements.push_back(entry.first);
        Scene::ElementTransforms current;
        Scene::GetTransformsOf(elements, current);
        made->Record(current);
    }
    // The caller receives its own reference, as the local one is released on return.
    out = AddRefFor<QVSnapShot>(made.Get());
}

// Puts back the recorded poses of the elements still in this scene, then tells the listener
// directly where they stand.
void QVSceneImplementation::RestoreSnapShot(QVSnapShot* snapshot)
{
    const auto* source = static_cast<const QVSnapShotImplementation*>(snapshot);
    if (!source)
        return;
    Scene::ElementTransforms recorded;
    source->GetTransformsIn(scene.Get(), recorded);
    scene->RestoreTransforms(recorded, false);
    if (!listener)
        return;
    // What the elements hold after the attempt, which is the recorded pose only when the restore held.
    BasicArray<ChangedBone> changed;
    changed.reserve(recorded.size());
    for (const Scene::ElementTransform& entry : recorded)
    {
        QVDBSPrimitiveElement* element = PublicElementOf(entry.first);
        if (!element)
            continue;
        ChangedBone bone;
        bone.brick = element->publicBrick;
        bone.partIndex = element->partIndex;
        bone.boneIndex = element->index;
        // Asks the element for its pose instead of copying entry.second, so a failed restore is
        // reported truthfully.
        element->GetWorldTransform(bone.transformation);
        changed.push_back(bone);
    }
    ReportChangedBones(changed);
}

// All or nothing: either the whole list goes back into the scene or the call returns false with
// none of it inserted. A list with no bricks succeeds without touching the scene.
bool QVSceneImplementation::UndoRemove(QVBrickList* list)
{
    QVBrickListImplementation* source = ListOf(list);
    if (!source)
        return false;
    BasicArray<RefPointer<Brick>> core;
    core.reserve(source->bricks.size());
    std::unordered_set<const Brick*> seen;
    for (const RefPointer<QVBrickImplementation>& brick : source->bricks)
    {
        // A detached brick, or one in a scene still (it would go in twice), cannot be put back.
        if (!brick || !brick->sceneBrick || brick->sceneBrick->GetScene() != nullptr)
            return false;
        if (seen.insert(brick->sceneBrick.Get()).second)
            core.push_back(brick->sceneBrick);
    }
    if (core.empty())
        return true;
    BasicArray<RefPointer<Brick>> refused;
    // Refusals come back in the list; an empty one means that the scene took each brick, and only
    // then are the handles added.
    scene->InsertBricks(core, refused, nullptr, true);
    if (refused.empty())
    {
        for (const RefPointer<QVBrickImplementation>& brick : source->bricks)
            bricks->bricks.push_back(brick);
        return true;
    }
    std::unordered_set<const Brick*> out;
    for (const RefPointer<Brick>& brick : refused)
        out.insert(brick.Get());
    // Rolls back a partial insertion. If A, B and C were offered and B was refused, A and C are
    // taken out again.
    BasicArray<RefPointer<Brick>> inserted;
    for (const RefPointer<Brick>& brick : core)
        if (!out.count(brick.Get()))
            inserted.push_back(brick);
    if (!inserted.empty())
        scene->RemoveBricks(inserted);
    return false;
}

// Wraps the brick in a list of one, so it follows the same checks and rollback as UndoRemove.
bool QVSceneImplementation::UndoRemoveBrick(QVBrick* brick)
{
    QVBrickImplementation* back = ImplementationOf(brick);
    if (!back)
        return false;
    RefPointer<QVBrickListImplementation> one(new QVBrickListImplementation());
    one->bricks.push_back(RefPointer<QVBrickImplementation>(back));
    return UndoRemove(one.Get());
}

// Collects the bricks that share a hinged element with the given one, which includes the brick
// itself if it has such an element. Results are added to the target without clearing it first.
void QVSceneImplementation::GetConnectedBricks(QVBrick* brick, QVBrickList* result)
{
    QVBrickImplementation* start = ImplementationOf(brick);
    QVBrickListImplementation* target = ListOf(result);
    if (!start || !target || !start->sceneBrick)
        return;
    // A brick's parts can lie in different hinged elements, or several in the same one. The set
    // keeps each hinged element to a single entry, so two parts of one element do not cause two
    // walks over its contents.
    BasicArray<HingedElement*> found;
    std::unordered_set<const HingedElement*> known;
    for (const RefPointer<Part>& part : start->sceneBrick->parts)
        for (const RefPointer<PrimitiveElement>& element : part->primitiveElements)
            if (HingedElement* hinged = HingedElementOf(element.Get()); hinged && known.insert(hinged).second)
                found.push_back(hinged);
    // Walks down from hinged element to rigid elements, primitive rigid elements and primitive
    // elements, whose public side names the brick.
    for (HingedElement* hinged : found)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
            for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : rigid->primitiveRigidElements)
                for (const RefPointer<PrimitiveElement>& element : primitiveRigid->primitiveElements)
                    if (QVDBSPrimitiveElement* placed = PublicElementOf(element.Get());
                        placed && placed->publicBrick)
                        target->AddBrick(placed->publicBrick);
}

void QVSceneImplementation::GetBoundingBox(BoundingBox& out)
{
    scene->GetBoundingBox(out, true);
}

// Null when the scene has no physics.
void* QVSceneImplementation::GetPhysicsWorld()
{
    return scene->physicsScene ? scene->physicsScene->GetNativeWorld() : nullptr;
}

QVSceneDebugInfo* QVSceneImplementation::GetDebugInfo()
{
    // The wrapper takes charge of the new physics info and releases it in its destructor.
    return new QVSceneDebugInfoImplementation(scene->CreatePhysicsDebugInfo());
}

// A null part list makes a group without parts of its own. The database does the creation and gets
// this scene's groups map to work with.
QVBrickGroup* QVSceneImplementation::CreateBrickGroup(QVBrickGroup* parent, QVPartList* parts)
{
    const BasicArray<Part*> members = parts ? PartListOf(parts)->SceneParts() : BasicArray<Part*>();
    const RefPointer<QVBrickGroupImplementation> handle =
        database->CreateBrickGroup(GroupOf(parent), members, *scene, groups);
    return AddRefFor<QVBrickGroup>(handle.Get());
}

// The map entry goes even if the core group is missing or belongs to another scene; the core group
// is deleted only when it is in this one.
void QVSceneImplementation::RemoveBrickGroup(QVBrickGroup* group)
{
    if (!group)
        return;
    // Erasing the map entry may drop the last reference, so the handle is held until the method
    // ends.
    const RefPointer<QVBrickGroupImplementation> hold(GroupOf(group));
    if (BrickGroup* core = CoreGroupOf(group); core && core->scene == scene.Get())
    {
        scene->BeginUpdate();
        scene->DeleteBrickGroup(core);
        scene->EndUpdate();
    }
    groups.erase(group);
}

// Places an existing group under a parent with the given parts and child groups. Null parts or
// children count as empty lists, and children without a core group are skipped.
void QVSceneImplementation::SetBrickGroup(QVBrickGroup* group, QVBrickGroup* parent, QVPartList* parts,
                                          QVBrickGroupList* children)
{
    QVBrickGroupImplementation* handle = GroupOf(group);
    if (!handle || !handle->group)
        return;
    const BasicArray<Part*> members = parts ? PartListOf(parts)->SceneParts() : BasicArray<Part*>();
    BasicArray<BrickGroup*> childGroups;
    if (children)
        for (const auto& child : static_cast<QVBrickGroupListImplementation*>(children)->groups)
            if (child && child->group)
                childGroups.push_back(child->group.Get());
    // An entry already present for this group stays as it is; emplace adds one only if the key is
    // new.
    groups.emplace(group, RefPointer<QVBrickGroupImplementation>(handle));
    // The update bracket encloses the group change, and EndUpdate must follow on each path once
    // BeginUpdate was called.
    scene->BeginUpdate();
    scene->AddBrickGroup(handle->group.Get(), CoreGroupOf(parent), members, childGroups);
    scene->EndUpdate();
}

// Replaces the list with the top-level groups. Groups with a parent are left out, as are those
// without a public handle.
void QVSceneImplementation::GetBrickGroups(QVBrickGroupList* result)
{
    auto* list = static_cast<QVBrickGroupListImplementation*>(result);
    if (!list)
        return;
    list->RemoveAllGroups();
    for (const RefPointer<BrickGroup>& group : scene->GetGroups())
        if (group && !group->parent)
            if (QVBrickGroupImplementation* handle = QVBrickGroupImplementation::HandleOf(group.Get()))
                list->AddGroup(handle);
}

void QVSceneImplementation::CreateSceneBehaviors(StorageScene2& model)
{
    QVBehaviorImplementation::CreateAttached(model.behaviors, scene.Get());
}

uint32_t QVSceneImplementation::GetNumberOfBehaviors()
{
    return scene->GetBehaviorCount();
}

// The index is checked against the core scene's count, the same number GetNumberOfBehaviors
// returns.
QVBehavior* QVSceneImplementation::GetBehavior(uint32_t index)
{
    if (index >= scene->GetBehaviorCount())
        return nullptr;
    return AddRefFor<QVBehavior>(dynamic_cast<QVBehaviorImplementation*>(scene->GetBehavior(index)));
}

// Without a physics scene there is nothing to store the pointer in, so the call has no effect and
// the getter returns null.
void QVSceneImplementation::SetEnvironmentSystem(void* system)
{
    if (scene->physicsScene)
        scene->physicsScene->SetEnvironmentSystem(system);
}

void* QVSceneImplementation::GetEnvironmentSystem()
{
    return scene->physicsScene ? scene->physicsScene->GetEnvironmentSystem() : nullptr;
}

// The attached system is kept by the physics scene as its terrain system; the getter below reads
// the same slot.
void QVSceneImplementation::SetAttachedSystem(void* system)
{
    if (scene->physicsScene)
        scene->physicsScene->SetTerrainSystem(system);
}

void* QVSceneImplementation::GetAttachedSystem()
{
    return scene->physicsScene ? scene->physicsScene->GetTerrainSystem() : nullptr;
}

// Gathers the parts of the listed bricks first and moves them in one call, so the scene handles
// them together. Bricks without a core brick contribute nothing.
void QVSceneImplementation::MovePartsToScene(QVBrickListImplementation& list, Scene* other)
{
    BasicArray<RefPointer<Part>> parts;
    for (const RefPointer<QVBrickImplementation>& brick : list.bricks)
        if (brick && brick->sceneBrick)
            for (const RefPointer<Part>& part : brick->sceneBrick->parts)
                parts.push_back(part);
    scene->MovePartsToScene(parts, other);
}

// Takes over a held scene with its contents. The core scenes are joined first, then the brick and
// group handles follow, and the sources are emptied so that no handle is listed on both sides. The
// content list must not be this scene's own list, which would be changed while it is walked.
void QVSceneImplementation::TransferFrom(Scene* held, const Scene::ConnectionResult& connections,
                                         QVBrickListImplementation& content, GroupMap& heldGroups)
{
    scene->TakeOver(held, connections);
    for (const RefPointer<QVBrickImplementation>& brick : content.bricks)
        bricks->bricks.push_back(brick);
    for (auto& [key, handle] : heldGroups)
        groups[key] = handle;
    content.RemoveAllBricks();
    heldGroups.clear();
}

// Change reporting.

void QVSceneImplementation::SetListener(QVSceneListener* listener_)
{
    if (listener_ != listener.Get())
        listener = listener_;
    SetSubject(scene.Get());
    snapshots.clear();
    if (listener)
        TakeSnapshotsOfScene();
}

// Records the present pose of each rigid element as the baseline for OnElementsMoved. The element
// pointers are plain ones, so OnRigidElementsChanged has to drop entries as elements leave.
void QVSceneImplementation::TakeSnapshotsOfScene()
{
    for (const RefPointer<HingedElement>& hinged : scene->hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            RigidElementSnapshot snapshot;
            snapshot.element = rigid.Get();
            rigid->GetWorldTransform(snapshot.transformation);
            snapshots.push_back(snapshot);
        }
}

// Keeps the snapshots in step with the scene's rigid elements. Without a listener there are none
// to maintain, and SetListener builds them anew. The second list is not used.
void QVSceneImplementation::OnRigidElementsChanged(const RigidElementList& added, const RigidElementList&,
                                                   const RigidElementList& removed)
{
    if (!listener)
        return;
    // Removal comes before addition: an element named in both lists loses its old entry and gets
    // one fresh entry, whereas the other order would lose the new one too.
    if (!removed.empty())
    {
        const std::unordered_set<const RigidElement*> gone(removed.begin(), removed.end());
        snapshots.erase(std::remove_if(snapshots.begin(), snapshots.end(),
                                       [&](const RigidElementSnapshot& snapshot)
                                       { return gone.count(snapshot.element) != 0; }),
                        snapshots.end());
    }
    for (RigidElement* rigid : added)
    {
        RigidElementSnapshot snapshot;
        snapshot.element = rigid;
        rigid->GetWorldTransform(snapshot.transformation);
        snapshots.push_back(snapshot);
    }
}

// Compares each rigid element with its snapshot and sends the listener one report for the bones of
// those that moved.
void QVSceneImplementation::OnElementsMoved()
{
    if (!listener)
        return;
    BasicArray<ChangedBone> changed;
    for (RigidElementSnapshot& snapshot : snapshots)
    {
        Matrix3D world;
        snapshot.element->GetWorldTransform(world);
        if (!world.IsDifferent(snapshot.transformation))
            continue;
        // The stored pose advances only when a difference is found, so the next comparison starts
        // from the last pose passed on for reporting.
        snapshot.transformation = world;
        AddChangedBones(snapshot.element, world, changed);
    }
    ReportChangedBones(changed);
}

// Appends an entry for each primitive element of the rigid element. One without a public side is
// still reported, with a null brick and part 0.
void QVSceneImplementation::AddChangedBones(RigidElement* element, const Matrix3D& world,
                                            BasicArray<ChangedBone>& out)
{
    for (const RefPointer<PrimitiveRigidElement>& primitiveRigid : element->primitiveRigidElements)
    {
        // Poses chain from the outside in: world, then primitive rigid element, then element. With
        // plain shifts along x of 10, 2 and 1 the bone ends up at 13.
        const Matrix3D rigidWorld = world * primitiveRigid->transformation;
        for (const RefPointer<PrimitiveElement>& primitive : primitiveRigid->primitiveElements)
        {
            QVDBSPrimitiveElement* placed = PublicElementOf(primitive.Get());
            ChangedBone bone;
            bone.brick = placed ? placed->publicBrick : nullptr;
            bone.partIndex = placed ? placed->partIndex : 0;
            bone.boneIndex = primitive->index;
            bone.transformation = rigidWorld * primitive->transform;
            out.push_back(bone);
        }
    }
}

void QVSceneImplementation::ReportChangedBones(const BasicArray<ChangedBone>& bones)
{
    // The listener gets a pointer into the caller's array, which is valid during this call; it
    // must copy what it wants to keep. An empty report is not sent.
    if (listener && !bones.empty())
        listener->OnBonesChanged(bones.data(), static_cast<uint32_t>(bones.size()));
}

// Reports the bones of another scene as they stand after the given transformation, which is
// applied on the left of their world poses. Neither the other scene nor the snapshots are changed.
void QVSceneImplementation::ReportMovedScene(Scene* other, const Matrix3D& transformation)
{
    if (!listener || !other)
        return;
    BasicArray<ChangedBone> changed;
    for (const RefPointer<HingedElement>& hinged : other->hingedElements)
        for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
        {
            Matrix3D world;
            rigid->GetWorldTransform(world);
            AddChangedBones(rigid.Get(), transformation * world, changed);
        }
    ReportChangedBones(changed);
}

// Translates the four core lists into lists of public handles and passes them on in the same
// order. Groups without a handle are left out, so a list may arrive empty.
void QVSceneImplementation::OnGroupsChanged(const GroupList& added, const GroupList& contentsChanged,
                                            const GroupList& parentChanged, const GroupList& removed)
{
    if (!listener)
        return;
    // These references end with the method, so a listener that wants a list for later must take
    // its own.
    RefPointer<QVBrickGroupListImplementation> lists[4];
    const GroupList* sources[4] = {&added, &contentsChanged, &parentChanged, &removed};
    for (int i = 0; i < 4; ++i)
    {
        lists[i] = new QVBrickGroupListImplementation();
        for (const RefPointer<BrickGroup>& group : *sources[i])
            if (QVBrickGroupImplementation* handle = QVBrickGroupImplementation::HandleOf(group.Get()))
                lists[i]->groups.push_back(RefPointer<QVBrickGroupImplementation>(handle));
    }
    listener->OnGroupsChanged(lists[0].Get(), lists[1].Get(), lists[2].Get(), lists[3].Get());
}

} // namespace BRIK
