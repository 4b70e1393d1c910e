#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpQueryEdits.h"
#include "platform/physics/hkpRayHitCollector.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpSampledHeightFieldShape.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Rays skip the bodies whose word equals theirs (0 skips nothing) and list children keyed 1 when asked.
class RayFilter : public hkpCollisionFilter
{
public:
    bool isCollisionEnabled(const hkpCollidable&, const hkpCollidable&) const override { return true; }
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
        return !(skipChildOne && key == 1);
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput& ray, const hkpCollidable& c) const override
    {
        return ray.m_filterInfo == 0 || ray.m_filterInfo != c.getCollisionFilterInfo();
    }
    bool skipChildOne = false;
};

// A body of mass 1 added to the world, which keeps it.
hkpRigidBody* AddBody(hkpWorld& world, const hkpShape* shape, const hkVector4& at, uint32_t info,
                      hkpMotion::MotionType motion)
{
    hkpRigidBodyCinfo cinfo;
    cinfo.m_shape = shape;
    cinfo.m_position = at;
    cinfo.m_collisionFilterInfo = info;
    cinfo.m_motionType = motion;
    cinfo.m_mass = 1.0f;
    hkpRigidBody* body = new hkpRigidBody(cinfo);
    world.addEntity(body);
    body->removeReference();
    return body;
}

// Rolling ground of 33 x 33 samples 2 m apart.
class Ground : public hkpSampledHeightFieldShape
{
public:
    explicit Ground(const hkpSampledHeightFieldBaseCinfo& info)
        : hkpSampledHeightFieldShape(info, HEIGHTFIELD_USER)
    {
    }
    float getHeightAtImpl(int32_t x, int32_t z) const override
    {
        return std::sin(static_cast<float>(x) * 0.4f) + 0.5f * std::cos(static_cast<float>(z) * 0.3f);
    }
    bool getTriangleFlipImpl() const override { return false; }
};

// A zone as the game's look: walls kilometres long around it, a height-field ground, a grid of small fixed
// bodies of three shapes (a row of them in the word rays of word 7 skip), a list of two boxes and a few
// bodies that move.
struct RayTreeFixture : ::testing::Test
{
    void SetUp() override
    {
        filter = new RayFilter();
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(20000.0f);
        info.m_gravity.set(0, -10, 0);
        info.m_collisionFilter = filter;
        world = new hkpWorld(info);
        filter->removeReference();

        auto* wall = new hkpBoxShape(hkVector4(10.0f, 5000.0f, 5000.0f), 0.0f);
        for (const float x : {-5000.0f, 5000.0f})
            Add(wall, hkVector4(x, 0, 0), 0, hkpMotion::MOTION_FIXED);
        wall->removeReference();
        hkpSampledHeightFieldBaseCinfo ground;
        ground.m_xRes = 33;
        ground.m_zRes = 33;
        ground.m_scale.set(2.0f, 1.0f, 2.0f);
        auto* field = new Ground(ground);
        Add(field, hkVector4(0, 0, 0), 0, hkpMotion::MOTION_FIXED);
        field->removeReference();

        auto* box = new hkpBoxShape(hkVector4(0.4f, 0.5f, 0.4f), 0.01f);
        auto* ball = new hkpSphereShape(0.45f);
        auto* capsule = new hkpCapsuleShape(hkVector4(0, 0.3f, 0), hkVector4(0, 1.2f, 0), 0.3f);
        const hkpShape* shapes[] = {box, ball, capsule};
        for (int i = 0; i < 24 * 24; ++i)
        {
            const float x = 4.0f + 2.4f * static_cast<float>(i % 24);
            const float z = 4.0f + 2.4f * static_cast<float>(i / 24);
            Add(shapes[i % 3], hkVector4(x, 2.5f + 0.1f * static_cast<float>(i % 5), z),
                i / 24 == 3 ? 7u : 0u, hkpMotion::MOTION_FIXED);
        }
        const hkpShape* pair[] = {box, box};
        auto* list = new hkpListShape(pair, 2);
        Add(list, hkVector4(30.0f, 8.0f, 30.0f), 0, hkpMotion::MOTION_FIXED);
        list->removeReference();
        for (int i = 0; i < 4; ++i)
            moving.push_back(Add(ball, hkVector4(10.0f + 9.0f * static_cast<float>(i), 12.0f, 20.0f), 0,
                                 i == 3 ? hkpMotion::MOTION_KEYFRAMED : hkpMotion::MOTION_DYNAMIC));
        box->removeReference();
        ball->removeReference();
        capsule->removeReference();
        // Bullet's broad phase holds every body where it stands after a step.
        world->stepDeltaTime(1.0f / 60.0f);
    }
    void TearDown() override { world->removeReference(); }

