/*
 * Edits the waypoints of level paths with mouse, keyboard and messages from the rest of the
 * editor. Messages choose the path type, the current path and the function; each Run then either
 * continues a drag or marks the waypoint under the cursor, and the left button applies the
 * function to it. Waypoints are referred to by path and index, so hover and selection have to be
 * dropped before an edit moves indices. The path list is a cache refilled from the level
 * interface, and references to paths no longer in it are discarded at that moment.
 */
#include "kynlevel/editor/QMPathEditor.h"

#include "QMPathEditorParts.h"
#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelMsg7196.h"
#include "kynlevel/LevelMsg7205.h"
#include "kynlevel/LevelMsg7209.h"
#include "kynlevel/LevelMsg7215.h"
#include "kynlevel/LevelMsg7216.h"
#include "kynlevel/LevelMsg7219.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMLoadSpawnerNetworkObjectsMsg.h"
#include "kynlevel/QMMsg7201.h"
#include "kynlevel/QMMsg7202.h"
#include "kynlevel/QMMsg7203.h"
#include "kynlevel/QMMsg7204.h"
#include "kynlevel/QMMsg7206.h"
#include "kynlevel/QMMsg7207.h"
#include "kynlevel/QMMsg7210.h"
#include "kynlevel/QMMsg7212.h"
#include "kynlevel/QMMsg7213.h"
#include "kynlevel/QMMsg7214.h"
#include "kynlevel/QMMsg7221.h"
#include "kynlevel/QMMsg7223.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/SetRacingAttsQMMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynui/UIUpdatePathListMsg.h"
#include "kynutil/KynWorldUtils.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <memory>

namespace
{
constexpr uint8_t kLeftButton = 223;
constexpr uint8_t kKeyEscape = 1;
constexpr uint8_t kKeyY = 21;
constexpr uint8_t kKeyZ = 44;
constexpr uint8_t kKeyX = 45;
constexpr uint8_t kKeyA = 30;
constexpr int32_t kEditorMode = 7;
constexpr int32_t kAddPickMask = 0x4028D4F;
constexpr char16_t kListColumn = 31;

using namespace QMPathEditorParts;

// Gives the word shown in the UI list; a value that is neither bounce nor once reads as loop.
const char16_t* BehaviorWord(uint32_t behavior)
{
    switch (behavior)
    {
    case LevelPath::PATH_BEHAVIOR_BOUNCE:
        return u"bounce";
    case LevelPath::PATH_BEHAVIOR_ONCE:
        return u"once";
    default:
        return u"loop";
    }
}

// Identity is path plus index, not the waypoint itself. After an insertion at index 2, a reference
// that still says 2 means the new waypoint.
bool SameWaypoint(const LevelPathWaypointRef& a, const LevelPathWaypointRef& b)
{
    return a.path == b.path && a.index == b.index;
}
} // namespace

QMPathEditor::QMPathEditor() : InputEvent(false, false, false)
{
    Operations();
}

QMPathEditor::~QMPathEditor() = default;

// References carry a const path, and the cast gives back write access. A reference with a null
// path yields null, which callers test for.
LevelPath* QMPathEditor::Editable(const LevelPathWaypointRef& ref)
{
    return const_cast<LevelPath*>(ref.path);
}

LevelPathWaypoint* QMPathEditor::WaypointOf(const LevelPathWaypointRef& ref)
{
    LevelPath* path = Editable(ref);
    return path != nullptr ? path->GetWaypoint(ref.index) : nullptr;
}

// Compares pointers without following them, so it can be asked about a path that may no longer
// exist.
bool QMPathEditor::IsListed(const LevelPath* path) const
{
    return path != nullptr && std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end();
}

// Asks the level interface rather than m_paths, so the result may be a path that is not listed
// here. An unhandled message counts as not found.
LevelPath* QMPathEditor::FindPathByName(const std::u16string& name) const
{
    LevelGetPathByNameMsg find;
    find.name = name;
    find.path = nullptr;
    if (!Send(KYN_INTERFACE_LEVEL, find))
        return nullptr;
    return find.path;
}

