#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/BasicMultiset.h"
#include "bricklib/BasicSet.h"
#include "bricklib/BehaviorElement.h"
#include "bricklib/BrickPhysics.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/Matrix3DLess.h"
#include "bricklib/NotifierT.h"
#include "bricklib/PhysicsScene.h"
#include "bricklib/PickFrustum.h"
#include "bricklib/PrimitiveConnectionInfo.h"
#include "bricklib/RefPointer.h"
#include "bricklib/SceneObserver.h"
#include "bricklib/StorageScene2.h"

#include <memory>

namespace BRIK
{

class Brick;
class BrickConnect;
class ConnectionManipulator;
class MoveTogetherSolverContext;
class ConnectionField;
class ScenePhysicsSceneDebugInfo;
class BrickGroup;
class HingedElement;
class Part;
class PrimitiveConnection;
class PrimitiveElement;
class PrimitiveRigidConnection;
class PrimitiveRigidElement;
class RigidConnection;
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

    // The pickers of the spatial queries and what they find (ScenePicker.h).
    struct PrimitiveElementWithDistance;
    struct Feature;
    class Picker;
    class RayPicker;
    class HideAwareRayPicker;
    class ConePicker;
    class HideAwareConePicker;
    class FrustumPicker;
    class HideAwareFrustumPicker;
    class SpherePicker;
    class PrimitiveSpherePicker;
    class HideAwareSamePlaceFeaturesPicker;

    // Solve statuses: still running, succeeded, failed or cancelled; other non-zero values also finish.
    static constexpr int32_t kSolveRunning = 0;
    static constexpr int32_t kSolveSucceeded = 1;
    static constexpr int32_t kSolveFailed = 2;

    // What a solve run by the physics scene reports to; the scene holds the current one while it runs.
    class SolverContext : public Object
    {
    public:
        virtual void BeforeStep() {}
        virtual void AfterStep(int32_t) {}
        // May turn the status into another one.
        virtual void Finish(int32_t&) {}
    };

    // Told the percentage done of a batch insertion; false cancels it.
    class ProgressCallback
    {
    public:
        virtual ~ProgressCallback() = default;
        virtual bool OnProgress(int32_t percent) = 0;
    };

    using RigidElementList = SceneObserver::RigidElementList;
    // Rigid connections still to be checked for merges and locking triangles, and primitive rigid
    // connections whose joint is new or changed; both hold references, since merges destroy connections.
    using RigidWorkList = BasicArray<RefPointer<RigidConnection>>;
    using TouchedList = BasicArray<RefPointer<PrimitiveRigidConnection>>;
    using GroupList = SceneObserver::GroupList;
    // An element (not counted) with a world transform; snapshots are lists of these.
    using ElementTransform = Pair<PrimitiveElement*, Matrix3D>;
    using ElementTransforms = BasicArray<ElementTransform>;

    // What CopyBehaviors copies, one bit per level.
    static constexpr uint32_t kCopySceneBehaviors = 1;
    static constexpr uint32_t kCopyGroupBehaviors = 2;
    static constexpr uint32_t kCopyBrickBehaviors = 4;
    static constexpr uint32_t kCopyPartBehaviors = 8;
    static constexpr uint32_t kCopyElementBehaviors = 16;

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
    void BeginUpdate()
    {
        DropPickIndex();
        ++updateDepth;
    }
    void EndUpdate();
    void FlushNotifications();
    void FlushGroupNotifications();
    void FlushRigidNotifications();
    void NotifyElementsMoved();
    // Undoes the field engagements of a connection: occupancy, knob volumes and shape pairing.
    void DisconnectPrimitiveConnection(PrimitiveConnection& connection);

