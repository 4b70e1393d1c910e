#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpPhantomOverlapListener.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpTriggerVolume.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Words that are equal and non-zero never meet.
class SameWordFilter : public hkpCollisionFilter
{
public:
    bool isCollisionEnabled(const hkpCollidable& a, const hkpCollidable& b) const override
    {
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
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpShapeCollection&, int32_t) const override
    {
        return true;
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpCollidable&) const override { return true; }
};

// Notes each call as "+info" or "-info" (with "!" for a remove of a collidable it had rejected), and
// rejects the words it is told to.
class NotingListener : public hkpPhantomOverlapListener
{
public:
    void collidableAddedCallback(const hkpCollidableAddedEvent& event) override
    {
        const uint32_t info = event.m_collidable->getCollisionFilterInfo();
        calls.push_back("+" + std::to_string(info));
        if (info == reject)
            event.m_collidableAccept = hkpCollidableAccept::HK_COLLIDABLE_REJECT;
    }
    void collidableRemovedCallback(const hkpCollidableRemovedEvent& event) override
    {
        calls.push_back((event.m_collidableWasAdded ? "-" : "!") +
                        std::to_string(event.m_collidable->getCollisionFilterInfo()));
    }

    std::vector<std::string> calls;
    uint32_t reject = 0xffffffff;
};

struct PhantomFixture : ::testing::Test
{
    PhantomFixture()
    {
        auto* filter = new SameWordFilter();
        hkpWorldCinfo info;
        info.setBroadPhaseWorldSize(1000.0f);
        info.m_gravity.set(0, 0, 0);
        info.m_collisionFilter = filter;
        world = new hkpWorld(info);
        filter->removeReference();
        box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
    }
    ~PhantomFixture() override
    {
        box->removeReference();
        world->removeReference();
    }
    hkpRigidBody* Add(const hkVector4& at, uint32_t info)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = box;
        cinfo.m_position = at;
        cinfo.m_collisionFilterInfo = info;
        cinfo.m_motionType = hkpMotion::MOTION_FIXED;
        auto* body = new hkpRigidBody(cinfo);
        world->addEntity(body);
        body->removeReference();
        return body;
    }

    hkpWorld* world = nullptr;
    hkpBoxShape* box = nullptr;
};
} // namespace

TEST_F(PhantomFixture, CachingPhantomListsWhatItOverlapsAndListenersMayReject)
{
    Add(hkVector4(0, 0, 0), 1);
    Add(hkVector4(0.5f, 0, 0), 2);
    Add(hkVector4(0, 0.5f, 0), 5); // the phantom's own word: the filter keeps them apart
    Add(hkVector4(10, 0, 0), 3);
    NotingListener listener;
    listener.reject = 2;
    auto* phantom = new hkpCachingShapePhantom(box, hkTransform::getIdentity(), 5);
    phantom->addPhantomOverlapListener(&listener);
    world->addPhantom(phantom);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"+1", "+2"}));
    ASSERT_EQ(phantom->getOverlappingCollidables().size(), 1u);
    EXPECT_EQ(phantom->getOverlappingCollidables()[0]->getCollisionFilterInfo(), 1u);

    // Moving over the far body: the near ones end (the rejected one marked), the far one begins.
    listener.calls.clear();
    phantom->setPosition(hkVector4(10, 0, 0));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"-1", "!2", "+3"}));
    // The extra tolerance grows the bounds the world tests.
    listener.calls.clear();
    phantom->setPosition(hkVector4(11.5f, 0, 0), 0.6f);
    EXPECT_TRUE(listener.calls.empty());
    phantom->setPosition(hkVector4(11.5f, 0, 0), 0.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"-3"}));

    listener.calls.clear();
    phantom->setPosition(hkVector4(10, 0, 0));
    world->removePhantom(phantom);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"+3", "-3"}));
    EXPECT_EQ(phantom->getWorld(), nullptr);
    phantom->removeReference();
}

