// The object editor's placement, deletion, copy and paste: every change is an undo command whose execution
// hands load or delete messages to the resource manager and the game objects.
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetConfigData.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5025.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelCreatePathMsg.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/LevelMsg7113.h"
#include "kynlevel/LevelMsg7114.h"
#include "kynlevel/LevelSetPlayerSpawnPointMsg.h"
#include "kynlevel/QMCopySelectionMsg.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/QMMsg7076.h"
#include "kynlevel/QMMsg7110.h"
#include "kynlevel/QMMsg7225.h"
#include "kynlevel/QMMsg7226.h"
#include "kynlevel/QMMsg7227.h"
#include "kynlevel/QMPasteSelectionMsg.h"
#include "kynlevel/QMPlayerSpawnMarkerMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynlevel/editor/QMObjectCopyNode.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynui/UIUpdateVignetteList.h"
#include "kynutil/KynRandom.h"
#include "kynutil/KynWorldUtils.h"

#include <cmath>
#include <list>
#include <memory>
#include <numbers>

namespace
{
// Used only by PlaceActiveObject. Pasting and setting the player start aim through
// RaycastFromMouseInEditor, so changing this mask does not change what those two hit.
constexpr int32_t kPlacementRayMask = 0x4028D4F;
// A placement ray that hits nothing places this far from the camera.
constexpr float kMissDistance = 50.0f;
constexpr float kPlayerStartPriority = 1.0f;
constexpr float kVignetteListPriority = 0.1f;
// The templates whose configuration names what they play.
constexpr ZIM kParticleTemplate = 1409;
constexpr ZIM kSoundTemplate = 1198;
constexpr ZIM kSubkeyTemplate = 14;
constexpr int32_t kShootingGalleryComponent = 19;
// Objects with this component are created with rendering off.
constexpr int32_t kRenderDisabledComponent = 66;
// Compared against the whole active name, so the match is exact, including case and the space.
constexpr const char16_t* kBrickName = u"BRIK brick";
constexpr uint64_t kCurrentScene = ~uint64_t{0};

// The receiver works on the caller's own message, so answers are read from its fields once this
// returns. Callers test the result before they trust those fields.
bool SendTo(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Takes ownership of the message because it is handled later, after the caller's locals are gone.
// Nothing can be read back from it.
void PostTo(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    GetKYNInterfaceTable().PostInterfaceMessage(interfaceID, priority, std::move(message), KYN_MSG_SITE);
}

// A load message stores rotation as x, y, z, w, while the NiQuaternion constructor takes w first.
// Identity is therefore stored as 0, 0, 0, 1, and RotationOf has to lead with index 3. Change the
// two functions together.
void SetRotation(ResMgrLoadObjectMsg& message, const NiQuaternion& rotation)
{
    message.rotation[0] = rotation.m_fX;
    message.rotation[1] = rotation.m_fY;
    message.rotation[2] = rotation.m_fZ;
    message.rotation[3] = rotation.m_fW;
}

NiQuaternion RotationOf(const ResMgrLoadObjectMsg& message)
{
    return NiQuaternion(message.rotation[3], message.rotation[0], message.rotation[1], message.rotation[2]);
}

// Gives null both when the request goes unanswered and when no path has that name. Callers copy
// from the result or test it at once; none of them keeps the pointer.
const LevelPath* FindPath(const std::u16string& name)
{
    LevelGetPathByNameMsg find;
    find.name = name;
    find.path = nullptr;
    return SendTo(KYN_INTERFACE_LEVEL, find) ? find.path : nullptr;
}
} // namespace

// Copy and paste.

QMObjectCopyNode::QMObjectCopyNode(QMBaseObject& object)
{
    GameMsgWrapper<GetConfigData> asked(object.GetObjectID());
    if (SendTo(KYN_INTERFACE_GAMEOBJ, asked))
        m_message.configData = asked.msg.configData;
    object.GetLoadObjectMessage(m_message, true);
    // The path is copied by value, so later edits to the level's path, or its removal, do not
    // reach the copy buffer. Hiding applies to this copy, not to the path in the level. If the
    // lookup fails the node simply holds no path.
    if (!object.GetAttachedPathName().empty())
    {
        if (const LevelPath* path = FindPath(object.GetAttachedPathName()))
        {
            m_path = *path;
            m_path.SetPathVisible(false);
        }
    }
    m_trigger = GetObjectTriggerCopy(&object);
}

// Works on copies of the node's data and leaves the node unchanged, so one buffer can be pasted
// many times. Each call draws a fresh object ID, which keeps pasted objects distinct from each
// other and from their source.
void QMObjectCopyNode::Instantiate(const NiPoint3& target, const NiPoint3& origin,
                                   ResMgrLoadObjectMsg& message, QMTriggerCopy& trigger) const
{
    message = m_message;
    message.objectID = GetUniqueID(message.templateID);
    // Keeps the layout of the group. With origin (10, 0, 5), a copied object at (12, 0, 5) and
    // target (100, 2, 50), the new object lands at (102, 2, 50).
    message.position = m_message.position - origin + target;
    // A path is made only if the level has none of that name. Pasting beside the source therefore
    // shares the existing path, and later objects in the same paste reuse the one made for the
    // first.
    if (!m_path.GetName().empty() && FindPath(m_path.GetName()) == nullptr)
    {
        LevelCreatePathMsg create;
        create.name = m_path.GetName();
        create.pathType = m_path.GetType();
        create.path = nullptr;
        if (SendTo(KYN_INTERFACE_LEVEL, create) && create.path != nullptr)
        {
            LevelPath& made = *create.path;
            // Waypoints go in before the shift below, which reads both their count and the
            // starting waypoint's position.
            made.GetWaypoints() = m_path.GetWaypoints();
            made.SetPathVisible(false);
            const KynNameValue& config = message.configData;
            if (config.HasKey(u"attached_path_start"))
            {
                // The whole path moves so that its starting waypoint sits on the pasted object:
                // object at (102, 2, 50) and waypoint at (12, 0, 5) give a shift of (90, 2, 45).
                // An index past the end, such as 3 with three waypoints, leaves the path where it
                // was copied.
                const uint32_t start = config.GetUInt32(u"attached_path_start");
                if (start < made.GetWaypointCount())
                    made.Translate(message.position - made.GetWaypoint(start)->GetPosition());
            }
        }
    }
    trigger = m_trigger;
}

void QMObjectEditor::CopySelection()
{
    // Copying with nothing selected keeps the previous buffer, so an earlier copy can still be
    // pasted.
    if (m_selection.empty())
        return;
    ClearCopyBuffer();
    // Markers are skipped, and a selection of markers alone leaves the buffer empty. Selection
    // order matters: the first node kept becomes the reference point for pasting.
    for (QMBaseObject* object : m_selection)
        if (!object->HasStateFlag(QMBaseObject::kMarkerFlag))
            m_copyBuffer.push_back(std::make_shared<QMObjectCopyNode>(*object));
    // Assigned directly instead of through SetFunction, which refuses while a button is held.
    m_function = kFunctionMove;
    m_constraints = 0;
}

void QMObjectEditor::ClearCopyBuffer()
{
    m_copyBuffer.clear();
}

void QMObjectEditor::PasteSelection()
{
    if (m_copyBuffer.empty())
        return;
    // The first copied object lands exactly on the target; the others keep their offsets from it.
    const NiPoint3 origin = m_copyBuffer.front()->GetLoadObjectMessage().position;
    NiPoint3 target;
    // The ray is tested before anything is cleared, so a miss leaves the selection as it was.
    if (!RaycastFromMouseInEditor(&target))
        return;
    EmptySelectionList();
    m_pendingSelection.clear();
    auto create = std::make_shared<QMObjectCreateCommand>();
    for (const QMObjectCopyNodePtr& copy : m_copyBuffer)
    {
        ResMgrLoadObjectMsg message;
        QMTriggerCopy trigger;
        copy->Instantiate(target, origin, message, trigger);
        // The trigger copy lives for one pass of the loop, so the pointer must not be used after
        // Add returns.
        create->Add(message, trigger.data());
    }
    // One command carries the whole buffer, so a paste is a single undo step.
    m_undo->Execute(create);
}

// Placement.

bool QMObjectEditor::HasValidActiveObject() const
{
    // Without the flag the active object is a template, and -1 means none is chosen. With it, the
    // name refers to a vignette, which is looked up each time because it may have been deleted or
    // renamed since it was chosen.
    if (!m_activeObject.flag)
        return m_activeObject.templateID != -1;
    return !m_activeObject.name.empty() && m_vignettes.HasVignette(m_activeObject.name);
}

// Besides answering, this changes the active object: a template other than -1 becomes the active
// one and its name is replaced by the type in its database row. If the row is missing or its type
// is empty, the old name stays and takes part in the tests below. Passing -1 only classifies what
// is already active.
int32_t QMObjectEditor::GetSelectedObjectType(int32_t templateID)
{
    if (templateID != -1)
    {
        KYNMsg5001 row;
        row.tableName = u"Objects";
        row.key = templateID;
        std::u16string type;
        if (SendTo(KYN_INTERFACE_GAMEOBJ, row) && GetDBValueWString(row.row, u"Objects", u"type", type) &&
            !type.empty())
            m_activeObject.name = type;
        m_activeObject.templateID = templateID;
    }
    // Template and component tests come before the name, so a particle template is a particle
    // whatever its type is called.
    if (m_activeObject.templateID == kParticleTemplate)
        return QMObjectKind::kParticle;
    if (m_activeObject.templateID == kSoundTemplate)
        return QMObjectKind::kSound;
    if (KynWorldUtils::ZIMHasComponent(m_activeObject.templateID, kShootingGalleryComponent))
        return QMObjectKind::kCannon;
    const std::u16string& name = m_activeObject.name;
    if (name == u"Enemies" || name == u"NPC" || name == u"UserGeneratedNPCs")
        return QMObjectKind::kEnemy;
    return QMObjectKind::kDefault;
}

void QMObjectEditor::AddPlacementConfig(KynNameValue& configuration) const
{
    const ZIM templateID = m_activeObject.templateID;
    // The palette names an effect entry by its category and hands the effect's path beside it; a particle
    // named by the category would play nothing.
    if (templateID == kParticleTemplate)
        configuration.SetWString(u"name", m_activeObject.secondText.empty() ? m_activeObject.name
                                                                            : m_activeObject.secondText);
    else if (templateID == kSoundTemplate)
        configuration.SetWString(u"soundName", m_activeObject.name);
    else if (templateID == kSubkeyTemplate)
        configuration.SetUInt64(u"subkey", m_activeObject.paletteItem);
    else if (KynWorldUtils::ZIMHasComponent(templateID, kRenderDisabledComponent))
    {
        // The first entry lists the name of the custom key, the second gives that key its value;
        // the two strings must stay the same.
        configuration.SetWString(u"custom_config_names", u"renderDisabled");
        configuration.SetBool(u"renderDisabled", true);
    }
    // Stands outside the chain above, so a brick gets these keys in addition to those of its
    // template.
    if (m_activeObject.name == kBrickName)
    {
        configuration.SetBool(u"dropeffect", true);
        configuration.SetBool(u"render_BRIK_Translate", true);
    }
}

// Only fills the command; nothing appears until the caller executes it. Callers can thus gather
// many placements into one undo step.
void QMObjectEditor::CreateActiveObjectAt(QMObjectCreateCommand& command, const NiPoint3& position,
                                          const NiQuaternion& rotation, float scale)
{
    if (!HasValidActiveObject())
        return;
    // A vignette may add several objects from one call. It is placed by position alone; the
    // rotation and scale passed in are not used.
    if (m_activeObject.flag)
    {
        std::vector<ResMgrLoadObjectMsg> messages;
        m_vignettes.PlaceVignette(m_activeObject.name, position, messages);
        for (const ResMgrLoadObjectMsg& message : messages)
            command.Add(message);
        return;
    }
    ResMgrLoadObjectMsg message;
    message.flag1 = 1;
    message.templateID = m_activeObject.templateID;
    // With -1 this reads the kind without altering the active object.
    message.loadKind = GetSelectedObjectType(-1);
    message.objectID = GetUniqueID(m_activeObject.templateID);
    message.position = position;
    SetRotation(message, rotation);
    message.scale = scale;
    AddPlacementConfig(message.configData);
    command.Add(message);
}

// Maps a 32-bit draw onto the range with both ends included: 0 gives lowest and 4294967295 gives
// highest. With 0.5 and 1.5, a draw of 2147483648 gives about 1.0. The arithmetic is in double
// because a float cannot hold every 32-bit value exactly.
float QMObjectEditor::RandomPlacementScale(float lowest, float highest, uint32_t draw)
{
    const double r = static_cast<double>(draw) / 4294967295.0;
    return static_cast<float>(lowest + (static_cast<double>(highest) - lowest) * r);
}

// Turns the cursor into a camera ray, the ray into a position, then adds the optional random turn
// and scale. If the cursor or the ray cannot be had, nothing is placed and no command reaches the
// undo history.
void QMObjectEditor::PlaceActiveObject()
{
    if (!HasValidActiveObject())
        return;
    InputMsg6010 cursor;
    if (!SendTo(KYN_INTERFACE_INPUT, cursor))
        return;
    CameraMsg3088 ray;
    ray.cameraIndex = -1;
    ray.x = cursor.x;
    ray.y = cursor.y;
    if (!SendTo(KYN_INTERFACE_CAMERA, ray))
        return;
    NiPoint3 position;
    if (!KynWorldUtils::RaycastGeneral(ray.origin, ray.direction, &position, nullptr, nullptr,
                                       kPlacementRayMask))
        position = ray.origin + ray.direction * kMissDistance;
    NiQuaternion rotation = NiQuaternion::IDENTITY;
    if (m_placementOptions.flag1)
    {
        // Whole degrees turned into radians, about the vertical axis so that objects stay upright:
        // 90 becomes about 1.571.
        const float yaw = static_cast<float>(RandomInt(-180, 180)) * std::numbers::pi_v<float> / 180.0f;
        rotation.FromAngleAxis(yaw, NiPoint3(0.0f, 1.0f, 0.0f));
    }
    float scale = 1.0f;
    if (m_placementOptions.flag2)
        scale = RandomPlacementScale(m_placementOptions.value1, m_placementOptions.value2,
                                     KynRandom::Get().Draw());
    auto create = std::make_shared<QMObjectCreateCommand>();
    CreateActiveObjectAt(*create, position, rotation, scale);
    m_undo->Execute(create);
    SetFunction(kFunctionPlace);
}

void QMObjectEditor::RunPainting(float frameSeconds)
{
    if (!m_buttonHeld || !QMModifierKeys::shift || m_function != kFunctionPlace)
        return;
    // Time gathers only while the button and shift are held in the place function. Letting go does
    // not clear it here, so a new stroke starts with what was left.
    m_placementTimer += frameSeconds;
    if (m_placementTimer <= m_placementInterval)
        return;
    // Placing sets the function, which a held button refuses: painting keeps the function it runs in.
    PlaceActiveObject();
    // Reset to zero instead of reduced by the interval, so the excess is dropped and a slow frame
    // places one object at most. With an interval of 0.25 and frames of 0.1, an object appears on
    // every third frame.
    m_placementTimer = 0.0f;
}

void QMObjectEditor::ReplaceSelection()
{
    if (!HasValidActiveObject())
        return;
    // Positions, rotations and scales are gathered first because DeleteObject empties the
    // selection they come from.
    std::vector<ResMgrLoadObjectMsg> replaced;
    ObjectFilter filter;
    filter.requireSelected = true;
    filter.requireNotMarker = true;
    FilterObjects(filter,
                  [&](QMBaseObject& object)
                  {
                      ResMgrLoadObjectMsg message;
                      object.GetLoadObjectMessage(message, false);
                      replaced.push_back(std::move(message));
                  });
    if (replaced.empty())
        return;
    auto compound = std::make_shared<QMCompoundCommand>();
    auto deletion = std::make_shared<QMObjectDeleteCommand>();
    auto create = std::make_shared<QMObjectCreateCommand>();
    DeleteObject(deletion.get());
    // The new object takes over the place, rotation and scale of the old one; template, ID and
    // configuration come from the active object.
    for (const ResMgrLoadObjectMsg& message : replaced)
        CreateActiveObjectAt(*create, message.position, RotationOf(message), message.scale);
    // Deletion goes in ahead of creation, and the compound makes the swap one undo step.
    compound->AddChild(deletion);
    compound->AddChild(create);
    m_undo->Execute(compound);
}

void QMObjectEditor::PlaceActiveOnPathWaypoints()
{
    if (!HasValidActiveObject() || m_selection.empty())
        return;
    std::list<const LevelPath*> paths;
    for (const QMBaseObject* object : m_selection)
        object->GetAssociatedPaths(paths);
    if (paths.empty())
        return;
    // All waypoints of all the paths share one command, so a single undo takes back the whole row.
    // Each object takes its waypoint's rotation and a scale of 1.
    auto create = std::make_shared<QMObjectCreateCommand>();
    for (const LevelPath* path : paths)
        for (const LevelPathWaypoint& waypoint : path->GetWaypoints())
            CreateActiveObjectAt(*create, waypoint.GetPosition(), waypoint.GetRotation(), 1.0f);
    m_undo->Execute(create);
}

// Deletion.

void QMObjectEditor::DeleteObject(QMObjectDeleteCommand* command)
{
    // Nothing is recorded or deleted while a button is held, so callers cannot assume that the
    // command was filled.
    if (m_selection.empty() || m_buttonHeld)
        return;
    // Has to run while the selection is still filled, since the selection is what it marks.
    MarkSelectionUnsaved();
    UpdateUnsavedFlags();
    // Loops over a copy because deleting an object may change m_selection, which would invalidate
    // the iterators of a loop over it.
    for (QMBaseObject* object : std::vector<QMBaseObject*>(m_selection))
    {
        // With a command the objects are only recorded, and they go when the caller executes it.
        // Without one they are deleted at once, with no undo.
        if (command != nullptr)
            command->Record(object);
        else
            QMObjectListCommand::DeleteObject(object);
    }
    EmptySelectionList();
    m_function = kFunctionSelect;
    m_constraints = 0;
    if (m_npcEditing)
    {
        // The record is blanked and its unsaved flag dropped before EndNPCEditing, so no pending
        // edit remains for an NPC that is going away.
        m_npcRecord = NPCRecord();
        m_npcUnsaved = false;
        EndNPCEditing();
    }
}

void QMObjectEditor::DeleteSelection()
{
    auto deletion = std::make_shared<QMObjectDeleteCommand>();
    DeleteObject(deletion.get());
    // DeleteObject may have returned early; the count keeps an empty step out of the undo history.
    if (deletion->GetCount() != 0)
        m_undo->Execute(deletion);
}

// The player start.

void QMObjectEditor::SetPlayerStart()
{
    NiPoint3 hit;
    if (!RaycastFromMouseInEditor(&hit))
        return;
    const QMObjectManager::List& starts = m_objects.GetList(QMObjectKind::kPlayerStart);
    // A single existing start is moved, directly and not through the undo history. With none, a
    // new one is requested.
    if (starts.size() == 1)
    {
        starts.front()->TranslateObject(hit);
    }
    else if (starts.empty())
    {
        // The marker and the spawn point are separate messages and must carry the same position.
        // Both are posted, so the new start is not yet in the list when this method returns.
        auto marker = QMPlayerSpawnMarkerMsg::Create();
        marker->position = hit;
        PostTo(KYN_INTERFACE_LEVEL, kPlayerStartPriority, std::move(marker));
        auto spawn = LevelSetPlayerSpawnPointMsg::Create();
        spawn->position = hit;
        PostTo(KYN_INTERFACE_LEVEL, kPlayerStartPriority, std::move(spawn));
    }
    SetSceneUnsavedIf(true, kCurrentScene);
}

// The message handlers.

bool QMObjectEditor::OnPlaceActiveObject(BaseMessage& /*message*/)
{
    // True reports the message as handled, even if nothing could be placed. The handlers below
    // answer the same way.
    PlaceActiveObject();
    return true;
}

bool QMObjectEditor::OnSelectedObjectType(BaseMessage& message)
{
    auto& type = static_cast<QMMsg7110&>(message);
    // The answer travels back in the message itself. A template other than -1 also becomes the
    // active object, so this request is more than a query.
    type.value = GetSelectedObjectType(type.templateID);
    return true;
}

bool QMObjectEditor::OnCopySelection(BaseMessage& /*message*/)
{
    CopySelection();
    return true;
}

bool QMObjectEditor::OnPasteSelection(BaseMessage& /*message*/)
{
    PasteSelection();
    return true;
}

bool QMObjectEditor::OnPlaceOnWaypoints(BaseMessage& /*message*/)
{
    PlaceActiveOnPathWaypoints();
    return true;
}

bool QMObjectEditor::OnReplaceSelection(BaseMessage& /*message*/)
{
    ReplaceSelection();
    return true;
}

// Vignettes.

void QMObjectEditor::PushVignetteList()
{
    std::vector<std::u16string> names;
    m_vignettes.GetVignetteNames(names);
    auto list = std::make_unique<UIUpdateVignetteList>();
    // Every name ends with a line break, the last one included: two vignettes a and b give
    // "a\nb\n". The full list is sent each time, and an empty one is still posted.
    for (const std::u16string& name : names)
        list->vignettes += name + u"\n";
    PostTo(KYN_INTERFACE_UI, kVignetteListPriority, std::move(list));
}

bool QMObjectEditor::OnPushVignetteList(BaseMessage& /*message*/)
{
    PushVignetteList();
    return true;
}

bool QMObjectEditor::OnDeleteVignette(BaseMessage& message)
{
    const std::u16string& name = static_cast<const QMMsg7225&>(message).text;
    if (m_vignettes.HasVignette(name))
    {
        m_vignettes.DeleteVignette(name);
        PushVignetteList();
    }
    return true;
}

bool QMObjectEditor::OnNewVignette(BaseMessage& message)
{
    const std::u16string& name = static_cast<const QMMsg7226&>(message).text;
    NiPoint3 lowest, highest;
    // An existing name is refused, so a vignette is never overwritten here. The bounds are asked
    // for last, once there is a selection to measure.
    if (m_vignettes.HasVignette(name) || m_selection.empty() || !GetSelectionBounds(lowest, highest))
        return true;
    // The anchor is the middle of the selection, dropped to the level's height at that point.
    // Bounds (0, 0, 0) and (4, 2, 6) give (2, 1, 3), and the 1 is then replaced by the height
    // found at x 2, z 3. Without an answer the middle height stays.
    NiPoint3 centre = (lowest + highest) * 0.5f;
    LevelMsg7108 height;
    height.x = centre.x;
    height.z = centre.z;
    if (SendTo(KYN_INTERFACE_LEVEL, height))
        centre.y = height.height;
    m_vignettes.CreateVignette(name, centre, m_selection);
    PushVignetteList();
    return true;
}

bool QMObjectEditor::OnRenameVignette(BaseMessage& message)
{
    const auto& rename = static_cast<const QMMsg7227&>(message);
    // The old name must exist and the new one must be free, so renaming a vignette to its own name
    // does nothing.
    if (m_vignettes.HasVignette(rename.text1) && !m_vignettes.HasVignette(rename.text2))
    {
        m_vignettes.RenameVignette(rename.text1, rename.text2);
        PushVignetteList();
    }
    return true;
}
