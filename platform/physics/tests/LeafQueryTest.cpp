#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpCdBodyPairCollector.h"
#include "platform/physics/hkpCdPointCollector.h"
#include "platform/physics/hkpCollidable.h"
#include "platform/physics/hkpCollisionFilter.h"
#include "platform/physics/hkpConvexTransformShape.h"
#include "platform/physics/hkpLinearCastInput.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpMassProperties.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpMoppCode.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpShapeCollection.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpWorld.h"
#include "platform/physics/hkpWorldPostSimulationListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Records what the child hooks are asked and refuses the list children keyed in `refused`.
class ChildFilter : public hkpCollisionFilter
{
public:
    bool isCollisionEnabled(const hkpCollidable&, const hkpCollidable&) const override { return true; }
    bool isCollisionEnabled(const hkpCollidable& a, const hkpShapeCollection&, int32_t key) const override
    {
        childAsked.push_back({a.getParent() != nullptr, a.getShapeKey(), key});
        return true;
    }
    bool isCollisionEnabled(const hkpShapeCollection&, int32_t, const hkpShapeCollection&,
                            int32_t keyB) const override
    {
        return keyB != refused;
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpShapeCollection&, int32_t) const override
    {
        return true;
    }
    bool isCollisionEnabled(const hkpWorldRayCastInput&, const hkpCollidable&) const override { return true; }

    struct Asked
    {
        bool hasParent;
        int32_t ownKey;
        int32_t key;
    };
    mutable std::vector<Asked> childAsked;
    int32_t refused = -1;
};

// A fixed body of three unit boxes (radius 0.0005) at x = 0, 2 and 4, as a tree over a list of convex
// transforms.
hkpRigidBody* ThreeBoxes()
{
    auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0005f);
    const hkpShape* children[3];
    for (int i = 0; i < 3; ++i)
        children[i] = new hkpConvexTransformShape(box, hkTransform(hkRotation(), hkVector4(2.0f * i, 0, 0)));
    auto* list = new hkpListShape(children, 3);
    hkpMoppCode* code = hkpMoppCode::build(list);
    auto* tree = new hkpMoppBvTreeShape(list, code);
    hkpRigidBodyCinfo info;
    info.m_shape = tree;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    auto* body = new hkpRigidBody(info);
    for (const hkpShape* child : children)
        child->removeReference();
    box->removeReference();
    list->removeReference();
    code->removeReference();
    tree->removeReference();
    return body;
}

class LeafQueries : public testing::Test
{
protected:
    LeafQueries()
    {
        world = new hkpWorld(hkpWorldCinfo());
        world->setCollisionFilter(filter, false);
        body = ThreeBoxes();
        world->addEntity(body);
        probeBox = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0005f);
        const hkpShape* one[] = {probeBox};
        probeList = new hkpListShape(one, 1);
    }
    ~LeafQueries() override
    {
        body->removeReference();
        probeList->removeReference();
        probeBox->removeReference();
        world->removeReference();
        filter->removeReference();
    }
    hkTransform At(float x, float y = 0.0f) const { return hkTransform(hkRotation(), hkVector4(x, y, 0)); }

    ChildFilter* filter = new ChildFilter();
    hkpWorld* world;
    hkpRigidBody* body;
    hkpBoxShape* probeBox;
    hkpListShape* probeList;
};

