/*
 * Keeps an editor object's record in step with its other copies: the game object reached by
 * messages, the editor's own node and, for a network spawner, a path waypoint. A move is sent to
 * the game object, stored in the record, and copied from there to the node, the waypoint and the
 * info panel. InitFromConfigData fills the same state from configuration data, and
 * GetLoadObjectMessage writes it back for saving or copying, so their keys must agree. Paths and
 * triggers live in the level; the object holds only pointers to paths, and numbers for its
 * trigger.
 */
#include "kynlevel/editor/QMBaseObject.h"

#include "QMObjectText.h"
#include "database/KYNDBRowAccessors.h"
#include "gamemessages/AddComponentToObject.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/IsObjectSmashable.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMAttributesPush.h"
#include "gamemessages/QMControlsPull.h"
#include "gamemessages/QMGetAssociatedPaths.h"
#include "gamemessages/QMGetWantsPath.h"
#include "gamemessages/QMObjectSelected.h"
#include "gamemessages/QMPlaceholderToggle.h"
#include "gamemessages/SetFaction.h"
#include "gamemessages/SetObjectRender.h"
#include "gamemessages/SetObjectScale.h"
#include "gamemessages/SetPosition.h"
#include "gamemessages/SetRotation.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNMsg5001.h"
#include "kyngame/KYNMsg5025.h"
#include "kyngame/components/combat/KYNDestroyableComponent.h"
#include "kyngame/components/world/KYNSpawnerComponent.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelMsg7108.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelMsg7228.h"
#include "kynlevel/LevelMsg7230.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelSceneTransferTriggerDataMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMEditorHelpers.h"
#include "kynlevel/QMMsg7085.h"
#include "kynlevel/QMMsg7086.h"
#include "kynlevel/QMPlaceHolderObjectHandle.h"
#include "kynlevelloaders/SceneRecordWriter.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynui/UIClearTriggersGUIMsg.h"
#include "kynui/UIDisplayObjectTriggersButtonMsg.h"
#include "kynui/UIInitOptionsComboBox.h"
#include "kynui/UISetCustomConfigDataMsg.h"
#include "kynui/UISetObjectInfo.h"
#include "kynutil/KynWorldUtils.h"
#include "platform/engine/NiMatrix3.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
constexpr float kPi = 3.14159265358979323846f;
// Joins the custom key names into one text. A key that contained this character would be split in
// two when read back.
constexpr char16_t kCustomNameSeparator = u'\x1d';
constexpr float kUIPriority = 0.1f;

KYNInterfaceTable& Table()
{
    return GetKYNInterfaceTable();
}

