#include "PhysicsTestInterfaces.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeUserData.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
struct QueriesFixture : ::testing::Test
{
    void SetUp() override
    {
        hkBaseSystem::init([](uint32_t, const char*) {});
        world = std::make_unique<PeGameWorld>();
        world->init(31.36f, 10000.0f);
    }
    void TearDown() override
    {
        for (hkpRigidBody* body : bodies)
        {
            body->removeReference();
        }
        world.reset();
        hkBaseSystem::quit();
    }
    // A fixed unit box of an object (none for 0) at the position.
    void AddBox(KYNOBJID objectID, float x, float y, float z, uint32_t filterInfo = 1)
    {
        hkpBoxShape* shape = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        info.m_collisionFilterInfo = filterInfo;
        info.m_position.set(x, y, z);
        hkpRigidBody* body = new hkpRigidBody(info);
        shape->removeReference();
        owners.push_back(std::make_unique<PeUserData>());
        owners.back()->objectID = objectID;
        body->setUserData(objectID == 0 ? 0 : reinterpret_cast<uintptr_t>(owners.back().get()));
        world->getWorld()->addEntity(body);
        bodies.push_back(body);
    }

    PhysicsNeighbours neighbours;
    std::unique_ptr<PeGameWorld> world;
    std::vector<hkpRigidBody*> bodies;
    std::vector<std::unique_ptr<PeUserData>> owners;
};
} // namespace

TEST_F(QueriesFixture, TheBoxAreaFindsNamedBodiesThatPassTheFilter)
{
    AddBox(11, 3.0f, 100.0f, 0.0f);
    AddBox(12, 5.4f, 100.0f, 0.0f);
    AddBox(13, 9.0f, 100.0f, 0.0f);
    AddBox(0, 1.0f, 100.0f, 0.0f);
    // The one-sided mark keeps a body out of the game's area queries.
    AddBox(14, -2.0f, 100.0f, 0.0f, 0x40000001u);
    std::set<KYNOBJID> found = {99};
    // Bounding boxes count: the box at 5.4 reaches into the cube of half-width 5.
    EXPECT_EQ(world->GetObjectsInArea(NiPoint3(0.0f, 100.0f, 0.0f), 5.0f, found, 0, 0x40000000u), 3);
    EXPECT_EQ(found, (std::set<KYNOBJID>{11, 12, 99}));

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
