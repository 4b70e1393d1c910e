/*
 * Turns keys, mouse buttons and numeric entries into changes of the selected objects. HandleInput
 * settles the keypad and Delete first and looks other keys up in a table, where m_function, the
 * current mode, decides which rows apply. A mouse drag runs from ButtonHeld through BeginDrag and
 * RunDragStep to EndDrag, with one pending command recorded at its start, while keypad steps and
 * numeric entries open a TransformUndoScope of their own. The modes share m_constraints, which
 * holds axis and terrain bits in some and the progress of the pivot choice in another, so it must
 * be read together with m_function.
 */
#include "kyninput/InputMsg6009.h"
#include "kyninput/ShowCursorMsg.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynlevel/LevelGetTerrainNormalMsg.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/QMCopySelectionMsg.h"
#include "kynlevel/QMEditorHelpers.h"
#include "kynlevel/QMMsg7077.h"
#include "kynlevel/QMPasteSelectionMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynlevel/editor/QMModifierKeys.h"
#include "kynlevel/editor/QMObjectEditor.h"
#include "kynui/UISendCurrentInputFieldFocus.h"
#include "kynui/UIToggleDynamicUITabMsg.h"
#include "kynutil/KynWorldUtils.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <span>

namespace
{
// The placeholder transform flags: what an object refuses to do.
constexpr uint32_t kMoveLocked = 1;
// The flags are bits and can be asked for together, as the pivot rotations do with the move flag,
// because turning about a pivot also moves an object.
constexpr uint32_t kRotateLocked = 2;
constexpr uint32_t kScaleLocked = 4;
// The bit of the cursor hide mask a drag holds.
constexpr uint32_t kDragCursorBit = 1;
constexpr uint8_t kLeftButton = 223;
// Scale change per count of horizontal mouse movement: 25 counts give 0.25, and -10 give -0.1.
constexpr float kScalePerCount = 0.01f;

constexpr float kNudgeHorizontal = 0.8f;
constexpr float kNudgeVertical = 0.32f;
constexpr float kLevelPostPriority = 0.1f;
constexpr float kTabTogglePriority = 0.5f;

// A modifier a key row asks for: either state, held, or not held.
enum class Mod : uint8_t
{
    Any,
    On,
    Off
};

// Any accepts both states. Otherwise the wish is compared with the key's state: Off with the key
// up gives false == false and matches, On with the key up gives true == false and does not.
bool Matches(Mod wanted, bool held)
{
    return wanted == Mod::Any || (wanted == Mod::On) == held;
}

// The functions a row runs in, one bit per function number.
constexpr uint16_t Only(std::initializer_list<int32_t> functions)
{
    // Only({1, 2}) gives binary 110, or 6. Function numbers must lie in 0 to 15, since a higher
    // bit is lost in the 16-bit result.
    uint16_t bits = 0;
    for (const int32_t function : functions)
        bits = static_cast<uint16_t>(bits | (1u << function));
    return bits;
}
constexpr uint16_t kAnyFunction = 0xFFFF;
constexpr uint16_t Except(int32_t function)
{
    // Except(2) gives 0xFFFB, every bit but the third. The mode keys use it so that a key for the
    // mode already active matches no row.
    return static_cast<uint16_t>(kAnyFunction & ~(1u << function));
}

// The scene node's position is preferred over the object's own, which serves only while there is
// no node.
NiPoint3 ScenePosition(const QMBaseObject& object)
{
    const NiNodePtr& root = object.GetSceneRoot();
    return root != nullptr ? root->GetTranslate() : object.GetPosition();
}
} // namespace

// One row of the object mode's key table. A row needs its key, its modifiers, its functions and, where
// set, a selection; the first row that matches runs and the rest are not looked at.
struct QMObjectEditor::KeyRow
{
    int32_t key;
    Mod ctrl;
    Mod shift;
    Mod alt;
    uint16_t functions;
    // Must be set for a row that reads the selection without a check of its own. The help page row
    // takes m_selection.back(), which is undefined on an empty selection.
    bool needsSelection;
    // A plain function pointer, so a row's lambda cannot capture anything and gets the editor and
    // the key as arguments.
    void (*run)(QMObjectEditor& editor, int32_t key);
};

