// The object editor's edits of the selection from the front's panels, the path editor's follow-ups over every
// placed object, and copying or moving the selection into another scene.
#include "database/KYNDBRowAccessors.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/ClearNPCAccessoriesQMMsg.h"
#include "kynlevel/LevelMsg7092.h"
#include "kynlevel/LevelMsg7119.h"
#include "kynlevel/LevelMsg7157.h"
#include "kynlevel/LevelMsg7158.h"
#include "kynlevel/LevelMsg7233.h"
#include "kynlevel/QMMsg7087.h"
#include "kynlevel/QMMsg7090.h"
#include "kynlevel/QMMsg7100.h"
#include "kynlevel/QMMsg7101.h"
#include "kynlevel/QMMsg7207.h"
#include "kynlevel/QMMsg7208.h"
#include "kynlevel/QMMsg7220.h"
#include "kynlevel/QMMsg7221.h"
#include "kynlevel/QMMsg7223.h"
#include "kynlevel/QMMsg7231.h"
#include "kynlevel/QMRemoveObjectsFromGroupMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIConfirmCancelNPCChanges.h"
#include "kynui/UIResetNPCCreateGUI.h"

#include <memory>

namespace
{
// New object ids: local ones for sounds and particle effects, scene ones for the rest.
constexpr int32_t kLocalIdCategory = 0;
constexpr int32_t kSceneIdCategory = 3;

// Callers read answers back out of the message they pass, such as the new object id or the
// database row, so the message has to outlive the send. The result says whether the send
// succeeded.
bool SendTo(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}
} // namespace

// MarkSelectionUnsaved looks at the kinds of object selected, so one call after a loop covers a
// mixed selection. It reads m_selection at the time of the call and has to run while the edited
// objects are still selected.
void QMObjectEditor::MarkSelectionChanged() const
{
    MarkSelectionUnsaved();
}

// Meant for edits that reach objects outside the selection, such as path renames or removal from a
// group by id, where MarkSelectionChanged would look at the wrong objects.
void QMObjectEditor::MarkObjectUnsaved(const QMBaseObject& object)
{
    // Network spawners are stored with the zone, every other object with its scene.
    SetZoneUnsavedIf(object.IsNetworkSpawner());
    SetSceneUnsavedIf(!object.IsNetworkSpawner(), ~uint64_t{0});
}

bool QMObjectEditor::OnEnemyRadii(BaseMessage& message)
{
    // The message holds aggro, wander and tether at indexes 0, 1 and 2, which is not the order
    // they are applied in. Each value becomes a signed whole number before it is turned into a
    // float.
    const auto& radii = static_cast<const QMMsg7087&>(message).values;
    for (QMBaseObject* object : m_selection)
    {
        // Both tests must pass: an object of the enemy class whose kind is something else keeps
        // its radii.
        auto* enemy = dynamic_cast<QMEnemyObject*>(object);
        if (enemy == nullptr || object->GetKind() != QMObjectKind::kEnemy)
            continue;
        // The tether first: it caps the other two.
        enemy->SetTetherRadius(static_cast<float>(static_cast<int32_t>(radii[2])));
        enemy->SetAggroRadius(static_cast<float>(static_cast<int32_t>(radii[0])));
        enemy->SetWanderRadius(static_cast<float>(static_cast<int32_t>(radii[1])));
    }
    MarkSelectionChanged();
    return true;
}

bool QMObjectEditor::OnAttributes(BaseMessage& message)
{
    const KynNameValue& settings = static_cast<const QMMsg7090&>(message).settings;
    bool changed = false;
    for (QMBaseObject* object : m_selection)
    {
        // Starts false for each object, so an answer from one object is not handed on to the next;
        // the results are gathered in changed.
        bool refresh = false;
        object->PushAttributesToComponents(settings, refresh);
        changed = changed || refresh;
    }
    // The panels are pulled once after the loop, and only when an object asked for it. With three
    // objects of which the second sets refresh, that is one pull after all three hold the new
    // settings.
    if (changed)
    {
        PullObjectControls();
        PullObjectAttributes();
    }
    MarkSelectionChanged();
    return true;
}