TEST_F(PhantomFixture, PhantomsSeeEachOtherAndBodiesThatMoveComeOrGo)
{
    auto* aabb = new hkpAabbPhantom(hkAabb{hkVector4(-1, -1, -1), hkVector4(1, 1, 1)}, 7);
    world->addPhantom(aabb);
    NotingListener listener;
    auto* caching = new hkpCachingShapePhantom(box, hkTransform::getIdentity(), 4);
    caching->addPhantomOverlapListener(&listener);
    world->addPhantom(caching);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"+7"}));
    ASSERT_EQ(aabb->getOverlappingCollidables().size(), 1u);
    EXPECT_EQ(aabb->getOverlappingCollidables()[0], caching->getCollidable());

    // A body arriving and one moving in during a step; a body removed ends its overlaps.
    hkpRigidBody* arriving = Add(hkVector4(0, 0, 0), 1);
    hkpRigidBodyCinfo cinfo;
    cinfo.m_shape = box;
    cinfo.m_position.set(0, 5, 0);
    cinfo.m_linearVelocity.set(0, -60, 0);
    cinfo.m_collisionFilterInfo = 9;
    auto* mover = new hkpRigidBody(cinfo);
    world->addEntity(mover);
    mover->removeReference();
    EXPECT_EQ(aabb->getOverlappingCollidables().size(), 2u);
    world->stepDeltaTime(1.0f / 15.0f);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"+7", "+1", "+9"}));
    world->removeEntity(arriving);
    EXPECT_EQ(listener.calls.back(), "-1");
    EXPECT_EQ(aabb->getOverlappingCollidables().size(), 2u);

    // The phantom that leaves ends its overlaps in the other one too.
    world->removePhantom(caching);
    ASSERT_EQ(aabb->getOverlappingCollidables().size(), 1u);
    EXPECT_EQ(aabb->getOverlappingCollidables()[0]->getCollisionFilterInfo(), 9u);
    caching->removeReference();
    aabb->removeReference();
}

// A step looks at a phantom's overlaps again only once something it could meet changed since its last look:
// each change below between two steps is seen at the next, and a still step after it keeps what it found.
TEST_F(PhantomFixture, AStepSeesEveryChangeOfWhatAPhantomOverlapsAndKeepsTheRestWhileNothingChanged)
{
    auto* phantom = new hkpAabbPhantom(hkAabb{hkVector4(-2, -2, -2), hkVector4(2, 2, 2)}, 7);
    world->addPhantom(phantom);
    hkpRigidBody* body = Add(hkVector4(10, 0, 0), 1);
    struct Case
    {
        const char* change;
        std::function<void()> apply;
        size_t inside;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0},
        {"the body placed inside", [&] { body->setPosition(hkVector4(1, 0, 0)); }, 1},
        {"its collision info edited to the phantom's, which the filter refuses",
         [&] { body->setCollisionFilterInfo(7); }, 0},
        {"edited back", [&] { body->setCollisionFilterInfo(1); }, 1},
        {"the body placed away again", [&] { body->setPosition(hkVector4(0, 10, 0)); }, 0},
        {"a body added inside", [&] { Add(hkVector4(0, 0, 1), 3); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.change);
        c.apply();
        world->stepDeltaTime(1.0f / 60.0f);
        EXPECT_EQ(phantom->getOverlappingCollidables().size(), c.inside);
        world->stepDeltaTime(1.0f / 60.0f);
        EXPECT_EQ(phantom->getOverlappingCollidables().size(), c.inside) << "a still step";
    }
    world->removePhantom(phantom);
    phantom->removeReference();
}

TEST_F(PhantomFixture, RefilteringAPhantomAsksTheFilterAgain)
{
    Add(hkVector4(0, 0, 0), 1);
    NotingListener listener;
    auto* phantom = new hkpCachingShapePhantom(box, hkTransform::getIdentity(), 1);
    phantom->addPhantomOverlapListener(&listener);
    world->addPhantom(phantom);
    EXPECT_TRUE(listener.calls.empty());
    phantom->setCollisionFilterInfo(2);
    EXPECT_TRUE(listener.calls.empty());
    world->updateCollisionFilterOnPhantom(phantom);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"+1"}));
    phantom->removeReference(); // the world still holds it and lets go of it when it goes
}

