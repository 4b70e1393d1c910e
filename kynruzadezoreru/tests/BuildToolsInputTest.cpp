/*
 * Drives the build manager and its tools against a fake library, a fake inventory and recording
 * message interfaces, covering selection, groups, cloning, hinge turning, behaviours, camera input
 * and undo. The fixture answers the projection, screen size and mouse movement messages, the last
 * from plain members, so a test sets a value and then sends an event. Events go in either straight
 * to the manager, where the current tool decides what they do, or through the input handler, which
 * needs a manager first, from Enter or SetManager. Outcomes are read back from the selection, the
 * undo count, the recorded messages and the fake library's call list.
 */
#include "BuildEditsFixture.h"

#include "kynruzadezoreru/BBBLoadModelFileMsg.h"
#include "kynruzadezoreru/BBBMsg2001.h"
#include "kynruzadezoreru/BBBMsg2038.h"

#include "bricklib/QVHingeManipulator.h"
#include "client/GetCfgDataMsg.h"
#include "client/KYNMainStateMachine.h"
#include "kyncamera/CameraInputDeltaMsg.h"
#include "kyncamera/CameraMsg3066.h"
#include "kyncamera/CameraMsg3069.h"
#include "kyncamera/CameraMsg3091.h"
#include "kyncamera/CameraWorldToScreenMsg.h"
#include "kyninput/InputMsg6009.h"
#include "kyninput/InputMsg6011.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynresmgr2/BoxGen.h"
#include "kynui/UISetWorldDragActive.h"
#include "platform/dialog/FileChooser.h"
#include "platform/engine/NiMaterialProperty.h"

namespace
{
// The bounds box colours expected while the select tool and the hinge tool are current. They are
// compared exactly, so a change to either tool's highlight has to be repeated here.
const NiColorA kSelectColour(0.0f, 4.0f, 4.0f, 1.0f);
const NiColorA kHingeColour(4.0f, 0.0f, 0.0f, 1.0f);

// The build manager entered (so that the hinge widgets come), with a camera that turns a world point x into
// the screen point (x / 100, y / 100).
class BuildToolsTest : public BuildEditsTest
{
protected:
    // Besides the message answers this installs a state machine with no state pushed. A test that
    // needs the handler's Run to work has to push the build state itself.
    BuildToolsTest()
    {
        // The division keeps the expected numbers easy to work out: a point at x = 100, y = 0.5
        // lands at (1, 0.005), fractions of the screen that the code under test scales by 800 and
        // 600.
        camera.Answer<CameraWorldToScreenMsg>(
            [](CameraWorldToScreenMsg& screen)
            {
                screen.x = screen.point.x / 100.0f;
                screen.y = screen.point.y / 100.0f;
                return true;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& size)
            {
                size.width = 800;
                size.height = 600;
                return true;
            });
        // The members are read when the message arrives, not when the answer is set up, so a test
        // can change the mouse between two events.
        input.Answer<InputMsg6009>(
            [this](InputMsg6009& movement)
            {
                movement.dx = mouseDX;
                movement.dy = mouseDY;
                movement.wheel = wheel;
                return true;
            });
        // The state machine is global to the process, so the one found here is put aside and the
        // destructor hands it back. Without that, a state pushed by one test would reach the next.
        previousMachine = std::move(GetKYNMainStateMachine());
        GetKYNMainStateMachine() = std::make_unique<KYNMainStateMachine>();
    }
    // The handler loses its manager first, then the manager is deactivated if the test has not
    // done so already, and last the old state machine returns, so that leaving build mode still
    // runs against the test's own machine.
    ~BuildToolsTest() override
    {
        handler().SetManager(nullptr);
        if (manager->IsActive())
        {
            manager->Deactivate(1);
        }
        GetKYNMainStateMachine() = std::move(previousMachine);
    }
    BBBInputHandler& handler() { return manager->GetInputHandler(); }
    // Activates the manager and then supplies the models. The tests that call it fetch the hinge
    // widgets straight afterwards and rely on them being there. Activation also gives the handler
    // its manager, so SetManager is not needed after it.
    void Enter()
    {
        BBBMsg2001 entry;
        manager->Activate(entry);
        GiveModels(1);
    }
    // Looks at part 0 alone, which is enough for the bricks these tests place.
    NiColorA BoundsColour(B3Brick* brick) { return brick->GetPart(0)->GetBoundsBox().GetColor(); }
    Fake::HingeManipulator& Hinge() { return database->OwnHingeManipulator(); }
    // Press and release at the same point with no drag between, so the tools see a click and not a
    // marquee. It bypasses the input handler and so works without SetManager; modifier keys are
    // passed in as flags.
    void Click(int32_t modifiers = 0)
    {
        manager->onLeftMouseDown(NiPoint2(5.0f, 5.0f), modifiers);
        manager->onLeftMouseUp(NiPoint2(5.0f, 5.0f), modifiers);
    }
    // Counts exact matches of the whole recorded text, arguments included: "ClickStick.Rotate(4)"
    // does not count a rotation by another value.
    size_t Calls(const std::string& call) const
    {
        return static_cast<size_t>(std::count(counts->calls.begin(), counts->calls.end(), call));
    }

