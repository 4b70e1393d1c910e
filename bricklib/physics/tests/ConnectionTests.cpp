/*
 * Checks hinge, ball, slider and slide-hinge joints between bricks: how they are created, built
 * into kit constraints, reattached, checked for being joined, turned and given springs.
 * JoinedBricks supplies a world with two bricks and a Make that creates a joint inside an update
 * bracket. A new or reattached joint waits as pending, and the closing EndUpdate builds its
 * constraint if both bodies exist. Lists and PendingCount show where a joint is registered.
 */
#include "PhysicsTestKit.h"

#include "bricklib/HavokPhysicsBallConnection.h"
#include "bricklib/HavokPhysicsHingeConnection.h"
#include "bricklib/InterfaceId.h"
#include "bricklib/PhysicsSlideHingeConnection.h"
#include "bricklib/PhysicsSliderConnection.h"

#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

namespace
{
// Half extents, so a brick is one unit wide and bricks whose centres are one unit apart touch.
const Vector3 kHalf(0.5f, 0.5f, 0.5f);

// Compares addresses without following them, so it may be asked about a helper that has already
// been released.
bool Lists(BaseBrickPhysicsRigidElement* element, BaseBrickPhysicsConnectionHelper* helper)
{
    const auto& list = element->GetConnections();
    return std::find(list.begin(), list.end(), helper) != list.end();
}

// Counts instead of searching, so that a joint queued twice would show up as 2. Here too the
// helper is just an address.
size_t PendingCount(const BaseBrickPhysicsScene& scene, const BaseBrickPhysicsConnectionHelper* helper)
{
    const auto& list = scene.GetPendingConnectionHelpers();
    return static_cast<size_t>(std::count(list.begin(), list.end(), helper));
}

// Two bricks side by side joined about z through their meeting faces; built at the bracket's close.
struct JoinedBricks
{
    JoinedBricks()
    {
        a = world.BoxBrick(kHalf, Vector3(0, 0, 0));
        b = world.BoxBrick(kHalf, Vector3(1, 0, 0));
    }
    // Takes the factory method as a member pointer, which lets one function make all joint kinds
    // with this signature. The default pivots meet in the world: 0 + 0.5 on the first brick and 1
    // - 0.5 on the second.
    template <class T>
    T* Make(T* (BrickPhysics::*create)(PhysicsRigidElement*, const Vector3*, const Vector3*, const Vector3*,
                                       PhysicsRigidElement*, const Vector3*, const Vector3*, const Vector3*),
            const Vector3& pivotA = Vector3(0.5f, 0, 0), const Vector3& pivotB = Vector3(-0.5f, 0, 0))
    {
        // The bracket makes the joint ready for use on return; inside it, the constraint would
        // still be waiting to be built.
        world.scene->BeginUpdate();
        T* made = (world.factory.get()->*create)(a, &kZ, &kX, &pivotA, b, &kZ, &kX, &pivotB);
        world.scene->EndUpdate();
        return made;
    }

    // Owns the scene and factory used by Make. The raw element pointers below are not released by
    // this struct.
    BrickWorld world;
    HavokPhysicsRigidElement* a = nullptr;
    HavokPhysicsRigidElement* b = nullptr;
};
} // namespace

