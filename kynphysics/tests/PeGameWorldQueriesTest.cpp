/*
 * Puts the game world's area, view-cone, ray, penetration and free-place queries to small scenes
 * whose answers are worked out by hand. Most tests add bodies through the fixture, ask the world,
 * and compare object ids and distances. The ray memo is tested differently: each ray is cast
 * afresh and through the memo, and the fresh answer is the standard the other must meet to the
 * bit. That test also rebuilds the fixture's world for each case, so pointers into a scene last
 * for one case only.
 */
#include "GameWorldFixture.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeGroupFilter.h"
#include "kynphysics/PeHeightFieldShape.h"
#include "kynphysics/PeRayMemo.h"
#include "kynphysics/PeUserData.h"
#include "kynutil/KynRandom.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpConvexTranslateShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace
{
struct QueriesFixture : GameWorldFixture
{
    // A fixed unit box of an object (none for 0) at the position.
    hkpRigidBody* AddBox(KYNOBJID objectID, float x, float y, float z, uint32_t filterInfo = 1)
    {
        // The shape's default radius adds 0.05 around the half-width of 0.5, so a box at y 50 is
        // hit from above at 50.55.
        return AddBody(objectID, new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f)), x, y, z, filterInfo);
    }
};

constexpr uint32_t kGroundRays = 0x4000449u;

// A ray down and what the world answered, every field; fields a miss leaves alone keep their marks.
struct RayAnswer
{
    NiPoint3 from;
    NiPoint3 to;
    uint32_t info = kGroundRays;
    bool hit = false;
    NiPoint3 point = NiPoint3(-7.0f, -7.0f, -7.0f);
    NiPoint3 normal = NiPoint3(-7.0f, -7.0f, -7.0f);
    float fraction = -7.0f;
    KYNOBJID object = 7;
    uint32_t hitInfo = 7;

    // Comparing bits tells 0 from -0 and lets a NaN match the same NaN, neither of which == would
    // do.
    static bool Same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
    static bool Same(const NiPoint3& a, const NiPoint3& b)
    {
        return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z);
    }
    // The same to the bit.
    bool SameAs(const RayAnswer& o) const
    {
        // Compares the answers only; the ends and the info are the question and are left out.
        return hit == o.hit && Same(point, o.point) && Same(normal, o.normal) && Same(fraction, o.fraction) &&
               object == o.object && hitInfo == o.hitInfo;
    }
};

// A ray cast afresh and the same ray through a memo, answered each into an answer of its own.
struct RayPair
{
    RayAnswer fresh;
    RayAnswer remembered;
};

RayPair CastBoth(PeGameWorld& world, const RayAnswer& ray, PeRayMemo& memo)
{
    // Both sides start from the same marks, so an output that only one of them touches on a miss
    // makes the answers differ.
    RayPair both{ray, ray};
    RayAnswer& f = both.fresh;
    // The world takes the far end first and the start second, the reverse of the order in
    // RayAnswer.
    f.hit = world.Raycast(f.to, f.from, f.point, f.normal, f.fraction, f.object, f.hitInfo, f.info);
    RayAnswer& r = both.remembered;
    r.hit = world.RaycastRemembered(r.to, r.from, r.point, r.normal, r.fraction, r.object, r.hitInfo, r.info,
                                    memo);
    return both;
}
} // namespace

TEST_F(QueriesFixture, TheBoxAreaFindsNamedBodiesThatPassTheFilter)
{
    AddBox(11, 3.0f, 100.0f, 0.0f);
    AddBox(12, 5.4f, 100.0f, 0.0f);
    AddBox(13, 9.0f, 100.0f, 0.0f);
    AddBox(0, 1.0f, 100.0f, 0.0f);
    // The one-sided mark keeps a body out of the game's area queries.
    AddBox(14, -2.0f, 100.0f, 0.0f, 0x40000001u);
    // Filled beforehand to show that the query adds to the set and does not clear it. The count
    // returned is the size of the whole set, so 99 is part of the 3.
    std::set<KYNOBJID> found = {99};
    // Bounding boxes count: the box at 5.4 reaches into the cube of half-width 5.
    EXPECT_EQ(world->GetObjectsInArea(NiPoint3(0.0f, 100.0f, 0.0f), 5.0f, found, 0, 0x40000000u), 3);
    // Missing are 13, whose near side is at about 8.5, and the box without an object, which has no
    // id to give.
    EXPECT_EQ(found, (std::set<KYNOBJID>{11, 12, 99}));

    // A world that was never set up must answer with nothing.
    PeGameWorld empty;
    std::set<KYNOBJID> none;
    EXPECT_EQ(empty.GetObjectsInArea(NiPoint3(0.0f, 0.0f, 0.0f), 5.0f, none, 0, 0x40000000u), 0);
    EXPECT_TRUE(none.empty());
}