    std::unique_ptr<StateMachine> previousMachine;
    // What the next mouse query returns. The values stay until a test changes them; reading them
    // does not reset them to zero.
    int32_t mouseDX = 0;
    int32_t mouseDY = 0;
    int32_t wheel = 0;
};

// The colour belongs to the current tool, not to the selection, so switching tools has to repaint
// what stays selected. The switch must also end the connectivity's hinge mode.
TEST_F(BuildToolsTest, LeavingTheHingeToolHighlightsTheSelectionInTheNextToolsColour)
{
    const B3BrickPtr brick = Place(100);
    GiveModels(1);
    manager->switchTool(manager->GetTool(B3Tool::kHinge));
    manager->selectOne(brick->GetPart(0), false);
    EXPECT_EQ(BoundsColour(brick), kHingeColour);
    manager->switchTool(manager->GetTool(B3Tool::kSelect));
    EXPECT_EQ(BoundsColour(brick), kSelectColour);
    EXPECT_TRUE(manager->isSelected(brick->GetPart(0)));
    EXPECT_FALSE(manager->GetConnectivity().GetHingeMode());
}

TEST_F(BuildToolsTest, RotatingPicksTheSelectionUpFirst)
{
    // With nothing to rotate the call has to fail without side effects, so the cursor must not be
    // moved either.
    EXPECT_FALSE(manager->doRotate(1)) << "nothing carried, nothing selected";
    EXPECT_EQ(input.Count(InputMsg6011::kID), 0u);
    const B3BrickPtr brick = Place(100);
    // Placed away from the origin, so that the box is the part's own bounds about its position.
    auto* placed = dynamic_cast<Fake::SceneBrick*>(brick->GetLibraryBrick());
    ASSERT_NE(placed, nullptr);
    // Element 12 of the bone matrix is its x translation, which puts the box centre at x = 100.
    placed->Data().parts[0].bones[0].m[12] = 100.0f;
    // Starts from a tool other than select, so that the check on the mode below proves that
    // rotating switched the tool.
    manager->switchTool(manager->GetTool(B3Tool::kPaint));
    manager->selectOne(brick->GetPart(0), false);
    // Starts at a value that no expected jump has, so a message that never came would show up in
    // the checks.
    int32_t jumpX = -1;
    int32_t jumpY = -1;
    input.Answer<InputMsg6011>(
        [&](InputMsg6011& jump)
        {
            jumpX = jump.x;
            jumpY = jump.y;
            return true;
        });
    EXPECT_TRUE(manager->doRotate(4));
    // The brick's box centre (100, 0.5, 0) is at the screen's (1, 0.005), y upwards.
    EXPECT_EQ(jumpX, 800);
    // The height is 0.005 * 600 = 3 pixels from the bottom; the cursor counts from the top, hence
    // 600 - 3 = 597. Across it is 1 * 800 = 800.
    EXPECT_EQ(jumpY, 597);
    EXPECT_EQ(manager->GetCurrentTool()->GetMode(), B3Tool::kSelect);
    EXPECT_TRUE(manager->ClickStickCarries());
    EXPECT_EQ(manager->GetInputHandler().m_cursorId, 5);
    EXPECT_EQ(Calls("ClickStick.Rotate(4)"), 1u);
    // The brick has moved from the selection to the click stick; it must not be in both.
    EXPECT_TRUE(manager->GetSelection().empty());
}

// Covers both ways of selecting with modifiers held: a marquee ignores Ctrl and replaces the
// selection, while a click with Ctrl or Shift toggles the brick under the mouse.
TEST_F(BuildToolsTest, AMarqueeReplacesTheSelectionAndCtrlOrShiftToggleAClick)
{
    const B3BrickPtr a = Place(100);
    const B3BrickPtr b = Place(100);
    manager->selectOne(b->GetPart(0), false);
    // The scene is told what the marquee will find, so the rectangle's coordinates do not decide
    // which brick is hit. Brick b is selected beforehand to show that it gets dropped.
    database->OwnScene().picks = {{a->GetLibraryBrick(), 0}};
    manager->onLeftMouseDown(NiPoint2(10.0f, 10.0f), B3Tool::kCtrl);
    manager->onLeftMouseDrag(NiPoint2(50.0f, 40.0f), NiPoint2(10.0f, 10.0f), B3Tool::kCtrl);
    EXPECT_TRUE(manager->GetCurrentTool()->isSelecting());
    manager->onLeftMouseUp(NiPoint2(60.0f, 40.0f), B3Tool::kCtrl);
    EXPECT_EQ(manager->GetSelection(), std::set<B3BrickObjectPtr>{B3BrickObjectPtr(a->GetPart(0))});
    // One marquee from press to release sends the message twice.
    EXPECT_EQ(ui.Count(UISetWorldDragActive::kID), 2u);

    struct Case
    {
        int32_t modifiers;
        bool bothSelected;
    };
    // The cases build on each other and must keep their order. The marquee left a selected: Ctrl
    // adds b (2 selected), Shift takes b away again (1, which is a), and a plain click replaces a
    // with b (1).
    for (const Case& c : {Case{B3Tool::kCtrl, true}, Case{B3Tool::kShift, false}, Case{0, false}})
    {
        SCOPED_TRACE(c.modifiers);
        PointAt(b);
        Click(c.modifiers);
        EXPECT_EQ(manager->GetSelection().size(), c.bothSelected ? 2u : 1u);
        // The size alone cannot tell a from b here, so the plain click also checks which one is
        // left.
        if (c.modifiers == 0)
        {
            EXPECT_TRUE(manager->isSelected(b->GetPart(0)));
        }
    }
    // A click on nothing clears the selection.
    PointAt(nullptr);
    Click();
    EXPECT_TRUE(manager->GetSelection().empty());
}

// Membership is decided by how a brick arrives: one newly placed while a group is entered joins
// that group, one picked up and put down again keeps its own state.
TEST_F(BuildToolsTest, PlacedBricksJoinTheEnteredGroupButMovedOnesDoNot)
{
    // Switched on before anything is placed, since the end of the test checks which library state
    // the undo hands back.
    counts->undoStates = true;
    const B3BrickPtr a = Place(100);
    const B3BrickPtr b = Place(100);
    manager->setSelection({B3BrickObjectPtr(a->GetPart(0)), B3BrickObjectPtr(b->GetPart(0))}, false);
    manager->groupSelection();
    // Grouping leaves the new group itself as the selection, so the first entry is the group and
    // not one of the two bricks.
    const B3BrickObjectPtr group = *manager->GetSelection().begin();
    manager->enterGroup();
    const B3BrickPtr c = Place(100);
    B3BrickGroupPtr joined;
    c->getGroup(joined);
    EXPECT_EQ(joined.data(), group.data());

    // The group has to be left before the next brick is placed, or that brick would join it just
    // as c did.
    manager->leaveGroup();
    const B3BrickPtr outside = Place(100);
    // enterGroup works on what is selected, so the group has to be selected again first.
    manager->setSelection({B3BrickObjectPtr(group)}, false);
    manager->enterGroup();
    // The outside brick is not selectable in the group; moved in, it stays out of the group.
    EXPECT_EQ(manager->getSelectable(outside->GetPart(0)), nullptr);
    // Sets the selection directly, because a click could not select this brick from inside the
    // group.
    manager->setSelection({B3BrickObjectPtr(outside->GetPart(0))}, false);
    manager->pickUpSelection(outside->GetPart(0), NiPoint3::ZERO);
    ASSERT_TRUE(manager->ClickStickCarries());
    // Counted after the pick-up and before the placing, so the later check pins the placing to
    // exactly one entry.
    const size_t entries = manager->GetUndoStack().UndoCount();
    manager->GetConnectivity().updateCanInsert(10, 10);
    manager->placeClickStickContent();
    B3BrickGroupPtr none;
    outside->getGroup(none);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(manager->GetUndoStack().UndoCount(), entries + 1);
    // The move's entry hands the library its state back.
    manager->undo();
    EXPECT_EQ(counts->restoredStates, std::vector<int>{1});
}

// The number shown at the cursor is what the bricks bag can still pay for, not what is already
// built: two bricks stand in the scene and one item is left, so the tool shows 1.
TEST_F(BuildToolsTest, TheCloneToolShowsHowManyCopiesTheBagPays)
{
    const B3BrickPtr a = Buy(3000);
    const B3BrickPtr b = Buy(3000);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // One more brick of the kind is left in the bag.
    inventory.Add(BBBManager::kBricksBag, 13000, 1);
    manager->switchTool(manager->GetTool(B3Tool::kClone));
    // The display flag and the quantity are compared as one pair, so the quantity matters even
    // where nothing is displayed: -1 over nothing, 0 over a brick that is not part of the
    // selection. That last case also changes the cursor from 18 to 17.
    struct Case
    {
        const char* name;
        B3Brick* over;
        B3Brick* selected;
        bool display;
        double quantity;
        int32_t cursor;
    };
    const Case cases[] = {
        {"over nothing", nullptr, nullptr, false, -1.0, 18},
        {"over a brick with nothing selected", a, nullptr, true, 1.0, 18},
        {"over the selected brick", a, a, true, 1.0, 18},
        {"over an unselected brick while another is selected", b, a, false, 0.0, 17},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts without the previous one's selection; otherwise the second case would
        // depend on what ran before it.
        manager->clearSelection();
        if (c.selected != nullptr)
        {
            manager->selectOne(c.selected->GetPart(0), false);
        }
        PointAt(c.over);
        // Pointing at a brick changes only what a pick will find. The tool looks again when the
        // mouse moves, so the move has to come after it.
        manager->onMouseMove(NiPoint2(40.0f, 30.0f), NiPoint2(0.0f, 0.0f));
        EXPECT_EQ(quantityCursor, std::make_pair(c.display, c.quantity));
        EXPECT_EQ(manager->GetInputHandler().m_cursorId, c.cursor);
    }
    // A click clones onto the click stick, paid from the bricks bag.
    manager->clearSelection();
    PointAt(a);
    Click();
    EXPECT_TRUE(manager->ClickStickCarries());
    // The one spare item went from the bricks bag to the build bag, which now holds the items for
    // all the bricks in use.
    EXPECT_EQ(Bag(BBBManager::kBricksBag), (std::map<ZIM, uint32_t>{}));
    EXPECT_EQ(Bag(BBBManager::kBuildBag), Owed());
}

// The three widgets from one model: widget 0 turned a quarter about z, widget 2 about x, widget 1 as loaded;
// each added to the render pipe as a tool (32) kept, picked with the parts (10), in the build space's group
// (2), at priority 1.0. A ball hinge shows all three: the active one green, the others yellow and half clear.
TEST_F(BuildToolsTest, TheHingeWidgetsAreTurnedAddedAndColouredByTheHingeType)
{
    Enter();
    NiNode* widgets[3] = {manager->GetHingeWidget(0), manager->GetHingeWidget(1), manager->GetHingeWidget(2)};
    for (NiNode* widget : widgets)
    {
        ASSERT_NE(widget, nullptr);
    }
    // One expected quarter turn, described by a direction that must stay put and one that must
    // swing round, so that no matrix has to be written out.
    struct Turn
    {
        int widget;
        NiPoint3 axis;    // stays where it is
        NiPoint3 across;  // goes a quarter turn round the axis
    };
    // The zero vectors of widget 1 are placeholders; the loop handles that widget apart and never
    // uses them.
    const Turn turns[] = {
        {0, NiPoint3(0.0f, 0.0f, 1.0f), NiPoint3(1.0f, 0.0f, 0.0f)},
        {1, NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(0.0f, 0.0f, 0.0f)},
        {2, NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, 1.0f, 0.0f)},
    };
    for (const Turn& turn : turns)
    {
        SCOPED_TRACE("widget " + std::to_string(turn.widget));
        const NiMatrix3& rotation = widgets[turn.widget]->GetRotate();
        // The probe (1, 2, 3) lies on none of the main axes, so a turn about x, y or z would move
        // it and be noticed.
        if (turn.widget == 1)
        {
            // As loaded: the fixture's model is not turned.
            EXPECT_NEAR((rotation * NiPoint3(1.0f, 2.0f, 3.0f) - NiPoint3(1.0f, 2.0f, 3.0f)).Length(), 0.0f,
                        1e-6f);
            continue;
        }
        EXPECT_NEAR((rotation * turn.axis - turn.axis).Length(), 0.0f, 1e-6f);
        // A zero dot product with the start direction means 90 degrees, one with the axis means
        // the vector stayed in the plane of the turn, and length 1 rules out scaling. The sense of
        // the turn is left open: plus and minus 90 degrees both pass.
        const NiPoint3 turned = rotation * turn.across;
        EXPECT_NEAR(turned.Dot(turn.across), 0.0f, 1e-6f) << "a quarter turn";
        EXPECT_NEAR(turned.Dot(turn.axis), 0.0f, 1e-6f);
        EXPECT_NEAR(turned.Length(), 1.0f, 1e-6f);
    }