bool QMObjectEditor::OnCustomConfig(BaseMessage& message)
{
    const KynNameValue& settings = static_cast<const QMMsg7231&>(message).settings;
    for (QMBaseObject* object : m_selection)
        object->SetCustomConfigData(settings);
    MarkSelectionChanged();
    return true;
}

bool QMObjectEditor::OnSetSelectedTrigger(BaseMessage& message)
{
    // A trigger is set on exactly one object. With none or several selected the message still
    // counts as handled, but nothing changes and nothing is marked.
    if (m_selection.size() != 1)
        return true;
    const KYNTrigger* trigger = static_cast<const LevelMsg7233&>(message).trigger;
    // The command gets the object's id rather than its pointer, and running it through m_undo is
    // what makes the change undoable.
    m_undo->Execute(std::make_shared<QMTriggerCommand>((*m_selection.begin())->GetObjectID(), trigger));
    MarkSelectionChanged();
    return true;
}

void QMObjectEditor::AddSelectionToGroup(const std::string& name)
{
    // The object's own group list and the manager's index must agree, so the index is touched only
    // when AddGroup reports true.
    for (QMBaseObject* object : m_selection)
        if (object->AddGroup(name))
            m_objects.AddToGroup(object->GetObjectID(), name);
    MarkSelectionChanged();
}

// An objectID of 0 stands for the whole selection. Any other id is looked up among all placed
// objects, selected or not.
void QMObjectEditor::RemoveObjectsFromGroup(const std::string& name, KYNOBJID objectID)
{
    if (objectID == 0)
    {
        for (QMBaseObject* object : m_selection)
            if (object->RemoveGroup(name))
                m_objects.RemoveFromGroup(object->GetObjectID(), name);
        MarkSelectionChanged();
        return;
    }
    // The search runs through all lists and does not stop at a match, so each object carrying the
    // id is handled.
    for (const QMObjectManager::List& list : m_objects.GetLists())
        for (const auto& object : list)
            if (object->GetObjectID() == objectID)
            {
                object->RemoveGroup(name);
                m_objects.RemoveFromGroup(objectID, name);
                // The object found by id need not be selected, so it is marked by itself.
                MarkObjectUnsaved(*object);
            }
}

bool QMObjectEditor::OnAddToGroup(BaseMessage& message)
{
    AddSelectionToGroup(static_cast<const LevelMsg7119&>(message).text);
    return true;
}

bool QMObjectEditor::OnRemoveFromGroup(BaseMessage& message)
{
    const auto& remove = static_cast<const QMRemoveObjectsFromGroupMsg&>(message);
    RemoveObjectsFromGroup(remove.groupName, remove.objectID);
    return true;
}

bool QMObjectEditor::OnAttachPath(BaseMessage& message)
{
    const std::u16string& name = static_cast<const QMMsg7220&>(message).text;
    for (QMBaseObject* object : m_selection)
        object->SetAttachedPath(name, true, false);
    MarkSelectionChanged();
    return true;
}

bool QMObjectEditor::OnStepWaypoint(BaseMessage& message)
{
    const int32_t step = static_cast<int32_t>(static_cast<const QMMsg7221&>(message).value);
    for (QMBaseObject* object : m_selection)
        object->StepAttachedWaypoint(step);
    MarkSelectionChanged();
    return true;
}

bool QMObjectEditor::OnStartAtCurrentWaypoint(BaseMessage& /*message*/)
{
    for (QMBaseObject* object : m_selection)
        object->SetAttachedStartToCurrent();
    MarkSelectionChanged();
    return true;
}

bool QMObjectEditor::OnTransformToWaypoints(BaseMessage& message)
{
    const auto& which = static_cast<const QMMsg7223&>(message);
    for (QMBaseObject* object : m_selection)
        object->ApplyTransformToWaypoints(which.flag1, which.flag2, which.flag3);
    MarkSelectionChanged();
    return true;
}

// Objects refer to a path by name, so a rename has to be carried to each object that holds the old
// one. The names are compared exactly, including case, and only the objects re-attached are marked
// unsaved.
void QMObjectEditor::RenamePathReferences(const std::u16string& oldName, const std::u16string& newName)
{
    FilterObjects(ObjectFilter(),
                  [&](QMBaseObject& object)
                  {
                      if (object.GetAttachedPathName() != oldName)
                          return;
                      object.SetAttachedPath(newName, false, false);
                      MarkObjectUnsaved(object);
                  });
}

