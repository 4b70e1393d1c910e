#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/BasicMap.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/PropertyUniqueIdentifier.h"
#include "bricklib/QVBrickGroupImplementation.h"
#include "bricklib/QVBrickListImplementation.h"
#include "bricklib/QVScene.h"
#include "bricklib/RefPointer.h"
#include "bricklib/Scene.h"
#include "bricklib/SceneObserver.h"
#include "bricklib/StorageScene2.h"

namespace BRIK
{

class QVClickStickImplementation;
class QVDBSImplementation;
class RigidElement;

// The public scene over one core scene of the database. The scene's brick list, its group map and the core
// scene change together; as the core scene's observer it reports moved bones and changed groups to the
// listener.
class QVSceneImplementation : public QVImplementation<QVScene>, public SceneObserver
{
public:
    using ChangedBone = QVSceneChangedBone;

    // The last reported world transformation of one rigid element while a listener is set.
    struct RigidElementSnapshot
    {
        RigidElement* element = nullptr;
        Matrix3D transformation;
    };

    using GroupMap = QVBrickGroupMap;

    // The split of the scene's bricks into connected models (FindInterconnected.h).
    class FindInterconnected;

    // Not counted: the database owns the scene.
    explicit QVSceneImplementation(QVDBSImplementation* database_) : database(database_) {}
    ~QVSceneImplementation() override;
    QVSceneImplementation(const QVSceneImplementation&) = delete;
    QVSceneImplementation& operator=(const QVSceneImplementation&) = delete;

    // Makes the core scene and a new empty brick list; false when no scene could be made.
    bool Initialize(QVClickStickImplementation* clickStick_);
    // Stops observing the core scene before the members go.
    void FinalRelease() override;

    QVBrickList* GetBricks() override;
    uint32_t GetNumberOfBricks() override;
    bool LoadEx(const uint8_t* bytes, uint32_t byteCount, const Matrix3D* transformation,
                uint64_t propertyIdentifier, QVBrickList* invalid, QVBrickList* rejected) override;
    bool Load(const uint8_t* bytes, uint32_t byteCount, QVBrickList* invalid, QVBrickList* rejected) override;
    bool SaveModels(ModelSaveResult*& results, uint32_t& count, bool centre) override;
    bool Save(const uint8_t*& bytes, uint32_t& byteCount, bool centre) override;
    void FreeSaveResults() override;
    void Remove(QVBrickList* list) override;
    void RemoveBrick(QVBrick* brick) override;
    void RemoveAllBricks() override;
    void RayPick(const Vector3& origin, const Vector3& direction, QVPartList* result) override;
    void FrustumPick(const Vector3& apex, const Vector3& c1, const Vector3& c2, const Vector3& c3,
                     const Vector3& c4, QVPartList* result) override;
    void PickupBricks(QVBrickList* list, QVBrick* grabBrick, uint32_t partIndex, uint32_t boneIndex,
                      const Vector3& grabPoint) override;
    void CreateSnapShot(QVSnapShot* of, QVSnapShot*& out) override;
    void RestoreSnapShot(QVSnapShot* snapshot) override;
    bool UndoRemove(QVBrickList* list) override;
    bool UndoRemoveBrick(QVBrick* brick) override;
    void GetConnectedBricks(QVBrick* brick, QVBrickList* result) override;
    void GetBoundingBox(BoundingBox& out) override;
    void* GetPhysicsWorld() override;
    QVSceneDebugInfo* GetDebugInfo() override;
    QVBrickGroup* CreateBrickGroup(QVBrickGroup* parent, QVPartList* parts) override;
    void RemoveBrickGroup(QVBrickGroup* group) override;
    void SetBrickGroup(QVBrickGroup* group, QVBrickGroup* parent, QVPartList* parts,
                       QVBrickGroupList* children) override;
    void GetBrickGroups(QVBrickGroupList* result) override;
    uint32_t GetNumberOfBehaviors() override;
    QVBehavior* GetBehavior(uint32_t index) override;
    void SetListener(QVSceneListener* listener_) override;
    void SetEnvironmentSystem(void* system) override;
    void* GetEnvironmentSystem() override;
    void SetAttachedSystem(void* system) override;
    void* GetAttachedSystem() override;

    // The core scene's changes, reported to the listener (none without one).
    void OnElementsMoved() override;
    void OnRigidElementsChanged(const RigidElementList& added, const RigidElementList& changed,
                                const RigidElementList& removed) override;
    void OnGroupsChanged(const GroupList& added, const GroupList& contentsChanged,
                         const GroupList& parentChanged, const GroupList& removed) override;

    // The bones of the other scene's rigid elements, each at transformation x its world transformation.
    void ReportMovedScene(Scene* other, const Matrix3D& transformation);
    // Every bone of the rigid element, its element at world transformation W.
    static void AddChangedBones(RigidElement* element, const Matrix3D& world, BasicArray<ChangedBone>& out);
    // One listener call for the whole array; none for an empty one.
    void ReportChangedBones(const BasicArray<ChangedBone>& bones);

    // Moves the parts' elements of the list's bricks into the other scene at their world transformations.
    void MovePartsToScene(QVBrickListImplementation& list, Scene* other);
    // Takes over the held scene's content with the connections, appends the content's bricks and enters the
    // groups (an entry with the same key is replaced); the content list and the group map are emptied.
    void TransferFrom(Scene* held, const Scene::ConnectionResult& connections,
                      QVBrickListImplementation& content, GroupMap& heldGroups);

    // Writes the model as a version-5 model file into save result index, stamped with the Application,
    // Brand and BrickSet meta records (each replacing the first record of its name, all three last); with
    // centre, the model is first moved to stand on y = 0 centred on the origin to the nearest 0.4 in x and z
    // by the scene's box, bones and rigid bodies alike, and the result's offset moves it back.
    bool SaveModel(StorageScene2& model, uint32_t index, bool centre, Scene& from);

    // The model's scene behaviours, attached to this scene in order.
    void CreateSceneBehaviors(StorageScene2& model);

    // Whether the public brick's scene brick is among this core scene's bricks.
    bool IsInScene(const QVBrickImplementation* brick) const;

    QVDBSImplementation* database;
    QVClickStickImplementation* clickStick = nullptr;
    RefPointer<QVBrickListImplementation> bricks;
    RefPointer<Scene> scene;
    RefPointer<QVSceneListener> listener;
    BasicArray<StorageScene2::Meta> metas;
    GroupMap groups;
    BasicArray<RigidElementSnapshot> snapshots;
    // The records of the last save; each record's bytes are freed by FreeSaveResults.
    BasicArray<ModelSaveResult> saveResults;

private:
    // The steps a load shares: read, then (clearing the scene first when asked) insert, take over the
    // behaviours, groups and metas, and hand the inserted bricks the identifier (when given). Unreadable
    // bytes change nothing and leave one trace line.
    bool LoadModel(const uint8_t* bytes, uint32_t byteCount, const Matrix3D* transformation,
                   PropertyUniqueIdentifier* identifier, QVBrickList* invalid, QVBrickList* rejected,
                   bool replace);
    void TakeSnapshotsOfScene();
    void DetachFromGroups(QVBrickImplementation& brick);
};

// The one implementation behind the public scene (null stays null).
inline QVSceneImplementation* ImplementationOf(QVScene* scene)
{
    return static_cast<QVSceneImplementation*>(scene);
}

} // namespace BRIK
