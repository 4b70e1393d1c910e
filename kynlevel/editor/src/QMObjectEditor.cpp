/*
 * Runs the level editor's object mode: it keeps the set of selected objects and handles picking,
 * marquee and filter selection, highlights, visibility, freezing and undo. Messages enter through
 * iSendMessage, which looks up a handler by id and decides by group whether it runs while the mode
 * is off. A pick ends in DoObjectSelection, which adds the wrapper to m_selection, refreshes the
 * panels and reuses or requests a highlight. The selection holds plain pointers to wrappers that
 * m_objects deletes, so an object must leave it before its wrapper goes. Bulk selections run
 * between SuspendMultiselect(true) and SuspendMultiselect(false), which puts panel and placeholder
 * work off to the end.
 */
#include "kynlevel/editor/QMObjectEditor.h"

#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/ClearNPCAccessoriesQMMsg.h"
#include "kynlevel/LevelGetTerrainBoundsMsg.h"
#include "kynlevel/LevelMsg7006.h"
#include "kynlevel/LevelMsg7008.h"
#include "kynlevel/LevelMsg7073.h"
#include "kynlevel/LevelMsg7075.h"
#include "kynlevel/LevelMsg7089.h"
#include "kynlevel/LevelMsg7092.h"
#include "kynlevel/LevelMsg7102.h"
#include "kynlevel/LevelMsg7113.h"
#include "kynlevel/LevelMsg7114.h"
#include "kynlevel/LevelMsg7117.h"
#include "kynlevel/LevelMsg7119.h"
#include "kynlevel/LevelMsg7123.h"
#include "kynlevel/LevelMsg7125.h"
#include "kynlevel/LevelMsg7158.h"
#include "kynlevel/LevelMsg7222.h"
#include "kynlevel/LevelMsg7233.h"
#include "kynlevel/NoObjectPickedQMMsg.h"
#include "kynlevel/PushVignetteListQMMsg.h"
#include "kynlevel/QMControlManager.h"
#include "kynlevel/QMCopySelectionMsg.h"
#include "kynlevel/QMEditorHelpers.h"
#include "kynlevel/QMExportSelectionColladaMsg.h"
#include "kynlevel/QMMsg7007.h"
#include "kynlevel/QMMsg7011.h"
#include "kynlevel/QMMsg7054.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7062.h"
#include "kynlevel/QMMsg7063.h"
#include "kynlevel/QMMsg7064.h"
#include "kynlevel/QMMsg7066.h"
#include "kynlevel/QMMsg7071.h"
#include "kynlevel/QMMsg7076.h"
#include "kynlevel/QMMsg7077.h"
#include "kynlevel/QMMsg7078.h"
#include "kynlevel/QMMsg7085.h"
#include "kynlevel/QMMsg7086.h"
#include "kynlevel/QMMsg7087.h"
#include "kynlevel/QMMsg7088.h"
#include "kynlevel/QMMsg7090.h"
#include "kynlevel/QMMsg7101.h"
#include "kynlevel/QMMsg7110.h"
#include "kynlevel/QMMsg7115.h"
#include "kynlevel/QMMsg7116.h"
#include "kynlevel/QMMsg7121.h"
#include "kynlevel/QMMsg7124.h"
#include "kynlevel/QMMsg7159.h"
#include "kynlevel/QMMsg7192.h"
#include "kynlevel/QMMsg7201.h"
#include "kynlevel/QMMsg7202.h"
#include "kynlevel/QMMsg7220.h"
#include "kynlevel/QMMsg7221.h"
#include "kynlevel/QMMsg7223.h"
#include "kynlevel/QMMsg7225.h"
#include "kynlevel/QMMsg7226.h"
#include "kynlevel/QMMsg7227.h"
#include "kynlevel/QMMsg7231.h"
#include "kynlevel/QMPasteSelectionMsg.h"
#include "kynlevel/QMRemoveObjectsFromGroupMsg.h"
#include "kynlevel/QMSetEditorModeMsg.h"
#include "kynlevel/RemoveObjectGroupQMMsg.h"
#include "kynlevel/SetObjectEditorFunctionQMMsg.h"
#include "kynlevel/TerrainManager.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynlevel/editor/QMObjectCopyNode.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynlevel/editor/QMTerrainManager.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynresmgr2/ResMgrLoadGeoAssetMsg.h"
#include "kynui/UIAddObjectControls.h"
#include "kynui/UIClearObjectInfoMsg.h"
#include "kynui/UIClearTriggersGUIMsg.h"
#include "kynui/UIConfirmCancelNPCChanges.h"
#include "kynui/UIDisplayObjectTriggersButtonMsg.h"
#include "kynui/UIKillDynamicUIMsg.h"
#include "kynui/UIPopulateObjectAttributes.h"
#include "kynui/UIQueueSceneLoadMsg.h"
#include "kynui/UIReleaseInputFocusMsg.h"
#include "kynui/UIResetNPCCreateGUI.h"
#include "kynui/UISetCustomConfigDataMsg.h"
#include "kynui/UISetObjectGroups.h"
#include "kynui/UISetSelectedIDFromGameMsg.h"
#include "kynutil/KynPathText.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfileScope.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
constexpr int32_t kObjectEditorMode = 3;
constexpr float kPickPriority = 0.98f;
constexpr float kPanelPriority = 0.1f;
constexpr float kAttributesPriority = 0.5f;
constexpr float kRenderPriority = 1.0f;
// Submitted to the fixed-function path as one node, drawn over the scene.
constexpr int32_t kHighlightSubmitKind = 2;
constexpr int32_t kHighlightDestination = 3;
constexpr int32_t kTintedCopy = 4;
// RequestHighlight loads the two tinted copies under these names and ShowHighlight finds them
// again by the same names, so both sides must keep using the constants.
constexpr const char* kLastSelectName = "LAST_SELECT";
constexpr const char* kMultiSelectName = "MULTI_SELECT";
// The camera backs off this far beyond the selection's half-diagonal.
constexpr float kFocusMargin = 25.0f;
// Narrower than this the view cannot frame anything sensible: the focus leaves the camera where it is.
constexpr float kSmallestFocusFieldOfView = 1.0f;
// Templates whose selection leaves the other objects' placeholders shown: the objects they place by belong
// with them.
constexpr ZIM kKeepPlaceholderTemplates[] = {2181, 2182, 2206, 2207, 2554, 2555, 4945};

// The cast is unchecked, so the caller must already know the message's type. For a handler that
// knowledge is its table row: an id paired with the wrong function would read another type's
// fields.
template <typename Message> Message& As(BaseMessage& message)
{
    return static_cast<Message&>(message);
}

// The message stays with the caller and a reply is written into it, so callers read its fields
// straight after the call. That makes it fit for messages that point at the sender's locals.
bool SendTo(int32_t interfaceID, BaseMessage& message)
{
    return GetKYNInterfaceTable().SendInterfaceMessage(interfaceID, &message, KYN_MSG_SITE);
}

// Gives the message away: the caller gets no reply and must not count on it being handled before
// the next line. A posted message therefore has to own what it carries, or hold a counted
// reference such as a NiNodePtr, never a pointer to a local.
void PostTo(int32_t interfaceID, float priority, std::unique_ptr<BaseMessage> message)
{
    GetKYNInterfaceTable().PostInterfaceMessage(interfaceID, priority, std::move(message), KYN_MSG_SITE);
}

void QueueScene(const char* scene)
{
    UIQueueSceneLoadMsg load;
    load.sceneName = scene;
    SendTo(KYN_INTERFACE_UI, load);
}