void QMObjectEditor::HandlePointShift(BaseMessage& message)
{
    const auto& shift = static_cast<const QMMsg7207&>(message);
    FilterObjects(ObjectFilter(),
                  [&](QMBaseObject& object)
                  {
                      if (object.GetAttachedPathName() != shift.text)
                          return;
                      // The object itself adjusts its place on the path after waypoints were
                      // inserted or taken out; value1 goes in as an unsigned index and value2
                      // unchanged.
                      object.OnWaypointsShifted(static_cast<uint32_t>(shift.value1), shift.value2);
                      MarkObjectUnsaved(object);
                  });
}

// Keeps attached objects on their waypoint when the path is dragged: every object on the named
// path is moved to its current waypoint and marked by itself.
void QMObjectEditor::HandleDrag(BaseMessage& message)
{
    const std::u16string& name = static_cast<const QMMsg7208&>(message).text;
    FilterObjects(ObjectFilter(),
                  [&](QMBaseObject& object)
                  {
                      if (object.GetAttachedPathName() != name)
                          return;
                      object.MoveToCurrentWaypoint();
                      MarkObjectUnsaved(object);
                  });
}

// Builds a load message for each selected object, sorts these into three lists and sends them to
// the level in one message, so that the target scene creates the copies. A copy and a move differ
// only in the deletion at the end.
void QMObjectEditor::GetSelectedLoadObjectList(uint64_t sceneID, bool move)
{
    LevelMsg7157 list;
    list.sceneID = sceneID;
    for (QMBaseObject* object : m_selection)
    {
        if (object->HasStateFlag(QMBaseObject::kMarkerFlag))
            continue;
        auto message = std::make_shared<ResMgrLoadObjectMsg>();
        object->GetLoadObjectMessage(*message, false);
        // A trigger id of -1 means the object has no trigger. Otherwise the trigger data goes to
        // the target scene first, because the id returned there is written into the copy's
        // trigger_id, replacing the reference to the old scene.
        if (object->GetTriggerId() != -1)
        {
            const int32_t triggerID = object->SceneTransferTriggerData(static_cast<int64_t>(sceneID));
            message->configData.SetWString(
                u"trigger_id", QMBaseObject::FormatTriggerText(static_cast<int64_t>(sceneID), triggerID));
        }
        // Has to be known before the id request, since the kind decides which category the new id
        // is drawn from.
        const bool local =
            message->loadKind == QMObjectKind::kSound || message->loadKind == QMObjectKind::kParticle;
        KYNGetNewObjectIDMsg id;
        id.kind = local ? kLocalIdCategory : kSceneIdCategory;
        SendTo(KYN_INTERFACE_GAMEOBJ, id);
        // Replaces whatever id the object filled in: the original still exists at this point, and
        // copy and original must not share one.
        message->objectID = id.newID;
        // Each branch moves the message away, leaving the pointer null, so loadKind must not be
        // read after a push.
        if (message->loadKind == QMObjectKind::kSound)
            list.soundObjects.push_back(std::move(message));
        else if (message->loadKind == QMObjectKind::kParticle)
            list.particleObjects.push_back(std::move(message));
        else
            list.objects.push_back(std::move(message));
    }
    SendTo(KYN_INTERFACE_LEVEL, list);
    // Marks the target scene by its id, not the scene the selection belongs to.
    SetSceneUnsavedIf(true, sceneID);
    // A move removes the originals at once: the scene now holds them, so undo does not bring them back.
    if (move)
        DeleteObject(nullptr);
}

bool QMObjectEditor::OnSceneCopy(BaseMessage& message)
{
    const auto& copy = static_cast<const LevelMsg7158&>(message);
    GetSelectedLoadObjectList(copy.sceneID, copy.flag);
    return true;
}

// The NPC hand-off.