std::span<const QMObjectEditor::KeyRow> QMObjectEditor::KeyTable()
{
    using E = QMObjectEditor;
    constexpr Mod A = Mod::Any, On = Mod::On, Off = Mod::Off;
    // Built once and kept for the life of the program, so the returned span stays valid. Rows
    // sharing a key are kept apart by modifiers or functions: Y without Ctrl sets the axis, Ctrl+Y
    // steps the undo list, and Ctrl+Shift+Y matches no row.
    static const KeyRow rows[] = {
        {kKeyEscape, A, A, A, Only({kFunctionSelect}), false, [](E& e, int32_t) { e.EmptySelectionList(); }},
        {kKeyEscape, A, A, A, Only({kFunctionPlace}), false,
         [](E& e, int32_t) { e.SetFunction(kFunctionSelect); }},
        {kKeyEscape, A, A, A, Only({kFunctionRotateAroundPoint}), false,
         [](E& e, int32_t) { e.ExitModeRotateAroundPoint(); }},
        {kKeyPeriod, A, A, A, Except(kFunctionRotateAroundPoint), false,
         [](E& e, int32_t) { e.EnterRotateAroundPoint(); }},
        {kKeyEscape, A, A, A, Only({kFunctionMove, kFunctionRotate, kFunctionScale}), false,
         [](E& e, int32_t)
         {
             // Escape here leaves the mode and also drops the selection, while the row for the
             // place mode only switches the function.
             e.SetFunction(kFunctionSelect);
             e.EmptySelectionList();
         }},
        {kKeyQ, A, A, A, Except(kFunctionSelect), false,
         [](E& e, int32_t) { e.SetFunction(kFunctionSelect); }},
        {kKeyW, A, A, A, Except(kFunctionMove), false, [](E& e, int32_t) { e.SetFunction(kFunctionMove); }},
        {kKeyE, A, A, A, Except(kFunctionRotate), false,
         [](E& e, int32_t) { e.SetFunction(kFunctionRotate); }},
        {kKeyR, A, A, A, Except(kFunctionScale), false, [](E& e, int32_t) { e.SetFunction(kFunctionScale); }},
        {kKeyT, A, A, A, Except(kFunctionPlace), false, [](E& e, int32_t) { e.SetFunction(kFunctionPlace); }},
        {kKeyY, Off, A, A, kAnyFunction, false, [](E& e, int32_t) { e.SetAxisConstraint(kConstrainY); }},
        {kKeyY, On, Off, A, kAnyFunction, false, [](E& e, int32_t) { e.UndoStep(true); }},
        {kKeyP, On, On, A, kAnyFunction, false, [](E& e, int32_t) { e.SetPlayerStart(); }},
        {kKeyEnter, A, A, On, kAnyFunction, false,
         [](E&, int32_t)
         {
             // Posted rather than sent: the message is on the heap and its ownership passes along
             // with the pointer.
             GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_UI, kTabTogglePriority,
                                                         std::make_unique<UIToggleDynamicUITabMsg>(),
                                                         KYN_MSG_SITE);
         }},
        {kKeyA, On, A, A, kAnyFunction, false, [](E& e, int32_t) { e.SelectSimilar(); }},
        {kKeyH, On, Off, A, kAnyFunction, false, [](E& e, int32_t) { e.HideSelected(); }},
        {kKeyH, On, On, A, kAnyFunction, false, [](E& e, int32_t) { e.UnhideAll(); }},
        {kKeyZ, Off, A, A, kAnyFunction, false, [](E& e, int32_t) { e.SetAxisConstraint(kConstrainZ); }},
        {kKeyZ, On, Off, A, kAnyFunction, false, [](E& e, int32_t) { e.UndoStep(false); }},
        {kKeyX, A, A, A, kAnyFunction, false, [](E& e, int32_t) { e.SetAxisConstraint(kConstrainX); }},
        {kKeyC, On, A, A, kAnyFunction, false,
         [](E&, int32_t)
         {
             GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kLevelPostPriority,
                                                         QMCopySelectionMsg::Create(), KYN_MSG_SITE);
         }},
        {kKeyV, On, A, A, kAnyFunction, false,
         [](E&, int32_t)
         {
             GetKYNInterfaceTable().PostInterfaceMessage(KYN_INTERFACE_LEVEL, kLevelPostPriority,
                                                         QMPasteSelectionMsg::Create(), KYN_MSG_SITE);
         }},
        {kKeySlash, On, A, A, kAnyFunction, true,
         [](E& e, int32_t) { e.m_selection.back()->OpenHelpPage(); }},
        {kKeyF7, On, A, A, kAnyFunction, false, [](E& e, int32_t) { e.SnapObjectsToTerrainNormal(); }},
        {kKeyF7, Off, A, A, kAnyFunction, false,
         [](E& e, int32_t)
         {
             e.SnapSelectionToTerrain();
             SendChatLine(u"Snap to terrain");
         }},
        {kKeyF8, A, A, A, kAnyFunction, false, [](E& e, int32_t) { e.FocusOnSelection(); }},
        {kKeyHome, A, A, A, kAnyFunction, false, [](E& e, int32_t) { e.ResetSelectionRotation(); }},
    };
    return rows;
}

