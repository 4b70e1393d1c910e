#include "platform/physics/hkError.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <thread>

namespace
{
// Collides everything except words that share a non-zero value; rays skip list children keyed 0 when asked,
// and a body may be marked to be removed from inside the step.
class TestFilter : public hkpCollisionFilter
{
public:
    bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override
    {
        ++pairCalls;
        if (removeDuringStep != nullptr)
        {
            world->removeEntity(removeDuringStep);
            removeDuringStep = nullptr;
            removedInside = world->getNumEntities();
        }
        return a.getCollisionFilterInfo() == 0 || a.getCollisionFilterInfo() != b.getCollisionFilterInfo();
    }
    bool isCollisionEnabled(const hkpCollidable&, const hkpShapeCollection&, int32_t) const override
    {
        return true;
    }
    bool isCollisionEnabled(const hkpShapeCollection&, int32_t, const hkpShapeCollection&,
                            int32_t) const override
    {
        return true;
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpShapeCollection&,
                            int32_t key) const override
    {
        return !(skipChildZero && key == 0);
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpCollidable& c) const override
    {
        return ray.m_filterInfo == 0 || ray.m_filterInfo != c.getCollisionFilterInfo();
    }

    mutable int pairCalls = 0;
    mutable hkpRigidBody* removeDuringStep = nullptr;
    mutable int32_t removedInside = -1;
    hkpWorld* world = nullptr;
    bool skipChildZero = false;
};

struct WorldFixture : ::testing::Test
{
    void SetUp() override
    {
        filter = new TestFilter();
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(1000.0f);
        info.m_gravity.set(0, -10, 0);
        info.m_collisionFilter = filter;
        world = new hkpWorld(info);
        filter->world = world;
        filter->removeReference();
    }
    void TearDown() override { world->removeReference(); }

    hkpRigidBody* Add(const hkpShape* shape, const hkVector4& at, uint32_t info, bool fixed)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = shape;
        cinfo.m_position = at;
        cinfo.m_collisionFilterInfo = info;
        cinfo.m_motionType = fixed ? hkpMotion::MOTION_FIXED : hkpMotion::MOTION_DYNAMIC;
        hkpRigidBody* body = new hkpRigidBody(cinfo);
        world->addEntity(body);
        body->removeReference();
        return body;
    }

    TestFilter* filter = nullptr;
    hkpWorld* world = nullptr;
};
} // namespace

TEST_F(WorldFixture, FilterDecidesWhetherABoxLandsOrFallsThrough)
{
    hkpBoxShape* floorShape = new hkpBoxShape(hkVector4(10, 1, 10));
    hkpBoxShape* boxShape = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
    Add(floorShape, hkVector4(0, -1, 0), 1, true);
    hkpRigidBody* lands = Add(boxShape, hkVector4(0, 1, 0), 2, false);
    hkpRigidBody* falls = Add(boxShape, hkVector4(5, 1, 0), 1, false);
    floorShape->removeReference();
    boxShape->removeReference();
    for (int i = 0; i < 120; ++i)
        world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_NEAR(lands->getPosition().y, 0.6f, 0.05f);
    EXPECT_LT(falls->getPosition().y, -5.0f);
    EXPECT_GT(filter->pairCalls, 0);
    EXPECT_EQ(world->getStepCount(), 120u);

    // Re-filtered with a new word, the falling box is caught again by nothing below it: it keeps falling,
    // but a box re-filtered to collide now rests where the other one does.
    falls->setCollisionFilterInfo(3);
    falls->setPosition(hkVector4(5, 1, 0));
    falls->setLinearVelocity(hkVector4(0, 0, 0));
    world->updateCollisionFilterOnEntity(falls);
    for (int i = 0; i < 120; ++i)
        world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_NEAR(falls->getPosition().y, 0.6f, 0.05f);
}

