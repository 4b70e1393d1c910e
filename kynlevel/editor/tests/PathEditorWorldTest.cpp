// The path editor in the world: spawner network previews, the camera path tools and dragging waypoints.
#include "PathEditorTestSupport.h"

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/SetPosition.h"
#include "kyncamera/CameraCreateMsg.h"
#include "kyncamera/CameraGetTransformMsg.h"
#include "kyncamera/CameraMsg3025.h"
#include "kyncamera/CameraMsg3030.h"
#include "kyncamera/CameraMsg3056.h"
#include "kyncamera/CameraMsg3061.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyncamera/CameraPlayCinematicMsg.h"
#include "kyngame/DeleteObjectMsg.h"
#include "kyninput/InputMsg6009.h"
#include "kynlevel/LevelMsg7216.h"
#include "kynlevel/QMLoadSpawnerNetworkObjectsMsg.h"
#include "kynlevel/QMMsg7110.h"
#include "kynlevel/QMMsg7206.h"
#include "kynlevel/QMMsg7208.h"
#include "kynlevel/QMMsg7221.h"
#include "kynlevel/QMMsg7223.h"
#include "kynlevel/editor/QMEditorServices.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

using ::testing::ElementsAre;

namespace
{
// Checks what the path editor does to the world around it, by sending it messages or mouse buttons
// and reading the load, delete, camera and move requests the recorded neighbours received.
// PathWorldTest covers the preview objects of spawner networks and is the base of two further
// fixtures, one with camera paths and a scripted editor camera, one with scripted mouse movement
// and ground hits. Scripted answers read fixture members at the time of the question, so a case
// sets those members before it acts. The cursor's hide mask lies outside the fixture and is
// cleared when a case ends.
class PathWorldTest : public ::testing::Test, public PathEditorWorld
{
protected:
    PathWorldTest()
    {
        // Keeps copies of the whole messages, since the cases look at their configuration after
        // the send has returned. Each load is also answered with true.
        Keep<ResMgrLoadObjectMsg>(world.resmgr, loads, [](const ResMgrLoadObjectMsg& load) { return load; });
    }
    // A case may end in the middle of a drag with the cursor hidden. The mask is reached through
    // free functions and would carry the bit into the next case, so it is cleared here.
    ~PathWorldTest() override { ShowCursor(true, QMPathEditor::kCursorHideBit); }
    // Gives the ids in the order the deletions were posted, with repeats kept, so an object
    // deleted twice would show up in the comparison.
    std::vector<KYNOBJID> Deleted() const
    {
        std::vector<KYNOBJID> ids;
        for (const DeleteObjectMsg* remove : world.gameobj.Posted<DeleteObjectMsg>())
            ids.push_back(remove->objectID);
        return ids;
    }
    // A template of -1 names none. Together with allNetworks each network is loaded with its own
    // spawn template, as the 33 further down shows.
    void Load(bool allNetworks, int32_t templateID = -1)
    {
        QMLoadSpawnerNetworkObjectsMsg load;
        load.allNetworks = allNetworks;
        load.templateID = templateID;
        EXPECT_TRUE(editor.iSendMessage(load));
    }