void QMObjectEditor::HandleInput(int32_t key, uint8_t button, bool /*released*/, bool ctrl, bool alt,
                                 bool shift)
{
    // Mouse buttons reach the editor through the input sink.
    if (button != kNoButton)
        return;
    // These keys are dealt with completely here and do not reach the table, so a table row for one
    // of them would not run.
    switch (key)
    {
    case kKeyPad8:
    case kKeyPad9:
    case kKeyPad4:
    case kKeyPad6:
    case kKeyPad2:
    case kKeyPad3:
    case kKeyDelete:
    {
        // The front answers during this send whether one of its text fields has the keys: then the keypad
        // and Delete type there and must not change any object.
        UISendCurrentInputFieldFocus focus;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_UI, &focus, KYN_MSG_SITE);
        if (m_inputFieldFocused)
            return;
        // Delete works in every function. The keypad acts only while moving or rotating and is
        // swallowed in the others.
        if (key == kKeyDelete)
            DeleteSelection();
        else if (m_function == kFunctionMove)
            NudgeMove(key);
        else if (m_function == kFunctionRotate)
            NudgeRotate(key);
        return;
    }
    default:
        break;
    }
    for (const KeyRow& row : KeyTable())
    {
        // The clamp keeps the shift inside the 16-bit mask: a function of -1 is tested as 0, and
        // one of 20 as 15.
        if (row.key != key || !Matches(row.ctrl, ctrl) || !Matches(row.shift, shift) ||
            !Matches(row.alt, alt) || (row.functions & (1u << std::clamp(m_function, 0, 15))) == 0 ||
            (row.needsSelection && m_selection.empty()))
            continue;
        row.run(*this, key);
        return;
    }
}

// The axis keys act only in the move and rotate functions; elsewhere m_constraints must stay
// untouched, since the pivot mode keeps its progress there.
void QMObjectEditor::SetAxisConstraint(int32_t axis)
{
    if (m_function != kFunctionMove && m_function != kFunctionRotate)
        return;
    const bool rotating = m_function == kFunctionRotate;
    // Pressing the key of the active axis goes back to the default, which is Y for rotating and no
    // axis for moving. In the move function, X limits the drag to X and a second X frees it again.
    if ((m_constraints & axis) != 0)
    {
        m_constraints = rotating ? kConstrainY : 0;
        SendChatLine(u"Default movement");
        return;
    }
    // Assigned, not added, so one axis is active at a time and any other bits held until now,
    // terrain following included, are dropped.
    m_constraints = axis;
    const char16_t* name = axis == kConstrainX ? u"X axis" : axis == kConstrainY ? u"Y axis" : u"Z axis";
    SendChatLine(std::u16string(rotating ? u"Rotating about " : u"Moving along ") + name);
}

void QMObjectEditor::MarkSelectionUnsaved() const
{
    // The two tests are independent: a spawner selected with an ordinary object marks both the
    // zone and the scene, and an empty selection gives false for both.
    const bool spawner = std::any_of(m_selection.begin(), m_selection.end(),
                                     [](const QMBaseObject* object) { return object->IsNetworkSpawner(); });
    const bool other = std::any_of(m_selection.begin(), m_selection.end(),
                                   [](const QMBaseObject* object) { return !object->IsNetworkSpawner(); });
    SetZoneUnsavedIf(spawner);
    SetSceneUnsavedIf(other, ~uint64_t{0});
}