    // Picks the widgets' messages out of everything posted to the render interface, since other
    // objects may be added too. The pointers refer to messages still owned by render.posts.
    std::vector<std::pair<float, RenderAddObjectMsg*>> adds;
    for (const RecordingInterface::Post& post : render.posts)
    {
        if (post.message->msgID != RenderAddObjectMsg::kID)
        {
            continue;
        }
        // The cast relies on the message ID checked just above.
        auto* add = static_cast<RenderAddObjectMsg*>(post.message.get());
        if (std::find(std::begin(widgets), std::end(widgets), add->node.data()) != std::end(widgets))
        {
            adds.emplace_back(post.priority, add);
        }
    }
    // Must stop the test on a mismatch, because the loop below indexes three entries. It also
    // expects the widgets to be posted in the order 0, 1, 2.
    ASSERT_EQ(adds.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("add " + std::to_string(i));
        EXPECT_EQ(adds[i].second->node.data(), widgets[i]);
        EXPECT_EQ(adds[i].first, 1.0f);
        EXPECT_EQ(adds[i].second->shaderType, 32);
        EXPECT_TRUE(adds[i].second->keep);
        EXPECT_EQ(adds[i].second->pickListType, 10);
        EXPECT_EQ(adds[i].second->renderEnvironment, 2);
    }

