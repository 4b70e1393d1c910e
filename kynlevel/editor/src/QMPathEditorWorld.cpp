// The path editor in the world: the objects that preview spawner networks, the camera path tools on the
// editor and cinematic cameras, and dragging waypoints with the mouse.
#include "kynlevel/editor/QMPathEditor.h"

#include "QMPathEditorParts.h"
#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/SetPosition.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMMsg7110.h"
#include "kynlevel/QMMsg7208.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"
#include "kynutil/KynWorldUtils.h"

#include <algorithm>
#include <memory>

namespace
{
// Puts spawner network previews into the world, copies poses between camera waypoints and the
// editor camera, and turns mouse movement into waypoint changes. CreateNodeObject records each
// preview's id so that later calls can delete or move the object. A drag runs from StartDrag,
// which fills m_drag, through DragUpdate to EndDrag, which clears its path; IsDragging and
// SnapsToGround work out their answers from m_drag, the current function and, for snapping, the
// shift key and rotation axis.
constexpr int32_t kEndReturn = 0;
constexpr int32_t kEndWait = 1;
constexpr float kDeletePriority = 1.0f;
constexpr uint32_t kRelativeHeightsFlag = 0;

using namespace QMPathEditorParts;

void PostDelete(KYNOBJID id)
{
    auto remove = std::make_unique<DeleteObjectMsg>();
    remove->objectID = id;
    Post(KYN_INTERFACE_GAMEOBJ, kDeletePriority, std::move(remove));
}

// The object editor's type for the template; -1 while nothing answers.
int32_t EditorTypeOf(int32_t templateID)
{
    QMMsg7110 ask;
    ask.templateID = templateID;
    ask.value = -1;
    Send(KYN_INTERFACE_LEVEL, ask);
    return ask.value;
}

// Keeps each path once, in the order first met, so that a path with several moved waypoints is
// handled once: waypoints on A, A and B give A, B.
void AddOnce(std::vector<LevelPath*>& paths, LevelPath* path)
{
    if (std::find(paths.begin(), paths.end(), path) == paths.end())
        paths.push_back(path);
}
} // namespace

void QMPathEditor::CreateNodeObject(LevelPath& path, uint32_t node, int32_t templateID, int32_t editorType)
{
    LevelPathWaypoint& waypoint = *path.GetWaypoint(node);
    const KYNOBJID id = GetUniqueID(templateID);
    // Both lists need the id: a template change deletes through the path's list, while dragging
    // and RemoveSpawnerNetworkObjectsForAllNodes go through the waypoint's.
    path.GetNetworkPreviewObjects().push_back(id);
    waypoint.GetPreviewObjects().push_back(id);
    ResMgrLoadObjectMsg load;
    load.templateID = templateID;
    // A world-editor object, as every object the editor loads.
    load.flag1 = 1;
    load.loadKind = editorType;
    load.objectID = id;
    load.position = waypoint.GetPosition();
    const NiQuaternion& rotation = waypoint.GetRotation();
    load.rotation[0] = rotation.GetX();
    load.rotation[1] = rotation.GetY();
    load.rotation[2] = rotation.GetZ();
    load.rotation[3] = rotation.GetW();
    // The waypoint's settings go in before the editor's three keys; assigned afterwards, they
    // would replace those keys.
    load.configData = waypoint.GetSpawnerSettings();
    load.configData.SetBool(u"is_network_spawner", true);
    load.configData.SetInt32(u"spawner_node_id", static_cast<int32_t>(node));
    load.configData.SetWString(u"spawner_name", path.GetName());
    Send(KYN_INTERFACE_RESMGR, load);
}

void QMPathEditor::WaypointLoadNetworkObjectsFromZIM(int32_t templateID)
{
    if (m_current == nullptr)
        return;
    std::vector<KYNOBJID>& listed = m_current->GetNetworkPreviewObjects();
    for (KYNOBJID id : listed)
        PostDelete(id);
    // This is a reference to the path's own list, to which CreateNodeObject adds, so it must be
    // cleared before the loop or the new ids would be lost.
    listed.clear();
    const int32_t editorType = EditorTypeOf(templateID);
    // The old settings belonged to the old template: a new template starts every node afresh, so its
    // objects carry only the editor's own keys.
    for (uint32_t node = 0; node < m_current->GetWaypointCount(); ++node)
    {
        m_current->GetWaypoint(node)->GetSpawnerSettings().Clear();
        m_current->GetWaypoint(node)->GetPreviewObjects().clear();
        CreateNodeObject(*m_current, node, templateID, editorType);
    }
}