// A null node or an absent child is passed over. That is a normal state for a highlight:
// RequestHighlight hands the object an empty node before the named copies are loaded into it.
void ShowChild(const NiNodePtr& node, const char* name, bool shown)
{
    if (node == nullptr)
        return;
    if (NiAVObject* child = node->GetObjectByName(name))
    {
        child->SetAppCulled(!shown);
        child->Update(0.0f);
    }
}

void SubmitHighlight(const NiNodePtr& node)
{
    auto submit = RenderSubmitObjectToFFMsg::Create();
    submit->submitKind = kHighlightSubmitKind;
    // The same node can be submitted again, for example when an object that already has its
    // highlight is selected once more.
    submit->removeFirst = true;
    submit->node = node;
    PostTo(KYN_INTERFACE_RENDER, kRenderPriority, std::move(submit));
}
} // namespace

// One row of the message table: the groups it belongs to and its handler. A handler's return is the answer
// where the object manager gives it.
struct QMObjectEditor::Handler
{
    // Runs with the mode on or off, unless kOnce holds it back while the mode is on.
    static constexpr uint8_t kGroupA = 1;
    // Runs while the mode is on and is skipped while it is off.
    static constexpr uint8_t kGroupB = 2;
    // The answer is the handler's return, not the group rule's.
    static constexpr uint8_t kAnswers = 4;
    // In both groups but run once: in the first while off, in the second while on.
    static constexpr uint8_t kOnce = 8;

    uint32_t id;
    uint8_t flags;
    bool (QMObjectEditor::*handle)(BaseMessage&);
};

// Built on the first call and shared by later ones. Messages that keep the object list up to date
// sit in the first group, because objects come and go with the mode off too; most work on the
// current selection sits in the second.
const std::vector<QMObjectEditor::Handler>& QMObjectEditor::Handlers()
{
    using H = Handler;
    constexpr uint8_t A = H::kGroupA, B = H::kGroupB, Answer = H::kAnswers, Once = H::kOnce;
    static const std::vector<Handler> table = [&]
    {
        std::vector<Handler> rows = {
            {LevelMsg7006::kID, A, &QMObjectEditor::OnObjectsMessage},
            {QMMsg7007::kID, A, &QMObjectEditor::OnObjectsMessage},
            {LevelMsg7008::kID, A, &QMObjectEditor::OnObjectsMessage},
            {QMMsg7011::kID, B, &QMObjectEditor::OnPicked},
            {QMMsg7054::kID, A | Answer, &QMObjectEditor::OnObjectsMessage},
            {QMMsg7055::kID, A | Answer, &QMObjectEditor::OnObjectsMessage},
            {QMMsg7062::kID, B, &QMObjectEditor::OnMeshUpdate},
            {QMMsg7063::kID, A, &QMObjectEditor::OnPickAndSetFunction},
            {QMMsg7064::kID, A, &QMObjectEditor::OnSetFunctionIfSelected},
            {QMMsg7066::kID, B, &QMObjectEditor::OnToggleConstraints},
            {QMMsg7071::kID, A | Answer, &QMObjectEditor::OnObjectsMessage},
            {SetObjectEditorFunctionQMMsg::kID, A, &QMObjectEditor::OnSelectOrPlace},
            {LevelMsg7073::kID, A, &QMObjectEditor::OnMayPick},
            {QMSetActiveObjectMsg::kID, A, &QMObjectEditor::OnSetActiveObject},
            {LevelMsg7075::kID, A, &QMObjectEditor::OnShowActiveTemplate},
            {QMMsg7076::kID, A, &QMObjectEditor::OnPlaceActiveObject},
            {QMMsg7078::kID, A, &QMObjectEditor::OnPlacementRate},
            // Nothing sends the edits; each is applied once, on or off.
            {QMMsg7085::kID, A | B | Once, &QMObjectEditor::OnObjectEdit},
            {QMMsg7086::kID, A | B | Once, &QMObjectEditor::OnObjectEdit},
            {QMMsg7087::kID, B, &QMObjectEditor::OnEnemyRadii},
            {QMMsg7088::kID, B, &QMObjectEditor::OnSoundFalloff},
            {LevelMsg7089::kID, B, &QMObjectEditor::OnInputFieldFocus},
            {QMMsg7090::kID, B, &QMObjectEditor::OnAttributes},
            {LevelMsg7092::kID, A, &QMObjectEditor::OnKeepNPCChanges},
            {LevelMsg7102::kID, A, &QMObjectEditor::OnNPCUnsaved},
            {QMMsg7110::kID, A, &QMObjectEditor::OnSelectedObjectType},
            {QMCopySelectionMsg::kID, B, &QMObjectEditor::OnCopySelection},
            {QMPasteSelectionMsg::kID, B, &QMObjectEditor::OnPasteSelection},
            {LevelMsg7113::kID, B, &QMObjectEditor::OnPlaceOnWaypoints},
            {LevelMsg7114::kID, B, &QMObjectEditor::OnReplaceSelection},
            {QMMsg7115::kID, B, &QMObjectEditor::OnSetFrozen},
            {QMMsg7116::kID, A, &QMObjectEditor::OnSelectWhenCreated},
            {LevelMsg7119::kID, B, &QMObjectEditor::OnAddToGroup},
            {QMRemoveObjectsFromGroupMsg::kID, B, &QMObjectEditor::OnRemoveFromGroup},
            {QMMsg7121::kID, B, &QMObjectEditor::OnNothing},
            {RemoveObjectGroupQMMsg::kID, B | Answer, &QMObjectEditor::OnObjectsMessage},
            {LevelMsg7123::kID, A, &QMObjectEditor::OnObjectsMessage},
            {QMMsg7124::kID, B, &QMObjectEditor::OnHasSelection},
            {LevelMsg7125::kID, B, &QMObjectEditor::OnSelectGroup},
            {NoObjectPickedQMMsg::kID, B, &QMObjectEditor::OnNoObjectPicked},
            {QMExportSelectionColladaMsg::kID, A, &QMObjectEditor::OnExportCollada},
            {LevelMsg7158::kID, A, &QMObjectEditor::OnSceneCopy},
            {QMMsg7159::kID, A, &QMObjectEditor::OnObjectsMessage},
            {QMMsg7192::kID, B, &QMObjectEditor::OnSearch},
            {LevelMsg7176::kID, A, &QMObjectEditor::OnPlacementOptions},
            {QMMsg7077::kID, A, &QMObjectEditor::OnNumericTransform},
            {LevelMsg7117::kID, B, &QMObjectEditor::OnEnterRotateAroundPoint},
            {QMMsg7220::kID, B, &QMObjectEditor::OnAttachPath},
            {QMMsg7221::kID, B, &QMObjectEditor::OnStepWaypoint},
            {LevelMsg7222::kID, B, &QMObjectEditor::OnStartAtCurrentWaypoint},
            {QMMsg7223::kID, B, &QMObjectEditor::OnTransformToWaypoints},
            {PushVignetteListQMMsg::kID, B, &QMObjectEditor::OnPushVignetteList},
            {QMMsg7225::kID, B, &QMObjectEditor::OnDeleteVignette},
            {QMMsg7226::kID, B, &QMObjectEditor::OnNewVignette},
            {QMMsg7227::kID, B, &QMObjectEditor::OnRenameVignette},
            {QMMsg7231::kID, B, &QMObjectEditor::OnCustomConfig},
            {LevelMsg7233::kID, B, &QMObjectEditor::OnSetSelectedTrigger},
        };
        // iSendMessage does a binary search, which needs ascending ids; sorting here lets the rows
        // above stand in any order. Each id must appear once, since the search stops at one of two
        // equal rows and the other would never run.
        std::sort(rows.begin(), rows.end(), [](const Handler& a, const Handler& b) { return a.id < b.id; });
        return rows;
    }();
    return table;
}