    // The type has to be set before the click, as the click is what attaches the manipulator and
    // decides which widgets are shown.
    Hinge().type = BRIK::QVHingeManipulator::kBall;
    const B3BrickPtr brick = Place(100);
    manager->switchTool(manager->GetTool(B3Tool::kHinge));
    PointAt(brick);
    Click();
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE("widget " + std::to_string(i));
        EXPECT_FALSE(widgets[i]->GetAppCulled());
        auto* material = NiDynamicCast<NiMaterialProperty>(widgets[i]->GetProperty(NiProperty::MATERIAL));
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->GetDiffuseColor(), i == 1 ? NiColor(0.0f, 4.0f, 0.0f) : NiColor(4.0f, 4.0f, 0.0f));
        EXPECT_EQ(material->GetAlpha(), i == 1 ? 1.0f : 0.5f);
    }
}

// Follows the hinge tool through its states: a first click attaches to the brick, a second on the
// same part goes to the next hinge, and from then on the widget is either dragged or clicked to
// turn freely.
TEST_F(BuildToolsTest, TheHingeToolTurnsByWidgetAndRecordsOneEntryPerTurn)
{
    counts->undoStates = true;
    Enter();
    ASSERT_NE(manager->GetHingeWidget(1), nullptr);
    // The limits are wide enough not to get in the way, and hasNext lets the second click find
    // another hinge.
    Hinge().type = BRIK::QVHingeManipulator::kHinge;
    Hinge().lowest = -10.0f;
    Hinge().highest = 10.0f;
    Hinge().hasNext = true;
    const B3BrickPtr brick = Place(100);
    manager->switchTool(manager->GetTool(B3Tool::kHinge));
    auto* hinge = static_cast<B3ToolHinge*>(manager->GetCurrentTool());
    PointAt(brick);
    Click();
    EXPECT_EQ(Hinge().activeBrick, brick->GetLibraryBrick());
    // A hinge shows only the middle widget, in the active colour.
    EXPECT_TRUE(manager->GetHingeWidget(0)->GetAppCulled());
    EXPECT_FALSE(manager->GetHingeWidget(1)->GetAppCulled());
    EXPECT_TRUE(manager->GetHingeWidget(2)->GetAppCulled());
    auto* material =
        NiDynamicCast<NiMaterialProperty>(manager->GetHingeWidget(1)->GetProperty(NiProperty::MATERIAL));
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetDiffuseColor(), NiColor(0.0f, 4.0f, 0.0f));
    // The same part again: its next hinge.
    Click();
    EXPECT_EQ(Calls("Hinge.Next"), 1u);

    // Press on the widget, drag, release: one entry.
    const size_t entries = manager->GetUndoStack().UndoCount();
    // From here on the pick returns the widget instead of the brick, so a press takes hold of the
    // hinge and does not select a part.
    underMouse = manager->GetHingeWidget(1);
    manager->onLeftMouseDown(NiPoint2(5.0f, 5.0f), 0);
    EXPECT_EQ(hinge->GetState(), B3ToolHinge::kPressed);
    manager->onLeftMouseDrag(NiPoint2(20.0f, 5.0f), NiPoint2(5.0f, 5.0f), 0);
    EXPECT_EQ(hinge->GetState(), B3ToolHinge::kDragging);
    manager->onLeftMouseUp(NiPoint2(20.0f, 5.0f), 0);
    EXPECT_EQ(hinge->GetState(), B3ToolHinge::kIdle);
    EXPECT_EQ(manager->GetUndoStack().UndoCount(), entries + 1);

    // A click on the widget turns by the mouse until the next click: states 1, 3, then 0 with one entry.
    manager->onLeftMouseDown(NiPoint2(5.0f, 5.0f), 0);
    manager->onLeftMouseUp(NiPoint2(5.0f, 5.0f), 0);
    EXPECT_EQ(hinge->GetState(), B3ToolHinge::kTurning);
    manager->onLeftMouseDown(NiPoint2(5.0f, 5.0f), 0);
    EXPECT_EQ(hinge->GetState(), B3ToolHinge::kTurning) << "a press while turning is ignored";
    // Free turning ends on the release of the second click, not on its press. The entry is
    // recorded although the mouse never moved between the two clicks.
    manager->onLeftMouseUp(NiPoint2(5.0f, 5.0f), 0);
    EXPECT_EQ(hinge->GetState(), B3ToolHinge::kIdle);
    EXPECT_EQ(manager->GetUndoStack().UndoCount(), entries + 2);
    manager->undo();
    // Two entries were made but one undo was called, so the library gets one state back.
    EXPECT_EQ(counts->restoredStates.size(), 1u);
}

