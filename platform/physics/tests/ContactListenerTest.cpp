#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpCollisionListener.h"
#include "platform/physics/hkpContactPointProperties.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Gives each new point the next number, notes what it was told and, when asked, disables every point.
class NumberingListener : public hkpCollisionListener
{
public:
    void contactPointAddedCallback(hkpContactPointAddedEvent& event) override
    {
        hkpContactPointProperties& properties = *event.m_contactPointProperties;
        if (properties.getUserData() == 0)
            properties.setUserData(++last);
        added.push_back(properties.getUserData());
        lastAdded = event;
        lastPoint = *event.m_contactPoint;
        if (disable)
            properties.m_flags |= hkpContactPointProperties::CONTACT_IS_DISABLED;
    }
    void contactPointRemovedCallback(hkpContactPointRemovedEvent& event) override
    {
        removed.push_back(event.m_contactPointProperties->getUserData());
        EXPECT_EQ(event.m_bodyA, lastAdded.m_bodyA);
    }

    uint32_t last = 0;
    bool disable = false;
    std::vector<uint32_t> added;
    std::vector<uint32_t> removed;
    hkpContactPointAddedEvent lastAdded;
    hkContactPoint lastPoint;
};

struct ContactFixture : ::testing::Test
{
    ContactFixture()
    {
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(1000.0f);
        info.m_gravity.set(0, -10, 0);
        world = new hkpWorld(info);
        box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
        floor =
            Add(hkVector4(0, -0.5f, 0), hkpMotion::MOTION_FIXED, new hkpBoxShape(hkVector4(5, 0.5f, 5), 0));
    }
    ~ContactFixture() override
    {
        box->removeReference();
        world->removeReference();
    }
    // Takes over the shape reference when one is given.
    hkpRigidBody* Add(const hkVector4& at, hkpMotion::MotionType motion, hkpBoxShape* own = nullptr)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = own != nullptr ? own : box;
        cinfo.m_position = at;
        cinfo.m_motionType = motion;
        auto* body = new hkpRigidBody(cinfo);
        if (own != nullptr)
            own->removeReference();
        world->addEntity(body);
        body->removeReference();
        return body;
    }
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i)
            world->stepDeltaTime(1.0f / 60.0f);
    }

    hkpWorld* world = nullptr;
    hkpBoxShape* box = nullptr;
    hkpRigidBody* floor = nullptr;
};
} // namespace

TEST_F(ContactFixture, PointsOfAListenedBodyComeOnceWithTheirPropertiesAndGoWithThem)
{
    hkpRigidBody* falling = Add(hkVector4(0, 1.0f, 0), hkpMotion::MOTION_DYNAMIC);
    NumberingListener listener;
    falling->addCollisionListener(&listener);
    falling->addCollisionListener(&listener);
    EXPECT_EQ(falling->getCollisionListeners().size(), 1u);
    Steps(60);
    // Resting on the floor: its corners touch, each point told once however often Bullet refreshed it.
    ASSERT_GE(listener.added.size(), 1u);
    EXPECT_EQ(listener.added.size(), size_t(listener.last));
    EXPECT_NEAR(falling->getPosition().y, 0.5f, 0.05f);
    EXPECT_EQ(listener.lastAdded.m_bodyA, falling->getCollidable());
    EXPECT_EQ(listener.lastAdded.m_bodyB, floor->getCollidable());
    // The normal points from the floor toward the listened body; the point lies on the floor.
    EXPECT_NEAR(listener.lastPoint.m_normal.y, 1.0f, 1e-4f);
    EXPECT_NEAR(listener.lastPoint.m_position.y, 0.0f, 0.05f);
    // Bullet drops and finds points as the box settles; only numbered points go.
    for (uint32_t id : listener.removed)
        EXPECT_TRUE(id >= 1 && id <= listener.last) << id;

    // Lifted away, every point goes with the number it came with.
    falling->setPosition(hkVector4(0, 10, 0));
    Steps(1);
    std::vector<uint32_t> sorted = listener.removed;
    std::sort(sorted.begin(), sorted.end());
    std::vector<uint32_t> all;
    for (uint32_t id = 1; id <= listener.last; ++id)
        all.push_back(id);
    // Each point went once, whether while the box settled or as it was lifted.
    EXPECT_EQ(sorted, all);

    // Without a listener nothing more is told.
    falling->removeCollisionListener(&listener);
    const size_t told = listener.added.size();
    falling->setPosition(hkVector4(0, 0.5f, 0));
    Steps(5);
    EXPECT_EQ(listener.added.size(), told);
}

TEST_F(ContactFixture, ClosingSpeedAndTheOtherBodysView)
{
    hkpRigidBody* falling = Add(hkVector4(0, 0.5f, 0), hkpMotion::MOTION_DYNAMIC);
    falling->setLinearVelocity(hkVector4(0, -3, 0));
    NumberingListener onFloor;
    floor->addCollisionListener(&onFloor);
    Steps(1);
    ASSERT_FALSE(onFloor.added.empty());
    EXPECT_EQ(onFloor.lastAdded.m_bodyA, floor->getCollidable());
    EXPECT_EQ(onFloor.lastAdded.m_bodyB, falling->getCollidable());
    EXPECT_NEAR(onFloor.lastPoint.m_normal.y, -1.0f, 1e-4f);
    // Closing at about 3 (a step of gravity more), seen alike from either side.
    EXPECT_LT(onFloor.lastAdded.m_projectedVelocity, -2.9f);
    EXPECT_GT(onFloor.lastAdded.m_projectedVelocity, -3.3f);
    floor->removeCollisionListener(&onFloor);
}

TEST_F(ContactFixture, ADisabledContactGetsNoResponse)
{
    hkpRigidBody* falling = Add(hkVector4(0, 1.0f, 0), hkpMotion::MOTION_DYNAMIC);
    NumberingListener listener;
    listener.disable = true;
    falling->addCollisionListener(&listener);
    Steps(60);
    EXPECT_FALSE(listener.added.empty());
    EXPECT_LT(falling->getPosition().y, -1.0f);
    falling->removeCollisionListener(&listener);
}