// Shared by the mouse drag and the keypad. A drag passes snap as false and needs the button held;
// a keypad step passes true and works without it.
void QMObjectEditor::TranslateSelection(const NiPoint3& delta, bool snap)
{
    if (!m_buttonHeld && !snap)
        return;
    std::set<const LevelPath*> paths;
    for (QMBaseObject* object : m_selection)
    {
        if (object->HasPlaceholderTransformFlag(kMoveLocked))
            continue;
        // The grid comes before the step, and ScenePosition is read after it, so the object moves
        // by the full step from a grid position.
        if (snap)
            object->SnapToGrid();
        object->TranslateObject(ScenePosition(*object) + delta);
        // Dropped after the move, so that the terrain at the new place counts and not the one at
        // the old.
        if ((m_constraints & kFollowTerrain) != 0)
            object->DropToTerrain();
        // With Alt held the attached paths move along. They are gathered in a set and moved after
        // the loop, so a path shared by three selected objects is shifted once, not three times.
        if (QMModifierKeys::alt)
            IncludeObjectPath(GetKYNInterfaceTable(), object->GetAttachedPathName(), paths);
    }
    // The level owns its paths and hands them out read-only through the look-up; moving one is its
    // owner's edit made on the editor's behalf.
    for (const LevelPath* path : paths)
        const_cast<LevelPath*>(path)->Translate(delta);
}

// Keys 8 and 2 step along z, 4 and 6 along x, and 9 and 3 up and down. Key 4 is the positive x
// direction, so it gives (0.8, 0, 0) and key 6 gives (-0.8, 0, 0).
void QMObjectEditor::NudgeMove(int32_t key)
{
    NiPoint3 step(0.0f, 0.0f, 0.0f);
    switch (key)
    {
    case kKeyPad8:
        step.z = kNudgeHorizontal;
        break;
    case kKeyPad2:
        step.z = -kNudgeHorizontal;
        break;
    case kKeyPad4:
        step.x = kNudgeHorizontal;
        break;
    case kKeyPad6:
        step.x = -kNudgeHorizontal;
        break;
    case kKeyPad9:
        step.y = kNudgeVertical;
        break;
    case kKeyPad3:
        step.y = -kNudgeVertical;
        break;
    default:
        return;
    }
    {
        TransformUndoScope scope(ShouldRecordTransform(), m_selection, *m_undo);
        // Comes before the move, because TranslateSelection drops objects back to the terrain
        // while kFollowTerrain is set, which would cancel a vertical step.
        ClearTerrainSnap();
        m_constraints &= ~kRotationSnap;
        TranslateSelection(step, true);
    }
    MarkSelectionUnsaved();
}

void QMObjectEditor::NudgeRotate(int32_t key)
{
    // The other keypad keys leave before the undo scope opens, so they change nothing and mark
    // nothing.
    if (key != kKeyPad4 && key != kKeyPad6)
        return;
    {
        TransformUndoScope scope(ShouldRecordTransform(), m_selection, *m_undo);
        for (QMBaseObject* object : m_selection)
            if (!object->HasPlaceholderTransformFlag(kRotateLocked))
                object->RotateByStep(key == kKeyPad4);
    }
    MarkSelectionUnsaved();
}

void QMObjectEditor::SnapSelectionToTerrain()
{
    {
        TransformUndoScope scope(ShouldRecordTransform(), m_selection, *m_undo);
        // Replaces all constraints, so an axis limit is gone and later moves keep the objects on
        // the terrain until the constraints change.
        m_constraints = kFollowTerrain;
        // Dropping is asked for explicitly: no lock holds it back.
        for (QMBaseObject* object : m_selection)
            object->DropToTerrain();
    }
    MarkSelectionUnsaved();
}

