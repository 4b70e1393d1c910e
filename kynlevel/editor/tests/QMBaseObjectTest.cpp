/*
 * Checks how a placed object reacts to edits: moving, turning, scaling, snapping, dragging,
 * selecting, hiding, naming, grouping and writing into paths. The tests build a scripted world
 * first, script the answers the case depends on, create the object and then call it. Results are
 * read from three sides: the object's own state, the journal of game messages it sent, and the
 * messages posted to the UI or level. Journal and post counts run on for the life of a world, so
 * later expectations in a test include the earlier sends.
 */
#include "PlacedObjectTestSupport.h"
#include "gamemessages/GetShaderID.h"
#include "gamemessages/QMAttributesPull.h"
#include "gamemessages/QMGetAssociatedPaths.h"
#include "gamemessages/SetObjectRender.h"
#include "gamemessages/SetObjectScale.h"
#include "gamemessages/SetPosition.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyninput/InputMsg6009.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelMsg7161.h"
#include "kynlevel/LevelPath.h"
#include "kynlevel/LevelSetPlayerSpawnPointMsg.h"
#include "kynlevel/QMEditorHelpers.h"
#include "kynlevel/QMMsg7055.h"
#include "kynlevel/QMMsg7085.h"
#include "kynlevel/QMMsg7086.h"
#include "kynlevel/QMPlaceHolderObjectHandle.h"
#include "kynlevel/editor/QMObjectKinds.h"
#include "kynui/UISetObjectInfo.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265358979323846f;
// These ids are compared with the ids in the journal, so they have to equal the messageID of the
// messages the object sends.
constexpr int32_t kSetPosition = 5;
constexpr int32_t kSetRotation = 7;
constexpr int32_t kSetObjectScale = 12;
constexpr int32_t kObjectSelected = 861;

void ExpectNear(const NiMatrix3& actual, const NiMatrix3& expected)
{
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(actual.GetEntry(row, col), expected.GetEntry(row, col), 1e-5f) << row << "," << col;
}

void ExpectNear(const NiPoint3& actual, const NiPoint3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Rotations that went through arithmetic are compared as matrices, because a quaternion and its
// negation describe the same turn and would differ entry by entry.
NiMatrix3 MatrixOf(const NiQuaternion& rotation)
{
    NiMatrix3 matrix;
    rotation.ToRotation(matrix);
    return matrix;
}

// The angles are in radians and go through the same FromEulerAnglesXYZ that the expected matrices
// use, so both sides share one convention for order and sign.
NiQuaternion QuaternionOf(float x, float y, float z)
{
    NiMatrix3 matrix;
    matrix.FromEulerAnglesXYZ(x, y, z);
    NiQuaternion rotation;
    rotation.FromRotation(matrix);
    return rotation;
}
} // namespace

