/*
 * Turns mouse presses, moves, drags and releases into edits of the build: selecting, moving,
 * painting, cloning, deleting, turning hinges and attaching behaviours. The selection, undo stack,
 * cursor and connectivity are shared through BBBManager, while a tool keeps the state of its own
 * gesture. In the marquee tools a drag replaces the selection step by step, the release settles
 * it, and selectionComplete is the hook where a derived tool does its edit. The hinge and
 * behaviour tools handle press and release themselves. Undo commands read the state to restore in
 * their constructors, so they must be built before the change.
 */
#include "kynruzadezoreru/B3Tools.h"

#include "BBBRenderPipeServices.h"
#include "BBBUIMessages.h"

#include "kynruzadezoreru/BBBManager.h"
#include "kynruzadezoreru/BBBMsg2038.h"

#include "client/GetCfgDataMsg.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynui/UISetWorldDragActive.h"
#include "kynutil/GFxValue.h"

#include <algorithm>

#include <cmath>

namespace
{
constexpr int32_t kMarqueePass = 2;
constexpr const char16_t* kMouseScalarKey = u"MOUSESCALAR";
constexpr int32_t kPaintCursor = 20;
constexpr int32_t kDeleteCursor = 19;

// A true has to be matched by a false when the gesture ends. The marquee sends it from
// finishMarquee, the hinge tool on the closing release and on deactivation.
void SendWorldDrag(KYNInterfaceTable& table, bool dragging)
{
    UISetWorldDragActive drag;
    drag.dragging = dragging;
    table.SendInterfaceMessage(KYN_INTERFACE_UI, &drag, KYN_MSG_SITE);
}

// Projects a world point through the build camera. The output is written even if the message goes
// unanswered, so only the return value tells the two cases apart.
bool ScreenPoint(KYNInterfaceTable& table, const NiPoint3& world, NiPoint2& screen)
{
    CameraWorldToScreenMsg asked;
    asked.cameraIndex = BBBManager::kBuildCamera;
    asked.point = world;
    const bool answered = table.SendInterfaceMessage(KYN_INTERFACE_CAMERA, &asked, KYN_MSG_SITE);
    screen = NiPoint2(asked.x, asked.y);
    return answered;
}

// Paint undo: the parts with the colours they had.
class B3PaintUndoAction : public UndoCommand
{
public:
    B3PaintUndoAction(BBBManager& manager, B3BrickObject::Set parts)
        : mManager(manager), mParts(std::move(parts))
    {
        // Loops over mParts because the parameter has already been moved from. Groups add no
        // entry, so a set of part, group, part yields two colours: an index into mColours counts
        // parts, not set items.
        for (const B3BrickObjectPtr& item : mParts)
        {
            if (!item->IsGroup())
            {
                mColours.push_back(static_cast<B3Part*>(item.data())->getColour());
            }
        }
    }
    void Execute() override
    {
        // Building the counterpart first records the colours the parts have now. After paintBricks
        // they would be lost and this step could not be reversed.
        mManager.GetUndoStack().Add(std::make_unique<B3PaintUndoAction>(mManager, mParts));
        mManager.paintBricks(mParts, &mColours);
    }

private:
    BBBManager& mManager;
    B3BrickObject::Set mParts;
    std::vector<int32_t> mColours;
};

// Behaviour undo: the part's behaviour with its position and direction at capture time.
class B3BehaviorUndoAction : public UndoCommand
{
public:
    // Holds the behaviour object itself, not a copy. The behaviour tool can later put the same
    // object on another part at another place, so position and direction are saved beside it. For
    // a part without a behaviour, mBehavior stays null and both flags stay false.
    B3BehaviorUndoAction(BBBManager& manager, B3Part* part) : mManager(manager), mPart(part)
    {
        mBehavior = part->GetBehavior();
        if (mBehavior != nullptr)
        {
            mHasPosition = mBehavior->getVector(u"Position", mPosition);
            mHasDirection = mBehavior->getDirection(u"Direction", mDirection);
        }
    }
    void Execute() override
    {
        // Must precede the writes below. If the part still carries this same behaviour object, the
        // new action would otherwise record the restored vectors instead of the present ones.
        mManager.GetUndoStack().Add(std::make_unique<B3BehaviorUndoAction>(mManager, mPart));
        if (mBehavior != nullptr)
        {
            if (mHasPosition)
            {
                mBehavior->setVector(u"Position", mPosition);
            }
            if (mHasDirection)
            {
                mBehavior->setVector(u"Direction", mDirection);
            }
        }
        // Runs for null as well, which returns a part that had no behaviour at capture to having
        // none.
        mPart->setBehavior(mBehavior);
    }

private:
    BBBManager& mManager;
    B3PartPtr mPart;
    B3BehaviorPtr mBehavior;
    // The flags record whether the behaviour supplied each value. Without them the zero defaults
    // below would be written back as if they had been read.
    bool mHasPosition = false;
    bool mHasDirection = false;
    NiPoint3 mPosition = NiPoint3::ZERO;
    NiPoint3 mDirection = NiPoint3::ZERO;
};
} // namespace

