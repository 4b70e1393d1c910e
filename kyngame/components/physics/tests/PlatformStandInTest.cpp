// The movement components on the stand-in physics: a character rides a moving platform, carried in its local
// space, and a bouncer throws it to its destination.
#include "ControllablePhysWorld.h"
#include "StandInGround.h"

#include "kyngame/components/physics/KYNBouncerComponent.h"
#include "kyngame/components/physics/KYNPlatformBoundaryComponent.h"
#include "kyngame/components/physics/KYNPlatformComponent.h"
#include "kyngame/components/physics/KYNSimplePhysComponent.h"
#include "kynlevel/LevelGetPathByNameMsg.h"
#include "kynlevel/LevelParsePoint3Msg.h"
#include "kynlevel/LevelPath.h"
#include "kynphysics/PhysicsGetAngularVelocityMsg.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/CollisionPhantom.h"
#include "gamemessages/GetFaction.h"
#include "gamemessages/PlatformResync.h"
#include "gamemessages/SetCollisionGroup.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr KYNOBJID kPlatform = 900;
constexpr KYNOBJID kBouncer = 950;
const GetFaction kGetFaction;

// The stand-in ground with the process's table holding this world's game-object and physics interfaces, as
// the physics layer reports through it, and a level that knows the platform's path.
class PlatformStandInTest : public ControllablePhysWorld
{
protected:
    // The process-wide table outlives a test, so it is emptied before this world's interfaces go
    // in. The angular velocity query is answered with zero, as nothing here spins.
    PlatformStandInTest()
    {
        physics.Answer<PhysicsGetAngularVelocityMsg>(
            [](PhysicsGetAngularVelocityMsg& ask)
            {
                ask.angularVelocity = NiPoint3::ZERO;
                return true;
            });
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&physics);
        GetKYNInterfaceTable().RegisterInterface(&iface);

        path.SetName(u"ride");
        path.SetBehavior(LevelPath::PATH_BEHAVIOR_ONCE);
        // Forty units at speed 4 take ten seconds, so the two-second ride below ends well before
        // the path does.
        path.AddWaypoint(NiPoint3(0.0f, 5.0f, 0.0f)).SetSpeed(4.0f);
        path.AddWaypoint(NiPoint3(40.0f, 5.0f, 0.0f)).SetSpeed(4.0f);
        level.onMessage = [this](BaseMessage& message)
        {
            if (message.msgID == LevelGetPathByNameMsg::kID)
            {
                // Hands out the address of a fixture member, which stays valid because the
                // destructor deletes the objects before the members go.
                static_cast<LevelGetPathByNameMsg&>(message).path = &path;
            }
        };
        level.answer = true;
    }
    ~PlatformStandInTest() override
    {
        // The objects go first, while the table still holds the interfaces they were using.
        // Emptying it afterwards keeps pointers to this fixture from reaching the next test.
        DeleteAllObjects();
        GetKYNInterfaceTable().Reset();
    }

    // A key-framed box of edge 10 whose top is at 10, with the platform and its boundary.
    KYNPlatformComponent& Platform()
    {
        KynNameValue config;
        config.SetInt32(u"shapeType", 1);
        config.SetFloat(u"objRadius", 10.0f);
        auto object = Make(kPlatform, 0, -1, config);
        // Centred at y 5, the box of edge 10 reaches from 0 to 10.
        auto ownedBody = std::make_unique<KYNSimplePhysComponent>(1, NiPoint3(0.0f, 5.0f, 0.0f), 1.0f, 0.0f,
                                                                  0.0f, 0.0f, 1.0f, u"", u"", true, &table);
        KYNSimplePhysComponent* body = ownedBody.get();
        // The shape is read from the config before the component starts.
        body->LoadConfigData(config);
        object->AddComponent(std::move(ownedBody));
        object->StartComponent(body);
        auto ownedPlatform = std::make_unique<KYNPlatformComponent>(25, u"ride", 0, &table);
        KYNPlatformComponent* platform = ownedPlatform.get();
        object->AddComponent(std::move(ownedPlatform));
        object->StartComponent(platform);
        KYNGameObject* entered = Enter(std::move(object));
        body->LoadDataFromTemplate(false);
        // The floor's group, which characters stand on; the boundary keeps its own group.
        GameMsgWrapper<SetCollisionGroup> group(kPlatform);
        // Sent before the box enters the physics world and before the boundary exists. A boundary
        // added earlier would be on the object when this message arrives.
        group.msg.colGroup = 1;
        Send(group);
        body->AddToPhysicsWorld();
        auto ownedBoundary = std::make_unique<KYNPlatformBoundaryComponent>(27, &table);
        boundary = ownedBoundary.get();
        entered->AddComponent(std::move(ownedBoundary));
        entered->StartComponent(boundary);
        BitStream construction;
        // The construction data is two false bits, read with the flag for a first construction.
        // The platform is then left waiting for a resync, which the test sends when it wants
        // movement.
        construction.Write(false);
        construction.Write(false);
        platform->Unserialize(construction, true);
        return *platform;
    }

    void Frames(int count, float seconds = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
        {
            // The ground moves first, so the game frame after it sees the bodies where this step
            // has put them.
            ground.Step(seconds);
            RunFrame(seconds);
        }
    }

    // Declared in the derived class, the ground is built after the physicsAnswers it takes, and it
    // still exists while the destructor deletes the objects.
    StandInGround ground{physicsAnswers, 200.0f};
    LevelPath path;
    KYNPlatformBoundaryComponent* boundary = nullptr;
};