// The editor node follows every transform; a network spawner's waypoint follows its position and rotation.
TEST(QMBaseObject, TransformsAreMirroredIntoTheEditorNodeAndTheSpawnerWaypoint)
{
    PlacedObjectWorld world;
    LevelPath network;
    // Two waypoints are needed to show that only the one named by spawner_node_id moves: index 1
    // follows the object, while index 0 has to stay at the origin.
    network.AddWaypoint(NiPoint3(0, 0, 0));
    network.AddWaypoint(NiPoint3(1, 0, 0));
    world.level.Answer<LevelGetPathByNameMsg>(
        [&](LevelGetPathByNameMsg& find)
        {
            find.path = find.name == u"net" ? &network : nullptr;
            return true;
        });
    auto object = MakePlacedObject(40, 300, QMObjectKind::kDefault);
    KynNameValue config;
    config.SetBool(u"is_network_spawner", true);
    config.SetInt32(u"spawner_node_id", 1);
    config.SetWString(u"spawner_name", u"net");
    object->InitFromConfigData(&config);
    ASSERT_TRUE(object->IsNetworkSpawner());
    NiNodePtr editorNode = new NiNode();
    object->SetEditorNode(editorNode);

    object->TranslateObject(NiPoint3(4, 5, 6));
    EXPECT_EQ(editorNode->GetTranslate(), NiPoint3(4, 5, 6));
    EXPECT_EQ(network.GetWaypoint(1)->GetPosition(), NiPoint3(4, 5, 6));
    EXPECT_EQ(network.GetWaypoint(0)->GetPosition(), NiPoint3(0, 0, 0));

    const NiQuaternion turned = QuaternionOf(0.0f, 0.5f, 0.0f);
    object->SetRotation(turned);
    ExpectNear(editorNode->GetRotate(), MatrixOf(turned));
    EXPECT_EQ(network.GetWaypoint(1)->GetRotation(), turned);

    // The root is given a scale that the object does not know of. The object's own scale would
    // come to 1 + 3 = 4, so reading 2 on the editor node shows that the value came from the root,
    // without its sign.
    object->GetSceneRoot()->SetScale(-2.0f);
    object->ScaleObject(3.0f);
    // The editor node takes the magnitude of the scene root's scale.
    EXPECT_EQ(editorNode->GetScale(), 2.0f);
}

// The change is applied in the parent's frame: new = change x current, not current x change.
TEST(QMBaseObject, RotateAppliesTheChangeBeforeTheCurrentRotation)
{
    PlacedObjectWorld world;
    auto object = MakePlacedObject(41, 300, QMObjectKind::kDefault);
    // Quarter turns about two different axes do not commute, so a product in the wrong order gives
    // another matrix and fails the comparison.
    const NiQuaternion current = QuaternionOf(0.0f, kPi / 2, 0.0f);
    object->SetRotation(current);
    object->RotateObject(kPi / 2, 0.0f, 0.0f);
    NiMatrix3 change;
    change.FromEulerAnglesXYZ(kPi / 2, 0.0f, 0.0f);
    ExpectNear(MatrixOf(object->GetRotation()), change * MatrixOf(current));
    // One send belongs to SetRotation and one to RotateObject.
    EXPECT_EQ(world.CountGame(kSetRotation), 2u);
}

// Each case starts from a fresh object and counts the scale sends and the panel posts after one change.
TEST(QMBaseObject, ScaleIgnoresTinyResultsEnemiesAndRefusedSends)
{
    struct Case
    {
        // The name only labels a failure. The change is added to the start scale, not multiplied
        // with it, and sends counts attempts, including a refused one.
        const char* name;
        int32_t kind;
        float start;
        float change;
        bool refused;
        size_t sends;
        float scaleAfter;
    };
    // The second row reaches 0.5 - 0.5 = 0 and is dropped before anything is sent, while the third
    // reaches 0.5 - 0.48 = 0.02 and goes through. The enemy row would give a valid 1.5, so its
    // kind alone stops it. In the last row the message goes out, but the refusal leaves the scale
    // at 1.
    const Case cases[] = {
        {"grows", QMObjectKind::kDefault, 0.5f, 0.5f, false, 1, 1.0f},
        {"minus 0.5 on 0.5", QMObjectKind::kDefault, 0.5f, -0.5f, false, 0, 0.5f},
        {"just above the limit", QMObjectKind::kDefault, 0.5f, -0.48f, false, 1, 0.02f},
        {"an enemy", QMObjectKind::kEnemy, 1.0f, 0.5f, false, 0, 1.0f},
        {"a refused send", QMObjectKind::kDefault, 1.0f, 0.5f, true, 1, 1.0f},
    };
    for (const Case& test : cases)
    {
        PlacedObjectWorld world;
        world.AnswerGame<SetObjectScale>([&](SetObjectScale&) { return !test.refused; });
        auto object = MakePlacedObject(42, 300, test.kind, {}, test.start);
        object->ScaleObject(test.change);
        EXPECT_EQ(world.CountGame(kSetObjectScale), test.sends) << test.name;
        EXPECT_NEAR(object->GetScale(), test.scaleAfter, 1e-6f) << test.name;
        // The panel is refreshed only after an accepted send, so a refused one counts as a send
        // but not as a post.
        const bool changed = test.sends == 1 && !test.refused;
        EXPECT_EQ(world.ui.Posted<UISetObjectInfo>().size(), changed ? 1u : 0u) << test.name;
    }
}