// After a step a body that rests or moves inside the larger bounds Bullet's broad phase holds for it is
// found through them, yet only where its own bounds reach; one that left them is found where it is now.
TEST_F(PhantomFixture, BodiesAfterAStepAreFoundWhereTheirOwnBoundsReach)
{
    hkpRigidBodyCinfo cinfo;
    cinfo.m_shape = box;
    cinfo.m_motionType = hkpMotion::MOTION_BOX_INERTIA;
    cinfo.m_collisionFilterInfo = 1;
    auto* resting = new hkpRigidBody(cinfo);
    world->addEntity(resting);
    resting->removeReference();
    cinfo.m_position.set(10, 0, 0);
    cinfo.m_linearVelocity.set(60, 0, 0);
    cinfo.m_collisionFilterInfo = 2;
    auto* fast = new hkpRigidBody(cinfo);
    world->addEntity(fast);
    fast->removeReference();
    const auto inBox = [&](float fromX, float toX)
    {
        std::vector<const hkpCollidable*> hits;
        world->queryAabb(hkAabb{hkVector4(fromX, -0.1f, -0.1f), hkVector4(toX, 0.1f, 0.1f)}, hits);
        std::vector<uint32_t> infos;
        for (const hkpCollidable* hit : hits)
            infos.push_back(hit->getCollisionFilterInfo());
        return infos;
    };
    for (int step = 0; step < 3; ++step)
    {
        SCOPED_TRACE(step);
        world->stepDeltaTime(1.0f / 60.0f);
        hkAabb bounds;
        resting->getAabb(bounds);
        EXPECT_EQ(inBox(bounds.m_max.x + 0.005f, bounds.m_max.x + 0.01f), std::vector<uint32_t>{});
        EXPECT_EQ(inBox(bounds.m_max.x - 0.01f, bounds.m_max.x + 0.01f), std::vector<uint32_t>{1});
        const float x = fast->getPosition().x;
        EXPECT_EQ(inBox(x - 0.1f, x + 0.1f), std::vector<uint32_t>{2});
        EXPECT_EQ(inBox(x - 1.6f, x - 0.6f), std::vector<uint32_t>{});
    }
}

// Notes "+info" as a body enters and "-info" as one leaves.
class NotingTrigger : public hkpTriggerVolume
{
public:
    using hkpTriggerVolume::hkpTriggerVolume;
    void enterEvent(hkpRigidBody* body) override
    {
        calls.push_back("+" + std::to_string(body->getCollidable()->getCollisionFilterInfo()));
    }
    void leaveEvent(hkpRigidBody* body) override
    {
        calls.push_back("-" + std::to_string(body->getCollidable()->getCollisionFilterInfo()));
    }
    std::vector<std::string> calls;
};

// The bounds the phantoms test bodies against are kept as bodies come and go: a body leaving from the middle
// of the list takes its own bounds with it and the later bodies keep theirs; a body coming is seen where it
// is, and a body coming after one placed by hand brings the phantoms up to date with both.
TEST_F(PhantomFixture, BoundsKeptAsBodiesComeAndGoBelongToTheirBodies)
{
    auto* phantom = new hkpSimpleShapePhantom(box, hkTransform::getIdentity(), 4);
    world->addPhantom(phantom);
    const auto inside = [&]
    {
        std::vector<uint32_t> infos;
        for (const hkpCollidable* collidable : phantom->getOverlappingCollidables())
            infos.push_back(collidable->getCollisionFilterInfo());
        std::sort(infos.begin(), infos.end());
        return infos;
    };
    hkpRigidBody* first = Add(hkVector4(0, 0, 0), 1);
    Add(hkVector4(10, 0, 0), 2);
    Add(hkVector4(20, 0, 0), 3);
    EXPECT_EQ(inside(), std::vector<uint32_t>{1});
    world->removeEntity(first);
    EXPECT_EQ(inside(), std::vector<uint32_t>{});
    phantom->setPosition(hkVector4(10, 0, 0));
    EXPECT_EQ(inside(), std::vector<uint32_t>{2});
    phantom->setPosition(hkVector4(20, 0, 0));
    EXPECT_EQ(inside(), std::vector<uint32_t>{3});
    Add(hkVector4(20.5f, 0, 0), 5);
    Add(hkVector4(0, 0, 0), 6);
    EXPECT_EQ(inside(), (std::vector<uint32_t>{3, 5}));
    phantom->setPosition(hkVector4(0, 0, 0));
    EXPECT_EQ(inside(), std::vector<uint32_t>{6});

    // A body placed by hand between steps is seen when the next body comes, as is the new body itself.
    hkpRigidBody* placed = Add(hkVector4(30, 0, 0), 7);
    placed->setPosition(hkVector4(0.5f, 0, 0));
    EXPECT_EQ(inside(), std::vector<uint32_t>{6});
    Add(hkVector4(40, 0, 0), 10);
    EXPECT_EQ(inside(), (std::vector<uint32_t>{6, 7}));
    Add(hkVector4(-0.5f, 0, 0), 11);
    EXPECT_EQ(inside(), (std::vector<uint32_t>{6, 7, 11}));
    world->removePhantom(phantom);
    phantom->removeReference();
}