TEST(Connections, CreationRegistersAndBuildsAndTheLastReleaseDetaches)
{
    // Declared before the joints, so it is destroyed after them and they are released while the
    // world still exists.
    JoinedBricks bricks;
    Held<PhysicsHingeConnection> hinge(bricks.Make(&BrickPhysics::CreateHingeConnection));
    Held<PhysicsBallConnection> ball(bricks.Make(&BrickPhysics::CreateBallConnection));
    ASSERT_NE(hinge, nullptr);
    ASSERT_NE(ball, nullptr);
    // The public interface does not show the build state, so the tests cross over to the helper
    // base with a dynamic_cast.
    auto* hingeHelper = dynamic_cast<BaseBrickPhysicsConnectionHelper*>(hinge.get());
    auto* ballHelper = dynamic_cast<BaseBrickPhysicsConnectionHelper*>(ball.get());
    EXPECT_TRUE(Lists(bricks.a, hingeHelper) && Lists(bricks.b, hingeHelper));
    EXPECT_TRUE(hingeHelper->HasConstraint() && ballHelper->HasConstraint());
    EXPECT_EQ(hingeHelper->GetConstraintOwner(), hingeHelper);
    EXPECT_FALSE(hingeHelper->IsPending());
    EXPECT_EQ(bricks.world.World()->getConstraints().size(), 2u);
    EXPECT_EQ(bricks.world.World()->getConstraints()[0]->getPriority(), hkpConstraintInstance::PRIORITY_PSI);
    EXPECT_EQ(hinge->GetRigidElement(true), bricks.a);
    EXPECT_EQ(hinge->GetRigidElement(false), bricks.b);
    Vector3 pivot;
    hinge->GetLocalFrame(false, nullptr, nullptr, &pivot);
    EXPECT_EQ(pivot, Vector3(-0.5f, 0, 0));
    // The world pivot agrees from both sides: 0.5 from the first brick at the origin, and 1 - 0.5
    // from the second.
    hinge->GetWorldFrame(nullptr, nullptr, &pivot);
    EXPECT_EQ(pivot, Vector3(0.5f, 0, 0));

    // A second reference keeps it; the last one takes it out of every list and the kit world.
    hinge->AddRef();
    // A count of 1 after this Release shows that Held took over the reference from creation
    // without adding its own.
    EXPECT_EQ(hinge->Release(), 1);
    hinge.reset();
    // The helper is gone by now; the pointer serves just as an address to look for.
    EXPECT_FALSE(Lists(bricks.a, hingeHelper) || Lists(bricks.b, hingeHelper));
    // The constraint left over is the ball's, so releasing one joint does not disturb another
    // between the same bricks.
    EXPECT_EQ(bricks.world.World()->getConstraints().size(), 1u);
    ball.reset();
    EXPECT_TRUE(bricks.world.World()->getConstraints().empty());
    EXPECT_TRUE(bricks.a->GetConnections().empty());
}

TEST(Connections, EachKindAnswersItsKindAndIdentifiers)
{
    JoinedBricks bricks;
    struct Case
    {
        Held<PhysicsConnection> connection;
        int32_t kind;
        // A reference is enough because the id functions return objects that outlive the table.
        const InterfaceId& id;
    };
    Case cases[] = {
        {Held<PhysicsConnection>(bricks.Make(&BrickPhysics::CreateHingeConnection)), 1,
         PhysicsHingeConnectionInterfaceId()},
        {Held<PhysicsConnection>(bricks.Make(&BrickPhysics::CreateSliderConnection)), 2,
         PhysicsSliderConnectionInterfaceId()},
        {Held<PhysicsConnection>(bricks.Make(&BrickPhysics::CreateSlideHingeConnection)), 4,
         PhysicsSlideHingeConnectionInterfaceId()},
        {Held<PhysicsConnection>(bricks.Make(&BrickPhysics::CreateBallConnection)), 5,
         PhysicsBallConnectionInterfaceId()},
    };
    // Kind 3 has a creation call but yields no joint, which is why the kinds in the table go from
    // 2 to 4.
    EXPECT_EQ(bricks.world.factory->CreateConnectionKind3(bricks.a, &kZ, &kX, &kOrigin, bricks.b, &kZ, &kX,
                                                          &kOrigin),
              nullptr);
    for (Case& c : cases)
    {
        ASSERT_NE(c.connection, nullptr);
        EXPECT_EQ(c.connection->GetKind(), c.kind);
        void* out = nullptr;
        EXPECT_EQ(c.connection->QueryInterface(c.id, &out), IUnknown::kOk);
        EXPECT_EQ(out, c.connection.get());
        // Gives back the reference that the successful query added; without it the joint would
        // outlive its Held.
        c.connection->Release();
        EXPECT_EQ(c.connection->QueryInterface(PhysicsConnectionInterfaceId(), &out), IUnknown::kOk);
        c.connection->Release();
        // A failed query adds no reference, so no Release follows.
        EXPECT_NE(c.connection->QueryInterface(PhysicsRigidElementInterfaceId(), &out), IUnknown::kOk);
        // Only the hinge and the ball build kit constraints; the others count as built and joined.
        auto* helper = dynamic_cast<BaseBrickPhysicsConnectionHelper*>(c.connection.get());
        EXPECT_EQ(helper->HasConstraint(), c.kind == 1 || c.kind == 5) << c.kind;
        EXPECT_EQ(helper->GetKind(), c.kind);
    }
    // Four joints exist but just two constraints, from the hinge and the ball.
    EXPECT_EQ(bricks.world.World()->getConstraints().size(), 2u);
}

