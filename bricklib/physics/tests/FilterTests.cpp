/*
 * Feeds hand-made kit objects to the two collision filters and to the collectors, without running
 * a simulation. Filters decide from a body's info word and record, or from the records on child
 * shapes, whether two things may meet; collectors then decide which of the reported pairs and
 * points count as hits. The fixture builds the bodies, shapes and records that these decisions
 * read. Filter state such as partners, ids and switches lives in the two elements, so a test that
 * goes through several cases has to reset it between them.
 */
#include "PhysicsTestKit.h"

#include "bricklib/BRIKCollector.h"
#include "bricklib/CastCdPointCollector.h"
#include "bricklib/TerrainCastSceneCollector.h"
#include "bricklib/TerrainZeroCastSceneCollector.h"

#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpShapePhantom.h"
#include "platform/physics/hkpWorldRayCastInput.h"

#include <gtest/gtest.h>

namespace
{

using namespace BRIK;
using namespace BRIK::PhysicsTesting;

// Kit objects as the scene sees them: bodies with a filter info word and a body record, and a list whose
// two children carry solid records of two elements.
class FilterRules : public testing::Test
{
protected:
    // Child 0 of the list carries the solid record of a, and child 1 that of b. The tests rely on
    // these indices when they pass the list with a child number.
    FilterRules()
    {
        a = world.BoxPrimitive(Vector3(0.5f, 0.5f, 0.5f));
        b = world.BoxPrimitive(Vector3(0.5f, 0.5f, 0.5f));
        childA = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
        childB = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f));
        a->GetGeometry(0).AttachTo(childA);
        b->GetGeometry(0).AttachTo(childB);
        const hkpShape* children[] = {childA, childB};
        list = new hkpListShape(children, 2);
    }
    // Runs before the members are destroyed, so the bodies are released while the records attached
    // to them still exist. The shapes follow, each giving up the reference from its creation.
    ~FilterRules() override
    {
        for (hkpRigidBody* body : bodies)
            body->removeReference();
        list->removeReference();
        childA->removeReference();
        childB->removeReference();
    }
    // A body of the given info word and record kind (0: none).
    const hkpCollidable& Body(uint32_t info, int32_t kind)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = childA;
        cinfo.m_collisionFilterInfo = info;
        auto* body = new hkpRigidBody(cinfo);
        // Made even for kind 0, where it stays unattached. Records are held by pointer, so an
        // attached one keeps its address when the vector grows.
        records.push_back(std::make_unique<HavokRigidBodyUserData>(kind));
        if (kind != 0)
            records.back()->AttachTo(body);
        bodies.push_back(body);
        return *body->getCollidable();
    }

    BrickWorld world;
    HavokPhysicsPrimitiveElement* a;
    HavokPhysicsPrimitiveElement* b;
    hkpBoxShape* childA;
    hkpBoxShape* childB;
    hkpListShape* list;
    std::vector<hkpRigidBody*> bodies;
    std::vector<std::unique_ptr<HavokRigidBodyUserData>> records;
    // Despite its name this is the scene's collision filter, not a scene; the next member is the
    // filter used for terrain queries.
    HavokPhysicsScene::MyCollisionFilter scene;
    HavokPhysicsScene::TerrainCollisionFilter terrain;
};

TEST_F(FilterRules, RuleAKeepsNothingAndFenderPairsApart)
{
    // An info word of 2 on either side keeps the pair apart. A 1 does so only against another 1,
    // so 1 with 0 still meets. The record kind is the same in all rows and leaves the info word to
    // decide.
    const struct
    {
        uint32_t infoA, infoB;
        bool enabled;
    } rows[] = {{0, 0, true}, {2, 0, false}, {0, 2, false}, {1, 1, false}, {1, 0, true}, {0, 1, true}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(testing::Message() << row.infoA << " " << row.infoB);
        EXPECT_EQ(scene.isCollisionEnabled(Body(row.infoA, 1), Body(row.infoB, 1)), row.enabled);
    }
}