TEST_F(BuildToolsTest, TheMouseTurnsAHingeAlongTheScreenDirectionOfItsTangent)
{
    // The interface lives on this function's stack. It is registered before Enter, because the
    // scalar is read on entry, and unregistered before the function ends so that the table keeps
    // no pointer to it.
    RecordingInterface config(KYN_INTERFACE_CONFIG);
    table.RegisterInterface(&config);
    config.Answer<GetCfgDataMsg>(
        [](GetCfgDataMsg& settings)
        {
            settings.cfgData.SetFloat(u"MOUSESCALAR", 0.01f);
            return true;
        });
    Enter();
    // A hinge at (-2, -2, 3) turning about z; the press hits (1, 2, 3), 3 across and 4 up from it, so the
    // tangent is (4, -3, 0): on screen (0.8, 0.6) once y is flipped.
    Hinge().type = BRIK::QVHingeManipulator::kHinge;
    Hinge().lowest = -10.0f;
    Hinge().highest = 10.0f;
    // The offset from the hinge to the hit point is (1, 2, 3) - (-2, -2, 3) = (3, 4, 0), of length
    // 5, which gives the round direction 4/5 and 3/5 used below.
    Hinge().axis = BRIK::Vector3(0.0f, 0.0f, 1.0f);
    Hinge().location = BRIK::Vector3(-2.0f, -2.0f, 3.0f);
    const B3BrickPtr brick = Place(100);
    manager->switchTool(manager->GetTool(B3Tool::kHinge));
    auto* hinge = static_cast<B3ToolHinge*>(manager->GetCurrentTool());
    EXPECT_FLOAT_EQ(hinge->GetMouseScalar(), 0.01f) << "MOUSESCALAR from the settings, read on entry";
    table.UnregisterInterface(&config);
    PointAt(brick);
    Click();
    underMouse = manager->GetHingeWidget(1);
    // Press and release on the widget start free turning, in which plain mouse moves turn the
    // hinge without a button held.
    manager->onLeftMouseDown(NiPoint2(5.0f, 5.0f), 0);
    manager->onLeftMouseUp(NiPoint2(5.0f, 5.0f), 0);
    ASSERT_EQ(hinge->GetState(), B3ToolHinge::kTurning);
    // Drops anything recorded while attaching and pressing, so that the one entry checked below
    // comes from the mouse move.
    Hinge().turns.clear();
    manager->onMouseMove(NiPoint2(15.0f, 25.0f), NiPoint2(5.0f, 5.0f));
    ASSERT_EQ(Hinge().turns.size(), 1u);
    // The mouse moved by (10, 20). Its part along the tangent is 10 * 0.8 + 20 * 0.6 = 20 pixels,
    // and 20 * 0.01 makes a turn of 0.2, well inside the limits.
    EXPECT_NEAR(Hinge().turns.back(), 0.01f * (10.0f * 0.8f + 20.0f * 0.6f), 1e-5f);
}