void QMPathEditor::IsActive(bool active)
{
    // A repeated call with the same state must not register the input handler or run the clean-up
    // twice.
    if (active == m_active)
        return;
    m_active = active;
    RegisterInput(this, active);
    if (active)
    {
        GetRacingAttsFromConfig();
        ShowPaths(true);
    }
    else
    {
        // Marks and selection flags live on the waypoints, so they are taken off here or they
        // would remain after the editor is switched off.
        ClearHover();
        ClearSelection();
        EndDrag();
        ShowPaths(false);
    }
    // Comes last because the cursor depends on m_active and on whether a drag is still running.
    UpdateCursor();
}

void QMPathEditor::Run(float, float)
{
    if (!m_active)
        return;
    PerfProfileScope scope("QMPathEditor::Run");
    // Hover is left alone during a drag, so the marked waypoint does not change while the mouse
    // moves.
    if (IsDragging())
        DragUpdate();
    else
        UpdateHover();
}

void QMPathEditor::OnFocusLost()
{
    // The button release may go to another window once focus is gone, so the drag is ended here
    // instead of waiting for it.
    if (IsDragging())
        EndDrag();
}

void QMPathEditor::UpdateGUIMode()
{
    QMSetEditorModeMsg mode;
    mode.mode = kEditorMode;
    mode.text = "paths";
    Send(KYN_INTERFACE_UI, mode);
}

void QMPathEditor::AddPath(LevelPath* path)
{
    if (path != nullptr && !IsListed(path))
        m_paths.push_back(path);
}

// The path must still be alive when it is passed in, because clearing the hover reaches through it
// to unmark the waypoint.
void QMPathEditor::RemovePath(LevelPath* path)
{
    if (path == nullptr)
        return;
    if (m_hover.path == path)
        ClearHover();
    DeselectPathWaypoints(path);
    if (m_current == path)
        m_current = nullptr;
    std::erase(m_paths, path);
}

// Null means no current path, while a path that is not listed is ignored and the previous one
// stays current. The indicators are refreshed in either case, since they follow m_current.
void QMPathEditor::SetCurrentPath(LevelPath* path)
{
    if (path == nullptr)
        m_current = nullptr;
    else if (IsListed(path))
        m_current = path;
    ShowPaths(true);
}

void QMPathEditor::SetFunction(int32_t function)
{
    if (function < kFunctionNone || function > kFunctionRotate)
        return;
    // A drag belongs to the function that began it, so leaving edit or rotate ends it while
    // m_function still holds the old value.
    if ((m_function == kFunctionEdit && function != kFunctionEdit) ||
        (m_function == kFunctionRotate && function != kFunctionRotate))
        EndDrag();
    // These functions pick their own target on each click and change the waypoint count, so they
    // start without a selection.
    if (function == kFunctionAdd || function == kFunctionInsert || function == kFunctionDelete)
        ClearSelection();
    m_function = function;
    UpdateCursor();
}

void QMPathEditor::UpdateCursor()
{
    int32_t cursor = 0;
    if (m_active)
    {
        switch (m_function)
        {
        case kFunctionSelect:
        case kFunctionAdd:
        case kFunctionInsert:
        case kFunctionDelete:
            cursor = 2;
            break;
        case kFunctionEdit:
        case kFunctionRotate:
            cursor = IsDragging() ? 5 : 4;
            break;
        default:
            break;
        }
    }
    SetCursor(cursor);
}

void QMPathEditor::SetShowAllPaths(bool show)
{
    if (show == m_showAllPaths)
        return;
    m_showAllPaths = show;
    ShowPaths(true);
}