// A trigger volume made for a body already in the world sees the bodies that come into it from then on, and
// one that is gone sees nothing more; the body list's order decides which trigger hears first.
TEST_F(PhantomFixture, TriggerVolumesMadeOrEndedInTheWorldAreHeardFromThen)
{
    hkpRigidBody* near = Add(hkVector4(0, 0, 0), 1);
    hkpRigidBody* triggerA = Add(hkVector4(0.5f, 0, 0), 8);
    hkpRigidBody* triggerB = Add(hkVector4(0.25f, 0, 0), 9);
    std::vector<std::string> heard;
    struct OrderedTrigger : NotingTrigger
    {
        OrderedTrigger(hkpRigidBody* body, std::vector<std::string>& heard, const char* name)
            : NotingTrigger(body), heard(heard), name(name)
        {
        }
        void enterEvent(hkpRigidBody* body) override
        {
            NotingTrigger::enterEvent(body);
            heard.push_back(name + calls.back());
        }
        std::vector<std::string>& heard;
        std::string name;
    };
    // Made in the opposite order of their bodies.
    auto* volumeB = new OrderedTrigger(triggerB, heard, "B");
    auto* volumeA = new OrderedTrigger(triggerA, heard, "A");
    Add(hkVector4(0.1f, 0, 0), 2);
    EXPECT_EQ(volumeA->calls, (std::vector<std::string>{"+1", "+9", "+2"}));
    EXPECT_EQ(volumeB->calls, (std::vector<std::string>{"+1", "+8", "+2"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"A+1", "A+9", "A+2", "B+1", "B+8", "B+2"}));
    world->removeEntity(near);
    EXPECT_EQ(volumeA->calls.back(), "-1");
    EXPECT_EQ(volumeB->calls.back(), "-1");

    // Ended: the body stays in the world, the volume hears nothing and nothing asks for it.
    volumeB->removeReference();
    Add(hkVector4(0.2f, 0, 0), 3);
    EXPECT_EQ(volumeA->calls.back(), "+3");
    world->stepDeltaTime(1.0f / 60.0f);
    world->removeEntity(triggerA);
    EXPECT_EQ(volumeA->calls, (std::vector<std::string>{"+1", "+9", "+2", "-1", "+3", "-9", "-2", "-3"}));
    volumeA->removeReference();
}