QMObjectEditor::QMObjectEditor()
    : InputEvent(false, false, false), m_vignetteFolder(ConvertToBackslashes(u"maps/vignettes")),
      m_undo(std::make_shared<QMUndoManager>())
{
    // Template id -1 stands for no chosen template; OnShowActiveTemplate tests for it before
    // telling the UI.
    m_activeObject.templateID = -1;
    m_vignettes.LoadVignettes(m_vignetteFolder);
}

QMObjectEditor::~QMObjectEditor() = default;

void QMObjectEditor::Startup()
{
    // The wrappers are about to go: the list only, nothing told to them.
    m_selection.clear();
    m_objects.DeleteAll();
    m_activeObject.templateID = -1;
    m_activeObject.name.clear();
    m_lastTransformFunction = kFunctionMove;
}

void QMObjectEditor::Shutdown()
{
    // Must come before DeleteAll: emptying the selection reads each wrapper's editor node and
    // marks the object unselected, which needs the wrappers alive.
    EmptySelectionList();
    m_copyBuffer.clear();
    m_objects.DeleteAll();
}

void QMObjectEditor::ShutdownObjects(bool exiting)
{
    EmptySelectionList();
    m_objects.ShutdownObjects(exiting);
}

void QMObjectEditor::IsActive(bool active)
{
    // A repeated call changes nothing, so input is not registered twice and a second activation
    // does not throw the user out of the current function.
    if (active == m_active)
        return;
    m_active = active;
    m_function = kFunctionSelect;
    m_constraints = 0;
    if (active)
    {
        RegisterInput(this, true);
        SendChatLine(u"Object Mode ACTIVE");
        return;
    }
    RegisterInput(this, false);
    EmptySelectionList();
    // The history ends with the mode: steps made before leaving cannot be undone after coming
    // back.
    m_undo->Clear();
    SendChatLine(u"Object Mode OFF");
}

void QMObjectEditor::Run(float /*seconds*/, float frameSeconds)
{
    if (!m_active)
        return;
    PerfProfileScope scope("QMObjectEditor::Run");
    // A marquee drag takes the whole frame; painting and object dragging wait until it has ended.
    if (m_marquee.IsDragging())
    {
        m_marquee.ContinueDrag();
        return;
    }
    RunPainting(frameSeconds);
    RunDragStep();
    // The range test relies on move, rotate and scale having consecutive values with no other
    // function between them. A new function numbered inside that range would get its cursor
    // centred as well.
    if (m_buttonHeld && m_function >= kFunctionMove && m_function <= kFunctionScale)
        CenterCursor();
}

void QMObjectEditor::OnFocusLost()
{
    EndPointerGesture();
    // What was copied does not outlive the window's focus: a paste after coming back places nothing.
    ClearCopyBuffer();
}

void QMObjectEditor::EndPointerGesture()
{
    // Ends a drag as a release would; EndDrag also settles a command an earlier release over the panels
    // left pending, and keeps it pending while the mouse is over them.
    if (m_marquee.IsDragging())
        EndMarquee();
    else
        EndDrag();
    // While this flag is set SetFunction, SelectSimilar, undo and redo are refused, so a gesture
    // cut off by lost focus has to clear it even though no release arrives.
    m_buttonHeld = false;
}

// Ignored while the button is held, so a call here cannot switch the function under a running
// drag. With the mode off it also sends the request for object mode. Move, rotate and scale are
// remembered in m_lastTransformFunction, which the next pick returns to; the other functions leave
// that memory alone.
void QMObjectEditor::SetFunction(int32_t function)
{
    if (m_buttonHeld)
        return;
    // Kept because both scene changes depend on the old function: one scene is queued on leaving
    // the shader editor and the other on entering it. Choosing the shader editor while already in
    // it queues neither.
    const int32_t previous = m_function;
    m_function = function;
    if (!m_active)
    {
        QMSetEditorModeMsg mode;
        mode.mode = kObjectEditorMode;
        SendTo(KYN_INTERFACE_LEVEL, mode);
    }
    if (previous == kFunctionShaderEditor && function != kFunctionShaderEditor)
        QueueScene("Quillmark");
    switch (function)
    {
    case kFunctionSelect:
        SendChatLine(u"Entering Selection Mode");
        m_constraints = 0;
        break;
    case kFunctionMove:
        SendChatLine(u"Entering Move Mode");
        m_constraints = 0;
        m_lastTransformFunction = kFunctionMove;
        break;
    case kFunctionRotate:
        SendChatLine(u"Entering Rotation Mode");
        // Rotation starts with the Y constraint set, where move and scale start free.
        // OnToggleConstraints flips bits from this starting point.
        m_constraints = kConstrainY;
        m_lastTransformFunction = kFunctionRotate;
        break;
    case kFunctionScale:
        SendChatLine(u"Entering Scale Mode");
        m_constraints = 0;
        m_lastTransformFunction = kFunctionScale;
        break;
    case kFunctionShaderEditor:
        if (previous != kFunctionShaderEditor)
            QueueScene("QMShaderEditor");
        break;
    default:
        break;
    }
}

void QMObjectEditor::UpdateGUIMode()
{
    QMSetEditorModeMsg mode;
    mode.mode = kObjectEditorMode;
    mode.text = "objects";
    SendTo(KYN_INTERFACE_UI, mode);
}

// Gives the object manager a way to ask which scene a position lies in without knowing the terrain
// classes. Without a terrain every position yields kNoScene. The returned function keeps a raw
// terrain pointer, so it is made afresh for each message and must not be stored beyond the
// terrain's life.
QMObjectManager::SceneAt QMObjectEditor::TerrainScenes() const
{
    const TerrainManager* terrain = m_terrain != nullptr ? m_terrain->GetTerrain() : nullptr;
    if (terrain == nullptr)
        return [](float, float) { return TerrainManager::kNoScene; };
    return [terrain](float x, float z) { return terrain->GetSceneIndexAt(x, z); };
}

// First-group handlers run first, whatever the mode; second-group handlers follow if the mode is
// on. The return value normally reports just the mode: false while off, true while on. Rows with
// kAnswers return their handler's own result instead.
bool QMObjectEditor::iSendMessage(BaseMessage& message)
{
    const std::vector<Handler>& table = Handlers();
    const auto row = std::lower_bound(table.begin(), table.end(), message.msgID,
                                      [](const Handler& handler, uint32_t id) { return handler.id < id; });
    const Handler* handler = row != table.end() && row->id == message.msgID ? &*row : nullptr;
    bool answer = false;
    // The last condition keeps a kOnce row from running twice. QMMsg7085 is in both groups: with
    // the mode off it runs here and the method returns below, with the mode on it is skipped here
    // and runs in the second step.
    if (handler != nullptr && (handler->flags & Handler::kGroupA) != 0 &&
        !(m_active && (handler->flags & Handler::kOnce) != 0))
        answer = (this->*handler->handle)(message);
    // A row with kAnswers that is in the second group alone, such as RemoveObjectGroupQMMsg, has
    // not run at this point, so its answer is still false.
    if (!m_active)
        return handler != nullptr && (handler->flags & Handler::kAnswers) != 0 ? answer : false;
    if (handler != nullptr && (handler->flags & Handler::kGroupB) != 0)
        answer = (this->*handler->handle)(message);
    // While the mode is on, an id without a row is answered with true as well. A sender that needs
    // a real result must use a kAnswers row or read the reply from the message's fields.
    return handler != nullptr && (handler->flags & Handler::kAnswers) != 0 ? answer : true;
}

