#include "kynlevel/editor/QMUndo.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"

#include <utility>

namespace
{
// The scene the editor edits now.
constexpr uint64_t kCurrentScene = ~uint64_t{0};
} // namespace

QMBaseObject* GetQMObject(KYNOBJID objectID)
{
    QMMsg7055 find;
    find.objectID = objectID;
    find.object = nullptr;
    if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &find, KYN_MSG_SITE))
        return nullptr;
    return find.object;
}

bool ResMgrQueueEmpty()
{
    ResMgrGetPendingCountMsg pending;
    if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_RESMGR, &pending, KYN_MSG_SITE))
        return true;
    return pending.total == 0;
}

void QMTransformCommand::Record(KYNOBJID objectID)
{
    if (const QMBaseObject* object = GetQMObject(objectID))
        m_entries.emplace_back(objectID, object->GetTransform());
}

void QMTransformCommand::Swap()
{
    for (auto& [objectID, transform] : m_entries)
    {
        QMBaseObject* object = GetQMObject(objectID);
        if (object == nullptr)
            continue;
        NiTransform current = object->GetTransform();
        object->SetTransform(transform);
        transform = current;
        SetSceneUnsavedIf(true, kCurrentScene);
    }
}

void QMCompoundCommand::AddChild(QMUndoCommandPtr command)
{
    if (command != nullptr)
        m_children.push_back(std::move(command));
}

void QMCompoundCommand::Do()
{
    for (const QMUndoCommandPtr& child : m_children)
        child->Do();
}

void QMCompoundCommand::Undo()
{
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
        (*child)->Undo();
}

void QMUndoManager::Execute(const QMUndoCommandPtr& command)
{
    if (command == nullptr)
        return;
    command->Do();
    Push(command);
}

void QMUndoManager::Push(QMUndoCommandPtr command)
{
    if (command == nullptr)
        return;
    while (m_undo.size() >= kMaxUndo)
        m_undo.pop_front();
    m_undo.push_back(std::move(command));
    m_redo.clear();
}

void QMUndoManager::Undo()
{
    if (!CanUndo())
        return;
    QMUndoCommandPtr command = std::move(m_undo.back());
    m_undo.pop_back();
    command->Undo();
    m_redo.push_back(std::move(command));
}

void QMUndoManager::Redo()
{
    if (!CanRedo())
        return;
    QMUndoCommandPtr command = std::move(m_redo.back());
    m_redo.pop_back();
    command->Do();
    m_undo.push_back(std::move(command));
}

void QMUndoManager::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

TransformUndoScope::TransformUndoScope(bool record, const std::vector<QMBaseObject*>& selection,
                                       QMUndoManager& undo)
    : m_undo(undo)
{
    if (!record)
        return;
    m_command = std::make_shared<QMTransformCommand>();
    for (const QMBaseObject* object : selection)
        m_command->Record(object->GetObjectID());
}

TransformUndoScope::~TransformUndoScope()
{
    if (m_command != nullptr)
        m_undo.Push(std::move(m_command));
}
