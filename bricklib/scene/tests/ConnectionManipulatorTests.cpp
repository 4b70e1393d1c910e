/*
 * Tests the manipulators that pick one movable joint of an element and turn it. Small scenes are
 * built from cubes with scripted connections, a manipulator is requested from one element, and the
 * tests follow it through Next, turns and Detach. The scene's activeManipulator is the shared
 * state: a new request, a structural change or a brick removal detaches the one stored there.
 * Locked connections get a scene of their own, because they are opened while current and locked
 * again afterwards.
 */
#include "StructureTestSupport.h"

#include "bricklib/PrimitiveConnectionManipulator.h"
#include "bricklib/RigidConnectionManipulator.h"
#include "bricklib/TestPhysicsConnection.h"

#include <gtest/gtest.h>

namespace BRIK::SceneTest
{
namespace
{

using F = ConnectionFieldFamily;

// Cubes in a row along x, joined as each test says.
struct ManipulatorScene : StructureScene
{
    // Inserted without connections. The brick goes into the list first, which keeps it referenced
    // for as long as the scene helper lives.
    PrimitiveElement* Cube(float x)
    {
        bricks.push_back(NewBrick(cube.Get(), Matrix3D::Translation(Vector3(x, 0, 0))));
        return InsertAlone(bricks.back());
    }
    // A new cube joined to each of the others by a field pair of the family given with it.
    PrimitiveElement* JoinedTo(float x, const std::vector<std::pair<PrimitiveElement*, F>>& others)
    {
        bricks.push_back(NewBrick(cube.Get(), Matrix3D::Translation(Vector3(x, 0, 0))));
        PrimitiveElement* element = ElementOf(bricks.back());
        BasicArray<PrimitiveConnectionInfo> found;
        // The connections are scripted and not found from the geometry, so cubes that are far
        // apart can be joined too. They are listed in the order given, which the walks below rely
        // on.
        for (const auto& [other, family] : others)
            found.push_back(Scripted(element, other, family, YLine(), YLine()));
        return InsertWith(bricks.back(), found);
    }
    static PrimitiveConnection* Connection(PrimitiveElement* a, PrimitiveElement* b)
    {
        // The lookup throws if the two are not connected, so a wrong setup fails at once.
        return a->connections.at(b).Get();
    }