void QMObjectEditor::SnapObjectsToTerrainNormal()
{
    // With the rotation Rz(c) * Rx(a) the up axis goes to (-sin c cos a, cos c cos a, sin a): a is the
    // angle that lifts it towards z, c the one that then tips it towards -x. No turn about Y is added, so
    // the object keeps facing the way the two tilts leave it.
    for (QMBaseObject* object : m_selection)
    {
        // Each object asks for the normal below its own x and z, so objects on different slopes
        // get different tilts.
        LevelGetTerrainNormalMsg normal;
        normal.x = object->GetPosition().x;
        normal.z = object->GetPosition().z;
        GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_LEVEL, &normal, KYN_MSG_SITE);
        NiPoint3 n = normal.normal;
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Written as a negated comparison so that NaN is caught along with zero. Such an object
        // keeps its rotation, and the division below is spared a zero or infinite length.
        if (!(length > 0.0f) || !std::isfinite(length))
            continue;
        n = n / length;
        // Rounding can leave a component slightly beyond 1, where asin would return NaN; the clamp
        // prevents that.
        const float aboutX = std::asin(std::clamp(n.z, -1.0f, 1.0f));
        // A flat normal (0, 1, 0) gives 0 for both angles. For (-0.6, 0.8, 0) aboutX is 0 and
        // aboutZ is atan2(0.6, 0.8), about 0.64 radians, which takes the up axis to (-0.6, 0.8, 0)
        // as wanted.
        const float aboutZ = std::atan2(-n.x, n.y);
        object->SetRotationFromAngles(aboutX, 0.0f, aboutZ);
    }
}

void QMObjectEditor::ResetSelectionRotation()
{
    {
        TransformUndoScope scope(ShouldRecordTransform(), m_selection, *m_undo);
        for (QMBaseObject* object : m_selection)
            if (!object->HasPlaceholderTransformFlag(kRotateLocked))
                object->ResetRotation();
    }
    MarkSelectionUnsaved();
}

void QMObjectEditor::ButtonHeld(uint8_t button, bool /*extended*/)
{
    // The test of m_buttonHeld lets repeated calls during one press start only one marquee or
    // drag. A press while the window lacks focus is not registered.
    if (button != kLeftButton || m_buttonHeld || !WindowHasFocus())
        return;
    m_buttonHeld = true;
    if (m_function == kFunctionSelect && QMModifierKeys::ctrl)
        BeginMarquee(QMModifierKeys::shift);
    else
        BeginDrag();
}

// A release ends a marquee first, then a drag. A pick happens only when no hold was registered,
// the mode is not placing and the cursor is off the panels.
void QMObjectEditor::ButtonReleased(uint8_t button, bool /*extended*/)
{
    if (button != kLeftButton)
        return;
    if (m_marquee.IsDragging())
        EndMarquee();
    else if (m_buttonHeld || m_function == kFunctionPlace || GetMouseOverUI())
    {
        if (m_buttonHeld)
            EndDrag();
    }
    else
        PickUnderCursor(QMModifierKeys::ctrl);
    // Cleared last because the branches above still need it, and for every release of the left
    // button, whichever branch ran.
    m_buttonHeld = false;
}

bool QMObjectEditor::DragsInFunction() const
{
    // A range test: it relies on the move, rotate and scale functions having neighbouring numbers,
    // so a function numbered between them would count as dragging too.
    return m_function >= kFunctionMove && m_function <= kFunctionScale;
}

void QMObjectEditor::BeginDrag()
{
    if (!DragsInFunction() || GetMouseOverUI())
        return;
    // EndDrag gives back the same bit, so a hide held under another bit of the mask is not
    // affected.
    ShowCursor(false, kDragCursorBit);
    // One object's panels follow the drag; more would only flicker.
    if (m_selection.size() > 1)
        SetQMObjectUISuppressed(true);
    if (m_function == kFunctionRotate)
    {
        // The pivot is the middle of the selection's bounds, taken once so that it does not wander
        // during the drag. Bounds from (0, 0, 0) to (4, 2, 6) give (2, 1, 3); without bounds the
        // previous pivot stays.
        NiPoint3 lowest, highest;
        if (GetSelectionBounds(lowest, highest))
            m_pivot = (lowest + highest) * 0.5f;
    }
    // Settles a command still pending from an earlier drag before m_pendingDrag is replaced, or
    // that drag would be lost to undo.
    CommitDragCommand();
    if (!m_selection.empty())
    {
        // The objects are recorded by id before the first drag step moves them. With nothing
        // selected no command is made.
        m_pendingDrag = std::make_shared<QMTransformCommand>();
        for (const QMBaseObject* object : m_selection)
            m_pendingDrag->Record(object->GetObjectID());
    }
    for (QMBaseObject* object : m_selection)
        object->HideRenderNodes();
}