// With show true, either the whole list or just the current path gets indicators; with false none
// does. This also controls picking, because FindNearestWaypoint skips paths whose indicators are
// hidden.
void QMPathEditor::ShowPaths(bool show)
{
    for (LevelPath* path : m_paths)
    {
        const bool wanted = show && (m_showAllPaths || path == m_current);
        if (wanted != path->AreDirectionIndicatorsShown())
            path->ShowDirectionIndicators(wanted);
    }
}

void QMPathEditor::UpdatePathList()
{
    LevelMsg7196 list;
    list.pathType = m_pathType;
    // If the level does not answer, the old list stays in place rather than being emptied.
    if (!Send(KYN_INTERFACE_LEVEL, list))
        return;
    m_paths.clear();
    // AddPath drops null entries and duplicates, so the list holds each path once.
    for (LevelPath* path : list.paths)
        AddPath(path);
    // The names compare code unit by code unit, so upper case sorts before lower case.
    std::stable_sort(m_paths.begin(), m_paths.end(),
                     [](const LevelPath* a, const LevelPath* b) { return a->GetName() < b->GetName(); });
    if (!IsListed(m_current))
        m_current = nullptr;
    // Paths missing from the new list may already be destroyed. Their references are therefore
    // dropped without ClearHover or DeselectWaypoint, which would follow the pointer.
    if (m_hover.path != nullptr && !IsListed(m_hover.path))
        m_hover.path = nullptr;
    std::erase_if(m_selection, [this](const LevelPathWaypointRef& ref) { return !IsListed(ref.path); });
    ShowPaths(true);
}

void QMPathEditor::UpdateUIList()
{
    if (!m_active)
        return;
    UIUpdatePathListMsg list;
    for (const LevelPath* path : m_paths)
    {
        // Every field is followed by the column character, the last one included, and a newline
        // ends the row. A visible looping path named "a" gives a, 1 and loop, each with its
        // separator, then the newline.
        list.pathList += path->GetName();
        list.pathList += kListColumn;
        list.pathList += path->AreDirectionIndicatorsShown() ? u"1" : u"0";
        list.pathList += kListColumn;
        list.pathList += BehaviorWord(path->GetBehavior());
        list.pathList += kListColumn;
        list.pathList += u'\n';
    }
    Send(KYN_INTERFACE_UI, list);
}

// Returns the waypoint closest to the cursor among the shown paths, or a reference that resolves
// to no waypoint when none lies within the pick radius. On equal distances the path earlier in
// m_paths wins, because a later one must be strictly closer.
LevelPathWaypointRef QMPathEditor::FindNearestWaypoint() const
{
    InputMsg6010 cursor;
    Send(KYN_INTERFACE_INPUT, cursor);
    float best = 100000.0f;
    LevelPathWaypointRef result;
    for (const LevelPath* path : m_paths)
    {
        if (!path->AreDirectionIndicatorsShown())
            continue;
        float distance = 0.0f;
        LevelPathWaypointRef found;
        if (path->FindNearestScreenWaypoint(cursor.x, cursor.y, kPickRadius, distance, found) &&
            best > distance)
        {
            result = found;
            best = distance;
        }
    }
    return result;
}

void QMPathEditor::UpdateHover()
{
    // The old mark is removed first, since m_hover is overwritten below and the waypoint could not
    // be found again.
    ClearHover();
    switch (m_function)
    {
    case kFunctionNone:
        return;
    case kFunctionAdd:
        // Adding appends to the current path, so its last waypoint is marked wherever the cursor
        // is: with 5 waypoints that is index 4. The count test keeps 0 - 1 from wrapping to a huge
        // index.
        if (m_current != nullptr && m_current->GetWaypointCount() > 0)
            m_hover = m_current->MakeWaypointRef(m_current->GetWaypointCount() - 1);
        break;
    default:
        m_hover = FindNearestWaypoint();
        break;
    }
    if (LevelPathWaypoint* waypoint = WaypointOf(m_hover))
        waypoint->SetMarked(true);
}