// Wraps the object manager's own handling. Whatever needs the old wrapper, such as unselecting it,
// comes before the manager's turn; whatever needs the new wrapper, such as selecting a created
// object, comes after it.
bool QMObjectEditor::OnObjectsMessage(BaseMessage& message)
{
    // Every wrapper goes: the selection must not keep pointers to them.
    if (message.msgID == LevelMsg7008::kID)
        EmptySelectionList();
    if (message.msgID == QMMsg7007::kID)
    {
        const auto& gone = As<QMMsg7007>(message);
        UnselectById(gone.objectID);
        m_highlightIDs.erase(gone.objectID);
        // The manager drops the wrapper of the node, whatever id the notice names: it must not stay selected.
        if (gone.node != nullptr)
            if (const QMBaseObject* object = m_objects.FindObjectByNode(gone.node.data());
                object != nullptr && object->GetSceneRoot() == gone.node)
                UnselectById(object->GetObjectID());
    }
    const bool answer = m_objects.iSendMessage(message, TerrainScenes());
    if (message.msgID == LevelMsg7006::kID)
    {
        const auto& added = As<LevelMsg7006>(message);
        // Erasing tells in one step whether this id was awaited by OnSelectWhenCreated and ends
        // the wait, so a later notice for the same id does not select the object again.
        if (m_pendingSelection.erase(added.objectID) != 0)
        {
            if (const QMBaseObject* object = m_objects.FindObject(added.objectID))
            {
                QMMsg7011 pick;
                pick.node = object->GetSceneRoot();
                pick.picked = true;
                // Lets several awaited objects gather. If ids 5 and 6 are both waiting and the
                // selection is empty, 5 arrives with add false and 6 with add true, and both end
                // up selected.
                pick.add = !m_selection.empty();
                OnObjectPicked(pick);
            }
        }
    }
    return answer;
}

bool QMObjectEditor::OnPicked(BaseMessage& message)
{
    OnObjectPicked(As<QMMsg7011>(message));
    return true;
}

bool QMObjectEditor::OnMeshUpdate(BaseMessage& message)
{
    SelectionMeshUpdate(As<QMMsg7062>(message));
    return true;
}

bool QMObjectEditor::OnPickAndSetFunction(BaseMessage& message)
{
    const auto& request = As<QMMsg7063>(message);
    // Emptied before the pick so that the check at the end tells whether this node was really
    // selected. A null, frozen or hidden node leaves the selection empty, and the function stays
    // at move instead of the requested one.
    EmptySelectionList();
    QMMsg7011 pick;
    pick.node = request.node;
    pick.picked = request.node != nullptr;
    OnObjectPicked(pick);
    SetFunction(kFunctionMove);
    SendChatMSG(u"Set object palette called from line %i in %S", message.sourceLine,
                message.sourceFile != nullptr ? message.sourceFile : "");
    if (!m_selection.empty())
        SetFunction(request.function);
    return true;
}

bool QMObjectEditor::OnSetFunctionIfSelected(BaseMessage& message)
{
    if (!m_selection.empty())
        SetFunction(static_cast<int32_t>(As<QMMsg7064>(message).value));
    return true;
}

bool QMObjectEditor::OnToggleConstraints(BaseMessage& message)
{
    // Exclusive or: a set bit in the message flips that constraint, so sending the same value
    // twice restores the earlier state.
    m_constraints ^= static_cast<int32_t>(As<QMMsg7066>(message).value);
    return true;
}

bool QMObjectEditor::OnSelectOrPlace(BaseMessage& message)
{
    // The message carries a switch, not one of the function constants: nonzero, as PickUnderCursor
    // sends it, means select and 0 means place.
    SetFunction(As<SetObjectEditorFunctionQMMsg>(message).function != 0 ? kFunctionSelect : kFunctionPlace);
    return true;
}

bool QMObjectEditor::OnMayPick(BaseMessage& message)
{
    // The reply is in the message, not in the return value. In the first group it is filled in
    // with the mode off too, and then picking is allowed; it is refused just while the place
    // function is active.
    As<LevelMsg7073>(message).flag = !(m_active && m_function == kFunctionPlace);
    return true;
}

bool QMObjectEditor::OnSetActiveObject(BaseMessage& message)
{
    m_activeObject = As<QMSetActiveObjectMsg>(message);
    return true;
}

bool QMObjectEditor::OnShowActiveTemplate(BaseMessage& /*message*/)
{
    if (m_activeObject.templateID != -1)
        PostTo(KYN_INTERFACE_UI, kPanelPriority, CreateUISetSelectedIDFromGameMsg(m_activeObject.templateID));
    return true;
}

bool QMObjectEditor::OnPlacementRate(BaseMessage& message)
{
    // A rate of 0 would stop the interval from ever elapsing; the front sends 1 to 10.
    const uint32_t rate = As<QMMsg7078>(message).value;
    // A rate of 4 gives an interval of 0.25, a rate of 10 gives 0.1. On 0 the previous interval
    // stays in force.
    if (rate != 0)
        m_placementInterval = 1.0f / static_cast<float>(rate);
    return true;
}

bool QMObjectEditor::OnObjectEdit(BaseMessage& message)
{
    for (QMBaseObject* object : m_selection)
        object->ApplyObjectEdit(message);
    return true;
}

bool QMObjectEditor::OnSoundFalloff(BaseMessage& message)
{
    // The selection may mix kinds, so objects that are not sounds are stepped over.
    // MarkSelectionUnsaved below still covers the selection as a whole.
    for (QMBaseObject* object : m_selection)
        if (auto* sound = dynamic_cast<QMSoundObject*>(object))
            sound->SetFalloff(As<QMMsg7088>(message));
    MarkSelectionUnsaved();
    return true;
}

bool QMObjectEditor::OnInputFieldFocus(BaseMessage& message)
{
    m_inputFieldFocused = As<LevelMsg7089>(message).value != 0;
    return true;
}

bool QMObjectEditor::OnNPCUnsaved(BaseMessage& message)
{
    m_npcUnsaved = As<LevelMsg7102>(message).value != 0;
    return true;
}

bool QMObjectEditor::OnSetFrozen(BaseMessage& message)
{
    const auto& frozen = As<QMMsg7115>(message);
    SetFrozen(frozen.flag1, frozen.flag2);
    return true;
}

bool QMObjectEditor::OnSelectWhenCreated(BaseMessage& message)
{
    // The old selection goes at the time of the request, not when the object arrives. The id then
    // waits in m_pendingSelection until OnObjectsMessage sees the object added, and undo is
    // refused meanwhile.
    EmptySelectionList();
    m_pendingSelection.insert(As<QMMsg7116>(message).objectID);
    return true;
}

bool QMObjectEditor::OnNothing(BaseMessage& /*message*/)
{
    return true;
}

bool QMObjectEditor::OnHasSelection(BaseMessage& message)
{
    // The reply is the flag, not the return value. With the mode off this handler does not run and
    // the flag keeps the value the sender gave it.
    As<QMMsg7124>(message).flag = !m_selection.empty();
    return true;
}

bool QMObjectEditor::OnSelectGroup(BaseMessage& message)
{
    SelectGroup(As<LevelMsg7125>(message).text);
    return true;
}

bool QMObjectEditor::OnNoObjectPicked(BaseMessage& /*message*/)
{
    HandleNoObjectPicked();
    return true;
}

bool QMObjectEditor::OnPlacementOptions(BaseMessage& message)
{
    m_placementOptions = As<LevelMsg7176>(message);
    return true;
}

// Selection.

void QMObjectEditor::PickUnderCursor(bool ctrl)
{
    // Emptying the selection also sets the function back to select, unless objects are being
    // placed. With ctrl the selection has to survive, so the function is changed by message
    // instead. The pick itself is posted, and its result comes in later through OnPicked.
    if (!ctrl)
    {
        EmptySelectionList();
    }
    else
    {
        SetObjectEditorFunctionQMMsg select;
        select.function = 1;
        SendTo(KYN_INTERFACE_LEVEL, select);
    }
    auto pick = RenderRunPickerMsg::Create();
    pick->replyMode = 1;
    pick->levelFlag = ctrl;
    PostTo(KYN_INTERFACE_RENDER, kPickPriority, std::move(pick));
}

