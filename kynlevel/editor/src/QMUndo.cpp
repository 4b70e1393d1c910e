/*
 * Undo and redo for the level editor, built on commands that know how to reverse themselves.
 * Commands keep object ids, not pointers, and look each object up again through GetQMObject when
 * they run, so an object that has gone is skipped. Level, object and resource changes go out as
 * interface messages, and a successful edit marks the current scene unsaved. QMUndoManager moves
 * commands between an undo and a redo stack, while TransformUndoScope records transforms on entry
 * and pushes the command on exit.
 */
#include "kynlevel/editor/QMUndo.h"

#include "kyngame/DeleteObjectMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7228.h"
#include "kynlevel/LevelSceneTransferTriggerDataMsg.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7116.h"
#include "kynlevel/editor/QMBaseObject.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynresmgr2/ResMgrGetPendingCountMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <utility>

namespace
{
// The scene the editor edits now.
constexpr uint64_t kCurrentScene = ~uint64_t{0};

bool Send(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Makes a deep copy, so a command keeps the trigger's data after the level deletes the original.
// Null gives an empty copy, which the commands read as "no trigger".
QMTriggerCopy CopyOf(const KYNTrigger* trigger)
{
    return trigger != nullptr ? QMTriggerCopy(new KYNTrigger(*trigger)) : QMTriggerCopy();
}

// The scene being edited, or negative when the level does not say.
int64_t CurrentSceneID()
{
    LevelMsg7161 scene;
    if (!Send(KYN_INTERFACE_LEVEL, scene))
        return -1;
    return static_cast<int64_t>(scene.sceneID);
}
} // namespace

QMTriggerCopy GetObjectTriggerCopy(const QMBaseObject* object)
{
    // Scene 0 is accepted, but a trigger id must be at least 1.
    if (object == nullptr || object->GetTriggerScene() < 0 || object->GetTriggerId() <= 0)
        return nullptr;
    LevelMsg7228 asked;
    asked.sceneID = static_cast<uint64_t>(object->GetTriggerScene());
    asked.triggerID = object->GetTriggerId();
    asked.trigger = nullptr;
    if (!Send(KYN_INTERFACE_LEVEL, asked))
        return nullptr;
    return CopyOf(asked.trigger);
}

// Returns the id the level reports for the new trigger, or -1 when there is no current scene or
// the message fails. Callers use only ids above 0.
int32_t CreateTriggerInLevel(const KYNTrigger& trigger)
{
    const int64_t scene = CurrentSceneID();
    if (scene < 0)
        return -1;
    LevelSceneTransferTriggerDataMsg transfer;
    transfer.sceneID = static_cast<uint64_t>(scene);
    transfer.trigger = &trigger;
    transfer.triggerID = -1;
    return Send(KYN_INTERFACE_LEVEL, transfer) ? transfer.triggerID : -1;
}

void QMObjectListCommand::Add(const ResMgrLoadObjectMsg& message, const KYNTrigger* trigger)
{
    m_entries.push_back({std::make_shared<ResMgrLoadObjectMsg>(message), CopyOf(trigger)});
}

void QMObjectListCommand::DeleteObject(QMBaseObject* object)
{
    if (object == nullptr || object->HasStateFlag(QMBaseObject::kNetworkSpawnerFlag))
        return;
    // The trigger goes first, while the object is still there to be asked; the pointer is not used
    // once the delete message is sent.
    object->DeleteTrigger();
    DeleteObjectMsg remove;
    remove.objectID = object->GetObjectID();
    Send(KYN_INTERFACE_GAMEOBJ, remove);
    SetSceneUnsavedIf(true, kCurrentScene);
}

void QMObjectListCommand::CreateObject(const Entry& entry)
{
    // Works on a copy, so the trigger id written below never gets into the recorded entry and a
    // later run starts from the same data.
    ResMgrLoadObjectMsg load = *entry.message;
    load.flag1 = 1;
    if (entry.trigger != nullptr)
    {
        const int64_t scene = CurrentSceneID();
        // The trigger has to exist before the object loads, because the object receives its id
        // through the config data. If none is made, the object is still loaded with its recorded
        // config.
        const int32_t triggerID = scene >= 0 ? CreateTriggerInLevel(*entry.trigger) : -1;
        if (triggerID > 0)
            load.configData.SetWString(u"trigger_id", QMBaseObject::FormatTriggerText(scene, triggerID));
    }
    QMMsg7116 select;
    select.objectID = load.objectID;
    Send(KYN_INTERFACE_LEVEL, select);
    Send(KYN_INTERFACE_RESMGR, load);
    SetSceneUnsavedIf(true, kCurrentScene);
}

void QMObjectListCommand::DeleteAll() const
{
    for (const Entry& entry : m_entries)
        DeleteObject(GetQMObject(entry.message->objectID));
}

void QMObjectListCommand::CreateAll() const
{
    for (const Entry& entry : m_entries)
        CreateObject(entry);
}

void QMObjectDeleteCommand::Record(QMBaseObject* object)
{
    if (object == nullptr || object->HasStateFlag(QMBaseObject::kNetworkSpawnerFlag))
        return;
    ResMgrLoadObjectMsg message;
    object->GetLoadObjectMessage(message, false);
    // A spawner is recorded under the template it spawns, so recreating the entry loads that
    // template.
    if (message.templateID == QMBaseObject::kSpawnerTemplate && message.configData.HasKey(u"spawntemplate"))
        message.templateID = message.configData.GetInt32(u"spawntemplate");
    // The trigger is copied now because DeleteObject removes it from the level.
    m_entries.push_back({std::make_shared<ResMgrLoadObjectMsg>(message), GetObjectTriggerCopy(object)});
}

QMTriggerCommand::QMTriggerCommand(KYNOBJID objectID, const KYNTrigger* trigger)
    : m_objectID(objectID), m_trigger(CopyOf(trigger))
{
}

// Exchanges the object's trigger with the stored one, so the same call serves both directions. An
// empty stored trigger means the object ends up without one.
void QMTriggerCommand::Swap()
{
    QMBaseObject* object = GetQMObject(m_objectID);
    if (object == nullptr)
        return;
    // Must be read before the change below, which replaces or deletes this trigger.
    QMTriggerCopy current = GetObjectTriggerCopy(object);
    if (m_trigger != nullptr)
    {
        const int32_t triggerID = CreateTriggerInLevel(*m_trigger);
        if (triggerID > 0)
            object->SetTriggerId(triggerID);
    }
    else
    {
        object->DeleteTrigger();
    }
    m_trigger = current;
    SetSceneUnsavedIf(true, kCurrentScene);
}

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
    // An unanswered message counts as an empty queue, so a caller waiting on it is not held up.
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
    // Binds by reference, so each swap stores the replaced transform in the entry. With 0 recorded
    // and the object now at 5, the first swap sets 0 and keeps 5; the next sets 5 and keeps 0.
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
    // Runs backwards, since later children may build on earlier ones: A, B is undone as B, A.
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child)
        (*child)->Undo();
}

// For a command whose change is not made yet; Push alone is for one already applied.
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
    // Drops the oldest commands to make room: with a limit of 3 and A, B, C held, pushing D leaves
    // B, C, D.
    while (m_undo.size() >= kMaxUndo)
        m_undo.pop_front();
    m_undo.push_back(std::move(command));
    // A new edit makes the undone commands stale, as they were recorded against a different state.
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
    // Goes straight onto the stack, because Push would clear the redo commands still waiting.
    m_undo.push_back(std::move(command));
}

void QMUndoManager::Clear()
{
    m_undo.clear();
    m_redo.clear();
}

// Create it before moving the selection, whose pointers must not be null. The manager is held by
// reference and must outlive the scope.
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
    // Pushed without being run, because the objects were already moved during the scope.
    if (m_command != nullptr)
        m_undo.Push(std::move(m_command));
}