// The rider starts 0.05 above the platform's top and settles for half a second. Until the resync
// the platform stands still, so standing and being registered as a rider are checked apart from
// being carried.
TEST_F(PlatformStandInTest, ACharacterRidesTheMovingPlatform)
{
    KYNPlatformComponent& platform = Platform();
    KYNControllablePhysComponent& rider = Character(kPlayerCharacter, 1, NiPoint3(0.0f, 10.05f, 0.0f));
    Frames(30);
    // Without a ready body the platform would never set off, and the checks on the ride would fail
    // for an unrelated reason.
    ASSERT_FALSE(platform.IsWaitingForPhysics()) << "the body said it was ready";
    EXPECT_NEAR(rider.GetPosition().y, 10.0f, 0.2f) << "the character stands on the platform";
    EXPECT_EQ(boundary->GetRidingObjects().count(kPlayerCharacter), 1u);

    GameMsgWrapper<PlatformResync> resync(kPlatform);
    Send(resync);
    Frames(120);
    // Two seconds at 4 units a second: the platform and its rider 8 units on.
    EXPECT_NEAR(platform.GetDesiredPosition().x, 8.0f, 0.5f);
    // The rider gets no movement input, so its 8 units along x come from the platform. Its
    // tolerance is wider than the platform's.
    EXPECT_NEAR(rider.GetPosition().x, 8.0f, 0.75f);
    EXPECT_NEAR(rider.GetPosition().y, 10.0f, 0.3f);
}

TEST_F(PlatformStandInTest, ABouncerThrowsACharacterToItsDestination)
{
    KynNameValue config;
    // The coordinates are separated by the character 0x1f. The literal is split after each one
    // because a hex escape takes in all the hex digits that follow, and "\x1f0" would be read as a
    // single character.
    config.SetWString(u"bouncer_destination", u"30\x1f"
                                              u"0\x1f"
                                              u"0");
    config.SetFloat(u"bouncer_speed", 60.0f);
    // Replaces the handler that supplies the path, which this test does not use. The reply is a
    // fixed point whatever the text, so the text and the point have to be changed together.
    level.onMessage = [](BaseMessage& message)
    {
        if (message.msgID == LevelParsePoint3Msg::kID)
        {
            static_cast<LevelParsePoint3Msg&>(message).point = NiPoint3(30.0f, 0.0f, 0.0f);
        }
    };
    auto object = Make(kBouncer);
    auto owned = std::make_unique<KYNBouncerComponent>(6, &table);
    KYNBouncerComponent* bouncer = owned.get();
    // The destination and speed are loaded before the component starts and enters the world.
    bouncer->LoadConfigData(config);
    object->AddComponent(std::move(owned));
    object->StartComponent(bouncer);
    Enter(std::move(object));
    ASSERT_EQ(bouncer->GetDestination(), NiPoint3(30.0f, 0.0f, 0.0f));

    // Set before the character is made, so a faction query is answered from the beginning.
    onProbe = [](GameMessageBase& message)
    {
        if (message.messageID == GetFaction::kID)
        {
            static_cast<GetFaction&>(message).faction = 1;
        }
        return true;
    };
    KYNControllablePhysComponent& jumper =
        Character(kPlayerCharacter, 1, NiPoint3(0.0f, 0.05f, 0.0f), {&kGetFaction});
    jumper.GetOwner()->SetIsCharacter(true);
    Frames(10);
    // The contact is sent by hand with the character as the object that touched the bouncer, after
    // ten frames in which it settles on the ground.
    GameMsgWrapper<CollisionPhantom> touch(kBouncer);
    touch.msg.objectID = kPlayerCharacter;
    Send(touch);
    // Four seconds, enough for the flight and the landing: the checks want the character near x 30
    // and back on the ground, not still in the air.
    Frames(240);
    EXPECT_NEAR(jumper.GetPosition().x, 30.0f, 2.0f);
    EXPECT_NEAR(jumper.GetPosition().y, 0.0f, 0.3f);
}
} // namespace
