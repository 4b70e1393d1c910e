#include "bricklib/BaseBrickPhysicsScene.h"

#include "bricklib/BaseBrickPhysicsConnectionHelper.h"
#include "bricklib/BaseBrickPhysicsRigidElement.h"
#include "bricklib/BaseBrickPhysicsSimulationCallback.h"
#include "bricklib/BaseBrickPhysicsSnapshot.h"
#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsSnapshot.h"
#include "bricklib/Vector3.h"

#include <algorithm>

namespace BRIK
{

namespace
{
template <class T> void EraseValue(BasicArray<T*>& list, const T* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

template <class T> bool Contains(const BasicArray<T*>& list, const T* value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Where the run of `run` starts inside `list`, or -1.
ptrdiff_t FindRun(const BasicArray<BaseBrickPhysicsConnectionHelper*>& list,
                  const BasicArray<BaseBrickPhysicsConnectionHelper*>& run)
{
    if (run.empty() || run.size() > list.size())
        return -1;
    const auto found = std::search(list.begin(), list.end(), run.begin(), run.end());
    return found == list.end() ? -1 : found - list.begin();
}

// Turn budget of a simulated rotation.
constexpr int32_t kRotationBudget = 5000;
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
    // A move still running is rejected first, while its snapshot still holds where the model started.
    EndActiveMove();
    for (BaseBrickPhysicsSnapshot* snapshot : m_snapshots)
        snapshot->Clear();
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
    EndActiveMove();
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
    // A joint released while a move is set up must not be checked or rebuilt by it afterwards.
    EraseValue(m_activeConnectionHelpers, helper);
    EraseValue(m_extraConnectionHelpers, helper);
    if (m_currentConnection == helper)
        m_currentConnection = nullptr;
}

void BaseBrickPhysicsScene::EndActiveMove()
{
    StopRunningMove();
    if (m_activeRigidElements.empty())
        return;
    if (m_moveMode == kDirectRotation)
    {
        m_activeRigidElements.clear();
        m_currentConnection = nullptr;
        m_moveMode = kIdle;
        return;
    }
    BeginUpdate();
    DestroySprings();
    for (const ActiveRigidElement& record : m_activeRigidElements)
    {
        if (m_moveMode == kSimulatedRotation)
            EnableCollisions(record.rigidElement);
        MakeFixed(record.rigidElement);
    }
    for (const ActiveRigidElement& record : m_activeRigidElements)
    {
        for (const TransformedElement& carried : record.carriedElements)
        {
            if (m_moveMode != kSimulatedRotation)
            {
                MakeFixed(carried.rigidElement);
                continue;
            }
            for (BaseBrickPhysicsConnectionHelper* helper : carried.rigidElement->GetConnections())
            {
                if (!helper->HasConstraint())
                    helper->BuildConstraint();
            }
        }
    }
    m_extraConnectionHelpers.clear();
    m_activeConnectionHelpers.clear();
    m_activeRigidElements.clear();
    if (m_moveSnapshot != nullptr)
        m_moveSnapshot->Release();
    m_moveSnapshot = nullptr;
    EndUpdate();
    m_currentConnection = nullptr;
    m_moveMode = kIdle;
}

void BaseBrickPhysicsScene::CollectMovingStructure(BaseBrickPhysicsConnectionHelper* joint,
                                                   BaseBrickPhysicsRigidElement* start,
                                                   BasicArray<BaseBrickPhysicsConnectionHelper*>& helpers,
                                                   BasicArray<ActiveRigidElement>& records)
{
    helpers.clear();
    records.clear();
    for (BaseBrickPhysicsRigidElement* element : m_rigidElements)
    {
        element->walkFlag = false;
        for (BaseBrickPhysicsConnectionHelper* helper : element->GetConnections())
            helper->walkFlag = false;
    }
    // Joints of elements outside the scene's list (a side not added yet) are walked too.
    joint->walkFlag = false;
    m_walkPath.clear();
    m_loops.clear();
    FindLoops(start, joint);
    MergeLoops(m_loops);

    helpers.push_back(joint);
    for (size_t i = 0; i < helpers.size(); ++i)
    {
        for (BasicArray<BaseBrickPhysicsConnectionHelper*>& loop : m_loops)
        {
            if (!Contains(loop, helpers[i]))
                continue;
            for (BaseBrickPhysicsConnectionHelper* helper : loop)
            {
                if (!Contains(helpers, helper))
                    helpers.push_back(helper);
            }
            loop.clear();
        }
    }
    for (BaseBrickPhysicsConnectionHelper* helper : helpers)
    {
        for (BaseBrickPhysicsRigidElement* side : {helper->GetSide(true), helper->GetSide(false)})
        {
            const bool known =
                std::any_of(records.begin(), records.end(),
                            [side](const ActiveRigidElement& r) { return r.rigidElement == side; });
            if (side != nullptr && !known)
            {
                ActiveRigidElement record;
                record.rigidElement = side;
                records.push_back(record);
            }
        }
    }
    for (ActiveRigidElement& record : records)
    {
        record.rigidElement->walkFlag = true;
        record.transform = record.rigidElement->GetStoredTransform();
    }
    for (ActiveRigidElement& record : records)
        CollectCarriedElements(record.rigidElement, record);
    m_walkPath.clear();
    m_loops.clear();
}

void BaseBrickPhysicsScene::FindLoops(BaseBrickPhysicsRigidElement* element,
                                      BaseBrickPhysicsConnectionHelper* entering)
{
    entering->walkFlag = true;
    m_walkPath.push_back(entering);
    const BasicArray<BaseBrickPhysicsConnectionHelper*> helpers = element->GetConnections();
    for (BaseBrickPhysicsConnectionHelper* helper : helpers)
    {
        if (helper->walkFlag)
            continue;
        BaseBrickPhysicsRigidElement* other = helper->GetOtherSide(element);
        if (other == nullptr || other == element)
        {
            helper->walkFlag = true;
            continue;
        }
        const BasicArray<BaseBrickPhysicsConnectionHelper*>& otherHelpers = other->GetConnections();
        for (size_t i = m_walkPath.size(); i-- > 0;)
        {
            if (!Contains(otherHelpers, m_walkPath[i]))
                continue;
            BasicArray<BaseBrickPhysicsConnectionHelper*> loop(m_walkPath.begin() + static_cast<ptrdiff_t>(i),
                                                               m_walkPath.end());
            loop.push_back(helper);
            m_loops.push_back(std::move(loop));
            break;
        }
        FindLoops(other, helper);
    }
    m_walkPath.pop_back();
}

void BaseBrickPhysicsScene::MergeLoops(BasicArray<BasicArray<BaseBrickPhysicsConnectionHelper*>>& loops)
{
    for (size_t x = 0; x < loops.size(); ++x)
    {
        for (size_t y = 0; y < loops.size(); ++y)
        {
            if (x == y)
                continue;
            const ptrdiff_t at = FindRun(loops[y], loops[x]);
            if (at < 0)
                continue;
            loops[y].erase(loops[y].begin() + at,
                           loops[y].begin() + at + static_cast<ptrdiff_t>(loops[x].size()));
        }
    }
}

void BaseBrickPhysicsScene::CollectCarriedElements(BaseBrickPhysicsRigidElement* element,
                                                   ActiveRigidElement& record)
{
    const BasicArray<BaseBrickPhysicsConnectionHelper*> helpers = element->GetConnections();
    for (BaseBrickPhysicsConnectionHelper* helper : helpers)
    {
        BaseBrickPhysicsRigidElement* other = helper->GetOtherSide(element);
        if (other == nullptr || other->walkFlag)
            continue;
        other->walkFlag = true;
        TransformedElement carried;
        carried.rigidElement = other;
        carried.transform = other->GetStoredTransform();
        record.carriedElements.push_back(carried);
        CollectCarriedElements(other, record);
    }
}

PhysicsSnapshot* BaseBrickPhysicsScene::SnapshotActiveElements()
{
    BasicArray<PhysicsRigidElement*> elements;
    for (const ActiveRigidElement& record : m_activeRigidElements)
        elements.push_back(record.rigidElement);
    for (const ActiveRigidElement& record : m_activeRigidElements)
    {
        for (const TransformedElement& carried : record.carriedElements)
            elements.push_back(carried.rigidElement);
    }
    return CreateSnapshot(elements.data(), static_cast<uint32_t>(elements.size()));
}

void BaseBrickPhysicsScene::SetActiveElements(const BasicArray<ActiveRigidElement>& records,
                                              const BasicArray<BaseBrickPhysicsConnectionHelper*>* helpers,
                                              const BasicArray<BaseBrickPhysicsConnectionHelper*>* extra)
{
    EndActiveMove();
    m_activeRigidElements = records;
    m_activeConnectionHelpers.clear();
    m_extraConnectionHelpers.clear();
    if (helpers != nullptr)
        m_activeConnectionHelpers = *helpers;
    if (extra != nullptr)
        m_extraConnectionHelpers = *extra;
    for (BaseBrickPhysicsConnectionHelper* helper : m_activeConnectionHelpers)
        helper->ResetJoinedCounter();
    for (BaseBrickPhysicsConnectionHelper* helper : m_extraConnectionHelpers)
        helper->ResetJoinedCounter();

    BeginUpdate();
    for (const ActiveRigidElement& record : m_activeRigidElements)
    {
        if (m_moveMode == kSimulatedRotation)
            DisableCollisions(record.rigidElement);
        if (m_moveMode == kSimulatedRotation || m_moveMode == kMoveTogether)
            MakeDynamic(record.rigidElement);
    }
    for (const ActiveRigidElement& record : m_activeRigidElements)
    {
        for (const TransformedElement& carried : record.carriedElements)
        {
            if (m_moveMode == kMoveTogether)
                MakeDynamic(carried.rigidElement);
            for (BaseBrickPhysicsConnectionHelper* helper : carried.rigidElement->GetConnections())
            {
                if (m_moveMode == kSimulatedRotation)
                    helper->RemoveConstraint();
                else if (m_moveMode == kMoveTogether && !Contains(m_activeConnectionHelpers, helper))
                {
                    helper->ResetJoinedCounter();
                    m_activeConnectionHelpers.push_back(helper);
                }
            }
        }
    }
    CreateSprings();
    EndUpdate();
    m_moveSnapshot = SnapshotActiveElements();
}

void BaseBrickPhysicsScene::RemoveRecordOf(BasicArray<ActiveRigidElement>& records,
                                           const BaseBrickPhysicsRigidElement* element)
{
    records.erase(std::remove_if(records.begin(), records.end(),
                                 [element](const ActiveRigidElement& r)
                                 { return r.rigidElement == element; }),
                  records.end());
}

void BaseBrickPhysicsScene::CollectMovingSide(BaseBrickPhysicsConnectionHelper* joint, bool side,
                                              BasicArray<BaseBrickPhysicsConnectionHelper*>& helpers,
                                              BasicArray<ActiveRigidElement>& records)
{
    EndActiveMove();
    CollectMovingStructure(joint, joint->GetSide(side), helpers, records);
    RemoveRecordOf(records, joint->GetSide(!side));
    m_currentConnection = joint;
    m_currentSide = side;
}

bool BaseBrickPhysicsScene::RotateConnection(BaseBrickPhysicsConnectionHelper* joint, bool side, float angle,
                                             const Vector3& axis, const Vector3& pivot,
                                             BaseBrickPhysicsConnectionHelper* rotationHinge)
{
    const bool setUp = m_currentConnection == joint && m_currentSide == side &&
                       (m_moveMode == kDirectRotation || m_moveMode == kSimulatedRotation);
    if (!setUp)
    {
        BasicArray<BaseBrickPhysicsConnectionHelper*> helpers;
        BasicArray<ActiveRigidElement> records;
        CollectMovingSide(joint, side, helpers, records);
        // The rotation hinge always closes a loop with the joint; any other joint on a loop makes it
        // simulated.
        if (helpers.size() > 2)
        {
            m_moveMode = kSimulatedRotation;
            EraseValue(helpers, rotationHinge);
            SetActiveElements(records, &helpers, nullptr);
        }
        else
        {
            m_moveMode = kDirectRotation;
            m_activeRigidElements = records;
        }
    }
    if (m_moveMode == kSimulatedRotation)
        return RunMove(kRotationBudget, rotationHinge,
                       dynamic_cast<BaseBrickPhysicsSimulationCallback*>(rotationHinge), nullptr);
    BeginUpdate();
    rotationHinge->Detach();
    EndUpdate();
    return RotateActiveElements(side ? angle : -angle, axis, pivot);
}

bool BaseBrickPhysicsScene::RotateActiveElements(float angle, const Vector3& axis, const Vector3& pivot)
{
    if (m_currentConnection == nullptr)
        return false;
    BaseBrickPhysicsRigidElement* moving = m_currentConnection->GetSide(m_currentSide);
    PhysicsSnapshot* snapshot = SnapshotActiveElements();
    const Matrix3D turn = Matrix3D::RotationAboutPivot(axis, angle, Vector3(), pivot);
    moving->SetBodyTransform(moving->GetStoredTransform() * turn);
    for (const ActiveRigidElement& record : m_activeRigidElements)
        CarryElements(record);
    const bool collided = ActiveElementsCollide();
    if (collided)
        ApplySnapshot(snapshot);
    snapshot->Release();
    return !collided;
}

void BaseBrickPhysicsScene::CarryElements(const ActiveRigidElement& record)
{
    Matrix3D motion;
    if (!motion.Invert(record.transform))
        return;
    motion = record.rigidElement->GetStoredTransform() * motion;
    for (const TransformedElement& carried : record.carriedElements)
        carried.rigidElement->SetBodyTransform(motion * carried.transform);
}

void BaseBrickPhysicsScene::PrepareSimulatedRotation(BaseBrickPhysicsConnectionHelper* joint, bool side)
{
    if (m_currentConnection == joint && m_currentSide == side && m_moveMode == kMoveTogether)
        return;
    BasicArray<BaseBrickPhysicsConnectionHelper*> helpers;
    BasicArray<ActiveRigidElement> records;
    CollectMovingSide(joint, side, helpers, records);
    m_moveMode = kMoveTogether;
    const BasicArray<BaseBrickPhysicsConnectionHelper*> extra{joint};
    SetActiveElements(records, &helpers, &extra);
}

void BaseBrickPhysicsScene::RemoveSnapshot(BaseBrickPhysicsSnapshot* snapshot)
{
    EraseValue(m_snapshots, snapshot);
}

} // namespace BRIK