TEST(Connections, ReattachMovesTheListsAndWaitsOnceToBeBuilt)
{
    JoinedBricks bricks;
    // A third brick above the first. The pivots used below meet at (0, 0.5, 0), since 1 - 0.5 =
    // 0.5.
    HavokPhysicsRigidElement* c = bricks.world.BoxBrick(kHalf, Vector3(0, 1, 0));
    Held<PhysicsHingeConnection> hinge(bricks.Make(&BrickPhysics::CreateHingeConnection));
    auto* helper = dynamic_cast<BaseBrickPhysicsConnectionHelper*>(hinge.get());
    BaseBrickPhysicsScene& scene = *bricks.world.scene;
    const Vector3 pivotA(0, 0.5f, 0);
    const Vector3 pivotC(0, -0.5f, 0);
    scene.BeginUpdate();
    hinge->Reattach(bricks.a, &kX, &kZ, &pivotA, c, &kX, &kZ, &pivotC);
    // The repeated call is deliberate: a joint that is already waiting must not be queued or
    // listed a second time.
    hinge->Reattach(bricks.a, &kX, &kZ, &pivotA, c, &kX, &kZ, &pivotC);
    EXPECT_EQ(PendingCount(scene, helper), 1u);
    // The old constraint goes at once on Reattach, while the new one has to wait for EndUpdate.
    EXPECT_FALSE(helper->HasConstraint());
    EXPECT_TRUE(bricks.world.World()->getConstraints().empty());
    EXPECT_TRUE(Lists(bricks.a, helper) && Lists(c, helper));
    EXPECT_FALSE(Lists(bricks.b, helper));
    // The first brick stays an end of the joint through both calls, and must still list it once.
    EXPECT_EQ(bricks.a->GetConnections().size(), 1u);
    scene.EndUpdate();
    EXPECT_TRUE(helper->HasConstraint());
    EXPECT_EQ(hinge->GetRigidElement(false), c);
}

TEST(Connections, AJointWithoutBothKitBodiesBuildsNothingAndStaysPending)
{
    JoinedBricks bricks;
    // An element without any geometry, which gets no kit body even after it is added to the scene.
    Held<HavokPhysicsRigidElement> empty(
        static_cast<HavokPhysicsRigidElement*>(bricks.world.factory->CreateRigidElement()));
    BaseBrickPhysicsScene& scene = *bricks.world.scene;
    scene.BeginModify();
    scene.AddRigidElement(empty.get(), Matrix3D::Translation(Vector3(0, 1, 0)));
    scene.EndModify();
    ASSERT_EQ(empty->GetBody(), nullptr);
    {
        scene.BeginUpdate();
        Held<PhysicsBallConnection> ball(bricks.world.factory->CreateBallConnection(
            bricks.a, &kZ, &kX, &kOrigin, empty.get(), &kZ, &kX, &kOrigin));
        scene.EndUpdate();
        auto* helper = dynamic_cast<BaseBrickPhysicsConnectionHelper*>(ball.get());
        EXPECT_FALSE(helper->HasConstraint());
        EXPECT_TRUE(helper->IsPending());
        // The closing EndUpdate has tried and failed to build the joint, yet keeps it queued, and
        // once only.
        EXPECT_EQ(PendingCount(scene, helper), 1u);
        // Calling the build directly fails in the same way and leaves no half-made constraint in
        // the world.
        EXPECT_FALSE(helper->BuildConstraint());
        EXPECT_TRUE(bricks.world.World()->getConstraints().empty());
        // Releasing a joint that was never built must also take it off the pending list, or the
        // scene would keep a dead pointer.
        ball.reset();
        EXPECT_EQ(PendingCount(scene, helper), 0u);
    }
    // The same for a hinge, whose joint also waits for the missing body.
    scene.BeginUpdate();
    Held<PhysicsHingeConnection> hinge(bricks.world.factory->CreateHingeConnection(
        bricks.a, &kZ, &kX, &kOrigin, empty.get(), &kZ, &kX, &kOrigin));
    scene.EndUpdate();
    EXPECT_TRUE(dynamic_cast<BaseBrickPhysicsConnectionHelper*>(hinge.get())->IsPending());
    // The joint is released first, so that it no longer refers to the element when that leaves the
    // scene.
    hinge.reset();
    scene.RemoveRigidElement(empty.get());
}