    std::vector<ResMgrLoadObjectMsg> loads;
    QMPathEditor editor;
};

TEST_F(PathWorldTest, ANetworkWithoutNodesStillAsksForTheEditorType)
{
    LevelPath& empty = AddPath(u"net", 4, {});
    Show(editor, 4);
    editor.SetCurrentPath(&empty);
    Load(false, 40);
    // The editor type belongs to the template and not to a node, so the question is sent even
    // though no node is there to use the answer.
    EXPECT_EQ(world.Lines("send 8 7110").size(), 1u);
    EXPECT_TRUE(loads.empty());
}

TEST_F(PathWorldTest, ANewTemplateReplacesEveryListedObjectAndEmptiesTheNodeConfiguration)
{
    LevelPath& network = AddPath(u"net", 4, {NiPoint3(1, 0, 0), NiPoint3(2, 0, 0)});
    // The network's list names three objects, while node 0 knows only 8 and node 1 none. Deleting
    // by the nodes' lists would miss 7 and 9; deleting by both would take 8 twice.
    network.GetNetworkPreviewObjects() = {7, 8, 9};
    network.GetWaypoint(0)->GetPreviewObjects() = {8};
    network.GetWaypoint(0)->GetSpawnerSettings().SetFloat(u"radius", 4.0f);
    // A node id left over in the settings. The load has to carry the node's real index, 0, in its
    // place.
    network.GetWaypoint(0)->GetSpawnerSettings().SetInt32(u"spawner_node_id", 9);
    network.GetWaypoint(1)->GetSpawnerSettings().SetWString(u"weight", u"heavy");
    // Template 40 gets a value of its own, so a loadKind of 12 below proves that the question was
    // asked with the requested template.
    world.level.Answer<QMMsg7110>(
        [](QMMsg7110& ask)
        {
            ask.value = ask.templateID == 40 ? 12 : 3;
            return true;
        });
    Show(editor, 4);
    editor.SetCurrentPath(&network);
    Load(false, 40);
    EXPECT_THAT(Deleted(), ElementsAre(7u, 8u, 9u));
    EXPECT_THAT(world.Lines("post 5 5011"),
                ElementsAre("post 5 5011 1.0", "post 5 5011 1.0", "post 5 5011 1.0"));
    ASSERT_EQ(loads.size(), 2u);
    for (uint32_t node = 0; node < 2; ++node)
    {
        const ResMgrLoadObjectMsg& load = loads[node];
        EXPECT_EQ(load.templateID, 40);
        EXPECT_EQ(load.flag1, 1) << "a world-editor object";
        EXPECT_EQ(load.loadKind, 12);
        // The world hands out ids from 500 upwards, one for each question, so node 0 gets 500 and
        // node 1 gets 501.
        EXPECT_EQ(load.objectID, 500u + node);
        EXPECT_FLOAT_EQ(load.position.x, 1.0f + node);
        EXPECT_TRUE(load.configData.GetBool(u"is_network_spawner"));
        EXPECT_EQ(load.configData.GetInt32(u"spawner_node_id"), static_cast<int32_t>(node));
        EXPECT_EQ(load.configData.GetWString(u"spawner_name"), u"net");
        // The three are is_network_spawner, spawner_node_id and spawner_name. radius and weight
        // belonged to the earlier template and must not reach the new objects.
        EXPECT_EQ(load.configData.Size(), 3u) << "only the editor's keys, node " << node;
        // The nodes end up empty as well: the editor's three keys go into the load's configuration
        // and are not written back to the waypoint.
        EXPECT_EQ(network.GetWaypoint(node)->GetSpawnerSettings().Size(), 0u) << "node " << node;
        EXPECT_THAT(network.GetWaypoint(node)->GetPreviewObjects(), ElementsAre(500u + node));
    }
    EXPECT_THAT(network.GetNetworkPreviewObjects(), ElementsAre(500u, 501u));
}

TEST_F(PathWorldTest, LoadingEveryNetworkTwiceListsBothObjectsAndRemovalLeavesTheNetworkList)
{
    LevelPath& network = AddPath(u"net", 4, {NiPoint3(0, 0, 0)});
    // Each network brings its template along when the whole zone is loaded. The network added
    // below has no nodes and adds no load.
    network.SetSpawnTemplate(33);
    network.GetWaypoint(0)->GetSpawnerSettings().SetFloat(u"radius", 2.0f);
    AddPath(u"none", 4, {});
    // Neither path mode nor a chosen type is needed for this. The networks come from the level and
    // not from the editor's shown list.
    Load(true);
    Load(true);
    ASSERT_EQ(loads.size(), 2u);
    // Unlike a new template, loading the zone's networks passes the node's own settings on. The
    // second load is the one checked, since a first load that emptied the node would show up
    // there.
    EXPECT_FLOAT_EQ(loads[1].configData.GetFloat(u"radius"), 2.0f)
        << "loading the zone's networks keeps the nodes'";
    EXPECT_FLOAT_EQ(network.GetWaypoint(0)->GetSpawnerSettings().GetFloat(u"radius"), 2.0f);
    EXPECT_EQ(loads[0].templateID, 33);
    EXPECT_EQ(loads[0].flag1, 1) << "a world-editor object";
    EXPECT_EQ(loads[0].loadKind, -1) << "nobody answered the editor type";
    // The second load adds to the lists and does not replace the first object, so the single node
    // now has two.
    EXPECT_THAT(network.GetNetworkPreviewObjects(), ElementsAre(500u, 501u));
    EXPECT_THAT(network.GetWaypoint(0)->GetPreviewObjects(), ElementsAre(500u, 501u));
    Show(editor, 4);
    editor.SetCurrentPath(&network);
    // The message names no path, so the network is made current first; its nodes' objects are the
    // ones deleted.
    QMMsg7206 remove;
    EXPECT_TRUE(editor.iSendMessage(remove));
    EXPECT_THAT(Deleted(), ElementsAre(500u, 501u));
    EXPECT_TRUE(network.GetWaypoint(0)->GetPreviewObjects().empty());
    // The nodes' lists are emptied, but the network's list still names both ids. An id in it is
    // therefore no proof that the object still exists.
    EXPECT_THAT(network.GetNetworkPreviewObjects(), ElementsAre(500u, 501u));
}

TEST_F(PathWorldTest, DeletingANodeDeletesOnlyItsObjects)
{
    LevelPath& network = AddPath(u"net", 4, {NiPoint3(0, 0, 0), NiPoint3(100, 0, 0)});
    network.GetWaypoint(0)->GetPreviewObjects() = {60};
    network.GetWaypoint(1)->GetPreviewObjects() = {61, 62};
    Show(editor, 4);
    editor.SetFunction(QMPathEditor::kFunctionDelete);
    MouseAt(100, 0);
    // The release alone is sent: deleting happens when the button comes up, with the waypoint
    // found under the mouse at that moment. Pixel (100, 0) is node 1, so 60, which belongs to node
    // 0, stays.
    editor.ButtonReleased(kLeftButton, false);
    EXPECT_THAT(Deleted(), ElementsAre(61u, 62u));
    EXPECT_EQ(network.GetWaypointCount(), 1u);
}

// Lists two camera paths, type 3, and makes cam the current one. Its waypoints are turned by 0.3,
// 0.6 and 0.9 radians about y, so a camera placed with the wrong waypoint's rotation is noticed.
// The editor camera stands at (5, 6, 7) with a rotation a case can replace.
class CameraToolsTest : public PathWorldTest
{
protected:
    CameraToolsTest()
    {
        Keep<CameraMsg3056>(world.camera, placed, [](const CameraMsg3056& place) { return place; });
        Keep<CameraMsg3061>(world.camera, views, [](const CameraMsg3061& view) { return view.fieldOfView; });
        world.camera.Answer<CameraGetTransformMsg>(
            [this](CameraGetTransformMsg& get)
            {
                get.transform.m_Rotate = cameraRotation;
                get.transform.m_Translate = NiPoint3(5, 6, 7);
                return true;
            });
        world.camera.Answer<CameraMsg3030>(
            [](CameraMsg3030& view)
            {
                // This angle is horizontal, while waypoints store the vertical one. The editor has
                // to convert on the way in and on the way out.
                view.fieldOfView = 60.0f;
                return true;
            });
        for (int i = 0; i < 3; ++i)
        {
            NiQuaternion turn;
            turn.FromAngleAxis(0.3f * static_cast<float>(i + 1), NiPoint3(0, 1, 0));
            camera.GetWaypoint(i)->SetRotation(turn);
        }
        Show(editor, 3);
        editor.SetCurrentPath(&camera);
    }
    // The step is signed but travels in an unsigned field: -1 is sent as 4294967295 and has to be
    // read back as -1.
    bool Cycle(int32_t step)
    {
        QMMsg7221 cycle;
        cycle.value = static_cast<uint32_t>(step);
        return editor.iSendMessage(cycle);
    }
    // Gives the index without its path, so cases with both camera paths in play check the path
    // separately.
    uint32_t FirstSelected() const { return editor.GetFirstSelectedWaypoint().index; }