// Turns a pick result into a selection change. A miss empties the selection unless the pick was
// adding, so a ctrl click beside an object costs the user nothing. A hit on a frozen, hidden or
// unknown object is ignored and does not count as a miss.
void QMObjectEditor::OnObjectPicked(const QMMsg7011& picked)
{
    if (!picked.picked)
    {
        if (!picked.add)
            HandleNoObjectPicked();
        return;
    }
    QMBaseObject* object = m_objects.FindObjectByNode(picked.node.data());
    if (object == nullptr || object->IsFrozen() || !object->IsVisible())
        return;
    // An adding pick on a selected object takes it out again. Bulk callers that only want to add
    // must therefore skip objects that are already selected, as SelectByFilter does.
    if (picked.add && object->IsSelected())
    {
        UnselectById(object->GetObjectID());
        UpdateGroupUI();
        return;
    }
    DoObjectSelection(object, picked.add);
    const bool hidesOthers =
        std::find(std::begin(kKeepPlaceholderTemplates), std::end(kKeepPlaceholderTemplates),
                  object->GetTemplateID()) == std::end(kKeepPlaceholderTemplates);
    if (m_multiselectSuspended)
    {
        // A bulk selection would hide every placeholder once per object; the outcome is the same when the
        // last hiding pick hides them once at the end and the objects picked from it on show theirs.
        if (hidesOthers)
        {
            m_placeholders.hideAll = true;
            m_placeholders.shown.clear();
        }
        // Example: picks X and Y hide the others and a later pick Z has a template from the list.
        // X leaves the list as X, Y clears it and leaves Y, Z is appended, so the end hides
        // everything and shows Y and Z, just as single picks would.
        m_placeholders.shown.push_back(object->GetObjectID());
    }
    else
    {
        // Hide first, then show: in the other order the call for all objects would hide the
        // placeholders of the picked one again.
        if (hidesOthers)
            m_objects.SetAllPlaceHoldersVisible(false);
        object->SetPlaceHoldersVisible(true);
    }
    if (m_function == kFunctionPlace || m_multiselectSuspended)
        return;
    // Emptying the selection has set the function to select, so a plain pick has to bring back the
    // last transform. With ctrl down the user is still gathering objects and stays in select.
    SetFunction(QMModifierKeys::ctrl ? kFunctionSelect : m_lastTransformFunction);
}

// The common end of picks and group selection. A null or hidden object is ignored before the
// selection is touched. A bulk selection does just the part for the object itself here and leaves
// the panels to SuspendMultiselect(false).
void QMObjectEditor::DoObjectSelection(QMBaseObject* object, bool add)
{
    if (object == nullptr || !object->IsVisible())
        return;
    bool sameKind = true;
    KYNOBJID previous = 0;
    if (!add)
    {
        // Read before the list is emptied, since CheckUserGenNPC below is told which object was
        // selected before. It stays 0 when there was not exactly one.
        if (m_selection.size() == 1)
            previous = m_selection.front()->GetObjectID();
        EmptySelectionList();
    }
    else if (!m_multiselectSuspended)
    {
        // Runs before the new object joins the list, so the earlier ones take the multi-select
        // tint and the new one is left to be shown as last. The result compares the earlier
        // objects with each other, hence the separate comparison with the new one.
        sameKind = MarkSelectionMulti();
        if (!m_selection.empty() && object->GetKind() != m_selection.front()->GetKind())
            sameKind = false;
    }
    object->SelectObject(true);
    m_selection.push_back(object);
    PostTo(KYN_INTERFACE_UI, kRenderPriority, CreateUIReleaseInputFocusMsg());
    if (!m_multiselectSuspended)
    {
        PullObjectControls();
        // The info panel describes one kind of object, so a mixed selection clears it rather than
        // showing the fields of whichever was picked last.
        if (sameKind)
            object->UpdateObjectInfoUI();
        else
            PostTo(KYN_INTERFACE_UI, kPanelPriority, CreateUIClearObjectInfoMsg());
        PullObjectAttributes();
        UpdateGroupUI();
        m_selection.back()->PushCustomConfigDataUI();
        CheckUserGenNPC(object->GetTemplateID(), object->GetObjectID(), previous);
        if (object->IsNetworkSpawner())
        {
            auto pathType = std::make_unique<QMMsg7201>();
            pathType->value = 4;
            PostTo(KYN_INTERFACE_LEVEL, kPanelPriority, std::move(pathType));
            auto network = std::make_unique<QMMsg7202>();
            network->text = object->GetSpawnerName();
            PostTo(KYN_INTERFACE_LEVEL, kPanelPriority, std::move(network));
        }
    }
    // A highlight requested before is used again instead of loading the geometry once more. An id
    // of 0 or a null editor node means there is none to reuse, and a new request is made.
    const auto highlight = m_highlightIDs.find(object->GetObjectID());
    if (object->GetEditorNode() != nullptr && highlight != m_highlightIDs.end() && highlight->second != 0)
    {
        ShowHighlight(*object, true);
        SubmitHighlight(object->GetEditorNode());
        return;
    }
    RequestHighlight(*object);
}

// One of the two tinted copies is shown at a time: red for the object selected last, green for the
// others.
void QMObjectEditor::ShowHighlight(QMBaseObject& object, bool last) const
{
    ShowChild(object.GetEditorNode(), kLastSelectName, last);
    ShowChild(object.GetEditorNode(), kMultiSelectName, !last);
}

// Asks for two half-transparent copies of the object's geometry, one per tint. The object gets the
// receiving node at once and SelectionMeshUpdate puts the finished one in place, so the highlight
// may show some time after the selection.
void QMObjectEditor::RequestHighlight(QMBaseObject& object)
{
    KYNGetNewObjectIDMsg newID;
    newID.kind = 0;
    SendTo(KYN_INTERFACE_GAMEOBJ, newID);
    // Together with the editor node set below, this marks the highlight as requested. Selecting
    // the object again then starts no second load; until the copies exist, ShowHighlight finds no
    // children and does nothing.
    m_highlightIDs[object.GetObjectID()] = static_cast<uint64_t>(newID.newID);
    NiNodePtr editorNode = new NiNode();
    object.SetEditorNode(editorNode);
    struct Tint
    {
        const char* name;
        float red, green, blue, alpha;
    };
    for (const Tint& tint :
         {Tint{kLastSelectName, 1.0f, 0.0f, 0.0f, 0.5f}, Tint{kMultiSelectName, 0.0f, 1.0f, 0.0f, 0.5f}})
    {
        ResMgrLoadGeoAssetMsg load;
        load.destination = kHighlightDestination;
        load.loadKind = kTintedCopy;
        load.value1 = static_cast<int64_t>(object.GetObjectID());
        load.value2 = static_cast<int64_t>(newID.newID);
        load.geometryName = tint.name;
        load.source = object.GetSceneRoot().data();
        load.red = tint.red;
        load.green = tint.green;
        load.blue = tint.blue;
        load.alpha = tint.alpha;
        load.receivingNode = editorNode;
        SendTo(KYN_INTERFACE_RESMGR, load);
    }
}

