// The path editor: its message switch, the path list, picking and selection, adding, inserting and
// deleting waypoints, the cursor and the keys.
#include "PathEditorTestSupport.h"

#include "kyncamera/CameraEndCinematicMsg.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyninput/InputMsg6009.h"
#include "kynlevel/IsMouseOverUIQMMsg.h"
#include "kynlevel/LevelMsg7205.h"
#include "kynlevel/LevelMsg7209.h"
#include "kynlevel/LevelMsg7211.h"
#include "kynlevel/LevelMsg7215.h"
#include "kynlevel/LevelMsg7216.h"
#include "kynlevel/LevelMsg7219.h"
#include "kynlevel/LevelMsg7222.h"
#include "kynlevel/QMLoadSpawnerNetworkObjectsMsg.h"
#include "kynlevel/QMMsg7202.h"
#include "kynlevel/QMMsg7203.h"
#include "kynlevel/QMMsg7204.h"
#include "kynlevel/QMMsg7206.h"
#include "kynlevel/QMMsg7207.h"
#include "kynlevel/QMMsg7208.h"
#include "kynlevel/QMMsg7210.h"
#include "kynlevel/QMMsg7212.h"
#include "kynlevel/QMMsg7213.h"
#include "kynlevel/QMMsg7214.h"
#include "kynlevel/QMMsg7220.h"
#include "kynlevel/QMMsg7221.h"
#include "kynlevel/QMMsg7223.h"
#include "kynlevel/SetRacingAttsQMMsg.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynui/UIUpdatePathListMsg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using ::testing::ElementsAre;

namespace
{
// Drives a QMPathEditor through its calls and messages while PathEditorWorld, the second base,
// plays the level, camera, input and physics neighbours. A typical case adds paths, calls Show so
// that the editor asks the level for the paths of one type, then clicks at pixels that equal world
// x and z. What comes of it is read from the editor's getters, from the messages and journal lines
// the world recorded, and from the list texts kept in lists. A path has to exist before Show, or
// the answer to the editor's question lacks it.
class PathEditorTest : public ::testing::Test, public PathEditorWorld
{
protected:
    PathEditorTest()
    {
        // The answer holds a reference to lists, which is already built when this body runs. Each
        // update appends its text, so lists.back() is the latest one and the size tells whether
        // another was sent.
        Keep<UIUpdatePathListMsg>(world.ui, lists,
                                  [](const UIUpdatePathListMsg& list) { return list.pathList; });
    }
    // The click of the left button at the pixel.
    void Click(int32_t x, int32_t y)
    {
        // The world hands out this position whenever the editor asks for the cursor, so it has to
        // be in place before the buttons are reported.
        MouseAt(x, y);
        editor.ButtonPressed(kLeftButton, false);
        editor.ButtonReleased(kLeftButton, false);
    }
    // Reads the posted renumbering messages in posting order as pairs of the first affected number
    // and the signed step: (2, 1) means that numbers from 2 on go up by one.
    std::vector<std::pair<uint32_t, int32_t>> Shifts() const
    {
        std::vector<std::pair<uint32_t, int32_t>> shifts;
        for (const QMMsg7207* shift : world.level.Posted<QMMsg7207>())
            shifts.emplace_back(shift->value1, shift->value2);
        return shifts;
    }
    // The editor lets go of the paths before they go.
    void ClearPaths()
    {
        // The editor refers to paths by plain pointer in its list, its selection and its current
        // path. Freeing them first would leave those pointers dangling for the next Show, so
        // RemovePath runs while the objects still exist.
        for (const auto& path : paths)
            editor.RemovePath(path.get());
        paths.clear();
    }
    // Keeps the order in which the waypoints were selected but drops their paths. Where two paths
    // are listed, an index alone does not tell which one it belongs to.
    std::vector<uint32_t> Selected() const
    {
        std::vector<uint32_t> indices;
        for (const LevelPathWaypointRef& ref : editor.GetSelection())
            indices.push_back(ref.index);
        return indices;
    }