// Each penetrating pair names the child hit on both sides; touching faces and gaps do not count.
TEST_F(LeafQueries, PenetrationsNameTheChildKeysAndIgnoreTouchingFaces)
{
    const hkpCollidable probe(probeList, 0);
    const struct
    {
        float x;
        std::vector<int32_t> keys;
    } rows[] = {{2.0f, {1}}, {2.99f, {1}}, {3.01f, {2}}, {3.0f, {}}, {1.0f, {}}, {5.5f, {}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.x);
        hkpAllCdBodyPairCollector pairs;
        world->getPenetrations(probe, At(row.x), pairs);
        std::vector<int32_t> keys;
        for (const hkpRootCdBodyPair& pair : pairs.getHits())
        {
            EXPECT_EQ(pair.m_rootCollidableA, &probe);
            EXPECT_EQ(pair.m_rootCollidableB, body->getCollidable());
            EXPECT_EQ(pair.m_shapeKeyA, 0);
            EXPECT_EQ(pair.m_shapeA, probeBox);
            const auto* list = static_cast<const hkpShapeCollection*>(
                static_cast<const hkpMoppBvTreeShape*>(body->getShape())->getShapeCollection());
            EXPECT_EQ(pair.m_shapeB, list->getChildShape(pair.m_shapeKeyB));
            keys.push_back(pair.m_shapeKeyB);
        }
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, row.keys);
    }
    // The child pair hook refuses key 1; the collidable hook is handed the probe's child with its key.
    filter->refused = 1;
    filter->childAsked.clear();
    hkpAllCdBodyPairCollector pairs;
    world->getPenetrations(probe, At(2.0f), pairs);
    EXPECT_FALSE(pairs.hasHit());
    ASSERT_FALSE(filter->childAsked.empty());
    EXPECT_TRUE(filter->childAsked[0].hasParent);
    EXPECT_EQ(filter->childAsked[0].ownKey, 0);
}

// A collector that sets its early-out flag gets no more pairs; the body asked about does not meet itself.
TEST_F(LeafQueries, PenetrationsStopAtTheEarlyOutAndSkipTheOwnBody)
{
    class First : public hkpCdBodyPairCollector
    {
    public:
        void addCdBodyPair(const hkpRootCdBodyPair&) override
        {
            ++count;
            m_earlyOut = true;
        }
        int count = 0;
    } first;
    // Wide enough to reach into the first two boxes.
    auto* wide = new hkpBoxShape(hkVector4(1.2f, 0.5f, 0.5f), 0.0f);
    const hkpShape* one[] = {wide};
    auto* list = new hkpListShape(one, 1);
    const hkpCollidable probe(list, 0);
    hkpAllCdBodyPairCollector all;
    world->getPenetrations(probe, At(1.0f), all);
    EXPECT_EQ(all.getHits().size(), 2u);
    world->getPenetrations(probe, At(1.0f), first);
    EXPECT_EQ(first.count, 1);
    list->removeReference();
    wide->removeReference();
    hkpAllCdBodyPairCollector own;
    world->getPenetrations(*body->getCollidable(), body->getTransform(), own);
    EXPECT_FALSE(own.hasHit());
}

// A capsule whose segment lies off its body's origin meets the boxes where its rounded surface is, in the
// shallow contacts its core's distance answers and in the deep ones that need a penetration search.
TEST_F(LeafQueries, ACapsuleOffItsOriginMeetsTheBoxesAtItsSurface)
{
    auto* capsule = new hkpCapsuleShape(hkVector4(1, 0, 0), hkVector4(3, 0, 0), 0.25f);
    const hkpShape* one[] = {capsule};
    auto* list = new hkpListShape(one, 1);
    const hkpCollidable probe(list, 0);
    // The boxes' tops stand at 0.5005: the capsule's lowest points at y - 0.25.
    const struct
    {
        float x, y;
        std::vector<int32_t> keys;
    } rows[] = {{0.0f, 0.74f, {1}}, {0.0f, 0.76f, {}},    {0.0f, 0.2f, {1}},     {-1.25f, 0.7f, {0, 1}},
                {1.25f, 0.7f, {1, 2}}, {-3.76f, 0.0f, {}}, {-3.74f, 0.0f, {0}}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
        hkpAllCdBodyPairCollector pairs;
        world->getPenetrations(probe, At(row.x, row.y), pairs);
        std::vector<int32_t> keys;
        for (const hkpRootCdBodyPair& pair : pairs.getHits())
            keys.push_back(pair.m_shapeKeyB);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, row.keys);
    }
    // Dropped from 3 units up, its bottom (2.75) reaches the middle box's top after 2.2495 of 6 units.
    hkpLinearCastInput input;
    input.m_to.set(0, -3, 0);
    hkpAllCdPointCollector points;
    world->linearCast(probe, At(0, 3), input, points, nullptr);
    ASSERT_TRUE(points.hasHit());
    points.sortHits();
    EXPECT_EQ(points.getHits()[0].m_shapeKeyB, 1);
    EXPECT_NEAR(points.getHits()[0].m_distance, 2.2495f / 6.0f, 0.002f);
    list->removeReference();
    capsule->removeReference();
}