// Index 3 sets the angle about Y in degrees and keeps the angles about X and Z.
TEST(QMBaseObject, SetTransformComponentTurnsAboutYAndKeepsTheOtherAngles)
{
    PlacedObjectWorld world;
    auto object = MakePlacedObject(43, 300, QMObjectKind::kDefault);
    const float aboutX = 20.0f * kPi / 180.0f;
    const float aboutZ = -10.0f * kPi / 180.0f;
    // The 0.3 radians about Y are there to be replaced: had the 90 degrees been added to them, the
    // result would miss the expected quarter turn.
    object->SetRotation(QuaternionOf(aboutX, 0.3f, aboutZ));
    object->SetTransformComponent(3, 90.0f);
    NiMatrix3 expected;
    expected.FromEulerAnglesXYZ(aboutX, kPi / 2, aboutZ);
    ExpectNear(MatrixOf(object->GetRotation()), expected);

    // The panel shows the same convention: about Y, then X, then Z (away from the pole at 90 degrees).
    object->SetRotation(QuaternionOf(aboutX, 0.3f, aboutZ));
    object->SetTransformComponent(3, 30.0f);
    float y = 0, x = 0, z = 0;
    // The angles come back in radians in the order Y, X, Z, although SetTransformComponent takes
    // degrees: 30 goes in and pi / 6, about 0.524, comes out.
    object->GetPanelAngles(y, x, z);
    EXPECT_NEAR(y, kPi / 6, 1e-5f);
    EXPECT_NEAR(x, aboutX, 1e-5f);
    EXPECT_NEAR(z, aboutZ, 1e-5f);
    // Earlier changes in this test may have posted panels too, so only the newest one is compared.
    // The check for an empty list has to stop the test before back() is called on it.
    const std::vector<UISetObjectInfo*> panels = world.ui.Posted<UISetObjectInfo>();
    ASSERT_FALSE(panels.empty());
    EXPECT_NEAR(panels.back()->rotationY, kPi / 6, 1e-5f);
    EXPECT_NEAR(panels.back()->rotationX, aboutX, 1e-5f);
}

TEST(QMBaseObject, SnapToGridRoundsXAndZToMultiplesOf0Point8)
{
    PlacedObjectWorld world;
    // The two values lie on either side of a rounding boundary: 1.19 / 0.8 = 1.4875 goes down to
    // one step, 0.8, and 1.21 / 0.8 = 1.5125 goes up to two steps, 1.6. The height is no multiple
    // of 0.8 and has to come through exactly.
    auto object = MakePlacedObject(44, 300, QMObjectKind::kDefault, NiPoint3(1.19f, 3.33f, 1.21f));
    object->SnapToGrid();
    EXPECT_NEAR(object->GetPosition().x, 0.8f, 1e-6f);
    EXPECT_EQ(object->GetPosition().y, 3.33f);
    EXPECT_NEAR(object->GetPosition().z, 1.6f, 1e-6f);
    EXPECT_EQ(world.CountGame(kSetPosition), 1u);
}

TEST(QMBaseObject, SelectingTwiceTellsTheObjectOnce)
{
    PlacedObjectWorld world;
    auto object = MakePlacedObject(45, 300, QMObjectKind::kDefault);
    object->SelectObject(true);
    object->SelectObject(true);
    EXPECT_EQ(world.CountGame(kObjectSelected), 1u);
    // Deselecting sends a message with the same id, so the count rises to two instead of needing a
    // constant of its own.
    object->SelectObject(false);
    EXPECT_EQ(world.CountGame(kObjectSelected), 2u);
}

