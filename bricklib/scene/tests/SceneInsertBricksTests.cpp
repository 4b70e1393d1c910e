/*
 * Exercises batch insertion of bricks: the list of refused bricks, the progress reports and what
 * remains after a cancel. BatchScene builds the cubes, Recorder listens to the progress and can
 * stop a run, and scripted field answers or a scripted contact list decide which cubes are
 * refused. Bricks that must already stand go in through InsertAlone, then InsertBricks runs with
 * its physics pass on or off, as its last argument says. Depth counters and CheckSceneInvariants
 * then show whether the scene was left consistent.
 */
#include "StructureTestSupport.h"

#include "bricklib/TestPhysicsPrimitiveElement.h"
#include "bricklib/TimingStatistic.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

// Keeps the percentages in the order they arrive, so a test can compare the whole sequence, and
// can cancel at one chosen report.
struct Recorder : Scene::ProgressCallback
{
    bool OnProgress(int32_t percent) override
    {
        reports.push_back(percent);
        // The size is taken after the push, so it starts at 1 and never equals the default of -1,
        // which lets a run go to its end. With cancelAt 3 the first two reports answer true and
        // the third false.
        return static_cast<int32_t>(reports.size()) != cancelAt;
    }
    std::vector<int32_t> reports;
    int32_t cancelAt = -1; // the report (counted from 1) that answers false
};

struct BatchScene : StructureScene
{
    RefPointer<Brick> Cube(float x, uint32_t parts = 1)
    {
        RefPointer<Brick> brick = f.NewBrick(cube.Get(), parts);
        // The cubes are 0.4 wide and stand 0.5 apart, which leaves a gap of 0.1: Cube(20.0f, 2)
        // has its parts at 20.0 and 20.5.
        for (uint32_t i = 0; i < parts; ++i)
            brick->parts[i]->primitiveElements[0]->transform =
                Matrix3D::Translation(Vector3(x + 0.5f * static_cast<float>(i), 0, 0));
        return brick;
    }
    // A field on the element that answers every field test with the answer.
    ScriptedField* Answer(PrimitiveElement* element, ConnectionResult answer)
    {
        RefPointer<ScriptedField> field(new ScriptedField(ConnectionFieldFamily::Fixed));
        field->testAnswer = answer;
        element->connectionFields.push_back(field);
        // The reference in the element's list keeps the field alive, so the raw pointer is good
        // for as long as the field stays in that list.
        return field.Get();
    }
    static bool InScene(const Scene& scene, const PrimitiveElement* element)
    {
        for (const RefPointer<PrimitiveElement>& e : scene.primitiveElements)
            if (e.Get() == element)
                return true;
        return false;
    }

    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
};

// "Scene::Insert" is a statistic that nothing samples: with sampling on, an insertion leaves it empty, so it
// never reports at exit.
TEST(SceneInsertBricks, AnInsertionTakesNoInsertSample)
{
    SetTimingSampling(true);
    const TimingStatistic& insert = TimingStatistic::Get(TimingStatistic::kSceneInsert);
    // The statistic comes from a static lookup and may already hold samples, so the test compares
    // with this count and not with zero.
    const size_t before = insert.GetSamples().size();
    BatchScene s;
    PrimitiveElement* element = s.InsertAlone(s.Cube(0.0f));
    EXPECT_TRUE(BatchScene::InScene(*s.scene, element));
    EXPECT_EQ(insert.GetSamples().size(), before);
}

