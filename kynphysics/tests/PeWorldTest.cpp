/*
 * Drives a real PeGameWorld through its time stepping, boundary boxes, position bounds and visual
 * debugger. Make builds and initialises a world, and Frame runs one frame and reports the steps it
 * took, so timing is checked by counting. Settings have to be in the neighbours' config before
 * Make, since the new world picks them up there. The Havok base system must be running before a
 * world is made and until it is gone.
 */
#include "PhysicsTestInterfaces.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeGroupFilter.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkVisualDebugger.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct WorldFixture : ::testing::Test
{
    void SetUp() override
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
    }
    void TearDown() override
    {
        // The world goes first, so that its bodies and shapes are released while the base system
        // is still up.
        world.reset();
        hkBaseSystem::quit();
    }
    PeGameWorld& Make(float gravity = 31.36f, float size = 10000.0f)
    {
        // The new world is constructed before the assignment deletes the old one, and a reference
        // returned by an earlier Make dangles from then on. Tests that call Make again therefore
        // go through the world member.
        world = std::make_unique<PeGameWorld>();
        world->init(gravity, size);
        return *world;
    }
    // Steps taken by one frame.
    uint64_t Frame(float frameTime)
    {
        // The count runs over the whole life of the world, so the difference belongs to this frame
        // alone.
        const uint64_t before = world->getWorld()->getStepCount();
        world->run(frameTime);
        return world->getWorld()->getStepCount() - before;
    }

    PhysicsNeighbours neighbours;
    std::unique_ptr<PeGameWorld> world;
};
} // namespace

TEST_F(WorldFixture, FixedStepAccumulatesInSinglePrecision)
{
    PeGameWorld& w = Make();
    EXPECT_EQ(w.GetFixedStep(), 1.0f / 30.0f);

    struct Case
    {
        float step;
        float frame;
        uint64_t steps;
        float remainder;
    };
    // Exact float32 arithmetic: each sum and difference rounds to 32 bits before the comparison.
    const auto expectRemainder = [](float step, float frame, uint64_t steps)
    {
        // Replays the accumulator by hand: the frame is capped at 0.1 before it is added, then one
        // step is taken off at a time. Multiplying the step by the count could round differently
        // and fail the exact comparison.
        float acc = 0.0f;
        acc = acc + (frame > 0.1f ? 0.1f : frame);
        for (uint64_t i = 0; i < steps; ++i)
            acc = acc - step;
        return acc;
    };
    // A frame of 0.5 counts as 0.1 in each row: six steps of 1/60, two of 1/30 with 0.0333 left
    // over, or one of 1/15 with 0.0333 left over.
    const Case cases[] = {
        {1.0f / 60.0f, 0.5f, 6, expectRemainder(1.0f / 60.0f, 0.5f, 6)},
        {1.0f / 30.0f, 0.5f, 2, expectRemainder(1.0f / 30.0f, 0.5f, 2)},
        {1.0f / 15.0f, 0.5f, 1, expectRemainder(1.0f / 15.0f, 0.5f, 1)},
    };
    for (const Case& c : cases)
    {
        // A fresh world starts with an empty accumulator, so no remainder carries over from the
        // previous case.
        Make();
        world->SetFixedStep(c.step);
        EXPECT_EQ(Frame(c.frame), c.steps) << c.step;
        EXPECT_EQ(world->GetAccumulator(), c.remainder) << c.step;
    }
    Make();
    world->SetFixedStep(1.0f / 60.0f);
    Frame(0.5f);
    // A few billionths stay behind: 0.1 is not six float32 sixtieths.
    EXPECT_FLOAT_EQ(world->GetAccumulator(), 3.7252903e-9f);
    Make();
    world->SetFixedStep(1.0f / 30.0f);
    Frame(0.5f);
    EXPECT_NEAR(world->GetAccumulator(), 0.0333333f, 1e-6f);
    Make();
    world->SetFixedStep(1.0f / 15.0f);
    Frame(0.5f);
    EXPECT_NEAR(world->GetAccumulator(), 0.0333333f, 1e-6f);
}

TEST_F(WorldFixture, FramesOfExactlyOneStepWaitOneStepBehind)
{
    Make();
    world->SetFixedStep(1.0f / 60.0f);
    // A step is taken only while the accumulator is greater than the step, not equal to it. The
    // first frame therefore just fills it; the second makes it two steps, runs one and leaves one
    // waiting.
    EXPECT_EQ(Frame(1.0f / 60.0f), 0u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Frame(1.0f / 60.0f), 1u) << i;
    const float before = world->GetAccumulator();
    // Zero and negative frame times neither step nor change the accumulator, which still holds the
    // one waiting step.
    EXPECT_EQ(Frame(0.0f), 0u);
    EXPECT_EQ(Frame(-1.0f), 0u);
    EXPECT_EQ(world->GetAccumulator(), before);
}