TEST(PeGameWorldViewConeTest, InsideTheConeAndTheRangeGivesTheClearDistance)
{
    struct Case
    {
        NiPoint3 target;
        float radius, fov, minDistance, maxDistance;
        bool flat;
        float distance, angle;
    };
    const float quarter = 3.1415927f / 2.0f;
    // The distance is the clear one, less the radius: 10 - 1 = 9. The half angle is fov / 2, so
    // (11, 0, 10) at 47.7 degrees falls outside 45, while a fov of 7 takes in even what lies
    // straight behind. Inside the cone the angle comes back in degrees. A radius larger than the
    // distance gives 0.001 and not 0, because 0 is the answer for a target that is outside the
    // cone or the range.
    const Case cases[] = {
        {{0, 0, 10}, 1.0f, quarter, 0.0f, 100.0f, false, 9.0f, 0.0f},
        {{11, 0, 10}, 0.0f, quarter, 0.0f, 100.0f, false, 0.0f, std::atan2(11.0f, 10.0f)}, // outside: radians
        {{10, 0, 10}, 0.0f, 3.2f, 0.0f, 100.0f, false, std::sqrt(200.0f), 45.0f},
        {{0, 0, 10}, 0.0f, quarter, 0.0f, 5.0f, false, 0.0f, 0.0f},
        {{0, 0, 10}, 0.0f, quarter, 11.0f, 50.0f, false, 0.0f, 0.0f},
        {{0, 50, 10}, 0.0f, quarter, 0.0f, 100.0f, true, 10.0f, 0.0f}, // flat: the height plays no part
        {{0, 0, 0.5f}, 2.0f, quarter, 0.0f, 100.0f, false, 0.001f, 0.0f},
        {{0, 0, -10}, 0.0f, 7.0f, 0.0f, 100.0f, false, 10.0f, 180.0f},
    };
    // No physics world is set up: the answer comes from the arguments alone.
    PeGameWorld world;
    for (const Case& c : cases)
    {
        float angle = -1.0f;
        float spare = -1.0f;
        const float distance =
            world.GetDistanceInViewCone(NiPoint3(0, 0, 0), c.target, NiPoint3(0, 0, 2), 0.0f, c.radius, c.fov,
                                        c.minDistance, c.maxDistance, c.flat, angle, spare);
        EXPECT_NEAR(distance, c.distance, 1e-4f) << c.target.x << " " << c.target.z;
        EXPECT_NEAR(angle, c.angle, 1e-3f) << c.target.x << " " << c.target.z;
        EXPECT_EQ(spare, 0.0f);
    }
}