    hkpRigidBody* Add(const hkpShape* shape, const hkVector4& at, uint32_t info, hkpMotion::MotionType motion)
    {
        return AddBody(*world, shape, at, info, motion);
    }

    static hkpWorldRayCastInput Ray(const hkVector4& from, const hkVector4& to, uint32_t info = 0)
    {
        hkpWorldRayCastInput ray;
        ray.m_from = from;
        ray.m_to = to;
        ray.m_filterInfo = info;
        return ray;
    }

    RayFilter* filter = nullptr;
    hkpWorld* world = nullptr;
    std::vector<hkpRigidBody*> moving;
};

void ExpectSameHit(const hkpWorldRayCastOutput& a, const hkpWorldRayCastOutput& b, const std::string& what)
{
    ASSERT_EQ(a.hasHit(), b.hasHit()) << what;
    EXPECT_EQ(a.m_hitFraction, b.m_hitFraction) << what;
    EXPECT_EQ(a.m_rootCollidable, b.m_rootCollidable) << what;
    EXPECT_EQ(a.m_shapeKey, b.m_shapeKey) << what;
    EXPECT_EQ(a.m_normal.x, b.m_normal.x) << what;
    EXPECT_EQ(a.m_normal.y, b.m_normal.y) << what;
    EXPECT_EQ(a.m_normal.z, b.m_normal.z) << what;
}

// Fixed ground, a keyframed platform resting over it under the ray, a list of two boxes under a second ray,
// and a body that moves far away every step.
struct RayStampFixture : ::testing::Test
{
    void SetUp() override
    {
        filter = new RayFilter();
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(1000.0f);
        info.m_gravity.set(0, 0, 0);
        info.m_collisionFilter = filter;
        world = new hkpWorld(info);
        filter->removeReference();
        auto* slab = new hkpBoxShape(hkVector4(50.0f, 0.5f, 50.0f), 0.0f);
        ground = Add(slab, hkVector4(0, -0.5f, 0), hkpMotion::MOTION_FIXED);
        slab->removeReference();
        auto* box = new hkpBoxShape(hkVector4(1.0f, 0.25f, 1.0f), 0.0f);
        platform = Add(box, hkVector4(0, 2.0f, 0), hkpMotion::MOTION_KEYFRAMED);
        far = Add(box, hkVector4(40.0f, 5.0f, 40.0f), hkpMotion::MOTION_KEYFRAMED);
        far->setLinearVelocity(hkVector4(0, 1.0f, 0));
        const hkpShape* pair[] = {box, box};
        list = new hkpListShape(pair, 2);
        listBody = Add(list, hkVector4(-20.0f, 1.0f, 0), hkpMotion::MOTION_FIXED);
        list->removeReference();
        box->removeReference();
        world->stepDeltaTime(1.0f / 30.0f);
    }
    void TearDown() override { world->removeReference(); }

    hkpRigidBody* Add(const hkpShape* shape, const hkVector4& at, hkpMotion::MotionType motion)
    {
        return AddBody(*world, shape, at, 1, motion);
    }