// Only a change of visibility posts SetObjectRender; notify calls the show and hide hooks.
TEST(QMBaseObject, HideBitsPostTheRenderSwitchOnlyWhenVisibilityChanges)
{
    PlacedObjectWorld world;
    auto object = MakePlacedObject(46, 300, QMObjectKind::kDefault);
    // Reads the whole journal again at each call, so the result is a running total and not the
    // number since the last check.
    auto renders = [&]
    {
        std::vector<std::string> shown;
        for (const std::string& line : world.Lines("post 5 5003 0.1"))
            shown.push_back(line);
        return shown.size();
    };
    object->SetVisibleInQM(false, QMBaseObject::kHiddenByOption, false);
    EXPECT_EQ(renders(), 1u);
    object->SetVisibleInQM(false, QMBaseObject::kHiddenByOwner, false);
    EXPECT_EQ(renders(), 1u);
    // Clearing one reason leaves the owner's bit set, so the object stays hidden and nothing is
    // posted. Only clearing the last bit makes it visible and brings the second post.
    object->SetVisibleInQM(true, QMBaseObject::kHiddenByOption, false);
    EXPECT_EQ(renders(), 1u);
    EXPECT_FALSE(object->IsVisible());
    object->SetVisibleInQM(true, QMBaseObject::kHiddenByOwner, false);
    ASSERT_EQ(renders(), 2u);
    EXPECT_TRUE(object->IsVisible());
    // The casts are unchecked and rely on the newest post being the wrapped SetObjectRender. The
    // ASSERT on the count ends the test before them if the second switch was never posted.
    const auto* last = static_cast<GameMsgWrapperBase*>(world.gameobj.posted.back().get());
    EXPECT_TRUE(static_cast<const SetObjectRender&>(last->GetGameMessage()).isRendering);
}

TEST(QMBaseObject, TheDisplayNameJoinsTemplateNameRootKindAndFlags)
{
    PlacedObjectWorld world;
    world.AddObjectRow(1234, u"Tree");
    auto object = MakePlacedObject(47, 1234, QMObjectKind::kDefault, {}, 1.0f, "tree_root");
    object->SetSmashable(true);
    KynNameValue config;
    // Having a trigger_id in the config is what adds "(trigger)" to the name; the id itself does
    // not appear there.
    config.SetWString(u"trigger_id", u"12:5");
    object->InitFromConfigData(&config);
    EXPECT_EQ(object->GetDisplayName(), "1234 : Tree (tree_root) (smashable) (trigger)");

    // The row is found by template, so both objects share the name "Tree". The smashable and
    // trigger marks belong to the first object and must not show up here.
    auto cannon = MakePlacedObject(48, 1234, QMObjectKind::kCannon, {}, 1.0f, "c");
    EXPECT_EQ(cannon->GetDisplayName(), "1234 : Tree (c) (cannon)");
}

// While the flag is set the object changes but posts nothing to the UI; the scope restores it.
TEST(QMBaseObject, NoPanelIsPostedWhileObjectUIIsSuppressed)
{
    PlacedObjectWorld world;
    auto object = MakePlacedObject(49, 300, QMObjectKind::kDefault);
    {
        // The flag is restored when this object leaves the inner block, so the block's closing
        // brace has to come before the check that suppression has ended.
        SuspendMultiselectScope suspend;
        EXPECT_TRUE(QMObjectUISuppressed());
        object->TranslateObject(NiPoint3(1, 2, 3));
        object->SelectObject(true);
    }
    EXPECT_FALSE(QMObjectUISuppressed());
    EXPECT_EQ(object->GetPosition(), NiPoint3(1, 2, 3));
    // The whole list of UI posts has to be empty, which covers both the move and the selection and
    // also shows that nothing is posted late when the scope ends.
    EXPECT_TRUE(world.ui.posted.empty());
}