TEST_F(QueriesFixture, AMissedRayTouchesNoOutputAndAHitNamesItsObject)
{
    AddBox(21, 0.0f, 50.0f, 0.0f, 7);
    // Marks that a miss must leave as they are.
    NiPoint3 point(9, 9, 9), normal(8, 8, 8);
    float fraction = 0.25f;
    KYNOBJID object = 5;
    uint32_t info = 6;
    EXPECT_FALSE(world->Raycast(NiPoint3(10, 0, 0), NiPoint3(10, 100, 0), point, normal, fraction, object,
                                info, 0x4000449u));
    EXPECT_EQ(point, NiPoint3(9, 9, 9));
    EXPECT_EQ(normal, NiPoint3(8, 8, 8));
    EXPECT_EQ(fraction, 0.25f);
    EXPECT_EQ(object, 5u);
    EXPECT_EQ(info, 6u);
    EXPECT_FALSE(world->RaycastHit(NiPoint3(10, 0, 0), NiPoint3(10, 100, 0), 0x4000449u));

    ASSERT_TRUE(world->Raycast(NiPoint3(0, 0, 0), NiPoint3(0, 100, 0), point, normal, fraction, object, info,
                               0x4000449u));
    EXPECT_NEAR(point.y, 50.55f, 1e-3f);
    // The fraction runs from the second point given, the top at 100, so 49.45 of 100 is 0.4945.
    EXPECT_NEAR(fraction, (100.0f - 50.55f) / 100.0f, 1e-4f);
    EXPECT_NEAR(normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(object, 21u);
    // This is the collision info of the body hit, not the one the ray was asked with.
    EXPECT_EQ(info, 7u);
    EXPECT_TRUE(world->RaycastHit(NiPoint3(0, 0, 0), NiPoint3(0, 100, 0), 0x4000449u));
}

TEST_F(QueriesFixture, RaycastAllListsEveryHitNearestFirst)
{
    // One object of two boxes (a list shape), and a second object further down.
    hkpBoxShape* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
    // The translate shapes, and then the list, hold their own references to what they wrap, so the
    // test drops its own as soon as each is built.
    hkpConvexTranslateShape* upper = new hkpConvexTranslateShape(box, hkVector4(0, 3, 0));
    hkpConvexTranslateShape* lower = new hkpConvexTranslateShape(box, hkVector4(0, -3, 0));
    box->removeReference();
    const hkpShape* children[] = {upper, lower};
    hkpListShape* pair = new hkpListShape(children, 2);
    upper->removeReference();
    lower->removeReference();
    AddBody(31, pair, 0.0f, 60.0f, 0.0f, 1);
    AddBox(32, 0.0f, 40.0f, 0.0f, 1);
    std::vector<PeRaycastHitRecord> hits;
    ASSERT_TRUE(world->RaycastAll(NiPoint3(0, 30, 0), NiPoint3(0, 100, 0), hits, 0x4000449u));
    // The object of two boxes is listed twice, once for each child. The tops are at 63.55, 57.55
    // and 40.55, in the order the ray coming down from 100 meets them.
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].objectId, 31u);
    EXPECT_EQ(hits[1].objectId, 31u);
    EXPECT_EQ(hits[2].objectId, 32u);
    EXPECT_GT(hits[0].point.y, hits[1].point.y);
    EXPECT_GT(hits[1].point.y, hits[2].point.y);
    EXPECT_NEAR(hits[0].point.y, 63.55f, 1e-3f);
    EXPECT_EQ(hits[2].collisionInfo, 1u);

    std::vector<PeRaycastHitRecord> none;
    EXPECT_FALSE(world->RaycastAll(NiPoint3(20, 30, 0), NiPoint3(20, 100, 0), none, 0x4000449u));
    EXPECT_TRUE(none.empty());
}

TEST_F(QueriesFixture, BoxModeTakesBroadPhaseBoundsAndSphereModeRealPenetrations)
{
    // A box whose corner region lies inside the query cube but outside the query sphere.
    AddBox(41, 4.0f, 104.0f, 0.0f);
    AddBox(42, 0.0f, 100.0f, 0.0f);
    // A phantom of an object inside the area.
    PeUserData phantomOwner;
    phantomOwner.objectID = 43;
    hkAabb bounds;
    bounds.m_min.set(-1, 98, -1);
    bounds.m_max.set(1, 99, 1);
    hkpAabbPhantom* phantom = new hkpAabbPhantom(bounds, 1);
    phantom->setUserData(reinterpret_cast<uintptr_t>(&phantomOwner));
    world->getWorld()->addPhantom(phantom);

    std::set<KYNOBJID> box;
    // The 0 before the last argument asks for the cube; the 1 further down asks for the sphere.
    EXPECT_EQ(world->GetObjectsInArea(NiPoint3(0, 100, 0), 4.0f, box, 0, 0x40000000u), 3);
    EXPECT_EQ(box, (std::set<KYNOBJID>{41, 42, 43}));

    std::set<KYNOBJID> sphere;
    EXPECT_EQ(world->GetObjectsInArea(NiPoint3(0, 100, 0), 4.0f, sphere, 1, 0x40000000u), 1);
    // The phantom lies well within the radius and is still not named, so sphere mode leaves this
    // phantom out.
    EXPECT_EQ(sphere, (std::set<KYNOBJID>{42}));

    // The phantom's user data points at a local record, so it must leave the world before the test
    // returns.
    world->getWorld()->removePhantom(phantom);
    phantom->removeReference();
}