// ---- Selection by click and marquee ----

B3ToolMultiselect::B3ToolMultiselect(int32_t mode, const NiColorA& highlight, BBBManager& manager)
    : B3ToolBase(mode, highlight, manager)
{
    KYNInterfaceTable& table = manager.GetTable();
    mMarquee =
        std::make_unique<Marquee>(manager.GetMarqueeServices(),
                                  [&table](int32_t& width, int32_t& height)
                                  {
                                      RenderGetScreenSizeMsg size;
                                      table.SendInterfaceMessage(KYN_INTERFACE_RENDER, &size, KYN_MSG_SITE);
                                      width = size.width;
                                      height = size.height;
                                  });
}

void B3ToolMultiselect::Startup()
{
    mMarquee->Startup(kMarqueePass);
}

void B3ToolMultiselect::Shutdown()
{
    mMarquee->Shutdown();
}

void B3ToolMultiselect::deactivateTool()
{
    // Passing false ends a half-finished drag without selectionComplete, so switching tools in
    // mid-drag does not paint, clone or delete what the box covers.
    finishMarquee(false);
}

void B3ToolMultiselect::doLeftMouseDragAction(int32_t, const NiPoint2& position, const NiPoint2& previous)
{
    if (mManager.ClickStickCarries())
    {
        return;
    }
    if (!mSelecting)
    {
        mSelecting = true;
        // The first drag event already reports a moved mouse, so the box starts at the previous
        // position. With previous (100, 100) and position (104, 102) it spans those two points and
        // loses no movement.
        mMarqueeStart = previous;
        SendWorldDrag(mManager.GetTable(), true);
    }
    mMarqueeEnd = position;
    mMarquee->SetExtents(mMarqueeStart, mMarqueeEnd);
    // Computed afresh from the whole box on each drag event, so items drop out again when the box
    // shrinks.
    mManager.setSelection(mManager.getMarqueeSelection(mMarqueeStart, mMarqueeEnd), false);
}

void B3ToolMultiselect::doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position)
{
    clickOrMarqueeUp(modifiers, position);
}

// Shared release path for derived tools that first deal with a loaded click stick. A marquee
// ignores the modifiers; a click on empty space clears the selection. selectionComplete follows in
// either case, so overrides must cope with an empty selection.
void B3ToolMultiselect::clickOrMarqueeUp(int32_t modifiers, const NiPoint2& position)
{
    if (mSelecting)
    {
        mMarqueeEnd = position;
        finishMarquee(true);
        return;
    }
    const B3BrickObjectPtr item = mManager.pickSelectableUnderMouse(nullptr, nullptr);
    if (item != nullptr)
    {
        mManager.selectOne(item, (modifiers & (kCtrl | kShift)) != 0);
    }
    else
    {
        mManager.clearSelection();
    }
    selectionComplete();
}

void B3ToolMultiselect::finishMarquee(bool notify)
{
    // Makes the call harmless when no marquee is running, as on a plain tool change, and keeps a
    // second call from sending another drag end.
    if (!mSelecting)
    {
        return;
    }
    mMarquee->SetActive(false);
    mMarquee->SetExtents(mMarqueeEnd, mMarqueeEnd);
    // The release can lie beyond the last drag event, so the selection is taken once more with the
    // final end point. On deactivation the end point is that of the last drag.
    mManager.setSelection(mManager.getMarqueeSelection(mMarqueeStart, mMarqueeEnd), false);
    if (notify)
    {
        // Runs before mSelecting is cleared and before the UI hears that the drag is over.
        selectionComplete();
    }
    mSelecting = false;
    SendWorldDrag(mManager.GetTable(), false);
}

// ---- Select and select connected ----

B3ToolSelect::B3ToolSelect(int32_t mode, const NiColorA& highlight, BBBManager& manager, int32_t cursor)
    : B3ToolMultiselect(mode, highlight, manager), mCursor(cursor)
{
}