    // The reference stays valid when other is added, because the world holds the paths through
    // unique pointers: growing the vector moves the pointers and not the paths.
    LevelPath& camera = AddPath(u"cam", 3, {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(2, 0, 0)});
    LevelPath& other = AddPath(u"other", 3, {NiPoint3(9, 0, 0), NiPoint3(8, 0, 0)});
    NiMatrix3 cameraRotation = NiMatrix3::IDENTITY;
    std::vector<CameraMsg3056> placed;
    std::vector<float> views;
};

TEST_F(CameraToolsTest, CyclingWrapsBothWaysAndPlacesTheEditorCamera)
{
    EXPECT_TRUE(Cycle(1));
    EXPECT_EQ(FirstSelected(), 0u) << "nothing selected starts at 0";
    EXPECT_TRUE(Cycle(-1));
    // One step back from 0 in a path of three wraps to 2, and the next step forward wraps to 0
    // again.
    EXPECT_EQ(FirstSelected(), 2u);
    EXPECT_TRUE(Cycle(1));
    EXPECT_EQ(FirstSelected(), 0u);
    ASSERT_EQ(placed.size(), 3u);
    // The second placement belongs to the step back and so to waypoint 2, which is at x = 2.
    const CameraMsg3056& place = placed[1];
    EXPECT_EQ(place.cameraIndex, 6);
    EXPECT_FLOAT_EQ(place.position.x, 2.0f);
    NiMatrix3 rotation;
    camera.GetWaypoint(2)->GetRotation().ToRotation(rotation);
    // The camera's axes are columns of the waypoint's rotation: forward is column 0, up is column
    // 1 and right is column 2. Swapping two of them would still give a valid looking frame, turned
    // the wrong way.
    for (const auto& [axis, column] :
         {std::pair{place.forward, 0}, std::pair{place.right, 2}, std::pair{place.up, 1}})
    {
        EXPECT_FLOAT_EQ(axis.x, rotation.GetCol(column).x) << column;
        EXPECT_FLOAT_EQ(axis.z, rotation.GetCol(column).z) << column;
    }
    EXPECT_FLOAT_EQ(views[1], LevelPath::VerticalFOVToHorizontalFOV(camera.GetWaypoint(2)->GetFieldOfView()));
    // A selection on another camera path starts the current one at 0.
    editor.ClearSelection();
    editor.SelectWaypoint(other.MakeWaypointRef(1));
    // The selected index 1 belongs to the other path and must not be carried over, which would
    // give 2. Cycling starts anew on the current path.
    EXPECT_TRUE(Cycle(1));
    EXPECT_EQ(editor.GetFirstSelectedWaypoint().path, &camera);
    EXPECT_EQ(FirstSelected(), 0u);
    // Without a current path the selection's own path cycles; with nothing selected there is nothing to do.
    editor.SetCurrentPath(nullptr);
    editor.ClearSelection();
    editor.SelectWaypoint(other.MakeWaypointRef(1));
    EXPECT_TRUE(Cycle(1));
    EXPECT_EQ(editor.GetFirstSelectedWaypoint().path, &other);
    // The other path has two waypoints, so a step from 1 wraps to 0.
    EXPECT_EQ(FirstSelected(), 0u);
    editor.ClearSelection();
    EXPECT_FALSE(Cycle(1));
    EXPECT_FALSE(Cycle(0));
}

TEST_F(CameraToolsTest, TheEditorCameraGoesIntoEverySelectedWaypointAlike)
{
    // A turn about z, unlike the waypoints' own turns about y, so the check below cannot pass on a
    // rotation that was left as it was.
    NiQuaternion turn;
    turn.FromAngleAxis(1.0f, NiPoint3(0, 0, 1));
    turn.ToRotation(cameraRotation);
    for (uint32_t i = 0; i < 3; ++i)
        editor.SelectWaypoint(camera.MakeWaypointRef(i));
    QMMsg7223 update;
    EXPECT_TRUE(editor.iSendMessage(update));
    for (const LevelPathWaypoint& waypoint : camera.GetWaypoints())
    {
        EXPECT_FLOAT_EQ(waypoint.GetPosition().y, 6.0f);
        // A quaternion and its negative are the same rotation, and the way through a matrix may
        // return either. The absolute value of the dot product is 1 in both cases.
        EXPECT_NEAR(std::abs(NiQuaternion::Dot(waypoint.GetRotation(), turn)), 1.0f, 1e-5f);
        EXPECT_FLOAT_EQ(waypoint.GetFieldOfView(), LevelPath::HorizontalFOVToVerticalFOV(60.0f));
    }
    // Three waypoints changed, but the zone is marked once for the whole message.
    EXPECT_EQ(ZoneMarks(), 1u);
    // Adding appends a waypoint that takes the camera too.
    EXPECT_TRUE(editor.AddCameraWaypoint());
    ASSERT_EQ(camera.GetWaypointCount(), 4u);
    EXPECT_FLOAT_EQ(camera.GetWaypoint(3)->GetPosition().z, 7.0f);
    // The new waypoint becomes the selection and replaces the three selected before; otherwise the
    // first one would still be 0.
    EXPECT_EQ(FirstSelected(), 3u);
    // Path mode off: the three tools that need it answer false.
    editor.IsActive(false);
    // Selects a waypoint again so that the refusals below come from path mode being off and not
    // from an empty selection.
    editor.SelectWaypoint(camera.MakeWaypointRef(0));
    EXPECT_FALSE(editor.iSendMessage(update));
    EXPECT_FALSE(Cycle(1));
    EXPECT_FALSE(editor.AddCameraWaypoint());
}

TEST_F(CameraToolsTest, ThePreviewWaitsAtTheEndWhileAltIsHeld)
{
    std::vector<int32_t> created;
    std::vector<CameraPlayCinematicMsg> played;
    Keep<CameraCreateMsg>(world.camera, created,
                          [](const CameraCreateMsg& create) { return create.cameraIndex; });
    Keep<CameraPlayCinematicMsg>(world.camera, played,
                                 [](const CameraPlayCinematicMsg& play) { return play; });
    LevelMsg7216 preview;
    // Switching path mode off keeps the current path, which is how the preview still knows to play
    // cam.
    editor.IsActive(false);
    EXPECT_TRUE(editor.iSendMessage(preview)) << "the preview needs no path mode";
    QMModifierKeys::alt = true;
    EXPECT_TRUE(editor.iSendMessage(preview));
    EXPECT_THAT(created, ElementsAre(10, 10));
    ASSERT_EQ(played.size(), 2u);
    // The end behaviour is 0 without Alt and 1 with it; Alt is read when the preview starts.
    // Camera 10 is created anew for both previews.
    EXPECT_EQ(played[0].endBehavior, 0);
    EXPECT_EQ(played[1].endBehavior, 1);
    EXPECT_EQ(played[1].pathName, u"cam");
    EXPECT_FLOAT_EQ(played[1].leadIn, 1.0f);
    EXPECT_FLOAT_EQ(played[1].startTimeAdvance, 0.0f);
}

// Adds scripted mouse movement, a fixed ground hit and a record of the positions sent to game
// objects. Relative drags move a waypoint by a tenth of a unit for each pixel, so dx = 10 carries
// it from x = 100 to 99.
class DragTest : public PathWorldTest
{
protected:
    DragTest()
    {
        world.input.Answer<InputMsg6009>(
            [this](InputMsg6009& mouse)
            {
                mouse.dx = dx;
                mouse.dy = dy;
                return true;
            });
        // The camera's default frame looks along +z, so the screen's right, where a drag to the right goes,
        // is -x.
        world.camera.Answer<CameraMsg3025>([](CameraMsg3025&) { return true; });
        world.camera.Answer<CameraMsg3088>([](CameraMsg3088&) { return true; });
        world.physics.Answer<PhysicsRaycastMsg>(
            [this](PhysicsRaycastMsg& ray)
            {
                ray.hitPoint = ground;
                return true;
            });
        // Game messages reach objects inside a wrapper, so the answer is registered under the
        // wrapper's id and unpacks it. The cast is unchecked and holds as long as SetPosition is
        // the only game message these cases cause.
        world.gameobj.answers[GameMsgWrapperBase::kMessageID] = [this](BaseMessage& message)
        {
            auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
            moves.emplace_back(wrapper.targetID, static_cast<SetPosition&>(wrapper.GetGameMessage()).pos);
            return true;
        };
    }
    // Presses on the waypoint at the pixel in the function and runs one frame.
    void Drag(int32_t function, int32_t x, int32_t y)
    {
        // Takes the type from the path, so a case that turned it into a spawner network before the
        // drag still gets it listed and pickable.
        Show(editor, path.GetType());
        editor.SetFunction(function);
        MouseAt(x, y);
        // The button stays down when this returns, so a case can look at the running drag and end
        // it its own way.
        editor.ButtonPressed(kLeftButton, false);
        // A failing ASSERT leaves only this helper; the case that called it goes on.
        ASSERT_TRUE(editor.IsDragging());
        editor.Run(0.0f, 0.1f);
    }
    bool CursorHidden() const { return (GetCursorHideMask() & (1u << QMPathEditor::kCursorHideBit)) != 0; }

