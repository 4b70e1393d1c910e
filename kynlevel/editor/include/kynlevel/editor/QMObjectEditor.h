#pragma once

#include "kyninput/InputEvent.h"
#include "kynlevel/LevelMsg7176.h"
#include "kynlevel/QMSetActiveObjectMsg.h"
#include "kynlevel/editor/QMEditorTool.h"
#include "kynlevel/editor/QMObjectManager.h"
#include "kynlevel/editor/QMObjectSelectMarquee.h"
#include "kynlevel/editor/QMUndo.h"
#include "kynlevel/editor/QMVignetteManager.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiPoint3.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class BaseMessage;
class QMMsg7011;
class QMMsg7192;
class QMMsg7062;
class QMTerrainManager;
class QMObjectCopyNode;

// The conditions an object must meet to pass a filter of the object editor; each default passes every
// object. Only objects with a game scene root pass.
struct ObjectFilter
{
    // Part of the display name, case-sensitive.
    std::u16string nameText;
    std::u16string groupName;
    int32_t kind = -1;
    int32_t templateID = -1;
    bool requireSmashable = false;
    bool requireNotSmashable = false;
    bool requireBlockingVolume = false;
    bool requireNotBlockingVolume = false;
    bool requireSelected = false;
    bool requireNotSelected = false;
    bool requireMarker = false;
    bool requireNotMarker = false;
    bool requireTrigger = false;
    bool requireNoTrigger = false;
    bool requireRenderDisabled = false;
    bool requireNotRenderDisabled = false;
    bool requireHidden = false;
    bool requireVisible = false;
    // The object lies at least depth below the terrain under it.
    bool depthCheck = false;
    float depth = 0.0f;
    // The object lies outside the terrain's x or z range; on its boundary counts as inside.
    bool outsideTerrainBounds = false;
};

// The editor's object mode (mode 3): the tool that selects placed objects and records their edits for undo.
// It owns the object manager, which makes, keeps and answers for the placed objects whether or not the mode
// is on. Its messages come in two groups: the first is handled on or off, the second only while the mode is
// on, and while it is on every forwarded message counts as handled. Main thread only.
class QMObjectEditor : public InputEvent, public QMEditorTool
{
public:
    // The functions (sub-modes); 2 is not used.
    static constexpr int32_t kFunctionNone = 0;
    static constexpr int32_t kFunctionSelect = 1;
    static constexpr int32_t kFunctionMove = 3;
    static constexpr int32_t kFunctionRotate = 4;
    static constexpr int32_t kFunctionRotateAroundPoint = 5;
    static constexpr int32_t kFunctionScale = 6;
    static constexpr int32_t kFunctionShaderEditor = 7;
    static constexpr int32_t kFunctionPlace = 8;
    // The constraint word: the axes a transform keeps to, the rotate-around-point steps, terrain following
    // and the rotation snap.
    static constexpr int32_t kConstrainX = 1;
    static constexpr int32_t kConstrainY = 2;
    static constexpr int32_t kConstrainZ = 4;
    static constexpr int32_t kAwaitingPivot = 8;
    static constexpr int32_t kPivotChosen = 16;
    static constexpr int32_t kFollowTerrain = 64;
    static constexpr int32_t kRotationSnap = 128;
    // The editor camera, which the focus moves.
    static constexpr int32_t kEditorCamera = 6;

    // A plain placed object (kinds 0 and 1) as the static-geometry merge sees it.
    struct GlomTarget
    {
        uint64_t objectID = 0;
        NiNodePtr node;
        std::function<void(int32_t glomID)> setGlomID;
    };
    // The user-generated NPC the NPC creator edits.
    struct NPCRecord
    {
        int32_t templateID = -1;
        uint64_t objectID = 0;
    };

    QMObjectEditor();
    ~QMObjectEditor() override;

    // The tool slots.
    void Startup() override;
    void IsActive(bool active) override;
    void Run(float seconds, float frameSeconds) override;
    // Ends a drag or marquee and empties the copy buffer.
    void OnFocusLost() override;
    void Shutdown() override;
    // The input sink's reset: ends a drag or marquee; the copy buffer stays.
    void InputInterrupted() override { EndPointerGesture(); }

    void SetTerrainManager(QMTerrainManager* terrain) { m_terrain = terrain; }
    // Group A on or off; then false while off, else group B and true for every id. The object manager's
    // answer stands for 7054, 7055, 7071 and 7122.
    bool iSendMessage(BaseMessage& message);
    QMObjectManager& GetObjectManager() { return m_objects; }