// Body bounds are found once and kept between moves; each way a body changes place or size between steps
// reaches the phantom's next look.
TEST_F(PhantomFixture, BodiesPlacedOrReshapedBetweenStepsAreSeenWhereTheyAreNow)
{
    hkpRigidBody* body = Add(hkVector4(10, 0, 0), 1);
    auto* phantom = new hkpSimpleShapePhantom(box, hkTransform::getIdentity(), 4);
    world->addPhantom(phantom);
    const auto inside = [&] { return phantom->getOverlappingCollidables().size(); };
    EXPECT_EQ(inside(), 0u);
    struct Case
    {
        const char* how;
        std::function<void()> change;
        size_t inside;
    };
    auto* big = new hkpBoxShape(hkVector4(10, 0.5f, 0.5f), 0.0f);
    const Case cases[] = {
        {"position", [&] { body->setPosition(hkVector4(0.5f, 0, 0)); }, 1},
        {"transform",
         [&] { body->setTransform(hkTransform(hkRotation::getIdentity(), hkVector4(0, 10, 0))); }, 0},
        {"shape", [&] { body->setShape(big); }, 0},
        {"rotation", [&] { body->setRotation(hkQuaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f)); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.how);
        c.change();
        phantom->setPosition(hkVector4(0, 0, 0));
        EXPECT_EQ(inside(), c.inside);
    }
    big->removeReference();
    world->removePhantom(phantom);
    phantom->removeReference();
}

// Bullet's broad phase hears of a body placed between steps only at its next step; phantoms, point, box and
// cast queries find the body where it is now, and still meet bodies in the order of the body list.
TEST_F(PhantomFixture, BodiesPlacedBetweenStepsAreFoundThereByPhantomsAndPointQueries)
{
    hkpRigidBody* placed = Add(hkVector4(10, 0, 0), 1);
    Add(hkVector4(0.5f, 0, 0), 2);
    NotingListener listener;
    auto* phantom =
        new hkpCachingShapePhantom(box, hkTransform(hkRotation::getIdentity(), hkVector4(-20, 0, 0)), 4);
    phantom->addPhantomOverlapListener(&listener);
    world->addPhantom(phantom);
    const auto closest = [&](const hkVector4& at)
    {
        hkpAllCdPointCollector points;
        world->getClosestPoints(*phantom, hkTransform(hkRotation::getIdentity(), at), 0.1f, points, false);
        std::vector<uint32_t> infos;
        for (const hkpCdPoint& point : points.getHits())
            infos.push_back(point.m_rootCollidableB->getCollisionFilterInfo());
        return infos;
    };

    const auto inBox = [&](const hkVector4& at)
    {
        std::vector<const hkpCollidable*> hits;
        const hkVector4 reach(0.2f, 0.2f, 0.2f);
        world->queryAabb(hkAabb{at - reach, at + reach}, hits);
        std::vector<uint32_t> infos;
        for (const hkpCollidable* hit : hits)
            infos.push_back(hit->getCollisionFilterInfo());
        return infos;
    };

    // The phantom swept down through y = 0 at x = at.
    const auto swept = [&](float at)
    {
        hkpAllCdPointCollector hits;
        world->linearCast(*phantom, hkTransform(hkRotation::getIdentity(), hkVector4(at, 5, 0)),
                          hkVector4(at, -5, 0), 0.0f, hits, nullptr, false);
        std::vector<uint32_t> infos;
        for (const hkpCdPoint& point : hits.getHits())
            infos.push_back(point.m_rootCollidableB->getCollisionFilterInfo());
        std::sort(infos.begin(), infos.end());
        return infos;
    };

    placed->setPosition(hkVector4(0, 0, 0));
    EXPECT_EQ(swept(0), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(swept(10), std::vector<uint32_t>{});
    EXPECT_EQ(inBox(hkVector4(0, 0, 0)), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(inBox(hkVector4(10, 0, 0)), std::vector<uint32_t>{});
    EXPECT_EQ(closest(hkVector4(0, 0, 0)), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(closest(hkVector4(10, 0, 0)), std::vector<uint32_t>{});
    phantom->setPosition(hkVector4(0, 0, 0));
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"+1", "+2"}));

    // Once Bullet has stepped it knows the place; the next move is again ahead of it.
    world->stepDeltaTime(1.0f / 60.0f);
    placed->setTransform(hkTransform(hkRotation::getIdentity(), hkVector4(30, 0, 0)));
    phantom->setPosition(hkVector4(0, 0, 0));
    EXPECT_EQ(listener.calls.back(), "-1");
    EXPECT_EQ(closest(hkVector4(30, 0, 0)), std::vector<uint32_t>{1});
    EXPECT_EQ(closest(hkVector4(0, 0, 0)), std::vector<uint32_t>{2});
    EXPECT_EQ(inBox(hkVector4(30, 0, 0)), std::vector<uint32_t>{1});
    EXPECT_EQ(inBox(hkVector4(0, 0, 0)), (std::vector<uint32_t>{2, 4}));
    EXPECT_EQ(swept(30), std::vector<uint32_t>{1});
    EXPECT_EQ(swept(0), std::vector<uint32_t>{2});

    world->removePhantom(phantom);
    phantom->removeReference();
}

