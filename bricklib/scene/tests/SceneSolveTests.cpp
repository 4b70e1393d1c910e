/*
 * Runs the scene's solving against a scripted physics: a test sets the step statuses or the
 * acceptance of a move, starts a solve, and reads back the recorded starts, the statuses handed to
 * the context and the resulting poses. A context stays with the scene from an accepted
 * asynchronous start until a step reports 1, AbortSolve runs or a new start replaces it. Status 0
 * keeps it running, 1 is a completed solve, and 2 is what a refused synchronous start or an abort
 * hands to Finish. The move-together tests add the layer above, where two features become axes,
 * anchors and a list of solids that may overlap.
 */
#include "StructureTestSupport.h"

#include "bricklib/ConnectionFieldAxle.h"
#include "bricklib/ConnectionFieldPlanar.h"
#include "bricklib/MoveTogetherSolverContext.h"
#include "bricklib/ScenePicker.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

using F = ConnectionFieldFamily;

// Records the statuses it is finished with and answers a scripted one.
struct RecordingContext : Scene::SolverContext
{
    void BeforeStep() override { ++before; }
    void AfterStep(int32_t status) override { after.push_back(status); }
    // The incoming status is recorded before it is overwritten, so with answer 2 a completed solve
    // leaves 1 in finished while the caller sees 2.
    void Finish(int32_t& status) override
    {
        finished.push_back(status);
        if (answer >= 0)
            status = answer;
    }
    int before = 0;
    std::vector<int32_t> after;
    std::vector<int32_t> finished;
    // A negative value leaves the status as it came; 0 could not mean that, since it is itself a
    // status.
    int32_t answer = -1;
};

// Cubes standing alone, each a brick of its own.
struct SolveScene : StructureScene
{
    // The counter is attached for the whole life of the fixture. The destructor body runs before
    // the members and the base are destroyed, so the counter lets go of the scene while both still
    // exist.
    SolveScene() { counter->SetSubject(scene.Get()); }
    ~SolveScene() { counter->SetSubject(nullptr); }

    // The brick is also kept in bricks, in order of creation, so the second cube made can later be
    // released through bricks[1].
    PrimitiveElement* Cube(const Vector3& at)
    {
        bricks.push_back(NewBrick(cube.Get(), Matrix3D::Translation(at)));
        return InsertAlone(bricks.back());
    }
    static Matrix3D WorldOf(const PrimitiveElement* element)
    {
        Matrix3D world;
        element->GetWorldTransform(world);
        return world;
    }
    Scene::Feature On(PrimitiveElement* element, ConnectionField* field, const Matrix3D& cell = Matrix3D(),
                      uint32_t index = 0)
    {
        return Scene::Feature{element, field, index, cell};
    }

    // Each cube reaches 0.2 from its centre, so cubes placed 2 apart leave a gap of 1.6 and do not
    // touch.
    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    std::vector<RefPointer<Brick>> bricks;
    RefPointer<MovedCounter> counter{new MovedCounter()};
};

TEST(SceneSolve, ASolveWithoutContextStepsAndNotifies)
{
    SolveScene s;
    // Only the first step is scripted; the second Solve finds the list used up and gives 3. Both
    // count as steps and both notify.
    s.Physics().stepStatuses = {0};
    EXPECT_EQ(s.scene->Solve(), 0);
    EXPECT_EQ(s.scene->Solve(), 3);
    EXPECT_EQ(s.Physics().steps, 2);
    EXPECT_EQ(s.counter->moves, 2);
    // Aborting with no context set still stops the move in the physics and notifies once more,
    // taking the count from 2 to 3.
    s.scene->AbortSolve();
    EXPECT_EQ(s.Physics().stopMoves, 1);
    EXPECT_EQ(s.counter->moves, 3);
}