TEST_F(QueriesFixture, PenetrationQueriesNameWhatTheyTouch)
{
    AddBox(51, 0.0f, 100.0f, 0.0f);
    AddBox(52, 10.0f, 100.0f, 0.0f);
    hkpRigidBody* probe = AddBox(53, 0.6f, 100.0f, 0.0f);
    std::set<KYNOBJID> touching;
    world->GetPenetratingObjects(*probe->getCollidable(), touching);
    // At 0.6 the probe overlaps the box at the origin and is far from the one at 10. The probe's
    // own id is not in the answer.
    EXPECT_EQ(touching, (std::set<KYNOBJID>{51}));

    // A pyramid from the eye at (0, 100, -5) opening toward +z around the box at the origin.
    const NiPoint3 pyramid[5] = {NiPoint3(0, 100, -5), NiPoint3(-2, 98, 2), NiPoint3(2, 98, 2),
                                 NiPoint3(2, 102, 2), NiPoint3(-2, 102, 2)};
    std::set<KYNOBJID> seen;
    // Both boxes near the origin lie within the opening; the one at x 10 is far outside the base
    // corners at 2.
    EXPECT_EQ(world->CameraFrustumCollision(pyramid, seen), 2);
    EXPECT_EQ(seen, (std::set<KYNOBJID>{51, 53}));

    // A tetrahedron with its slanted face on x + y + z = 1. The first centre adds up to 0.6 and is
    // inside; the second is 0.5 outside the face at x 0 and reaches in with its radius of 0.6; the
    // third stops at x -1.5.
    const NiPoint3 hull[4] = {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), NiPoint3(0, 0, 1)};
    struct Case
    {
        const char* name;
        NiPoint3 center;
        float radius;
        bool overlaps;
    };
    const Case cases[] = {
        {"inside the hull", NiPoint3(0.2f, 0.2f, 0.2f), 0.05f, true},
        {"reaching into it", NiPoint3(-0.5f, 0.2f, 0.2f), 0.6f, true},
        {"beside it", NiPoint3(-2.0f, 0.2f, 0.2f), 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(world->CheckSphereAgainstBox(hull, c.center, c.radius, 4), c.overlaps) << c.name;
    // The last argument says how many points to read. The sphere covers both of them, and the
    // answer is still no.
    EXPECT_FALSE(world->CheckSphereAgainstBox(hull, NiPoint3(0, 0, 0), 1.0f, 2)) << "two points span no hull";
}

TEST_F(QueriesFixture, FindEmptyLocationFreeScatteredAndBlocked)
{
    // A floor to stand on at y 0 (top), far from the blocked corner.
    AddBody(0, new hkpBoxShape(hkVector4(100.0f, 0.5f, 100.0f), 0.0f), 0.0f, -0.5f, 0.0f, 1);
    NiPoint3 result;
    // The place asked for is tried first, so a free one comes back as it was given.
    ASSERT_TRUE(
        world->findEmptyLocation(NiPoint3(10, 0, 10), 0.5f, 4.0f, result, false, false, 0.0f, 0x40000000u));
    EXPECT_NEAR(result.x, 10.0f, 1e-5f);
    EXPECT_NEAR(result.y, 0.0f, 1e-5f);
    EXPECT_NEAR(result.z, 10.0f, 1e-5f);

    // A fixed seed makes the 20 scattered spots the same in each run.
    KynRandom::Get().Seed(77);
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(world->findEmptyLocation(NiPoint3(10, 0, 10), 0.5f, 4.0f, result, false, true, 0.0f,
                                             0x40000000u));
        // The spread is checked on each axis by itself, so a spot in the corner of the square,
        // more than 4 from the centre, would pass too.
        EXPECT_LE(std::fabs(result.x - 10.0f), 4.0f);
        EXPECT_LE(std::fabs(result.z - 10.0f), 4.0f);
        EXPECT_NEAR(result.y, 0.0f, 1e-5f);
    }

    // A block far larger than the spread: every spot is taken. Each of the 11 passes draws one new spot (two
    // numbers) before giving up.
    AddBody(0, new hkpBoxShape(hkVector4(50.0f, 50.0f, 50.0f), 0.0f), -200.0f, 0.0f, -200.0f, 1);
    KynRandom::Get().Seed(5);
    const NiPoint3 blocked(-200, 1, -200);
    EXPECT_FALSE(world->findEmptyLocation(blocked, 0.5f, 4.0f, result, false, false, 0.0f, 0x40000000u));
    // After a failure the result holds the place asked for and not the last spot tried.
    EXPECT_EQ(result, blocked);
    // The next number drawn shows how far the generator has moved. It must equal the 23rd after
    // the same seed: 11 passes with two draws each, then this one. An extra or a missing draw in
    // the search would shift it.
    const uint32_t next = KynRandom::Get().Draw();
    KynRandom::Get().Seed(5);
    for (int i = 0; i < 22; ++i)
        KynRandom::Get().Draw();
    EXPECT_EQ(KynRandom::Get().Draw(), next);
}

