/*
 * Takes bricks out of scenes and checks what is left: how rigid and hinged elements split, which
 * joints are rebuilt and what an observer is told. The fixtures insert bricks and keep their own
 * references to them, so an element can still be examined after the scene has let it go. After an
 * edit the tests compare structure counts, world transforms and CheckSceneInvariants, which gives
 * an empty string when the rules hold. The loop searches are called directly, on structures built
 * from scripted hinges instead of real knobs.
 */
#include "StructureTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace BRIK::SceneTest
{
namespace
{

using F = ConnectionFieldFamily;

// The rigid-element reports of the scene, summed.
struct RigidReports : SceneObserver
{
    void OnRigidElementsChanged(const RigidElementList& added_, const RigidElementList& changed_,
                                const RigidElementList& removed_) override
    {
        // Counts calls, not elements, so one batched report can be told from several that add up
        // to the same sizes.
        ++reports;
        added += added_.size();
        changed += changed_.size();
        removed += removed_.size();
    }
    int reports = 0;
    size_t added = 0, changed = 0, removed = 0;
};

// A column of three bricks, brick i standing at kBrickHeight * i. The middle one is the only link
// between bottom and top, so removing it must split the rigid element.
struct StackScene : StructureScene
{
    StackScene()
    {
        for (int i = 0; i < 3; ++i)
        {
            bricks.push_back(NewBrick(
                shape.Get(), Matrix3D::Translation(Vector3(0, SyntheticPrimitive::kBrickHeight * i, 0))));
            // EXPECT and not ASSERT, because the fatal form returns from the function and gtest
            // does not allow that in a constructor.
            EXPECT_TRUE(Insert(bricks.back()));
        }
    }
    // Initialised before the constructor body runs, which the loop there depends on.
    RefPointer<Primitive> shape = SyntheticPrimitive::Brick(1, 2, 2).Build();
    std::vector<RefPointer<Brick>> bricks;
};

TEST(SceneRemoval, TheMiddleOfThreeStackedBricksLeavesTwoPiecesWhereTheyWere)
{
    StackScene s;
    ASSERT_EQ(CountStructure(*s.scene).rigid, 1u);
    RefPointer<RigidReports> reports(new RigidReports());
    // Attached once the stack stands, so the three insertions do not count towards the totals
    // checked below.
    reports->SetSubject(s.scene.Get());
    s.scene->RemoveBrick(s.bricks[1].Get());
    const StructureCounts counts = CountStructure(*s.scene);
    EXPECT_EQ(counts.rigid, 2u);
    EXPECT_EQ(counts.hinged, 2u);
    EXPECT_EQ(reports->reports, 1);
    // One rigid element becomes two: the old one stays with one piece and counts as changed, the
    // other piece gets a new one, and nothing is removed.
    EXPECT_EQ(reports->added, 1u);
    EXPECT_EQ(reports->changed, 1u);
    EXPECT_EQ(reports->removed, 0u);
    // The loop includes index 1, the removed brick: it must still report its old world place
    // although it no longer belongs to the scene.
    for (int i = 0; i < 3; ++i)
    {
        Matrix3D world;
        StructureScene::ElementOf(s.bricks[static_cast<size_t>(i)])->GetWorldTransform(world);
        EXPECT_TRUE(world.AlmostEqual(
            Matrix3D::Translation(Vector3(0, SyntheticPrimitive::kBrickHeight * i, 0)), 1e-5f))
            << i;
    }
    PrimitiveElement* removed = StructureScene::ElementOf(s.bricks[1]);
    EXPECT_EQ(removed->GetScene(), nullptr);
    EXPECT_TRUE(removed->connections.empty());
    // The knobs the removed brick sat on collide again; the top brick's are still free.
    EXPECT_TRUE(SceneFixture::Shape(*StructureScene::ElementOf(s.bricks[0])).ExcludedSolids().empty());
    EXPECT_TRUE(SceneFixture::Shape(*removed).ExcludedSolids().empty());
    EXPECT_EQ(s.scene->bricks.size(), 2u);
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    reports->SetSubject(nullptr);
}

TEST(SceneRemoval, TheOnlyBrickLeavesAnEmptySceneAndItsRigidElementReportedRemoved)
{
    StructureScene s;
    RefPointer<Primitive> shape = SyntheticPrimitive::Brick(1, 1, 1).Build();
    // Placed off the origin, so a transform reset to identity on removal would fail the last
    // check.
    RefPointer<Brick> brick = s.NewBrick(shape.Get(), Matrix3D::Translation(Vector3(2, 0, 0)));
    ASSERT_TRUE(s.Insert(brick));
    RefPointer<RigidReports> reports(new RigidReports());
    reports->SetSubject(s.scene.Get());
    // Inside an outer batch nothing is told until it closes.
    s.scene->BeginUpdate();
    s.scene->RemoveBricks({brick});
    EXPECT_EQ(reports->reports, 0);
    s.scene->EndUpdate();
    EXPECT_EQ(reports->reports, 1);
    // With no brick left to carry on the rigid element, it is reported removed instead of changed,
    // unlike the split of a stack.
    EXPECT_EQ(reports->removed, 1u);
    EXPECT_EQ(reports->changed, 0u);
    EXPECT_TRUE(s.scene->hingedElements.empty());
    EXPECT_TRUE(s.scene->primitiveElements.empty());
    EXPECT_TRUE(s.scene->bricks.empty());
    EXPECT_TRUE(s.Physics().bodies.empty());
    EXPECT_TRUE(StructureScene::ElementOf(brick)->transform.AlmostEqual(
        Matrix3D::Translation(Vector3(2, 0, 0)), 1e-6f));
    reports->SetSubject(nullptr);
}

// Elements glued to a centre with fixed fields (one primitive rigid element), two of them also hinged.
struct StarScene : StructureScene
{
    // Makes and records a brick but does not insert it. The caller inserts bricks.back() before
    // calling again; the returned raw pointer stays valid because the vector keeps the brick
    // alive.
    PrimitiveElement* At(float x, float y)
    {
        bricks.push_back(NewBrick(cube.Get(), Matrix3D::Translation(Vector3(x, y, 0))));
        return ElementOf(bricks.back());
    }
    // The cubes reach 0.2 from their centres, so at a spacing of 1 there is a gap of 0.6. Nothing
    // overlaps, and the connections come only from the scripted list.
    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    std::vector<RefPointer<Brick>> bricks;
};

TEST(SceneRemoval, ASplitIntoThreePiecesRebuildsTheJointsBetweenThem)
{
    StarScene s;
    PrimitiveElement* centre = s.At(0, 0);
    s.InsertAlone(s.bricks.back());
    PrimitiveElement* pieces[3];
    for (int i = 0; i < 3; ++i)
    {
        // Each piece is fixed to the centre alone, so once the centre goes no fixed link remains
        // between them.
        pieces[i] = s.At(static_cast<float>(i + 1), 0);
        s.InsertWith(s.bricks.back(), {s.Scripted(pieces[i], centre, F::Fixed, YLine(), YLine())});
    }
    ASSERT_EQ(centre->primitiveRigidElement, pieces[2]->primitiveRigidElement);
    // A hinge between the first two, inside the one primitive rigid element for now.
    s.scene->BeginStructuralChange();
    s.scene->ConnectAll({s.Scripted(pieces[0], pieces[1], F::Hinge, YLine(), YLine())});
    s.scene->EndStructuralChange();
    // Still one rigid element: a hinge between two elements does not part them while fixed
    // connections hold them together through the centre.
    ASSERT_EQ(CountStructure(*s.scene).rigid, 1u);

    s.scene->RemoveBrick(s.bricks[0].Get());
    const StructureCounts counts = CountStructure(*s.scene);
    // Three loose pieces give three rigid elements. The hinge keeps pieces 0 and 1 in one hinged
    // element and piece 2 is alone, hence two hinged elements and one physics connection.
    EXPECT_EQ(counts.rigid, 3u);
    EXPECT_EQ(counts.hinged, 2u);
    EXPECT_EQ(counts.physicsConnections, 1u);
    EXPECT_NE(pieces[0]->primitiveRigidElement, pieces[1]->primitiveRigidElement);
    RigidConnection* hinge = StructureScene::Between(pieces[0], pieces[1]);
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->GetJointType(), PhysicsConnection::kHinge);
    EXPECT_EQ(StructureScene::RigidOf(pieces[0])->hingedElement,
              StructureScene::RigidOf(pieces[1])->hingedElement);
    EXPECT_NE(StructureScene::RigidOf(pieces[0])->hingedElement,
              StructureScene::RigidOf(pieces[2])->hingedElement);
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

TEST(SceneRemoval, LoopsThroughAJoint)
{
    // A hinge on no loop: itself, and one moving set per end.
    {
        StarScene s;
        PrimitiveElement* a = s.At(0, 0);
        s.InsertAlone(s.bricks.back());
        PrimitiveElement* b = s.At(0, 1);
        s.InsertWith(s.bricks.back(), {s.Scripted(b, a, F::Hinge, YLine(), YLine())});
        RigidConnection* joint = StructureScene::Between(a, b);
        BasicArray<RigidConnection*> members;
        BasicArray<Scene::ActiveRigidElement> moving;
        s.scene->FindLoops(joint, StructureScene::RigidOf(a), members, moving);
        EXPECT_EQ(members, BasicArray<RigidConnection*>{joint});
        ASSERT_EQ(moving.size(), 2u);
        // Nothing else hangs on either end, so both sets exist but are empty.
        EXPECT_TRUE(moving[0].moving.empty() && moving[1].moving.empty());
    }
    // A ring of four hinges: all four; three rigid elements in a ring: one loop of three.
    for (int size : {3, 4})
    {
        SCOPED_TRACE(size);
        StarScene s;
        std::vector<PrimitiveElement*> ring{s.At(0, 0)};
        s.InsertAlone(s.bricks.back());
        for (int i = 1; i < size; ++i)
        {
            ring.push_back(s.At(0, static_cast<float>(i)));
            BasicArray<PrimitiveConnectionInfo> found{s.Scripted(
                ring[static_cast<size_t>(i)], ring[static_cast<size_t>(i - 1)], F::Hinge, YLine(), YLine())};
            // The last cube is inserted with two hinges at once, to its predecessor and to the
            // first cube, which closes the ring. For size 4 the hinges are 1-0, 2-1, 3-2 and 3-0.
            if (i == size - 1)
                found.push_back(s.Scripted(ring.back(), ring.front(), F::Hinge, YLine(), YLine()));
            s.InsertWith(s.bricks.back(), found);
        }
        // Hinges do not merge elements, so each cube keeps a rigid element of its own.
        ASSERT_EQ(CountStructure(*s.scene).rigid, static_cast<size_t>(size));
        RigidConnection* joint = StructureScene::Between(ring[0], ring[1]);
        BasicArray<RigidConnection*> members;
        BasicArray<Scene::ActiveRigidElement> moving;
        s.scene->FindLoops(joint, StructureScene::RigidOf(ring[0]), members, moving);
        EXPECT_EQ(members.size(), static_cast<size_t>(size));
        EXPECT_EQ(moving.size(), static_cast<size_t>(size));
        BasicArray<RigidConnection*> path;
        BasicArray<BasicArray<RigidConnection*>> loops;
        // Resets the visited mark on the connections, so the direct search below starts from a
        // known state whatever FindLoops left behind. A connection may be reached from both of its
        // ends, which does no harm.
        for (const RefPointer<HingedElement>& hinged : s.scene->hingedElements)
            for (const RefPointer<RigidElement>& rigid : hinged->rigidElements)
                for (const auto& entry : rigid->connections)
                    entry.second->visited = false;
        s.scene->FindLoopsFrom(joint, StructureScene::RigidOf(ring[0]), path, loops);
        ASSERT_GE(loops.size(), 1u);
        EXPECT_EQ(loops[0].size(), static_cast<size_t>(size));
        // The path is the search's working list and must be unwound completely by the time it
        // returns.
        EXPECT_TRUE(path.empty());
    }
}

TEST(SceneRemoval, ClearingConnectedBricksKeepsTheirPlaces)
{
    StackScene s;
    s.scene->Clear();
    for (int i = 0; i < 3; ++i)
    {
        PrimitiveElement* element = StructureScene::ElementOf(s.bricks[static_cast<size_t>(i)]);
        EXPECT_TRUE(element->connections.empty());
        EXPECT_EQ(element->primitiveRigidElement, nullptr);
        // Reads the stored transform itself: with no rigid element left, it has to hold the world
        // place, for example 2 * kBrickHeight for the top brick.
        EXPECT_TRUE(element->transform.AlmostEqual(
            Matrix3D::Translation(Vector3(0, SyntheticPrimitive::kBrickHeight * i, 0)), 1e-5f));
    }
    EXPECT_TRUE(s.Physics().bodies.empty());
    EXPECT_TRUE(s.scene->hingedElements.empty());
}

// Studs, hinges and balls put in, taken out and put back in a seeded order; the structure must hold its
// rules after every step, and no element may move while the structure merges and splits around it.
TEST(SceneRemoval, RandomEditsKeepTheStructureSound)
{
    // Fixed seeds make a failing run repeatable, and the trace names the seed.
    for (uint32_t seed : {1u, 7u, 42u, 99u, 2024u})
    {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        StarScene s;
        const F families[] = {F::Fixed, F::Hinge, F::Ball, F::Axle};
        std::vector<RefPointer<Brick>> out;
        // Expected place of each element, keyed by address. The addresses stay unique because the
        // fixture keeps every brick it has made.
        std::map<const PrimitiveElement*, Vector3> places;
        auto stayed = [&s, &places]()
        {
            for (const RefPointer<PrimitiveElement>& element : s.scene->primitiveElements)
            {
                Matrix3D world;
                element->GetWorldTransform(world);
                if (!world.AlmostEqual(Matrix3D::Translation(places[element.Get()]), 1e-4f))
                    return false;
            }
            return true;
        };
        for (int step = 0; step < 80; ++step)
        {
            // 0 removes a brick, 1 puts back the one taken out last, 2 makes a new one. With an
            // empty scene, 0 also makes a new one, and so does 1 when nothing is waiting.
            const uint32_t choice = random() % 3;
            if (choice == 0 && !s.scene->bricks.empty())
            {
                // A copy of the reference, not a reference into the array, since the removal takes
                // that entry away.
                const RefPointer<Brick> brick = s.scene->bricks[random() % s.scene->bricks.size()];
                s.scene->RemoveBrick(brick.Get());
                out.push_back(brick);
            }
            else
            {
                RefPointer<Brick> brick;
                if (choice == 1 && !out.empty())
                {
                    brick = out.back();
                    out.pop_back();
                }
                else
                {
                    // Using the step number as y gives each new brick a row of its own, so no two
                    // ever overlap.
                    const Vector3 at(static_cast<float>(random() % 5), static_cast<float>(step), 0);
                    s.At(at.x, at.y);
                    brick = s.bricks.back();
                    places[StructureScene::ElementOf(brick)] = at;
                }
                PrimitiveElement* element = StructureScene::ElementOf(brick);
                BasicArray<PrimitiveConnectionInfo> found;
                // An empty scene must give 0 partners, or the modulo below would divide by zero.
                // The new element is not in the scene yet, so it cannot be picked as its own
                // partner, but the same partner may come up twice.
                const uint32_t partners = s.scene->primitiveElements.empty() ? 0 : random() % 3;
                for (uint32_t i = 0; i < partners; ++i)
                {
                    PrimitiveElement* other =
                        s.scene->primitiveElements[random() % s.scene->primitiveElements.size()].Get();
                    const ScriptedFrame frame{Vector3(0, 1, 0), Vector3(1, 0, 0),
                                              Vector3(static_cast<float>(random() % 2), 0, 0)};
                    found.push_back(s.Scripted(element, other, families[random() % 4], frame, frame));
                }
                s.InsertWith(brick, found);
            }
            ASSERT_EQ(CheckSceneInvariants(*s.scene), "") << "step " << step;
            ASSERT_TRUE(stayed()) << "step " << step;
        }
        // Emptying the scene brick by brick tests the splits down to nothing, after which no
        // physics body may remain.
        while (!s.scene->bricks.empty())
        {
            s.scene->RemoveBrick(s.scene->bricks.front().Get());
            ASSERT_EQ(CheckSceneInvariants(*s.scene), "");
        }
        EXPECT_TRUE(s.Physics().bodies.empty());
    }
}

} // namespace
} // namespace BRIK::SceneTest