// Groups keep each name once, in order; the intersection keeps only the object's names.
TEST(QMBaseObject, GroupsKeepEachNameOnceInOrder)
{
    PlacedObjectWorld world;
    auto object = MakePlacedObject(50, 300, QMObjectKind::kDefault);
    EXPECT_TRUE(object->AddGroup("b"));
    EXPECT_TRUE(object->AddGroup("a"));
    EXPECT_FALSE(object->AddGroup("b"));
    EXPECT_EQ(object->GetGroups(), (std::vector<std::string>{"b", "a"}));
    // An empty list is filled with all of the object's groups instead of staying empty, so a
    // caller can start with nothing and narrow the list object by object. With {a, c} already in
    // it, only a is shared with {b, a} and remains.
    std::vector<std::string> names;
    object->IntersectGroups(names);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "a"}));
    names = {"a", "c"};
    object->IntersectGroups(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a"}));
    EXPECT_TRUE(object->RemoveGroup("b"));
    EXPECT_FALSE(object->RemoveGroup("b"));
}

// The handle below the editor moves, turns, reads and hides the placeholder's wrapper once one exists.
TEST(QMBaseObject, APlaceholderHandleSteersItsWrapper)
{
    PlacedObjectWorld world;
    auto object = MakePlacedObject(51, 2181, QMObjectKind::kPlaceHolder);
    world.gameobj.Answer<KYNGetNewObjectIDMsg>(
        [](KYNGetNewObjectIDMsg& id)
        {
            // The new id has to be the id of the wrapper made above. The handle reaches its
            // wrapper through the level's lookup by id, and with another number that lookup would
            // answer null.
            id.newID = 51;
            return true;
        });
    world.level.Answer<QMMsg7055>(
        [&](QMMsg7055& find)
        {
            find.object = find.objectID == 51 ? object.get() : nullptr;
            return true;
        });
    NiPointer<QMPlaceHolderObjectHandle> handle = new QMPlaceHolderObjectHandle();
    handle->CreatePlaceHolderObject(NiPoint3(0, 1, 0), 2181, 9, NiQuaternion::IDENTITY, 0);
    ASSERT_TRUE(handle->Exists());
    handle->SetPosition(NiPoint3(3, 4, 5));
    EXPECT_EQ(object->GetPosition(), NiPoint3(3, 4, 5));
    EXPECT_EQ(handle->GetPosition(), NiPoint3(3, 4, 5));
    const NiQuaternion turned = QuaternionOf(0.0f, 1.0f, 0.0f);
    handle->SetRotation(turned);
    EXPECT_EQ(object->GetRotation(), turned);
    handle->SetVisible(false);
    // The handle hides through the owner's bit and no other, so a hide for another reason keeps
    // its own bit when the handle shows the object again.
    EXPECT_EQ(object->GetHideBits(), QMBaseObject::kHiddenByOwner);
    handle->SetVisible(true);
    EXPECT_TRUE(object->IsVisible());
}

// Both edit messages move, turn and scale the object; any other message changes nothing.
TEST(QMBaseObject, EditMessagesMoveTurnAndScale)
{
    PlacedObjectWorld world;
    auto object = MakePlacedObject(52, 300, QMObjectKind::kDefault);
    QMMsg7086 edit;
    // The position is absolute and the angle is in radians, but the scale is a difference: 1 + 0.5
    // gives the 1.5 checked below.
    edit.position = NiPoint3(1, 2, 3);
    edit.angleY = kPi / 2;
    edit.scaleChange = 0.5f;
    object->ApplyObjectEdit(edit);
    EXPECT_EQ(object->GetPosition(), NiPoint3(1, 2, 3));
    ExpectNear(MatrixOf(object->GetRotation()), MatrixOf(QuaternionOf(0, kPi / 2, 0)));
    EXPECT_EQ(object->GetScale(), 1.5f);
    QMMsg7085 other;
    other.position = NiPoint3(4, 5, 6);
    object->ApplyObjectEdit(other);
    EXPECT_EQ(object->GetPosition(), NiPoint3(4, 5, 6));
    // The object is passed a message of a third type to show that ApplyObjectEdit picks out the
    // two edit types itself and leaves the position from the last one alone.
    LevelMsg7161 unrelated;
    object->ApplyObjectEdit(unrelated);
    EXPECT_EQ(object->GetPosition(), NiPoint3(4, 5, 6));
}