TEST_F(BuildToolsTest, TheSelectConnectedToolSelectsEveryBrickJoinedToTheClickedOne)
{
    const B3BrickPtr first = Place(100);
    const B3BrickPtr joined = Place(100);
    const B3BrickPtr apart = Place(100);
    // The fake scene takes its joints from this table. The third brick is left out of it and shows
    // that the tool does not simply select everything.
    database->OwnScene().joined[first->GetLibraryBrick()] = {joined->GetLibraryBrick()};
    manager->switchTool(manager->GetTool(B3Tool::kSelectConnected));
    EXPECT_EQ(manager->GetInputHandler().m_cursorId, B3ToolSelectConnected::kConnectedCursor);
    PointAt(first);
    Click();
    EXPECT_TRUE(manager->isSelected(first->GetPart(0)));
    EXPECT_TRUE(manager->isSelected(joined->GetPart(0)));
    EXPECT_FALSE(manager->isSelected(apart->GetPart(0)));
}

// Checks that a behaviour moves between the tool and the part: a click with one held attaches it,
// a click with nothing held takes it off, and each click can be undone separately.
TEST_F(BuildToolsTest, TheBehaviourToolSwapsAndItsUndoBringsTheOldPlaceBack)
{
    bbb.Answer<BBBMsg2038>(
        [](BBBMsg2038& kind)
        {
            kind.name = kind.kind == 4648 ? u"Smashable" : u"";
            return true;
        });
    const B3BrickPtr brick = Place(100);
    B3Part* part = brick->GetPart(0);
    manager->switchTool(manager->GetTool(B3Tool::kBehavior));
    // Cursor 23 belongs to the empty tool and 22 to the tool holding a behaviour, so the cursor
    // follows what the next click would do.
    EXPECT_EQ(manager->GetInputHandler().m_cursorId, 23);
    // The item reaches the tool only while it is current.
    manager->useInventoryItem(inventory.Add(2, 4648, 1), 2);
    auto* tool = static_cast<B3ToolBehavior*>(manager->GetCurrentTool());
    ASSERT_NE(tool->GetHeldBehavior(), nullptr);
    EXPECT_EQ(manager->GetInputHandler().m_cursorId, 22);
    PointAt(brick);
    Click();
    ASSERT_NE(part->GetBehavior(), nullptr);
    EXPECT_EQ(part->GetBehavior()->getName(), u"Smashable");
    EXPECT_EQ(tool->GetHeldBehavior(), nullptr);
    NiPoint3 placed;
    // Attaching gives the behaviour a position; only its presence is checked here, not its value.
    ASSERT_TRUE(part->GetBehavior()->getVector(u"Position", placed));

    // Taken off again with nothing held; the undo puts it back where it was.
    part->GetBehavior()->setVector(u"Position", NiPoint3(7.0f, 8.0f, 9.0f));
    Click();
    EXPECT_EQ(part->GetBehavior(), nullptr);
    EXPECT_NE(tool->GetHeldBehavior(), nullptr);
    manager->undo();
    ASSERT_NE(part->GetBehavior(), nullptr);
    NiPoint3 back;
    ASSERT_TRUE(part->GetBehavior()->getVector(u"Position", back));
    EXPECT_EQ(back, NiPoint3(7.0f, 8.0f, 9.0f));
    // The second undo reverses the first click, which leaves the part without a behaviour as at
    // the start.
    manager->undo();
    EXPECT_EQ(part->GetBehavior(), nullptr);
}

