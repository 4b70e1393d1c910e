/*
 * Drives a BBBManager through its build-mode visuals and checks what comes out: debug geometry, a
 * bubble around the build area, grid moves and brick outlines. The fixture registers recording
 * interfaces, creates the manager, answers its archive request and then initializes the
 * connectivity, so each test starts with a scripted brick library in place. A test sets data on
 * the shared script, calls the manager, and reads the result from scene nodes, posted render
 * messages or the call logs. Those logs and the manager's state carry over between calls within a
 * test, so the order of steps matters.
 */
#include "kynruzadezoreru/B3Brick.h"
#include "kynruzadezoreru/B3Part.h"
#include "kynruzadezoreru/BBBManager.h"

#include "kyncamera/CameraMsg3088.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyngame/testing/LocalCharacterFake.h"
#include "kyngame/testing/RecordingBrickLibrary.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderNodeEffectMsg.h"
#include "kynrender/RenderRemoveObjectMsg.h"
#include "kynresmgr2/BoxGen.h"
#include "kynresmgr2/FadeoutVolumeGen.h"
#include "kynresmgr2/ResMgrFileData.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiParticles.h"
#include "platform/engine/NiTriShape.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Fake = RecordingBrickLibrary;

// The grid as far as the ground follow-up and a resize move it.
class PositionGrid : public BBBVisualGrid
{
public:
    explicit PositionGrid(std::vector<std::string>& calls) : mCalls(calls) {}
    void Create(int32_t) override {}
    void Hide(int32_t) override {}
    void Show(int32_t) override {}
    void Attach(NiNode*) override {}
    void SetSize(const NiPoint3&) override {}
    NiPoint3 GetPosition() const override { return mPosition; }
    // Only the height goes into the log, in the six decimals of std::to_string: a y of -1.5
    // becomes "position -1.500000". The ground test cuts off the nine characters of "position " to
    // read the number back, so the prefix must keep its length.
    void SetPosition(const NiPoint3& position) override
    {
        mPosition = position;
        mCalls.push_back("position " + std::to_string(position.y));
    }
    // Shares the log with SetPosition, so a change of cells during a ground update would upset the
    // entry count that the ground test expects.
    void SetCells(int32_t, int32_t, int32_t) override { mCalls.push_back("cells"); }
    void Shutdown() override {}

private:
    // Belongs to the fixture and must outlive the grid, which the manager owns.
    std::vector<std::string>& mCalls;
    NiPoint3 mPosition = NiPoint3::ZERO;
};

