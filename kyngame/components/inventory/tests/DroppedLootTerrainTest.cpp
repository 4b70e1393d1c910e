// Dropped loot over the zone's terrain as the physics interface holds it: a height field set through the
// terrain messages, asked for the ground under the loot every frame of its flight, its bounces and its rest.
#include "kyngame/testing/GameObjWorldFixture.h"

#include "kyngame/components/inventory/KYNDroppedLootComponent.h"
#include "kynphysics/KYNPhysicsInterface.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsSetHeightFieldCountMsg.h"
#include "kynphysics/PhysicsSetHeightFieldMsg.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The game-object world over the physics interface itself, whose world 0 holds one height field of 64 x 64
// samples a unit apart from (-32, -32): a plane of the case's height and slopes.
class DroppedLootTerrainTest : public GameObjWorldTest
{
protected:
    static constexpr ZIM kCoin = 163;
    static constexpr int32_t kSamples = 64;
    static constexpr float kOrigin = -32.0f;

    DroppedLootTerrainTest()
    {
        LoadGameData("loot.xml");
        table.UnregisterInterface(&physics);
        table.RegisterInterface(&terrain);
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&terrain);
        GetKYNInterfaceTable().RegisterInterface(&iface);
        terrain.Startup();
        terrain.PostStartup();
    }
    ~DroppedLootTerrainTest() override
    {
        DeleteAllObjects();
        terrain.Shutdown();
        GetKYNInterfaceTable().Reset();
        table.UnregisterInterface(&terrain);
        table.RegisterInterface(&physics);
    }

    struct Plane
    {
        float height;
        float slopeX;
        float slopeZ;
        float At(float x, float z) const { return height + slopeX * x + slopeZ * z; }
    };

    // The level's terrain manager hands the plane's samples to world 0.
    void SetTerrain(const Plane& plane)
    {
        PhysicsSetHeightFieldCountMsg count;
        count.count = 1;
        ASSERT_TRUE(SendPhysics(count));
        std::vector<float> heights;
        for (int32_t x = 0; x < kSamples; ++x)
        {
            for (int32_t z = 0; z < kSamples; ++z)
            {
                heights.push_back(plane.At(kOrigin + static_cast<float>(x), kOrigin + static_cast<float>(z)));
            }
        }
        PhysicsSetHeightFieldMsg set;
        set.slot = 0;
        set.heights = heights.data();
        set.originX = kOrigin;
        set.originZ = kOrigin;
        set.countX = kSamples;
        set.countZ = kSamples;
        set.spacing = 1.0f;
        ASSERT_TRUE(SendPhysics(set));
    }

    bool SendPhysics(BaseMessage& message)
    {
        return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &message, KYN_MSG_SITE);
    }

    float GroundAt(const NiPoint3& at)
    {
        PhysicsGetHeightMsg height;
        height.x = at.x;
        height.y = at.y;
        height.z = at.z;
        SendPhysics(height);
        return height.y;
    }

    // A coin of an owner dropped at a place, added to the world.
    KYNDroppedLootComponent& Drop(KYNOBJID id, const NiPoint3& at)
    {
        KynNameValue config;
        config.SetInt32(u"currency", 10);
        config.SetInt64(u"owner", 1);
        auto object = Make(id, 0, kCoin, config);
        auto owned = std::make_unique<KYNDroppedLootComponent>(kCoin, at, 0, &table);
        KYNDroppedLootComponent& loot = *owned;
        loot.LoadConfigData(config);
        object->AddComponent(std::move(owned));
        object->StartComponent(&loot);
        Enter(std::move(object));
        return loot;
    }

    // A frame: the physics steps before the objects run.
    void Frame(float seconds)
    {
        terrain.Run(clock.NowMs(), seconds);
        RunFrame(seconds);
    }

    KYNPhysicsInterface terrain;
};

// The loot flies to a free spot, bounces and comes to rest over the terrain: while it flies it is never
// below the clearance of 0.35 over the ground under it for more than one frame, and it rests on or above the
// ground (in the air when its flight time ran out between bounces), on flat ground as on slopes, at the frame
// rates of a fast and of a slow client.
TEST_F(DroppedLootTerrainTest, ItLandsBouncesAndRestsOverTheTerrain)
{
    struct Case
    {
        const char* name;
        Plane plane;
        float step;
    };
    const Case cases[] = {
        {"flat at 60 fps", {2.0f, 0.0f, 0.0f}, 1.0f / 60.0f},
        {"flat at 20 fps", {2.0f, 0.0f, 0.0f}, 0.05f},
        {"slope up x at 60 fps", {1.0f, 0.5f, 0.0f}, 1.0f / 60.0f},
        {"slope up x at 30 fps", {1.0f, 0.5f, 0.0f}, 1.0f / 30.0f},
        {"slope down z at 20 fps", {3.0f, 0.0f, -0.6f}, 0.05f},
        {"slope across at 30 fps", {-1.0f, -0.4f, 0.3f}, 1.0f / 30.0f},
        {"slope across at 20 fps", {-1.0f, -0.4f, 0.3f}, 0.05f},
    };
    KYNOBJID id = 900;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetTerrain(c.plane);
        const NiPoint3 start(0.5f, c.plane.At(0.5f, 0.5f) + 1.0f, 0.5f);
        ASSERT_NEAR(GroundAt(start), c.plane.At(start.x, start.z), 1e-4f) << "the height field answers";
        KYNDroppedLootComponent& loot = Drop(++id, start);
        ASSERT_NE(loot.GetPhantom(), nullptr);

        int bounces = 0;
        int frames = 0;
        float previousSpeed = 0.0f;
        bool wasBelow = false;
        for (; frames < 200 && !loot.IsAtRest(); ++frames)
        {
            Frame(c.step);
            const NiPoint3 at = loot.GetPhantom()->GetPosition();
            const float ground = c.plane.At(at.x, at.z);
            if (!loot.IsAtRest())
            {
                // A step may end below the clearance; the next frame puts the loot back onto it.
                const bool below = at.y < ground + 0.35f - 1e-4f;
                ASSERT_FALSE(below && wasBelow) << "frame " << frames << " at " << at.x << ", " << at.z;
                wasBelow = below;
            }
            if (previousSpeed < 0.0f && loot.GetVelocity().y > 0.0f)
            {
                ++bounces;
            }
            previousSpeed = loot.GetVelocity().y;
        }
        ASSERT_TRUE(loot.IsAtRest());
        EXPECT_GE(bounces, 1);
        const NiPoint3 rested = loot.GetPhantom()->GetPosition();
        const float ground = c.plane.At(rested.x, rested.z);
        EXPECT_NEAR(GroundAt(rested), ground, 1e-4f);
        EXPECT_GE(rested.y, ground - 1e-4f);
        // It went somewhere and stays there.
        EXPECT_GT((rested - start).SqrLength(), 1.0f);
        for (int i = 0; i < 20; ++i)
        {
            Frame(c.step);
        }
        EXPECT_EQ(loot.GetPhantom()->GetPosition(), rested);
        DeleteAllObjects();
    }
}
} // namespace