TEST(SceneInsertBricks, ABrickWhoseSecondElementIsBlockedIsRejectedWhole)
{
    BatchScene s;
    RefPointer<Brick> standing = s.Cube(20.5f);
    s.Answer(StructureScene::ElementOf(standing), ConnectionResult::None);
    s.InsertAlone(standing);
    // The second cube lands at 20.5, exactly where the standing one is, while the first at 20.0 is
    // clear of it by 0.1.
    RefPointer<Brick> brick = s.Cube(20.0f, 2);
    s.Answer(brick->parts[1]->primitiveElements[0].Get(), ConnectionResult::Blocked);
    RefPointer<Brick> fine = s.Cube(0.0f);
    BasicArray<RefPointer<Brick>> rejected;
    s.scene->InsertBricks({brick, fine}, rejected, nullptr, false);
    EXPECT_EQ(rejected, (BasicArray<RefPointer<Brick>>{brick}));
    EXPECT_FALSE(BatchScene::InScene(*s.scene, brick->parts[0]->primitiveElements[0].Get()));
    EXPECT_EQ(brick->parts[0]->primitiveElements[0]->GetScene(), nullptr);
    // The standing brick and the fine one: a refusal does not stop the rest of the batch.
    EXPECT_EQ(s.scene->bricks.size(), 2u);
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

TEST(SceneInsertBricks, BricksThatCollideInThePhysicsPassComeFirst)
{
    BatchScene s;
    RefPointer<Brick> standing = s.Cube(20.5f);
    s.Answer(StructureScene::ElementOf(standing), ConnectionResult::None);
    s.InsertAlone(standing);
    RefPointer<Brick> refused = s.Cube(20.0f);
    s.Answer(StructureScene::ElementOf(refused), ConnectionResult::Blocked);
    RefPointer<Brick> colliding = s.Cube(5.0f);
    // The cast is unchecked and relies on the fixture's physics making test elements.
    auto* shape = static_cast<Testing::TestPhysicsPrimitiveElement*>(
        StructureScene::ElementOf(colliding)->physicsElement.Get());
    auto* standingShape = static_cast<Testing::TestPhysicsPrimitiveElement*>(
        StructureScene::ElementOf(standing)->physicsElement.Get());
    // Twice, and once the other way round: the brick is listed once.
    s.Physics().contacts = {{shape, 0, standingShape, 0}, {shape, 0, standingShape, 0}};
    BasicArray<RefPointer<Brick>> rejected;
    Recorder progress;
    s.scene->InsertBricks({refused, colliding}, rejected, &progress, true);
    // The batch names the refused brick first, yet it is listed second: its field answers only in
    // the brick loop, which follows the physics pass.
    EXPECT_EQ(rejected, (BasicArray<RefPointer<Brick>>{colliding, refused}));
    EXPECT_EQ(s.scene->bricks.size(), 1u);
    EXPECT_EQ(progress.reports, (std::vector<int32_t>{0, 0, 16, 33, 67, 100}));
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

TEST(SceneInsertBricks, ProgressWithoutThePhysicsPass)
{
    BatchScene s;
    BasicArray<RefPointer<Brick>> batch;
    for (int i = 0; i < 10; ++i)
        batch.push_back(s.Cube(2.0f * static_cast<float>(i)));
    BasicArray<RefPointer<Brick>> rejected;
    Recorder progress;
    s.scene->InsertBricks(batch, rejected, &progress, false);
    // Without the physics pass the brick loop covers the range up to 50, so ten bricks advance it
    // by 5 each, and the last report goes straight to 100.
    EXPECT_EQ(progress.reports, (std::vector<int32_t>{0, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 100}));
    EXPECT_TRUE(rejected.empty());
    EXPECT_EQ(s.scene->bricks.size(), 10u);
    EXPECT_EQ(s.scene->updateDepth, 0);
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    Recorder alone;
    // An empty batch still reports its end with a single 100, even when the physics pass is asked
    // for.
    s.scene->InsertBricks({}, rejected, &alone, true);
    EXPECT_EQ(alone.reports, (std::vector<int32_t>{100}));
}

TEST(SceneInsertBricks, ACancelTakesOutOnlyWhatTheBatchPutIn)
{
    // Three bricks give the reports 0, 0, 16, 33, 50, so 3 stops at the 16 with part of the batch
    // handled, and 5 stops at the 50.
    for (int32_t cancelAt : {3, 5})
    {
        SCOPED_TRACE(cancelAt);
        BatchScene s;
        RefPointer<Brick> earlier = s.Cube(-4.0f);
        s.InsertAlone(earlier);
        BasicArray<RefPointer<Brick>> batch{s.Cube(0.0f), s.Cube(2.0f), s.Cube(4.0f)};
        BasicArray<RefPointer<Brick>> rejected;
        Recorder progress;
        progress.cancelAt = cancelAt; // in the brick loop, or at its end (the 50)
        s.scene->InsertBricks(batch, rejected, &progress, false);
        EXPECT_EQ(s.scene->bricks, (BasicArray<RefPointer<Brick>>{earlier}));
        EXPECT_EQ(s.scene->primitiveElements.size(), 1u);
        EXPECT_EQ(StructureScene::ElementOf(earlier)->GetScene(), s.scene.Get());
        for (const RefPointer<Brick>& brick : batch)
            EXPECT_EQ(StructureScene::ElementOf(brick)->GetScene(), nullptr);
        // A cancelled batch hands bricks back through this list: two after the third report, all
        // three once the loop has ended.
        EXPECT_EQ(rejected.size(), cancelAt == 3 ? 2u : 3u);
        EXPECT_EQ(s.scene->updateDepth, 0);
        EXPECT_EQ(s.Physics().modifyDepth, 0);
        EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    }
    // A cancel in the physics pass changes nothing.
    BatchScene s;
    RefPointer<Brick> earlier = s.Cube(-4.0f);
    s.InsertAlone(earlier);
    BasicArray<RefPointer<Brick>> rejected;
    Recorder progress;
    // The second report still falls inside the physics pass, before a brick has gone in, so the
    // rejected list stays empty too.
    progress.cancelAt = 2;
    s.scene->InsertBricks({s.Cube(0.0f), s.Cube(2.0f)}, rejected, &progress, true);
    EXPECT_EQ(s.scene->bricks.size(), 1u);
    EXPECT_TRUE(rejected.empty());
    EXPECT_EQ(s.scene->updateDepth, 0);
    EXPECT_EQ(s.Physics().modifyDepth, 0);
}

// A brick and the plate on its knobs in one batch: the knobs in the plate's tubes do not count as a
// collision, and the two end up joined.
TEST(SceneInsertBricks, KnobsInTheirTubesDoNotCollideInTheBatch)
{
    StudScene s(false);
    BasicArray<RefPointer<Brick>> rejected;
    s.scene->InsertBricks({s.lower, s.upper}, rejected, nullptr, true);
    EXPECT_TRUE(rejected.empty());
    EXPECT_EQ(s.scene->bricks.size(), 2u);
    // One rigid element for two bricks is the evidence of the joint.
    EXPECT_EQ(CountStructure(*s.scene).rigid, 1u);
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

} // namespace
} // namespace BRIK::SceneTest