TEST_F(WorldFixture, RaysSeeWhatTheFilterAllowsWithTheChildKey)
{
    hkpBoxShape* box = new hkpBoxShape(hkVector4(1, 1, 1), 0.0f);
    const hkpShape* children[] = {box, box};
    hkpListShape* list = new hkpListShape(children, 2);
    box->removeReference();
    Add(list, hkVector4(0, 0, 0), 5, true);
    list->removeReference();

    hkpWorldRayCastInput ray;
    ray.m_from.set(0, 10, 0);
    ray.m_to.set(0, -10, 0);
    hkpWorldRayCastOutput out;
    world->castRay(ray, out);
    ASSERT_TRUE(out.hasHit());
    EXPECT_NEAR(out.m_hitFraction, 0.45f, 1e-4f);
    EXPECT_NEAR(out.m_normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(out.m_rootCollidable->getCollisionFilterInfo(), 5u);
    EXPECT_GE(out.m_shapeKey, 0);

    filter->skipChildZero = true;
    world->castRay(ray, out);
    ASSERT_TRUE(out.hasHit());
    EXPECT_EQ(out.m_shapeKey, 1);

    ray.m_filterInfo = 5;
    world->castRay(ray, out);
    EXPECT_FALSE(out.hasHit());
    EXPECT_EQ(out.m_hitFraction, 1.0f);
}

TEST_F(WorldFixture, ChangesFromInsideAStepWaitUntilItEnds)
{
    hkpBoxShape* shape = new hkpBoxShape(hkVector4(1, 1, 1));
    Add(shape, hkVector4(0, 0, 0), 0, true);
    hkpRigidBody* victim = Add(shape, hkVector4(0, 1.5f, 0), 0, false);
    shape->removeReference();
    victim->addReference();
    filter->removeDuringStep = victim;
    world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_EQ(filter->removedInside, 2);
    EXPECT_EQ(world->getNumEntities(), 1);
    EXPECT_EQ(victim->getWorld(), nullptr);
    EXPECT_EQ(victim->getReferenceCount(), 1);
    victim->removeReference();
}

TEST_F(WorldFixture, LockIsReentrantOnItsThreadOnly)
{
    world->lock();
    world->lock();
    EXPECT_EQ(world->getLockDepth(), 2);
    int seenElsewhere = -1;
    std::thread other([&] { seenElsewhere = world->getLockDepth(); });
    other.join();
    EXPECT_EQ(seenElsewhere, 0);
    // A step under the caller's lock takes it once more.
    world->stepDeltaTime(0.01f);
    world->unlock();
    world->unlock();
    EXPECT_EQ(world->getLockDepth(), 0);
}

TEST_F(WorldFixture, GravityFactorAndVelocityLimit)
{
    hkpBoxShape* shape = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
    hkpRigidBody* half = Add(shape, hkVector4(0, 100, 0), 0, false);
    hkpRigidBody* capped = Add(shape, hkVector4(20, 100, 0), 0, false);
    shape->removeReference();
    half->setGravityFactor(0.5f);
    capped->setMaxLinearVelocity(3.0f);
    capped->setLinearVelocity(hkVector4(100, 0, 0));
    world->stepDeltaTime(0.1f);
    EXPECT_NEAR(half->getLinearVelocity().y, -0.5f, 1e-4f);
    EXPECT_NEAR(capped->getLinearVelocity().length3(), 3.0f, 1e-4f);
    world->setGravity(hkVector4(0, -20, 0));
    world->stepDeltaTime(0.1f);
    EXPECT_NEAR(half->getLinearVelocity().y, -1.5f, 1e-4f);
}

// The step walks only the bodies that are not fixed: a body fixed, loosened, fixed again or removed is
// walked as it is now, its velocity limit applied while it is loose, and the state stamps and the fixed
// bodies' epoch change with every change a reader of a fixed body must see.
TEST_F(WorldFixture, TheStepFollowsBodiesAsTheyAreFixedLoosenedAndRemoved)
{
    hkpBoxShape* shape = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
    hkpRigidBody* rock = Add(shape, hkVector4(0, 100, 0), 0, true);
    hkpRigidBody* ball = Add(shape, hkVector4(20, 100, 0), 0, false);
    hkpRigidBody* gone = Add(shape, hkVector4(40, 100, 0), 0, false);
    shape->removeReference();
    EXPECT_NE(rock->getStateStamp(), ball->getStateStamp());
    world->stepDeltaTime(0.1f);
    EXPECT_EQ(rock->getPosition().y, 100.0f);
    EXPECT_LT(ball->getPosition().y, 100.0f);

    // Steps and the loose bodies' moves leave a fixed body's stamp and the epoch alone.
    const uint64_t rockStamp = rock->getStateStamp();
    const uint64_t epoch = hkpRigidBody::getFixedStateEpoch();
    ball->setLinearVelocity(hkVector4(0, 0, 0));
    world->stepDeltaTime(0.1f);
    EXPECT_EQ(rock->getStateStamp(), rockStamp);
    EXPECT_EQ(hkpRigidBody::getFixedStateEpoch(), epoch);
    rock->setPosition(hkVector4(0, 90, 0));
    EXPECT_NE(rock->getStateStamp(), rockStamp);
    EXPECT_NE(hkpRigidBody::getFixedStateEpoch(), epoch);

    // Loosened, the rock falls and is held to its limit; the ball fixed stays where it is.
    world->removeEntity(gone);
    rock->setMotionType(hkpMotion::MOTION_DYNAMIC);
    rock->activate();
    rock->setMaxLinearVelocity(2.0f);
    rock->setLinearVelocity(hkVector4(50, 0, 0));
    ball->setMotionType(hkpMotion::MOTION_FIXED);
    const hkVector4 ballAt = ball->getPosition();
    world->stepDeltaTime(0.1f);
    EXPECT_LT(rock->getPosition().y, 90.0f);
    EXPECT_NEAR(rock->getLinearVelocity().length3(), 2.0f, 1e-4f);
    world->stepDeltaTime(0.1f);
    EXPECT_EQ(ball->getPosition().y, ballAt.y);
    EXPECT_EQ(world->getNumEntities(), 2);

    // Fixed again, the rock stays; loosened again, the ball falls.
    rock->setMotionType(hkpMotion::MOTION_FIXED);
    const float rockY = rock->getPosition().y;
    ball->setMotionType(hkpMotion::MOTION_DYNAMIC);
    ball->activate();
    world->stepDeltaTime(0.1f);
    world->stepDeltaTime(0.1f);
    EXPECT_EQ(rock->getPosition().y, rockY);
    EXPECT_LT(ball->getPosition().y, ballAt.y);
}

// A world step made of sub-steps moves as that many shorter Bullet steps and counts once; lower sleeping
// speeds keep a slow body awake.
TEST(World, SubStepsAndSleepingSpeedsComeFromTheDescription)
{
    const struct
    {
        int32_t subSteps;
        float linearThreshold;
        float drop;
        bool awakeAfter;
    } rows[] = {{1, 0.8f, 10.0f, false}, {4, 0.8f, 6.25f, false}, {4, 0.01f, 6.25f, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.subSteps);
        hkpWorldCinfo info;
        info.m_gravity.set(0, -10, 0);
        info.m_numSubSteps = row.subSteps;
        info.m_deactivationLinearThreshold = row.linearThreshold;
        info.m_deactivationAngularThreshold = row.linearThreshold;
        auto* world = new hkpWorld(info);
        auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = box;
        cinfo.m_mass = 1.0f;
        cinfo.m_motionType = hkpMotion::MOTION_BOX_INERTIA;
        cinfo.m_position.set(0, 100, 0);
        auto* body = new hkpRigidBody(cinfo);
        world->addEntity(body);
        world->stepDeltaTime(1.0f);
        EXPECT_EQ(world->getStepCount(), 1u);
        // Each sub-step's speed moves the body over that sub-step.
        EXPECT_NEAR(100.0f - body->getPosition().y, row.drop, 0.01f);

        world->setGravity(hkVector4(0, 0, 0));
        body->setLinearVelocity(hkVector4(0.3f, 0, 0));
        for (int second = 0; second < 5; ++second)
            world->stepDeltaTime(1.0f);
        EXPECT_EQ(body->isActive(), row.awakeAfter);
        body->removeReference();
        box->removeReference();
        world->removeReference();
    }
}

// Places, turns and speeds that are no number (a turn of no length among them) are refused with a warning:
// the bodies keep what they had, and the fixed tree stays whole, so the floor under them still carries a box
// dropped afterwards (a body of no number in the tree made the boxes above it no number, and the floor was
// met by nothing).
TEST_F(WorldFixture, PlacesAndTurnsOfNoNumberAreRefusedAndTheFloorStillCarries)
{
    int warnings = 0;
    hkError::getInstance().setSink([&warnings](uint32_t id, const char*)
                                   { warnings += id == hkpRigidBody::kNotANumberWarningId ? 1 : 0; });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    hkpBoxShape* floorShape = new hkpBoxShape(hkVector4(50, 1, 50));
    hkpBoxShape* boxShape = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
    Add(floorShape, hkVector4(0, -1, 0), 0, true);
    // Enough fixed bodies that the fixed tree is rebuilt from the top down, one of them made unturnable.
    std::vector<hkpRigidBody*> fixed;
    for (int i = 0; i < 40; ++i)
        fixed.push_back(Add(boxShape, hkVector4(-40.0f + 2.0f * static_cast<float>(i), 0.5f, 30.0f), 0, true));
    hkpRigidBodyCinfo unturned;
    unturned.m_shape = boxShape;
    unturned.m_position.set(nan, 0.5f, 20.0f);
    unturned.m_rotation = hkQuaternion(0.0f, 0.0f, 0.0f, 0.0f);
    unturned.m_motionType = hkpMotion::MOTION_FIXED;
    hkpRigidBody* made = new hkpRigidBody(unturned);
    world->addEntity(made);
    made->removeReference();
    const struct
    {
        const char* name;
        std::function<void(hkpRigidBody&)> change;
    } kChanges[] = {
        {"position", [nan](hkpRigidBody& b) { b.setPosition(hkVector4(nan, 0.0f, 0.0f)); }},
        {"rotation of no length", [](hkpRigidBody& b) { b.setRotation(hkQuaternion(0.0f, 0.0f, 0.0f, 0.0f)); }},
        {"rotation", [nan](hkpRigidBody& b) { b.setRotation(hkQuaternion(nan, 0.0f, 0.0f, 1.0f)); }},
        {"transform",
         [nan](hkpRigidBody& b)
         {
             hkTransform t = b.getTransform();
             t.translation.y = nan;
             b.setTransform(t);
         }},
    };
    for (const auto& c : kChanges)
    {
        SCOPED_TRACE(c.name);
        const hkVector4 before = fixed[7]->getPosition();
        c.change(*fixed[7]);
        EXPECT_EQ(fixed[7]->getPosition().x, before.x);
        EXPECT_EQ(fixed[7]->getPosition().y, before.y);
    }
    hkpRigidBody* falling = Add(boxShape, hkVector4(10, 3, 0), 0, false);
    falling->setLinearVelocity(hkVector4(nan, 0.0f, 0.0f));
    falling->setAngularVelocity(hkVector4(0.0f, nan, 0.0f));
    floorShape->removeReference();
    boxShape->removeReference();
    for (int i = 0; i < 120; ++i)
        world->stepDeltaTime(1.0f / 60.0f);
    EXPECT_NEAR(falling->getPosition().y, 0.5f, 0.1f);
    EXPECT_EQ(made->getPosition().x, 0.0f);
    EXPECT_EQ(made->getRotation().w, 1.0f);
    EXPECT_EQ(warnings, 2 + static_cast<int>(std::size(kChanges)) + 2);
    hkError::getInstance().setSink(nullptr);
}