// Keeps each node's stored settings, unlike a template change. Nothing is deleted here and ids are
// added to whatever the lists hold, so a second call would give each node another object.
void QMPathEditor::WaypointLoadNetworkObjectsForAllNetworks()
{
    LevelMsg7196 networks;
    networks.pathType = LevelPath::PATH_TYPE_SPAWNER_NETWORK;
    if (!Send(KYN_INTERFACE_LEVEL, networks))
        return;
    for (LevelPath* path : networks.paths)
    {
        if (path == nullptr)
            continue;
        const int32_t templateID = path->GetSpawnTemplate();
        const int32_t editorType = EditorTypeOf(templateID);
        for (uint32_t node = 0; node < path->GetWaypointCount(); ++node)
            CreateNodeObject(*path, node, templateID, editorType);
    }
}

void QMPathEditor::RemoveSpawnerNetworkObjectsForAllNodes()
{
    if (m_current == nullptr)
        return;
    for (LevelPathWaypoint& node : m_current->GetWaypoints())
    {
        for (KYNOBJID id : node.GetPreviewObjects())
            PostDelete(id);
        node.GetPreviewObjects().clear();
    }
}

// Leaves the waypoints' lists alone; dropping the ids there is up to the caller.
void QMPathEditor::RemoveSpawnerNetworkObjectsForOneNode(std::vector<KYNOBJID> objectIDs)
{
    for (KYNOBJID id : objectIDs)
        PostDelete(id);
}

bool QMPathEditor::CameraPathCycle(int32_t step)
{
    if (!m_active || m_pathType != LevelPath::PATH_TYPE_CAMERA || step == 0)
        return false;
    // Read before ClearSelection, which empties the selection this reference comes from.
    const LevelPathWaypointRef first = GetFirstSelectedWaypoint();
    const bool firstValid = first.path != nullptr && first.path->IsValidWaypointRef(first);
    ClearSelection();
    LevelPathWaypointRef target;
    if (m_current != nullptr && m_current->GetWaypointCount() > 0)
    {
        // The step counts from the selected waypoint if that lies on the current path. Otherwise
        // the cycle enters the current path at waypoint 0, whatever the step.
        const uint32_t index =
            firstValid && first.path == m_current ? m_current->WrapWaypointIndex(step, first.index) : 0;
        target = m_current->MakeWaypointRef(index);
    }
    else if (firstValid)
        target = first.path->MakeWaypointRef(first.path->WrapWaypointIndex(step, first.index));
    else
        return false;
    SelectWaypoint(target);
    const LevelPathWaypoint* waypoint = WaypointOf(target);
    if (waypoint == nullptr)
        return false;
    NiMatrix3 rotation;
    waypoint->GetRotation().ToRotation(rotation);
    CameraMsg3056 place;
    place.cameraIndex = kEditorCamera;
    place.position = waypoint->GetPosition();
    // The waypoint's matrix holds forward in column 0, up in column 1 and right in column 2.
    place.forward = rotation.GetCol(0);
    place.right = rotation.GetCol(2);
    place.up = rotation.GetCol(1);
    if (!Send(KYN_INTERFACE_CAMERA, place))
        return false;
    CameraMsg3061 view;
    view.cameraIndex = kEditorCamera;
    // Waypoints store the vertical field of view and the camera takes the horizontal one;
    // CameraPathUpdateWaypoint converts the other way.
    view.fieldOfView = LevelPath::VerticalFOVToHorizontalFOV(waypoint->GetFieldOfView());
    if (!Send(KYN_INTERFACE_CAMERA, view))
        return false;
    UpdateWaypointUI();
    return true;
}

bool QMPathEditor::CameraPathUpdateWaypoint()
{
    if (!m_active || m_pathType != LevelPath::PATH_TYPE_CAMERA || m_selection.empty())
        return false;
    // Both camera queries come before the first write, so a failed one leaves the waypoints as
    // they were.
    CameraGetTransformMsg transform;
    transform.cameraIndex = kEditorCamera;
    if (!Send(KYN_INTERFACE_CAMERA, transform))
        return false;
    CameraMsg3030 view;
    view.cameraIndex = kEditorCamera;
    if (!Send(KYN_INTERFACE_CAMERA, view))
        return false;
    NiQuaternion rotation;
    rotation.FromRotation(transform.transform.m_Rotate);
    rotation.Normalize();
    const float fieldOfView = LevelPath::HorizontalFOVToVerticalFOV(view.fieldOfView);
    for (const LevelPathWaypointRef& ref : m_selection)
    {
        LevelPathWaypoint* waypoint = WaypointOf(ref);
        if (waypoint == nullptr)
            continue;
        waypoint->SetPosition(transform.transform.m_Translate);
        waypoint->SetRotation(rotation);
        waypoint->SetFieldOfView(fieldOfView);
        Editable(ref)->UpdatePathLine();
    }
    SetZoneUnsavedIf(true);
    return true;
}