// A sweep names the leaves it meets and hands on only points below the early-out distance.
TEST_F(LeafQueries, LinearCastsNameBothKeys)
{
    const hkpCollidable probe(probeList, 0);
    hkpLinearCastInput input;
    input.m_to.set(-10, 6, 0);
    hkpAllCdPointCollector points;
    world->linearCast(probe, At(10, 6), input, points, nullptr);
    EXPECT_FALSE(points.hasHit());
    input.m_to.set(-10, 0, 0);
    world->linearCast(probe, At(10), input, points, nullptr);
    ASSERT_EQ(points.getHits().size(), 3u);
    points.sortHits();
    EXPECT_EQ(points.getHits()[0].m_shapeKeyB, 2);
    EXPECT_EQ(points.getHits()[0].m_shapeKeyA, 0);
    // The probe's front face (x - 0.5005) meets the last box's back face (4.5005) after 4.999 units of 20.
    EXPECT_NEAR(points.getHits()[0].m_distance, 4.999f / 20.0f, 0.001f);

    class Nearest : public hkpCdPointCollector
    {
    public:
        void addCdPoint(const hkpCdPoint& point) override
        {
            ++count;
            m_earlyOutDistance = point.m_distance;
        }
        int count = 0;
    } nearest;
    world->linearCast(probe, At(10), input, nearest, nullptr);
    EXPECT_GE(nearest.count, 1);
    EXPECT_NEAR(nearest.getEarlyOutDistance(), 4.999f / 20.0f, 0.001f);
}

// Lists and trees of placed boxes and spheres: exact volume with the radius, weighted centre, and the
// parallel-axis inertia.
TEST(MassProperties, ListsOfConvexTransformsAreExact)
{
    auto* box = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
    auto* left = new hkpConvexTransformShape(box, hkTransform(hkRotation(), hkVector4(-1, 0, 0)));
    auto* right = new hkpConvexTransformShape(box, hkTransform(hkRotation(), hkVector4(1, 0, 0)));
    const hkpShape* children[] = {left, right};
    auto* list = new hkpListShape(children, 2);
    const hkpMassProperties two = hkpMassProperties::computeShapeMassProperties(list, 2.0f);
    EXPECT_FLOAT_EQ(two.m_volume, 2.0f);
    EXPECT_EQ(two.m_centerOfMass, hkVector4(0, 0, 0));
    // Each unit cube of mass 1: 1/6 about its own centre, plus 1 x 1^2 off the y and z axes.
    EXPECT_NEAR(two.m_inertiaDiagonal.x, 2.0f / 6.0f, 1e-5f);
    EXPECT_NEAR(two.m_inertiaDiagonal.y, 2.0f / 6.0f + 2.0f, 1e-5f);
    EXPECT_NEAR(two.m_inertiaDiagonal.z, 2.0f / 6.0f + 2.0f, 1e-5f);

    auto* rounded = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(hkpMassProperties::computeShapeMassProperties(rounded, 1.0f).m_volume,
                    1.5f * 1.5f * 1.5f);
    auto* ball = new hkpSphereShape(1.0f);
    EXPECT_NEAR(hkpMassProperties::computeShapeMassProperties(ball, 1.0f).m_volume, 4.18879f, 1e-4f);
    auto* offset = new hkpConvexTransformShape(box, hkTransform(hkRotation(), hkVector4(3, 0, 0)));
    const hkpShape* uneven[] = {left, offset, right};
    auto* three = new hkpListShape(uneven, 3);
    EXPECT_NEAR(hkpMassProperties::computeShapeMassProperties(three, 1.0f).m_centerOfMass.x, 1.0f, 1e-6f);
    for (const hkpShape* shape :
         std::initializer_list<const hkpShape*>{three, offset, ball, rounded, list, left, right, box})
        shape->removeReference();
}