TEST(Connections, CheckJoinedCountsConsecutiveMisses)
{
    JoinedBricks bricks;
    // Pivots 0.3 apart: nine times close, then failed for good.
    Held<PhysicsHingeConnection> hinge(
        bricks.Make(&BrickPhysics::CreateHingeConnection, Vector3(0.5f, 0, 0), Vector3(-0.2f, 0, 0)));
    auto* helper = dynamic_cast<BaseBrickPhysicsConnectionHelper*>(hinge.get());
    // The results are 0 for joined, 1 for not joined but not yet failed, and 2 for failed. Calls 1
    // to 9 give 1, and calls 10 to 12 give 2.
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(helper->CheckJoined(), i < 10 ? 1 : 2) << i;

    struct Case
    {
        const char* what;
        Vector3 pivotB;
        Vector3 axisB;
        int32_t hinge;
        int32_t ball;
    };
    // The two angles lie on either side of the 10 degree limit named in the table.
    const float tilt = 5.0f * kPi / 180.0f;
    const float tooFar = 12.0f * kPi / 180.0f;
    // The last two columns are the expected results for the hinge and the ball. The ball looks at
    // the pivots alone, so rows with meeting pivots give 0 however the axes stand. In the second
    // row the pivots are 0.2 apart, at 0.5 and 0.7, which keeps both joints from being joined.
    const Case cases[] = {
        {"joined", Vector3(-0.5f, 0, 0), kZ, 0, 0},
        {"within 0.25 and 10 degrees", Vector3(-0.3f, 0, 0), Vector3(0, std::sin(tilt), std::cos(tilt)), 1,
         1},
        {"pivots together, axes apart", Vector3(-0.5f, 0, 0), Vector3(0, std::sin(tooFar), std::cos(tooFar)),
         1, 0},
        {"axes crossed", Vector3(-0.5f, 0, 0), kX, 1, 0},
    };
    Held<PhysicsBallConnection> ball(bricks.Make(&BrickPhysics::CreateBallConnection));
    auto* ballHelper = dynamic_cast<BaseBrickPhysicsConnectionHelper*>(ball.get());
    const Vector3 pivotA(0.5f, 0, 0);
    for (const Case& c : cases)
    {
        // The hinge had failed above, yet the first row expects 0, so a reattached joint is judged
        // afresh.
        hinge->Reattach(bricks.a, &kZ, &kX, &pivotA, bricks.b, &c.axisB, &kX, &c.pivotB);
        ball->Reattach(bricks.a, &kZ, &kX, &pivotA, bricks.b, &c.axisB, &kX, &c.pivotB);
        EXPECT_EQ(helper->CheckJoined(), c.hinge) << c.what;
        EXPECT_EQ(ballHelper->CheckJoined(), c.ball) << c.what;
    }
    // A close check restarts the count: nine more misses before failing.
    const Vector3 close(-0.3f, 0, 0);
    hinge->Reattach(bricks.a, &kZ, &kX, &pivotA, bricks.b, &kZ, &kX, &close);
    EXPECT_EQ(helper->CheckJoined(), 1);
    // The result 1 has two sources, a close check and a counted miss; the counter at 0 shows that
    // this was a close check.
    EXPECT_EQ(helper->GetJoinedCounter(), 0);
    // The second pivot is now at the other brick's centre, 0.5 away from the first, so each check
    // in the loop is a miss and the tenth one fails.
    hinge->Reattach(bricks.a, &kZ, &kX, &pivotA, bricks.b, &kZ, &kX, &kOrigin);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(helper->CheckJoined(), i < 10 ? 1 : 2) << i;

    // The pivots are far apart, at (0, 0, 0) and (6, 5, 5), and the slider still reports itself
    // joined.
    Held<PhysicsSliderConnection> slider(
        bricks.Make(&BrickPhysics::CreateSliderConnection, kOrigin, Vector3(5, 5, 5)));
    EXPECT_EQ(dynamic_cast<BaseBrickPhysicsConnectionHelper*>(slider.get())->CheckJoined(), 0);
}

