/*
 * Builds simple physics components from template rows and configurations and checks what they make
 * of them: paths, sizes, a primitive body built at once, or a request for a file. For a file the
 * case plays the resource manager: it reads the noted requests, makes a body and sends it back
 * with HKXLoaded, after which the component places it and tells its object that the physics is
 * ready. Later cases reload the template or feed a replica stream and look at the body that
 * results.
 */
#include "SimplePhysWorld.h"

#include "gamemessages/BitStream.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeLadderListener.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeRigidBodyCache.h"
#include "kynphysics/testing/PhysicsWorldAnswer.h"
#include "platform/physics/hkStreamWriter.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include "gamemessages/HKXLoaded.h"
#include "gamemessages/PhysicsComponentReady.h"
#include "kynlevel/LevelMsg7178.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Listened for by its address; its arrivals are counted under the name "got366".
const PhysicsComponentReady kPhysicsComponentReady;

class SimplePhysLoadingTest : public SimplePhysWorld
{
};

TEST_F(SimplePhysLoadingTest, PathsAreCompletedUnlessTheConfigurationNamesTheFile)
{
    // The first row shows the template's way: "crate.hkx" gets the folder in front and becomes
    // "physics/crate.hkx". A name from the configuration is taken as it stands, so "my/own.hkx"
    // gets no folder.
    struct Case
    {
        const char16_t* path;
        const char16_t* boundary;
        const char16_t* configured;
        std::u16string physics;
        std::u16string bounds;
    };
    const Case cases[] = {
        {u"crate.hkx", u"crateBounds.hkx", nullptr, u"physics/crate.hkx", u"physics/crateBounds.hkx"},
        {u"", u"", nullptr, u".hkx", u""},
        {u"crate.hkx", u"crateBounds.hkx", u"my/own.hkx", u"my/own.hkx", u""},
        {u"crate.hkx", u"", u"NO_PHYSICS", u"NO_PHYSICS", u""},
    };
    KYNOBJID id = 100;
    for (const Case& c : cases)
    {
        KynNameValue config;
        if (c.configured != nullptr)
        {
            config.SetWString(u"hkx_name", c.configured);
        }
        // The id is raised before each object is made, so every case has an object of its own and
        // the number printed on a failure tells which row it was.
        const KYNSimplePhysComponent& body = Simple(++id, 12, config, true, c.path, c.boundary);
        EXPECT_EQ(body.GetPhysicsPath(), c.physics) << id;
        EXPECT_EQ(body.GetBoundaryPath(), c.bounds) << id;
    }
}

// SetConfigData hands the object's configuration to its components again; the paths stay as first read.
TEST_F(SimplePhysLoadingTest, ConfigurationReadAgainLeavesThePathsAsTheyWere)
{
    struct Case
    {
        const char16_t* path;
        const char16_t* boundary;
        std::u16string physics;
        std::u16string bounds;
    };
    // The last row differs from its like in the case above: as a template path NO_PHYSICS gets the
    // folder as any file name does, while the configured name is kept bare.
    const Case cases[] = {
        {u"crate.hkx", u"crateBounds.hkx", u"physics/crate.hkx", u"physics/crateBounds.hkx"},
        {u"", u"", u".hkx", u""},
        {u"NO_PHYSICS", u"", u"physics/NO_PHYSICS", u""},
    };
    KYNOBJID id = 150;
    for (const Case& c : cases)
    {
        KYNSimplePhysComponent& body = Simple(++id, 12, KynNameValue(), true, c.path, c.boundary);
        // The template path is completed once only. Were the folder added at each reading, these
        // two calls would leave "physics/physics/physics/crate.hkx".
        body.LoadConfigData(KynNameValue());
        body.LoadConfigData(KynNameValue());
        EXPECT_EQ(body.GetPhysicsPath(), c.physics) << id;
        EXPECT_EQ(body.GetBoundaryPath(), c.bounds) << id;
    }
    // A named file stays named when a later configuration no longer names it.
    KynNameValue named;
    named.SetWString(u"hkx_name", u"my/own.hkx");
    KYNSimplePhysComponent& body = Simple(++id, 12, named, true, u"crate.hkx");
    body.LoadConfigData(KynNameValue());
    EXPECT_EQ(body.GetPhysicsPath(), u"my/own.hkx");
}