    // Refused while the button is held.
    void SetFunction(int32_t function);
    int32_t GetFunction() const { return m_function; }
    int32_t GetConstraints() const { return m_constraints; }
    int32_t GetLastTransformFunction() const { return m_lastTransformFunction; }
    float GetPlacementInterval() const { return m_placementInterval; }
    const QMSetActiveObjectMsg& GetActivePaletteEntry() const { return m_activeObject; }
    void SetButtonHeld(bool held) { m_buttonHeld = held; }
    bool IsButtonHeld() const { return m_buttonHeld; }
    bool IsNPCEditing() const { return m_npcEditing; }
    void UpdateGUIMode();

    // Selection. A click: without Ctrl the selection empties first; the renderer answers with 7011.
    void PickUnderCursor(bool ctrl);
    void OnObjectPicked(const QMMsg7011& picked);
    void DoObjectSelection(QMBaseObject* object, bool add);
    void SelectionMeshUpdate(const QMMsg7062& update);
    void UnselectObject(QMBaseObject& object);
    void UnselectById(KYNOBJID objectID);
    void EmptySelectionList();
    void ClearSelection() { EmptySelectionList(); }
    void HandleNoObjectPicked();
    // True when every selected object has the first one's kind; every highlight shows "selected, not last".
    bool MarkSelectionMulti();
    void SuspendMultiselect(bool on);
    bool IsMultiselectSuspended() const { return m_multiselectSuspended; }
    void PullObjectControls();
    void PullObjectAttributes();
    void UpdateGroupUI();
    // The groups every selected object is in, in the first selected object's order.
    std::vector<std::string> GetSharedGroups() const;
    void SelectGroup(const std::string& name);
    // The rubber band (Ctrl and the left button in the selection function; Shift removes). Its start
    // suspends the panels; its end refreshes them once.
    void BeginMarquee(bool removing);
    void EndMarquee();
    const QMObjectSelectMarquee& GetMarquee() const { return m_marquee; }
    const std::vector<QMBaseObject*>& GetSelection() const { return m_selection; }
    const std::set<KYNOBJID>& GetPendingSelection() const { return m_pendingSelection; }
    // False, leaving both untouched, when nothing selected has a scene root.
    bool GetSelectionBounds(NiPoint3& lowest, NiPoint3& highest) const;
    // Backs the editor camera away from the selection's centre until the selection fits its view.
    void FocusOnSelection();
    // After the selected objects changed: the zone is unsaved when one of them is a network spawner
    // (those are saved with the zone), the current scene when one of them is not; an empty selection
    // marks nothing.
    void UpdateUnsavedFlags() const;

