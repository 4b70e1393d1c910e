/*
 * Drives RenderPipeProceduralServices through an interface table that each test owns, with
 * recording interfaces in place of the real resource manager, physics and game objects. The
 * fixture's handlers store incoming texture requests, so a test decides when, or whether, each one
 * completes. They also hand out the fixture's physics world, which stays null unless a test builds
 * one. The tests cover texture delivery, the lifetime of volume shapes and the lookup of an
 * object's position and radius.
 */
#include "kyngame/components/rendering/RenderPipeProceduralServices.h"

#include "gamemessages/GameMsgWrapper.h"
#include "gamemessages/GetBoundingInfo.h"
#include "gamemessages/GetPosition.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/physics/hkBaseSystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class RenderPipeProceduralServicesTest : public ::testing::Test
{
protected:
    RenderPipeProceduralServicesTest() : resources(KYN_INTERFACE_RESMGR), physics(KYN_INTERFACE_PHYSICS)
    {
        table.RegisterInterface(&resources);
        table.RegisterInterface(&physics);
        resources.Answer<ResMgrRequestResourceMsg>(
            [this](ResMgrRequestResourceMsg& request)
            {
                // Stores a copy, completion included, so a test can still run the completion after
                // RequestTexture has returned or the services are destroyed.
                requests.push_back(request);
                return true;
            });
        physics.Answer<PhysicsGetWorldMsg>(
            [this](PhysicsGetWorldMsg& get)
            {
                // The message counts as handled even when the world is null, so the services have
                // to check the pointer as well as the result.
                get.world = get.worldIndex == 0 ? world.get() : nullptr;
                return true;
            });
    }

    KYNInterfaceTable table;
    RecordingInterface resources;
    RecordingInterface physics;
    std::vector<ResMgrRequestResourceMsg> requests;
    std::unique_ptr<PeGameWorld> world;
};

TEST_F(RenderPipeProceduralServicesTest, TexturesComeFromTheResourceManagerWhileTheServicesLive)
{
    auto services = std::make_unique<RenderPipeProceduralServices>(&table, 5);
    int arrived = 0;
    services->RequestTexture(u"textures/env/env_property_bounds.tga", [&](NiTexture*) { ++arrived; });
    services->RequestTexture(u"textures/other.tga", [&](NiTexture*) { ++arrived; });
    ASSERT_EQ(2u, requests.size());
    EXPECT_EQ("textures/env/env_property_bounds.tga", requests[0].fileName);
    EXPECT_EQ(2u, services->GetPendingTextureCount());
    requests[0].completion(&requests[0]);
    EXPECT_EQ(1, arrived);
    services.reset();
    // The second completion arrives after its services are gone and reaches nothing.
    requests[1].completion(&requests[1]);
    EXPECT_EQ(1, arrived);

    // With the scripted answer gone the request goes unhandled, and the callback has to run inside
    // RequestTexture itself.
    resources.scripted.clear();
    RenderPipeProceduralServices untaken(&table, 5);
    bool none = false;
    untaken.RequestTexture(u"textures/x.tga", [&](NiTexture* texture) { none = texture == nullptr; });
    EXPECT_TRUE(none) << "a request nobody takes completes at once without a texture";
    EXPECT_EQ(0u, untaken.GetPendingTextureCount());
}

TEST_F(RenderPipeProceduralServicesTest, AVolumeShapeIsAStaticHullBodyInWorldZeroUntilReleased)
{
    // Order matters here: the base system starts before the world exists and quits only after the
    // world has been shut down and destroyed.
    hkBaseSystem::init([](uint32_t, const char*) {});
    world = std::make_unique<PeGameWorld>();
    world->init(31.36f, 10000.0f);
    {
        RenderPipeProceduralServices services(&table, 5);
        // All four corners have y = 0, yet box[1] is expected near 200, so the height comes from
        // the second argument and not from the points.
        const std::vector<NiPoint3> hull = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
        const uint32_t shape = services.CreateVolumeShape(hull, 200.0f);
        ASSERT_NE(0u, shape);
        const PeRigidBodyBase* body = services.GetVolumeBody(shape);
        ASSERT_NE(nullptr, body);
        EXPECT_TRUE(body->IsInWorld());
        EXPECT_NE(1, body->GetMotionType()) << "a fixed body";
        float box[6];
        body->GetAabb(true, box);
        EXPECT_NEAR(200.0f, box[1], 0.1f);
        EXPECT_EQ(0u, services.CreateVolumeShape({{0, 0, 0}, {1, 0, 0}}, 0.0f)) << "no volume, no shape";
        services.ReleaseVolumeShape(shape);
        EXPECT_EQ(nullptr, services.GetVolumeBody(shape));
        // This shape is not released, so the services are destroyed still holding one, while the
        // world is still running.
        services.CreateVolumeShape(hull, 10.0f);
    }
    world->shutdown();
    world.reset();
    hkBaseSystem::quit();
}

TEST_F(RenderPipeProceduralServicesTest, NoWorldNoShape)
{
    RenderPipeProceduralServices services(&table, 5);
    EXPECT_EQ(0u, services.CreateVolumeShape({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, 200.0f));
}
TEST_F(RenderPipeProceduralServicesTest, AnObjectsGroundIsItsPositionAndBoundingRadius)
{
    RecordingInterface objects(KYN_INTERFACE_GAMEOBJ);
    table.RegisterInterface(&objects);
    bool hasBounds = true;
    // Game messages arrive inside a wrapper, so one handler serves both queries and tells them
    // apart by the inner ID. Only object 77 answers.
    objects.scripted[GameMsgWrapperBase::kMessageID] = [&hasBounds](BaseMessage& message)
    {
        auto& wrapper = static_cast<GameMsgWrapperBase&>(message);
        if (wrapper.targetID != 77)
        {
            return false;
        }
        GameMessageBase& game = wrapper.GetGameMessage();
        if (game.messageID == GetPosition::kID)
        {
            static_cast<GetPosition&>(game).pos = NiPoint3(1.0f, 2.0f, 3.0f);
            return true;
        }
        if (game.messageID == GetBoundingInfo::kID && hasBounds)
        {
            static_cast<GetBoundingInfo&>(game).radius = 2.5f;
            return true;
        }
        return false;
    };
    RenderPipeProceduralServices services(&table, 5);
    NiPoint3 position;
    float radius = -1.0f;
    ASSERT_TRUE(services.GetObjectGround(77, position, radius));
    EXPECT_EQ(position, NiPoint3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(radius, 2.5f);
    hasBounds = false;
    ASSERT_TRUE(services.GetObjectGround(77, position, radius));
    // The position alone is enough for success. The radius still held 2.5 from the call before, so
    // 0 shows that it is overwritten when no bounds are given.
    EXPECT_EQ(radius, 0.0f);
    EXPECT_FALSE(services.GetObjectGround(78, position, radius));
    // The table outlives this local interface, so its entry is removed before the interface goes
    // out of scope.
    table.RemoveInterfaceAt(KYN_INTERFACE_GAMEOBJ);
}
} // namespace
