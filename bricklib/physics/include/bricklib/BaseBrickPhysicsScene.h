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
    // Empties every live snapshot, ends any move, then opens a bracket.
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
    virtual bool RunMove(int32_t budgetMilliseconds, void* hinge,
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
    // Ends the move set up or running; no move is set up until joints move.
    void EndActiveMove() {}

    BrickPhysics* GetFactory() const { return m_factory; }
    int32_t GetUpdateDepth() const { return m_updateDepth; }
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

protected:
    ~BaseBrickPhysicsScene() override;
    // Kit hooks of the rigid element list and of the bracket.
    virtual void OnRigidElementAdded(BaseBrickPhysicsRigidElement*) {}
    virtual void OnRigidElementRemoving(BaseBrickPhysicsRigidElement*) {}
    virtual void OnUpdateClosed(const BasicArray<BaseBrickPhysicsRigidElement*>&) {}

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