    LevelPath& path = AddPath(u"p", 1, {NiPoint3(0, 0, 0), NiPoint3(100, 0, 0), NiPoint3(200, 0, 0)});
    // Zero movement stands for a mouse held still. A case sets these before Drag, because the
    // frame is run in there.
    int32_t dx = 0;
    int32_t dy = 0;
    NiPoint3 ground = NiPoint3(50, 3, 60);
    std::vector<std::pair<KYNOBJID, NiPoint3>> moves;
};

TEST_F(DragTest, AGroundRelativeWaypointFollowsTheGroundHalfAUnitAbove)
{
    // With flag 0 set, an edit drag places the waypoint at the ground hit. Without it, as in the
    // later cases, the drag is relative to the mouse movement.
    path.SetFlag(0);
    Drag(QMPathEditor::kFunctionEdit, 100, 0);
    EXPECT_FLOAT_EQ(path.GetWaypoint(1)->GetPosition().x, 50.0f);
    // Ground height 3 plus the half unit. x jumps to the hit's 50 although the mouse did not move,
    // as the position is taken over and not added up.
    EXPECT_FLOAT_EQ(path.GetWaypoint(1)->GetPosition().y, 3.5f);
    EXPECT_FALSE(CursorHidden());
    EXPECT_TRUE(world.Lines("send 2 6014").empty()) << "the visible cursor is not re-centred";
    EXPECT_THAT(world.Lines("post 8 7208"), ElementsAre("post 8 7208 0.1"));
    EXPECT_EQ(ZoneMarks(), 1u);
}

TEST_F(DragTest, ShiftDragsRelativelyWithAHiddenCentredCursor)
{
    path.SetFlag(0);
    QMModifierKeys::shift = true;
    dx = 10;
    Drag(QMPathEditor::kFunctionEdit, 100, 0);
    EXPECT_FLOAT_EQ(path.GetWaypoint(1)->GetPosition().x, 99.0f);
    // The height stays at 0 and not 3.5, which shows that Shift leaves the ground hit out even for
    // a path that follows the ground.
    EXPECT_FLOAT_EQ(path.GetWaypoint(1)->GetPosition().y, 0.0f);
    EXPECT_TRUE(CursorHidden());
    EXPECT_EQ(world.Lines("send 2 6014").size(), 1u);
    // Letting Shift go does not change how the drag began.
    QMModifierKeys::shift = false;
    editor.ButtonReleased(kLeftButton, false);
    // The kind of drag is fixed at the press. If the release looked at Shift again, it would take
    // this for a ground drag and leave the cursor hidden.
    EXPECT_FALSE(CursorHidden());
}

TEST_F(DragTest, CtrlMovesVerticallyOnly)
{
    path.SetFlag(0);
    QMModifierKeys::ctrl = true;
    dx = 30;
    dy = -20;
    Drag(QMPathEditor::kFunctionEdit, 100, 0);
    EXPECT_FLOAT_EQ(path.GetWaypoint(1)->GetPosition().x, 100.0f);
    // Moving the mouse up gives a negative dy, so -20 raises the waypoint by 2. The 30 pixels
    // sideways are dropped, and so is the ground hit.
    EXPECT_FLOAT_EQ(path.GetWaypoint(1)->GetPosition().y, 2.0f);
}

TEST_F(DragTest, AltMovesTheWholePathAlike)
{
    QMModifierKeys::alt = true;
    dx = 10;
    Drag(QMPathEditor::kFunctionEdit, 0, 0);
    EXPECT_FLOAT_EQ(path.GetWaypoint(0)->GetPosition().x, -1.0f);
    EXPECT_FLOAT_EQ(path.GetWaypoint(1)->GetPosition().x, 99.0f);
    // Waypoint 0 is the one grabbed, and the others shift by the same -1, so the path keeps its
    // shape.
    EXPECT_FLOAT_EQ(path.GetWaypoint(2)->GetPosition().x, 199.0f);
    EXPECT_THAT(world.Lines("post 8 7208"), ElementsAre("post 8 7208 0.1")) << "one post per changed path";
}

TEST_F(DragTest, ASpawnerNodesObjectsFollowIt)
{
    path.SetType(4);
    // The ids are set by hand in place of a load. Both objects of the node are sent to its new
    // position, x = 99, in list order.
    path.GetWaypoint(1)->GetPreviewObjects() = {70, 71};
    dx = 10;
    Drag(QMPathEditor::kFunctionEdit, 100, 0);
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].first, 70u);
    EXPECT_EQ(moves[1].first, 71u);
    EXPECT_FLOAT_EQ(moves[1].second.x, 99.0f);
}