void QMObjectEditor::CheckUserGenNPC(ZIM templateID, KYNOBJID objectID, KYNOBJID previous)
{
    // Sent before the row is looked up, so accessories are cleared on every call, also when the
    // template turns out to have no row.
    ClearNPCAccessoriesQMMsg clear;
    SendTo(KYN_INTERFACE_LEVEL, clear);
    KYNMsg5001 row;
    row.tableName = u"Objects";
    row.key = templateID;
    // Without a row the kind of NPC cannot be told, so the editing state and the record stay as
    // they are.
    if (!SendTo(KYN_INTERFACE_GAMEOBJ, row) || row.row == nullptr)
        return;
    std::u16string type, description;
    GetDBValueWString(row.row, u"Objects", u"type", type);
    GetDBValueWString(row.row, u"Objects", u"description", description);
    // Type UserGeneratedNPCs is enough by itself. Type NPC also needs __MG__ somewhere in its
    // description, so a plain NPC row without it does not count.
    const bool userMade = type == u"UserGeneratedNPCs" ||
                          (type == u"NPC" && description.find(u"__MG__") != std::u16string::npos);
    if (userMade)
    {
        // A valid record is not overwritten: it names the NPC that OnKeepNPCChanges selects again.
        if (!m_npcRecordValid)
        {
            m_npcRecord = NPCRecord{templateID, objectID};
            m_npcRecordValid = true;
        }
        if (m_npcEditing)
        {
            // While the creator is on, only a single selected object that differs from the
            // previous one can take over.
            if (m_selection.size() != 1 || objectID == previous)
                return;
            if (m_npcUnsaved)
            {
                // The answer (7092) decides whether the NPC stays in the creator.
                UIConfirmCancelNPCChanges ask;
                SendTo(KYN_INTERFACE_UI, ask);
                return;
            }
            StartNPCEditing(templateID, objectID);
            return;
        }
        // The creator is started from the record, not from the arguments, so a record kept from an
        // earlier call wins over the object just passed.
        m_npcEditing = true;
        StartNPCEditing(m_npcRecord.templateID, m_npcRecord.objectID);
        return;
    }
    if (!m_npcEditing)
    {
        // With no editing under way, choosing something not user-made drops the record, and the
        // next user-made NPC sets a new one.
        m_npcRecordValid = false;
        return;
    }
    if (m_npcUnsaved)
    {
        UIConfirmCancelNPCChanges ask;
        SendTo(KYN_INTERFACE_UI, ask);
        return;
    }
    // The creator is reset but stays on, so the next user-made NPC selected goes straight to it.
    UIResetNPCCreateGUI reset;
    reset.flag = true;
    SendTo(KYN_INTERFACE_UI, reset);
    QMMsg7101 end;
    SendTo(KYN_INTERFACE_LEVEL, end);
    SendTo(KYN_INTERFACE_LEVEL, clear);
}

// The end message goes out before the edit message, so an edit already open is closed before the
// new one begins.
void QMObjectEditor::StartNPCEditing(ZIM templateID, KYNOBJID objectID)
{
    QMMsg7101 end;
    SendTo(KYN_INTERFACE_LEVEL, end);
    QMMsg7100 edit;
    edit.templateID = templateID;
    edit.objectID = objectID;
    SendTo(KYN_INTERFACE_LEVEL, edit);
}

bool QMObjectEditor::OnKeepNPCChanges(BaseMessage& message)
{
    m_npcEditing = static_cast<const LevelMsg7092&>(message).value != 0;
    if (m_npcEditing)
    {
        // CheckUserGenNPC asks the question whenever it finds this flag set, so the flag is down
        // while the selection is rebuilt and is restored afterwards.
        m_npcUnsaved = false;
        EmptySelectionList();
        // If the recorded object can no longer be found, the selection simply stays empty.
        if (QMBaseObject* recorded = m_objects.FindObject(m_npcRecord.objectID))
            DoObjectSelection(recorded, false);
        m_npcUnsaved = m_npcRecordValid;
        return true;
    }
    // An answer of 0 gives the NPC up: the record is dropped first, then the selection, the edit
    // and the accessories.
    m_npcRecordValid = false;
    EmptySelectionList();
    EndNPCEditing();
    ClearNPCAccessoriesQMMsg clear;
    SendTo(KYN_INTERFACE_LEVEL, clear);
    return true;
}