bool QMPathEditor::AddCameraWaypoint()
{
    if (!m_active || m_pathType != LevelPath::PATH_TYPE_CAMERA || m_current == nullptr)
        return false;
    ClearHover();
    // The camera's pose is copied to the whole selection below, so only the new waypoint may be in
    // it; others would be moved to the camera as well.
    ClearSelection();
    // The origin is a starting value that CameraPathUpdateWaypoint replaces with the camera's
    // position. If the camera does not answer, the waypoint stays there.
    m_current->AddWaypoint(NiPoint3(0.0f, 0.0f, 0.0f));
    SelectWaypoint(m_current->MakeWaypointRef(m_current->GetWaypointCount() - 1));
    CameraPathUpdateWaypoint();
    UpdateWaypointUI();
    UpdatePathTime();
    return true;
}

// Tests the path's own type and not m_pathType, and does not need the tool to be active. The
// camera is created before it is told to play the path, which it gets by name.
bool QMPathEditor::PreviewCameraPath()
{
    if (m_current == nullptr || m_current->GetType() != LevelPath::PATH_TYPE_CAMERA)
        return false;
    CameraCreateMsg create;
    create.cameraIndex = kCinematicCamera;
    Send(KYN_INTERFACE_CAMERA, create);
    CameraPlayCinematicMsg play;
    play.cameraIndex = kCinematicCamera;
    play.pathName = m_current->GetName();
    play.leadIn = 1.0f;
    play.endBehavior = QMModifierKeys::alt ? kEndWait : kEndReturn;
    Send(KYN_INTERFACE_CAMERA, play);
    return true;
}

bool QMPathEditor::IsDragging() const
{
    return (m_function == kFunctionEdit || m_function == kFunctionRotate) && m_drag.path != nullptr &&
           m_drag.path->IsValidWaypointRef(m_drag);
}

// Holding shift suspends snapping. A selected waypoint being rotated snaps only about the Y axis;
// an unselected one depends on the path's flag and shift alone.
bool QMPathEditor::SnapsToGround() const
{
    if (!IsDragging())
        return false;
    const bool relative = m_drag.path->TestFlag(kRelativeHeightsFlag) && !QMModifierKeys::shift;
    const LevelPathWaypoint* dragged = m_drag.path->GetWaypoint(m_drag.index);
    if (m_function == kFunctionRotate && dragged->IsSelected())
        return relative && m_rotationAxis == kAxisY;
    return relative;
}

void QMPathEditor::StartDrag()
{
    const LevelPathWaypointRef picked = FindNearestWaypoint();
    if (picked.path == nullptr || !picked.path->IsValidWaypointRef(picked))
        return;
    // Set before SnapsToGround is asked, since that relies on IsDragging and would be false
    // without a dragged waypoint.
    m_drag = picked;
    if (SnapsToGround())
    {
        UpdateCursor();
        return;
    }
    // A drag without snapping recentres the cursor as it goes, so the cursor is hidden. The flag
    // lets EndDrag undo this exactly once.
    ShowCursor(false, kCursorHideBit);
    m_dragHidCursor = true;
}

void QMPathEditor::DragUpdate()
{
    if (m_function == kFunctionEdit)
        DragMove();
    else if (m_function == kFunctionRotate)
        DragRotate();
    if (m_drag.path != nullptr && m_drag.path == m_current)
        UpdatePathTime();
}

void QMPathEditor::EndDrag()
{
    // The dragged waypoint may have been removed mid-drag; the cursor the drag hid must come back all the
    // same.
    if (!IsDragging() && !m_dragHidCursor)
        return;
    if (m_dragHidCursor)
    {
        ShowCursor(true, kCursorHideBit);
        m_dragHidCursor = false;
    }
    m_drag.path = nullptr;
    UpdateCursor();
}

// The message identifies a path by its name alone, so unnamed paths are passed over.
void QMPathEditor::PostChangedPaths(const std::vector<LevelPath*>& changed)
{
    for (LevelPath* path : changed)
    {
        if (path->GetName().empty())
            continue;
        auto drag = std::make_unique<QMMsg7208>();
        drag->text = path->GetName();
        Post(KYN_INTERFACE_LEVEL, kObjectEditorPriority, std::move(drag));
    }
}