void B3ToolSelect::activateTool()
{
    mManager.setCursor(mCursor);
    mGrabbedPart = nullptr;
}

void B3ToolSelect::deactivateTool()
{
    mGrabbedPart = nullptr;
    finishMarquee(false);
}

void B3ToolSelect::doLeftMouseDownAction(int32_t, const NiPoint2&)
{
    if (mManager.ClickStickCarries())
    {
        return;
    }
    mGrabPoint = NiPoint3::ZERO;
    // The press only remembers the part and the point hit. Whether this becomes a click, a pick-up
    // or a marquee is decided by the first drag event or the release.
    mGrabbedPart = mManager.pickPartUnderMouse(&mGrabPoint, nullptr);
}

void B3ToolSelect::doLeftMouseDragAction(int32_t modifiers, const NiPoint2& position,
                                         const NiPoint2& previous)
{
    if (mManager.ClickStickCarries())
    {
        mManager.setCursor(kCarryingCursor);
        return;
    }
    const B3PartPtr grabbed = mGrabbedPart;
    // The grabbed part is used up by the first drag event, so one press can start at most one
    // pick-up. Once a marquee runs, it continues even when the mouse passes over parts.
    mGrabbedPart = nullptr;
    const B3BrickObjectPtr item = mManager.getSelectable(grabbed);
    if (isSelecting() || item == nullptr)
    {
        B3ToolMultiselect::doLeftMouseDragAction(modifiers, position, previous);
        return;
    }
    // Dragging an item that is already selected takes the whole selection along. Dragging an
    // unselected one selects it first, with the same flag as a click without ctrl or shift.
    if (!mManager.isSelected(item))
    {
        mManager.selectOne(item, false);
    }
    mManager.pickUpSelection(grabbed, mGrabPoint);
}

void B3ToolSelect::doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position)
{
    mGrabbedPart = nullptr;
    if (!mManager.ClickStickCarries())
    {
        clickOrMarqueeUp(modifiers, position);
        return;
    }
    mManager.placeClickStickContent();
    // Asked again because the click stick may still carry something after placing; the normal
    // cursor returns only once it is empty.
    if (!mManager.ClickStickCarries())
    {
        mManager.setCursor(mCursor);
    }
}

B3ToolSelectConnected::B3ToolSelectConnected(const NiColorA& highlight, BBBManager& manager)
    : B3ToolSelect(kSelectConnected, highlight, manager, kConnectedCursor)
{
}

// Repeats the base flow instead of calling it, because growSelection must follow a click or
// marquee but not the placing of carried parts.
void B3ToolSelectConnected::doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position)
{
    mGrabbedPart = nullptr;
    if (mManager.ClickStickCarries())
    {
        mManager.placeClickStickContent();
        if (!mManager.ClickStickCarries())
        {
            mManager.setCursor(kConnectedCursor);
        }
        return;
    }
    clickOrMarqueeUp(modifiers, position);
    growSelection();
}

// Widens the selection in steps: selected items to parts, parts to bricks, bricks to all connected
// bricks, and back through parts to selectable items. Several parts can lead to the same
// selectable item, which the set then holds once.
void B3ToolSelectConnected::growSelection()
{
    const B3BrickObject::Set parts = BBBManager::getSelectionParts(mManager.GetSelection());
    const B3Brick::Set bricks = BBBManager::getBrickObjects(parts);
    const B3Brick::Set connected = mManager.GetConnectivity().getConnectedBricksOfSet(bricks);
    B3BrickObject::Set grown;
    for (const B3BrickObjectPtr& part : BBBManager::getPartsOfBricks(connected))
    {
        if (B3BrickObjectPtr item = mManager.getSelectable(static_cast<B3Part*>(part.data()));
            item != nullptr)
        {
            grown.insert(item);
        }
    }
    mManager.setSelection(grown, false);
}

// ---- Paint, clone, delete ----

void B3ToolPaint::activateTool()
{
    mManager.setCursor(kPaintCursor);
}