TEST(Connections, HingeAnglesAndNegligibleTurns)
{
    JoinedBricks bricks;
    Held<PhysicsHingeConnection> hinge(bricks.Make(&BrickPhysics::CreateHingeConnection));
    // Both sides were made with kX as their second axis, so the angle between them starts at zero.
    EXPECT_FLOAT_EQ(hinge->GetAngle(), 0.0f);
    const Vector3 pivotA(0.5f, 0, 0);
    const Vector3 pivotB(-0.5f, 0, 0);
    const Vector3 minusX(-1, 0, 0);
    hinge->Reattach(bricks.a, &kZ, &kX, &pivotA, bricks.b, &kZ, &minusX, &pivotB);
    // Opposite axes have a zero cross product and so no sign; the test fixes the result as plus
    // pi.
    EXPECT_FLOAT_EQ(hinge->GetAngle(), kPi);
    // A quarter turn each way, by the sign of (u x v) . w.
    hinge->Reattach(bricks.a, &kZ, &kX, &pivotA, bricks.b, &kZ, &kY, &pivotB);
    // Here u = x, v = y and w = z, so (x x y) . z = 1 and the angle is positive. With v = -y the
    // product is -1 and the angle negative.
    EXPECT_NEAR(hinge->GetAngle(), kPi / 2, 1e-5f);
    const Vector3 minusY(0, -1, 0);
    hinge->Reattach(bricks.a, &kZ, &kX, &pivotA, bricks.b, &kZ, &minusY, &pivotB);
    EXPECT_NEAR(hinge->GetAngle(), -kPi / 2, 1e-5f);

    // Sums outside -pi to pi wrap by a full turn: pi + 0.5 is about 3.642, and taking off 2 pi
    // leaves about -2.642.
    EXPECT_NEAR(HavokPhysicsHingeConnection::TargetAngle(kPi, 0.5f), 0.5f - kPi, 1e-5f);
    EXPECT_NEAR(HavokPhysicsHingeConnection::TargetAngle(-kPi, -0.5f), kPi - 0.5f, 1e-5f);
    // An overshoot this small is left alone; wrapping it would jump to the other end of the range,
    // near -pi.
    EXPECT_FLOAT_EQ(HavokPhysicsHingeConnection::TargetAngle(kPi, 0.000005f), kPi + 0.000005f);

    // A negligible turn asks nothing of the scene: no rotation hinge joins the elements, no move is set up.
    const size_t joints = bricks.a->GetConnections().size();
    EXPECT_TRUE(hinge->RotateBy(true, 0.02f));
    EXPECT_TRUE(hinge->RotateBy(false, -0.02f));
    EXPECT_EQ(bricks.a->GetConnections().size(), joints);
    EXPECT_EQ(bricks.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kIdle);
    // 0.03 is turned by the scene (directly, as no loop runs through the joint).
    hinge->RotateBy(false, 0.03f);
    // The mode is what gets checked, not the return value. Together with the calls above, it
    // places the limit for a negligible turn between 0.02 and 0.03.
    EXPECT_EQ(bricks.world.scene->GetMoveMode(), BaseBrickPhysicsScene::kDirectRotation);
    EXPECT_EQ(bricks.a->GetConnections().size(), joints);
    Held<PhysicsBallConnection> ball(bricks.Make(&BrickPhysics::CreateBallConnection));
    // The ball refuses 1.6, slightly more than a quarter turn of about 1.571, in both directions,
    // but accepts a negligible turn and reports success for it.
    EXPECT_FALSE(ball->RotateBy(true, 1.6f, kZ));
    EXPECT_FALSE(ball->RotateBy(true, -1.6f, kZ));
    EXPECT_TRUE(ball->RotateBy(true, 0.02f, kZ));
    EXPECT_FALSE(ball->RotateTo(true, 0.5f, kZ));
}