void QMPathEditor::DragMove()
{
    if (!IsDragging())
        return;
    const bool ctrl = QMModifierKeys::ctrl;
    const bool snap = SnapsToGround();
    const uint8_t axes =
        ctrl ? KynWorldUtils::kDragVertical : (KynWorldUtils::kDragX | KynWorldUtils::kDragZ);
    bool moved = false;
    LevelPath* dragPath = Editable(m_drag);
    std::vector<LevelPathWaypointRef> working;
    // Alt takes the whole path and wins over the selection. Without it, a selected waypoint brings
    // the entire selection along and an unselected one moves alone.
    if (QMModifierKeys::alt)
        for (uint32_t i = 0; i < dragPath->GetWaypointCount(); ++i)
            working.push_back(dragPath->MakeWaypointRef(i));
    else if (dragPath->GetWaypoint(m_drag.index)->IsSelected())
        working = m_selection;
    else
        working.push_back(m_drag);
    std::vector<LevelPath*> changed;
    for (const LevelPathWaypointRef& ref : working)
    {
        LevelPathWaypoint* waypoint = WaypointOf(ref);
        if (waypoint == nullptr)
            continue;
        const NiPoint3 old = waypoint->GetPosition();
        NiPoint3 position = old;
        // A single snapping waypoint is put at the point the mouse ray finds; otherwise
        // DragTranslate shifts each position. If either fails, the waypoint is skipped and does
        // not list its path as changed.
        if (!ctrl && working.size() == 1 && snap)
        {
            if (!RaycastFromMouseInEditor(&position))
                continue;
        }
        else if (!KynWorldUtils::DragTranslate(position, axes, snap, true))
            continue;
        // A ray hit at height 12 gives 12.5. With ctrl held the height itself is being dragged,
        // and adding the distance would raise the waypoint at each update.
        if (!ctrl && snap)
            position.y += kAboveGround;
        const NiPoint3 delta = position - old;
        if (delta.x * delta.x + delta.y * delta.y + delta.z * delta.z > 0.0f)
            moved = true;
        waypoint->SetPosition(position);
        LevelPath* path = Editable(ref);
        // The previews are game objects of their own, so each has to be told the new position to
        // stay at its node.
        if (path->GetType() == LevelPath::PATH_TYPE_SPAWNER_NETWORK)
            for (KYNOBJID id : waypoint->GetPreviewObjects())
            {
                GameMsgWrapper<SetPosition> place(id);
                place.msg.pos = position;
                Send(KYN_INTERFACE_GAMEOBJ, place);
            }
        AddOnce(changed, path);
    }
    for (LevelPath* path : changed)
        path->UpdatePathLine();
    PostChangedPaths(changed);
    // The opposite of the ray case above: there the cursor must stay where the user points, or the
    // next ray would start from the centre.
    if (ctrl || working.size() > 1 || !snap)
        CenterCursor();
    SetZoneUnsavedIf(moved);
}

void QMPathEditor::DragRotate()
{
    if (!IsDragging())
        return;
    const bool snap = SnapsToGround();
    LevelPath* dragPath = Editable(m_drag);
    // A copy, because the dragged waypoint is itself among those rotated below, and the centre
    // must not shift halfway through the loop.
    const NiPoint3 centre = dragPath->GetWaypoint(m_drag.index)->GetPosition();
    std::vector<LevelPath*> changed;
    if (QMModifierKeys::alt)
    {
        dragPath->RotateAbout(centre, snap);
        changed.push_back(dragPath);
    }
    else if (dragPath->GetWaypoint(m_drag.index)->IsSelected() && m_selection.size() > 1)
    {
        // Each selected waypoint turns about the dragged one's position; references that no longer
        // resolve are skipped.
        for (const LevelPathWaypointRef& ref : m_selection)
        {
            LevelPath* path = Editable(ref);
            if (path == nullptr || !path->IsValidWaypointRef(ref))
                continue;
            path->DragRotateWaypoint(ref.index, m_rotationAxis, &centre, snap);
            AddOnce(changed, path);
        }
    }
    else
    {
        // A lone waypoint gets no centre and no snapping, even when it is the only one selected.
        dragPath->DragRotateWaypoint(m_drag.index, m_rotationAxis, nullptr, false);
        changed.push_back(dragPath);
    }
    PostChangedPaths(changed);
    CenterCursor();
    SetZoneUnsavedIf(true);
}