// A manager whose bridge holds the recording library's scene and click stick, among a game-object interface
// with the local character and a recording render interface.
class BuildModeGridTest : public ::testing::Test
{
protected:
    BuildModeGridTest()
        : objects(KYN_INTERFACE_GAMEOBJ), resources(KYN_INTERFACE_RESMGR), render(KYN_INTERFACE_RENDER),
          camera(KYN_INTERFACE_CAMERA), character(objects), script(std::make_shared<Fake::Script>())
    {
        // The manager gets this table in its constructor, so the recorders are registered before
        // it is created.
        for (RecordingInterface* recorder : {&objects, &resources, &render, &camera})
        {
            table.RegisterInterface(recorder);
        }
        // Every pixel gets the same ray, straight down from a height of 10. What moveClickStick
        // does therefore depends on the script alone, while the pixel asked for is kept in rays.
        camera.Answer<CameraMsg3088>(
            [this](CameraMsg3088& ray)
            {
                rays.emplace_back(ray.x, ray.y);
                ray.origin = NiPoint3(0.0f, 10.0f, 0.0f);
                ray.direction = NiPoint3(0.0f, -1.0f, 0.0f);
                return true;
            });
        // Keeps a copy of each resource request, completion callback included, so that the
        // constructor can answer it later. The ID is checked first because the static_cast is
        // valid for that message type only.
        resources.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == ResMgrRequestResourceMsg::kID)
            {
                archive.push_back(static_cast<ResMgrRequestResourceMsg&>(message));
            }
        };
        manager = new BBBManager(table, std::make_unique<PositionGrid>(grid));
        // Set before the completion and initialize run, so that a database opened by either is the
        // fake one. The opener ignores its arguments.
        manager->GetConnectivity().SetDatabaseOpener(
            [this](const void*, int32_t, const char16_t*, int32_t, int32_t) -> BRIK::QVDBS*
            { return new Fake::Database(script); });
        // The bytes are mere filler, since the opener never looks at them. at() throws if no
        // request has arrived by now, which fails the test at once instead of reading past the
        // end.
        archive.at(0).fileData = new ResMgrFileData(std::vector<uint8_t>(40, 'z'));
        archive.at(0).completion(&archive.at(0));
        manager->GetConnectivity().initialize(root);
    }
    ~BuildModeGridTest() override
    {
        // The manager has to go here and not with the other members: those are destroyed after
        // this body, and the count below would still include what the manager holds.
        manager = nullptr;
        EXPECT_EQ(script->live, 0) << "a brick library reference was left held";
    }

    // Only x and red vary, which is enough to tell points apart: Point(1, 0.5) lies at (1, 1, 2)
    // with the colour (0.5, 0.5, 0.25, 1).
    static BRIK::PhysicsSceneDebugInfo::Point Point(float x, float r)
    {
        return {BRIK::Vector3(x, 1.0f, 2.0f), BRIK::Color(r, 0.5f, 0.25f, 1.0f)};
    }
    static BRIK::PhysicsSceneDebugInfo::Line Line(float x)
    {
        return {BRIK::Vector3(x, 0.0f, 0.0f), BRIK::Vector3(x, 1.0f, 0.0f),
                BRIK::Color(0.0f, 1.0f, 0.0f, 0.5f)};
    }
    // A right triangle lying flat at height 0. Triangle(5) has its corners at (5, 0, 0), (6, 0, 0)
    // and (5, 0, 1).
    static BRIK::PhysicsSceneDebugInfo::Triangle Triangle(float x)
    {
        BRIK::PhysicsSceneDebugInfo::Triangle triangle{};
        triangle.vertices[0] = BRIK::Vector3(x, 0.0f, 0.0f);
        triangle.vertices[1] = BRIK::Vector3(x + 1.0f, 0.0f, 0.0f);
        triangle.vertices[2] = BRIK::Vector3(x, 0.0f, 1.0f);
        triangle.color = BRIK::Color(0.0f, 0.0f, 1.0f, 1.0f);
        return triangle;
    }

    // The debug node's geometries of one kind, in child order.
    template <class Geometry> std::vector<Geometry*> Children() const
    {
        std::vector<Geometry*> found;
        NiNode* node = manager->GetDebugNode();
        // Without a debug node the loop never runs and the result is empty, so a test can compare
        // counts without checking the node first.
        for (unsigned int i = 0; node != nullptr && i < node->GetArrayCount(); ++i)
        {
            if (auto* geometry = NiDynamicCast<Geometry>(node->GetAt(i)))
            {
                found.push_back(geometry);
            }
        }
        return found;
    }

    // Sets a square build area centred on the origin: a side of 10 puts the corners at plus and
    // minus 5. The placement kind is written before the bounds, because the bubble test looks for
    // the outcome as soon as SetBuildBounds returns.
    void SetBounds(int32_t placementKind, float side, float bottom, float top)
    {
        manager->GetEntryMessage().placementKind = placementKind;
        BBBManager::BuildBounds bounds;
        const float half = side / 2.0f;
        bounds.outline = {NiPoint3(-half, 0.0f, -half), NiPoint3(half, 0.0f, -half),
                          NiPoint3(half, 0.0f, half), NiPoint3(-half, 0.0f, half)};
        bounds.bottom = bottom;
        bounds.top = top;
        manager->SetBuildBounds(bounds);
    }
    FadeoutVolumeGen* Bubble() const
    {
        // Null both when there is no bubble and when the manager holds some other kind of
        // generator.
        return dynamic_cast<FadeoutVolumeGen*>(manager->GetBuildAreaBubble());
    }

    KYNInterfaceTable table;
    RecordingInterface objects;
    RecordingInterface resources;
    RecordingInterface render;
    RecordingInterface camera;
    // Built from objects, so it must stay declared after it.
    LocalCharacterFake character;
    std::vector<std::pair<int32_t, int32_t>> rays;
    Fake::ScriptPtr script;
    std::vector<ResMgrRequestResourceMsg> archive;
    std::vector<std::string> grid;
    NiNodePtr root = new NiNode();
    // Declared last so that it would be destroyed first, while the table, the script and the
    // grid's log still exist.
    BBBManagerPtr manager;
};