// The message stays with the caller, who reads the answer out of its fields after the call.
bool Send(int32_t interfaceID, BaseMessage& message)
{
    return Table().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Gives the message away, so it has to carry all it needs by itself; there is no answer to read
// back.
void Post(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    Table().PostInterfaceMessage(interfaceID, priority, std::move(message), KYN_MSG_SITE);
}

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and an empty text gives one empty piece.
// Callers drop the empty ones where they do not want them.
template <typename Text> std::vector<Text> Split(const Text& text, typename Text::value_type separator)
{
    std::vector<Text> pieces;
    size_t start = 0;
    // The test includes the text's end, so that a separator in last place still yields the empty
    // piece behind it.
    while (start <= text.size())
    {
        const size_t end = text.find(separator, start);
        if (end == Text::npos)
        {
            pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// A whole signed decimal field; false for an empty field, stray characters or one out of range.
bool ParseDecimal(const std::u16string& field, int64_t low, int64_t high, int64_t& out)
{
    const std::string narrow = QMNarrowText(field);
    if (narrow.empty())
        return false;
    char* end = nullptr;
    // strtoll reports an overflow through errno and does not clear it on success, so an old error
    // would otherwise be taken for a new one.
    errno = 0;
    const long long value = std::strtoll(narrow.c_str(), &end, 10);
    // The end pointer must have reached the end of the text: "12a" stops at the letter and is
    // refused. The caller's value is left untouched on failure.
    if (errno != 0 || end != narrow.c_str() + narrow.size() || value < low || value > high)
        return false;
    out = value;
    return true;
}

NiQuaternion Normalised(NiQuaternion rotation)
{
    rotation.Normalize();
    return rotation;
}

// Null stands both for an unanswered message and for a row that was not filled in, so callers need
// to test only the pointer.
const TMapTableColumns* ObjectsRow(ZIM templateID)
{
    KYNMsg5001 row;
    row.tableName = u"Objects";
    row.key = templateID;
    if (!Send(KYN_INTERFACE_GAMEOBJ, row))
        return nullptr;
    return row.row;
}
// The placeholder handle lives below the editor's objects and reaches them through these.
void RegisterQMEditorObjectOperations()
{
    // A static local is initialised once, so the operations are registered by the first object
    // constructed and later constructors pass over this.
    static const bool registered = []
    {
        QMEditorObjectOperations operations;
        operations.translate = [](QMBaseObject& object, const NiPoint3& position)
        { object.TranslateObject(position); };
        operations.setRotation = [](QMBaseObject& object, const NiQuaternion& rotation)
        { object.SetRotation(rotation); };
        operations.getPosition = [](const QMBaseObject& object) { return object.GetPosition(); };
        // Uses only the owner's hide bit, so an object hidden for another reason as well keeps
        // that reason.
        operations.setVisible = [](QMBaseObject& object, bool show)
        { object.SetVisibleInQM(show, QMBaseObject::kHiddenByOwner, true); };
        SetQMEditorObjectOperations(operations);
        return true;
    }();
    (void)registered;
}
} // namespace

const char* QMObjectKind::Suffix(int32_t kind)
{
    // Indexed by kind, so the order must follow the kind constants. With fewer texts than kCount
    // the rest would be null pointers, which GetDisplayName would append to a string.
    static const char* const kSuffixes[kCount] = {"",
                                                  "",
                                                  " (enemy/npc)",
                                                  " (enemy/npc)",
                                                  " (rebuild)",
                                                  " (spawned)",
                                                  " (cannon)",
                                                  " (bouncer)",
                                                  " (exhibit)",
                                                  " (moving platform)",
                                                  " (springpad)",
                                                  " (sound)",
                                                  " (particle)",
                                                  " (placeholder)",
                                                  " (error)",
                                                  " (player start)"};
    return kind >= 0 && kind < kCount ? kSuffixes[kind] : "";
}

QMBaseObject::QMBaseObject()
{
    m_record.objectID = 0;
    m_record.kind = QMObjectKind::kDefault;
    RegisterQMEditorObjectOperations();
}

QMBaseObject::~QMBaseObject() = default;

template <typename Wrapper> bool QMBaseObject::SendToObject(Wrapper& wrapper) const
{
    return Send(KYN_INTERFACE_GAMEOBJ, wrapper);
}

// Fills in the record only. The object ID must be set before any message is sent, since each
// wrapper is addressed with it.
void QMBaseObject::SetIdentity(KYNOBJID objectID, ZIM templateID, int32_t kind, const NiNodePtr& sceneRoot)
{
    m_record.objectID = objectID;
    m_record.templateID = templateID;
    m_record.kind = kind;
    m_record.sceneRoot = sceneRoot;
}

// Changes the record alone: unlike TranslateObject and SetRotation it tells neither the game
// object nor the editor node.
void QMBaseObject::SetPlacement(const NiPoint3& position, const NiQuaternion& rotation, float scale)
{
    m_record.position = position;
    m_record.rotation = rotation;
    m_record.scale = scale;
}

// --- Transforms ---

void QMBaseObject::MirrorPositionToEditorNode()
{
    if (m_editorNode)
    {
        m_editorNode->SetTranslate(m_record.position);
        // The engine works out world transforms in Update, so without it the node would go on
        // using its old place.
        m_editorNode->Update(0.0f);
    }
}

void QMBaseObject::MirrorRotationToEditorNode()
{
    if (m_editorNode)
    {
        m_editorNode->SetRotate(m_record.rotation);
        m_editorNode->Update(0.0f);
    }
}

// The waypoint this network spawner stands for, or null. The node number is tested before the
// cast, because -1 would turn into 4294967295.
LevelPathWaypoint* QMBaseObject::SpawnerWaypoint() const
{
    if (!m_networkSpawner || m_spawnerPath == nullptr || m_spawnerNodeID < 0)
        return nullptr;
    return m_spawnerPath->GetWaypoint(static_cast<uint32_t>(m_spawnerNodeID));
}

void QMBaseObject::UpdateSpawnerWaypointPosition()
{
    if (LevelPathWaypoint* waypoint = SpawnerWaypoint())
    {
        waypoint->SetPosition(m_record.position);
        m_spawnerPath->UpdatePathLine();
    }
}

void QMBaseObject::UpdateSpawnerWaypointRotation()
{
    if (LevelPathWaypoint* waypoint = SpawnerWaypoint())
    {
        waypoint->SetRotation(m_record.rotation);
        m_spawnerPath->UpdatePathLine();
    }
}

// The node and the waypoint take their position from the record, so the record has to be set
// before either is updated.
void QMBaseObject::TranslateObject(const NiPoint3& position, float /*unused*/)
{
    GameMsgWrapper<SetPosition> move(m_record.objectID);
    move.msg.pos = position;
    SendToObject(move);
    m_record.position = position;
    MirrorPositionToEditorNode();
    UpdateSpawnerWaypointPosition();
    UpdateObjectInfoUI();
}

// Adds a turn, with its angles in radians, to the present rotation; SetRotationFromAngles replaces
// the rotation instead.
void QMBaseObject::RotateObject(float x, float y, float z)
{
    NiMatrix3 current;
    m_record.rotation.ToRotation(current);
    NiMatrix3 change;
    change.FromEulerAnglesXYZ(x, y, z);
    // The change turns the object in its parent's frame.
    NiQuaternion turned;
    turned.FromRotation(change * current);
    // Normalised each time, so that rounding errors from many small turns do not build up in the
    // stored rotation.
    turned.Normalize();
    ApplyRotation(turned);
    UpdateObjectInfoUI();
}

// The part shared by RotateObject and SetRotation: record, game object and editor node. Refreshing
// the panel is left to the callers.
void QMBaseObject::ApplyRotation(const NiQuaternion& rotation)
{
    m_record.rotation = rotation;
    // The leading colons pick the message type, because inside the class the plain name means the
    // method.
    GameMsgWrapper<::SetRotation> send(m_record.objectID);
    send.msg.w = rotation.m_fW;
    send.msg.x = rotation.m_fX;
    send.msg.y = rotation.m_fY;
    send.msg.z = rotation.m_fZ;
    SendToObject(send);
    MirrorRotationToEditorNode();
}

// Stores and sends the rotation as given, so the caller must pass a normalised one.
void QMBaseObject::SetRotation(const NiQuaternion& rotation)
{
    ApplyRotation(rotation);
    UpdateSpawnerWaypointRotation();
}

void QMBaseObject::SetRotationFromAngles(float x, float y, float z)
{
    NiMatrix3 matrix;
    matrix.FromEulerAnglesXYZ(x, y, z);
    NiQuaternion rotation;
    rotation.FromRotation(matrix);
    SetRotation(rotation);
}

void QMBaseObject::ResetRotation()
{
    SetRotation(NiQuaternion::IDENTITY);
}

void QMBaseObject::RotateByStep(bool positive)
{
    RotateObject(0.0f, positive ? kRotateStep : -kRotateStep, 0.0f);
}

// The scene root's own scale comes first; the record is only the fallback for an object without a
// root.
float QMBaseObject::SceneRootScale() const
{
    return m_record.sceneRoot ? m_record.sceneRoot->GetScale() : m_record.scale;
}

// The change is added, not multiplied: a scale of 1.5 with a change of -0.5 becomes 1.0. Enemies,
// results at or below kSmallestScale, and a message that is not accepted leave everything as it
// was, so the record does not take on a refused scale.
void QMBaseObject::ScaleObject(float change)
{
    if (m_record.kind == QMObjectKind::kEnemy)
        return;
    const float scaled = SceneRootScale() + change;
    if (scaled <= kSmallestScale)
        return;
    GameMsgWrapper<SetObjectScale> send(m_record.objectID);
    send.msg.scale = scaled;
    if (!SendToObject(send))
        return;
    m_record.scale = scaled;
    if (m_editorNode)
    {
        // The scale is read again after the message instead of reusing the requested value, and
        // its sign is dropped for the editor node.
        m_editorNode->SetScale(std::fabs(SceneRootScale()));
        m_editorNode->Update(0.0f);
    }
    UpdateObjectInfoUI();
}

NiTransform QMBaseObject::GetTransform() const
{
    NiTransform transform;
    m_record.rotation.ToRotation(transform.m_Rotate);
    transform.m_Translate = m_record.position;
    transform.m_fScale = m_record.scale;
    return transform;
}

// Applies position, scale and rotation through the single setters, so each copy of the object
// follows. ScaleObject expects a difference, so going from 2.0 to 3.0 passes 1.0; this lands on
// the target when the scene root's scale matches the record's.
void QMBaseObject::SetTransform(const NiTransform& transform)
{
    TranslateObject(transform.m_Translate);
    ScaleObject(transform.m_fScale - m_record.scale);
    NiQuaternion rotation;
    rotation.FromRotation(transform.m_Rotate);
    rotation.Normalize();
    SetRotation(rotation);
    // SetRotation leaves the panel alone: without this it would show the rotation before the change.
    UpdateObjectInfoUI();
}

// The one Euler convention of the editor: the engine's X, Y, Z angles of the rotation matrix, shown and set
// as the angle about Y, then X, then Z.
void QMBaseObject::GetPanelAngles(float& aboutY, float& aboutX, float& aboutZ) const
{
    NiMatrix3 matrix;
    m_record.rotation.ToRotation(matrix);
    // The engine fills X, Y, Z in that order, while this method's own parameters run Y, X, Z.
    // Passing them in the order of the signature would exchange two angles in the panel.
    matrix.ToEulerAnglesXYZ(aboutX, aboutY, aboutZ);
}

// Index 0 to 2 sets the position's x, y or z, 3 to 5 the angle about Y, X or Z in degrees, and 6
// the scale. The whole transform is read, one part replaced and all of it applied again; an index
// outside this range changes nothing.
void QMBaseObject::SetTransformComponent(int32_t index, float value)
{
    NiTransform transform = GetTransform();
    float aboutY = 0.0f, aboutX = 0.0f, aboutZ = 0.0f;
    GetPanelAngles(aboutY, aboutX, aboutZ);
    // Used only by the three angle cases: 90 becomes about 1.571.
    const float radians = value * kPi / 180.0f;
    switch (index)
    {
    case 0:
        transform.m_Translate.x = value;
        break;
    case 1:
        transform.m_Translate.y = value;
        break;
    case 2:
        transform.m_Translate.z = value;
        break;
    case 3:
        // A single angle cannot be replaced inside a matrix, so the rotation is rebuilt from the
        // new angle and the other two present ones.
        transform.m_Rotate.FromEulerAnglesXYZ(aboutX, radians, aboutZ);
        break;
    case 4:
        transform.m_Rotate.FromEulerAnglesXYZ(radians, aboutY, aboutZ);
        break;
    case 5:
        transform.m_Rotate.FromEulerAnglesXYZ(aboutX, aboutY, radians);
        break;
    case 6:
        transform.m_fScale = value;
        break;
    default:
        return;
    }
    SetTransform(transform);
}

// Rounds x and z to the nearest grid line and keeps the height. Adding a half before floor sends
// ties upwards, also below zero: if the step were 2, x = 3 would go to 4 and x = -3 to -2.
void QMBaseObject::SnapToGrid()
{
    NiPoint3 snapped = m_record.position;
    snapped.x = std::floor(snapped.x / kGridStep + 0.5f) * kGridStep;
    snapped.z = std::floor(snapped.z / kGridStep + 0.5f) * kGridStep;
    TranslateObject(snapped);
}

// The level writes its answer into the message. If nobody answers, the result is the height the
// message started with.
float QMBaseObject::GetTerrainHeight() const
{
    LevelMsg7108 height;
    height.x = m_record.position.x;
    height.z = m_record.position.z;
    Send(KYN_INTERFACE_LEVEL, height);
    return height.height;
}

void QMBaseObject::DropToTerrain()
{
    TranslateObject(NiPoint3(m_record.position.x, GetTerrainHeight(), m_record.position.z));
}

// Works on copies, so a drag that the helper turns down leaves the object alone. The helper
// changes the quaternion and the translation, and the quaternion must go back into the matrix
// because SetTransform takes the rotation from there.
void QMBaseObject::DragRotate(const NiPoint3& pivot, uint8_t axisCode, bool followTerrain)
{
    NiTransform transform = GetTransform();
    NiQuaternion rotation = m_record.rotation;
    if (!KynWorldUtils::DragRotateAboutAxis(&rotation, &transform.m_Translate, &pivot, axisCode,
                                            followTerrain))
        return;
    rotation.ToRotation(transform.m_Rotate);
    SetTransform(transform);
}

// --- State ---

void QMBaseObject::DeleteFromGameObjects()
{
    DeleteObjectMsg remove;
    remove.objectID = m_record.objectID;
    Send(KYN_INTERFACE_GAMEOBJ, remove);
}

// Selecting an already selected object does nothing, so notices and panel messages go out only
// when the state changes. Deselecting ends after the notice and the path indicators.
void QMBaseObject::SelectObject(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    GameMsgWrapper<QMObjectSelected> notice(m_record.objectID);
    notice.msg.selected = selected;
    SendToObject(notice);
    if (m_attachedPath != nullptr)
        m_attachedPath->ShowDirectionIndicators(selected);
    if (!selected)
        return;
    if (!QMObjectUISuppressed())
        Post(KYN_INTERFACE_UI, kUIPriority, CreateUIDisplayObjectTriggersButtonMsg(true, HasTrigger()));
    // An object with no trigger scene takes the one the level reports. This comes before the
    // trigger message below, which carries the scene along.
    if (IsNoScene(m_triggerScene))
    {
        LevelMsg7161 scene;
        Send(KYN_INTERFACE_LEVEL, scene);
        if (static_cast<int64_t>(scene.sceneID) != m_triggerScene)
            SetTriggerScene(static_cast<int64_t>(scene.sceneID));
    }
    if (HasTrigger() && !QMObjectUISuppressed())
        Post(KYN_INTERFACE_UI, kUIPriority, CreateUIClearTriggersGUIMsg(m_triggerID, m_triggerScene));
}

// Each bit is one reason to hide. Showing clears only the given bits: with bits 3 set, showing
// with 1 leaves 2, so the other reason stays in force.
void QMBaseObject::SetVisibleInQM(bool show, uint8_t bits, bool notify)
{
    const bool wasVisible = IsVisible();
    m_hideBits = show ? static_cast<uint8_t>(m_hideBits & ~bits) : static_cast<uint8_t>(m_hideBits | bits);
    // The game object is told only when the overall visibility flips. OnShow or OnHide below
    // depends on notify alone and so can run without a flip.
    if (IsVisible() != wasVisible)
    {
        auto render = std::make_unique<GameMsgWrapper<SetObjectRender>>(m_record.objectID);
        render->msg.isRendering = IsVisible();
        Post(KYN_INTERFACE_GAMEOBJ, kUIPriority, std::move(render));
    }
    if (notify)
    {
        if (IsVisible())
            OnShow();
        else
            OnHide();
    }
}

// Acts on the two nodes only: the hide bits stay as they are and the game object is not told.
void QMBaseObject::SetRenderNodesCulled(bool show)
{
    if (m_record.sceneRoot)
        m_record.sceneRoot->SetAppCulled(!show);
    if (m_editorNode)
        m_editorNode->SetAppCulled(!show);
}

void QMBaseObject::SetPlaceHoldersVisible(bool show)
{
    GameMsgWrapper<QMPlaceholderToggle> toggle(m_record.objectID);
    toggle.msg.show = show;
    SendToObject(toggle);
}

void QMBaseObject::OnEditorShutdown()
{
    if (m_smashable)
        DeleteFromGameObjects();
}

namespace
{
// 7085 and 7086 carry the same fields.
template <typename Edit> bool ReadEdit(const BaseMessage& message, QMObjectEdit& edit)
{
    // The message ID is what vouches for the type, so it must match before the cast below.
    if (message.msgID != Edit::kID)
        return false;
    const Edit& fields = static_cast<const Edit&>(message);
    // Filled by position, so the order must follow the fields of QMObjectEdit. Many of them share
    // a type, and a swapped pair could still compile.
    edit = {fields.position,    fields.unused1,      fields.angleX, fields.angleY,
            fields.angleZ,      fields.scaleChange,  fields.name,   fields.wanderRadius,
            fields.aggroRadius, fields.tetherRadius, fields.script, fields.currency};
    return true;
}
} // namespace

bool QMObjectEdit::Read(const BaseMessage& message, QMObjectEdit& edit)
{
    // The second type is tried only when the first does not match; with neither, the edit is left
    // untouched.
    return ReadEdit<QMMsg7085>(message, edit) || ReadEdit<QMMsg7086>(message, edit);
}

// The position is absolute, but the angles and the scale are changes added to what the object has
// now. Applying the same message twice therefore turns and scales twice.
void QMBaseObject::ApplyObjectEdit(const BaseMessage& message)
{
    QMObjectEdit edit;
    if (!QMObjectEdit::Read(message, edit))
        return;
    TranslateObject(edit.position, edit.unused);
    RotateObject(edit.angleX, edit.angleY, edit.angleZ);
    ScaleObject(edit.scaleChange);
}

// Relies on the order of the kind constants: each kind numbered above kParticle counts as a
// marker, so the number given to a new kind decides how it is treated here.
bool QMBaseObject::IsMarkerObject() const
{
    return HasStateFlag(kMarkerFlag) || HasStateFlag(kNetworkSpawnerFlag) ||
           m_record.kind > QMObjectKind::kParticle;
}

// Refuses a name that is already there. RemoveGroup depends on this, since it erases only the
// first match.
bool QMBaseObject::AddGroup(const std::string& name)
{
    if (IsInGroup(name))
        return false;
    m_groups.push_back(name);
    return true;
}

bool QMBaseObject::RemoveGroup(const std::string& name)
{
    const auto found = std::find(m_groups.begin(), m_groups.end(), name);
    if (found == m_groups.end())
        return false;
    m_groups.erase(found);
    return true;
}

bool QMBaseObject::IsInGroup(const std::string& name) const
{
    return std::find(m_groups.begin(), m_groups.end(), name) != m_groups.end();
}

// Narrows a list to the groups this object shares: "a, b" against an object in "b, c" leaves "b".
// An empty list is taken as a start and is filled with this object's groups.
void QMBaseObject::IntersectGroups(std::vector<std::string>& names) const
{
    if (names.empty())
    {
        names = m_groups;
        return;
    }
    std::erase_if(names, [this](const std::string& name) { return !IsInGroup(name); });
}

// Builds texts such as "12 : Rock (Root) (enemy/npc) (trigger)". The kind suffixes bring their own
// leading space, so none is added before them.
std::string QMBaseObject::GetDisplayName() const
{
    std::string name = std::to_string(m_record.templateID) + " : " + QMNarrowText(GetObjectName()) + " (" +
                       (m_record.sceneRoot ? m_record.sceneRoot->GetName() : std::string()) + ")" +
                       QMObjectKind::Suffix(m_record.kind);
    if (m_smashable)
        name += " (smashable)";
    if (m_blockingVolume)
        name += " (blocking volume)";
    if (HasTrigger())
        name += " (trigger)";
    return name;
}

void QMBaseObject::UpdateObjectInfoUI()
{
    // Tested first because the rest is costly for something run after each move, turn or scale: it
    // looks up a database row and asks for the object's components.
    if (QMObjectUISuppressed())
        return;
    auto info = std::make_unique<UISetObjectInfo>();
    info->name = GetDisplayName();
    info->positionX = m_record.position.x;
    info->positionY = m_record.position.y;
    info->positionZ = m_record.position.z;
    GetPanelAngles(info->rotationY, info->rotationX, info->rotationZ);
    info->scale = m_record.scale;
    info->canBePathed = CanBePathed();
    info->pathName = m_attachedPathName;
    info->atPathStart = m_startWaypoint == m_currentWaypoint;
    Post(KYN_INTERFACE_UI, kUIPriority, std::move(info));
    ShowObjectSpecTab();
    QueryObjectComponentInfo();
}

void QMBaseObject::QueryObjectComponentInfo()
{
    auto options = std::make_unique<UIInitOptionsComboBox>();
    options->objectID = m_record.objectID;
    KYNMsg5025 components;
    components.templateID = m_record.templateID;
    if (Send(KYN_INTERFACE_GAMEOBJ, components))
    {
        // Both cases write under the same number, so only one path option can be offered. If the
        // component query is not answered there is none.
        if (components.components.count(25) != 0)
            options->options[25] = "path:";
        else if (CanBePathed())
            options->options[25] = "npc:path:";
    }
    if (m_record.kind == QMObjectKind::kSound)
        options->options[11] = "sound:";
    Post(KYN_INTERFACE_UI, kUIPriority, std::move(options));
}

// --- Configuration ---

std::u16string QMBaseObject::GetObjectName() const
{
    std::u16string name;
    if (const TMapTableColumns* row = ObjectsRow(m_record.templateID))
        GetDBValueWString(row, u"Objects", u"name", name);
    return name;
}

// The flag keeps its former value when the row or its type cannot be read.
void QMBaseObject::CheckBlockingVolume()
{
    std::u16string type;
    if (const TMapTableColumns* row = ObjectsRow(m_record.templateID))
        if (GetDBValueWString(row, u"Objects", u"type", type))
            m_blockingVolume = type == u"BlockingVolume";
}

// Needs both the object's shader to be 5 and the template to have at least one of the listed
// component types. The shader is asked of this object, not of the template passed in, so the two
// should belong together.
bool QMBaseObject::CanBeMadeSmashable(ZIM templateID) const
{
    GameMsgWrapper<GetShaderID> shader(m_record.objectID);
    SendToObject(shader);
    if (shader.msg.shaderID != 5)
        return false;
    KYNMsg5025 components;
    components.templateID = templateID;
    if (!Send(KYN_INTERFACE_GAMEOBJ, components))
        return false;
    for (int32_t type : {3, 1, 40, 47, 48})
        if (components.components.count(type) != 0)
            return true;
    return false;
}

bool QMBaseObject::CanBePathed() const
{
    GameMsgWrapper<QMGetWantsPath> wants(m_record.objectID);
    SendToObject(wants);
    return wants.msg.wantsPath || m_record.kind == QMObjectKind::kEnemy ||
           m_record.kind == QMObjectKind::kNpc;
}

// Takes over only the keys that the config itself lists as custom. Former entries are cleared
// first, so a config without a list leaves none, and a listed key with no value is skipped.
void QMBaseObject::ReadCustomConfigData(const KynNameValue& config)
{
    m_customConfig.Clear();
    if (!config.HasKey(u"custom_config_names"))
        return;
    for (const std::u16string& key : Split(config.GetWString(u"custom_config_names"), kCustomNameSeparator))
    {
        const KynTypedValue* value = nullptr;
        if (!key.empty() && config.Find(key, value))
            m_customConfig.SetValue(key, *value);
    }
}

// The counterpart of ReadCustomConfigData, which splits this text again. Each name is added with a
// separator behind it, and the last separator is then removed.
std::u16string QMBaseObject::GetCustomConfigNames() const
{
    std::u16string names;
    for (const auto& [key, value] : m_customConfig.GetEntries())
    {
        names += key;
        names += kCustomNameSeparator;
    }
    if (!names.empty())
        names.pop_back();
    return names;
}

// Reads a field only if its key is present, so an incomplete config leaves the other members at
// their former values. A null config changes nothing.
void QMBaseObject::InitFromConfigData(const KynNameValue* config)
{
    if (config == nullptr)
        return;
    ReadCustomConfigData(*config);
    if (CanBeMadeSmashable(m_record.templateID))
    {
        // A stored choice wins; only without one is the object itself asked.
        if (config->HasKey(u"is_smashable"))
        {
            m_smashable = config->GetBool(u"is_smashable");
        }
        else
        {
            GameMsgWrapper<IsObjectSmashable> smashable(m_record.objectID);
            SendToObject(smashable);
            m_smashable = smashable.msg.smashable;
        }
    }
    CheckBlockingVolume();
    // Saved group texts end with a semicolon: "a;b;" splits into "a", "b" and an empty piece,
    // which must not become a group.
    if (config->HasKey(u"groupID"))
        for (const std::string& group : Split(QMNarrowText(config->GetWString(u"groupID")), ';'))
            if (!group.empty())
                AddGroup(group);
    if (config->HasKey(u"attached_path"))
        SetAttachedPath(config->GetWString(u"attached_path"), false, false);
    // Must follow SetAttachedPath, which sets both waypoints back to 0 when it changes the path.
    if (config->HasKey(u"attached_path_start"))
        m_startWaypoint = m_currentWaypoint = config->GetUInt32(u"attached_path_start");
    if (config->HasKey(u"trigger_id"))
        ParseTriggerText(config->GetWString(u"trigger_id"));
    if (config->HasKey(u"subkey"))
        m_subkey = config->GetUInt64(u"subkey");
    if (config->HasKey(u"dropeffect"))
        m_dropEffect = config->GetBool(u"dropeffect");
    if (config->HasKey(u"placeholder_transform_flags"))
        m_record.placeholderTransformFlags = config->GetUInt32(u"placeholder_transform_flags");
    if (config->HasKey(u"is_network_spawner"))
    {
        m_networkSpawner = true;
        if (config->HasKey(u"spawner_node_id"))
            m_spawnerNodeID = config->GetInt32(u"spawner_node_id");
        if (config->HasKey(u"spawner_name"))
        {
            m_spawnerName = config->GetWString(u"spawner_name");
            // As a spawner path this sets only m_spawnerPath, so a path attached above stays
            // attached.
            SetAttachedPath(m_spawnerName, false, true);
        }
    }
    if (config->HasKey(u"force_object_spawner"))
        m_forceSpawner = config->GetBool(u"force_object_spawner");

    GameMsgWrapper<QMAttributesPull> pull(m_record.objectID);
    pull.msg.pullType = QMPullType::UI;
    SendToObject(pull);
    // GetLoadObjectMessage uses the same condition to decide whether the object is saved as a
    // spawner, so the two have to be changed together. It comes last because it needs the flags
    // read above.
    if (pull.msg.wantsSpawned || m_record.kind == QMObjectKind::kEnemy ||
        m_record.kind == QMObjectKind::kNpc || m_networkSpawner || m_forceSpawner)
    {
        AddSpawnerComponent(nullptr);
    }
}

// Writes the object's whole state into a load message. A copy stops before the trigger, spawner
// template and network spawner steps, so it keeps the object's own template and refers to no
// trigger through this method's own keys.
void QMBaseObject::GetLoadObjectMessage(ResMgrLoadObjectMsg& message, bool forCopy)
{
    NiPoint3 position = m_record.position;
    NiQuaternion rotation = m_record.rotation;
    // An object on a path is written at its start waypoint, not at the waypoint it was last
    // stepped to. If that waypoint does not exist, the record's placement is kept.
    if (m_attachedPath != nullptr)
    {
        if (const LevelPathWaypoint* start = m_attachedPath->GetWaypoint(m_startWaypoint))
        {
            position = start->GetPosition();
            rotation = start->GetRotation();
        }
    }
    rotation.Normalize();
    message.objectID = m_record.objectID;
    message.templateID = m_record.templateID;
    message.glomID = static_cast<int32_t>(m_glomID);
    message.position = position;
    // The array holds x, y, z and then w, so w goes in last.
    message.rotation[0] = rotation.m_fX;
    message.rotation[1] = rotation.m_fY;
    message.rotation[2] = rotation.m_fZ;
    message.rotation[3] = rotation.m_fW;
    message.scale = SceneRootScale();
    message.loadKind = m_record.kind;
    message.flag1 = 1;

    KynNameValue& config = message.configData;
    m_customConfig.CopyInto(config);
    config.SetWString(u"custom_config_names", GetCustomConfigNames());
    GameMsgWrapper<QMAttributesPull> pull(m_record.objectID);
    pull.msg.pullType = forCopy ? QMPullType::COPY : QMPullType::SAVE;
    SendToObject(pull);
    pull.msg.attributes.CopyInto(config);
    // A surface type of 0 is left out of the config instead of being stored.
    if (config.HasKey(u"surfaceType") && config.GetInt32(u"surfaceType") == 0)
        config.Remove(u"surfaceType");
    if (m_forceSpawner)
        config.SetBool(u"force_object_spawner", true);
    // Not final yet: a trigger can still turn the object into a spawner further down.
    bool needsSpawner = pull.msg.wantsSpawned || m_record.kind == QMObjectKind::kEnemy ||
                        m_record.kind == QMObjectKind::kNpc || m_networkSpawner || m_forceSpawner;
    if (!m_groups.empty())
    {
        std::string groups;
        for (const std::string& group : m_groups)
            groups += group + ";";
        config.SetWString(u"groupID", QMWidenText(groups));
    }
    if (!m_attachedPathName.empty())
    {
        config.SetWString(u"attached_path", m_attachedPathName);
        config.SetUInt32(u"attached_path_start", m_startWaypoint);
    }
    if (m_subkey != 0)
        config.SetUInt64(u"subkey", m_subkey);
    if (CanBeMadeSmashable(m_record.templateID))
    {
        config.SetBool(u"is_smashable", m_smashable);
        config.SetInt32(u"template", -1);
    }
    if (needsSpawner)
    {
        // Only a missing time gets the default, which the world config may set and which is 25
        // seconds otherwise.
        if (!config.HasKey(u"respawn"))
            config.SetFloat(u"respawn", KynWorldUtils::GetWorldConfigValue(u"defaultrespawntime", 25.0f));
        // Read as seconds and stored again under the same key. A negative time becomes the largest
        // 32-bit value; otherwise 25.0 becomes 25000 milliseconds, except for a network spawner,
        // which keeps the seconds.
        const float seconds = config.GetFloat(u"respawn");
        if (seconds < 0.0f)
            config.SetUInt32(u"respawn", 0xFFFFFFFFu);
        else if (!m_networkSpawner)
            config.SetUInt32(u"respawn", static_cast<uint32_t>(seconds * 1000.0f));
    }
    // One flag stands for five keys here, while InitFromConfigData restores it from the first
    // alone.
    if (m_dropEffect)
        for (const char16_t* key : {u"dropeffect", u"dropeffect.moveable", u"dropeffect.lastforever",
                                    u"dropeffect_static", u"render_BRIK_Translate"})
            config.SetBool(key, true);
    if (forCopy)
        return;
    if (HasTrigger() && !IsNoScene(m_triggerScene))
    {
        // Set after the respawn step, so an object that is a spawner only because of its trigger
        // is given no respawn time here.
        needsSpawner = true;
        config.SetWString(u"trigger_id", FormatTriggerText(m_triggerScene, m_triggerID));
    }
    if (needsSpawner)
    {
        // The saved record is a spawner, so the object's own template moves to "spawntemplate",
        // which tells what is to be spawned.
        message.templateID = kSpawnerTemplate;
        config.SetInt32(u"spawntemplate", m_record.templateID);
    }
    if (m_networkSpawner)
    {
        config.SetBool(u"is_network_spawner", true);
        if (m_spawnerNodeID != -1)
            config.SetInt32(u"spawner_node_id", m_spawnerNodeID);
        if (!m_spawnerName.empty())
            config.SetWString(u"spawner_name", m_spawnerName);
        // Comes last so that the waypoint's settings receive the finished config, with the trigger
        // and spawner keys in it.
        const KynNameValue copy = config;
        CopySpawnerNodeConfig(copy);
    }
}

void QMBaseObject::PushCustomConfigDataUI() const
{
    if (QMObjectUISuppressed())
        return;
    auto show = std::make_unique<UISetCustomConfigDataMsg>();
    show->configData = m_customConfig;
    Send(KYN_INTERFACE_UI, *show);
}

// Until the object accepts the component, the unique_ptr still owns it and destroys it on the
// early return. On success the returned pointer is only for use, not for deleting.
template <typename Component> Component* QMBaseObject::AddComponent(std::unique_ptr<Component> component)
{
    GameMsgWrapper<AddComponentToObject> add(m_record.objectID);
    add.msg.component = component.get();
    if (!SendToObject(add))
        return nullptr;
    // The object owns the component from here on.
    return component.release();
}

bool QMBaseObject::HasComponent(int32_t type) const
{
    GameMsgWrapper<HasComponentType> has(m_record.objectID);
    has.msg.iComponent = type;
    SendToObject(has);
    return has.msg.bHasComponent;
}

namespace
{
// Addresses one component rather than the object. A component added during a push was not there
// when the object-wide message went out, so it gets the attributes this way.
void PushDirectly(KYNComponent* component, const KynNameValue& attributes)
{
    QMAttributesPush push;
    push.attributes = attributes;
    component->iSendMessage(push);
}
} // namespace

// Adds at most one spawner. If one exists already the attributes are not pushed again, because the
// object-wide push has covered it.
void QMBaseObject::AddSpawnerComponent(const KynNameValue* push)
{
    if (HasComponent(KYNSpawnerComponent::kComponentType))
        return;
    KYNSpawnerComponent* added = AddComponent(std::make_unique<KYNSpawnerComponent>());
    if (added != nullptr && push != nullptr)
        PushDirectly(added, *push);
}

// The object's components receive the attributes first, then the two switches that the object
// keeps itself are read. Their presence forces a refresh of the controls, whatever the components
// answered.
void QMBaseObject::PushAttributesToComponents(const KynNameValue& attributes, bool& refreshControls)
{
    GameMsgWrapper<QMAttributesPush> push(m_record.objectID);
    push.msg.attributes = attributes;
    SendToObject(push);
    refreshControls = push.msg.needsControlRefresh;
    if (attributes.HasKey(u"is_smashable"))
    {
        m_smashable = attributes.GetBool(u"is_smashable");
        refreshControls = true;
        // Switching smashable off clears only the flag: the component stays, and this test keeps a
        // second one from being added when it is switched on again.
        if (m_smashable && !HasComponent(KYNDestroyableComponent::kComponentType))
        {
            if (KYNDestroyableComponent* added =
                    AddComponent(std::make_unique<KYNDestroyableComponent>(m_record.templateID, true)))
            {
                GameMsgWrapper<SetFaction> faction(m_record.objectID);
                faction.msg.faction = 6;
                SendToObject(faction);
                PushDirectly(added, attributes);
            }
        }
    }
    if (attributes.HasKey(u"force_object_spawner"))
    {
        m_forceSpawner = attributes.GetBool(u"force_object_spawner");
        refreshControls = true;
        if (m_forceSpawner)
            AddSpawnerComponent(&attributes);
    }
}

// The controls of the components come first, then the object's own two. GetComponentAttributes
// supplies values for the same keys under the same condition, so a control added here needs its
// value there.
void QMBaseObject::GetComponentControls(QMControlManager& controls)
{
    GameMsgWrapper<QMControlsPull> pull(m_record.objectID);
    pull.msg.controls = &controls;
    SendToObject(pull);
    controls.AddBoolControl(u"Object", u"force_object_spawner", u"Force Object to be a spawner");
    if (CanBeMadeSmashable(m_record.templateID))
        controls.AddBoolControl(u"Smashable", u"is_smashable", u"Make Smashable");
}

void QMBaseObject::GetComponentAttributes(KynNameValue& out)
{
    GameMsgWrapper<QMAttributesPull> pull(m_record.objectID);
    pull.msg.pullType = QMPullType::UI;
    SendToObject(pull);
    pull.msg.attributes.CopyInto(out);
    out.SetBool(u"force_object_spawner", m_forceSpawner);
    if (CanBeMadeSmashable(m_record.templateID))
        out.SetBool(u"is_smashable", m_smashable);
}

// Writes the record under a newly requested ID instead of the object's present one, which stays
// unchanged.
bool QMBaseObject::SaveObject(FILE* file, const ResMgrLoadObjectMsg& message)
{
    KYNGetNewObjectIDMsg newID;
    newID.kind = 3;
    Send(KYN_INTERFACE_GAMEOBJ, newID);
    return SceneRecordWriter::WriteObject(file, newID.newID, message);
}

void QMBaseObject::CopySpawnerNodeConfig(const KynNameValue& config)
{
    // Without a network spawner, a path and an existing node there is no waypoint, and the config
    // is not copied.
    if (LevelPathWaypoint* waypoint = SpawnerWaypoint())
        config.CopyInto(waypoint->GetSpawnerSettings());
}

// --- Paths ---

void QMBaseObject::SetAttachedPath(const std::u16string& name, bool showIndicators, bool asSpawner)
{
    // Naming the path that is attached already returns here, which keeps the waypoints where they
    // are.
    if (name == m_attachedPathName)
        return;
    if (m_attachedPath != nullptr && showIndicators)
        m_attachedPath->ShowDirectionIndicators(false);
    // The attached path is dropped before the new one is looked up, so an empty or unknown name
    // leaves the object without a path. A spawner path leaves the attached one and its waypoints
    // alone.
    if (!asSpawner)
    {
        m_attachedPath = nullptr;
        m_attachedPathName.clear();
        m_startWaypoint = m_currentWaypoint = 0;
    }
    if (name.empty())
        return;
    LevelGetPathByNameMsg find;
    find.name = name;
    Send(KYN_INTERFACE_LEVEL, find);
    if (find.path == nullptr)
        return;
    LevelPath* path = find.path;
    if (asSpawner)
    {
        m_spawnerPath = path;
        return;
    }
    m_attachedPath = path;
    m_attachedPathName = name;
    if (showIndicators)
        m_attachedPath->ShowDirectionIndicators(true);
}

void QMBaseObject::StepAttachedWaypoint(int32_t step)
{
    if (m_attachedPath == nullptr)
        return;
    const int64_t count = m_attachedPath->GetWaypointCount();
    if (count < 2)
    {
        m_currentWaypoint = 0;
    }
    else
    {
        // The remainder takes the sign of the dividend, so a step back must be signed and then
        // lifted: with 5 waypoints, -1 from index 0 gives -1 and then 4, while +1 from index 4
        // gives 0.
        const int64_t next = (static_cast<int64_t>(m_currentWaypoint) + step) % count;
        m_currentWaypoint = static_cast<uint32_t>(next < 0 ? next + count : next);
    }
    MoveToCurrentWaypoint();
}

void QMBaseObject::SetAttachedStartToCurrent()
{
    m_startWaypoint = m_currentWaypoint;
    UpdateObjectInfoUI();
}

void QMBaseObject::MoveToCurrentWaypoint()
{
    if (m_attachedPath == nullptr)
        return;
    if (const LevelPathWaypoint* waypoint = m_attachedPath->GetWaypoint(m_currentWaypoint))
    {
        // Copied before the move, so that nothing the move sets off can alter it first.
        const NiQuaternion rotation = waypoint->GetRotation();
        TranslateObject(waypoint->GetPosition());
        SetRotation(rotation);
    }
}

// Keeps both waypoint numbers on the same waypoints after the path was edited: from index 2 with a
// change of -1, number 3 becomes 2 and number 1 stays. A change of 0 is a special case that sends
// the affected numbers back to 0.
void QMBaseObject::OnWaypointsShifted(uint32_t index, int32_t change)
{
    for (uint32_t* waypoint : {&m_startWaypoint, &m_currentWaypoint})
        if (*waypoint >= index)
            *waypoint = change != 0 ? static_cast<uint32_t>(static_cast<int64_t>(*waypoint) + change) : 0;
}

void QMBaseObject::ApplyTransformToWaypoints(bool position, bool rotation, bool all)
{
    if (m_attachedPath == nullptr || !m_record.sceneRoot)
        return;
    // Taken from the scene root, not from the record, so the waypoints get the placement that the
    // scene really has.
    const NiPoint3 translation = m_record.sceneRoot->GetTranslate();
    NiQuaternion turn;
    m_record.sceneRoot->GetRotate(turn);
    turn.Normalize();
    const auto apply = [&](LevelPathWaypoint& waypoint)
    {
        if (position)
            waypoint.SetPosition(translation);
        if (rotation)
            waypoint.SetRotation(turn);
    };
    if (all)
    {
        // No null check is needed here, as the index stays below the count. The current waypoint
        // below is checked, since its number may lie outside the path.
        for (uint32_t index = 0; index < m_attachedPath->GetWaypointCount(); ++index)
            apply(*m_attachedPath->GetWaypoint(index));
    }
    else if (LevelPathWaypoint* current = m_attachedPath->GetWaypoint(m_currentWaypoint))
    {
        apply(*current);
    }
    // The line is rebuilt once after all waypoints are set, not once for each.
    if (position)
        m_attachedPath->UpdatePathLine();
}

// Appends to the list, so the paths of several objects can be gathered in one. A path is listed
// twice if the object reports its attached path as well.
void QMBaseObject::GetAssociatedPaths(std::list<const LevelPath*>& paths) const
{
    GameMsgWrapper<QMGetAssociatedPaths> ask(m_record.objectID);
    SendToObject(ask);
    paths.insert(paths.end(), ask.msg.paths.begin(), ask.msg.paths.end());
    if (m_attachedPath != nullptr)
        paths.push_back(m_attachedPath);
}

// --- Triggers ---

std::u16string QMBaseObject::FormatTriggerText(int64_t sceneID, int32_t triggerID)
{
    // Scene first, then trigger: scene 3 and trigger 12 give "3:12", which ParseTriggerText reads
    // back.
    return QMWidenText(std::to_string(sceneID) + ":" + std::to_string(triggerID));
}

// "3:12" sets scene 3 and trigger 12. With "3" or "3:x" the trigger becomes -1 and the scene keeps
// its value. The text is stored as it came in both cases, and fields after the second are ignored.
void QMBaseObject::ParseTriggerText(const std::u16string& text)
{
    m_triggerText = text;
    const std::vector<std::u16string> fields = Split(text, u':');
    int64_t scene = 0, trigger = 0;
    // A text without both fields names no trigger: nothing past its end is read.
    if (fields.size() < 2 || !ParseDecimal(fields[0], INT32_MIN, INT32_MAX, scene) ||
        !ParseDecimal(fields[1], INT32_MIN, INT32_MAX, trigger))
    {
        m_triggerID = -1;
        return;
    }
    m_triggerScene = scene;
    m_triggerID = static_cast<int32_t>(trigger);
}

// A value that means no scene is ignored, so a known scene cannot be lost through this call.
void QMBaseObject::SetTriggerScene(int64_t sceneID)
{
    if (IsNoScene(sceneID))
        return;
    m_triggerScene = sceneID;
}

// Only numbers from 1 up are accepted. The old trigger must be deleted before the new number is
// stored, because DeleteTrigger finds it by the number still held.
void QMBaseObject::SetTriggerId(int32_t id)
{
    if (id <= 0)
        return;
    if (HasTrigger())
        DeleteTrigger();
    m_triggerID = id;
}

// Removes the trigger from the level as well as from this object. Without a scene or a positive
// number nothing is sent and the members stay as they are.
void QMBaseObject::DeleteTrigger()
{
    if (IsNoScene(m_triggerScene) || m_triggerID <= 0)
        return;
    LevelMsg7230 remove;
    remove.sceneID = static_cast<uint64_t>(m_triggerScene);
    remove.triggerID = m_triggerID;
    Send(KYN_INTERFACE_LEVEL, remove);
    m_triggerID = -1;
}

// Copies the trigger's data into another scene and returns the number it has there, or -1. The
// object's own scene and trigger number are not changed here, so the caller has to store the new
// ones.
int32_t QMBaseObject::SceneTransferTriggerData(int64_t newScene)
{
    if (!HasTrigger() || IsNoScene(m_triggerScene))
        return -1;
    int32_t newID = -1;
    LevelMsg7228 find;
    find.sceneID = static_cast<uint64_t>(m_triggerScene);
    find.triggerID = m_triggerID;
    if (Send(KYN_INTERFACE_LEVEL, find) && find.trigger != nullptr)
    {
        LevelSceneTransferTriggerDataMsg transfer;
        transfer.sceneID = static_cast<uint64_t>(newScene);
        transfer.trigger = find.trigger;
        Send(KYN_INTERFACE_LEVEL, transfer);
        // A number of 0 counts as no new trigger and is reported as -1.
        if (transfer.triggerID != 0)
            newID = transfer.triggerID;
    }
    // The old trigger goes only after the transfer, which works from a pointer to it.
    LevelMsg7230 remove;
    remove.sceneID = static_cast<uint64_t>(m_triggerScene);
    remove.triggerID = m_triggerID;
    Send(KYN_INTERFACE_LEVEL, remove);
    return newID;
}
