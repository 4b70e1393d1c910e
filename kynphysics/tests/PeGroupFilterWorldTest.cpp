/*
 * Runs the filter from PeGroupFilter::CreateDefault() inside real physics worlds and judges it by
 * what bodies and rays do, not by calling its functions. FilterWorld holds one world with its
 * filter and gives helpers to add boxes or drop one onto a floor; the tests then read a box's
 * height or a ray's hit flag. BaseSystem wraps each test in hkBaseSystem init and quit, and since
 * each FilterWorld is a local of a test body, it is destroyed before TearDown runs.
 */
#include "kynphysics/PeGroupFilter.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpTransformShape.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// A world with the game's default filter, a floor and a box dropped onto it: whether the box rests on the
// floor after a second says whether Bullet let the pair collide.
struct FilterWorld
{
    // The change runs before the world exists, so no body is ever added under a half-configured
    // filter.
    explicit FilterWorld(const std::function<void(PeGroupFilter&)>& change = nullptr)
    {
        filter = PeGroupFilter::CreateDefault();
        if (change)
            change(*filter);
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(1000.0f);
        info.m_gravity.set(0, -10, 0);
        info.m_collisionFilter = filter;
        world = new hkpWorld(info);
        // Drops the creation reference; from here the world keeps the filter alive, and the member
        // pointer is only borrowed.
        filter->removeReference();
    }
    ~FilterWorld() { world->removeReference(); }

    // The returned pointer is borrowed too: the creation reference is released once the world has
    // the body, so it holds only while the body stays in this world.
    hkpRigidBody* Add(const hkVector4& halfExtents, const hkVector4& at, uint32_t info, bool fixed)
    {
        hkpBoxShape* shape = new hkpBoxShape(halfExtents);
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = shape;
        cinfo.m_position = at;
        cinfo.m_collisionFilterInfo = info;
        cinfo.m_motionType = fixed ? hkpMotion::MOTION_FIXED : hkpMotion::MOTION_BOX_INERTIA;
        hkpRigidBody* body = new hkpRigidBody(cinfo);
        shape->removeReference();
        world->addEntity(body);
        body->removeReference();
        return body;
    }
    // The floor's top is at y = 0 (centre -0.5, half height 0.5). A box that lands rests near y =
    // 0.45, while one that falls through for a second ends near 1 - 5 = -4, so the sign of y tells
    // them apart. Call it once per world, since a second pair would be placed inside the first.
    bool Lands(uint32_t floorInfo, uint32_t boxInfo)
    {
        Add(hkVector4(5, 0.5f, 5), hkVector4(0, -0.5f, 0), floorInfo, true);
        hkpRigidBody* box = Add(hkVector4(0.45f, 0.45f, 0.45f), hkVector4(0, 1, 0), boxInfo, false);
        for (int i = 0; i < 60; ++i)
            world->stepDeltaTime(1.0f / 60.0f);
        return box->getPosition().y > 0.0f;
    }

    PeGroupFilter* filter = nullptr;
    hkpWorld* world = nullptr;
};

struct BaseSystem : ::testing::Test
{
    void SetUp() override
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
    }
    void TearDown() override { hkBaseSystem::quit(); }
};
} // namespace

TEST_F(BaseSystem, BulletBodiesCollideAsTheFilterSays)
{
    struct Case
    {
        uint32_t floor;
        uint32_t box;
        bool lands;
        const char* why;
    };
    // Infos such as 0x8000007 and 0x10000007 share group 7 and differ only in their high bits, so
    // these rows show that the group alone does not decide the outcome.
    const Case cases[] = {
        {0, 25, true, "info 0 collides with everything"},
        {1, 25, false, "group 25 collides with nothing"},
        {1, 7, true, "walkable on fixed"},
        {0x8000007, 0x8000007, false, "same tag on group 7"},
        {0x8000007, 0x10000007, true, "different tags on group 7"},
        {0x40000007, 0x40000007, false, "bit 30 on both"},
        {0x40000007, 7, true, "bit 30 on one side only"},
        {2, 9, false, "groups 2 and 9 by default"},
    };
    for (const Case& c : cases)
    {
        FilterWorld world;
        EXPECT_EQ(world.Lands(c.floor, c.box), c.lands) << c.why;
    }
    // The pair is enabled as (2, 9) but dropped as floor 9 and box 2, so this also checks that the
    // setting works in both directions.
    FilterWorld paired([](PeGroupFilter& f) { f.EnableGroupPair(2, 9); });
    EXPECT_TRUE(paired.Lands(9, 2));
}