void QMPathEditor::ClearHover()
{
    if (LevelPathWaypoint* waypoint = WaypointOf(m_hover))
        waypoint->SetMarked(false);
    // A null path alone means no hover; the index left behind is not used.
    m_hover.path = nullptr;
}

void QMPathEditor::SelectWaypoint(const LevelPathWaypointRef& ref)
{
    LevelPathWaypoint* waypoint = WaypointOf(ref);
    // The flag on the waypoint and the entry in m_selection are kept in step, so testing the flag
    // is enough to keep duplicates out of the list.
    if (waypoint == nullptr || waypoint->IsSelected())
        return;
    waypoint->SetSelected(true);
    m_selection.push_back(ref);
}

void QMPathEditor::DeselectWaypoint(const LevelPathWaypointRef& ref)
{
    LevelPathWaypoint* waypoint = WaypointOf(ref);
    if (waypoint == nullptr || !waypoint->IsSelected())
        return;
    waypoint->SetSelected(false);
    std::erase_if(m_selection, [&](const LevelPathWaypointRef& entry) { return SameWaypoint(entry, ref); });
}

void QMPathEditor::ClearSelection()
{
    // Flags are cleared before the list, because the list is what leads back to the flagged
    // waypoints.
    for (const LevelPathWaypointRef& ref : m_selection)
        if (LevelPathWaypoint* waypoint = WaypointOf(ref))
            waypoint->SetSelected(false);
    m_selection.clear();
    UpdateWaypointUI();
}

// Removes list entries only and does not touch the waypoints, unlike DeselectWaypoint.
void QMPathEditor::DeselectPathWaypoints(const LevelPath* path)
{
    std::erase_if(m_selection, [path](const LevelPathWaypointRef& ref) { return ref.path == path; });
}

void QMPathEditor::ClickSelect()
{
    // Without ctrl the selection is emptied before the pick, so the clicked waypoint always ends
    // up selected and a click on nothing just clears. With ctrl the rest is kept and the clicked
    // waypoint toggles.
    if (!QMModifierKeys::ctrl)
        ClearSelection();
    const LevelPathWaypointRef picked = FindNearestWaypoint();
    LevelPathWaypoint* waypoint = WaypointOf(picked);
    if (waypoint == nullptr)
        return;
    if (waypoint->IsSelected())
        DeselectWaypoint(picked);
    else
        SelectWaypoint(picked);
    UpdateWaypointUI();
}

void QMPathEditor::SelectAllOfPath(const LevelPath* path)
{
    for (uint32_t i = 0; i < path->GetWaypointCount(); ++i)
        SelectWaypoint(path->MakeWaypointRef(i));
}

void QMPathEditor::SelectAll()
{
    // The paths are collected first because SelectWaypoint appends to m_selection, which must not
    // grow while it is being iterated. With nothing selected every listed path is taken; otherwise
    // only paths that already have a selected waypoint, each once.
    std::vector<const LevelPath*> taken;
    if (m_selection.empty())
        taken.assign(m_paths.begin(), m_paths.end());
    else
        for (const LevelPathWaypointRef& ref : m_selection)
            if (ref.path != nullptr && std::find(taken.begin(), taken.end(), ref.path) == taken.end())
                taken.push_back(ref.path);
    for (const LevelPath* path : taken)
        SelectAllOfPath(path);
}

// First means selected earliest, not lowest index; an empty selection gives a default reference.
LevelPathWaypointRef QMPathEditor::GetFirstSelectedWaypoint() const
{
    return m_selection.empty() ? LevelPathWaypointRef{} : m_selection.front();
}

bool QMPathEditor::IsCurrentPathSelected() const
{
    return m_current != nullptr &&
           std::any_of(m_selection.begin(), m_selection.end(),
                       [this](const LevelPathWaypointRef& ref) { return ref.path == m_current; });
}