// Tells a right click from a right drag: both start with the same press, and movement while the
// button is held decides that the release no longer counts as a click.
TEST_F(BuildToolsTest, ARightClickOnTheSameNodeTurnsTheCameraAndADragDoesNot)
{
    const B3BrickPtr brick = Place(100);
    PointAt(brick);
    // The manager is not activated in this test, so the handler has to be given it by hand.
    handler().SetManager(manager);
    handler().ButtonPressed(BBBInputHandler::kRightButton, false);
    handler().ButtonReleased(BBBInputHandler::kRightButton, false);
    EXPECT_EQ(camera.Count(CameraMsg3069::kID), 1u);
    EXPECT_EQ(camera.Count(CameraMsg3066::kID), 1u);

    handler().ButtonPressed(BBBInputHandler::kRightButton, false);
    // Set after the first click, which therefore saw no movement, and before ButtonHeld, which
    // reads it.
    mouseDX = 10;
    float yaw = 0.0f;
    camera.Answer<CameraInputDeltaMsg>(
        [&](CameraInputDeltaMsg& turn)
        {
            yaw = turn.yawInput;
            return true;
        });
    handler().ButtonHeld(BBBInputHandler::kRightButton, false);
    // Ten pixels to the right give -10 * 0.005 * 0.6 = -0.03; moving right yields a negative yaw.
    EXPECT_FLOAT_EQ(yaw, -10.0f * 0.005f * 0.6f);
    handler().ButtonReleased(BBBInputHandler::kRightButton, false);
    EXPECT_EQ(camera.Count(CameraMsg3069::kID), 1u) << "a drag is no click";
}

// The actions are pressed before the build state is pushed and still count afterwards: the handler
// remembers what is held in any state, and only Run depends on the state.
TEST_F(BuildToolsTest, RunWorksOnlyInTheBuildStateAndOppositeActionsCancel)
{
    handler().SetManager(manager);
    handler().VirtualActionPressed(94, false);
    handler().VirtualActionPressed(93, false);
    wheel = 2;
    handler().Run(0.5f);
    EXPECT_EQ(camera.Count(CameraInputDeltaMsg::kID), 0u);
    EXPECT_EQ(camera.Count(CameraMsg3091::kID), 0u) << "outside state 2 nothing runs";

    GetKYNMainStateMachine()->PushState(BBBManager::kBuildState);
    float zoom = 0.0f;
    camera.Answer<CameraMsg3091>(
        [&](CameraMsg3091& step)
        {
            zoom = step.value;
            return true;
        });
    handler().Run(0.5f);
    EXPECT_EQ(camera.Count(CameraInputDeltaMsg::kID), 0u) << "left and right together turn nothing";
    // The wheel's 2 steps give 1.2. The frame time of 0.5 does not enter into it, unlike a held
    // action, the wheel is already a distance.
    EXPECT_FLOAT_EQ(zoom, 2.0f * 0.6f);
    // With 93 gone its opposite 94 is no longer cancelled, so the next frame sends a single turn.
    handler().VirtualActionReleased(93, false);
    handler().Run(0.5f);
    EXPECT_EQ(camera.Count(CameraInputDeltaMsg::kID), 1u);
    EXPECT_EQ(handler().GetHeldActions(), std::set<int32_t>{94});
}