// Returns whether anything was painted. With current colour 5, parts coloured 5, 5, 7 are painted,
// while 5, 5, 5 or an empty selection returns false and adds no undo step.
bool B3ToolPaint::paintSelection()
{
    const int32_t colour = mManager.GetCurrentColorID();
    const B3BrickObject::Set parts = BBBManager::getSelectionParts(mManager.GetSelection());
    const bool changes =
        std::any_of(parts.begin(), parts.end(),
                    [colour](const B3BrickObjectPtr& item)
                    { return !item->IsGroup() && static_cast<B3Part*>(item.data())->getColour() != colour; });
    if (!changes)
    {
        return false;
    }
    mManager.GetUndoStack().Add(std::make_unique<B3PaintUndoAction>(mManager, parts));
    mManager.paintBricks(parts, nullptr);
    return true;
}

void B3ToolPaint::selectionComplete()
{
    // The selection is cleared only after a real change, so a selection that already has the
    // colour stays selected.
    if (paintSelection())
    {
        mManager.clearSelection();
    }
}

void B3ToolClone::activateTool()
{
    mManager.setCursor(kCursor);
}

void B3ToolClone::doLeftMouseUpAction(int32_t modifiers, const NiPoint2& position)
{
    if (mManager.ClickStickCarries())
    {
        mManager.placeClickStickContent();
        return;
    }
    clickOrMarqueeUp(modifiers, position);
}

void B3ToolClone::selectionComplete()
{
    if (!mManager.GetSelection().empty())
    {
        // Cloning takes no argument and works on the current selection, so it has to come before
        // the clearing.
        mManager.cloneSelection();
        mManager.clearSelection();
    }
}

// Shows how many copies are possible for whatever a click or release would clone now: the marquee
// selection, the item under the mouse, or the existing selection if that item belongs to it. Over
// an item outside a non-empty selection the quantity stays 0, which hides the number and shows
// kCannotCursor. Over nothing, the helper is hidden but the normal cursor stays.
void B3ToolClone::doMouseMoveAction(const NiPoint2& position, const NiPoint2&)
{
    GFxValue cursor;
    int32_t quantity = 0;
    bool over = true;
    if (isSelecting())
    {
        mManager.getCloneQuantity(&quantity);
    }
    else
    {
        const B3BrickObjectPtr item = mManager.pickSelectableUnderMouse(nullptr, nullptr);
        if (item == nullptr)
        {
            over = false;
        }
        else if (mManager.GetSelection().empty())
        {
            mManager.getCloneQuantityFor(item, &quantity);
        }
        else if (mManager.isSelected(item))
        {
            mManager.getCloneQuantity(&quantity);
        }
    }
    if (!over)
    {
        cursor.GetOrCreateMember("display").SetBoolean(false);
        BBBUI::SendService(mManager.GetTable(), "B3UpdateQuantityCursorHelper", cursor);
        mManager.setCursor(kCursor);
        return;
    }
    cursor.GetOrCreateMember("display").SetBoolean(quantity > 0);
    cursor.GetOrCreateMember("quantity").SetNumber(quantity);
    cursor.GetOrCreateMember("x").SetNumber(position.x);
    cursor.GetOrCreateMember("y").SetNumber(position.y);
    BBBUI::SendService(mManager.GetTable(), "B3UpdateQuantityCursorHelper", cursor);
    mManager.setCursor(quantity < 1 ? kCannotCursor : kCursor);
}

void B3ToolDelete::activateTool()
{
    mManager.setCursor(kDeleteCursor);
}

void B3ToolDelete::selectionComplete()
{
    mManager.deleteSelection();
}

// ---- Hinge ----

void B3ToolHinge::Startup()
{
    GetCfgDataMsg settings;
    // The default goes into the message before it is sent, so reading the key back still gives a
    // usable scalar if nothing overwrites it.
    settings.cfgData.SetFloat(kMouseScalarKey, kDefaultMouseScalar);
    mManager.GetTable().SendInterfaceMessage(KYN_INTERFACE_CONFIG, &settings, KYN_MSG_SITE);
    mMouseScalar = settings.cfgData.GetFloat(kMouseScalarKey);
}

void B3ToolHinge::activateTool()
{
    mManager.clearSelection();
    mPressedPart = nullptr;
    mState = kIdle;
    mManager.GetConnectivity().setHingeMode(true);
    mManager.setCursor(kCursor);
}

// Runs after the new tool became current: the selection set again takes that tool's colour.
void B3ToolHinge::deactivateTool()
{
    // Turns still under way are committed before hinge mode is switched off. A mere press,
    // kPressed, is not committed.
    if (mState == kDragging || mState == kTurning)
    {
        mManager.commitHingeRotation();
    }
    mManager.showHingeWidgets(false);
    mManager.GetConnectivity().setHingeMode(false);
    // A copy is needed because clearSelection would empty the set that is to be selected again.
    const B3BrickObject::Set selection(mManager.GetSelection().begin(), mManager.GetSelection().end());
    mManager.clearSelection();
    mManager.setSelection(selection, false);
    mPressedPart = nullptr;
    mState = kIdle;
    SendWorldDrag(mManager.GetTable(), false);
}

