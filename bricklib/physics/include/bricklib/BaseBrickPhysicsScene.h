#pragma once

#include "bricklib/BasicArray.h"
#include "bricklib/Matrix3D.h"
#include "bricklib/PhysicsScene.h"

namespace BRIK
{

class BaseBrickPhysicsConnectionHelper;
class BaseBrickPhysicsRigidElement;
class BaseBrickPhysicsSimulationCallback;
class BaseBrickPhysicsSnapshot;
class BrickPhysics;
class PhysicsCollisionCallback;
struct Vector3;

// A rigid element that moves in a move, with the elements it carries along.
struct TransformedElement
{
    BaseBrickPhysicsRigidElement* rigidElement = nullptr;
    Matrix3D transform;
};

struct ActiveRigidElement
{
    BaseBrickPhysicsRigidElement* rigidElement = nullptr;
    Matrix3D transform;
    BasicArray<TransformedElement> carriedElements;
};

// The kit-independent part of a physics scene: its elements and joints, the update bracket that rebuilds
// bodies and builds joints when it closes, the live snapshots and the state of a move.
class BaseBrickPhysicsScene : public PhysicsScene
{
public:
    // Move modes.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kDirectRotation = 1;
    static constexpr int32_t kSimulatedRotation = 2;
    static constexpr int32_t kMoveTogether = 3;

    explicit BaseBrickPhysicsScene(BrickPhysics* factory) : m_factory(factory) {}
    BaseBrickPhysicsScene(const BaseBrickPhysicsScene&) = delete;
    BaseBrickPhysicsScene& operator=(const BaseBrickPhysicsScene&) = delete;

    int32_t QueryInterface(const InterfaceId& id, void** out) override;
    int32_t AddRef() override { return ++m_count; }
    int32_t Release() override;
    void* ReservedQuery() override { return nullptr; }
    // Ends any move, empties every live snapshot, then opens a bracket.
    void BeginModify() override;
    void EndModify() override;
    // Elements of another kind are ignored.
    void AddRigidElement(PhysicsRigidElement* element, const Matrix3D& transform) override;
    void RemoveRigidElement(PhysicsRigidElement* element) override;
    void ReservedOperationA(void*, void*, void*) override {}
    void ReservedOperationB(void*, void*, void*, void*, void*) override {}
    void RestoreSnapshot(PhysicsSnapshot* snapshot) override;

    virtual int32_t BeginUpdate();
    // At the outermost close: every dirty element is rebuilt once, then every pending joint builds its
    // constraint.
    virtual bool EndUpdate();
    // Runs the prepared move to its end within the budget and 1,000 steps: true when it was accepted.
    virtual bool RunMove(int32_t budgetMilliseconds, BaseBrickPhysicsConnectionHelper* hinge,
                         BaseBrickPhysicsSimulationCallback* callback,
                         PhysicsCollisionCallback* collision) = 0;
    virtual void ApplySnapshot(PhysicsSnapshot* snapshot) = 0;
    virtual void CreateSprings() = 0;
    virtual void DestroySprings() = 0;
    virtual void MakeDynamic(BaseBrickPhysicsRigidElement* element) = 0;
    virtual void MakeFixed(BaseBrickPhysicsRigidElement* element) = 0;
    virtual void EnableCollisions(BaseBrickPhysicsRigidElement* element) = 0;
    virtual void DisableCollisions(BaseBrickPhysicsRigidElement* element) = 0;

    void AddDirtyRigidElement(BaseBrickPhysicsRigidElement* element)
    {
        m_dirtyRigidElements.push_back(element);
    }
    void AddConnectionHelper(BaseBrickPhysicsConnectionHelper* helper);
    void AddPendingConnectionHelper(BaseBrickPhysicsConnectionHelper* helper);
    void RemoveConnectionHelper(BaseBrickPhysicsConnectionHelper* helper);
    void AddSnapshot(BaseBrickPhysicsSnapshot* snapshot) { m_snapshots.push_back(snapshot); }
    void RemoveSnapshot(BaseBrickPhysicsSnapshot* snapshot);
    // An element being deleted while still attached leaves every list of the scene.
    void ForgetRigidElement(BaseBrickPhysicsRigidElement* element);

    // Ends the move set up (and stops one still running, as rejected): springs go, bodies are fixed again
    // and the joints the move took out are built again. Every structural operation runs it first.
    void EndActiveMove();
    // Which rigid elements move when the start side of the joint turns: the joint and every joint on a closed
    // loop through it (helpers), and a record for each of their elements with the elements hanging on it
    // (records). The caller removes the staying side's record.
    void CollectMovingStructure(BaseBrickPhysicsConnectionHelper* joint, BaseBrickPhysicsRigidElement* start,
                                BasicArray<BaseBrickPhysicsConnectionHelper*>& helpers,
                                BasicArray<ActiveRigidElement>& records);
    // Every loop found as a contiguous run of another is cut out of that one.
    static void MergeLoops(BasicArray<BasicArray<BaseBrickPhysicsConnectionHelper*>>& loops);
    // Sets up a simulated move of the records' elements with the joints given (either may be null).
    void SetActiveElements(const BasicArray<ActiveRigidElement>& records,
                           const BasicArray<BaseBrickPhysicsConnectionHelper*>* helpers,
                           const BasicArray<BaseBrickPhysicsConnectionHelper*>* extra);
    // Turns one side of the joint by the angle about the axis through the pivot (in that side's frame):
    // directly when no other joint closes a loop through it, else simulated with the rotation hinge.
    bool RotateConnection(BaseBrickPhysicsConnectionHelper* joint, bool side, float angle,
                          const Vector3& axis, const Vector3& pivot,
                          BaseBrickPhysicsConnectionHelper* rotationHinge);
    // The direct rotation of the moving side with everything it carries; undone and false on a collision.
    bool RotateActiveElements(float angle, const Vector3& axis, const Vector3& pivot);
    // Sets up a simulated rotation of one side of the joint that the caller runs with RunMove.
    void PrepareSimulatedRotation(BaseBrickPhysicsConnectionHelper* joint, bool side);