TEST_F(SimplePhysLoadingTest, TemplateSizesFrictionAndShapesAreClamped)
{
    struct Case
    {
        float size;
        float friction;
        int32_t shape;
        float expectedSize;
        float expectedFriction;
        int32_t expectedShape;
    };
    // A value out of range is replaced by a default, not moved to the nearest limit: sizes 0.05
    // and 1300 both become 2, friction 0.0005 becomes 1.5, and shapes -1 and 6 become 0. The other
    // rows stand on or inside the limits and are kept: sizes 0.1 and 1250, friction 0.001, shape
    // 5.
    const Case cases[] = {
        {0.05f, 0.0005f, 6, 2.0f, 1.5f, 0},
        {1300.0f, 0.001f, -1, 2.0f, 0.001f, 0},
        {0.1f, 3.0f, 3, 0.1f, 3.0f, 3},
        {1250.0f, 0.5f, 5, 1250.0f, 0.5f, 5},
    };
    KYNOBJID id = 200;
    for (const Case& c : cases)
    {
        KynNameValue config;
        config.SetFloat(u"objHeight", c.size);
        config.SetFloat(u"objRadius", c.size);
        config.SetFloat(u"friction", c.friction);
        config.SetInt32(u"shapeType", c.shape);
        // With a file named, shape 0 stays 0. Without a path it would be exchanged for the default
        // box, shape 1, and the expected shapes would not hold.
        config.SetWString(u"hkx_name", u"physics/thing.hkx");
        const KYNSimplePhysComponent& body = Simple(++id, 12, config);
        EXPECT_EQ(body.GetHeight(), c.expectedSize) << c.size;
        EXPECT_EQ(body.GetRadius(), c.expectedSize) << c.size;
        EXPECT_EQ(body.GetFriction(), c.expectedFriction) << c.friction;
        EXPECT_EQ(body.GetShapeType(), c.expectedShape) << c.shape;
    }
}

TEST_F(SimplePhysLoadingTest, TheConfigurationBeatsTheTemplateAndTheTemplateGivesTheGroup)
{
    KynNameValue config;
    config.SetFloat(u"objHeight", 9.0f);
    // Only the height is configured, so 9 comes from the configuration while radius 3, friction
    // 0.5 and group 12 come from template row 10.
    const KYNSimplePhysComponent& body = Simple(300, 10, config, false);
    EXPECT_EQ(body.GetHeight(), 9.0f);
    EXPECT_EQ(body.GetRadius(), 3.0f);
    EXPECT_EQ(body.GetFriction(), 0.5f);
    EXPECT_EQ(body.GetCollisionGroup(), 12);
    ASSERT_NE(body.GetBody(), nullptr);
    ASSERT_NE(body.GetBody()->GetBody(), nullptr);
    EXPECT_EQ(body.GetBody()->GetMotionType(), 5);
    // The group reaches the platform's body as its whole filter info; a further bit set there
    // would make this differ from 12.
    EXPECT_EQ(body.GetBody()->GetBody()->getCollisionFilterInfo(), 12u);
}

TEST_F(SimplePhysLoadingTest, AStaticPlacementWithATemplateOfStaticZeroGetsADynamicPrimitive)
{
    const KYNSimplePhysComponent& body = Simple(301, 13, KynNameValue(), false);
    EXPECT_FALSE(body.IsStatic());
    // The component and its body answer differently here: the component keeps motion type 5 from
    // the placement, while the primitive it built is dynamic, type 1. Code that needs to know how
    // the body behaves has to ask the body.
    EXPECT_EQ(body.GetMotionType(), 5);
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_EQ(body.GetBody()->GetMotionType(), 1);
}