// A drag turns place and orientation together about the axis through the pivot, by a tenth of a degree per
// horizontal count, through the kind's SetTransform; without the mouse's answer nothing moves.
TEST(QMBaseObject, DragRotateTurnsAboutThePivotThroughSetTransform)
{
    struct Case
    {
        uint8_t code;
        NiPoint3 start;
        NiPoint3 moved;
        // Where the object's local +X axis points after the drag. It checks the orientation
        // separately from the place, since a drag that only moved the object around the pivot
        // would still satisfy moved.
        NiPoint3 turnedX;
    };
    // -90 degrees: about Y +x goes to +z; about X (0, 0, 1) goes to +y and +x stays; about Z +x goes to -y.
    const Case cases[] = {{2, {3, 0, 2}, {2, 0, 3}, {0, 0, 1}},
                          {0, {3, 0, 2}, {2, 0, 3}, {0, 0, 1}},
                          {1, {2, 0, 3}, {2, 1, 2}, {1, 0, 0}},
                          {4, {3, 0, 2}, {2, -1, 2}, {0, -1, 0}}};
    for (const Case& test : cases)
    {
        PlacedObjectWorld world;
        world.input.Answer<InputMsg6009>(
            [](InputMsg6009& mouse)
            {
                mouse.dx = 900;
                return true;
            });
        auto object = MakePlacedObject<QMPlayerStartObject>(53, 300, QMObjectKind::kPlayerStart, test.start);
        // With 900 counts the turn is 900 x 0.1 = 90 degrees, taken negatively. In the first case
        // the start (3, 0, 2) lies (1, 0, 0) from the pivot (2, 0, 2); the turn about Y makes that
        // (0, 0, 1), and adding the pivot gives (2, 0, 3). Codes 2 and 0 both turn about Y, 1
        // about X and 4 about Z.
        object->DragRotate(NiPoint3(2, 0, 2), test.code, false);
        ExpectNear(object->GetPosition(), test.moved);
        ExpectNear(object->GetRotation().Rotate(NiPoint3(1, 0, 0)), test.turnedX);
        // The player start's own SetTransform moves the spawn point last, with the turn.
        const auto spawns = world.level.Posted<LevelSetPlayerSpawnPointMsg>();
        ASSERT_FALSE(spawns.empty()) << int(test.code);
        ExpectNear(spawns.back()->position, test.moved);
        ExpectNear(spawns.back()->rotation.Rotate(NiPoint3(1, 0, 0)), test.turnedX);
    }
    // This world has no script for InputMsg6009, so the drag gets no mouse movement. It must then
    // send neither a position nor a rotation, not even an unchanged one.
    PlacedObjectWorld silent;
    auto object = MakePlacedObject(54, 300, QMObjectKind::kDefault, NiPoint3(3, 0, 2));
    object->DragRotate(NiPoint3(2, 0, 2), 2, false);
    EXPECT_EQ(object->GetPosition(), NiPoint3(3, 0, 2));
    EXPECT_EQ(silent.CountGame(kSetPosition) + silent.CountGame(kSetRotation), 0u);
}