    // The rigid structure. A lone element gets a primitive rigid, rigid and hinged element of its own with
    // a body at its world transform.
    RigidElement* CreateStructureFor(PrimitiveElement* element, const Matrix3D& world);
    RefPointer<PrimitiveRigidElement> CreatePrimitiveRigidElement(PrimitiveElement* element,
                                                                  const Matrix3D& world);
    RigidElement* CreateRigidElementFor(PrimitiveRigidElement* primitiveRigid, HingedElement* hinged);
    RefPointer<RigidElement> CreateRigidBodyElement(const Matrix3D& world);
    // Folds new or changed joints into the structure: primitive rigid connections, then rigid ones, merging
    // what turned rigid.
    void ConnectPrimitiveConnections(const BasicArray<PrimitiveConnection*>& connections, RigidWorkList& work,
                                     TouchedList& touched);
    void ConnectRigidElements(const TouchedList& touched, RigidWorkList& work);
    void ResolveRigidConnections(RigidWorkList& work);
    // Merges two of the three rigid elements of a triangle of joints that lock each other.
    void ResolveTriangles(RigidConnection* connection, RigidWorkList& next);
    // The element with more primitive rigid elements survives; on a tie the second.
    RigidElement* MergeRigidElements(RigidElement* a, RigidElement* b, RigidWorkList& work);

    // Placement tests. The connections an element at a world transform would make with the candidates of a
    // sphere pick; false at the first blocked field pair (what was found before stays in the list).
    bool FindConnections(PrimitiveElement* element, const Matrix3D& world,
                         const BasicArray<Pair<PrimitiveElement*, Matrix3D>>& candidates,
                         BasicArray<PrimitiveConnectionInfo>& connections);
    // After a false answer the result is cleared to the identity and no connections.
    bool CanInsertPrimitiveElement(PrimitiveElement* element, const Matrix3D& transform,
                                   ConnectionResult& result, bool checkCollisions);
    bool CanInsertScene(Scene* content, const Matrix3D& transform, ConnectionResult& result);
    // The same for the placement scene, answered from the two caches of judged transforms where it can be.
    bool CanInsertClickStickContent(const Matrix3D& transform, ConnectionResult& result);

    // Inserting. An element that passed its placement test, with its connection result.
    void InsertPrimitiveElement(PrimitiveElement* element, const ConnectionResult& result);
    // Applies found connections and folds the joints into the rigid structure.
    void ConnectAll(const BasicArray<PrimitiveConnectionInfo>& connectionInfos);
    // Bricks built at their world transforms; rejected gets the bricks that collided in the physics pass,
    // then those an element of which failed its placement test. A cancel through the progress callback
    // takes out what this batch inserted and returns those bricks as rejected too.
    void InsertBricks(const BasicArray<RefPointer<Brick>>& newBricks, BasicArray<RefPointer<Brick>>& rejected,
                      ProgressCallback* progress, bool physicsPrepass);
    bool IsAlwaysRigid(const PrimitiveElement& element) const;

    // Moving. The elements go out, each is tested and put in at its new transform in list order; after a
    // failure the elements moved so far are out of the scene again and the caller puts them back.
    bool MovePrimitiveElements(const ElementTransforms& moves, bool checkPhysics);
    // Moves the elements that left their snapshot transforms back; when that fails they return to where
    // they are now and the answer is false.
    bool RestoreTransforms(const ElementTransforms& snapshot, bool checkPhysics = false);
    // The parts' elements move to the target at their world transforms; bricks and groups stay here.
    void MovePartsToScene(const BasicArray<RefPointer<Part>>& parts, Scene* target);
    // All content of the source, with its joints, at the result's transform, connected as the result says.
    void TakeOver(Scene* source, const ConnectionResult& result);
    void TakeOverIfNotEmpty(Scene* source, const ConnectionResult& result);
    // Copies of the bricks at their world transforms go into the target, with their groups when asked and
    // the behaviours the flags name.
    void CopyBricksInto(const BasicArray<RefPointer<Brick>>& sourceBricks, Scene* target, CopyMaps& copyMaps,
                        bool copyGroups, uint32_t behaviorFlags);
    // Copies the behaviours of the levels the flags name from each source to its copy, in map order.
    void CopyBehaviors(const CopyMaps& copyMaps, uint32_t flags, Scene* source);
    static void CopyElementBehaviors(BehaviorElement* from, BehaviorElement* to);