    hkpWorldRayCastOutput Cast(const hkpWorldRayCastInput& ray) const
    {
        hkpWorldRayCastOutput out;
        world->castRay(ray, out);
        return out;
    }

    static hkpWorldRayCastInput Down(float x, float z)
    {
        hkpWorldRayCastInput ray;
        ray.m_from = hkVector4(x, 10.0f, z);
        ray.m_to = hkVector4(x, -10.0f, z);
        ray.m_filterInfo = 2;
        return ray;
    }
    static hkAabb BoxOf(const hkpWorldRayCastInput& ray)
    {
        hkAabb box;
        box.m_min = hkVector4(std::min(ray.m_from.x, ray.m_to.x), std::min(ray.m_from.y, ray.m_to.y),
                              std::min(ray.m_from.z, ray.m_to.z));
        box.m_max = hkVector4(std::max(ray.m_from.x, ray.m_to.x), std::max(ray.m_from.y, ray.m_to.y),
                              std::max(ray.m_from.z, ray.m_to.z));
        return box;
    }

    RayFilter* filter = nullptr;
    hkpWorld* world = nullptr;
    hkpRigidBody* ground = nullptr;
    hkpRigidBody* platform = nullptr;
    hkpRigidBody* far = nullptr;
    hkpListShape* list = nullptr;
    hkpRigidBody* listBody = nullptr;
};

bool SameHit(const hkpWorldRayCastOutput& a, const hkpWorldRayCastOutput& b)
{
    return a.m_rootCollidable == b.m_rootCollidable && a.m_hitFraction == b.m_hitFraction &&
           a.m_shapeKey == b.m_shapeKey && a.m_normal == b.m_normal;
}
} // namespace

