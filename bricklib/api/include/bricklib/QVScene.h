#pragma once

#include "bricklib/Matrix3D.h"
#include "bricklib/QVObject.h"
#include "bricklib/Vector3.h"

#include <cstdint>

namespace BRIK
{

class QVBehavior;
class QVBrick;
class QVBrickGroup;
class QVBrickGroupList;
class QVBrickList;
class QVPartList;
class QVSceneDebugInfo;
class QVSnapShot;
struct BoundingBox;

// One saved model: the model file's bytes (owned by the scene that saved it), the transformation that puts a
// centred model back where it stood (the identity when not centred) and the property identifier of the model
// (0 for none, and for Save).
struct ModelSaveResult
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    Matrix3D offset;
    uint64_t identifier = 0;
};

// One moved bone as the scene reports it (QVSceneImplementation::ChangedBone): the public brick (not
// counted), the index of the bone's part in that brick, the bone's index in its part and its new world
// transformation.
struct QVSceneChangedBone
{
    QVBrick* brick = nullptr;
    uint32_t partIndex = 0;
    uint32_t boneIndex = 0;
    Matrix3D transformation;
};

// Told the changes of the scene it is set on, synchronously from inside the change. The lists and the array
// are valid only during the call.
class QVSceneListener : public QVObject
{
public:
    virtual void OnGroupsChanged(QVBrickGroupList* /*added*/, QVBrickGroupList* /*contentsChanged*/,
                                 QVBrickGroupList* /*parentChanged*/, QVBrickGroupList* /*removed*/)
    {
    }
    virtual void OnBonesChanged(const QVSceneChangedBone* /*bones*/, uint32_t /*count*/) {}
};

// The one brick scene of a database: its bricks, picks, removals and put-backs, groups, behaviours, model
// files and the listener of its changes. Operations are declared in slot order.
class QVScene : public QVObject
{
public:
    // The same live list every time, with a reference for the caller.
    virtual QVBrickList* GetBricks() = 0;
    virtual uint32_t GetNumberOfBricks() = 0;
    // Adds the model's bricks to the scene, the others stay.
    virtual bool LoadEx(const uint8_t* bytes, uint32_t byteCount, const Matrix3D* transformation,
                        uint64_t propertyIdentifier, QVBrickList* invalid, QVBrickList* rejected) = 0;
    virtual bool Load(const uint8_t* bytes, uint32_t byteCount, QVBrickList* invalid,
                      QVBrickList* rejected) = 0;
    // One image per connected model; the results stay the scene's until the next save or FreeSaveResults.
    virtual bool SaveModels(ModelSaveResult*& results, uint32_t& count, bool centre) = 0;
    virtual bool Save(const uint8_t*& bytes, uint32_t& byteCount, bool centre) = 0;
    virtual void FreeSaveResults() = 0;
    // The caller's list is not changed, so it can be put back with UndoRemove.
    virtual void Remove(QVBrickList* bricks) = 0;
    virtual void RemoveBrick(QVBrick* brick) = 0;
    virtual void RemoveAllBricks() = 0;
    // The list is emptied, then gets one entry per hit bone, nearest first; hidden bones are never hit.
    virtual void RayPick(const Vector3& origin, const Vector3& direction, QVPartList* result) = 0;
    // The corners run c1, c2, c4, c3 around the cross-section (a screen rectangle's TL, TR, BL, BR).
    virtual void FrustumPick(const Vector3& apex, const Vector3& c1, const Vector3& c2, const Vector3& c3,
                             const Vector3& c4, QVPartList* result) = 0;
    virtual void PickupBricks(QVBrickList* bricks, QVBrick* grabBrick, uint32_t partIndex, uint32_t boneIndex,
                              const Vector3& grabPoint) = 0;
    virtual void CreateSnapShot(QVSnapShot* of, QVSnapShot*& out) = 0;
    virtual void RestoreSnapShot(QVSnapShot* snapshot) = 0;
    // All or nothing; the bricks come back without groups.
    virtual bool UndoRemove(QVBrickList* bricks) = 0;
    virtual bool UndoRemoveBrick(QVBrick* brick) = 0;
    // Appends the brick and every brick joined to it, each once.
    virtual void GetConnectedBricks(QVBrick* brick, QVBrickList* result) = 0;
    // All zero for a scene without bricks.
    virtual void GetBoundingBox(BoundingBox& out) = 0;
    virtual void* GetPhysicsWorld() = 0;
    // A new view of the current debug geometry, with no reference counted yet.
    virtual QVSceneDebugInfo* GetDebugInfo() = 0;
    virtual QVBrickGroup* CreateBrickGroup(QVBrickGroup* parent, QVPartList* parts) = 0;
    virtual void RemoveBrickGroup(QVBrickGroup* group) = 0;
    virtual void SetBrickGroup(QVBrickGroup* group, QVBrickGroup* parent, QVPartList* parts,
                               QVBrickGroupList* children) = 0;
    // Empties the list, then adds every top-level group.
    virtual void GetBrickGroups(QVBrickGroupList* result) = 0;
    virtual uint32_t GetNumberOfBehaviors() = 0;
    virtual QVBehavior* GetBehavior(uint32_t index) = 0;
    virtual void SetListener(QVSceneListener* listener) = 0;
    virtual void SetEnvironmentSystem(void* system) = 0;
    virtual void* GetEnvironmentSystem() = 0;
    virtual void SetAttachedSystem(void* system) = 0;
    virtual void* GetAttachedSystem() = 0;
};

} // namespace BRIK