TEST_F(BuildModeGridTest, TheSnapshotIsForStaffOnly)
{
    script->points = {Point(0.0f, 1.0f)};
    character.isGM = false;
    // A high level without the GM flag must not be enough: the flag alone decides here. The last
    // check shows that the refusal comes before the scene is even asked for its debug data.
    character.gmLevel = 9;
    manager->snapshotDebugInfo();
    EXPECT_EQ(manager->GetDebugNode(), nullptr);
    EXPECT_TRUE(render.posts.empty());
    EXPECT_EQ(std::count(script->calls.begin(), script->calls.end(), "Scene.GetDebugInfo"), 0);
}

TEST_F(BuildModeGridTest, TheSnapshotDrawsEachKindInItsColours)
{
    character.isGM = true;
    script->points = {Point(0.0f, 1.0f), Point(1.0f, 0.5f)};
    script->lines = {Line(0.0f), Line(3.0f)};
    script->triangles = {Triangle(0.0f), Triangle(5.0f)};
    manager->snapshotDebugInfo();

    NiNode* node = manager->GetDebugNode();
    ASSERT_NE(node, nullptr);
    auto* alpha = NiDynamicCast<NiAlphaProperty>(node->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->GetAlphaBlending());
    EXPECT_EQ(alpha->GetSrcBlendMode(), NiAlphaProperty::ALPHA_SRCALPHA);
    EXPECT_EQ(alpha->GetDestBlendMode(), NiAlphaProperty::ALPHA_INVSRCALPHA);
    auto* colours = NiDynamicCast<NiVertexColorProperty>(node->GetProperty(NiProperty::VERTEX_COLOR));
    ASSERT_NE(colours, nullptr);
    // The vertex colours act as emitted light, so the shapes show their own colours whatever the
    // lighting, and the triangles below can do without normals.
    EXPECT_EQ(colours->GetSourceMode(), NiVertexColorProperty::SOURCE_EMISSIVE);
    EXPECT_EQ(colours->GetLightingMode(), NiVertexColorProperty::LIGHTING_E_A_D);

    // Both points share one geometry, in script order, so index 1 is the second point.
    const auto points = Children<NiParticles>();
    ASSERT_EQ(points.size(), 1u);
    ASSERT_EQ(points[0]->GetData()->GetVertexCount(), 2);
    EXPECT_EQ(points[0]->GetData()->GetVertices()[1], NiPoint3(1.0f, 1.0f, 2.0f));
    EXPECT_EQ(points[0]->GetData()->GetColors()[1], NiColorA(0.5f, 0.5f, 0.25f, 1.0f));

    const auto lines = Children<NiLines>();
    ASSERT_EQ(lines.size(), 1u);
    NiLinesData* lineData = lines[0]->GetData();
    // Two vertices for each line: 0 and 1 are the first line, 2 and 3 the second.
    ASSERT_EQ(lineData->GetVertexCount(), 4);
    EXPECT_EQ(lineData->GetVertices()[2], NiPoint3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(lineData->GetVertices()[3], NiPoint3(3.0f, 1.0f, 0.0f));
    EXPECT_EQ(lineData->GetColors()[3], NiColorA(0.0f, 1.0f, 0.0f, 0.5f));
    // Each line's start joins its end and not the next line.
    EXPECT_EQ(lineData->GetSegmentCount(), 2u);
    EXPECT_TRUE(lineData->GetFlag(0));
    EXPECT_FALSE(lineData->GetFlag(1));

    const auto triangles = Children<NiTriShape>();
    ASSERT_EQ(triangles.size(), 1u);
    NiTriShapeData* triangleData = triangles[0]->GetData();
    // Three vertices for each triangle, none shared. Vertex 4 is the second corner of the second
    // triangle, at x = 5 + 1 = 6, and the index list simply counts from 0 to 5.
    ASSERT_EQ(triangleData->GetVertexCount(), 6);
    EXPECT_EQ(triangleData->GetTriangleCount(), 2);
    EXPECT_EQ(triangleData->GetNormals(), nullptr);
    EXPECT_EQ(triangleData->GetVertices()[4], NiPoint3(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(std::vector<unsigned short>(triangleData->GetTriList(), triangleData->GetTriList() + 6),
              (std::vector<unsigned short>{0, 1, 2, 3, 4, 5}));

    const auto adds = render.Posted<RenderAddObjectMsg>();
    // The node is posted once with everything under it, not once for each geometry.
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0]->node, node);
    EXPECT_EQ(adds[0]->shaderType, 11);
    EXPECT_FALSE(adds[0]->keep);
    EXPECT_EQ(adds[0]->renderEnvironment, 2) << "drawn in the build space's group, with the bricks";
    EXPECT_EQ(render.PostPriorities(), std::vector<float>{1.0f});
}

TEST_F(BuildModeGridTest, TheSnapshotLeavesOutAnEmptyKindAndSplitsAtSixteenBits)
{
    character.isGM = true;
    struct Case
    {
        const char* name;
        size_t points;
        size_t lines;
        size_t triangles;
        std::vector<int> pointGeometries;
        std::vector<int> lineGeometries;
        std::vector<int> triangleGeometries;
    };
    // A geometry holds at most 65535 vertices and never cuts a shape in two. 70,000 points split
    // into 65535 + 4465. 40,000 lines need 80,000 vertices, and the first part stops at 65534, the
    // largest even count. 30,000 triangles need 90,000, and 65535 is divisible by three, which
    // leaves 24465.
    const Case cases[] = {
        {"no lines", 3, 0, 1, {3}, {}, {3}},
        {"70,000 points", 70000, 0, 0, {65535, 4465}, {}, {}},
        {"40,000 lines and 30,000 triangles", 0, 40000, 30000, {}, {65534, 14466}, {65535, 24465}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        script->points.assign(c.points, Point(1.0f, 1.0f));
        script->lines.assign(c.lines, Line(1.0f));
        script->triangles.assign(c.triangles, Triangle(1.0f));
        // The cases share one manager, so geometry left from the case before would show up as
        // extra entries in the lists below.
        manager->snapshotDebugInfo();
        std::vector<int> vertices;
        for (NiParticles* geometry : Children<NiParticles>())
        {
            vertices.push_back(geometry->GetData()->GetVertexCount());
        }
        EXPECT_EQ(vertices, c.pointGeometries);
        vertices.clear();
        for (NiLines* geometry : Children<NiLines>())
        {
            vertices.push_back(geometry->GetData()->GetVertexCount());
            EXPECT_EQ(geometry->GetData()->GetSegmentCount(), geometry->GetData()->GetVertexCount() / 2u);
        }
        EXPECT_EQ(vertices, c.lineGeometries);
        vertices.clear();
        for (NiTriShape* geometry : Children<NiTriShape>())
        {
            NiTriShapeData* data = geometry->GetData();
            vertices.push_back(data->GetVertexCount());
            EXPECT_EQ(data->GetTriangleCount() * 3, data->GetVertexCount());
            // The last index equals the last vertex of the same geometry, so indices start again
            // from 0 after a split: the second triangle part ends at 24464.
            EXPECT_EQ(data->GetTriList()[data->GetTriListLength() - 1], data->GetVertexCount() - 1);
        }
        EXPECT_EQ(vertices, c.triangleGeometries);
    }
}

TEST_F(BuildModeGridTest, ASecondSnapshotReplacesTheFirst)
{
    character.isGM = true;
    script->points = {Point(0.0f, 1.0f)};
    manager->snapshotDebugInfo();
    // These smart pointers keep the node and the old geometry alive through the second snapshot,
    // so the address comparison and the GetParent call below stay valid.
    NiNodePtr node = manager->GetDebugNode();
    NiAVObjectPtr first = Children<NiParticles>().at(0);
    script->points = {Point(7.0f, 1.0f), Point(8.0f, 1.0f)};
    script->lines = {Line(2.0f)};
    manager->snapshotDebugInfo();

    // The node itself is reused; only its children are exchanged.
    EXPECT_EQ(manager->GetDebugNode(), node);
    EXPECT_EQ(first->GetParent(), nullptr);
    ASSERT_EQ(Children<NiParticles>().size(), 1u);
    EXPECT_EQ(Children<NiParticles>()[0]->GetData()->GetVertexCount(), 2);
    EXPECT_EQ(Children<NiLines>().size(), 1u);
    // Added, taken out again, added again.
    ASSERT_EQ(render.posts.size(), 3u);
    EXPECT_EQ(render.posts[0].message->msgID, RenderAddObjectMsg::kID);
    ASSERT_EQ(render.posts[1].message->msgID, RenderRemoveObjectMsg::kID);
    EXPECT_EQ(static_cast<RenderRemoveObjectMsg&>(*render.posts[1].message).node, node);
    EXPECT_EQ(render.posts[2].message->msgID, RenderAddObjectMsg::kID);
}

TEST_F(BuildModeGridTest, TheBubbleStandsJustOutsideTheBuildAreaInTheWorldOnly)
{
    // With placement kind 0 neither setting the bounds nor a resize makes a bubble. Kind 1, set
    // further down, makes one at once.
    SetBounds(0, 10.0f, 0.0f, 4.0f);
    EXPECT_EQ(Bubble(), nullptr);
    manager->resizeVisualGrid(10, 20, 30);
    EXPECT_EQ(Bubble(), nullptr);
    EXPECT_TRUE(render.posts.empty());

    SetBounds(1, 10.0f, -1.0f, 3.0f);
    FadeoutVolumeGen* bubble = Bubble();
    ASSERT_NE(bubble, nullptr);
    // Half the height range and a margin of 0.1, around the range's middle.
    EXPECT_FLOAT_EQ(bubble->GetHeight(), 2.1f);
    ASSERT_EQ(bubble->GetHull().size(), 4u);
    for (const NiPoint3& corner : bubble->GetHull())
    {
        EXPECT_FLOAT_EQ(corner.y, 1.0f);
        // Each corner moves outward along its diagonal: from 5 * sqrt(2), about 7.071, to about
        // 7.121 from the centre.
        EXPECT_NEAR(NiPoint3(corner.x, 0.0f, corner.z).Length(), 5.0f * std::sqrt(2.0f) + 0.05f, 1e-5f);
    }
    EXPECT_TRUE(bubble->IsShown());
    EXPECT_EQ(bubble->GetRenderMode(), 2);
    EXPECT_EQ(bubble->GetRenderPass(), 71);
    const auto adds = render.Posted<RenderAddObjectMsg>();
    ASSERT_FALSE(adds.empty());
    EXPECT_EQ(adds.back()->node, bubble->GetNode());
    EXPECT_EQ(adds.back()->shaderType, 71);
    EXPECT_EQ(adds.back()->mode, 2);

    // A resize builds the bubble anew and takes the old one out of rendering.
    NiNodePtr oldNode = bubble->GetNode();
    manager->resizeVisualGrid(10, 20, 30);
    ASSERT_NE(Bubble(), nullptr);
    EXPECT_NE(Bubble(), bubble);
    const auto removals = render.Posted<RenderRemoveObjectMsg>();
    ASSERT_EQ(removals.size(), 1u);
    EXPECT_EQ(removals[0]->node, oldNode);
}

TEST_F(BuildModeGridTest, TheGroundFollowsTheModelBelowTheFloor)
{
    struct Step
    {
        const char* name;
        float lowest;
        float floor;
        float placingHeight;
        bool moved;
    };
    // The steps build on each other, as each starts from the ground the last one left. The floor
    // is the model's lowest point but never above 0, and the placing height is the floor negated.
    // The second step differs by only 0.000005 and the fourth repeats 0, so neither moves
    // anything.
    const Step steps[] = {
        {"down to -1.5", -1.5f, -1.5f, 1.5f, true},
        {"by less than 0.00001", -1.500005f, -1.5f, 1.5f, false},
        {"lifted above 0", 0.5f, 0.0f, 0.0f, true},
        {"exactly 0", 0.0f, 0.0f, 0.0f, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        grid.clear();
        // Marks the end of the call log, so that only calls made in this step are counted.
        const size_t mark = script->calls.size();
        script->sceneBounds = BRIK::BoundingBox(-1.0f, step.lowest, -1.0f, 1.0f, 3.0f, 1.0f);
        manager->updateGroundLevel();
        // No step expects -1, so a missing click stick fails the check.
        EXPECT_FLOAT_EQ(manager->GetConnectivity().GetClickStick() != nullptr ? script->gridHeight : -1.0f,
                        step.placingHeight);
        const auto calls = script->Since(mark);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "ClickStick.SetGridHeight"), step.moved ? 1 : 0);
        EXPECT_EQ(grid.size(), step.moved ? 1u : 0u);
        // With nothing logged, the expected floor is compared with itself; the entry count above
        // has already settled that case.
        EXPECT_FLOAT_EQ(std::stof(grid.empty() ? std::to_string(step.floor) : grid[0].substr(9)), step.floor);
    }
    // Without the library's scene the ground stays.
    manager->GetConnectivity().releaseLibraryObjects();
    // Cleared after the release, so that only the update below can add an entry. A lowest point of
    // -4 would move the ground if the scene were still there.
    grid.clear();
    script->sceneBounds = BRIK::BoundingBox(-1.0f, -4.0f, -1.0f, 1.0f, 3.0f, 1.0f);
    manager->updateGroundLevel();
    EXPECT_TRUE(grid.empty());
}

TEST_F(BuildModeGridTest, CarriedBricksTurnRedOrOutlineTheBricksTheyWouldJoin)
{
    // One brick on the click stick and one in the scene, each with its brick object.
    QVHandle<BRIK::QVBrick> carried(new Fake::Brick(script));
    QVHandle<BRIK::QVBrick> joined(new Fake::Brick(script));
    // Has no B3Brick made for it, yet is listed among the connecting bricks, so the outlining also
    // meets a library brick without a brick object.
    QVHandle<BRIK::QVBrick> bare(new Fake::Brick(script));
    B3BrickPtr carriedObject = new B3Brick(table, root, carried.get());
    B3BrickPtr joinedObject = new B3Brick(table, root, joined.get());
    script->carried = {carried.get()};
    script->connecting = {joined.get(), bare.get()};
    B3Part& carriedPart = *carriedObject->GetPart(0);
    B3Part& joinedPart = *joinedObject->GetPart(0);

    // Makes the click stick report that the carried bricks cannot be inserted, until the entry is
    // erased again.
    script->refuses.insert("ClickStick.CanInsert");
    manager->moveClickStick(10, 20);
    EXPECT_EQ(rays, (std::vector<std::pair<int32_t, int32_t>>{{10, 20}}));
    // The carried bricks get red outline boxes; they do not glow.
    EXPECT_TRUE(carriedPart.GetBoundsBox().IsVisible());
    EXPECT_EQ(carriedPart.GetBoundsBox().GetColor(), NiColorA(4.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(carriedPart.IsHighlighted());
    EXPECT_TRUE(render.Posted<RenderNodeEffectMsg>().empty());
    EXPECT_FALSE(joinedPart.GetBoundsBox().IsVisible());

    // Once the place is valid the marking changes sides: the carried brick loses its red box and
    // the brick it would join gets a green one.
    script->refuses.erase("ClickStick.CanInsert");
    manager->moveClickStick(11, 20);
    EXPECT_FALSE(carriedPart.GetBoundsBox().IsVisible());
    EXPECT_TRUE(joinedPart.GetBoundsBox().IsVisible());
    EXPECT_EQ(joinedPart.GetBoundsBox().GetColor(), NiColorA(0.0f, 4.0f, 0.0f, 1.0f));

    // Off every valid place again: red, and the outlines go.
    script->refuses.insert("ClickStick.CanInsert");
    manager->moveClickStick(12, 20);
    EXPECT_TRUE(carriedPart.GetBoundsBox().IsVisible());
    EXPECT_EQ(carriedPart.GetBoundsBox().GetColor(), NiColorA(4.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_FALSE(joinedPart.GetBoundsBox().IsVisible());
    EXPECT_TRUE(render.Posted<RenderNodeEffectMsg>().empty());
    // carriedPart and joinedPart refer into these objects and must not be used from here on.
    carriedObject = nullptr;
    joinedObject = nullptr;
}

} // namespace