TEST_F(WorldFixture, ConfiguredStepOfTwoHundredthsAlternatesTwoAndThree)
{
    neighbours.config.floats[u"FIXED_PHYSICS_TIMESTEP"] = 0.02f;
    Make();
    EXPECT_EQ(world->GetFixedStep(), 0.02f);
    std::vector<uint64_t> steps;
    for (int i = 0; i < 8; ++i)
    {
        // The first 0.05 runs two steps and leaves about 0.01. The second brings the sum to about
        // 0.06, enough for three, and leaves almost nothing, so the pattern repeats.
        steps.push_back(Frame(0.05f));
        // Equality is allowed because a remainder of exactly one step waits for the next frame.
        EXPECT_LE(world->GetAccumulator(), 0.02f);
    }
    EXPECT_EQ(steps, (std::vector<uint64_t>{2, 3, 2, 3, 2, 3, 2, 3}));
}

TEST_F(WorldFixture, ConfiguredZeroStepsOncePerFrameCappedAtATenth)
{
    // A configured step of zero turns fixed stepping off: each frame with time in it becomes a
    // single step of its own length, and nothing is left in the accumulator.
    neighbours.config.floats[u"FIXED_PHYSICS_TIMESTEP"] = 0.0f;
    Make();
    EXPECT_FALSE(world->IsUsingFixedStep());
    EXPECT_EQ(Frame(0.5f), 1u);
    EXPECT_EQ(Frame(0.001f), 1u);
    EXPECT_EQ(world->GetAccumulator(), 0.0f);
    // A body falling under gravity 10 for one capped frame has moved as one 0.1 s step moves it.
    hkpBoxShape* shape = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_position.set(0, 100, 0);
    hkpRigidBody* body = new hkpRigidBody(info);
    // The body holds its own reference to the shape, so the creator's reference can go now.
    shape->removeReference();
    world->getWorld()->addEntity(body);
    // Replaces the 31.36 given to Make, so the expected speed is simply 10 * 0.1 = 1 downwards.
    // Without the cap the 0.5 s frame would give 5.
    world->getWorld()->setGravity(hkVector4(0, -10, 0));
    world->run(0.5f);
    EXPECT_NEAR(body->getLinearVelocity().y, -1.0f, 1e-5f);
    body->removeReference();
}