    // The object mode's keys (scan codes). Only key presses act; the first row of the key table whose
    // modifiers and function match runs.
    static constexpr int32_t kKeyEscape = 1;
    static constexpr int32_t kKeyQ = 16;
    static constexpr int32_t kKeyW = 17;
    static constexpr int32_t kKeyE = 18;
    static constexpr int32_t kKeyR = 19;
    static constexpr int32_t kKeyT = 20;
    static constexpr int32_t kKeyY = 21;
    static constexpr int32_t kKeyP = 25;
    static constexpr int32_t kKeyEnter = 28;
    static constexpr int32_t kKeyA = 30;
    static constexpr int32_t kKeyH = 35;
    static constexpr int32_t kKeyZ = 44;
    static constexpr int32_t kKeyX = 45;
    static constexpr int32_t kKeyC = 46;
    static constexpr int32_t kKeyV = 47;
    static constexpr int32_t kKeyPeriod = 52;
    static constexpr int32_t kKeySlash = 53;
    static constexpr int32_t kKeyF7 = 65;
    static constexpr int32_t kKeyF8 = 66;
    static constexpr int32_t kKeyPad8 = 72;
    static constexpr int32_t kKeyPad9 = 73;
    static constexpr int32_t kKeyPad4 = 75;
    static constexpr int32_t kKeyPad6 = 77;
    static constexpr int32_t kKeyPad2 = 80;
    static constexpr int32_t kKeyPad3 = 81;
    static constexpr int32_t kKeyHome = 199;
    static constexpr int32_t kKeyDelete = 211;
    static constexpr uint8_t kNoButton = 255;
    void HandleInput(int32_t key, uint8_t button, bool released, bool ctrl, bool alt, bool shift) override;
    // In the move and rotate functions: a second press of the axis returns to the function's default.
    void SetAxisConstraint(int32_t axis);
    // Moves every selected object that is not move-locked, each first snapped to the grid when asked; nothing
    // unless the button is held or snapping. With Alt the attached paths move once each.
    void TranslateSelection(const NiPoint3& delta, bool snap);
    // The keypad: a grid step in the move function, a turn step in the rotate function, one undo step each.
    void NudgeMove(int32_t key);
    void NudgeRotate(int32_t key);
    // F7: every selected object dropped onto the terrain, and later moves keep to it.
    void SnapSelectionToTerrain();
    void ClearTerrainSnap() { m_constraints &= ~kFollowTerrain; }
    // Ctrl+F7: every selected object turned so that its up axis is the terrain's normal beneath it.
    void SnapObjectsToTerrainNormal();
    // Home: the rotation of every selected object that may turn goes back to none.
    void ResetSelectionRotation();
    void MarkSelectionUnsaved() const;
    // A keyed or typed transform is its own undo step only when there is something to move and no drag
    // command is pending: the pending command already holds the transforms from before, and an empty
    // step would only throw the redo list away.
    bool ShouldRecordTransform() const { return m_pendingDrag == nullptr && !m_selection.empty(); }
    // The left button (223) as the input sink reports it while the mode is on: held starts the rubber band
    // (selection function with Ctrl) or a drag; released ends either, or picks under the cursor.
    void ButtonHeld(uint8_t button, bool extended) override;
    void ButtonReleased(uint8_t button, bool extended) override;
    // A drag hides the cursor and keeps the selection's transforms from before it as the pending command,
    // which its end commits; rotation turns about the centre of the selection's bounds.
    void BeginDrag();
    void EndDrag();
    // Rotation about a point: the next held click picks the pivot on the terrain (8 then 16), later drags
    // turn the selection about the vertical through it; Escape leaves for the selection function.
    void EnterRotateAroundPoint();
    void RotateAllSelectedObjectsAroundPoint();
    void ExitModeRotateAroundPoint();

    // Undo: Ctrl+Z and Ctrl+Y, each only when allowed.
    bool CanUndoOrRedo() const;
    bool UndoStep(bool redo);
    QMUndoManager& GetUndoManager() { return *m_undo; }
    QMTransformCommandPtr& PendingDragCommand() { return m_pendingDrag; }
    // Pushes the pending drag command and clears it.
    void CommitDragCommand();

    // Filters: the action runs on every object that passes, in kind order, each list in its order; nothing
    // when the level does not answer the object lists.
    void FilterObjects(const ObjectFilter& filter, const std::function<void(QMBaseObject&)>& action);
    // Every passing object not yet selected is picked as a click would add it, the panels refreshed once.
    void SelectByFilter(const ObjectFilter& filter);
    // Ctrl+A: the objects of the last selected object's template, or every object when none is selected.
    void SelectSimilar();
    void SearchObjects(const QMMsg7192& search);
    void HideSelected();
    void UnhideAll();
    void ShowGroup(const std::u16string& group, bool shown);
    // Every placed object of the kind shown or hidden with hide bit 1 and its show and hide hooks.
    void SetKindVisible(int32_t kind, bool visible) { m_objects.SetKindVisible(visible, kind); }
    void ShowBlockingVolumes(bool shown);
    void ShowRenderDisabled(bool shown);
    void ShowObjectsOfKind(bool shown);
    void ShowMarkerKinds(bool shown);
    void UnselectHidden();
    // Frozen objects ignore picks: the selected ones, or every one.
    void SetFrozen(bool frozen, bool selectedOnly);
    // Empties the selection; unless exiting, every placed object takes its editor-shutdown step.
    void ShutdownObjects(bool exiting);
    // The path editor's follow-ups over every placed object attached to the path: a rename re-attaches them
    // (an empty new name, for a deleted path, detaches them), a waypoint shift (7207) and a waypoint drag
    // (7208) move them with their waypoints.
    void RenamePathReferences(const std::u16string& oldName, const std::u16string& newName);
    void HandlePointShift(BaseMessage& message);
    void HandleDrag(BaseMessage& message);
    // Groups: the selection joins one; with an object id other than 0 that object leaves it, else the
    // selection.
    void AddSelectionToGroup(const std::string& name);
    void RemoveObjectsFromGroup(const std::string& name, KYNOBJID objectID);
    // New copies of the selection (markers left out) in the scene, triggers moved along; a move then deletes
    // the originals outside the undo stack.
    void GetSelectedLoadObjectList(uint64_t sceneID, bool move);
    // The placed objects of kinds 0 and 1, in the lists' order.
    std::vector<GlomTarget> GetPlainObjects();