void QMPathEditor::KeyReleased(uint8_t key)
{
    switch (key)
    {
    case kKeyEscape:
    {
        CameraEndCinematicMsg end;
        end.cameraIndex = kCinematicCamera;
        end.leadOut = 1.0f;
        Send(KYN_INTERFACE_CAMERA, end);
        return;
    }
    case kKeyY:
        m_rotationAxis = kAxisY;
        return;
    case kKeyZ:
        // Z and X toggle against Y: Z pressed twice goes to the Z axis and back to Y, while X
        // pressed on the Z axis goes straight to X.
        m_rotationAxis = m_rotationAxis == kAxisZ ? kAxisY : kAxisZ;
        return;
    case kKeyX:
        m_rotationAxis = m_rotationAxis == kAxisX ? kAxisY : kAxisX;
        return;
    case kKeyA:
        if (QMModifierKeys::ctrl && m_function == kFunctionSelect)
            SelectAll();
        return;
    default:
        return;
    }
}

void QMPathEditor::ButtonPressed(uint8_t button, bool)
{
    // Edit and rotate span press to release, so they begin here; the other functions act once, on
    // release.
    if (button == kLeftButton && (m_function == kFunctionEdit || m_function == kFunctionRotate))
        StartDrag();
}

void QMPathEditor::ButtonReleased(uint8_t button, bool)
{
    if (button != kLeftButton)
        return;
    switch (m_function)
    {
    case kFunctionSelect:
        ClickSelect();
        return;
    case kFunctionEdit:
    case kFunctionRotate:
        EndDrag();
        return;
    case kFunctionAdd:
        AddWaypointAtMouse();
        return;
    case kFunctionInsert:
        InsertWaypoint();
        return;
    case kFunctionDelete:
        DeleteWaypoint();
        return;
    default:
        return;
    }
}

void QMPathEditor::AddWaypointAtMouse()
{
    // A click on the UI must not also drop a waypoint into the world behind it.
    if (m_current == nullptr || GetMouseOverUI())
        return;
    NiPoint3 hit;
    NiPoint3 normal(0.0f, 1.0f, 0.0f);
    if (!KynWorldUtils::RaycastFromMouse(&hit, &normal, nullptr, kAddPickMask))
        return;
    ClearHover();
    ClearSelection();
    // Raises the point off the surface that was hit. The new waypoint goes at the end of the path,
    // so no existing index changes and ShiftPoints is not needed.
    hit.y += kAboveGround;
    m_current->AddWaypoint(hit);
    m_current->OrientLastRacingWaypoint(normal, GetDefaultRacingWidth(), GetDefaultRacingHeight());
    UpdatePathTime();
    SetZoneUnsavedIf(true);
}

// Puts a waypoint halfway between the picked one and its successor. On a path of 4, picking index
// 1 blends 1 and 2 and inserts at 2, so the old 2 and 3 become 3 and 4.
void QMPathEditor::InsertWaypoint()
{
    const LevelPathWaypointRef picked = FindNearestWaypoint();
    LevelPath* path = Editable(picked);
    if (path == nullptr || !path->IsValidWaypointRef(picked) || path->GetWaypointCount() < 2)
        return;
    ClearHover();
    ClearSelection();
    const uint32_t count = path->GetWaypointCount();
    uint32_t next = picked.index + 1;
    // The last waypoint has a successor only on a looping path, where it is index 0. Picking index
    // 3 of 4 then blends 3 and 0 and inserts at 4, the end; on other paths nothing is inserted.
    if (picked.index >= count - 1)
    {
        if (path->GetBehavior() != LevelPath::PATH_BEHAVIOR_LOOP)
            return;
        next = 0;
    }
    LevelPathWaypoint between;
    between.Interpolate(*path->GetWaypoint(picked.index), *path->GetWaypoint(next), 0.5f);
    path->InsertWaypoint(between, picked.index + 1);
    ShiftPoints(path->GetName(), picked.index + 1, 1);
    if (path == m_current)
        UpdatePathTime();
    SetZoneUnsavedIf(true);
}