// The ray trees answer every ray as Bullet's broad phase does, nearest hit and every hit: straight down onto
// each kind of body, slanted, level, along the ground, from inside a body, of no length, skipping bodies and
// list children by the filter, and missing everything.
TEST_F(RayTreeFixture, RaysAnswerAsTheBroadPhaseDoes)
{
    struct Case
    {
        const char* what;
        hkVector4 from;
        hkVector4 to;
        uint32_t info;
    };
    std::vector<Case> cases = {
        {"slanted across the grid", hkVector4(0, 20, 0), hkVector4(60, -5, 55), 0},
        {"level through a row", hkVector4(-10, 2.8f, 11.2f), hkVector4(80, 2.8f, 11.2f), 0},
        {"level through the skipped row", hkVector4(-10, 2.8f, 11.2f), hkVector4(80, 2.8f, 11.2f), 7},
        {"along the ground", hkVector4(1, 0.2f, 1), hkVector4(63, 0.2f, 63), 0},
        {"from inside a box", hkVector4(4, 2.5f, 4), hkVector4(4, -10, 4), 0},
        {"of no length", hkVector4(4, 2.5f, 4), hkVector4(4, 2.5f, 4), 0},
        {"onto the list", hkVector4(30, 20, 30), hkVector4(30, -20, 30), 0},
        {"onto a moving ball", hkVector4(10, 30, 20), hkVector4(10, -30, 20), 0},
        {"onto the key-framed ball", hkVector4(37, 30, 20), hkVector4(37, -30, 20), 0},
        {"into a wall", hkVector4(0, 5, 0), hkVector4(-6000, 5, 0), 0},
        {"above everything", hkVector4(-100, 500, -100), hkVector4(100, 500, 100), 0},
        {"up into the sky", hkVector4(10, 20, 10), hkVector4(10, 1000, 10), 0},
        {"up from below the ground", hkVector4(4, -5, 4), hkVector4(4, 10, 4), 0},
        {"down along a box's side", hkVector4(4.41f, 4, 4), hkVector4(4.41f, -16, 4), 0},
        {"down onto the ground beside the grid", hkVector4(62, 10, 2), hkVector4(62, -10, 2), 0},
        {"down onto a wall", hkVector4(-4995, 6000, 0), hkVector4(-4995, 0, 0), 0},
        {"down outside everything", hkVector4(-200, 10, -200), hkVector4(-200, -10, -200), 0},
    };
    // Straight down over every fourth small body and between them, as drop shadows ask.
    for (int i = 0; i < 24 * 24; i += 4)
    {
        const float x = 4.0f + 2.4f * static_cast<float>(i % 24);
        const float z = 4.0f + 2.4f * static_cast<float>(i / 24);
        cases.push_back({"down onto a small body", hkVector4(x, 4, z), hkVector4(x, -16, z), 0});
        cases.push_back(
            {"down between small bodies", hkVector4(x + 1.2f, 4, z), hkVector4(x + 1.2f, -16, z), 0});
        cases.push_back({"down onto a skipped body", hkVector4(x, 4, z), hkVector4(x, -16, z), 7});
    }
    for (const bool skipChild : {false, true})
    {
        filter->skipChildOne = skipChild;
        for (const Case& c : cases)
        {
            const hkpWorldRayCastInput ray = Ray(c.from, c.to, c.info);
            hkpClosestRayHitCollector trees;
            world->castRay(ray, trees);
            hkpClosestRayHitCollector broadPhase;
            world->castRayThroughBroadPhase(ray, broadPhase);
            ExpectSameHit(trees.getHit(), broadPhase.getHit(), c.what);

            hkpAllRayHitCollector allTrees;
            world->castRay(ray, allTrees);
            hkpAllRayHitCollector allBroadPhase;
            world->castRayThroughBroadPhase(ray, allBroadPhase);
            allTrees.sortHits();
            allBroadPhase.sortHits();
            ASSERT_EQ(allTrees.getHits().size(), allBroadPhase.getHits().size()) << c.what;
            for (size_t i = 0; i < allTrees.getHits().size(); ++i)
                ExpectSameHit(allTrees.getHits()[i], allBroadPhase.getHits()[i], c.what);
        }
    }
    hkpClosestRayHitCollector down;
    world->castRay(Ray(hkVector4(4, 4, 4), hkVector4(4, -16, 4)), down);
    ASSERT_TRUE(down.hasHit());
    EXPECT_NEAR(down.getHit().m_hitFraction, (4.0f - 3.01f) / 20.0f, 1e-4f) << "the top of the first box";
}

// Rays meet bodies where they stand now: a fixed body placed anew before the next step is hit at its new
// place and no longer at its old one (Bullet's broad phase would still hold it there until the step), and a
// body that leaves the world, turns fixed or moves in a step is met as it now is.
TEST_F(RayTreeFixture, RaysMeetBodiesWhereTheyStandNow)
{
    const auto hitBody = [this](const hkVector4& at) -> const hkpCollidable*
    {
        hkpWorldRayCastOutput out;
        world->castRay(Ray(hkVector4(at.x, 40, at.z), hkVector4(at.x, -40, at.z)), out);
        return out.hasHit() ? out.m_rootCollidable : nullptr;
    };
    hkpRigidBody* first = world->getEntities()[3];
    ASSERT_TRUE(first->isFixed());
    ASSERT_EQ(hitBody(hkVector4(4, 0, 4)), first->getCollidable());
    const hkVector4 away(70.0f, 20.0f, 70.0f);
    EXPECT_NE(hitBody(away), first->getCollidable());

    first->setPosition(away);
    EXPECT_EQ(hitBody(away), first->getCollidable()) << "placed anew, not yet stepped";
    EXPECT_NE(hitBody(hkVector4(4, 0, 4)), first->getCollidable());

    first->setMotionType(hkpMotion::MOTION_DYNAMIC);
    first->activate();
    EXPECT_EQ(hitBody(away), first->getCollidable()) << "no longer fixed";
    world->stepDeltaTime(0.5f);
    EXPECT_LT(first->getPosition().y, away.y) << "it falls";
    EXPECT_EQ(hitBody(away), first->getCollidable()) << "where the step left it";
    first->setMotionType(hkpMotion::MOTION_FIXED);
    EXPECT_EQ(hitBody(away), first->getCollidable()) << "fixed again";

    hkpRigidBody* ball = moving[0];
    const hkVector4 was = ball->getPosition();
    for (int i = 0; i < 30; ++i)
        world->stepDeltaTime(1.0f / 60.0f);
    ASSERT_LT(ball->getPosition().y, was.y - 1.0f);
    hkpWorldRayCastOutput level;
    world->castRay(Ray(hkVector4(was.x - 5, ball->getPosition().y, was.z),
                       hkVector4(was.x + 5, ball->getPosition().y, was.z)),
                   level);
    ASSERT_TRUE(level.hasHit());
    EXPECT_EQ(level.m_rootCollidable, ball->getCollidable()) << "the ball where it fell to";

    world->removeEntity(first);
    EXPECT_EQ(hitBody(away), nullptr) << "gone from the world";
}