    std::vector<std::u16string> lists;
    // Declared after lists and therefore destroyed before it; the world and its paths sit in a
    // base class and outlive both.
    QMPathEditor editor;
};

// One row of the message table: handled is the return value expected from iSendMessage, and name
// is printed when the row fails. The shared pointer keeps the message alive as long as the table
// and lets rows of different message types sit side by side.
struct SwitchCase
{
    const char* name;
    std::shared_ptr<BaseMessage> message;
    bool handled;
};

// Builds a default message and lets fill set the fields a row cares about. The default fill is an
// empty std::function, and calling that would throw, hence the test before the call.
template <typename Message> std::shared_ptr<BaseMessage> Sent(const std::function<void(Message&)>& fill = {})
{
    auto message = std::make_shared<Message>();
    if (fill)
        fill(*message);
    return message;
}

// The rows run in order on one editor, so whatever a handled row changes is still in force for the
// rows below it. Path mode is not switched on here, which means that a row answering true does so
// without it. The function -1 travels in an unsigned field and arrives as 4294967295.
TEST_F(PathEditorTest, EachMessageGetsTheHandlersOwnAnswer)
{
    // Nothing listed, nothing current, nothing selected: what each id answers on its own.
    const std::vector<SwitchCase> cases = {
        {"7201 type", Sent<QMMsg7201>([](auto& m) { m.value = 1; }), true},
        {"7202 unknown name", Sent<QMMsg7202>([](auto& m) { m.text = u"none"; }), false},
        {"7203 function 6", Sent<QMMsg7203>([](auto& m) { m.value = 6; }), true},
        {"7203 function 7", Sent<QMMsg7203>([](auto& m) { m.value = 7; }), false},
        {"7203 function -1", Sent<QMMsg7203>([](auto& m) { m.value = static_cast<uint32_t>(-1); }), false},
        {"7204 behaviour 3", Sent<QMMsg7204>([](auto& m) { m.text = u"p", m.value = 3; }), false},
        {"7204 unknown name", Sent<QMMsg7204>([](auto& m) { m.text = u"none", m.value = 1; }), false},
        {"7205", Sent<LevelMsg7205>(), true},
        {"7206", Sent<QMMsg7206>(), true},
        {"7207", Sent<QMMsg7207>(), false},
        {"7208", Sent<QMMsg7208>(), false},
        {"7209", Sent<LevelMsg7209>(), true},
        {"7210 nothing selected", Sent<QMMsg7210>([](auto& m) { m.text = u"actNew"; }), false},
        {"7211", Sent<LevelMsg7211>(), false},
        {"7212 unknown name", Sent<QMMsg7212>([](auto& m) { m.pathName = u"none"; }), false},
        {"7213 no current path", Sent<QMMsg7213>(), false},
        {"7214 no current path", Sent<QMMsg7214>(), false},
        {"7215 no current path", Sent<LevelMsg7215>(), false},
        {"7216 no current path", Sent<LevelMsg7216>(), false},
        {"7217", Sent<QMLoadSpawnerNetworkObjectsMsg>(), true},
        {"7218", Sent<SetRacingAttsQMMsg>([](auto& m) { m.value1 = 150.0f, m.value2 = 50.0f; }), true},
        {"7219", Sent<LevelMsg7219>(), true},
        {"7220", Sent<QMMsg7220>(), false},
        {"7221 not a camera type", Sent<QMMsg7221>([](auto& m) { m.value = 1; }), false},
        {"7222", Sent<LevelMsg7222>(), false},
        {"7223 nothing selected", Sent<QMMsg7223>(), false},
        {"unknown id", std::make_shared<BaseMessage>(7299), false},
    };
    // With this path in the level, the row with behaviour 3 finds its name and can fail only on
    // the value, while the row after it fails on the name.
    AddPath(u"p", 1, {NiPoint3(0, 0, 0)});
    for (const SwitchCase& row : cases)
        EXPECT_EQ(editor.iSendMessage(*row.message), row.handled) << row.name;
}

// Tells two effects of a path change apart: message 7196 asks the level for the list again, and
// ZoneMarks counts how often the zone was marked as changed. The first depends on the chosen type,
// the second on the change naming a real type and not -1.
TEST_F(PathEditorTest, APathChangeRefreshesOnlyTheListedTypeAndMarksTheZoneUnlessAnyType)
{
    AddPath(u"p", 1, {NiPoint3(0, 0, 0)});
    // IsActive is called directly because Show would also choose a type, and the first step needs
    // the type unchosen.
    editor.IsActive(true);
    LevelMsg7205 changed;
    changed.pathType = 1;
    // The type is still unchosen: nothing is refreshed, the zone is still marked.
    EXPECT_TRUE(editor.iSendMessage(changed));
    EXPECT_TRUE(world.Lines("send 8 7196").empty());
    EXPECT_EQ(ZoneMarks(), 1u);
    changed.pathType = -1;
    editor.iSendMessage(changed);
    EXPECT_EQ(ZoneMarks(), 1u) << "any type does not mark the zone";
    QMMsg7201 choose;
    choose.value = 1;
    editor.iSendMessage(choose);
    // Clearing the journal also restarts ZoneMarks. The count of 1 expected after the type 2
    // change below is therefore a new mark and not the one from the beginning.
    world.journal.clear();
    changed.pathType = 2;
    editor.iSendMessage(changed);
    EXPECT_TRUE(world.Lines("send 8 7196").empty()) << "another type refreshes nothing";
    EXPECT_EQ(ZoneMarks(), 1u);
    changed.pathType = 1;
    editor.iSendMessage(changed);
    // The journal still covers the type 2 change, so a single question here means that the change
    // of the listed type asked once and the other one not at all.
    EXPECT_EQ(world.Lines("send 8 7196").size(), 1u);
}

TEST_F(PathEditorTest, ThePathListSortsByCodeUnitAndDropsWhatLeftTheLevel)
{
    AddPath(u"a", 1, {NiPoint3(0, 0, 0)}, LevelPath::PATH_BEHAVIOR_ONCE);
    AddPath(u"B", 1, {NiPoint3(10, 0, 0)}, LevelPath::PATH_BEHAVIOR_BOUNCE);
    AddPath(u"other type", 2, {NiPoint3(0, 0, 0)});
    Show(editor, 1);
    ASSERT_EQ(editor.GetPathList().size(), 2u);
    // Code units put capitals before small letters: B is 0x42 and a is 0x61, so B comes first
    // although it was added second. An alphabetical sort that ignores case would give the reverse.
    EXPECT_EQ(editor.GetPathList()[0]->GetName(), u"B");
    ASSERT_FALSE(lists.empty());
    // Each field ends with the unit separator 0x1F, the last one included, and each row ends with
    // a newline. The literals are split because a hex escape takes in every hex digit that
    // follows: \x1f directly before the b of bounce would be read as one longer escape.
    EXPECT_EQ(lists.back(), u"B\x1f"
                            u"1\x1f"
                            u"bounce\x1f\n"
                            u"a\x1f"
                            u"1\x1f"
                            u"once\x1f\n");
    // The current path and a selected waypoint of a path that leaves the level go with it.
    editor.SetCurrentPath(paths[0].get());
    editor.SelectWaypoint(paths[0]->MakeWaypointRef(0));
    editor.SelectWaypoint(paths[1]->MakeWaypointRef(0));
    // Changing the type takes the path out of the level's answer for type 1, but the editor learns
    // of it only through the message below. paths is in order of adding, so paths[0] is a and
    // paths[1] is B, the reverse of the sorted list.
    paths[0]->SetType(2);
    LevelMsg7205 changed;
    changed.pathType = 1;
    editor.iSendMessage(changed);
    EXPECT_EQ(editor.GetPathList().size(), 1u);
    EXPECT_EQ(editor.GetCurrentPath(), nullptr);
    ASSERT_EQ(editor.GetSelection().size(), 1u);
    EXPECT_EQ(editor.GetSelection()[0].path, paths[1].get());
    // Unanswered, the list stays.
    levelLists = false;
    // The world now returns false and leaves the question's path list alone. The editor has to
    // tell this from an answered, empty list: the first keeps what it had, the second clears it,
    // as the next step shows.
    editor.UpdatePathList();
    EXPECT_EQ(editor.GetPathList().size(), 1u);
    // An empty list sends an empty text; switched off, nothing.
    levelLists = true;
    paths[1]->SetType(2);
    editor.UpdatePathList();
    editor.UpdateUIList();
    EXPECT_EQ(lists.back(), u"");
    // An inactive editor has to send nothing at all, and an empty text would look the same as the
    // one before. The number of texts is compared for that reason.
    const size_t sent = lists.size();
    editor.IsActive(false);
    editor.UpdateUIList();
    EXPECT_EQ(lists.size(), sent);
}

TEST_F(PathEditorTest, PickingTakesTheNearestShownWaypointWithinThirtyPixels)
{
    LevelPath& a = AddPath(u"a", 1, {NiPoint3(100, 0, 110)});
    LevelPath& b = AddPath(u"b", 1, {NiPoint3(100, 0, 90), NiPoint3(300, 0, 300)});
    Show(editor, 1);
    struct Pick
    {
        int32_t x, y;
        const LevelPath* path;
        uint32_t index;
    };
    // Pixel (100, 100) is 10 away from both a and b, and the tie goes to a, which is listed first.
    // At (100, 95) a is 15 away and b is 5, so b wins. For the waypoint at (300, 300), 29 pixels
    // still pick it and exactly 30 do not, sideways or downwards, so the limit itself is outside.
    for (const Pick& pick : {Pick{100, 100, &a, 0}, Pick{100, 95, &b, 0}, Pick{329, 300, &b, 1},
                             Pick{330, 300, nullptr, 0}, Pick{300, 330, nullptr, 0}})
    {
        MouseAt(pick.x, pick.y);
        const LevelPathWaypointRef found = editor.FindNearestWaypoint();
        EXPECT_EQ(found.path, pick.path) << pick.x << "," << pick.y;
        // A null path means that nothing was found, and the index is then without meaning, so it
        // is compared for hits alone.
        if (pick.path != nullptr)
        {
            EXPECT_EQ(found.index, pick.index);
        }
    }
    // With show-all off only the current path can be picked; hidden paths never.
    editor.SetCurrentPath(&b);
    editor.SetShowAllPaths(false);
    EXPECT_FALSE(a.AreDirectionIndicatorsShown());
    MouseAt(100, 110);
    // The mouse is exactly on a, which is hidden now. The pick falls to the first waypoint of b,
    // 20 pixels away: hidden paths are left out before distances are compared.
    EXPECT_EQ(editor.FindNearestWaypoint().path, &b);
    // With show-all off and no current path there is no candidate left, whatever lies under the
    // mouse.
    editor.SetCurrentPath(nullptr);
    EXPECT_EQ(editor.FindNearestWaypoint().path, nullptr);
}

TEST_F(PathEditorTest, ClicksSelectToggleAndClearAndCtrlASelectsEveryListedPath)
{
    LevelPath& a = AddPath(u"a", 1, {NiPoint3(0, 0, 0), NiPoint3(100, 0, 0)});
    LevelPath& b = AddPath(u"b", 1, {NiPoint3(0, 0, 200), NiPoint3(100, 0, 200), NiPoint3(200, 0, 200)});
    Show(editor, 1);
    editor.SetFunction(QMPathEditor::kFunctionSelect);
    Click(0, 0);
    EXPECT_THAT(Selected(), ElementsAre(0u));
    // The modifier is shared static state and not part of a click. It stays down for the clicks
    // that follow until the case lets it go.
    QMModifierKeys::ctrl = true;
    Click(100, 0);
    EXPECT_THAT(Selected(), ElementsAre(0u, 1u));
    Click(0, 0);
    EXPECT_THAT(Selected(), ElementsAre(1u)) << "Ctrl-click on a selected waypoint deselects it";
    EXPECT_FALSE(a.GetWaypoint(0)->IsSelected());
    // The closest waypoint, at (200, 200), is more than 400 pixels away, so this counts as empty
    // space.
    Click(500, 500);
    EXPECT_THAT(Selected(), ElementsAre(1u)) << "Ctrl-click on empty space keeps the selection";
    QMModifierKeys::ctrl = false;
    Click(500, 500);
    EXPECT_TRUE(Selected().empty()) << "a plain click on empty space clears it";
    // Ctrl+A: every waypoint of every listed path, hidden ones too; then only the selection's paths.
    editor.SetCurrentPath(&a);
    editor.SetShowAllPaths(false);
    QMModifierKeys::ctrl = true;
    editor.KeyReleased(30);
    // Two waypoints of a and three of b. The selection was empty, so it gave no path to narrow the
    // command to, and b counts although show-all is off and a is current.
    EXPECT_EQ(editor.GetSelection().size(), 5u);
    EXPECT_TRUE(b.GetWaypoint(2)->IsSelected());
    editor.ClearSelection();
    editor.SelectWaypoint(b.MakeWaypointRef(1));
    editor.KeyReleased(30);
    // The waypoint selected beforehand keeps its place at the front, and the rest of its path is
    // appended in index order, giving 1, 0, 2. Nothing of a is added.
    EXPECT_THAT(Selected(), ElementsAre(1u, 0u, 2u));
    // Outside the select function Ctrl+A does nothing.
    editor.ClearSelection();
    editor.SetFunction(QMPathEditor::kFunctionEdit);
    editor.KeyReleased(30);
    EXPECT_TRUE(Selected().empty());
}

// The new waypoint sits halfway between the picked one and its successor. In the once path that is
// 100 and 200, giving 150. The last waypoint of a loop is followed by the first, so 200 and 0 give
// 100. Bounce and once paths have no successor at their end, and a lone waypoint in a loop has
// none but itself, so nothing is inserted there.
TEST_F(PathEditorTest, InsertingBlendsWithTheNextWaypointWhereThereIsOne)
{
    struct Case
    {
        const char* name;
        uint32_t behavior;
        int32_t waypoints;
        int32_t pickedX;
        uint32_t count;
        float insertedX;
    };
    const Case cases[] = {
        {"middle of a once path", LevelPath::PATH_BEHAVIOR_ONCE, 3, 100, 4, 150.0f},
        {"last of a loop", LevelPath::PATH_BEHAVIOR_LOOP, 3, 200, 4, 100.0f},
        {"last of a bounce", LevelPath::PATH_BEHAVIOR_BOUNCE, 3, 200, 3, 0.0f},
        {"last of a once path", LevelPath::PATH_BEHAVIOR_ONCE, 3, 200, 3, 0.0f},
        {"one waypoint", LevelPath::PATH_BEHAVIOR_LOOP, 1, 0, 1, 0.0f},
    };
    for (const Case& row : cases)
    {
        ClearPaths();
        // Posted messages and journal lines pile up over the rows, and the checks below expect one
        // shift for each insertion, so both are emptied before each row.
        world.level.posted.clear();
        world.journal.clear();
        std::vector<NiPoint3> points;
        for (int32_t i = 0; i < row.waypoints; ++i)
            points.emplace_back(100.0f * i, 0.0f, 0.0f);
        LevelPath& path = AddPath(u"p", 1, points, row.behavior);
        Show(editor, 1);
        editor.SetFunction(QMPathEditor::kFunctionInsert);
        Click(row.pickedX, 0);
        ASSERT_EQ(path.GetWaypointCount(), row.count) << row.name;
        // An unchanged count marks a row where inserting is refused. No number may shift then, and
        // insertedX in such a row is a filler that is not looked at.
        if (row.count == static_cast<uint32_t>(row.waypoints))
        {
            EXPECT_TRUE(Shifts().empty()) << row.name;
            continue;
        }
        // The new waypoint takes the index after the picked one: pixel 100 is waypoint 1, so the
        // new one is 2. The shift starts at that same number.
        const uint32_t at = static_cast<uint32_t>(row.pickedX / 100) + 1;
        EXPECT_FLOAT_EQ(path.GetWaypoint(at)->GetPosition().x, row.insertedX) << row.name;
        EXPECT_THAT(Shifts(), ElementsAre(std::make_pair(at, 1))) << row.name;
        EXPECT_EQ(world.level.Posted<QMMsg7207>()[0]->text, u"p");
        EXPECT_EQ(world.Lines("post 8 7207 0.1").size(), 1u);
    }
}

TEST_F(PathEditorTest, DeletingShiftsTheNumbersFromTheDeletedOneButNeverFromZero)
{
    // Each pair holds the deleted index and the number the shift starts at, which is the deleted
    // index but at least 1. Deleting waypoint 0 starts at 1, because a step of -1 on number 0
    // would lead below zero. Deleting the last, 5, posts its shift too although no waypoint
    // follows it.
    for (const auto& [deleted, shiftedFrom] : {std::pair{0u, 1u}, std::pair{1u, 1u}, std::pair{5u, 5u}})
    {
        ClearPaths();
        world.level.posted.clear();
        std::vector<NiPoint3> points;
        for (int i = 0; i < 6; ++i)
            points.emplace_back(100.0f * i, 0.0f, 0.0f);
        LevelPath& path = AddPath(u"p", 1, points);
        Show(editor, 1);
        editor.SetFunction(QMPathEditor::kFunctionDelete);
        Click(static_cast<int32_t>(100 * deleted), 0);
        EXPECT_EQ(path.GetWaypointCount(), 5u);
        EXPECT_THAT(Shifts(), ElementsAre(std::make_pair(shiftedFrom, -1))) << deleted;
    }
    // The last remaining waypoint can go.
    ClearPaths();
    // Inserting needs a second waypoint to blend with, but deleting has no lower limit: the path
    // stays in the level with a count of 0.
    LevelPath& single = AddPath(u"one", 1, {NiPoint3(0, 0, 0)});
    Show(editor, 1);
    editor.SetFunction(QMPathEditor::kFunctionDelete);
    Click(0, 0);
    EXPECT_EQ(single.GetWaypointCount(), 0u);
}

TEST_F(PathEditorTest, AddingPutsAWaypointHalfAUnitAboveTheHitUnlessTheMouseIsOverTheFront)
{
    LevelPath& path = AddPath(u"p", 1, {});
    // Answers true without filling in anything. The editor gets a successful reply with default
    // values, which is enough here because the raycast below returns a fixed hit whatever the ray.
    world.camera.Answer<CameraMsg3088>([](CameraMsg3088&) { return true; });
    uint32_t filter = 0;
    world.physics.Answer<PhysicsRaycastMsg>(
        [&](PhysicsRaycastMsg& ray)
        {
            filter = ray.collisionInfo;
            ray.hitPoint = NiPoint3(4, 2, 6);
            return true;
        });
    // Captured by reference, so changing this local changes the answer to later clicks without
    // registering another one.
    bool overFront = true;
    world.level.Answer<IsMouseOverUIQMMsg>(
        [&](IsMouseOverUIQMMsg& ask)
        {
            ask.mouseOverUI = overFront;
            return true;
        });
    Show(editor, 1);
    editor.SetFunction(QMPathEditor::kFunctionAdd);
    Click(0, 0);
    EXPECT_EQ(path.GetWaypointCount(), 0u) << "no current path";
    editor.SetCurrentPath(&path);
    Click(0, 0);
    EXPECT_EQ(path.GetWaypointCount(), 0u) << "over the front";
    overFront = false;
    Click(0, 0);
    ASSERT_EQ(path.GetWaypointCount(), 1u);
    EXPECT_EQ(filter, 0x4028D4Fu);
    // The hit has y = 2, and the waypoint is raised by 0.5 to 2.5. The zone is marked once over
    // the three clicks, by the one that added something.
    EXPECT_FLOAT_EQ(path.GetWaypoint(0)->GetPosition().y, 2.5f);
    EXPECT_EQ(ZoneMarks(), 1u);
    // In the add function the hover is the last waypoint, where the next one attaches.
    editor.Run(0.0f, 0.1f);
    EXPECT_EQ(editor.GetHover().path, &path);
    EXPECT_TRUE(path.GetWaypoint(0)->IsMarked());
}

TEST_F(PathEditorTest, TheCursorFollowsTheFunctionAndTheDrag)
{
    LevelPath& path = AddPath(u"p", 1, {NiPoint3(0, 0, 0)});
    // Flag 0 makes the path follow the ground. Dragging it moves the waypoint to the point under
    // the mouse, so the cursor stays visible and its shape matters.
    path.SetFlag(0);
    world.input.Answer<InputMsg6009>([](InputMsg6009&) { return true; });
    editor.SetFunction(QMPathEditor::kFunctionSelect);
    // The world starts cursor at -100, so 0 proves that a cursor was really sent while the editor
    // was off.
    EXPECT_EQ(cursor, 0) << "inactive";
    Show(editor, 1);
    // The function chosen while inactive was remembered, and switching path mode on brings its
    // cursor.
    EXPECT_EQ(cursor, 2);
    for (const auto& [function, expected] :
         {std::pair{0, 0}, std::pair{1, 2}, std::pair{2, 4}, std::pair{3, 2}, std::pair{4, 2},
          std::pair{5, 2}, std::pair{6, 4}})
    {
        editor.SetFunction(function);
        EXPECT_EQ(cursor, expected) << function;
    }
    editor.SetFunction(7);
    // The refused call leaves the previous function in place: 6, the last one set by the loop.
    EXPECT_EQ(editor.GetFunction(), 6) << "above 6 is refused";
    editor.SetFunction(QMPathEditor::kFunctionEdit);
    MouseAt(0, 0);
    editor.ButtonPressed(kLeftButton, false);
    ASSERT_TRUE(editor.IsDragging());
    // A drag has its own cursor, 5. Releasing the button goes back to the cursor of the edit
    // function, 4.
    EXPECT_EQ(cursor, 5);
    editor.ButtonReleased(kLeftButton, false);
    EXPECT_FALSE(editor.IsDragging());
    EXPECT_EQ(cursor, 4);
}

TEST_F(PathEditorTest, KeysChooseTheRotationAxisAndEscEndsThePreview)
{
    Show(editor, 1);
    // The axes are held as 1 for x, 2 for y and 4 for z, and y is the default. Keys 44 and 45
    // switch to z and x, and the same key a second time returns to y.
    EXPECT_EQ(editor.GetRotationAxis(), 2);
    editor.KeyReleased(44);
    EXPECT_EQ(editor.GetRotationAxis(), 4);
    editor.KeyReleased(44);
    EXPECT_EQ(editor.GetRotationAxis(), 2) << "Z twice is y again";
    editor.KeyReleased(44);
    editor.KeyReleased(45);
    EXPECT_EQ(editor.GetRotationAxis(), 1) << "X after Z is x";
    editor.KeyReleased(45);
    EXPECT_EQ(editor.GetRotationAxis(), 2);
    // Puts the axis on x first. Key 21 chooses y, and from the default the check below would hold
    // even if that key did nothing.
    editor.KeyReleased(45);
    editor.KeyReleased(21);
    EXPECT_EQ(editor.GetRotationAxis(), 2);
    float leadOut = 0.0f;
    int32_t camera = 0;
    world.camera.Answer<CameraEndCinematicMsg>(
        [&](CameraEndCinematicMsg& end)
        {
            leadOut = end.leadOut;
            camera = end.cameraIndex;
            return true;
        });
    editor.KeyReleased(1);
    // Camera 10 is the one the path preview creates and plays on. The local starts at 0, so the
    // value also shows that the message arrived.
    EXPECT_EQ(camera, 10);
    EXPECT_FLOAT_EQ(leadOut, 1.0f);
}

TEST_F(PathEditorTest, TheCurrentPathAndBehaviourComeByName)
{
    LevelPath& path = AddPath(u"p", 1, {NiPoint3(0, 0, 0)});
    // The level finds this path by name, but its type keeps it out of the list shown for type 1.
    AddPath(u"q", 2, {});
    Show(editor, 1);
    QMMsg7202 choose;
    choose.text = u"q";
    // The answer is true because the name was found, yet nothing becomes current. A caller cannot
    // read success as a changed current path.
    EXPECT_TRUE(editor.iSendMessage(choose));
    EXPECT_EQ(editor.GetCurrentPath(), nullptr) << "an unlisted path does not become current";
    choose.text = u"p";
    EXPECT_TRUE(editor.iSendMessage(choose));
    EXPECT_EQ(editor.GetCurrentPath(), &path);
    QMMsg7204 behavior;
    behavior.text = u"p";
    behavior.value = LevelPath::PATH_BEHAVIOR_ONCE;
    EXPECT_TRUE(editor.iSendMessage(behavior));
    EXPECT_EQ(path.GetBehavior(), LevelPath::PATH_BEHAVIOR_ONCE);
    // Changing the behaviour sends the list again without being asked, so the texts shown do not
    // keep the old word loop.
    EXPECT_EQ(lists.back(), u"p\x1f"
                            u"1\x1f"
                            u"once\x1f\n");
    // The measuring tool's way in: removing the path drops it whole.
    editor.SelectWaypoint(path.MakeWaypointRef(0));
    // The path object still exists in paths; the editor only drops its references to it from the
    // list, the selection and the current path together.
    editor.RemovePath(&path);
    EXPECT_TRUE(editor.GetPathList().empty());
    EXPECT_TRUE(editor.GetSelection().empty());
    EXPECT_EQ(editor.GetCurrentPath(), nullptr);
}
} // namespace