TEST_F(WorldFixture, FiveBoundaryBoxesWithoutACeiling)
{
    PeGameWorld& w = Make(31.36f, 10000.0f);
    hkpWorld* kit = w.getWorld();
    ASSERT_EQ(kit->getNumEntities(), 5);
    const float s = 4980.0f;
    // Each row holds three half extents, then the centre. The floor comes first, then the two
    // walls across z and the two across x; 4980 is half the size of 10000 less 20.
    const float expected[5][6] = {
        {s, 10, s, 0, -s, 0}, {s, s, 10, 0, 0, -s}, {s, s, 10, 0, 0, s},
        {10, s, s, -s, 0, 0}, {10, s, s, s, 0, 0},
    };
    for (int i = 0; i < 5; ++i)
    {
        const hkpRigidBody* body = kit->getEntities()[i];
        const auto* box = static_cast<const hkpBoxShape*>(body->getShape());
        // The cast above is unchecked, so the type is asserted before any box field is read.
        ASSERT_EQ(box->getType(), hkpShapeType::BOX);
        EXPECT_EQ(box->getHalfExtents(), hkVector4(expected[i][0], expected[i][1], expected[i][2])) << i;
        EXPECT_EQ(body->getPosition(), hkVector4(expected[i][3], expected[i][4], expected[i][5])) << i;
        EXPECT_FLOAT_EQ(box->getRadius(), 0.05f);
        EXPECT_TRUE(body->isFixed());
        EXPECT_FLOAT_EQ(body->getRestitution(), 0.9f);
        EXPECT_EQ(body->getCollisionFilterInfo(), 11u);
        // The world holds the only references.
        EXPECT_EQ(body->getReferenceCount(), 1);
        EXPECT_EQ(box->getReferenceCount(), 1);
    }
    EXPECT_EQ(kit->getGravity(), hkVector4(0, -31.36f, 0));
    EXPECT_EQ(kit->getInfo().m_solverIterations, 4);
    EXPECT_EQ(kit->getInfo().m_solverType, hkpWorldCinfo::SOLVER_TYPE_4ITERS_MEDIUM);
    EXPECT_FLOAT_EQ(kit->getInfo().m_collisionTolerance, 0.3f);
    EXPECT_FLOAT_EQ(kit->getInfo().m_expectedMaxLinearVelocity, 300.0f);
    EXPECT_TRUE(kit->areCollisionAgentsRegistered());
    EXPECT_NE(w.GetGroupFilter(), nullptr);

    // A box dropped inside the walls lands on the floor's top face (y = -4970 plus the radius).
    hkpBoxShape* shape = new hkpBoxShape(hkVector4(1, 1, 1), 0.05f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_collisionFilterInfo = 7;
    info.m_position.set(0, -4960, 0);
    hkpRigidBody* body = new hkpRigidBody(info);
    shape->removeReference();
    kit->addEntity(body);
    // Steps the Havok world directly, past the accumulator, for 240 / 60 = 4 seconds. The fall of
    // about 9 units takes under one second, and the rest lets the bounces die down.
    for (int i = 0; i < 240; ++i)
        kit->stepDeltaTime(1.0f / 60.0f);
    // The floor's centre at -4980 plus its half extent of 10 gives -4970. Its radius of 0.05 and
    // the box's 1 + 0.05 put the resting centre at -4968.9.
    EXPECT_NEAR(body->getPosition().y, -4970.0f + 0.05f + 1.05f, 0.1f);
    body->removeReference();
}

TEST_F(WorldFixture, BodyLeavingTheBroadPhaseBecomesFixed)
{
    PeGameWorld& w = Make(31.36f, 200.0f);
    hkpBoxShape* shape = new hkpBoxShape(hkVector4(1, 1, 1));
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_position.set(0, 50, 0);
    // Upwards is the open side, as no ceiling box stops the body. From 50 to the edge at 100 takes
    // about a quarter of a second at this speed, well within the 60 frames.
    info.m_linearVelocity.set(0, 200, 0);
    hkpRigidBody* body = new hkpRigidBody(info);
    shape->removeReference();
    w.getWorld()->addEntity(body);
    for (int i = 0; i < 60 && !body->isFixed(); ++i)
        w.run(1.0f / 30.0f + 0.001f);
    // The extra millisecond per frame above keeps the accumulator over one step, so the first
    // frame already moves the body.
    EXPECT_TRUE(body->isFixed());
    EXPECT_GT(body->getPosition().y, 90.0f);
    body->removeReference();
}

TEST_F(WorldFixture, PositionBoundsIncludeTheFaces)
{
    PeGameWorld& w = Make(31.36f, 100.0f);
    // The size is the full width, so 100 allows -50 to 50 on each axis; a single axis outside is
    // enough to fail.
    EXPECT_TRUE(w.IsPositionInBounds(NiPoint3(50, -50, 0)));
    EXPECT_TRUE(w.IsPositionInBounds(NiPoint3(0, 0, 0)));
    EXPECT_FALSE(w.IsPositionInBounds(NiPoint3(0, 50.01f, 0)));
    EXPECT_FALSE(w.IsPositionInBounds(NiPoint3(-51, 0, 0)));
}

TEST_F(WorldFixture, VisualDebuggerIsOffUnlessTheDeveloperSettingAsks)
{
    Make();
    EXPECT_EQ(world->GetVisualDebugger(), nullptr);
    EXPECT_EQ(world->GetVisualDebuggerPort(), 0);
    world->run(0.1f);
    EXPECT_EQ(neighbours.objects.Count(KYNMsg5047::kID), 0u);
}

TEST_F(WorldFixture, VisualDebuggerServesLoopbackAndAsksForDebugDataOnNewClients)
{
    neighbours.config.bools[PeWorld::kVisualDebuggerSetting] = true;
    Make();
    hkVisualDebugger* debugger = world->GetVisualDebugger();
    ASSERT_NE(debugger, nullptr);
    EXPECT_TRUE(debugger->isServing());
    EXPECT_EQ(debugger->getPort(), 25002);
    EXPECT_STREQ(debugger->getServeAddress(), "127.0.0.1");
    ASSERT_EQ(debugger->getContexts().size(), 1u);

    const auto requests = [this] { return neighbours.objects.Count(KYNMsg5047::kID); };
    Frame(0.05f);
    EXPECT_EQ(requests(), 0u);
    // A request goes out when a frame finds more clients than were seen before. Going from 0 to 1
    // and from 1 to 2 sends one each; dropping back to 1 sends none but still lowers the seen
    // count.
    debugger->setNumClients(1);
    Frame(0.05f);
    EXPECT_EQ(requests(), 1u);
    EXPECT_EQ(world->GetVisualDebuggerClientsSeen(), 1);
    debugger->setNumClients(2);
    Frame(0.05f);
    EXPECT_EQ(requests(), 2u);
    debugger->setNumClients(1);
    Frame(0.05f);
    EXPECT_EQ(requests(), 2u);
    EXPECT_EQ(world->GetVisualDebuggerClientsSeen(), 1);
    EXPECT_GT(debugger->getStepCount(), 0u);

    // Starting again while a debugger is already serving must leave one on the same port.
    world->StartVisualDebugger();
    EXPECT_EQ(world->GetVisualDebugger()->getPort(), 25002);
    // After an explicit shutdown the world object itself remains until TearDown resets it, with
    // both pointers already null.
    world->shutdown();
    EXPECT_EQ(world->GetVisualDebugger(), nullptr);
    EXPECT_EQ(world->getWorld(), nullptr);
}