    // The half side is 0.2, so cubes placed 0.4 apart touch face to face.
    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    std::vector<RefPointer<Brick>> bricks;
};

TEST(ConnectionManipulators, NoConnectionOrOnlyARigidOneGivesNone)
{
    ManipulatorScene s;
    PrimitiveElement* a = s.Cube(0);
    PrimitiveElement* b = s.JoinedTo(0.4f, {{a, F::Hinge}});
    PrimitiveElement* lone = s.Cube(5);
    // The fixed pair puts both cubes into one rigid piece, which leaves the glued cube without a
    // joint to move.
    PrimitiveElement* glued = s.JoinedTo(5.4f, {{lone, F::Fixed}});
    RefPointer<PrimitiveConnectionManipulator> first = b->CreateConnectionManipulator();
    ASSERT_NE(first.Get(), nullptr);
    EXPECT_EQ(s.scene->activeManipulator, first.Get());
    EXPECT_EQ(glued->CreateConnectionManipulator().Get(), nullptr);
    // The request detached the active one anyway.
    EXPECT_EQ(s.scene->activeManipulator, nullptr);
    EXPECT_EQ(first->GetCurrentJoint(), nullptr);
    // With its only partner removed, the lone cube covers the other case: no connection at all.
    s.scene->RemoveBrick(glued->part->brick);
    EXPECT_EQ(lone->CreateConnectionManipulator().Get(), nullptr);
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

TEST(ConnectionManipulators, OneMovableConnectionStaysOnNext)
{
    ManipulatorScene s;
    PrimitiveElement* a = s.Cube(0);
    PrimitiveElement* b = s.JoinedTo(0.4f, {{a, F::Hinge}});
    RefPointer<PrimitiveConnectionManipulator> m = b->CreateConnectionManipulator();
    ASSERT_NE(m.Get(), nullptr);
    RigidConnection* joint = StructureScene::Between(a, b);
    EXPECT_EQ(m->GetCurrentJoint(), joint);
    // The side the manipulator was requested from is the one that moves.
    EXPECT_EQ(m->GetMovingElement(), StructureScene::RigidOf(b));
    ASSERT_FALSE(m->loopMembers.empty());
    EXPECT_EQ(m->loopMembers[0], joint);
    // Starts as true so that the check proves Next wrote false. Next still returns true, since the
    // manipulator is attached and has a current joint.
    bool changed = true;
    EXPECT_TRUE(m->Next(&changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(m->GetCurrentJoint(), joint);
}

TEST(ConnectionManipulators, TheWalkPassesTheRigidOnesAndComesBack)
{
    ManipulatorScene s;
    PrimitiveElement* first = s.Cube(-0.4f);
    PrimitiveElement* second = s.Cube(0.4f);
    PrimitiveElement* third = s.Cube(5);
    // Only the middle one of the three connections is movable. The walk therefore has to skip the
    // first fixed one at the start, and on Next go past both fixed ones back to the hinge.
    PrimitiveElement* x = s.JoinedTo(0, {{first, F::Fixed}, {second, F::Hinge}, {third, F::Fixed}});
    RefPointer<PrimitiveConnectionManipulator> m = x->CreateConnectionManipulator();
    ASSERT_NE(m.Get(), nullptr);
    EXPECT_EQ(m->currentConnection, ManipulatorScene::Connection(x, second));
    EXPECT_EQ(m->GetCurrentJoint(), StructureScene::Between(x, second));
    bool changed = true;
    EXPECT_TRUE(m->Next(&changed));
    EXPECT_FALSE(changed);
    EXPECT_EQ(m->currentConnection, ManipulatorScene::Connection(x, second));
    EXPECT_EQ(m->GetCurrentJoint(), StructureScene::Between(x, second));
    EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
}

// A 1 x 1 plate locked on a 1 x 1 brick, and a cube hinged to the plate.
struct LockedScene : OneStudScene
{
    LockedScene()
    {
        // Set before the plate is inserted, so that its connection to the brick is locked as it is
        // made.
        scene->alwaysRigidPrimitiveIds = {1, 0};
        EXPECT_TRUE(Insert(upper));
        side = NewBrick(cube.Get(), Matrix3D::Translation(Vector3(3, 0, 0)));
        // Gives the plate a second, movable connection for Next to go to.
        InsertWith(side, {Scripted(ElementOf(side), Plate(), F::Hinge, YLine(), YLine())});
    }
    PrimitiveElement* Brick() { return ElementOf(lower); }
    PrimitiveElement* Plate() { return ElementOf(upper); }
    PrimitiveConnection* Locked() { return Plate()->connections.at(Brick()).Get(); }
    // A locked connection keeps its two ends in one primitive rigid element; unlocking it splits
    // them.
    bool Merged() { return Brick()->primitiveRigidElement == Plate()->primitiveRigidElement; }

    RefPointer<Primitive> cube = BoxShape(5, Vector3(-0.2f, -0.2f, -0.2f), Vector3(0.2f, 0.2f, 0.2f));
    // The type needs its namespace here because the method Brick hides the name inside this
    // struct.
    RefPointer<BRIK::Brick> side;
};

TEST(ConnectionManipulators, ALockedConnectionIsAJointOnlyWhileCurrent)
{
    // The two ways of leaving the locked connection, going on to the next one and detaching, must
    // both lock it again.
    for (bool byNext : {true, false})
    {
        SCOPED_TRACE(byNext ? "Next" : "Detach");
        LockedScene s;
        ASSERT_EQ(s.Locked()->lockMode, PrimitiveConnection::kLocked);
        ASSERT_TRUE(s.Merged());
        RefPointer<PrimitiveConnectionManipulator> m = s.Plate()->CreateConnectionManipulator();
        ASSERT_NE(m.Get(), nullptr);
        // Making the connection current opens it: the lock mode goes to 0, the shared primitive
        // rigid element is split and a real joint appears between plate and brick.
        EXPECT_TRUE(m->unlocked);
        EXPECT_EQ(s.Locked()->lockMode, 0);
        EXPECT_FALSE(s.Merged());
        EXPECT_EQ(m->GetCurrentJoint(), StructureScene::Between(s.Plate(), s.Brick()));
        // The comparison above would also hold if both sides were null, so the joint is checked
        // for existence separately.
        EXPECT_NE(m->GetCurrentJoint(), nullptr);
        EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
        if (byNext)
        {
            bool changed = false;
            EXPECT_TRUE(m->Next(&changed));
            EXPECT_TRUE(changed);
            // The walk has moved on to the hinge of the side cube.
            EXPECT_EQ(m->GetCurrentJoint(), StructureScene::Between(s.Plate(), s.ElementOf(s.side)));
        }
        else
        {
            m->Detach();
            EXPECT_EQ(m->GetCurrentJoint(), nullptr);
            EXPECT_FALSE(m->Next(nullptr));
            EXPECT_EQ(s.scene->activeManipulator, nullptr);
        }
        // Common to both ways: the lock is back, the joint type is rigid again and the two ends
        // share one primitive rigid element.
        EXPECT_FALSE(m->unlocked);
        EXPECT_EQ(s.Locked()->lockMode, PrimitiveConnection::kLocked);
        EXPECT_EQ(s.Locked()->jointType, PrimitiveConnection::kRigid);
        EXPECT_TRUE(s.Merged());
        EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    }
}

TEST(ConnectionManipulators, ASecondElementsRequestDetachesTheFirst)
{
    LockedScene s;
    RefPointer<PrimitiveConnectionManipulator> first = s.Plate()->CreateConnectionManipulator();
    ASSERT_TRUE(first && first->unlocked);
    RefPointer<PrimitiveConnectionManipulator> second = s.ElementOf(s.side)->CreateConnectionManipulator();
    ASSERT_NE(second.Get(), nullptr);
    EXPECT_EQ(s.scene->activeManipulator, second.Get());
    EXPECT_EQ(first->GetCurrentJoint(), nullptr);
    EXPECT_FALSE(first->Next(nullptr));
    // The second request comes from the side cube, yet it must lock the first manipulator's
    // connection again before taking its place.
    EXPECT_TRUE(s.Merged());
    // Structural edits detach the active one too.
    s.scene->BeginStructuralChange();
    // An empty bracket is enough; no brick has to change for the manipulator to be detached.
    s.scene->EndStructuralChange();
    EXPECT_EQ(s.scene->activeManipulator, nullptr);
    EXPECT_EQ(second->GetCurrentJoint(), nullptr);
}

// After SceneDestroyed a manipulator must treat the scene as gone, although here it still exists
// and can be inspected for traces of the later calls.
TEST(ConnectionManipulators, NothingTouchesTheSceneAfterSceneDestroyed)
{
    LockedScene s;
    RefPointer<PrimitiveConnectionManipulator> m = s.Plate()->CreateConnectionManipulator();
    ASSERT_TRUE(m && m->unlocked);
    m->SceneDestroyed();
    // Read after SceneDestroyed, so any modification bracket opened by Next, Detach or TurnHinge
    // would show up as a difference.
    const int32_t brackets = s.Physics().modifyBrackets;
    EXPECT_FALSE(m->Next(nullptr));
    m->Detach();
    EXPECT_FALSE(m->TurnHinge(true, 0.5f));
    EXPECT_EQ(s.Physics().modifyBrackets, brackets);
    // Detach no longer reaches the scene, so the scene still names the manipulator and the
    // connection stays unlocked.
    EXPECT_EQ(s.scene->activeManipulator, m.Get());
    EXPECT_EQ(s.Locked()->lockMode, 0);
    // Cleared by hand, because the manipulator will not do it any more.
    s.scene->activeManipulator = nullptr;

    ManipulatorScene r;
    PrimitiveElement* a = r.Cube(0);
    r.JoinedTo(0.4f, {{a, F::Hinge}});
    RefPointer<RigidConnectionManipulator> rigid = StructureScene::RigidOf(a)->CreateConnectionManipulator();
    ASSERT_NE(rigid.Get(), nullptr);
    rigid->SceneDestroyed();
    EXPECT_EQ(rigid->scene, nullptr);
    EXPECT_FALSE(rigid->Next(nullptr));
    rigid->Detach();
    EXPECT_EQ(r.scene->activeManipulator, rigid.Get());
    r.scene->activeManipulator = nullptr;
}

TEST(ConnectionManipulators, TheRigidWalkVisitsEveryConnection)
{
    ManipulatorScene s;
    PrimitiveElement* a = s.Cube(-3);
    PrimitiveElement* b = s.Cube(3);
    PrimitiveElement* c = s.Cube(6);
    // The order of the list gives the order of the walk: a first, then b, then c.
    PrimitiveElement* centre = s.JoinedTo(0, {{a, F::Hinge}, {b, F::Hinge}, {c, F::Hinge}});
    RigidElement* rigid = StructureScene::RigidOf(centre);
    ASSERT_EQ(rigid->connections.size(), 3u);
    RefPointer<RigidConnectionManipulator> m = rigid->CreateConnectionManipulator();
    ASSERT_NE(m.Get(), nullptr);
    EXPECT_EQ(s.scene->activeManipulator, m.Get());
    RigidConnection* first = m->GetCurrentJoint();
    EXPECT_EQ(first, StructureScene::Between(centre, a));
    EXPECT_EQ(m->GetMovingElement(), rigid);
    std::vector<RigidConnection*> visited;
    // Three steps over three connections end at the starting one, which is why first is expected
    // last in the visited list.
    for (int i = 0; i < 3; ++i)
    {
        bool changed = false;
        EXPECT_TRUE(m->Next(&changed));
        EXPECT_TRUE(changed);
        visited.push_back(m->GetCurrentJoint());
    }
    EXPECT_EQ(visited, (std::vector<RigidConnection*>{StructureScene::Between(centre, b),
                                                      StructureScene::Between(centre, c), first}));
    m->Detach();
    EXPECT_FALSE(m->Next(nullptr));
    EXPECT_EQ(s.scene->activeManipulator, nullptr);

    // One connection: Next keeps it; no connection: none, and the active one is detached anyway.
    RefPointer<RigidConnectionManipulator> one = StructureScene::RigidOf(a)->CreateConnectionManipulator();
    ASSERT_NE(one.Get(), nullptr);
    bool changed = true;
    EXPECT_TRUE(one->Next(&changed));
    EXPECT_FALSE(changed);
    // Seen from the outer cube, the joint to the centre is the only one.
    EXPECT_EQ(one->GetCurrentJoint(), StructureScene::Between(centre, a));
    PrimitiveElement* lone = s.Cube(20);
    // The request yields nothing, but it has already detached the manipulator that was active.
    EXPECT_EQ(StructureScene::RigidOf(lone)->CreateConnectionManipulator().Get(), nullptr);
    EXPECT_EQ(s.scene->activeManipulator, nullptr);
    EXPECT_EQ(one->GetCurrentJoint(), nullptr);
}

TEST(ConnectionManipulators, TurnsGoThroughTheJointsInterfaceAndTellTheObservers)
{
    ManipulatorScene s;
    RefPointer<MovedCounter> counter(new MovedCounter());
    // The counter observes the scene, so each turn that reports moved elements raises its count.
    counter->SetSubject(s.scene.Get());
    PrimitiveElement* a = s.Cube(0);
    PrimitiveElement* b = s.JoinedTo(0.4f, {{a, F::Hinge}});
    PrimitiveElement* c = s.JoinedTo(-0.4f, {{a, F::Ball}});
    RefPointer<RigidConnectionManipulator> m = StructureScene::RigidOf(b)->CreateConnectionManipulator();
    ASSERT_NE(m.Get(), nullptr);
    RigidConnection* joint = m->GetCurrentJoint();
    // Goes down to the test physics types to read the angle and the number of turns directly.
    auto* hinge = static_cast<Testing::TestPhysicsHingeConnection*>(joint->physicsConnection.Get());
    auto* body = static_cast<Testing::TestPhysicsRigidElement*>(hinge->GetRigidElement(true));
    const Matrix3D before = body->transform;

    // Such a small turn is accepted but leaves the body where it is.
    EXPECT_TRUE(m->TurnHinge(true, 0.01f));
    EXPECT_EQ(body->transform, before);
    EXPECT_TRUE(m->TurnHinge(true, 3.0f));
    EXPECT_NE(body->transform, before);
    EXPECT_TRUE(m->TurnHinge(true, 3.0f));
    // The two turns of 3.0 add up to 6.0, which is wrapped by a full circle to about -0.283. Had
    // the first 0.01 been counted, the angle would be about -0.273 and miss the tolerance.
    EXPECT_NEAR(hinge->GetAngle(), 6.0f - 2.0f * 3.14159265f, 1e-5f);
    // All three calls reach the joint and the observers, including the small one that moved
    // nothing.
    EXPECT_EQ(hinge->turnCount, 3);
    EXPECT_EQ(counter->moves, 3);
    // A hinge has no ball interface.
    EXPECT_FALSE(m->TurnBall(true, 0.5f, Vector3(0, 1, 0)));

    RefPointer<RigidConnectionManipulator> ball = StructureScene::RigidOf(c)->CreateConnectionManipulator();
    ASSERT_NE(ball.Get(), nullptr);
    // The joint's answer is passed back: this ball refuses a turn of 2.0 and accepts one of 0.5.
    EXPECT_FALSE(ball->TurnBall(false, 2.0f, Vector3(0, 1, 0)));
    EXPECT_TRUE(ball->TurnBall(false, 0.5f, Vector3(0, 1, 0)));
    EXPECT_FALSE(ball->TurnHinge(false, 0.5f));
    // The observer is taken off the scene before the scene is destroyed at the end of the test.
    counter->SetSubject(nullptr);
}

// A removal can free the joint and rigid elements the current manipulator points at, so it ends the
// manipulator first; what is left of it answers as detached.
TEST(ConnectionManipulators, RemovingABrickDetachesTheActiveManipulator)
{
    struct Case
    {
        const char* name;
        bool rigidManipulator;
        // The moving side is b, since each manipulator is requested from it; otherwise a is
        // removed.
        bool removeMovingSide;
    };
    const Case cases[] = {
        {"primitive, moving side removed", false, true},
        {"primitive, other side removed", false, false},
        {"rigid, moving side removed", true, true},
        {"rigid, other side removed", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ManipulatorScene s;
        PrimitiveElement* a = s.Cube(0);
        PrimitiveElement* b = s.JoinedTo(0.4f, {{a, F::Hinge}});
        RefPointer<ConnectionManipulator> m;
        // Both kinds are held through their common base. The temporary result lives until the end
        // of the statement, so the new reference is taken before the temporary lets go.
        if (c.rigidManipulator)
            m = RefPointer<ConnectionManipulator>(
                StructureScene::RigidOf(b)->CreateConnectionManipulator().Get());
        else
            m = RefPointer<ConnectionManipulator>(b->CreateConnectionManipulator().Get());
        ASSERT_NE(m.Get(), nullptr);
        ASSERT_NE(m->GetCurrentJoint(), nullptr);
        // Either removal takes away the hinge, so both must end the manipulator, whichever side
        // was moving.
        s.scene->RemoveBrick((c.removeMovingSide ? b : a)->part->brick);
        EXPECT_EQ(s.scene->activeManipulator, nullptr);
        // Stops the case here if a joint is still reported, since the checks after it rely on a
        // detached manipulator.
        ASSERT_EQ(m->GetCurrentJoint(), nullptr);
        EXPECT_EQ(m->GetMovingElement(), nullptr);
        EXPECT_TRUE(m->loopMembers.empty());
        EXPECT_TRUE(m->movingSets.empty());
        EXPECT_FALSE(m->Next(nullptr));
        // Detaching a manipulator that has already ended must be accepted and leave the scene
        // consistent.
        m->Detach();
        EXPECT_EQ(CheckSceneInvariants(*s.scene), "");
    }
}

} // namespace
} // namespace BRIK::SceneTest
