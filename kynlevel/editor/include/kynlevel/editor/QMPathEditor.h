#pragma once

#include "gamemessages/GameIds.h"
#include "kyninput/InputEvent.h"
#include "kynlevel/LevelPathWaypointRef.h"
#include "kynlevel/editor/QMEditorTool.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BaseMessage;
class LevelPath;
class LevelPathWaypoint;

// Editor tool 7: lists the zone's named paths of one type, shows their waypoints and lets the designer pick,
// select, add, insert, delete, move and turn them; keeps the front's path panels up to date and previews the
// objects of spawner networks. It owns no path: every change goes straight into the level's paths and marks
// the zone modified; there is no undo. The measuring tool drives a second instance with its own line.
// Built input sink, tool part, function, the two lists, the hover and the drag references; torn down the
// other way round. Main thread only.
class QMPathEditor : public InputEvent, public QMEditorTool
{
public:
    enum Function : int32_t
    {
        kFunctionNone = 0,
        kFunctionSelect = 1,
        kFunctionEdit = 2,
        kFunctionAdd = 3,
        kFunctionInsert = 4,
        kFunctionDelete = 5,
        kFunctionRotate = 6,
    };
    // Axis codes of a rotate drag.
    enum RotationAxis : uint8_t
    {
        kAxisX = 1,
        kAxisY = 2,
        kAxisZ = 4,
    };
    // The bit with which a drag hides the cursor.
    static constexpr uint32_t kCursorHideBit = 2;
    // Picking reaches this many pixels from the cursor.
    static constexpr float kPickRadius = 30.0f;

    QMPathEditor();
    ~QMPathEditor() override;

    // Tool part.
    void IsActive(bool active) override;
    void Run(float seconds, float frameSeconds) override;
    void OnFocusLost() override;

    // Input sink part.
    void KeyReleased(uint8_t key) override;
    void ButtonPressed(uint8_t button, bool) override;
    void ButtonReleased(uint8_t button, bool) override;
    void InputInterrupted() override { OnFocusLost(); }

    // The handler's own answer: true when the message was handled.
    bool iSendMessage(BaseMessage& message);
    // Puts the front into path mode.
    void UpdateGUIMode();

    void AddPath(LevelPath* path);
    void RemovePath(LevelPath* path);
    // A path that is not listed changes nothing.
    void SetCurrentPath(LevelPath* path);
    LevelPath* GetCurrentPath() const { return m_current; }
    // Values above 6 are refused.
    void SetFunction(int32_t function);
    int32_t GetFunction() const { return m_function; }
    void SetShowAllPaths(bool show);
    void ShowPaths(bool show);
    const std::vector<LevelPath*>& GetPathList() const { return m_paths; }
    uint8_t GetRotationAxis() const { return m_rotationAxis; }

    // Asks the level for the paths of the current type; the old list stays when nobody answers.
    void UpdatePathList();
    void UpdateUIList();
    // The nearest waypoint of a shown path within the pick radius; ties go to the earlier path.
    LevelPathWaypointRef FindNearestWaypoint() const;
    void UpdateHover();
    const LevelPathWaypointRef& GetHover() const { return m_hover; }

    void SelectWaypoint(const LevelPathWaypointRef& ref);
    void DeselectWaypoint(const LevelPathWaypointRef& ref);
    void ClearSelection();
    void ClearHover();
    void ClickSelect();
    void SelectAll();
    const std::vector<LevelPathWaypointRef>& GetSelection() const { return m_selection; }
    LevelPathWaypointRef GetFirstSelectedWaypoint() const;
    bool IsCurrentPathSelected() const;

    void AddWaypointAtMouse();
    void InsertWaypoint();
    void DeleteWaypoint();
    // Tells the object editor that the waypoint numbers of the path from first on moved by delta.
    void ShiftPoints(const std::u16string& pathName, uint32_t first, int32_t delta);

    // Panels of the front.
    void UpdateWaypointUI();
    void UpdatePathTime();
    void UpdateMovingPlatformPathAtts();
    void UpdatePropertyPathAtts();
    void UpdateCameraPathAtts();
    void UpdateSpawnerNetworkAtts();
    // The size new racing waypoints get, shared by every path editor.
    void GetRacingAttsFromConfig();
    void SetRacingAtts(float width, float height);
    static float GetDefaultRacingWidth();
    static float GetDefaultRacingHeight();
    void SetMovingPlatformSound(const std::u16string& sound);
    // The front's waypoint operations: the name, then its arguments, split at character 29.
    bool RunWaypointOperation(const std::u16string& text);

    // Objects previewing spawner networks.
    void WaypointLoadNetworkObjectsFromZIM(int32_t templateID);
    void WaypointLoadNetworkObjectsForAllNetworks();
    void RemoveSpawnerNetworkObjectsForAllNodes();
    void RemoveSpawnerNetworkObjectsForOneNode(std::vector<KYNOBJID> objectIDs);

    // Camera paths and the editor camera.
    bool CameraPathCycle(int32_t step);
    bool CameraPathUpdateWaypoint();
    bool AddCameraWaypoint();
    bool PreviewCameraPath();

    // Dragging waypoints.
    bool IsDragging() const;
    bool SnapsToGround() const;
    void StartDrag();
    void DragUpdate();
    void DragMove();
    void DragRotate();
    void EndDrag();
    const LevelPathWaypointRef& GetDragged() const { return m_drag; }

private:
    using Arguments = std::vector<std::u16string>;
    using Operation = bool (QMPathEditor::*)(const Arguments&, Arguments::const_iterator);

    static std::map<std::u16string, Operation>& Operations();
    // The editor only references paths of its own list, which it was handed to edit.
    static LevelPath* Editable(const LevelPathWaypointRef& ref);
    static LevelPathWaypoint* WaypointOf(const LevelPathWaypointRef& ref);
    bool IsListed(const LevelPath* path) const;
    LevelPath* FindPathByName(const std::u16string& name) const;
    void UpdateCursor();
    void SelectAllOfPath(const LevelPath* path);
    void DeselectPathWaypoints(const LevelPath* path);
    void SendWaypointPanel(const std::u16string& text);
    void UpdateNPCWaypointAtts();
    void UpdatePlatformWaypointAtts();
    void UpdateCameraWaypointAtts();
    void UpdateSpawnerWayPointAttrs();
    void UpdateRacingWaypointAtts();
    void CreateNodeObject(LevelPath& path, uint32_t node, int32_t templateID, int32_t editorType);
    void PostChangedPaths(const std::vector<LevelPath*>& changed);

    bool ActNew(const Arguments& arguments, Arguments::const_iterator first);
    bool ActDelete(const Arguments& arguments, Arguments::const_iterator first);
    bool ActSwap(const Arguments& arguments, Arguments::const_iterator first);
    bool ActUpdate(const Arguments& arguments, Arguments::const_iterator first);
    bool UpdPlatform(const Arguments& arguments, Arguments::const_iterator first);
    bool UpdRacing(const Arguments& arguments, Arguments::const_iterator first);
    bool UpdCamera(const Arguments& arguments, Arguments::const_iterator first);
    bool UpdSpawner(const Arguments& arguments, Arguments::const_iterator first);

    int32_t m_function = kFunctionNone;
    std::vector<LevelPath*> m_paths;
    std::vector<LevelPathWaypointRef> m_selection;
    LevelPathWaypointRef m_hover;
    LevelPathWaypointRef m_drag;
    bool m_showAllPaths = true;
    int32_t m_pathType = -1;
    LevelPath* m_current = nullptr;
    uint8_t m_rotationAxis = kAxisY;
    bool m_dragHidCursor = false;
};
