#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BasicSet.h"
#include "bricklib/BehaviorElement.h"
#include "bricklib/BrickPhysics.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Matrix3DLess.h"
#include "bricklib/NotifierT.h"
#include "bricklib/PhysicsScene.h"
#include "bricklib/PrimitiveConnectionInfo.h"
#include "bricklib/RefPointer.h"
#include "bricklib/SceneObserver.h"
#include "bricklib/StorageScene2.h"

namespace BRIK
{

class Brick;
class BrickConnect;
class BrickGroup;
class HingedElement;
class Part;
class PrimitiveConnection;
class PrimitiveElement;
class RigidElement;
struct CopyMaps;

// The in-memory brick scene: its bricks, their primitive elements, the groups, the rigid structure built from
// the connections and the physics scene that simulates it. Edits are batched: changes are recorded while
// the update depth is above 0 and the observers are told once when the outermost batch ends.
class Scene : public BehaviorElement, public Notifier<SceneObserver>
{
public:
    using Matrix3DLess = BRIK::Matrix3DLess;

    // A candidate placement of held content and the connections it would make.
    struct ConnectionResult
    {
        void Reset(const Matrix3D& transform)
        {
            transformation = transform;
            connections.clear();
        }
        void Clear() { Reset(Matrix3D()); }

        Matrix3D transformation;
        BasicArray<PrimitiveConnectionInfo> connections;
    };

    using RigidElementList = SceneObserver::RigidElementList;
    using GroupList = SceneObserver::GroupList;

    // Takes a reference to each of the three (null ones are stored as null).
    Scene(BrickConnect* brickConnect_, BrickPhysics* brickPhysics_, PhysicsScene* physicsScene_);
    ~Scene() override;

    // The all-zero box without hinged elements, else the union of theirs.
    void GetBoundingBox(BoundingBox& out, bool recompute) override;
    Scene* GetScene() override { return this; }
    int32_t GetElementType() override { return kScene; }
    // The observers are detached and told, then the scene is cleared.
    void FinalRelease() override;

    // Removes every group, brick, element and behaviour; elements still held elsewhere survive detached,
    // with their world transform as their own.
    void Clear();

    // The change batch of edits that change the rigid structure, bracketed for the physics scene as well.
    void BeginStructuralChange();
    void EndStructuralChange();
    void BeginUpdate() { ++updateDepth; }
    void EndUpdate();
    void FlushNotifications();
    void FlushGroupNotifications();
    void FlushRigidNotifications();
    void NotifyElementsMoved();
    // Undoes the field engagements of a connection: occupancy, knob volumes and shape pairing.
    void DisconnectPrimitiveConnection(PrimitiveConnection& connection);

    void BeginPlacement(Scene* content);
    void EndPlacement();
    bool IsPlacing() const { return placementScene.Get() != nullptr; }

    // Recording of rigid-element changes for the next flush.
    void OnRigidElementAdded(RigidElement* element);
    void OnRigidElementChanged(RigidElement* element);
    void OnRigidElementRemoved(RigidElement* element);
    void OnGroupAdded(BrickGroup* group);
    void OnGroupContentsChanged(BrickGroup* group);
    void OnGroupParentChanged(BrickGroup* group);
    void OnGroupRemoved(BrickGroup* group);

    // Group operations, each inside an update bracket.
    void AttachGroups(const BasicArray<RefPointer<BrickGroup>>& groupTree);
    BrickGroup* CreateBrickGroup(BrickGroup* parent, const BasicArray<Part*>& members);
    void AddBrickGroup(BrickGroup* group, BrickGroup* parent, const BasicArray<Part*>& members,
                       const BasicArray<BrickGroup*>& childGroups);
    void DeleteBrickGroup(BrickGroup* group);
    // Gives the copied parts of the maps the copies of their source groups, chained as the sources are.
    void CopyGroups(CopyMaps& copyMaps);
    const BasicArray<RefPointer<BrickGroup>>& GetGroups() const { return groups; }

    // The scene's set of the behaviours attached to its elements.
    void AddBehavior(Behavior* behavior);
    void RemoveBehavior(Behavior* behavior);
    void AddBehaviors(BehaviorElement* element);
    void RemoveBehaviors(BehaviorElement* element);
    static void CreateBehaviorsFromModel(BasicArray<RefPointer<Behavior>>& out,
                                         const BasicArray<StorageScene2::Behavior>& stored);
    uint32_t GetBehaviorCount() const { return static_cast<uint32_t>(sceneBehaviors.size()); }
    Behavior* GetBehavior(uint32_t index) const { return sceneBehaviors[index].Get(); }

    RefPointer<BrickConnect> brickConnect;
    RefPointer<BrickPhysics> brickPhysics;
    RefPointer<PhysicsScene> physicsScene;
    BasicArray<RefPointer<HingedElement>> hingedElements;
    BasicArray<RefPointer<Brick>> bricks;
    BasicArray<RefPointer<PrimitiveElement>> primitiveElements;
    BasicArray<RefPointer<BrickGroup>> groups;
    RefPointer<Scene> placementScene;
    BasicSet<Matrix3D, Matrix3DLess> rejectedPlacements;
    BasicMap<Matrix3D, BasicArray<PrimitiveConnectionInfo>, Matrix3DLess> acceptedPlacements;
    uint32_t placementGripIndex = 0;
    bool placementSingleGrip = false;
    ConnectionResult currentPlacement;
    RigidElementList rigidElementsAdded;
    RigidElementList rigidElementsChanged;
    RigidElementList rigidElementsRemoved;
    GroupList groupsAdded;
    GroupList groupsContentsChanged;
    GroupList groupsRemoved;
    GroupList groupsParentChanged;
    int32_t updateDepth = 0;
    bool changed = false;
    BasicArray<RefPointer<Behavior>> sceneBehaviors;
    bool physicsCollisionCheck = true;

private:
    void ClearRigidElement(RigidElement& rigid);
    void DisconnectForClear(PrimitiveElement& element);
    BrickGroup* CopyOfGroup(BrickGroup* source, CopyMaps& copyMaps);
};

} // namespace BRIK