void QMObjectEditor::SelectionMeshUpdate(const QMMsg7062& update)
{
    // The object can have been deleted while its copies were loading, so it is looked up by id
    // rather than kept as a pointer, and an update for an id that is gone is dropped.
    QMBaseObject* object = m_objects.FindObject(static_cast<KYNOBJID>(update.value1));
    const NiNodePtr& node = update.asset;
    if (object == nullptr || node == nullptr)
        return;
    object->SetEditorNode(node);
    if (object->GetSceneRoot() != nullptr)
    {
        NiTransform transform = object->GetSceneRoot()->GetLocalTransform();
        // The highlight takes the object's position, rotation and size, but never a negative
        // scale: an object scaled by -2 gets a highlight scaled by 2.
        transform.m_fScale = std::fabs(transform.m_fScale);
        node->SetLocalTransform(transform);
    }
    node->Update(0.0f);
    const auto found = std::find(m_selection.begin(), m_selection.end(), object);
    // The user may have moved on before the mesh arrived. The node is kept on the object for its
    // next selection but not submitted, otherwise an unselected object would light up.
    if (found == m_selection.end())
        return;
    // The tint follows the place in the list now, not at the time of the request: the last entry
    // is red, an earlier one green.
    ShowHighlight(*object, found + 1 == m_selection.end());
    SubmitHighlight(object->GetEditorNode());
}

// Undoes the highlight and the selected mark but leaves m_selection alone; the callers erase the
// entry. The editor node is not cleared here, so a later selection can use the highlight again.
void QMObjectEditor::UnselectObject(QMBaseObject& object)
{
    auto remove = RenderRemoveObjectMsg::Create();
    remove->node = object.GetEditorNode();
    PostTo(KYN_INTERFACE_RENDER, kRenderPriority, std::move(remove));
    object.SelectObject(false);
}

void QMObjectEditor::UnselectById(KYNOBJID objectID)
{
    // The predicate does the unselecting as it goes, which works because remove_if calls it once
    // per element. The erase below then cuts off the leftover tail, and an id that is not selected
    // changes nothing.
    const auto kept = std::remove_if(m_selection.begin(), m_selection.end(),
                                     [&](QMBaseObject* object)
                                     {
                                         if (object->GetObjectID() != objectID)
                                             return false;
                                         UnselectObject(*object);
                                         return true;
                                     });
    m_selection.erase(kept, m_selection.end());
}

// Also resets the info, config and trigger panels, and does so even when nothing was selected. It
// reads every selected wrapper, so it must run before any of them is deleted.
void QMObjectEditor::EmptySelectionList()
{
    for (QMBaseObject* object : m_selection)
        UnselectObject(*object);
    m_selection.clear();
    PostTo(KYN_INTERFACE_UI, kPanelPriority, CreateUIClearObjectInfoMsg());
    // Set directly rather than through SetFunction, which would print a chat line, might send the
    // mode message and would refuse while the button is held. Placing goes on, since it does not
    // depend on a selection.
    if (m_function != kFunctionPlace)
        m_function = kFunctionSelect;
    UISetCustomConfigDataMsg config;
    SendTo(KYN_INTERFACE_UI, config);
    PostTo(KYN_INTERFACE_UI, kPanelPriority, CreateUIClearTriggersGUIMsg(-1, 0));
}

void QMObjectEditor::HandleNoObjectPicked()
{
    EmptySelectionList();
    // EmptySelectionList does not refresh the group panel, which would otherwise go on listing the
    // groups of the objects just dropped.
    UpdateGroupUI();
    PostTo(KYN_INTERFACE_UI, kPanelPriority, CreateUIDisplayObjectTriggersButtonMsg(false, false));
    PostTo(KYN_INTERFACE_UI, kAttributesPriority, CreateUIKillDynamicUIMsg());
    if (!m_npcEditing)
        return;
    if (m_npcUnsaved)
    {
        // The answer (7092) decides whether the NPC stays in the creator.
        UIConfirmCancelNPCChanges ask;
        SendTo(KYN_INTERFACE_UI, ask);
        return;
    }
    EndNPCEditing();
    ClearNPCAccessoriesQMMsg clear;
    SendTo(KYN_INTERFACE_LEVEL, clear);
}

// Clears the flags before sending, so anything that reacts to the two messages already finds the
// editing ended.
void QMObjectEditor::EndNPCEditing()
{
    m_npcEditing = false;
    m_npcRecordValid = false;
    UIResetNPCCreateGUI reset;
    reset.flag = true;
    SendTo(KYN_INTERFACE_UI, reset);
    QMMsg7101 endCheck;
    SendTo(KYN_INTERFACE_LEVEL, endCheck);
}

// Gives the selected objects the multi-select tint and reports whether they share one kind. An
// empty selection counts as the same kind.
bool QMObjectEditor::MarkSelectionMulti()
{
    bool same = true;
    for (QMBaseObject* object : m_selection)
    {
        if (object->GetKind() != m_selection.front()->GetKind())
            same = false;
        ShowHighlight(*object, false);
    }
    return same;
}

void QMObjectEditor::SuspendMultiselect(bool on)
{
    // The switch does not count its callers: a second true does nothing and the first false ends
    // the suspension. Two overlapping bulk operations would therefore end it early.
    if (on == m_multiselectSuspended)
        return;
    m_multiselectSuspended = on;
    SetQMObjectUISuppressed(on);
    if (on)
        return;
    if (m_placeholders.hideAll)
        m_objects.SetAllPlaceHoldersVisible(false);
    // Ids are stored instead of pointers, so an object removed during the bulk selection is simply
    // not found. This follows the hiding above so that the last picks keep their placeholders.
    for (KYNOBJID objectID : m_placeholders.shown)
        if (QMBaseObject* object = m_objects.FindObject(objectID))
            object->SetPlaceHoldersVisible(true);
    m_placeholders = {};
    PullObjectControls();
    const bool same = MarkSelectionMulti();
    if (same && !m_selection.empty())
        m_selection.back()->UpdateObjectInfoUI();
    else
        PostTo(KYN_INTERFACE_UI, kPanelPriority, CreateUIClearObjectInfoMsg());
    PullObjectAttributes();
    UpdateGroupUI();
    if (!m_selection.empty())
        m_selection.back()->PushCustomConfigDataUI();
}

void QMObjectEditor::PullObjectControls()
{
    QMControlManager controls;
    for (QMBaseObject* object : m_selection)
        object->GetComponentControls(controls);
    // The message points at a local, so it has to be sent and not posted: a posted one would be
    // read after the controls are gone.
    UIAddObjectControls add;
    add.controls = &controls;
    SendTo(KYN_INTERFACE_UI, add);
}

void QMObjectEditor::PullObjectAttributes()
{
    // Unlike the controls, the attributes live inside the message, so it can be posted and outlive
    // this call.
    auto attributes = std::make_unique<UIPopulateObjectAttributes>();
    for (QMBaseObject* object : m_selection)
        object->GetComponentAttributes(attributes->attributes);
    PostTo(KYN_INTERFACE_UI, kAttributesPriority, std::move(attributes));
}

std::vector<std::string> QMObjectEditor::GetSharedGroups() const
{
    if (m_selection.empty())
        return {};
    // Starts from the first object's groups and strikes out those another object lacks. With walls
    // and props on the first and props and lights on the second, props remains.
    std::vector<std::string> shared = m_selection.front()->GetGroups();
    for (const QMBaseObject* object : m_selection)
        std::erase_if(shared, [object](const std::string& name) { return !object->IsInGroup(name); });
    return shared;
}

void QMObjectEditor::UpdateGroupUI()
{
    auto groups = std::make_unique<UISetObjectGroups>();
    // Each name is followed by a line feed, the last one included. With no shared group the text
    // stays empty and is still posted, which is how the panel gets cleared.
    for (const std::string& name : GetSharedGroups())
        groups->groups += name + "\n";
    PostTo(KYN_INTERFACE_UI, kPanelPriority, std::move(groups));
}

void QMObjectEditor::SelectGroup(const std::string& name)
{
    const std::set<KYNOBJID>* members = m_objects.FindGroup(name);
    if (members == nullptr)
        return;
    // A group of one replaces the current selection and a larger one is added to it. With add
    // false for several members, each would push out the one before and just the last would stay.
    const bool add = members->size() > 1;
    for (KYNOBJID objectID : *members)
        DoObjectSelection(m_objects.FindObject(objectID), add);
}