TEST_F(SimplePhysLoadingTest, NoPhysicsShapeFiveAndNoWorldGiveNoBody)
{
    KynNameValue noPhysics;
    noPhysics.SetWString(u"hkx_name", u"NO_PHYSICS");
    EXPECT_EQ(Simple(310, 12, noPhysics).GetBody(), nullptr);
    KynNameValue off;
    off.SetBool(u"create_physics", false);
    EXPECT_EQ(Simple(311, 12, off).GetBody(), nullptr);
    KynNameValue aabb;
    aabb.SetInt32(u"shapeType", 5);
    EXPECT_EQ(Simple(312, 12, aabb).GetBody(), nullptr);
    // The world is taken away last, so that the three objects before it go without a body for
    // their own reason and not for want of a world.
    physicsAnswers.world = nullptr;
    EXPECT_EQ(Simple(313, 12).GetBody(), nullptr);
    // Checked once for all four objects: none of them asked for a file either.
    EXPECT_TRUE(requests.empty());
}

TEST_F(SimplePhysLoadingTest, AFileShapeWithoutAPathUsesADefaultBox)
{
    KynNameValue config;
    config.SetInt32(u"shapeType", 0);
    const KYNSimplePhysComponent& body = Simple(320, 11, config, true, u"");
    EXPECT_TRUE(body.IsNoPathGiven());
    // The configured shape 0 has been rewritten to 1, and the body is there at once because a box
    // needs no answer from the resource manager.
    EXPECT_EQ(body.GetShapeType(), 1);
    EXPECT_EQ(body.GetRadius(), 2.0f);
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_TRUE(requests.empty());
}