// A stamp holds exactly while nothing the ray could meet changed: each change that may alter the answer
// breaks it (and most of them do alter it), while the steps and moves of bodies away from the ray keep it,
// and then a fresh cast answers as the remembered one did.
TEST_F(RayStampFixture, AStampHoldsOnlyWhileTheRaysAnswerCannotHaveChanged)
{
    struct Case
    {
        const char* what;
        hkpWorldRayCastInput ray;
        std::function<void(RayStampFixture&)> change;
        bool holds;
    };
    const hkpWorldRayCastInput onPlatform = Down(0.0f, 0.0f);
    const hkpWorldRayCastInput onList = Down(-20.0f, 0.5f);
    const Case cases[] = {
        {"steps with only the far body moving", onPlatform,
         [](RayStampFixture& f)
         {
             for (int i = 0; i < 3; ++i)
                 f.world->stepDeltaTime(1.0f / 30.0f);
         },
         true},
        {"the far body placed anew by hand, still away", onPlatform,
         [](RayStampFixture& f) { f.far->setPosition(hkVector4(30.0f, 5.0f, 30.0f)); }, true},
        {"the platform under the ray placed by hand", onPlatform,
         [](RayStampFixture& f) { f.platform->setPosition(hkVector4(0, 3.0f, 0)); }, false},
        {"the platform under the ray moving in a step", onPlatform,
         [](RayStampFixture& f)
         {
             f.platform->setLinearVelocity(hkVector4(0, 0.5f, 0));
             f.world->stepDeltaTime(1.0f / 30.0f);
         },
         false},
        {"the platform tilted where it stands", onPlatform,
         [](RayStampFixture& f)
         { f.platform->setRotation(hkQuaternion(0.0f, 0.0f, 0.2588190f, 0.9659258f)); },
         false},
        {"the platform moving out from under the ray", onPlatform,
         [](RayStampFixture& f) { f.platform->setPosition(hkVector4(20.0f, 2.0f, 20.0f)); }, false},
        {"the far body moving in under the ray", onList,
         [](RayStampFixture& f) { f.far->setPosition(hkVector4(-20.0f, 4.0f, 0.5f)); }, false},
        {"a fixed body placed anew elsewhere", onPlatform,
         [](RayStampFixture& f) { f.listBody->setPosition(hkVector4(-25.0f, 1.0f, 0)); }, false},
        {"a body taken out elsewhere", onPlatform, [](RayStampFixture& f) { f.world->removeEntity(f.far); },
         false},
        {"the platform's word edited in place to the ray's", onPlatform,
         [](RayStampFixture& f) { f.platform->setCollisionFilterInfo(2); }, false},
        {"a list child's word edited in place", onList,
         [](RayStampFixture& f) { f.list->setCollisionFilterInfo(0, 3); }, false},
        {"the filter's own rule changed, as a filter edit notes", onList,
         [](RayStampFixture& f)
         {
             f.filter->skipChildOne = true;
             hkpQueryEdits::note();
         },
         false},
        {"another filter", onPlatform,
         [](RayStampFixture& f)
         {
             auto* other = new RayFilter();
             f.world->setCollisionFilter(other, false);
             other->removeReference();
         },
         false},
    };
    for (const Case& c : cases)
    {
        TearDown();
        SetUp();
        const hkpWorldRayCastOutput before = Cast(c.ray);
        ASSERT_TRUE(before.hasHit()) << c.what;
        const hkpRayStamp stamp = world->getRayStamp();
        ASSERT_TRUE(world->rayStampHolds(stamp, BoxOf(c.ray))) << c.what;
        c.change(*this);
        EXPECT_EQ(world->rayStampHolds(stamp, BoxOf(c.ray)), c.holds) << c.what;
        if (world->rayStampHolds(stamp, BoxOf(c.ray)))
            EXPECT_TRUE(SameHit(before, Cast(c.ray))) << c.what;
    }
}