TEST(Connections, SpringIdsCountAcrossBallsAndOnlyBallsKeepSprings)
{
    JoinedBricks bricks;
    Held<PhysicsBallConnection> first(bricks.Make(&BrickPhysics::CreateBallConnection));
    Held<PhysicsBallConnection> second(bricks.Make(&BrickPhysics::CreateBallConnection));
    Held<PhysicsHingeConnection> hinge(bricks.Make(&BrickPhysics::CreateHingeConnection));
    Held<PhysicsSliderConnection> slider(bricks.Make(&BrickPhysics::CreateSliderConnection));
    // The last vector differs from the rest, so checking entry 7 later shows that the whole array
    // of eight was kept.
    const Vector3 description[8] = {kX, kY, kZ, kOrigin, kX, kY, kZ, Vector3(1, 2, 3)};
    const int32_t id1 = first->AddSpring(description);
    const int32_t id2 = second->AddSpring(description);
    const int32_t id3 = first->AddSpring(description);
    // The first id is not compared with a fixed number, because springs added by other tests in
    // the same run may have moved the count on.
    EXPECT_GE(id1, 1);
    EXPECT_EQ(id2, id1 + 1);
    EXPECT_EQ(id3, id1 + 2);
    // Zero means that no spring was added; it cannot be mistaken for an id, as those start at 1 or
    // above.
    EXPECT_EQ(hinge->AddSpring(description), 0);
    EXPECT_EQ(slider->AddSpring(description), 0);
    auto* ball = static_cast<HavokPhysicsBallConnection*>(first.get());
    ASSERT_EQ(ball->GetSprings().size(), 2u);
    EXPECT_EQ(ball->GetSprings()[0].description[7], Vector3(1, 2, 3));
    EXPECT_TRUE(ball->HasSprings());
    EXPECT_FALSE(dynamic_cast<BaseBrickPhysicsConnectionHelper*>(hinge.get())->HasSprings());

    // An unknown id only marks the joint pending; a known one goes.
    BaseBrickPhysicsScene& scene = *bricks.world.scene;
    // An empty bracket clears the pending list, so the entry counted below must come from
    // RemoveSpring itself.
    scene.BeginUpdate();
    scene.EndUpdate();
    ASSERT_EQ(PendingCount(scene, ball), 0u);
    scene.BeginUpdate();
    // This id belongs to the second ball, so the first one does not know it and keeps both its
    // springs.
    first->RemoveSpring(id2);
    EXPECT_EQ(ball->GetSprings().size(), 2u);
    EXPECT_EQ(PendingCount(scene, ball), 1u);
    first->RemoveSpring(id1);
    ASSERT_EQ(ball->GetSprings().size(), 1u);
    // The spring left must be the one added last, which shows that removal goes by id and not by
    // position.
    EXPECT_EQ(ball->GetSprings()[0].id, id3);
    scene.EndUpdate();

    // The slider accepts a tiny move and refuses a larger one. Its position and limit read 0
    // throughout, so the accepted move changes nothing that can be read back.
    EXPECT_TRUE(slider->MoveBy(true, -0.01f));
    EXPECT_FALSE(slider->MoveBy(true, 0.1f));
    EXPECT_FALSE(slider->MoveTo(0.0f));
    EXPECT_EQ(slider->GetPosition(), 0.0f);
    EXPECT_EQ(slider->GetLimit(true), 0.0f);
}