TEST_F(DragTest, AStillDragLeavesTheZoneAloneButARotateDragAlwaysMarksIt)
{
    Drag(QMPathEditor::kFunctionEdit, 100, 0);
    // The drag is running, but nothing moved, so the zone is not marked as changed.
    EXPECT_EQ(ZoneMarks(), 0u);
    editor.ButtonReleased(kLeftButton, false);
    editor.SetFunction(QMPathEditor::kFunctionRotate);
    // The mouse still points at waypoint 1, which has not moved, so this press grabs it again. The
    // frame then marks the zone without any mouse movement, unlike an edit drag.
    editor.ButtonPressed(kLeftButton, false);
    editor.Run(0.0f, 0.1f);
    EXPECT_EQ(ZoneMarks(), 1u);
}

TEST_F(DragTest, LeavingTheFunctionMidDragShowsTheCursorAgain)
{
    dx = 5;
    Drag(QMPathEditor::kFunctionEdit, 100, 0);
    EXPECT_TRUE(CursorHidden());
    editor.SetFunction(QMPathEditor::kFunctionSelect);
    // No release was sent: the change of function itself ends the drag, drops the grabbed waypoint
    // and brings the cursor back.
    EXPECT_FALSE(editor.IsDragging());
    EXPECT_FALSE(CursorHidden());
    EXPECT_EQ(editor.GetDragged().path, nullptr);
}