    // Placement. The active palette entry is valid when it names a template, or a vignette that exists.
    bool HasValidActiveObject() const;
    // The editor kind objects of the template get; a template other than -1 becomes the active one first,
    // its "type" column (when not empty) the active name.
    int32_t GetSelectedObjectType(int32_t templateID);
    // The active entry where the mouse points (50 units along the ray when it hits nothing), with the random
    // yaw and scale the placement options ask for, as one undo step; the function becomes placement.
    void PlaceActiveObject();
    // lowest + (highest - lowest) x draw / (2^32 - 1): both ends are reached.
    static float RandomPlacementScale(float lowest, float highest, uint32_t draw);
    // Each frame while Shift and the button are held in the placement function: one placement per interval.
    void RunPainting(float frameSeconds);
    // Adds the active entry's load messages at the transform to the command: a vignette's objects around the
    // position, or one new object.
    void CreateActiveObjectAt(QMObjectCreateCommand& command, const NiPoint3& position,
                              const NiQuaternion& rotation, float scale);
    void AddPlacementConfig(KynNameValue& configuration) const;
    // The selection replaced by the active entry at each object's transform, as one undo step.
    void ReplaceSelection();
    // The active entry on every waypoint of the selection's paths, as one undo step.
    void PlaceActiveOnPathWaypoints();
    // Deletion: records the selection in the command (or, without one, deletes it at once), empties it and
    // returns to the selection function; ends the NPC creator's editing. Nothing while the button is held.
    void DeleteObject(QMObjectDeleteCommand* command);
    // The Delete key: the selection deleted as one undo step; network spawners are only deselected.
    void DeleteSelection();
    // Copy and paste: the selection (markers left out) into the copy buffer; the buffer pasted where the
    // mouse points, keeping its layout around the first copy, and selected when it arrives.
    void CopySelection();
    void ClearCopyBuffer();
    void PasteSelection();
    const std::vector<std::shared_ptr<QMObjectCopyNode>>& GetCopyBuffer() const { return m_copyBuffer; }
    // Ctrl+Shift+P: the one player start moved where the mouse points, or made there when there is none.
    void SetPlayerStart();
    // Vignettes: the sorted names, one per line, to the front.
    void PushVignetteList();

private:
    struct Handler;
    static const std::vector<Handler>& Handlers();
    void EndPointerGesture();
    struct KeyRow;
    static std::span<const KeyRow> KeyTable();
    bool DragsInFunction() const;
    // Each frame while the button is held: the step of the move, rotate or scale function.
    void RunDragStep();
    void MoveSelectionStep();
    void RotateSelectionStep();
    void ScaleSelectionStep();

    // The scene the level's terrain paints under a point; none (255) without a terrain.
    QMObjectManager::SceneAt TerrainScenes() const;
    // A user-made NPC selected goes to the NPC creator (which another object resets); unsaved NPC changes ask
    // the front first. Previous is the one object selected before, 0 when none or several were.
    void CheckUserGenNPC(ZIM templateID, KYNOBJID objectID, KYNOBJID previous);
    void StartNPCEditing(ZIM templateID, KYNOBJID objectID);
    // MarkSelectionUnsaved after an edit of the selection: one mark of the zone or scene it changed.
    void MarkSelectionChanged() const;
    // The zone when the object is one of the zone's, else the current scene.
    static void MarkObjectUnsaved(const QMBaseObject& object);
    // The NPC creator stops editing: its panel reset and the level told.
    void EndNPCEditing();
    void ShowHighlight(QMBaseObject& object, bool last) const;
    void RequestHighlight(QMBaseObject& object);