TEST_F(FilterRules, RuleBAsksTheFilterDataOnlyOfAChildWithBothSwitchesOn)
{
    EXPECT_TRUE(scene.isCollisionEnabled(Body(0, 1), *list, 1));
    EXPECT_FALSE(scene.isCollisionEnabled(Body(1, 3), *list, 1));
    const hkpCollidable& parent = Body(0, 1);
    // Has a parent body and the shape of a, so the solid record of a can be found and compared
    // with that of list child 1.
    const hkpCollidable child(&parent, 0, childA);
    EXPECT_TRUE(scene.isCollisionEnabled(child, *list, 1));
    a->AddIgnoredPartner(b);
    EXPECT_FALSE(scene.isCollisionEnabled(child, *list, 1));
    // With one switch off the filter data is not consulted, so the pair is enabled again although
    // the two are still partners. Between two list children the same switch disables the pair.
    b->SetCollisionEnabled(0, false);
    EXPECT_TRUE(scene.isCollisionEnabled(child, *list, 1));
}

TEST_F(FilterRules, RuleCNeedsBothSwitchesAndTheFilterData)
{
    const struct
    {
        const char* what;
        bool partners, switchA, switchB, enabled;
    } rows[] = {{"free", false, true, true, true},
                {"partners", true, true, true, false},
                {"first off", false, false, true, false},
                {"second off", false, true, false, false}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        if (row.partners)
            a->AddIgnoredPartner(b);
        a->SetCollisionEnabled(0, row.switchA);
        b->SetCollisionEnabled(0, row.switchB);
        EXPECT_EQ(scene.isCollisionEnabled(*list, 0, *list, 1), row.enabled);
        // Undoes the partnership for the next row; in rows that never made one the call changes
        // nothing.
        a->RemoveIgnoredPartner(b);
    }
    // Ignored ids are asked from the first side.
    const uint32_t ignored[] = {5};
    a->SetCollisionIds(1, ignored, 1);
    b->SetCollisionIds(5, nullptr, 0);
    // The last row left the switch of b off, which would hide the effect of the ids.
    a->SetCollisionEnabled(0, true);
    b->SetCollisionEnabled(0, true);
    // Element a comes first and ignores id 5, which is b. With the order swapped, b is asked, and
    // it ignores nothing.
    EXPECT_FALSE(scene.isCollisionEnabled(*list, 0, *list, 1));
    EXPECT_TRUE(scene.isCollisionEnabled(*list, 1, *list, 0));
}