// Suspends the panels for the whole drag, and EndMarquee lifts that again. A removing drag offers
// the selected objects as candidates, an adding one offers every object list the level reports. If
// the level gives no lists the drag still runs, with no candidates.
void QMObjectEditor::BeginMarquee(bool removing)
{
    m_marquee.StartDrag(removing);
    SuspendMultiselect(true);
    if (removing)
    {
        m_marquee.AddCandidates(m_selection);
        return;
    }
    QMMsg7054 asked;
    if (!SendTo(KYN_INTERFACE_LEVEL, asked) || asked.lists == nullptr)
        return;
    std::vector<QMBaseObject*> objects;
    for (const QMObjectManager::List& list : *asked.lists)
    {
        objects.clear();
        for (const std::unique_ptr<QMBaseObject>& object : list)
            objects.push_back(object.get());
        m_marquee.AddCandidates(objects);
    }
}

void QMObjectEditor::EndMarquee()
{
    // The drag ends while the suspension is still on, so anything selected or dropped in this call
    // is treated as bulk and the panels are refreshed once afterwards.
    m_marquee.EndDrag();
    SuspendMultiselect(false);
}

// Measures the objects' positions, not their meshes, so a single object gives two equal corners.
// Positions (0, 4, 0) and (10, 0, -6) give (0, 0, -6) and (10, 4, 0). The first object's position
// seeds both corners; without one the result is false and the corners are left untouched.
bool QMObjectEditor::GetSelectionBounds(NiPoint3& lowest, NiPoint3& highest) const
{
    if (m_selection.empty() || m_selection.front()->GetSceneRoot() == nullptr)
        return false;
    lowest = highest = m_selection.front()->GetSceneRoot()->GetTranslate();
    for (const QMBaseObject* object : m_selection)
    {
        if (object->GetSceneRoot() == nullptr)
            continue;
        const NiPoint3& at = object->GetSceneRoot()->GetTranslate();
        lowest = NiPoint3(std::min(lowest.x, at.x), std::min(lowest.y, at.y), std::min(lowest.z, at.z));
        highest = NiPoint3(std::max(highest.x, at.x), std::max(highest.y, at.y), std::max(highest.z, at.z));
    }
    return true;
}

void QMObjectEditor::UpdateUnsavedFlags() const
{
    MarkSelectionUnsaved();
}