// A ray asked through a memo answers as the same ray cast afresh, to the bit, whatever changed between two
// askings: each change below alters the fresh answer, or is one a memo must not be fooled by.
TEST_F(QueriesFixture, ARememberedRayAnswersAsAFreshOneWhateverChanged)
{
    // The parts of a scene that a change may reach for; they are set anew for each case.
    struct Scene
    {
        hkpRigidBody* box = nullptr;
        hkpRigidBody* terrain = nullptr;
        PeUserData* boxOwner = nullptr;
    };
    struct Case
    {
        const char* what;
        // Over the box (at x 4) or over bare terrain (at x 12).
        float x;
        // Alters the world, the scene or the ray itself between the two askings. Some changes go
        // past the world altogether, such as an edit of the owner's record, so the memo cannot
        // count on being told.
        std::function<void(QueriesFixture&, Scene&, RayAnswer&)> change;
        bool answerChanges;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"nothing", 4.0f, [](QueriesFixture&, Scene&, RayAnswer&) {}, false},
        {"world steps", 4.0f,
         [](QueriesFixture& f, Scene&, RayAnswer&) { f.world->getWorld()->stepDeltaTime(0.1f); }, false},
        {"a body placed anew away from the ray", 4.0f,
         [](QueriesFixture& f, Scene&, RayAnswer&) { f.AddBox(40, 30.0f, 5.0f, 30.0f); }, false},
        {"the box's owner renamed in place", 4.0f,
         [](QueriesFixture&, Scene& s, RayAnswer&) { s.boxOwner->objectID = 32; }, true},
        {"the box's collision info edited to one the ray passes", 4.0f,
         [](QueriesFixture&, Scene& s, RayAnswer&) { s.box->setCollisionFilterInfo(2); }, true},
        {"the box placed higher", 4.0f,
         [](QueriesFixture&, Scene& s, RayAnswer&) { s.box->setPosition(hkVector4(4.0f, 8.0f, 4.0f)); },
         true},
        {"the box given a taller shape", 4.0f,
         [](QueriesFixture&, Scene& s, RayAnswer&)
         {
             // The body holds the new shape from here on, so the local reference is dropped.
             auto* tall = new hkpBoxShape(hkVector4(0.5f, 2.0f, 0.5f));
             s.box->setShape(tall);
             tall->removeReference();
         },
         true},
        {"the box taken out", 4.0f,
         [](QueriesFixture& f, Scene& s, RayAnswer&) { f.world->getWorld()->removeEntity(s.box); }, true},
        {"the box made keyframed and lifted by a step", 4.0f,
         [](QueriesFixture& f, Scene& s, RayAnswer&)
         {
             // A fixed body does not move with its velocity; made keyframed, it rises 10 * 0.1 = 1
             // in the step.
             s.box->setMotionType(hkpMotion::MOTION_KEYFRAMED);
             s.box->setLinearVelocity(hkVector4(0.0f, 10.0f, 0.0f));
             f.world->getWorld()->stepDeltaTime(0.1f);
         },
         true},
        {"the terrain's heights set anew in place", 12.0f,
         [](QueriesFixture& f, Scene&, RayAnswer&)
         {
             // At x 12 the surface was at 1.5 and is now at 3, so the ray must land higher.
             const std::vector<float> higher(25, 3.0f);
             f.world->SetHeightField(0, higher.data(), 0.0f, 0.0f, 5, 5, 4.0f);
         },
         true},
        {"one terrain sample edited within the field's range", 12.0f,
         [](QueriesFixture& f, Scene&, RayAnswer&)
         { f.world->GetHeightFieldSlots()[0].shape->SetHeight(3, 3, 0.5f); },
         true},
        {"the group filter's table edited", 4.0f,
         [](QueriesFixture& f, Scene&, RayAnswer&) { f.world->GetGroupFilter()->DisableGroupPair(1, 7); },
         false},
        {"the ray asked with another collision info", 4.0f,
         [](QueriesFixture&, Scene&, RayAnswer& ray) { ray.info = 2; }, true},
        {"the ray's top one step of a float higher", 4.0f,
         [](QueriesFixture&, Scene&, RayAnswer& ray) { ray.from.y = std::nextafter(ray.from.y, 100.0f); },
         true},
        {"a ray not made of numbers", 4.0f,
         [nan](QueriesFixture&, Scene&, RayAnswer& ray) { ray.to.y = nan; }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs an unchanged world, so the one the test framework set up, or the last
        // case left, is thrown away first.
        TearDown();
        SetUp();
        world->SetHeightFieldCount(1);
        // A terrain of 5 x 5 samples 4 apart, rising along x from 0 to 2 (0.5 a sample).
        std::vector<float> heights(25);
        // The first index runs along x: sample i belongs to column i / 5, so column 3, at x 12,
        // has the height 1.5.
        for (size_t i = 0; i < heights.size(); ++i)
            heights[i] = 0.5f * static_cast<float>(i / 5);
        Scene scene;
        scene.terrain = world->SetHeightField(0, heights.data(), 0.0f, 0.0f, 5, 5, 4.0f);
        ASSERT_NE(scene.terrain, nullptr);
        scene.box = AddBox(31, 4.0f, 6.0f, 4.0f);
        // The fixture keeps the owner records, and the last one belongs to the box just added.
        scene.boxOwner = owners.back().get();

        PeRayMemo memo;
        RayAnswer ray;
        // The point (12, 12) lies right on sample (3, 3), the one that a case edits.
        ray.from = NiPoint3(c.x, 20.0f, 12.0f);
        ray.to = NiPoint3(c.x, -20.0f, 12.0f);
        if (c.x == 4.0f)
        {
            // The box stands at z 4, so rays over it move there with both ends.
            ray.from.z = ray.to.z = 4.0f;
        }
        const RayPair first = CastBoth(*world, ray, memo);
        ASSERT_TRUE(first.fresh.hit);
        ASSERT_TRUE(first.remembered.SameAs(first.fresh));
        EXPECT_TRUE(memo.Holds(ray.from, ray.to, ray.info)) << "found good, the memo holds unasked";
        // Asked again unchanged, the memo answers.
        ASSERT_TRUE(CastBoth(*world, ray, memo).remembered.SameAs(first.fresh));
        c.change(*this, scene, ray);
        // Asked before the next cast, because that cast brings the memo up to date and would hide
        // what it held across the change.
        const bool heldUnasked = memo.Holds(ray.from, ray.to, ray.info);
        const RayPair after = CastBoth(*world, ray, memo);
        EXPECT_TRUE(after.remembered.SameAs(after.fresh));
        // Exactly one of the two may be true. This proves that the change did what the case says;
        // otherwise a memo that never noticed anything could pass.
        EXPECT_NE(after.fresh.SameAs(first.fresh), c.answerChanges);
        // A sender that kept the place of the hit unasked would keep a place that moved.
        const bool placeMoved = after.fresh.hit != first.fresh.hit ||
                                !RayAnswer::Same(after.fresh.point, first.fresh.point) ||
                                !RayAnswer::Same(after.fresh.normal, first.fresh.normal) ||
                                !RayAnswer::Same(after.fresh.fraction, first.fresh.fraction);
        // An answer that differs only in the object id is left out here: the memo may go on
        // holding the place, and the cast just made has already had to give the new id.
        if (placeMoved)
            EXPECT_FALSE(heldUnasked);
        // And once more, from the memo the change left; a ray that is no number is asked each time.
        EXPECT_EQ(memo.Holds(ray.from, ray.to, ray.info), std::isfinite(ray.to.y));
        EXPECT_TRUE(CastBoth(*world, ray, memo).remembered.SameAs(after.fresh));
    }
    // A memo of a world that is gone holds no longer.
    PeRayMemo memo;
    RayAnswer ray;
    ray.from = NiPoint3(4.0f, 20.0f, 4.0f);
    ray.to = NiPoint3(4.0f, -20.0f, 4.0f);
    AddBox(31, 4.0f, 6.0f, 4.0f);
    ASSERT_TRUE(CastBoth(*world, ray, memo).remembered.hit);
    ASSERT_TRUE(memo.Holds(ray.from, ray.to, ray.info));
    // The world is destroyed while the memo lives on, so Holds must find that out without reaching
    // into the old world.
    TearDown();
    EXPECT_FALSE(memo.Holds(ray.from, ray.to, ray.info));
    // The test framework calls TearDown once more after the test, and it should find a world to
    // take down.
    SetUp();
}