void QMPathEditor::DeleteWaypoint()
{
    const LevelPathWaypointRef picked = FindNearestWaypoint();
    LevelPath* path = Editable(picked);
    if (path == nullptr || !path->IsValidWaypointRef(picked))
        return;
    // The preview objects are reached through the waypoint, so they are removed before it is.
    if (path->GetType() == LevelPath::PATH_TYPE_SPAWNER_NETWORK)
        RemoveSpawnerNetworkObjectsForOneNode(path->GetWaypoint(picked.index)->GetPreviewObjects());
    ClearHover();
    ClearSelection();
    path->RemoveWaypoint(picked);
    // The first index sent is at least 1, so a shift by -1 cannot take an index below zero.
    // Deleting waypoint 3 sends 3, while deleting waypoint 0 sends 1.
    ShiftPoints(path->GetName(), std::max(picked.index, 1u), -1);
    if (path == m_current)
        UpdatePathTime();
    SetZoneUnsavedIf(true);
}

// Tells the level interface that indices on the named path, from first onward, have moved by
// delta: 1 after an insertion, -1 after a deletion. Ownership of the message passes to Post.
void QMPathEditor::ShiftPoints(const std::u16string& pathName, uint32_t first, int32_t delta)
{
    auto shift = std::make_unique<QMMsg7207>();
    shift->text = pathName;
    shift->value1 = first;
    shift->value2 = delta;
    Post(KYN_INTERFACE_LEVEL, kObjectEditorPriority, std::move(shift));
}