void QMObjectEditor::FocusOnSelection()
{
    NiPoint3 lowest, highest;
    if (!GetSelectionBounds(lowest, highest))
        return;
    const NiPoint3 centre = (lowest + highest) * 0.5f;
    // From the middle to a corner is half the diagonal. Corners (0, 0, 0) and (60, 0, 80) give a
    // centre of (30, 0, 40) and a radius of 50 + 25 = 75. For a single object the margin alone
    // keeps the camera from landing on it.
    const float radius = (lowest - centre).Length() + kFocusMargin;
    CameraMsg3030 view;
    view.cameraIndex = kEditorCamera;
    // Cleared first so that an answer which leaves the field alone fails the test below. That test
    // is written as not at least the limit, which rejects a NaN too.
    view.fieldOfView = 0.0f;
    // Unanswered, or too narrow to frame anything, the distance would run off towards infinity.
    if (!SendTo(KYN_INTERFACE_CAMERA, view) || !(view.fieldOfView >= kSmallestFocusFieldOfView))
        return;
    // The field of view is in degrees and half of it spans the radius. At 90 degrees the tangent
    // of 45 is 1 and a radius of 75 gives a distance of 75; at 60 degrees it grows to about 130.
    const float distance = radius / std::tan(view.fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
    CameraMsg3025 axes;
    axes.cameraIndex = kEditorCamera;
    SendTo(KYN_INTERFACE_CAMERA, axes);
    CameraMsg3056 place;
    place.cameraIndex = kEditorCamera;
    // The camera keeps its direction and is set back along it from the centre, so the view slides
    // to the selection without turning.
    place.position = centre - axes.forward * distance;
    place.forward = axes.forward;
    place.right = axes.right;
    place.up = axes.up;
    SendTo(KYN_INTERFACE_CAMERA, place);
}

// Filters.

void QMObjectEditor::FilterObjects(const ObjectFilter& filter,
                                   const std::function<void(QMBaseObject&)>& action)
{
    // Runs the action on every object that meets all the filter's conditions. The lists are asked
    // for over the level interface, and without an answer nothing is done. Objects without a scene
    // root never pass, because the position tests need one.
    if (!action)
        return;
    QMMsg7054 asked;
    if (!SendTo(KYN_INTERFACE_LEVEL, asked) || asked.lists == nullptr)
        return;
    LevelGetTerrainBoundsMsg bounds;
    if (filter.outsideTerrainBounds)
        SendTo(KYN_INTERFACE_LEVEL, bounds);
    const std::string name = WStringToString(filter.nameText);
    const std::string group = WStringToString(filter.groupName);
    const auto passes = [&](const QMBaseObject& object)
    {
        const NiNodePtr& root = object.GetSceneRoot();
        if (root == nullptr)
            return false;
        const NiPoint3& at = root->GetTranslate();
        // A condition that is not asked for counts as met. Asking for both halves of a pair, such
        // as smashable and not smashable, therefore matches nothing.
        const auto require = [](bool wanted, bool has) { return !wanted || has; };
        // The depth test measures how far an object lies below the terrain: at a terrain height of
        // 50 and a depth of 10, an object at 38 passes with 12 and one at 45 fails with 5. The
        // bounds test looks at x and z alone, so height does not matter there.
        return (name.empty() || object.GetDisplayName().find(name) != std::string::npos) &&
               (group.empty() || object.IsInGroup(group)) &&
               (filter.templateID == -1 || object.GetTemplateID() == filter.templateID) &&
               require(filter.requireSmashable, object.IsSmashable()) &&
               require(filter.requireNotSmashable, !object.IsSmashable()) &&
               require(filter.requireBlockingVolume, object.IsBlockingVolume()) &&
               require(filter.requireNotBlockingVolume, !object.IsBlockingVolume()) &&
               require(filter.requireSelected, object.IsSelected()) &&
               require(filter.requireNotSelected, !object.IsSelected()) &&
               require(filter.requireMarker, object.IsMarkerObject()) &&
               require(filter.requireNotMarker, !object.IsMarkerObject()) &&
               require(filter.requireTrigger, object.HasTrigger()) &&
               require(filter.requireNoTrigger, !object.HasTrigger()) &&
               require(filter.requireRenderDisabled, object.IsRenderDisabled()) &&
               require(filter.requireNotRenderDisabled, !object.IsRenderDisabled()) &&
               require(filter.requireHidden, !object.IsVisible()) &&
               require(filter.requireVisible, object.IsVisible()) &&
               require(filter.depthCheck, object.GetTerrainHeight() - at.y >= filter.depth) &&
               require(filter.outsideTerrainBounds,
                       at.x < bounds.minX || at.x > bounds.maxX || at.z < bounds.minZ || at.z > bounds.maxZ);
    };
    // The position in the lists is the object's kind. The smaller of the two counts is used so
    // that neither a short list nor a smaller reported count is overrun.
    const int32_t count = std::min<int32_t>(asked.count, static_cast<int32_t>(asked.lists->size()));
    for (int32_t kind = 0; kind < count; ++kind)
    {
        if (filter.kind != -1 && kind != filter.kind)
            continue;
        // The action may select, hide or deselect, never add or remove an object.
        for (const std::unique_ptr<QMBaseObject>& object : (*asked.lists)[static_cast<size_t>(kind)])
            if (passes(*object))
                action(*object);
    }
}

void QMObjectEditor::SelectByFilter(const ObjectFilter& filter)
{
    SuspendMultiselect(true);
    QMMsg7011 pick;
    pick.picked = true;
    // The first hit adds to a selection that exists and starts a new one otherwise. After it add
    // is always true, or each hit would replace the one before.
    pick.add = !m_selection.empty();
    FilterObjects(filter,
                  [&pick](QMBaseObject& object)
                  {
                      // An adding pick on a selected object would take it out again, so such
                      // objects are left as they are.
                      if (object.IsSelected())
                          return;
                      pick.node = object.GetSceneRoot();
                      SendTo(KYN_INTERFACE_LEVEL, pick);
                      pick.add = true;
                  });
    SuspendMultiselect(false);
}

void QMObjectEditor::SelectSimilar()
{
    if (m_buttonHeld)
        return;
    ObjectFilter filter;
    // The object picked last decides the template. With nothing selected the filter keeps its
    // defaults, the same ones UnhideAll uses.
    if (!m_selection.empty())
        filter.templateID = m_selection.back()->GetTemplateID();
    SelectByFilter(filter);
}

void QMObjectEditor::SearchObjects(const QMMsg7192& search)
{
    ObjectFilter filter;
    filter.nameText = search.text;
    filter.kind = search.value1;
    filter.depthCheck = search.flag;
    // The front sends the depth as the bits of a float.
    filter.depth = std::bit_cast<float>(search.value2);
    filter.templateID = search.value3;
    // The flags come in a fixed order that has to match the sender's: 0 to 6 are conditions and 7
    // asks for the camera to move to the result.
    filter.requireSmashable = search.flags[0];
    filter.requireNotSmashable = search.flags[1];
    filter.requireBlockingVolume = search.flags[2];
    filter.requireNotBlockingVolume = search.flags[3];
    filter.requireTrigger = search.flags[4];
    filter.requireNoTrigger = search.flags[5];
    filter.outsideTerrainBounds = search.flags[6];
    SelectByFilter(filter);
    // Comes after the selection, so the camera frames the hits together with whatever was selected
    // before.
    if (search.flags[7])
        FocusOnSelection();
}

bool QMObjectEditor::OnSearch(BaseMessage& message)
{
    SearchObjects(As<QMMsg7192>(message));
    return true;
}

void QMObjectEditor::HideSelected()
{
    if (m_selection.empty())
        return;
    ObjectFilter filter;
    filter.requireSelected = true;
    FilterObjects(filter, [](QMBaseObject& object)
                  { object.SetVisibleInQM(false, QMBaseObject::kHiddenByDesigner, true); });
    // Hidden objects take no picks, so they must not stay selected either, or transforms would go
    // on moving things the user cannot see.
    UnselectHidden();
}

void QMObjectEditor::UnhideAll()
{
    // Uses the same reason as HideSelected and ShowGroup. The view options below pass
    // kHiddenByOption instead.
    FilterObjects({}, [](QMBaseObject& object)
                  { object.SetVisibleInQM(true, QMBaseObject::kHiddenByDesigner, true); });
}

void QMObjectEditor::ShowGroup(const std::u16string& group, bool shown)
{
    ObjectFilter filter;
    filter.groupName = group;
    FilterObjects(filter, [shown](QMBaseObject& object)
                  { object.SetVisibleInQM(shown, QMBaseObject::kHiddenByDesigner, true); });
}

void QMObjectEditor::ShowObjectsOfKind(bool shown)
{
    ObjectFilter filter;
    // Despite the general name this covers the particle kind alone.
    filter.kind = QMObjectKind::kParticle;
    FilterObjects(filter, [shown](QMBaseObject& object)
                  { object.SetVisibleInQM(shown, QMBaseObject::kHiddenByOption, false); });
}

void QMObjectEditor::ShowBlockingVolumes(bool shown)
{
    ObjectFilter filter;
    filter.kind = QMObjectKind::kDefault;
    filter.requireBlockingVolume = true;
    FilterObjects(filter, [shown](QMBaseObject& object)
                  { object.SetVisibleInQM(shown, QMBaseObject::kHiddenByOption, true); });
}

void QMObjectEditor::ShowRenderDisabled(bool shown)
{
    ObjectFilter filter;
    filter.requireRenderDisabled = true;
    FilterObjects(filter, [shown](QMBaseObject& object)
                  { object.SetVisibleInQM(shown, QMBaseObject::kHiddenByOption, true); });
}

void QMObjectEditor::ShowMarkerKinds(bool shown)
{
    // Goes to the manager kind by kind rather than through FilterObjects, so no scene root is
    // asked for here.
    for (int32_t kind : {QMObjectKind::kPlaceHolder, QMObjectKind::kError, QMObjectKind::kPlayerStart})
        m_objects.SetKindVisible(shown, kind);
}

void QMObjectEditor::SetFrozen(bool frozen, bool selectedOnly)
{
    ObjectFilter filter;
    // With selectedOnly false the call covers all objects. Thawing usually needs that, since a
    // frozen object cannot be picked first.
    filter.requireSelected = selectedOnly;
    FilterObjects(filter, [frozen](QMBaseObject& object) { object.SetFrozen(frozen); });
    // A frozen object takes no picks: it must not stay in the selection the transforms work on.
    if (frozen)
        EmptySelectionList();
}

void QMObjectEditor::UnselectHidden()
{
    ObjectFilter filter;
    filter.requireHidden = true;
    // Removing entries from m_selection during the walk does no harm, because the walk runs over
    // the manager's lists and not over the selection.
    FilterObjects(filter,
                  [this](QMBaseObject& object)
                  {
                      if (object.IsSelected())
                          UnselectById(object.GetObjectID());
                  });
}

// Undo.

bool QMObjectEditor::CanUndoOrRedo() const
{
    // A waiting drag command is not in the history yet, so an undo now would take back the step
    // before it. Objects still loading or awaiting selection hold it back too, as the commands
    // could meet a half-built scene.
    return !QMModifierKeys::shift && !m_buttonHeld && m_pendingDrag == nullptr && ResMgrQueueEmpty() &&
           m_pendingSelection.empty();
}

// False means the step was refused for now. True means it was handed to the undo manager, whether
// or not there was anything to take back.
bool QMObjectEditor::UndoStep(bool redo)
{
    if (!CanUndoOrRedo())
        return false;
    // Undoing a placement can delete objects, so no wrapper may be left in the selection when the
    // command runs.
    EmptySelectionList();
    SuspendMultiselectScope quiet;
    if (redo)
        m_undo->Redo();
    else
        m_undo->Undo();
    return true;
}

void QMObjectEditor::CommitDragCommand()
{
    if (m_pendingDrag == nullptr)
        return;
    m_undo->Push(std::move(m_pendingDrag));
    // Marks the drag as settled: a second call then pushes nothing, and undo and redo are allowed
    // again.
    m_pendingDrag = nullptr;
}

std::vector<QMObjectEditor::GlomTarget> QMObjectEditor::GetPlainObjects()
{
    std::vector<GlomTarget> plain;
    for (int32_t kind : {QMObjectKind::kPlain, QMObjectKind::kDefault})
        for (const std::unique_ptr<QMBaseObject>& object : m_objects.GetList(kind))
        {
            // The function below must capture this plain pointer by value; the loop's reference
            // would be gone once the list is returned. The result is valid just as long as the
            // wrappers exist, so it should be used at once and not kept.
            QMBaseObject* target = object.get();
            plain.push_back({static_cast<uint64_t>(target->GetObjectID()), target->GetSceneRoot(),
                             [target](int32_t glomID) { target->SetGlomID(static_cast<uint32_t>(glomID)); }});
        }
    return plain;
}