// Batches under one lock, and listeners told after each step.
TEST(WorldAdditions, BatchesAndPostSimulationListeners)
{
    class Listener : public hkpWorldPostSimulationListener
    {
    public:
        void postSimulationCallback(hkpWorld* w) override { steps.push_back(w->getStepCount()); }
        std::vector<uint64_t> steps;
    } listener;
    auto* world = new hkpWorld(hkpWorldCinfo());
    hkpRigidBody* bodies[] = {ThreeBoxes(), ThreeBoxes()};
    world->addEntityBatch(bodies, 2);
    EXPECT_EQ(world->getNumEntities(), 2);
    world->addWorldPostSimulationListener(&listener);
    world->addWorldPostSimulationListener(&listener);
    world->stepDeltaTime(0.1f);
    world->removeWorldPostSimulationListener(&listener);
    world->stepDeltaTime(0.1f);
    EXPECT_EQ(listener.steps, std::vector<uint64_t>{1});
    world->removeEntityBatch(bodies, 2);
    EXPECT_EQ(world->getNumEntities(), 0);
    for (hkpRigidBody* body : bodies)
        body->removeReference();
    world->removeReference();
}

} // namespace

// The world's contact pairs name both leaves of each touching pair once; two fixed bodies hold none, and a
// pair the filter refuses is not listed.
TEST_F(LeafQueries, LeafPairsInContactNameBothKeysOnceAndSkipFixedPairs)
{
    const auto bodyAt = [&](float x, hkpMotion::MotionType motion)
    {
        hkpRigidBodyCinfo info;
        info.m_shape = probeList;
        info.m_position.set(x, 0, 0);
        info.m_motionType = motion;
        info.m_mass = 1.0f;
        auto* added = new hkpRigidBody(info);
        world->addEntity(added);
        added->removeReference();
        return added;
    };
    const struct
    {
        float x;
        hkpMotion::MotionType motion;
        int32_t refused;
        std::vector<int32_t> keys;
    } rows[] = {
        {3.0f, hkpMotion::MOTION_BOX_INERTIA, -1, {1, 2}}, // touching faces of two children
        {2.5f, hkpMotion::MOTION_BOX_INERTIA, -1, {1}},    // inside one
        {6.0f, hkpMotion::MOTION_BOX_INERTIA, -1, {}},     // apart
        {2.5f, hkpMotion::MOTION_FIXED, -1, {}},           // two fixed bodies
        {3.0f, hkpMotion::MOTION_BOX_INERTIA, 0, {}},      // its child refused by the filter
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.x);
        filter->refused = row.refused;
        hkpRigidBody* other = bodyAt(row.x, row.motion);
        std::vector<hkpRootCdBodyPair> pairs;
        world->getLeafPairsInContact(pairs);
        std::vector<int32_t> keys;
        for (const hkpRootCdBodyPair& pair : pairs)
        {
            EXPECT_EQ(pair.m_rootCollidableA, body->getCollidable());
            EXPECT_EQ(pair.m_rootCollidableB, other->getCollidable());
            EXPECT_EQ(pair.m_shapeKeyB, 0);
            keys.push_back(pair.m_shapeKeyA);
        }
        EXPECT_EQ(keys, row.keys);
        world->removeEntity(other);
    }
}
