#include "bricklib/BaseBrickPhysicsScene.h"

#include "bricklib/BaseBrickPhysicsConnectionHelper.h"
#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/BaseBrickPhysicsSnapshot.h"
#include "bricklib/InterfaceId.h"

#include <algorithm>

namespace BRIK
{

namespace
{
template <class T> void EraseValue(BasicArray<T*>& list, const T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
} // namespace

BaseBrickPhysicsScene::~BaseBrickPhysicsScene()
{
    // Snapshots that outlive the scene must not reach back into it when they go.
    for (BaseBrickPhysicsSnapshot* snapshot : m_snapshots)
        snapshot->DetachScene();
    m_snapshots.clear();
}

int32_t BaseBrickPhysicsScene::QueryInterface(const InterfaceId& id, void** out)
{
    return AnswerQuery(InterfaceIdEquals(id, PhysicsSceneInterfaceId()), out);
}

int32_t BaseBrickPhysicsScene::Release()
{
    const int32_t count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

void BaseBrickPhysicsScene::BeginModify()
{
    for (BaseBrickPhysicsSnapshot* snapshot : m_snapshots)
        snapshot->Clear();
    EndActiveMove();
    BeginUpdate();
}

void BaseBrickPhysicsScene::EndModify()
{
    EndActiveMove();
    EndUpdate();
}

void BaseBrickPhysicsScene::AddRigidElement(PhysicsRigidElement* element, const Matrix3D& transform)
{
    auto* rigid = dynamic_cast<BaseBrickPhysicsRigidElement*>(element);
    if (rigid == nullptr)
        return;
    EndActiveMove();
    if (std::find(m_rigidElements.begin(), m_rigidElements.end(), rigid) == m_rigidElements.end())
        m_rigidElements.push_back(rigid);
    rigid->AttachToScene(this, transform);
    OnRigidElementAdded(rigid);
}

void BaseBrickPhysicsScene::RemoveRigidElement(PhysicsRigidElement* element)
{
    auto* rigid = dynamic_cast<BaseBrickPhysicsRigidElement*>(element);
    if (rigid == nullptr)
        return;
    OnRigidElementRemoving(rigid);
    EndActiveMove();
    rigid->DetachFromScene();
    EraseValue(m_dirtyRigidElements, rigid);
    EraseValue(m_rigidElements, rigid);
}

void BaseBrickPhysicsScene::ForgetRigidElement(BaseBrickPhysicsRigidElement* element)
{
    OnRigidElementRemoving(element);
    EraseValue(m_dirtyRigidElements, element);
    EraseValue(m_rigidElements, element);
}

void BaseBrickPhysicsScene::RestoreSnapshot(PhysicsSnapshot* snapshot)
{
    EndActiveMove();
    ApplySnapshot(snapshot);
}

int32_t BaseBrickPhysicsScene::BeginUpdate()
{
    ++m_updateDepth;
    return 1;
}

bool BaseBrickPhysicsScene::EndUpdate()
{
    BasicArray<BaseBrickPhysicsRigidElement*> rebuilt;
    if (m_dynamicsOn)
        rebuilt = m_dirtyRigidElements;
    // An unmatched close finds the depth at 0 already and closes the outermost bracket again.
    if (m_updateDepth > 0)
        --m_updateDepth;
    if (m_updateDepth != 0)
        return true;
    BasicArray<BaseBrickPhysicsRigidElement*> dirty;
    dirty.swap(m_dirtyRigidElements);
    for (BaseBrickPhysicsRigidElement* element : dirty)
        element->Rebuild();
    BasicArray<BaseBrickPhysicsConnectionHelper*> pending;
    pending.swap(m_pendingConnectionHelpers);
    for (BaseBrickPhysicsConnectionHelper* helper : pending)
    {
        helper->ClearPending();
        helper->BuildConstraint();
    }
    OnUpdateClosed(rebuilt);
    return true;
}

void BaseBrickPhysicsScene::AddConnectionHelper(BaseBrickPhysicsConnectionHelper* helper)
{
    m_connectionHelpers.push_back(helper);
    helper->MarkPending();
}

void BaseBrickPhysicsScene::AddPendingConnectionHelper(BaseBrickPhysicsConnectionHelper* helper)
{
    m_pendingConnectionHelpers.push_back(helper);
}

void BaseBrickPhysicsScene::RemoveConnectionHelper(BaseBrickPhysicsConnectionHelper* helper)
{
    if (helper->IsPending())
        EraseValue(m_pendingConnectionHelpers, helper);
    EraseValue(m_connectionHelpers, helper);
}

void BaseBrickPhysicsScene::RemoveSnapshot(BaseBrickPhysicsSnapshot* snapshot)
{
    EraseValue(m_snapshots, snapshot);
}

} // namespace BRIK