// A template that asks for a physics file but names none is one of the faults the level marks for the
// world's game masters (error kind 4), once, where the object stands; a named file or a primitive shape is
// no fault.
TEST_F(SimplePhysLoadingTest, AFileShapeWithoutAPathIsReportedToTheLevelOnce)
{
    const struct
    {
        const char* what;
        KYNOBJID id;
        int32_t shapeType;
        const char16_t* path;
        bool reported;
    } cases[] = {
        {"a file shape without a path", 330, 0, u"", true},
        {"a file shape with its path", 332, 0, u"props/crate.hkx", false},
        {"a box", 333, 1, u"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The posts of the case before are dropped, so the count below belongs to this object
        // alone.
        level.posts.clear();
        KynNameValue config;
        config.SetInt32(u"shapeType", c.shapeType);
        config.SetWString(u"name", u"Crate");
        KYNSimplePhysComponent& body =
            Simple(c.id, 11, config, true, c.path, u"", {}, NiPoint3(4.0f, 5.0f, 6.0f), 2.0f);
        const std::vector<LevelMsg7178*> failed = level.Posted<LevelMsg7178>();
        EXPECT_EQ(failed.size(), c.reported ? 1u : 0u);
        // The size is tested again because EXPECT_EQ does not end the case, and the lines below
        // index the first element.
        if (!c.reported || failed.size() != 1u)
        {
            continue;
        }
        EXPECT_EQ(level.posts[0].priority, 0.1f);
        EXPECT_EQ(failed[0]->errorKind, 4);
        EXPECT_EQ(failed[0]->objectID, c.id);
        EXPECT_EQ(failed[0]->templateID, 3000);
        EXPECT_EQ(failed[0]->position, NiPoint3(4.0f, 5.0f, 6.0f));
        // The quaternion's constructor takes w first, so this is the rotation that turns nothing.
        EXPECT_EQ(failed[0]->rotation, NiQuaternion(1.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(failed[0]->scale, 2.0f);
        EXPECT_EQ(failed[0]->errorText, u"Crate");
        // The message carries the configuration as it was given, shape 0, not the box the
        // component falls back to.
        EXPECT_EQ(failed[0]->configData.GetInt32(u"shapeType"), 0);
        // A reload finds the same fault and tells it no more.
        body.LoadDataFromTemplate(false);
        EXPECT_EQ(level.Posted<LevelMsg7178>().size(), 1u);
    }
}

TEST_F(SimplePhysLoadingTest, AFileIsRequestedWithItsBoundaryAndTakenWhenItArrives)
{
    KynNameValue config;
    config.SetBool(u"physicsUserGen", true);
    KYNSimplePhysComponent& body = Simple(330, 11, config, false, u"door.hkx", u"doorBounds.hkx",
                                          {&kPhysicsComponentReady}, NiPoint3(1.0f, 2.0f, 3.0f), 2.0f);
    // The two requests are told apart by genericID, 0 for the file and 1 for its boundary, and the
    // answers carry the same number back.
    ASSERT_EQ(requests.size(), 2u);
    const ResMgrRequestResourceMsg& file = requests[0];
    EXPECT_EQ(file.fileName, "physics/door.hkx");
    EXPECT_EQ(file.genericID, 0);
    EXPECT_EQ(file.requesterID, 330);
    EXPECT_EQ(file.userGenerated, 2);
    EXPECT_EQ(file.physics.positionY, 2.0f);
    EXPECT_EQ(file.physics.scale, 2.0f);
    EXPECT_EQ(file.physics.friction, 0.8f);
    EXPECT_EQ(file.physics.radius, 2.0f);
    EXPECT_EQ(file.physics.height, 6.0f);
    EXPECT_EQ(file.physics.radius2, 2.0f);
    // The placement is an unmoving one, and the request says so; the body that arrives must then
    // be given motion type 5.
    EXPECT_EQ(file.physics.isStatic, 1);
    EXPECT_EQ(file.physics.flag, 0);
    EXPECT_EQ(file.physics.shapeType, 0);
    EXPECT_EQ(requests[1].fileName, "physics/doorBounds.hkx");
    EXPECT_EQ(requests[1].genericID, 1);

    // The boundary's answer is for another component; the file's own is taken.
    auto loaded = std::make_unique<PeRigidBodyBase>();
    loaded->Init(world.get(), 330);
    // The box is made at the origin on purpose: its height of 2 further down can only come from
    // the component placing it at its object.
    ASSERT_TRUE(loaded->createBox(1.0f, NiPoint3(0, 0, 0), 1, false, false, NiQuaternion::IDENTITY));
    GameMsgWrapper<HKXLoaded> boundary(330);
    boundary.msg.genericID = 1;
    // The body is only lent here, since the component refuses this answer and the case uses the
    // same body again below.
    boundary.msg.objNode = loaded.get();
    EXPECT_FALSE(Send(boundary));
    EXPECT_EQ(body.GetBody(), nullptr);
    GameMsgWrapper<HKXLoaded> arrived(330);
    // Now the body is given away: release leaves the case without a claim to it, and the component
    // holds it from here on.
    arrived.msg.objNode = loaded.release();
    ASSERT_TRUE(Send(arrived));
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_TRUE(body.GetBody()->IsInWorld());
    EXPECT_EQ(body.GetBody()->GetMotionType(), 5);
    EXPECT_EQ(body.GetBody()->GetPosition().y, 2.0f);
    // Group 7 is that of template row 11; the box was made without it.
    EXPECT_EQ(body.GetBody()->GetBody()->getCollisionFilterInfo(), 7u);
    EXPECT_EQ(body.GetCollidable(), body.GetBody()->GetCollidable());
    // Two answers came in, but only the accepted one made the physics ready.
    EXPECT_EQ(Count("got366"), 1);
}

// A platform waits for its physics to be ready before it moves: a file that gives no body must still complete
// the load, or the platform never starts.
TEST_F(SimplePhysLoadingTest, AFileWithoutAShapeStillMakesThePhysicsReady)
{
    Simple(350, 11, KynNameValue(), false, u"bare.hkx", u"", {&kPhysicsComponentReady});
    ASSERT_FALSE(requests.empty());
    auto* system = new hkpPhysicsSystem();
    // A default construction info names no shape, which is what makes this file one that cannot
    // give a usable body.
    hkpRigidBody* bare = new hkpRigidBody(hkpRigidBodyCinfo());
    system->addRigidBody(bare);
    // A new platform object starts with one reference and the system adds its own. Dropping the
    // first leaves the system as sole owner, so releasing the system after the save frees both.
    bare->removeReference();
    std::vector<uint8_t> file;
    hkArrayStreamWriter stream(file);
    const bool written = SavePhysicsSystemToStream(stream, system);
    system->removeReference();
    // Asserted only after the system is released, because a failed ASSERT leaves the function at
    // once and would skip the release.
    ASSERT_TRUE(written);

    // The cache asks the process's table for the world, as the resource manager's loads do.
    PhysicsWorldAnswer worldAnswer;
    worldAnswer.world = world.get();
    // The answer is a local object, so it must be out of the process's table before the function
    // ends. That is why no ASSERT stands between registering and unregistering it.
    GetKYNInterfaceTable().RegisterInterface(&worldAnswer);
    std::unique_ptr<PeRigidBodyBase> loaded = PeRigidBodyCache::LoadRigidBodyHKX(
        350, requests[0].fileName, file.data(), static_cast<int32_t>(file.size()), requests[0].physics);
    GetKYNInterfaceTable().UnregisterInterface(&worldAnswer);
    PeRigidBodyCache::ReleaseAllCachedHKX();
    ASSERT_NE(loaded, nullptr);
    GameMsgWrapper<HKXLoaded> arrived(350);
    arrived.msg.objNode = loaded.release();
    ASSERT_TRUE(Send(arrived));
    EXPECT_EQ(Count("got366"), 1);
}

TEST_F(SimplePhysLoadingTest, AReloadTakesTheOldBodyOutOfTheWorld)
{
    KYNSimplePhysComponent& body = Simple(340, 10);
    body.AddToPhysicsWorld();
    ASSERT_NE(body.GetBody(), nullptr);
    // The count is taken with the old body in the world. A reload that put in the new body without
    // taking out the old one would leave one more.
    const int32_t before = world->getWorld()->getNumEntities();
    body.LoadDataFromTemplate(true);
    EXPECT_EQ(world->getWorld()->getNumEntities(), before);
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_TRUE(body.GetBody()->IsInWorld());
}

// A template reload hands the load flag to the template's first object only; every other object's new body
// must take the old one's place in the world all the same.
TEST_F(SimplePhysLoadingTest, AReloadWithoutTheLoadFlagPutsTheNewBodyInTheWorld)
{
    KYNSimplePhysComponent& body = Simple(341, 10);
    body.AddToPhysicsWorld();
    ASSERT_NE(body.GetBody(), nullptr);
    ASSERT_TRUE(body.GetBody()->IsInWorld());
    const int32_t before = world->getWorld()->getNumEntities();
    EXPECT_TRUE(body.LoadDataFromTemplate(false));
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_TRUE(body.GetBody()->IsInWorld());
    EXPECT_EQ(world->getWorld()->getNumEntities(), before);

    // A body that was out of the world (out of scope, physics not active) stays out.
    body.RemoveFromPhysicsWorld();
    EXPECT_TRUE(body.LoadDataFromTemplate(false));
    ASSERT_NE(body.GetBody(), nullptr);
    EXPECT_FALSE(body.GetBody()->IsInWorld());
}

// The climb type the server sends replaces the configured one; the character climbs by what the body holds.
TEST_F(SimplePhysLoadingTest, TheReplicatedClimbTypeReplacesTheConfiguredOne)
{
    KynNameValue config;
    config.SetWString(u"climbable", u"ladder");
    KYNSimplePhysComponent& wall = Simple(360, 11, config, false, u"wall.hkx");
    auto loaded = std::make_unique<PeRigidBodyBase>();
    loaded->Init(world.get(), 360);
    ASSERT_TRUE(loaded->createBox(1.0f, NiPoint3(0, 0, 0), 1, false, false, NiQuaternion::IDENTITY));
    GameMsgWrapper<HKXLoaded> arrived(360);
    arrived.msg.objNode = loaded.release();
    ASSERT_TRUE(Send(arrived));
    ASSERT_NE(wall.GetBody(), nullptr);
    // Kept across the update below: the climb type is to change on this very body, not on a newly
    // made one.
    const hkpRigidBody* body = wall.GetBody()->GetBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getProperty(PeLadderListener::kClimbableProperty),
              uint64_t{PeLadderListener::kClimbLadder});

    // The layout of an initial update: a set bit and the climb type in 32 bits, then three clear
    // bits for the three parts that are not sent. Unserialize is told that it is initial, or it
    // would take the first bit for one of those parts.
    BitStream stream;
    stream.Write(true);
    stream.Write(int32_t{PeLadderListener::kClimbWall});
    for (int i = 0; i < 3; ++i)
        stream.Write(false);
    wall.Unserialize(stream, true);
    EXPECT_EQ(body->getProperty(PeLadderListener::kClimbableProperty),
              uint64_t{PeLadderListener::kClimbWall});
}
} // namespace