// A ray with an end that is not a finite number is refused by every ray query (the kit's walk over a height
// field would never end), and the world logs the first one only.
TEST_F(QueriesFixture, RaysWithEndsNotNumbersAreRefusedAndTheFirstLogged)
{
    world->SetHeightFieldCount(1);
    const std::vector<float> flat(16, 1.0f);
    // Four samples 2 apart span 0 to 6, so the rays at x 3 and z 3 run down onto the field.
    ASSERT_NE(world->SetHeightField(0, flat.data(), 0.0f, 0.0f, 4, 4, 2.0f), nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const NiPoint3 above(3.0f, 10.0f, 3.0f);
    const NiPoint3 below(3.0f, -10.0f, 3.0f);
    // The same ray with finite ends hits, so the refusals below come from the ends and not from
    // the scene.
    ASSERT_TRUE(world->RaycastHit(below, above, kGroundRays));
    KynLogCapture::Get().Clear();
    // Covers a NaN at either end and an infinite end, as a check of one end or for NaN alone would
    // let some through.
    const NiPoint3 ends[][2] = {
        {above, NiPoint3(3.0f, nan, 3.0f)},
        {NiPoint3(nan, 10.0f, 3.0f), below},
        {above, NiPoint3(3.0f, -inf, 3.0f)},
    };
    for (const auto& [from, to] : ends)
    {
        NiPoint3 point, normal;
        float fraction = 0.0f;
        KYNOBJID object = 0;
        uint32_t info = 0;
        EXPECT_FALSE(world->Raycast(to, from, point, normal, fraction, object, info, kGroundRays));
        EXPECT_FALSE(world->RaycastHit(to, from, kGroundRays));
        std::vector<PeRaycastHitRecord> hits;
        EXPECT_FALSE(world->RaycastAll(to, from, hits, kGroundRays));
        EXPECT_TRUE(hits.empty());
    }
    // Three rays through three queries make nine refusals, and the log holds a single line.
    EXPECT_EQ(KynLogCapture::Get().lines.size(), 1u);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"PeGameWorld refused a ray", 3));
    // A refusal must leave the world fit to answer the next good ray.
    EXPECT_TRUE(world->RaycastHit(below, above, kGroundRays));
}