namespace
{
// An object attached to a path of three waypoints, the current one given, the path found by its name.
struct AttachedWorld : PlacedObjectWorld
{
    explicit AttachedWorld(uint32_t current)
    {
        // Each waypoint's x equals its index, so a test can tell an untouched waypoint by its
        // position alone.
        for (int i = 0; i < 3; ++i)
            path.AddWaypoint(NiPoint3(static_cast<float>(i), 0, 0));
        // The answer is installed before InitFromConfigData, so the name "route" can already be
        // resolved while the config is read.
        level.Answer<LevelGetPathByNameMsg>(
            [this](LevelGetPathByNameMsg& find)
            {
                find.path = find.name == u"route" ? &path : nullptr;
                return true;
            });
        object = MakePlacedObject(55, 300, QMObjectKind::kDefault);
        KynNameValue config;
        config.SetWString(u"attached_path", u"route");
        config.SetUInt32(u"attached_path_start", current);
        object->InitFromConfigData(&config);
    }
    // Declared before the object so that it is destroyed after it: the object keeps a pointer to
    // this path and does not own it.
    LevelPath path;
    std::unique_ptr<QMBaseObject> object;
};
} // namespace

// The scene root's place and turn go into the current waypoint, or into all; each only when asked for.
TEST(QMBaseObject, TransformsAreWrittenIntoTheAttachedWaypoints)
{
    const NiQuaternion turned = QuaternionOf(0.0f, 1.0f, 0.0f);
    AttachedWorld world(1);
    ASSERT_EQ(world.object->GetAttachedPath(), &world.path);
    // The root is changed directly, past the object's own setters, so the waypoints can only get
    // these values if they are read from the scene root.
    world.object->GetSceneRoot()->SetTranslate(NiPoint3(7, 8, 9));
    world.object->GetSceneRoot()->SetRotate(turned);

    // The arguments stand for position, rotation and all waypoints. This call writes the position
    // into waypoint 1 only and has to leave its rotation at identity; the next one writes the
    // rotation into all three and leaves the positions alone.
    world.object->ApplyTransformToWaypoints(true, false, false);
    EXPECT_EQ(world.path.GetWaypoint(1)->GetPosition(), NiPoint3(7, 8, 9));
    EXPECT_EQ(world.path.GetWaypoint(0)->GetPosition(), NiPoint3(0, 0, 0));
    EXPECT_EQ(world.path.GetWaypoint(2)->GetPosition(), NiPoint3(2, 0, 0));
    ExpectNear(MatrixOf(world.path.GetWaypoint(1)->GetRotation()), NiMatrix3::IDENTITY);

    world.object->ApplyTransformToWaypoints(false, true, true);
    for (uint32_t i = 0; i < 3; ++i)
        ExpectNear(MatrixOf(world.path.GetWaypoint(i)->GetRotation()), MatrixOf(turned));
    EXPECT_EQ(world.path.GetWaypoint(0)->GetPosition(), NiPoint3(0, 0, 0));

    // A current index past the path's end touches no waypoint.
    AttachedWorld past(5);
    // Position and rotation are both asked for, so only the index, 5 against three waypoints, can
    // hold the write back.
    past.object->GetSceneRoot()->SetTranslate(NiPoint3(7, 8, 9));
    past.object->ApplyTransformToWaypoints(true, true, false);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(past.path.GetWaypoint(i)->GetPosition(), NiPoint3(static_cast<float>(i), 0, 0));
}

// The components' paths come first, then the attached path; what the list held stays.
TEST(QMBaseObject, AssociatedPathsAreTheComponentsThenTheAttachedOne)
{
    LevelPath own;
    for (bool attached : {true, false})
    {
        AttachedWorld world(0);
        if (!attached)
            world.object->SetAttachedPath(u"", false, false);
        world.AnswerGame<QMGetAssociatedPaths>(
            [&](QMGetAssociatedPaths& ask)
            {
                ask.paths.push_back(&own);
                return true;
            });
        LevelPath earlier;
        // The list starts with an entry of its own to show that GetAssociatedPaths appends and
        // does not clear. The comparison is by pointer and order: earlier, own, and the world's
        // path only in the attached pass.
        std::list<const LevelPath*> paths{&earlier};
        world.object->GetAssociatedPaths(paths);
        std::list<const LevelPath*> expected{&earlier, &own};
        if (attached)
            expected.push_back(&world.path);
        EXPECT_EQ(paths, expected) << attached;
    }
}