    // Snapshots of element transforms.
    void GetElementTransforms(ElementTransforms& out) const;
    // The snapshot's records whose element moved (beyond 0.00001 in any entry), and optionally the same
    // elements with their current transforms.
    static void GetChangedElementTransforms(const ElementTransforms& snapshot, ElementTransforms& changedOut,
                                            ElementTransforms* current);
    static void GetTransformsOf(const BasicArray<PrimitiveElement*>& elements, ElementTransforms& out);

    // Solving. One step of the physics scene's solve, reported to the current context and the observers;
    // the step that finishes the solve finishes the context and drops it.
    virtual int32_t Solve();
    virtual void AbortSolve();
    bool StartSolve(SolverContext* context, bool accepted, bool asynchronous);
    // Brings feature a to feature b by a move-together solve: true when the solve was accepted
    // (asynchronous) or finished with the moves applied (synchronous).
    bool MoveTogether(const Feature& a, const Feature& b, bool asynchronous);
    // The elements the solve moved, as one edit; status becomes 2 with every element back when that fails.
    // Elements of the context's snapshot that left the scene meanwhile are skipped.
    void ApplyMovedElements(MoveTogetherSolverContext& context, int32_t& status);

    // Saving into the in-memory model. What each scene object became; the maps hold plain pointers.
    struct SaveMaps
    {
        BasicMap<Brick*, StorageScene2::Brick*, CreationOrderLess<Brick>> bricks;
        BasicMap<Part*, StorageScene2::Part*, CreationOrderLess<Part>> parts;
        BasicMap<PrimitiveElement*, StorageScene2::Bone*, CreationOrderLess<PrimitiveElement>> bones;
    };
    // Appends the scene's content: its behaviours, one rigid system per hinged element (bones at their
    // world transforms, each joint once, sliders left out) and one group system.
    void SaveTo(StorageScene2& model, SaveMaps& maps);
    static void SaveBehaviors(BehaviorElement* element, BasicArray<StorageScene2::Behavior>& out);
    // The group's record and, below it, its children's.
    static void SaveGroup(BrickGroup* group, BasicArray<RefPointer<StorageScene2::Group>>& out,
                          SaveMaps& maps);

    // Debug geometry: a line drawing of every connection field at its element's pose, for the caller with one
    // reference.
    ScenePhysicsSceneDebugInfo* CreatePhysicsDebugInfo();
    static void AddRigidElementDebugGeometry(const RigidElement& rigid, const Matrix3D& world,
                                             ScenePhysicsSceneDebugInfo& info);
    // The field's figure, given in its own coordinates, placed by its world frame.
    static void AddFieldDebugGeometry(const Matrix3D& fieldFrame, ScenePhysicsSceneDebugInfo& info,
                                      const ConnectionField& field);

    // The one current connection manipulator is detached and forgotten.
    void DetachActiveManipulator();

    // Removing. Each brick with all its parts' elements, inside a change batch of its own.
    void RemoveBrick(Brick* brick);
    void RemoveBricks(const BasicArray<RefPointer<Brick>>& removed);
    void RemoveBricksInBatch(const BasicArray<RefPointer<Brick>>& removed, bool structuralBatch);
    // The elements leave their bodies and connections and keep their world transforms; what they held
    // together is split again.
    void RemovePrimitiveElements(const BasicArray<RefPointer<PrimitiveElement>>& elements,
                                 bool structuralBatch);
    void SplitAfterRemoval(BasicArray<RefPointer<PrimitiveRigidElement>>& primitiveRigidElements_,
                           BasicArray<RefPointer<RigidElement>>& rigidElements,
                           BasicArray<RefPointer<HingedElement>>& hinged);

    // The rigid elements that move with one end of a joint that turns.
    struct ActiveRigidElement
    {
        RigidElement* element = nullptr;
        BasicArray<RigidElement*> moving;
    };
    // The joints on closed loops with the joint, and per end of each the rigid elements that move with it.
    void FindLoops(RigidConnection* joint, RigidElement* movingElement,
                   BasicArray<RigidConnection*>& loopMembers, BasicArray<ActiveRigidElement>& movingSets);
    // Depth first from the joint through the element; every loop closed on the path is listed.
    void FindLoopsFrom(RigidConnection* joint, RigidElement* element, BasicArray<RigidConnection*>& path,
                       BasicArray<BasicArray<RigidConnection*>>& loops);