void QMObjectEditor::EndDrag()
{
    // Over the panels the command stays pending: the next drag commits it first.
    if (!DragsInFunction() || GetMouseOverUI())
        return;
    // Undoes what BeginDrag set up: the cursor, the panels and the hidden render nodes.
    ShowCursor(true, kDragCursorBit);
    SetQMObjectUISuppressed(false);
    CommitDragCommand();
    for (QMBaseObject* object : m_selection)
        object->ShowRenderNodes();
}

void QMObjectEditor::RunDragStep()
{
    if (!m_buttonHeld || m_selection.empty())
        return;
    switch (m_function)
    {
    case kFunctionRotate:
        RotateSelectionStep();
        break;
    case kFunctionMove:
        MoveSelectionStep();
        break;
    case kFunctionScale:
        ScaleSelectionStep();
        break;
    case kFunctionRotateAroundPoint:
        // The first steps of this mode look for the pivot. If the ray hits nothing the state stays
        // at kAwaitingPivot and the next step tries again; after a hit the following steps rotate.
        if (m_constraints == kAwaitingPivot)
        {
            if (RaycastFromMouseInEditor(&m_pivot))
                m_constraints = kPivotChosen;
        }
        else
            RotateAllSelectedObjectsAroundPoint();
        break;
    default:
        break;
    }
}

void QMObjectEditor::MoveSelectionStep()
{
    using W = KynWorldUtils;
    // If several axis bits are set, Z wins over Y and Y over X. With none the drag runs over the
    // ground plane, along X and Z together.
    const uint8_t axes = (m_constraints & kConstrainZ) != 0   ? W::kDragZ
                         : (m_constraints & kConstrainY) != 0 ? W::kDragVertical
                         : (m_constraints & kConstrainX) != 0 ? W::kDragX
                                                              : W::kDragX | W::kDragZ;
    NiPoint3 delta(0.0f, 0.0f, 0.0f);
    if (!W::DragTranslate(delta, axes, false, !QMModifierKeys::shift))
        return;
    TranslateSelection(delta, false);
    // A step without movement still goes through TranslateSelection but leaves the saved state
    // alone.
    if (delta != NiPoint3(0.0f, 0.0f, 0.0f))
        MarkSelectionUnsaved();
}

void QMObjectEditor::RotateSelectionStep()
{
    // Here X is tested first, unlike in the move step. With no axis bit set the code is 0, and
    // DragRotate gets that.
    const uint8_t code = (m_constraints & kConstrainX) != 0   ? kConstrainX
                         : (m_constraints & kConstrainY) != 0 ? kConstrainY
                         : (m_constraints & kConstrainZ) != 0 ? kConstrainZ
                                                              : 0;
    // Paths turn along only about the vertical axis and with Alt held; otherwise the set stays
    // empty and the loop over it does nothing.
    const bool pathsFollow = QMModifierKeys::alt && code == kConstrainY;
    std::set<const LevelPath*> paths;
    for (QMBaseObject* object : m_selection)
    {
        if (object->HasPlaceholderTransformFlag(kRotateLocked | kMoveLocked))
            continue;
        object->DragRotate(m_pivot, code, false);
        if (pathsFollow)
            IncludeObjectPath(GetKYNInterfaceTable(), object->GetAttachedPathName(), paths);
    }
    for (const LevelPath* path : paths)
        const_cast<LevelPath*>(path)->RotateAbout(m_pivot, false);
    // The mouse is asked only to learn whether it moved sideways, so holding the button still does
    // not mark anything unsaved.
    InputMsg6009 mouse;
    if (GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE) &&
        mouse.dx != 0)
        MarkSelectionUnsaved();
}