void B3ToolHinge::doLeftMouseDownAction(int32_t, const NiPoint2&)
{
    // In kTurning no button is held, so the next press arrives in mid-turn. It is ignored here,
    // and its release ends the turn.
    if (mState != kIdle)
    {
        return;
    }
    NiPoint3 hit = NiPoint3::ZERO;
    const NiNodePtr node = mManager.pickNodeUnderMouse(&hit, nullptr);
    mPressedPart = BBBManager::getPartOfNode(node);
    // Index 3 leaves the tool idle, so the release is treated as a click on a part or on empty
    // space. Other indices start a turn, whose screen direction is fixed now from the point hit.
    if (mManager.getHingeWidgetIndex(node) != 3)
    {
        mState = kPressed;
        calculateHingeMouseDirection(hit);
    }
}

void B3ToolHinge::doLeftMouseDragAction(int32_t, const NiPoint2&, const NiPoint2&)
{
    if (mState == kPressed)
    {
        mState = kDragging;
        SendWorldDrag(mManager.GetTable(), true);
    }
}

// A turn can be made in two ways. Press, drag and release goes kPressed, kDragging, kIdle. Press
// and release without a drag goes to kTurning, where the hinge follows the free mouse until the
// next release commits it.
void B3ToolHinge::doLeftMouseUpAction(int32_t, const NiPoint2&)
{
    const B3PartPtr part = mManager.pickPartUnderMouse(nullptr, nullptr);
    B3BRIKConnectivity& bridge = mManager.GetConnectivity();
    switch (mState)
    {
    case kIdle:
        // Press and release must hit the same part. Both being null also counts as equal, and that
        // is the click on empty space which clears the selection.
        if (part != mPressedPart)
        {
            break;
        }
        if (part != nullptr)
        {
            mManager.selectOne(part, false);
            // Clicking the part that already owns the hinge steps to its next hinge; brick and
            // part index must both match. Another part becomes the hinge part instead.
            if (bridge.GetHingeMode() && bridge.GetHingeBrick() == part->getLibraryBrick() &&
                bridge.GetHingePart() == part->getPartIndex())
            {
                bridge.nextHinge();
            }
            else
            {
                bridge.setHingePart(part->getLibraryBrick(), part->getPartIndex());
            }
            mManager.showHingeWidgets(true);
        }
        else
        {
            mManager.clearSelection();
            mManager.showHingeWidgets(false);
        }
        break;
    case kPressed:
        mState = kTurning;
        SendWorldDrag(mManager.GetTable(), true);
        break;
    default:
        mManager.commitHingeRotation();
        mManager.updateGroupBounds();
        mState = kIdle;
        SendWorldDrag(mManager.GetTable(), false);
        break;
    }
    mPressedPart = nullptr;
}

void B3ToolHinge::doMouseMoveAction(const NiPoint2& position, const NiPoint2& previous)
{
    if (mState == kIdle)
    {
        return;
    }
    const float dx = (position.x - previous.x) * mMouseScalar;
    const float dy = (position.y - previous.y) * mMouseScalar;
    // Dot product of the scaled mouse step and the unit direction: only movement along the hinge's
    // screen direction turns it. With scalar 0.5, a step of (10, 5) and direction (0.6, 0.8), the
    // amount is 5 * 0.6 + 2.5 * 0.8 = 5. Movement at right angles gives 0.
    const float amount = dx * mScreenDirection.x + dy * mScreenDirection.y;
    if (mManager.GetConnectivity().rotateHinge(amount))
    {
        mManager.placeHingeWidgets();
        mManager.updateGroupBounds();
    }
}