// A stamp belongs to its world: another world at any address, and a world whose early moves were dropped
// from its list, do not take it.
TEST_F(RayStampFixture, AStampIsNotTakenByAnotherWorldOrPastTheKeptMoves)
{
    const hkpWorldRayCastInput ray = Down(0.0f, 0.0f);
    const hkpRayStamp stamp = world->getRayStamp();
    hkpWorldCinfo info;
    info.setBroadPhaseWorldSize(1000.0f);
    hkpWorld* other = new hkpWorld(info);
    EXPECT_FALSE(other->rayStampHolds(stamp, BoxOf(ray)));
    other->removeReference();
    // The far body moves every step; long after, its oldest moves are no longer told apart from the rest.
    for (int i = 0; i < 5000; ++i)
        far->setPosition(hkVector4(40.0f, 5.0f + 0.001f * static_cast<float>(i), 40.0f));
    EXPECT_FALSE(world->rayStampHolds(stamp, BoxOf(ray)));
    const hkpRayStamp later = world->getRayStamp();
    far->setPosition(hkVector4(40.0f, 1.0f, 40.0f));
    EXPECT_TRUE(world->rayStampHolds(later, BoxOf(ray)));
}

// A ray with an end that is not a finite number meets nothing and comes back, by the trees and by the broad
// phase alike; a ray of huge but finite ends still meets the ground.
TEST_F(RayTreeFixture, RaysWithEndsNotNumbersMeetNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        hkVector4 from;
        hkVector4 to;
        bool hits;
    };
    const Case cases[] = {
        {"a NaN below", hkVector4(21.0f, 50.0f, 21.0f), hkVector4(21.0f, nan, 21.0f), false},
        {"a NaN across", hkVector4(nan, 50.0f, 21.0f), hkVector4(21.0f, -50.0f, 21.0f), false},
        {"an infinite depth", hkVector4(21.0f, 50.0f, 21.0f), hkVector4(21.0f, -inf, 21.0f), false},
        {"an infinite start", hkVector4(21.0f, inf, 21.0f), hkVector4(21.0f, -50.0f, 21.0f), false},
        {"huge but finite", hkVector4(1.0f, 1.0e30f, 1.0f), hkVector4(1.0f, -1.0e30f, 1.0f), true},
    };
    for (const Case& c : cases)
    {
        const hkpWorldRayCastInput ray = Ray(c.from, c.to);
        hkpWorldRayCastOutput out;
        world->castRay(ray, out);
        EXPECT_EQ(out.hasHit(), c.hits) << c.what;
        // Bullet's broad phase loses a ray of such ends; only the refused ones are held against it.
        if (c.hits)
            continue;
        hkpAllRayHitCollector all;
        world->castRayThroughBroadPhase(ray, all);
        EXPECT_TRUE(all.getHits().empty()) << c.what;
    }
}