void QMObjectEditor::ScaleSelectionStep()
{
    InputMsg6009 mouse;
    if (!GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE))
        return;
    // One change is worked out from the mouse and handed to every unlocked object, so the whole
    // selection scales by the same amount.
    const float change = static_cast<float>(mouse.dx) * kScalePerCount;
    for (QMBaseObject* object : m_selection)
        if (!object->HasPlaceholderTransformFlag(kScaleLocked))
            object->ScaleObject(change);
    if (change != 0.0f)
        MarkSelectionUnsaved();
}

void QMObjectEditor::EnterRotateAroundPoint()
{
    if (m_buttonHeld)
        return;
    SetFunction(kFunctionRotateAroundPoint);
    // This mode uses m_constraints for its progress: RunDragStep compares it with this value to
    // tell choosing the pivot from rotating.
    m_constraints = kAwaitingPivot;
    SendChatLine(u"Click on the point that you want to rotate around");
    m_pivot = NiPoint3(0.0f, 0.0f, 0.0f);
}

void QMObjectEditor::RotateAllSelectedObjectsAroundPoint()
{
    const bool onTerrain = (m_constraints & kFollowTerrain) != 0;
    std::set<const LevelPath*> paths;
    {
        // Opened for each step, whereas RotateSelectionStep relies on the pending command that
        // BeginDrag made for the whole drag.
        TransformUndoScope scope(ShouldRecordTransform(), m_selection, *m_undo);
        for (QMBaseObject* object : m_selection)
        {
            if (object->HasPlaceholderTransformFlag(kRotateLocked | kMoveLocked))
                continue;
            // Rotation in this mode is fixed to the vertical axis; the terrain choice is passed on
            // to the objects and to the paths alike, so both are treated the same way.
            object->DragRotate(m_pivot, kConstrainY, onTerrain);
            if (QMModifierKeys::alt)
                IncludeObjectPath(GetKYNInterfaceTable(), object->GetAttachedPathName(), paths);
        }
    }
    for (const LevelPath* path : paths)
        const_cast<LevelPath*>(path)->RotateAbout(m_pivot, onTerrain);
    InputMsg6009 mouse;
    if (GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &mouse, KYN_MSG_SITE) &&
        mouse.dx != 0)
        MarkSelectionUnsaved();
}

void QMObjectEditor::ExitModeRotateAroundPoint()
{
    ShowCursorMsg show;
    show.show = true;
    GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_INPUT, &show, KYN_MSG_SITE);
    m_function = kFunctionSelect;
    // Cleared together with the function, because the pivot progress left in it would otherwise be
    // read as constraint bits by the next mode.
    m_constraints = 0;
    EmptySelectionList();
    m_pivot = NiPoint3(0.0f, 0.0f, 0.0f);
}

bool QMObjectEditor::OnNumericTransform(BaseMessage& message)
{
    const auto& entry = static_cast<const QMMsg7077&>(message);
    const int32_t component = entry.value1;
    // A component outside 0 to 6, or a NaN or infinite value, is dropped before it can reach an
    // object, yet the message counts as handled.
    if (component < 0 || component > 6 || !std::isfinite(entry.value2))
        return true;
    // Components 0 to 2 are the position, 3 to 5 the rotation and 6 the scale, each with its own
    // lock. Component 4, for example, skips objects that refuse rotation but still reaches those
    // that only refuse moving.
    const uint32_t lock = component <= 2 ? kMoveLocked : component <= 5 ? kRotateLocked : kScaleLocked;
    {
        // The panel is left alone until the whole selection has moved, also when a change ends in a throw.
        SuspendMultiselectScope suspended;
        // Declared after the suspension and therefore destroyed before it, so the undo step is
        // closed while the panel is still held back.
        TransformUndoScope scope(ShouldRecordTransform(), m_selection, *m_undo);
        for (QMBaseObject* object : m_selection)
            if (!object->HasPlaceholderTransformFlag(lock))
                object->SetTransformComponent(component, entry.value2);
    }
    MarkSelectionUnsaved();
    return true;
}

bool QMObjectEditor::OnEnterRotateAroundPoint(BaseMessage& /*message*/)
{
    EnterRotateAroundPoint();
    return true;
}