TEST_F(FilterRules, RulesTAndRMeetOnlyTheTerrain)
{
    // A collidable with no body behind it, standing for the probe. The terrain filter wants such a
    // probe on one side, in either order, and a terrain body on the other.
    const hkpCollidable temporary(list, 0);
    const struct
    {
        const char* what;
        const hkpCollidable& a;
        const hkpCollidable& b;
        bool enabled;
    } rows[] = {
        {"probe against terrain", temporary, Body(0, HavokRigidBodyUserData::kTerrain), true},
        {"probe against brick", temporary, Body(0, HavokRigidBodyUserData::kRigidElement), false},
        {"probe against environment", temporary, Body(0, HavokRigidBodyUserData::kEnvironment), false},
        {"terrain that collides with nothing", temporary, Body(2, HavokRigidBodyUserData::kTerrain), false},
        {"terrain first", Body(0, HavokRigidBodyUserData::kTerrain), temporary, true},
        {"no body at all", temporary, temporary, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(terrain.isCollisionEnabled(row.a, row.b), row.enabled);
    }
    const hkpWorldRayCastInput ray;
    EXPECT_TRUE(terrain.isCollisionEnabled(ray, Body(0, HavokRigidBodyUserData::kTerrain)));
    EXPECT_FALSE(terrain.isCollisionEnabled(ray, Body(2, HavokRigidBodyUserData::kTerrain)));
    EXPECT_FALSE(terrain.isCollisionEnabled(ray, Body(0, HavokRigidBodyUserData::kEnvironment)));
    // Kind 0 means a body without a record, which is not taken for terrain.
    EXPECT_FALSE(terrain.isCollisionEnabled(ray, Body(0, 0)));
    // The scene's own filter lets the ray through even where the info word is 2 and the body is
    // not terrain.
    EXPECT_TRUE(scene.isCollisionEnabled(ray, Body(2, HavokRigidBodyUserData::kEnvironment)));
    EXPECT_TRUE(terrain.isCollisionEnabled(temporary, *list, 0));
    EXPECT_TRUE(terrain.isCollisionEnabled(*list, 0, *list, 1));
}

// The collectors' own rules, fed pairs and points by hand.
TEST_F(FilterRules, CollectorsCountTerrainAlwaysAndCastsOnlyOtherBricks)
{
    HavokShapeCollisionFilterUserData none;
    HavokShapeUserData terrainData(HavokShapeUserData::kTerrain, &none);
    hkpBoxShape* ground = new hkpBoxShape(hkVector4(5, 1, 5));
    terrainData.AttachTo(ground);
    // Returning true excuses a pair, so here brick against brick is never a hit.
    RecordingCallback excuseAll([](const RecordingCallback::Pair&) { return true; });

    BRIKCollector excused(&excuseAll);
    hkpRootCdBodyPair bricks;
    bricks.m_shapeA = childA;
    bricks.m_shapeB = childB;
    excused.addCdBodyPair(bricks);
    EXPECT_FALSE(excused.HasHit());
    ASSERT_EQ(excuseAll.pairs.size(), 1u);
    EXPECT_EQ(excuseAll.pairs[0].a, a);
    EXPECT_EQ(excuseAll.pairs[0].b, b);
    // Terrain counts even though the callback excuses everything, and the first hit is enough to
    // ask for an early out.
    hkpRootCdBodyPair onGround = bricks;
    onGround.m_shapeB = ground;
    excused.addCdBodyPair(onGround);
    EXPECT_TRUE(excused.HasHit());
    EXPECT_TRUE(excused.getEarlyOut());

    BRIKCollector plain(nullptr);
    plain.addCdBodyPair(bricks);
    EXPECT_TRUE(plain.HasHit());

    RecordingCallback countAll;
    // Built for element a, so a point against the ground or against a itself is passed over
    // without asking the callback. Only the point against b becomes a hit.
    CastCdPointCollector cast(&countAll, a);
    hkpCdPoint point;
    point.m_shapeA = childA;
    point.m_shapeB = ground;
    cast.addCdPoint(point);
    point.m_shapeB = childA;
    cast.addCdPoint(point);
    EXPECT_FALSE(cast.HasHit());
    EXPECT_TRUE(countAll.pairs.empty());
    point.m_shapeB = childB;
    cast.addCdPoint(point);
    EXPECT_TRUE(cast.HasHit());
    EXPECT_EQ(cast.getEarlyOutDistance(), 0.0f);

    TerrainCastSceneCollector closest;
    const float fractions[] = {0.5f, 0.25f, 0.25f, 0.75f};
    for (int i = 0; i < 4; ++i)
    {
        point.m_distance = fractions[i];
        // The x position records the index of each point, so the closest point tells which of the
        // two entries with 0.25 was kept: index 1, not 2.
        point.m_position.set(static_cast<float>(i), 0, 0);
        closest.addCdPoint(point);
    }
    EXPECT_TRUE(closest.HasHit());
    EXPECT_EQ(closest.GetClosestFraction(), 0.25f);
    // The first of the two equal fractions stays.
    EXPECT_EQ(closest.GetClosestPoint().m_position.x, 1.0f);

    TerrainZeroCastSceneCollector zero;
    zero.addCdBodyPair(onGround);
    EXPECT_TRUE(zero.HasHit());
    EXPECT_TRUE(zero.getEarlyOut());
    // Released while terrainData is still in scope, as the record is attached to this shape.
    ground->removeReference();
}

} // namespace