// Dispatches on the message ID. False means the message is not one of these, or that its path,
// value or the type of the path did not fit; the checks come before any change.
bool QMPathEditor::iSendMessage(BaseMessage& message)
{
    switch (message.msgID)
    {
    case QMMsg7201::kID:
        m_pathType = static_cast<QMMsg7201&>(message).value;
        // Indicators, hover and selection are cleared while m_paths still holds the old type's
        // paths. After UpdatePathList those paths are no longer listed and their indicators could
        // not be reached.
        ShowPaths(false);
        ClearHover();
        ClearSelection();
        UpdatePathList();
        UpdateUIList();
        UpdateWaypointUI();
        return true;
    case QMMsg7202::kID:
    {
        LevelPath* path = FindPathByName(static_cast<QMMsg7202&>(message).text);
        if (path == nullptr)
            return false;
        // An unlisted path leaves m_current as it was, and the updates below then run for that
        // earlier path.
        SetCurrentPath(path);
        UpdatePathTime();
        UpdateMovingPlatformPathAtts();
        UpdatePropertyPathAtts();
        UpdateCameraPathAtts();
        UpdateSpawnerNetworkAtts();
        return true;
    }
    case QMMsg7203::kID:
    {
        const uint32_t function = static_cast<QMMsg7203&>(message).value;
        if (function > kFunctionRotate)
            return false;
        SetFunction(static_cast<int32_t>(function));
        return true;
    }
    case QMMsg7204::kID:
    {
        const auto& behavior = static_cast<QMMsg7204&>(message);
        if (behavior.value > LevelPath::PATH_BEHAVIOR_ONCE)
            return false;
        LevelPath* path = FindPathByName(behavior.text);
        if (path == nullptr)
            return false;
        path->SetBehavior(behavior.value);
        SetZoneUnsavedIf(true);
        UpdatePathTime();
        UpdateUIList();
        return true;
    }
    case LevelMsg7205::kID:
    {
        const int32_t type = static_cast<LevelMsg7205&>(message).pathType;
        // Type -1 stands for every type. While type 3 is shown, a message for 3 reloads the list
        // and marks the zone unsaved, one for 5 only marks it, and one for -1 only reloads.
        if (m_pathType != -1 && (type == m_pathType || type == -1))
        {
            UpdatePathList();
            UpdateUIList();
            UpdateWaypointUI();
        }
        SetZoneUnsavedIf(type != -1);
        return true;
    }
    case QMMsg7206::kID:
        RemoveSpawnerNetworkObjectsForAllNodes();
        return true;
    case LevelMsg7209::kID:
        SetShowAllPaths(static_cast<LevelMsg7209&>(message).value != 0);
        return true;
    case QMMsg7210::kID:
        return RunWaypointOperation(static_cast<QMMsg7210&>(message).text);
    case QMMsg7212::kID:
    {
        const auto& property = static_cast<QMMsg7212&>(message);
        // The path is found by name and need not be the current one, unlike the camera and spawner
        // network cases below, which change m_current.
        LevelPath* path = FindPathByName(property.pathName);
        if (path == nullptr || path->GetType() != LevelPath::PATH_TYPE_PROPERTY)
            return false;
        path->SetPropertyMinimumPrice(property.value1);
        path->SetPropertyRentDuration(property.value2);
        path->SetPropertyVendorZone(property.zoneID);
        path->SetPropertySizeCode(property.sizeCode);
        path->SetPropertyType(static_cast<int32_t>(property.value3));
        path->SetPropertyName(property.text1);
        path->SetPropertyDescription(property.text2);
        path->SetPropertyCloneLimit(property.value4);
        path->SetPropertyReputationPerVote(property.value5);
        path->SetPropertyDurationType(property.value6);
        path->SetPropertyAchievementRequired(static_cast<int32_t>(property.value7));
        path->SetPropertyZonePosition(property.point);
        path->SetPropertyMaxBuildHeight(property.value8);
        SetZoneUnsavedIf(true);
        return true;
    }
    case QMMsg7213::kID:
        // The next camera path is stored by name, and no lookup is made here to see whether such a
        // path exists.
        if (m_current == nullptr || m_current->GetType() != LevelPath::PATH_TYPE_CAMERA)
            return false;
        m_current->SetNextCameraPath(static_cast<QMMsg7213&>(message).text);
        SetZoneUnsavedIf(true);
        return true;
    case QMMsg7214::kID:
    {
        if (m_current == nullptr || m_current->GetType() != LevelPath::PATH_TYPE_SPAWNER_NETWORK)
            return false;
        const auto& network = static_cast<QMMsg7214&>(message);
        m_current->SetSpawnTemplate(network.value1);
        m_current->SetRespawnTime(static_cast<int32_t>(network.value2));
        m_current->SetMaxToSpawn(static_cast<int32_t>(network.value3));
        m_current->SetNumberToMaintain(static_cast<int32_t>(network.value4));
        m_current->SetSpawnerActiveOnLoad(network.flag);
        SetZoneUnsavedIf(true);
        return true;
    }
    case LevelMsg7215::kID:
        return AddCameraWaypoint();
    case LevelMsg7216::kID:
        return PreviewCameraPath();
    case QMLoadSpawnerNetworkObjectsMsg::kID:
    {
        const auto& load = static_cast<QMLoadSpawnerNetworkObjectsMsg&>(message);
        // With allNetworks set the template ID is ignored.
        if (load.allNetworks)
            WaypointLoadNetworkObjectsForAllNetworks();
        else
            WaypointLoadNetworkObjectsFromZIM(load.templateID);
        return true;
    }
    case SetRacingAttsQMMsg::kID:
    {
        const auto& racing = static_cast<SetRacingAttsQMMsg&>(message);
        SetRacingAtts(racing.value1, racing.value2);
        return true;
    }
    case LevelMsg7219::kID:
        SetMovingPlatformSound(static_cast<LevelMsg7219&>(message).text);
        return true;
    case QMMsg7221::kID:
        return CameraPathCycle(static_cast<int32_t>(static_cast<QMMsg7221&>(message).value));
    case QMMsg7223::kID:
        return CameraPathUpdateWaypoint();
    default:
        return false;
    }
}