// Finds which way the clicked point would move on screen if the hinge turned, as a unit vector for
// doMouseMoveAction. It is worked out once per press and kept for the whole turn.
void B3ToolHinge::calculateHingeMouseDirection(const NiPoint3& clickPoint)
{
    NiPoint3 hinge;
    NiMatrix3 frame;
    B3BRIKConnectivity& bridge = mManager.GetConnectivity();
    if (!bridge.getHingeLocation(hinge, frame))
    {
        // A zero direction makes each later amount 0, so mouse moves ask for no rotation.
        mScreenDirection = NiPoint2(0.0f, 0.0f);
        return;
    }
    NiPoint3 axis = frame.GetCol(1);
    if (bridge.isHingeBlocked())
    {
        axis = -axis;
    }
    NiPoint3 worldHinge = hinge;
    NiPoint3 worldAxis = axis;
    if (NiNode* root = mManager.GetRootNode())
    {
        const NiTransform& placed = root->GetWorldTransform();
        // The hinge is a point and takes scale, rotation and translation. The axis is a direction
        // and takes the rotation alone.
        worldHinge = placed.m_Rotate * hinge * placed.m_fScale + placed.m_Translate;
        worldAxis = placed.m_Rotate * axis;
    }
    const NiPoint3 r = clickPoint - worldHinge;
    // Cross product of r and the axis, at right angles to both. For r (1, 0, 0) and axis (0, 1, 0)
    // it is (0, 0, 1). Swapping the operands would reverse the turning direction.
    const NiPoint3 tangent(r.y * worldAxis.z - r.z * worldAxis.y, r.z * worldAxis.x - r.x * worldAxis.z,
                           r.x * worldAxis.y - r.y * worldAxis.x);
    NiPoint2 s0;
    NiPoint2 s1;
    ScreenPoint(mManager.GetTable(), clickPoint, s0);
    ScreenPoint(mManager.GetTable(), clickPoint + tangent, s1);
    // The y difference changes sign before it is matched with mouse movement. Screen points (100,
    // 100) and (103, 96) give (3, 4), length 5, and so the direction (0.6, 0.8).
    NiPoint2 direction(s1.x - s0.x, -(s1.y - s0.y));
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // The length is near zero when the click lies on the axis or the tangent points along the line
    // of sight. The check avoids dividing by it.
    mScreenDirection =
        length > 0.000001f ? NiPoint2(direction.x / length, direction.y / length) : NiPoint2(0, 0);
}

// ---- Behaviour ----

void B3ToolBehavior::setHeldBehavior(B3Behavior* behavior)
{
    mHeldBehavior = behavior;
    mManager.setCursor(mHeldBehavior != nullptr ? kHoldingCursor : kEmptyCursor);
}

void B3ToolBehavior::activateTool()
{
    mPressedPart = nullptr;
    mManager.clearSelection();
    // Sets the same behaviour again for the sake of the cursor, so one that is already held is
    // kept.
    setHeldBehavior(mHeldBehavior);
}

void B3ToolBehavior::deactivateTool()
{
    setHeldBehavior(nullptr);
    mManager.clearSelection();
    mPressedPart = nullptr;
}

void B3ToolBehavior::useInventoryItem(const InventoryItem& item)
{
    BBBMsg2038 kind;
    kind.kind = item.templateID;
    mManager.GetTable().SendInterfaceMessage(KYN_INTERFACE_BBB, &kind, KYN_MSG_SITE);
    // An empty name, as when the lookup finds none, falls back to a fixed behaviour name, so
    // createBehavior is not given an empty string.
    const std::u16string name = kind.name.empty() ? u"UnknownBehavior" : kind.name;
    setHeldBehavior(mManager.GetConnectivity().createBehavior(name.c_str()));
}

void B3ToolBehavior::doLeftMouseDownAction(int32_t, const NiPoint2&)
{
    mPressedPart = mManager.pickPartUnderMouse(nullptr, nullptr);
}

// Swaps the held behaviour with the one on the part, provided press and release hit the same part.
// Holding A and clicking a part with B leaves A on the part and B in hand; with nothing held, the
// click takes B off.
void B3ToolBehavior::doLeftMouseUpAction(int32_t, const NiPoint2&)
{
    NiPoint3 hit = NiPoint3::ZERO;
    NiPoint3 normal = NiPoint3::ZERO;
    const B3PartPtr part = mManager.pickPartUnderMouse(&hit, &normal);
    if (part != nullptr && part == mPressedPart)
    {
        mManager.GetUndoStack().Add(std::make_unique<B3BehaviorUndoAction>(mManager, part));
        // Must be read before the part gets its new behaviour, and the smart pointer keeps the old
        // one alive until the tool holds it.
        const B3BehaviorPtr old = part->GetBehavior();
        part->setBehaviorFromWorld(mHeldBehavior, hit, normal);
        setHeldBehavior(old);
    }
    mPressedPart = nullptr;
}