TEST_F(DragTest, TheCursorComesBackWhenTheDraggedWaypointWentMidDrag)
{
    dx = 5;
    Drag(QMPathEditor::kFunctionEdit, 200, 0);
    ASSERT_TRUE(CursorHidden());
    // The waypoint is taken from the path behind the editor's back, so the editor can notice it
    // only by checking whether its reference still resolves.
    path.RemoveWaypoint(path.MakeWaypointRef(2));
    ASSERT_FALSE(editor.IsDragging());
    editor.ButtonReleased(kLeftButton, false);
    // IsDragging was already false at the release, so the release cannot depend on it: it has to
    // restore the cursor and clear the reference all the same.
    EXPECT_FALSE(CursorHidden());
    EXPECT_EQ(editor.GetDragged().path, nullptr);
}

TEST_F(DragTest, NoDragIsReportedOutsideTheDragFunctionsOrAfterItsWaypointWent)
{
    Show(editor, 1);
    MouseAt(200, 0);
    // In these functions StartDrag does take hold of the waypoint under the mouse, yet IsDragging
    // answers false. The grabbed reference alone is no sign of a drag; the function counts too.
    for (int32_t function : {3, 4, 5})
    {
        editor.SetFunction(function);
        editor.StartDrag();
        EXPECT_EQ(editor.GetDragged().path, &path) << function;
        EXPECT_FALSE(editor.IsDragging()) << function;
    }
    editor.SetFunction(QMPathEditor::kFunctionEdit);
    editor.StartDrag();
    ASSERT_TRUE(editor.IsDragging());
    path.RemoveWaypoint(path.MakeWaypointRef(2));
    // Once waypoint 2 is gone, the reference is stale and the drag is no longer reported, though
    // neither the button nor the function changed.
    EXPECT_FALSE(editor.IsDragging());
    editor.SetFunction(QMPathEditor::kFunctionSelect);
}
} // namespace