TEST_F(BaseSystem, RaysHitTheGroupsOfTheirSet)
{
    FilterWorld w;
    // One fixed box per group 0 to 26 along x, and a one-sided walkable box past them.
    for (uint32_t group = 0; group <= 26; ++group)
        w.Add(hkVector4(0.4f, 0.4f, 0.4f), hkVector4(static_cast<float>(group) * 2.0f, 0, 0), group, true);
    w.Add(hkVector4(0.4f, 0.4f, 0.4f), hkVector4(60, 0, 0), 0x40000007, true);

    // Casts straight down through y = 0. The boxes are 0.8 wide and 2 apart, so a ray at one box's
    // x cannot touch its neighbour.
    const auto hits = [&w](uint32_t rayInfo, float x)
    {
        hkpWorldRayCastInput ray;
        ray.m_from.set(x, 5, 0);
        ray.m_to.set(x, -5, 0);
        ray.m_filterInfo = rayInfo;
        hkpWorldRayCastOutput out;
        w.world->castRay(ray, out);
        return out.hasHit();
    };
    for (uint32_t group = 0; group <= 26; ++group)
    {
        // The other 22 groups must let the ray pass, so a filter that accepts too much fails as
        // well as one that accepts too little.
        const bool expected = group == 0 || group == 1 || group == 4 || group == 7 || group == 11;
        EXPECT_EQ(hits(0x4000449, static_cast<float>(group) * 2.0f), expected) << "group " << group;
    }
    // Group 7 is in the ray's set, yet the box is missed until the ray carries bit 30 as well. Two
    // bodies that both carry bit 30 behave the other way round and pass through each other.
    EXPECT_FALSE(hits(0x4000449, 60));
    EXPECT_TRUE(hits(0x4000449 | 0x40000000, 60));
}

TEST_F(BaseSystem, ListChildrenAreFilteredOneByOne)
{
    FilterWorld w;
    // A floor of two slabs in one list: the left slab is a wall only for enemies (group 12 against 4),
    // the right one terrain.
    hkpBoxShape* slab = new hkpBoxShape(hkVector4(2, 0.5f, 2));
    hkpTransformShape* left =
        new hkpTransformShape(slab, hkTransform(hkRotation::getIdentity(), hkVector4(-3, 0, 0)));
    hkpTransformShape* right =
        new hkpTransformShape(slab, hkTransform(hkRotation::getIdentity(), hkVector4(3, 0, 0)));
    slab->removeReference();
    const hkpShape* children[] = {left, right};
    hkpListShape* list = new hkpListShape(children, 2);
    left->removeReference();
    right->removeReference();
    // The index follows the order in children: 0 is the left slab, 1 the right.
    list->setCollisionFilterInfo(0, 4);
    list->setCollisionFilterInfo(1, 11);
    hkpRigidBodyCinfo floorInfo;
    floorInfo.m_shape = list;
    floorInfo.m_motionType = hkpMotion::MOTION_FIXED;
    floorInfo.m_position.set(0, -0.5f, 0);
    hkpRigidBody* floor = new hkpRigidBody(floorInfo);
    list->removeReference();
    w.world->addEntity(floor);
    floor->removeReference();

    // Walkable (7) meets terrain but not a blocking volume; an enemy (12) meets both.
    hkpRigidBody* walkerLeft = w.Add(hkVector4(0.4f, 0.4f, 0.4f), hkVector4(-3, 1, 0), 7, false);
    hkpRigidBody* walkerRight = w.Add(hkVector4(0.4f, 0.4f, 0.4f), hkVector4(3, 1, 0), 7, false);
    // Shares the left slab with walkerLeft but stands 1 away in z, which leaves a gap of 0.2
    // between the two boxes, so neither can hold the other up.
    hkpRigidBody* enemyLeft = w.Add(hkVector4(0.4f, 0.4f, 0.4f), hkVector4(-3.5f, 1, 1), 12, false);
    for (int i = 0; i < 60; ++i)
        w.world->stepDeltaTime(1.0f / 60.0f);
    // The slabs reach down to y = -1, so a centre below that has passed right through and is not
    // merely sunk in.
    EXPECT_LT(walkerLeft->getPosition().y, -1.0f);
    EXPECT_GT(walkerRight->getPosition().y, 0.0f);
    EXPECT_GT(enemyLeft->getPosition().y, 0.0f);
}