    // Runs the picker over the whole scene, culling at rigid, primitive rigid and primitive element level.
    // Inside a pick session a picker that culls by sphere goes through the pick index instead, with the
    // same tests on the same values in the same order.
    void Pick(Picker& picker);
    // A run of picks over a scene that does not move (a placement test, a batch insertion): the first pick
    // makes the pick index, which keeps every element's world sphere until the outermost session ends or
    // an edit that moves or removes elements drops it. Elements inserted meanwhile join it.
    class PickIndex;
    void BeginPickSession();
    void EndPickSession();
    void DropPickIndex();
    void AddToPickIndex(PrimitiveElement* element);
    class PickSession
    {
    public:
        explicit PickSession(Scene& scene) : m_scene(scene) { m_scene.BeginPickSession(); }
        ~PickSession() { m_scene.EndPickSession(); }
        PickSession(const PickSession&) = delete;
        PickSession& operator=(const PickSession&) = delete;

    private:
        Scene& m_scene;
    };
    // Runs the picker over the listed elements that are in this scene, in list order.
    void PickFromList(Picker& picker, const BasicArray<PrimitiveElement*>& elements);
    // The visible elements along the ray and inside the frustum, nearest first.
    void RayPick(const Vector3& origin, const Vector3& direction,
                 BasicMultiset<PrimitiveElementWithDistance>& result);
    void FrustumPick(const PickFrustum& frustum, BasicMultiset<PrimitiveElementWithDistance>& result);

    // Placing held content: binds the held scene (and with it the physics scene's held shape), empties the
    // caches of judged transforms and clears the current placement; the grip, when it is one of the held
    // scene's elements, is where snapping starts, and with singleGrip the only element tried.
    void BeginPlacement(Scene* content, PrimitiveElement* grip = nullptr, bool singleGrip = false);
    // Drops the held shape and the held scene and empties the caches; the current placement stays.
    void EndPlacement();
    // A transform near the ray at which one held field engages a field of this scene and the placement test
    // accepts the held content (with its connections, into result and the current placement). A held field
    // of an axle or slider connection of the current placement is followed first; then, grip after grip,
    // the scene's elements inside the cone around each grip's sphere, nearest first. When nothing is
    // accepted, result's transform is the refused snap nearest the eye along the ray, if there was one.
    bool SnapAlongRay(const Vector3& origin, const Vector3& direction, const Matrix3D& transform, float reach,
                      ConnectionResult& result);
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
    // Primitive ids whose planar connections never move, ended by 0 (empty: none).
    BasicArray<int32_t> alwaysRigidPrimitiveIds;
    // Not counted; its scene is this one.
    ConnectionManipulator* activeManipulator = nullptr;
    RefPointer<SolverContext> solverContext;
    int32_t pickSessionDepth = 0;
    int32_t picksWithoutIndex = 0;
    std::unique_ptr<PickIndex> pickIndex;
    // The candidates of the connection search of one element, kept from search to search: a list made for
    // each search came from fresh memory at the top of the heap each time, a miss of the cache per write.
    BasicArray<Pair<PrimitiveElement*, Matrix3D>> searchCandidates;

private:
    // The connection search's lists of the candidates' field frames, kept from search to search so that a
    // search allocates nothing.
    BasicArray<uint32_t> m_firstFieldOfCandidate;
    BasicArray<Matrix3D> m_candidateFieldWorlds;

    void PickThroughIndex(Picker& picker);
    void ClearRigidElement(RigidElement& rigid);
    // Takes elements and bricks of a batch insertion out again, with the behaviours they brought.
    void TakeOutOfBatch(const BasicArray<RefPointer<PrimitiveElement>>& elements,
                        const BasicArray<RefPointer<Brick>>& batchBricks);
    void DisconnectForClear(PrimitiveElement& element);
    BrickGroup* CopyOfGroup(BrickGroup* source, CopyMaps& copyMaps);
};

} // namespace BRIK