// Keys held across the exit are kept on purpose of the test: their release may arrive after the
// manager is gone, and the handler has to be able to match it.
TEST_F(BuildToolsTest, LeavingBuildModeLeavesTheHandlerWithoutAManagerButKeepsWhatIsHeld)
{
    Enter();
    ASSERT_EQ(handler().GetManager(), manager);
    handler().KeyPressed(29);
    handler().VirtualActionPressed(94, false);
    manager->Deactivate(1);
    EXPECT_EQ(handler().GetManager(), nullptr);
    EXPECT_EQ(handler().GetHeldActions(), std::set<int32_t>{94});
    EXPECT_EQ(handler().Modifiers(), B3Tool::kCtrl);

    // A late event after leaving does nothing.
    const size_t turns = camera.Count(CameraInputDeltaMsg::kID);
    handler().VirtualActionPressed(101, false);
    handler().ButtonPressed(BBBInputHandler::kLeftButton, false);
    handler().ButtonHeld(BBBInputHandler::kRightButton, false);
    EXPECT_EQ(camera.Count(CameraInputDeltaMsg::kID), turns);
    // Releases are still tracked without a manager; otherwise Ctrl would seem held on the next
    // entry.
    handler().KeyReleased(29);
    EXPECT_EQ(handler().Modifiers(), 0);
}

// Key 29 goes down once near the start and up at the very end, so every 44 in between is a Ctrl+Z.
TEST_F(BuildToolsTest, KeysAndActionsWaitForPendingLoads)
{
    ASSERT_TRUE(Buy(3000) != nullptr);
    handler().SetManager(manager);
    // Ctrl+Z while carrying returns the bricks and leaves the undo list.
    manager->putBrickOnClickStick(100);
    handler().KeyPressed(29);
    handler().KeyPressed(44);
    EXPECT_FALSE(manager->ClickStickCarries());
    // The bought brick is still there, which shows that this Ctrl+Z emptied the click stick and
    // did not also undo the purchase.
    EXPECT_EQ(manager->GetPlacedBricks().size(), 1u);

    // While a load is pending neither the delete action nor Ctrl+Z may touch the bricks. The
    // action is not consumed, yet it is recorded as held.
    manager->SetPendingLoads(1);
    manager->selectAll();
    const int before = consumed;
    handler().VirtualActionPressed(90, false);
    EXPECT_EQ(manager->GetPlacedBricks().size(), 1u);
    EXPECT_EQ(consumed, before);
    EXPECT_EQ(handler().GetHeldActions(), std::set<int32_t>{90});
    handler().KeyPressed(44);
    EXPECT_EQ(manager->GetPlacedBricks().size(), 1u);
    manager->SetPendingLoads(0);
    // The same action without a release in between still works, so being in the held set does not
    // block it. The selection made during the pending load is what gets deleted.
    handler().VirtualActionPressed(90, false);
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_EQ(consumed, before + 1);
    handler().KeyReleased(29);
}

TEST_F(BuildToolsTest, TheLoadDialogIsForStaffOfLevelSix)
{
    handler().SetManager(manager);
    ScriptedFileChooser chooser;
    // Two answers are supplied though one dialog is expected, so a dialog opened at level 5 would
    // be answered too and show up as a second request and a second load.
    chooser.answers = {u"/models/house", u"/models/house"};
    handler().SetFileChooser(&chooser);
    std::vector<std::u16string> loads;
    bbb.Answer<BBBLoadModelFileMsg>(
        [&](BBBLoadModelFileMsg& load)
        {
            loads.push_back(load.filePath);
            return true;
        });
    handler().KeyPressed(29);
    // Level 5 is the last one refused and 6 the first one allowed. The key is consumed in both
    // cases, so consumption says nothing about whether the dialog opened.
    for (uint8_t level : {5, 6})
    {
        character.gmLevel = level;
        const int before = consumed;
        handler().KeyPressed(38);
        EXPECT_EQ(consumed, before + 1) << "the key is taken either way";
    }
    handler().KeyReleased(29);
    EXPECT_EQ(chooser.requests.size(), 1u);
    // The chooser returned the path without an extension, so the handler has to append it before
    // sending the load message.
    EXPECT_EQ(loads, std::vector<std::u16string>{u"/models/house.qbxml"});
    EXPECT_EQ(chooser.requests[0].filters.front().first, u"PXM XML Files (*.qbxml)");
    // The handler holds a plain pointer to the local chooser, which must be cleared before the
    // chooser goes out of scope.
    handler().SetFileChooser(nullptr);
}
} // namespace