TEST(SceneSolve, StartSolveFinishesOrKeepsTheContext)
{
    struct Case
    {
        const char* name;
        bool accepted, asynchronous;
        int32_t answer;
        bool result;
        // The statuses Finish is expected to receive; an empty list means that it is not called.
        std::vector<int32_t> finished;
        bool current;
    };
    // A refused start calls Finish only when synchronous, with 2. An accepted synchronous start
    // finishes at once with 1, and its result follows the status Finish leaves behind: an answer
    // of 2 turns true into false. Only the accepted asynchronous start keeps the context.
    const Case cases[] = {
        {"refused, asynchronous", false, true, -1, false, {}, false},
        {"refused, synchronous", false, false, -1, false, {2}, false},
        {"accepted, synchronous", true, false, -1, true, {1}, false},
        {"accepted, synchronous, not applied", true, false, 2, false, {1}, false},
        {"accepted, asynchronous", true, true, -1, true, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SolveScene s;
        // The test holds its own reference so that the recorded statuses can still be read after
        // the scene has dropped the context.
        RefPointer<RecordingContext> context(new RecordingContext());
        context->answer = c.answer;
        EXPECT_EQ(s.scene->StartSolve(context.Get(), c.accepted, c.asynchronous), c.result);
        EXPECT_EQ(context->finished, c.finished);
        EXPECT_EQ(s.scene->solverContext.Get() == context.Get(), c.current);
    }
}

TEST(SceneSolve, TheStepThatFinishesDropsTheContext)
{
    SolveScene s;
    RefPointer<RecordingContext> first(new RecordingContext());
    RefPointer<RecordingContext> second(new RecordingContext());
    ASSERT_TRUE(s.scene->StartSolve(first.Get(), true, true));
    // A new start replaces the running context without finishing it.
    ASSERT_TRUE(s.scene->StartSolve(second.Get(), true, true));
    EXPECT_TRUE(first->finished.empty());
    second->answer = 2;
    // The first step reaches BeforeStep and AfterStep only. The second reports 1, so AfterStep(1)
    // is followed by Finish(1), whose answer 2 becomes the return value of Solve.
    s.Physics().stepStatuses = {0, 1};
    EXPECT_EQ(s.scene->Solve(), 0);
    EXPECT_EQ(s.scene->Solve(), 2);
    EXPECT_EQ(second->before, 2);
    EXPECT_EQ(second->after, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(second->finished, (std::vector<int32_t>{1}));
    EXPECT_EQ(s.scene->solverContext.Get(), nullptr);

    // The replaced context was never finished, so its list is still empty and the single 2
    // expected below can only come from the abort.
    ASSERT_TRUE(s.scene->StartSolve(first.Get(), true, true));
    s.scene->AbortSolve();
    EXPECT_EQ(first->finished, (std::vector<int32_t>{2}));
    EXPECT_EQ(s.scene->solverContext.Get(), nullptr);
}

TEST(SceneSolve, OtherFieldKindsMoveTogetherWithZeroAxes)
{
    SolveScene s;
    PrimitiveElement* a = s.Cube(Vector3(0, 0, 0));
    PrimitiveElement* b = s.Cube(Vector3(2, 0, 0));
    RefPointer<ScriptedField> hinge(new ScriptedField(F::Hinge));
    // The physics has not been told to accept, so the call returns false, but the attempted start
    // is recorded all the same and can be examined.
    EXPECT_FALSE(s.scene->MoveTogether(s.On(a, hinge.Get()), s.On(b, hinge.Get()), false));
    ASSERT_EQ(s.Physics().moveTogetherStarts.size(), 1u);
    const auto& start = s.Physics().moveTogetherStarts[0];
    EXPECT_EQ(start.a, StructureScene::RigidOf(a)->body.Get());
    EXPECT_EQ(start.b, StructureScene::RigidOf(b)->body.Get());
    for (const Vector3& v : {start.axisA, start.pivotA, start.axisB, start.pivotB})
        EXPECT_EQ(v, Vector3(0, 0, 0));
    EXPECT_FALSE(start.solidsGiven);
    EXPECT_NE(start.collision, nullptr);
}

// A's anchor is at (0,2,0) with its axis up, so its plane is y = 2. B's anchor (3,0,0) is moved
// along that axis to (3,2,0), and B's downward axis is reversed to match A's.
TEST(SceneSolve, AnAxleTurnsBsAxisAndMovesItsAnchorOntoAsPlane)
{
    SolveScene s;
    PrimitiveElement* a = s.Cube(Vector3(0, 2, 0));
    PrimitiveElement* b = s.Cube(Vector3(3, 0, 0));
    // A's axle points up; B's, with the knob flag, down.
    RefPointer<ConnectionFieldAxle> axleA(new ConnectionFieldAxle(Matrix3D(), 2, 1.0f, false, false, false));
    RefPointer<ConnectionFieldAxle> axleB(
        new ConnectionFieldAxle(Matrix3D::RotationX(3.14159265f), 3, 1.0f, false, false, false));
    s.Physics().acceptMoveTogether = true;
    EXPECT_TRUE(s.scene->MoveTogether(s.On(a, axleA.Get()), s.On(b, axleB.Get()), true));
    ASSERT_EQ(s.Physics().moveTogetherStarts.size(), 1u);
    const auto& start = s.Physics().moveTogetherStarts[0];
    EXPECT_TRUE(start.interactive);
    // The start holds axes and pivots in body coordinates. Each cube is alone in its body, so the
    // element's world transform serves to bring them back to world space.
    const Matrix3D bodyA = s.WorldOf(a);
    const Matrix3D bodyB = s.WorldOf(b);
    EXPECT_TRUE(bodyA.TransformVector(start.axisA).AlmostEqual(Vector3(0, 1, 0), 1e-5f));
    EXPECT_TRUE(bodyB.TransformVector(start.axisB).AlmostEqual(Vector3(0, 1, 0), 1e-5f));
    EXPECT_TRUE(bodyB.TransformPoint(start.pivotB).AlmostEqual(Vector3(3, 2, 0), 1e-5f));
    // Only the knob-flagged axle's element may overlap, as a whole.
    ASSERT_EQ(start.solids.size(), 1u);
    EXPECT_EQ(start.solids[0].element, b->physicsElement.Get());
    EXPECT_EQ(start.solids[0].geometryIndex, PhysicsGeometryIdentifier::kAllGeometries);
    // The move was started as interactive, so the context is still running here and is ended
    // explicitly.
    EXPECT_NE(s.scene->solverContext.Get(), nullptr);
    s.scene->AbortSolve();
}

TEST(SceneSolve, APlanarKnobCellMayOverlapWithItsKnobVolume)
{
    StudScene s;
    PrimitiveElement* lower = s.Lower();
    ConnectionField* knobs = nullptr;
    const PrimitiveElement::KnobVolumeArray* volumes = nullptr;
    // The assignment in the condition is intended: it keeps the volumes belonging to the field
    // that is found. When no field has any, knobs stays null and the assertion after the loop
    // stops the test before volumes is dereferenced.
    for (const RefPointer<ConnectionField>& field : lower->connectionFields)
        if ((volumes = lower->FindKnobVolumes(field.Get())))
        {
            knobs = field.Get();
            break;
        }
    ASSERT_NE(knobs, nullptr);
    ASSERT_FALSE(volumes->volumes.empty());
    const auto* planar = static_cast<const ConnectionFieldPlanar*>(knobs);
    uint32_t cell = 0;
    // Looks for the first cell of kind 0 to 3. The bound is tested before the point is read, and a
    // search without a match ends at the point count, which the next assertion rejects.
    while (cell < planar->GetPointCount() &&
           (planar->GetPoints()[cell].kind < 0 || planar->GetPoints()[cell].kind > 3))
        ++cell;
    ASSERT_LT(cell, planar->GetPointCount());
    const Scene::Feature feature{lower, knobs, cell, Matrix3D()};
    // The same feature is passed for both sides, so its solids are expected twice.
    EXPECT_FALSE(s.scene->MoveTogether(feature, feature, false));
    const auto& start = s.Physics().moveTogetherStarts.at(0);
    std::vector<uint32_t> expected;
    // The cell is mapped to its knob volume through the field's width. A volume can have unfilled
    // shape slots, which must not turn up as geometry indices.
    for (int32_t shape :
         volumes->volumes[static_cast<size_t>(PrimitiveElement::KnobVolumeIndex(planar->GetWidth(), cell))]
             .shapes)
        if (shape != PrimitiveElement::kUnusedShape)
            expected.push_back(static_cast<uint32_t>(shape));
    ASSERT_FALSE(expected.empty());
    // Once for each feature.
    ASSERT_EQ(start.solids.size(), 2 * expected.size());
    for (size_t i = 0; i < start.solids.size(); ++i)
    {
        EXPECT_EQ(start.solids[i].element, lower->physicsElement.Get());
        // The remainder wraps the index for the second feature: with two expected shapes, solids 0
        // to 3 are compared with shapes 0, 1, 0, 1.
        EXPECT_EQ(start.solids[i].geometryIndex, expected[i % expected.size()]);
    }
    // A planar feature's axis and anchor are its frame's y and origin in body coordinates.
    EXPECT_TRUE(
        SolveScene::WorldOf(lower)
            .TransformVector(start.axisA)
            .AlmostEqual(
                (SolveScene::WorldOf(lower) * knobs->GetTransformation()).TransformVector(Vector3(0, 1, 0)),
                1e-5f));
}

// A synchronous move-together the physics accepts: true only when the solved poses could be applied.
TEST(SceneSolve, ASynchronousMoveIsAppliedOrEveryElementGoesBack)
{
    for (bool blocked : {false, true})
    {
        SCOPED_TRACE(blocked);
        SolveScene s;
        PrimitiveElement* a = s.Cube(Vector3(0, 0, 0));
        PrimitiveElement* b = s.Cube(Vector3(2, 0, 0));
        // A cube where a is moved to, whose field blocks a's.
        RefPointer<Brick> wall = s.NewBrick(s.cube.Get(), Matrix3D::Translation(Vector3(0.4f, 0, 5)));
        // The wall is centred at x 0.4 and so begins at x 0.2, exactly where a's side ends once a
        // has moved to z 5. That contact brings the two fields together.
        RefPointer<ScriptedField> wallField(new ScriptedField(F::Fixed));
        StructureScene::ElementOf(wall)->connectionFields.push_back(wallField);
        s.InsertAlone(wall);
        RefPointer<ScriptedField> own(new ScriptedField(F::Fixed));
        // The geometry is the same in both passes; only this answer decides whether the new pose
        // can be applied.
        own->testAnswer = blocked ? ConnectionResult::Blocked : ConnectionResult::None;
        a->connectionFields.push_back(own);
        s.Physics().acceptMoveTogether = true;
        // The scripted motion shifts a by 5 along z and leaves b where it is, as the two pose
        // checks below show.
        s.Physics().moveTogetherMotion = Matrix3D::Translation(Vector3(0, 0, 5));
        RefPointer<ScriptedField> hinge(new ScriptedField(F::Hinge));
        EXPECT_EQ(s.scene->MoveTogether(s.On(a, hinge.Get()), s.On(b, hinge.Get()), false), !blocked);
        EXPECT_EQ(s.WorldOf(a), Matrix3D::Translation(Vector3(0, 0, blocked ? 0.0f : 5.0f)));
        EXPECT_EQ(s.WorldOf(b), Matrix3D::Translation(Vector3(2, 0, 0)));
        EXPECT_EQ(a->GetScene(), s.scene.Get());
        EXPECT_EQ(s.scene->solverContext.Get(), nullptr);
        EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
        a->connectionFields.clear();
    }
}

// A brick removed and released while an asynchronous move-together runs is skipped when it finishes.
TEST(SceneSolve, AnElementReleasedDuringTheSolveIsSkipped)
{
    SolveScene s;
    PrimitiveElement* a = s.Cube(Vector3(0, 0, 0));
    PrimitiveElement* b = s.Cube(Vector3(2, 0, 0));
    RefPointer<ScriptedField> hinge(new ScriptedField(F::Hinge));
    s.Physics().acceptMoveTogether = true;
    s.Physics().moveTogetherMotion = Matrix3D::Translation(Vector3(0, 0, 5));
    ASSERT_TRUE(s.scene->MoveTogether(s.On(a, hinge.Get()), s.On(b, hinge.Get()), true));
    // A raw pointer would not keep b alive for the count below; this reference accounts for one of
    // the two expected.
    RefPointer<PrimitiveElement> watched(b);
    s.scene->RemoveBrick(s.bricks[1].Get());
    s.bricks.pop_back();
    auto* context = static_cast<MoveTogetherSolverContext*>(s.scene->solverContext.Get());
    ASSERT_NE(context, nullptr);
    // Only the context and the test hold it now.
    EXPECT_EQ(watched->GetReferenceCount(), 2);
    // From here on the context holds the only reference to b, so finishing has to cope with an
    // element that has left the scene. The other element must still receive its new pose.
    watched = nullptr;
    s.Physics().stepStatuses = {1};
    EXPECT_EQ(s.scene->Solve(), 1);
    EXPECT_EQ(s.WorldOf(a), Matrix3D::Translation(Vector3(0, 0, 5)));
    EXPECT_EQ(s.scene->primitiveElements.size(), 1u);
    EXPECT_EQ(s.scene->solverContext.Get(), nullptr);
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

} // namespace
} // namespace BRIK::SceneTest