TEST_F(PhantomFixture, MovingPhantomsMeetOnlyTheirNeighboursWhereverTheyGo)
{
    // A row of phantoms, one every 2 units, and one more that walks along it, jumps and comes back.
    std::vector<hkpAabbPhantom*> row;
    for (int i = 0; i < 20; ++i)
    {
        const float x = 2.0f * float(i);
        row.push_back(new hkpAabbPhantom(hkAabb{hkVector4(x - 0.6f, 0, 0), hkVector4(x + 0.6f, 1, 1)},
                                         uint32_t(10 + i)));
        world->addPhantom(row.back());
    }
    NotingListener listener;
    auto* walker = new hkpAabbPhantom(hkAabb{hkVector4(-9, 0, 0), hkVector4(-8, 1, 1)}, 0);
    world->addPhantom(walker);
    std::vector<hkpAabbPhantom*> all = row;
    all.push_back(walker);
    const auto bounds = [](const hkpPhantom* phantom)
    {
        hkAabb box;
        phantom->getAabb(box);
        return box;
    };
    const auto expectListsAsBounds = [&](const std::string& where)
    {
        for (hkpAabbPhantom* phantom : all)
        {
            std::vector<const hkpCollidable*> expected;
            for (hkpAabbPhantom* other : all)
            {
                if (other != phantom && bounds(other).overlaps(bounds(phantom)))
                    expected.push_back(other->getCollidable());
            }
            std::vector<const hkpCollidable*> listed = phantom->getBroadPhaseOverlaps();
            std::sort(listed.begin(), listed.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(listed, expected) << where << ", phantom " << phantom->getCollisionFilterInfo();
        }
    };
    expectListsAsBounds("at the start");
    for (float x = -3.0f; x < 42.0f; x += 0.7f)
    {
        walker->setAabb(hkAabb{hkVector4(x, 0, 0), hkVector4(x + 1.5f, 1, 1)});
        expectListsAsBounds("walking at " + std::to_string(x));
    }
    // A jump over most of the row, then bounds that are not a number: they meet nothing, and the row still
    // finds itself as its phantoms move.
    walker->setAabb(hkAabb{hkVector4(3, 0, 0), hkVector4(9, 1, 1)});
    expectListsAsBounds("after the jump");
    // Overlaps begin in the order of the phantom list, whatever the order in which they are found.
    listener.calls.clear();
    auto* wide = new hkpBoxShape(hkVector4(3, 0.5f, 0.5f), 0.0f);
    auto* caching = new hkpCachingShapePhantom(
        wide, hkTransform(hkQuaternion::getIdentity(), hkVector4(6, 0.5f, 0.5f)), 0);
    caching->addPhantomOverlapListener(&listener);
    world->addPhantom(caching);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"+12", "+13", "+14", "+0"}));
    world->removePhantom(caching);
    caching->removeReference();
    wide->removeReference();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    walker->setAabb(hkAabb{hkVector4(nan, 0, 0), hkVector4(nan, 1, 1)});
    EXPECT_TRUE(walker->getBroadPhaseOverlaps().empty());
    row[5]->setAabb(hkAabb{hkVector4(11.5f, 0, 0), hkVector4(12.5f, 1, 1)});
    row[7]->setAabb(hkAabb{hkVector4(21.5f, 0, 0), hkVector4(22.5f, 1, 1)});
    expectListsAsBounds("with bounds that are not a number");
    walker->setAabb(hkAabb{hkVector4(20, 0, 0), hkVector4(22, 1, 1)});
    expectListsAsBounds("back from bounds that are not a number");

    for (hkpAabbPhantom* phantom : all)
    {
        world->removePhantom(phantom);
        phantom->removeReference();
    }
}