    bool IsDynamicsOn() const { return m_dynamicsOn; }
    const BasicArray<BaseBrickPhysicsRigidElement*>& GetRigidElements() const { return m_rigidElements; }
    const BasicArray<BaseBrickPhysicsRigidElement*>& GetDirtyRigidElements() const
    {
        return m_dirtyRigidElements;
    }
    const BasicArray<BaseBrickPhysicsConnectionHelper*>& GetPendingConnectionHelpers() const
    {
        return m_pendingConnectionHelpers;
    }
    const BasicArray<BaseBrickPhysicsSnapshot*>& GetSnapshots() const { return m_snapshots; }
    int32_t GetMoveMode() const { return m_moveMode; }
    BaseBrickPhysicsConnectionHelper* GetCurrentConnection() const { return m_currentConnection; }
    const BasicArray<ActiveRigidElement>& GetActiveRigidElements() const { return m_activeRigidElements; }
    const BasicArray<BaseBrickPhysicsConnectionHelper*>& GetActiveConnectionHelpers() const
    {
        return m_activeConnectionHelpers;
    }
    PhysicsSnapshot* GetMoveSnapshot() const { return m_moveSnapshot; }

protected:
    ~BaseBrickPhysicsScene() override;
    // Kit hooks of the rigid element list and of the bracket.
    virtual void OnRigidElementAdded(BaseBrickPhysicsRigidElement*) {}
    virtual void OnRigidElementRemoving(BaseBrickPhysicsRigidElement*) {}
    virtual void OnUpdateClosed(const BasicArray<BaseBrickPhysicsRigidElement*>&) {}
    // The kit stops a move still running before its set-up goes.
    virtual void StopRunningMove() {}
    // Whether a record's or carried element's body penetrates anything.
    virtual bool ActiveElementsCollide() = 0;
    // Every carried element of the record moves by the rigid motion its record's element made.
    static void CarryElements(const ActiveRigidElement& record);
    // The snapshot of every record's element, then every carried one, in record order.
    PhysicsSnapshot* SnapshotActiveElements();
    // The structure walk: loops closed through the element entered by the joint, and the elements hanging on
    // one that are not yet walked.
    void FindLoops(BaseBrickPhysicsRigidElement* element, BaseBrickPhysicsConnectionHelper* entering);
    void CollectCarriedElements(BaseBrickPhysicsRigidElement* element, ActiveRigidElement& record);
    static void RemoveRecordOf(BasicArray<ActiveRigidElement>& records,
                               const BaseBrickPhysicsRigidElement* element);
    // Ends the move, then the structure of turning the joint's side without the staying side's record; the
    // joint and side become the current ones.
    void CollectMovingSide(BaseBrickPhysicsConnectionHelper* joint, bool side,
                           BasicArray<BaseBrickPhysicsConnectionHelper*>& helpers,
                           BasicArray<ActiveRigidElement>& records);

    BasicArray<BaseBrickPhysicsConnectionHelper*> m_walkPath;
    BasicArray<BasicArray<BaseBrickPhysicsConnectionHelper*>> m_loops;
    BasicArray<ActiveRigidElement> m_activeRigidElements;
    BasicArray<BaseBrickPhysicsConnectionHelper*> m_activeConnectionHelpers;
    BasicArray<BaseBrickPhysicsConnectionHelper*> m_extraConnectionHelpers;
    PhysicsSnapshot* m_moveSnapshot = nullptr;
    BaseBrickPhysicsConnectionHelper* m_currentConnection = nullptr;
    bool m_currentSide = false;
    int32_t m_moveMode = kIdle;
    int32_t m_count = 1;
    BrickPhysics* m_factory;
    BasicArray<BaseBrickPhysicsRigidElement*> m_rigidElements;
    BasicArray<BaseBrickPhysicsConnectionHelper*> m_connectionHelpers;
    BasicArray<BaseBrickPhysicsRigidElement*> m_dynamicsList;
    bool m_dynamicsOn = false;
    int32_t m_updateDepth = 0;
    BasicArray<BaseBrickPhysicsRigidElement*> m_dirtyRigidElements;
    BasicArray<BaseBrickPhysicsConnectionHelper*> m_pendingConnectionHelpers;
    BasicArray<BaseBrickPhysicsSnapshot*> m_snapshots;
};

} // namespace BRIK