    // The group handlers, each given the message; the return is the answer where one is asked for.
    bool OnObjectsMessage(BaseMessage& message);
    bool OnPicked(BaseMessage& message);
    bool OnMeshUpdate(BaseMessage& message);
    bool OnPickAndSetFunction(BaseMessage& message);
    bool OnSetFunctionIfSelected(BaseMessage& message);
    bool OnToggleConstraints(BaseMessage& message);
    bool OnSelectOrPlace(BaseMessage& message);
    bool OnMayPick(BaseMessage& message);
    bool OnSetActiveObject(BaseMessage& message);
    bool OnShowActiveTemplate(BaseMessage& message);
    bool OnPlacementRate(BaseMessage& message);
    bool OnObjectEdit(BaseMessage& message);
    bool OnSoundFalloff(BaseMessage& message);
    bool OnInputFieldFocus(BaseMessage& message);
    bool OnKeepNPCChanges(BaseMessage& message);
    bool OnNPCUnsaved(BaseMessage& message);
    bool OnSetFrozen(BaseMessage& message);
    bool OnSelectWhenCreated(BaseMessage& message);
    bool OnNothing(BaseMessage& message);
    bool OnHasSelection(BaseMessage& message);
    bool OnSelectGroup(BaseMessage& message);
    bool OnNoObjectPicked(BaseMessage& message);
    bool OnPlacementOptions(BaseMessage& message);
    bool OnSearch(BaseMessage& message);
    bool OnNumericTransform(BaseMessage& message);
    bool OnEnterRotateAroundPoint(BaseMessage& message);
    bool OnPlaceActiveObject(BaseMessage& message);
    bool OnEnemyRadii(BaseMessage& message);
    bool OnAttributes(BaseMessage& message);
    bool OnCustomConfig(BaseMessage& message);
    // The front's trigger for exactly one selected object, as one undo step (the trigger is copied).
    bool OnSetSelectedTrigger(BaseMessage& message);
    bool OnAddToGroup(BaseMessage& message);
    bool OnRemoveFromGroup(BaseMessage& message);
    bool OnAttachPath(BaseMessage& message);
    bool OnStepWaypoint(BaseMessage& message);
    bool OnStartAtCurrentWaypoint(BaseMessage& message);
    bool OnTransformToWaypoints(BaseMessage& message);
    bool OnSceneCopy(BaseMessage& message);
    bool OnExportCollada(BaseMessage& message);
    bool OnSelectedObjectType(BaseMessage& message);
    bool OnCopySelection(BaseMessage& message);
    bool OnPasteSelection(BaseMessage& message);
    bool OnPlaceOnWaypoints(BaseMessage& message);
    bool OnReplaceSelection(BaseMessage& message);
    bool OnPushVignetteList(BaseMessage& message);
    bool OnDeleteVignette(BaseMessage& message);
    bool OnNewVignette(BaseMessage& message);
    bool OnRenameVignette(BaseMessage& message);

    QMSetActiveObjectMsg m_activeObject;
    int32_t m_lastTransformFunction = kFunctionMove;
    float m_placementInterval = 0.2f;
    float m_placementTimer = 0.0f;
    LevelMsg7176 m_placementOptions;
    int32_t m_function = kFunctionNone;
    int32_t m_constraints = 0;
    QMObjectManager m_objects;
    // The last entry is the most recently selected object.
    std::vector<QMBaseObject*> m_selection;
    std::set<KYNOBJID> m_pendingSelection;
    // The id each object's highlight geometry was requested under; none until its first selection.
    std::unordered_map<KYNOBJID, uint64_t> m_highlightIDs;
    // What a copy keeps for a paste, in selection order; it lives across zones until the next copy, the
    // window losing the focus or shutdown.
    std::vector<std::shared_ptr<QMObjectCopyNode>> m_copyBuffer;
    NiPoint3 m_pivot;
    bool m_buttonHeld = false;
    bool m_multiselectSuspended = false;
    // What the picks of a bulk selection left to do to the placeholders when it ends.
    struct PendingPlaceholders
    {
        bool hideAll = false;
        std::vector<KYNOBJID> shown;
    } m_placeholders;
    QMObjectSelectMarquee m_marquee;
    // Where the vignettes are kept, in the data's own separators.
    std::u16string m_vignetteFolder;
    QMVignetteManager m_vignettes;
    std::shared_ptr<QMUndoManager> m_undo;
    QMTransformCommandPtr m_pendingDrag;
    QMTerrainManager* m_terrain = nullptr;
    bool m_inputFieldFocused = false;
    bool m_npcEditing = false;
    NPCRecord m_npcRecord;
    bool m_npcRecordValid = false;
    bool m_npcUnsaved = false;
};
