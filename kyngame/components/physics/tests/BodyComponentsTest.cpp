/*
 * Checks the trigger body and the physics system of a game object from the outside: how a table
 * row, a configuration and a file path end in a body, a file request or nothing. Trigger and
 * System put one component on an object of the given id, and the cases then reach it by messages
 * through Send or by its own methods. File requests gather in requests, and the loaded body or
 * system arrives later by message, so a component has to work without its physics until then. The
 * last cases cover the creators found by type and the report of a volume.
 */
#include "ReportTree.h"
#include "SimplePhysWorld.h"

#include "kyngame/KYNMsg5001.h"
#include "kyngame/components/physics/KYNPhysicsSystemComponent.h"
#include "kyngame/components/physics/KYNRigidBodyPhantomComponent.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PePhysicsSystemBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeRigidBodyTriggerVolume.h"

#include "gamemessages/BitStream.h"
#include "gamemessages/GetObjectReportInfo.h"
#include "gamemessages/GetPosition.h"
#include "gamemessages/GetRotation.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/HasComponentType.h"
#include "gamemessages/PhysicsSystemLoaded.h"
#include "gamemessages/SetPhantomBase.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
// The rigid-body phantom and the physics system over the fixture's rows.
class BodyComponentsTest : public SimplePhysWorld
{
protected:
    // Joins a trigger at the origin, unrotated and at scale 1, so the corners and positions in the
    // cases are not shifted or turned by the start pose. The factory captures its arguments by
    // reference, which holds because Join has to run it before it can return the component.
    // Position and rotation are handed over as extra messages; System below needs none.
    KYNRigidBodyPhantomComponent& Trigger(KYNOBJID id, int32_t componentID, const KynNameValue& config = {},
                                          const std::u16string& path = u"")
    {
        return Join<KYNRigidBodyPhantomComponent>(id, config,
                                                  [&]
                                                  {
                                                      return std::make_unique<KYNRigidBodyPhantomComponent>(
                                                          componentID, NiPoint3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f,
                                                          0.0f, 1.0f, 1.0f, path, &table);
                                                  },
                                                  {&kSetPosition, &kSetRotation});
    }

    // The default path makes a system ask for a file unless the configuration prevents it, and the
    // empty default boundary means that there is no second request. Cases that count requests
    // depend on both defaults.
    KYNPhysicsSystemComponent& System(KYNOBJID id, int32_t componentID, const KynNameValue& config = {},
                                      const std::u16string& path = u"lift.hkx",
                                      const std::u16string& boundary = u"")
    {
        return Join<KYNPhysicsSystemComponent>(id, config,
                                               [&]
                                               {
                                                   return std::make_unique<KYNPhysicsSystemComponent>(
                                                       componentID, NiPoint3(1.0f, 2.0f, 3.0f), 0.0f, 0.0f,
                                                       0.0f, 1.0f, 1.0f, path, boundary, &table);
                                               });
    }

    // Asks the object for its report and flattens the tree to text lines, then keeps those below
    // the named top entry in the order they were dumped. A name that is not in the report gives an
    // empty vector, which a comparison with expected lines turns into a failure.
    std::vector<std::string> Section(KYNOBJID id, const std::string& name)
    {
        GFxValue tree;
        tree.SetObject();
        GameMsgWrapper<GetObjectReportInfo> report(id);
        // The message carries just the address of the local tree, so the tree must be complete
        // when Send returns; the dump reads it right after.
        report.msg.info = &tree;
        EXPECT_TRUE(Send(report));
        std::vector<std::string> lines;
        DumpReport(tree, "", lines);
        std::vector<std::string> section;
        for (const std::string& line : lines)
        {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test. The slash after the name keeps out an entry whose name
            // merely begins the same way.
            if (line.rfind("/" + name + "/", 0) == 0)
                section.push_back(line);
        }
        return section;
    }
};

// A template reload reads the bodies' rows from the database again, not from the cache.
TEST_F(BodyComponentsTest, TheLoadFlagReachesTheRowQueryOfEveryBody)
{
    std::vector<bool> reloads;
    // Stands in front of the normal answer to row queries: it notes the reload flag and then lets
    // the query run as usual, so the bodies still get their rows. It is installed before the
    // bodies are made, so their first queries are noted too.
    iface.answers[KYNMsg5001::kID] = [this, &reloads](BaseMessage& message)
    {
        const auto& query = static_cast<KYNMsg5001&>(message);
        // Loading may query other tables as well; their flags would blur the result, so they are
        // passed on without a note.
        if (query.tableName == u"PhysicsComponent")
            reloads.push_back(query.reload);
        // Naming the base class calls its version directly and not the overriding one, so the
        // query is answered without coming back to this handler.
        return iface.KYNGameObjInterface::iSendMessage(&message);
    };
    KYNComponent* bodies[] = {&Simple(60, 10), &Trigger(61, 15), &System(62, 10)};
    for (KYNComponent* body : bodies)
    {
        // Both values are tried on the same body, since a load that ignored its argument and used
        // a constant would pass one of them.
        for (const bool load : {true, false})
        {
            // Drops the flags left by the making of the bodies and by the previous load. The check
            // for an empty list below must stay ahead of back(), which has no meaning on an empty
            // vector.
            reloads.clear();
            body->LoadDataFromTemplate(load);
            ASSERT_FALSE(reloads.empty()) << body->GetComponentID();
            EXPECT_EQ(reloads.back(), load) << body->GetComponentID();
        }
    }
    // The handler refers to the local reloads, so it has to be gone before that vector is, or a
    // later row query would write to a dead object.
    iface.answers.erase(KYNMsg5001::kID);
}

TEST_F(BodyComponentsTest, TheTriggerBodyIsFixedAndItsSizesHaveALowerLimitOfAHalf)
{
    // Rows 16 and 17 hold 0.4 and 0.5, and 1250 and 1300; the configuration does not size a trigger.
    struct Case
    {
        int32_t row;
        float height;
        float radius;
    };
    // Either size falls back to 2 when it is out of range. In row 16 the height of 0.4 becomes 2
    // while the radius of exactly 0.5 stays; in row 17 the height of 1250 stays while the radius
    // of 1300 becomes 2. The limits are thus tested per size, and one bad size does not reset the
    // other.
    const Case cases[] = {{16, 2.0f, 0.5f}, {17, 1250.0f, 2.0f}};
    KYNOBJID id = 800;
    for (const Case& c : cases)
    {
        KynNameValue config;
        config.SetFloat(u"objHeight", 7.0f);
        const KYNRigidBodyPhantomComponent& trigger = Trigger(++id, c.row, config);
        EXPECT_EQ(trigger.GetHeight(), c.height) << c.row;
        EXPECT_EQ(trigger.GetRadius(), c.radius) << c.row;
    }
    const KYNRigidBodyPhantomComponent& trigger = Trigger(810, 15);
    ASSERT_NE(trigger.GetBody(), nullptr);
    EXPECT_EQ(trigger.GetBody()->GetMotionType(), 5);
    ASSERT_NE(trigger.GetTriggerVolume(), nullptr);
    EXPECT_EQ(trigger.GetCollisionGroup(), 8);
    GameMsgWrapper<HasComponentType> has(810);
    has.msg.iComponent = 20;
    ASSERT_TRUE(Send(has));
    EXPECT_TRUE(has.msg.bHasComponent);
    // A true result from Send says that the question was handled, not that the type was found. The
    // answer is in bHasComponent, which stays false for type 3 and was true for 20.
    GameMsgWrapper<HasComponentType> other(810);
    other.msg.iComponent = 3;
    ASSERT_TRUE(Send(other));
    EXPECT_FALSE(other.msg.bHasComponent);
}

TEST_F(BodyComponentsTest, TheTriggerTakesOnlyItsOwnFileAndANullBodyIsNoBody)
{
    KynNameValue config;
    config.SetInt32(u"shapeType", 0);
    // With a path the trigger asks for its file and has no body yet. The request puts the physics
    // folder in front: door.hkx goes out as physics/door.hkx.
    KYNRigidBodyPhantomComponent& trigger = Trigger(820, 11, config, u"door.hkx");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, "physics/door.hkx");
    EXPECT_EQ(requests[0].physics.isStatic, 1);
    auto body = std::make_unique<PeRigidBodyBase>();
    body->Init(world.get(), 820);
    ASSERT_TRUE(body->createBox(1.0f, NiPoint3(0, 0, 0), 1, true, false, NiQuaternion::IDENTITY));
    // A body offered under generic id 1 is refused: Send returns false and the trigger still has
    // none. The message holds a plain pointer and the unique_ptr keeps the body, so the same body
    // can be offered again below.
    GameMsgWrapper<HKXLoaded> boundary(820);
    boundary.msg.genericID = 1;
    boundary.msg.objNode = body.get();
    EXPECT_FALSE(Send(boundary));
    EXPECT_EQ(trigger.GetBody(), nullptr);
    // A message without a body counts as handled, yet it makes no volume. It also does not close
    // the door: the real body that follows is still taken.
    GameMsgWrapper<HKXLoaded> empty(820);
    EXPECT_TRUE(Send(empty));
    EXPECT_EQ(trigger.GetTriggerVolume(), nullptr);
    GameMsgWrapper<HKXLoaded> own(820);
    // Ownership leaves the test here, before the send, because the trigger keeps the body it
    // accepts. Holding on to it in the unique_ptr would free it twice.
    own.msg.objNode = body.release();
    EXPECT_TRUE(Send(own));
    EXPECT_NE(trigger.GetTriggerVolume(), nullptr);
}

// The replica is applied even though this client controls the object: the position read is the one
// expected afterwards.
TEST_F(BodyComponentsTest, TheTriggersReplicaMovesEveryObjectAndSkipsNonNumbers)
{
    KYNRigidBodyPhantomComponent& trigger = Trigger(830, 15);
    // Also the object this client controls.
    SetControlledObject(830);
    BitStream stream;
    // Two updates go into one stream, and each is a set bit followed by seven floats: three for
    // the position and four for the rotation. The first is valid; the second holds infinities
    // throughout.
    stream.Write(true);
    for (const float v : {4.0f, 5.0f, 6.0f, 0.0f, 0.0f, 0.0f, 1.0f})
        stream.Write(v);
    stream.Write(true);
    for (int i = 0; i < 7; ++i)
        stream.Write(std::numeric_limits<float>::infinity());
    trigger.Unserialize(stream, false);
    EXPECT_EQ(trigger.GetPosition(), NiPoint3(4.0f, 5.0f, 6.0f));
    // The bad update is read to its end and then dropped. The unread count of 0 matters as much as
    // the unchanged position, since a reader that stopped at the first infinity would leave the
    // stream misaligned for whatever follows.
    trigger.Unserialize(stream, false);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    EXPECT_EQ(trigger.GetPosition(), NiPoint3(4.0f, 5.0f, 6.0f));
}

TEST_F(BodyComponentsTest, TheSystemAsksForItsFileAndTakesItForGenericIdZero)
{
    // Two paths give two requests, the system's own file first and the bounds second, and the
    // checks below index them in that order. The bounds are told apart by generic id 1, the same
    // id their answer carries.
    KYNPhysicsSystemComponent& system = System(840, 14, {}, u"lift.hkx", u"liftBounds.hkx");
    EXPECT_TRUE(system.IsStatic());
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].physics.fileKind, 3);
    EXPECT_EQ(requests[0].physics.isStatic, 1);
    EXPECT_EQ(requests[1].genericID, 1);
    EXPECT_EQ(requests[1].physics.fileKind, 2);

    auto loaded = std::make_unique<PePhysicsSystemBase>();
    // The answer for the bounds is turned down by the system and stays with the test, which still
    // owns what it points to. Only a later message with a system under the default id sets
    // GetSystem.
    GameMsgWrapper<PhysicsSystemLoaded> boundary(840);
    boundary.msg.genericID = 1;
    boundary.msg.physSystem = loaded.get();
    EXPECT_FALSE(Send(boundary));
    GameMsgWrapper<PhysicsSystemLoaded> empty(840);
    EXPECT_TRUE(Send(empty));
    EXPECT_EQ(system.GetSystem(), nullptr);
    GameMsgWrapper<PhysicsSystemLoaded> arrived(840);
    // The system component takes over what it accepts, so the test gives up ownership before
    // sending.
    arrived.msg.physSystem = loaded.release();
    ASSERT_TRUE(Send(arrived));
    ASSERT_NE(system.GetSystem(), nullptr);
    // After a frame the object rests whatever its bodies do.
    system.Run(0, 1.0f / 60.0f);
    EXPECT_EQ(system.GetLinearVelocity(), NiPoint3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(system.GetAngularVelocity(), NiPoint3(0.0f, 0.0f, 0.0f));
}

TEST_F(BodyComponentsTest, TheSystemsStaticFlagNeedsATemplateValueAboveZero)
{
    EXPECT_TRUE(System(850, 14).IsStatic());
    EXPECT_FALSE(System(851, 13).IsStatic());
    // This name in the configuration wins over the path passed to the constructor: System still
    // hands in lift.hkx, but no file is asked for.
    KynNameValue none;
    none.SetWString(u"hkx_name", u"NO_PHYSICS");
    // The systems made above have left requests of their own in the list, which would hide whether
    // the last one asks.
    requests.clear();
    System(852, 14, none);
    EXPECT_TRUE(requests.empty());
}

TEST_F(BodyComponentsTest, TheSystemsPhantomComesAndGoesWithSetPhantomBase)
{
    KYNPhysicsSystemComponent& system = System(860, 14);
    // Sends the two sizes to the object. The result says only that the message was handled, and it
    // is true as well when the sizes take the phantom away.
    const auto phantomBase = [this](float radius, float height)
    {
        GameMsgWrapper<SetPhantomBase> base(860);
        base.msg.fRadius = radius;
        base.msg.fHeight = height;
        return Send(base);
    };
    // Either size alone below 0.00001 takes the phantom away.
    const struct
    {
        float radius;
        float height;
        bool kept;
    } cases[] = {
        {2.0f, 0.0f, false},      {0.0f, 1.0f, false},        {2.0f, 0.000009f, false},
        {0.000009f, 1.0f, false}, {0.00001f, 0.00001f, true},
    };
    for (const auto& c : cases)
    {
        // Puts a phantom in place before each case, so that its absence afterwards is the work of
        // the case and not left over from the one before. The last case sits exactly on the limit
        // and keeps its phantom.
        ASSERT_TRUE(phantomBase(2.0f, 1.0f));
        ASSERT_NE(system.GetPhantom(), nullptr);
        ASSERT_TRUE(phantomBase(c.radius, c.height));
        EXPECT_EQ(system.GetPhantom() != nullptr, c.kept) << c.radius << " " << c.height;
    }
}

TEST_F(BodyComponentsTest, TheSystemsStateRoundTripsAndACleanStateIsOneZeroBit)
{
    KYNPhysicsSystemComponent& system = System(870, 14);
    BitStream clean;
    system.Serialize(clean, false, 0);
    // Nothing has changed yet, so a single zero bit is written and no floats follow.
    EXPECT_EQ(clean.GetNumberOfBitsUsed(), 1u);
    // What the object answers is written, and read back into the object.
    GameMsgWrapper<SetPosition> there(870);
    there.msg.pos = NiPoint3(7.0f, 8.0f, 9.0f);
    ASSERT_TRUE(Send(there));
    BitStream dirty;
    system.Serialize(dirty, false, 1);
    // One set bit and seven floats, three of position and four of rotation: 1 + 7 * 32 = 225 bits.
    EXPECT_EQ(dirty.GetNumberOfBitsUsed(), 1u + 7u * 32u);
    // Moves the object after the state was written. Without this step it would already stand at 7,
    // 8, 9, and a read that did nothing would pass.
    GameMsgWrapper<SetPosition> away(870);
    away.msg.pos = NiPoint3(0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Send(away));
    system.Unserialize(dirty, false);
    EXPECT_EQ(dirty.GetNumberOfUnreadBits(), 0u);
    EXPECT_EQ(system.GetPosition(), NiPoint3(7.0f, 8.0f, 9.0f));
}

TEST_F(BodyComponentsTest, TheReportsOfTriggerAndSystem)
{
    Trigger(880, 15);
    // The vectors are compared whole, so an added, missing or moved entry fails the case. The
    // corners follow the radius of 4 in all three directions; the height of 2 has no part in them.
    const std::vector<std::string> trigger = {
        "/Rigid Body Phantom Physics/Component ID = 20",
        "/Rigid Body Phantom Physics/Scale = 1",
        "/Rigid Body Phantom Physics/Shape information/Shape Type = \"HKX Shape (non-simple shape)\"",
        "/Rigid Body Phantom Physics/Shape information/Height = 2",
        "/Rigid Body Phantom Physics/Shape information/Radius = 4",
        "/Rigid Body Phantom Physics/Shape information/Minimum Corner/X = -4",
        "/Rigid Body Phantom Physics/Shape information/Minimum Corner/Y = -4",
        "/Rigid Body Phantom Physics/Shape information/Minimum Corner/Z = -4",
        "/Rigid Body Phantom Physics/Shape information/Maximum Corner/X = 4",
        "/Rigid Body Phantom Physics/Shape information/Maximum Corner/Y = 4",
        "/Rigid Body Phantom Physics/Shape information/Maximum Corner/Z = 4",
    };
    EXPECT_EQ(Section(880, "Rigid Body Phantom Physics"), trigger);
    // A box trigger of edge 3 (row 10): the sizes are the configured ones, the corners the body's.
    Trigger(882, 10);
    // Half the edge of 3 is 1.5, and the corners lie 0.05 further out, at 1.55. The height of 4
    // and the radius of 3 therefore cannot be derived from the corners, nor the corners from them.
    const std::vector<std::string> box = {
        "/Rigid Body Phantom Physics/Component ID = 20",
        "/Rigid Body Phantom Physics/Scale = 1",
        "/Rigid Body Phantom Physics/Shape information/Shape Type = \"HKX Shape (non-simple shape)\"",
        "/Rigid Body Phantom Physics/Shape information/Height = 4",
        "/Rigid Body Phantom Physics/Shape information/Radius = 3",
        "/Rigid Body Phantom Physics/Shape information/Minimum Corner/X = -1.55",
        "/Rigid Body Phantom Physics/Shape information/Minimum Corner/Y = -1.55",
        "/Rigid Body Phantom Physics/Shape information/Minimum Corner/Z = -1.55",
        "/Rigid Body Phantom Physics/Shape information/Maximum Corner/X = 1.55",
        "/Rigid Body Phantom Physics/Shape information/Maximum Corner/Y = 1.55",
        "/Rigid Body Phantom Physics/Shape information/Maximum Corner/Z = 1.55",
    };
    EXPECT_EQ(Section(882, "Rigid Body Phantom Physics"), box);

    System(881, 14);
    // The name is shown with its folder, as it was requested. The entry on the missing bounds is
    // there because System was given no boundary path.
    const std::vector<std::string> system = {
        "/Physics System/Component ID = 47",
        "/Physics System/Scale = 1",
        "/Physics System/Friction = 1.5",
        "/Physics System/HKX Name = \"physics/lift.hkx\"",
        "/Physics System/No HKX Bounding Asset File Found = \"\"",
        "/Physics System/User Generated Asset = false",
        "/Physics System/Shape information/ShapeType = \"HKX Shape\"",
        "/Physics System/Shape information/Height = 3",
        "/Physics System/Shape information/Radius = 1.5",
    };
    EXPECT_EQ(Section(881, "Physics System"), system);
}
} // namespace

#include "kyngame/components/physics/KYNPhantomPhysComponent.h"
#include "kyngame/components/physics/PhysicsComponentCreators.h"
#include "kynresmgr2/ObjectComponentRegistry.h"
#include "kynresmgr2/ResMgrLoadObjectMsg.h"

namespace
{
TEST_F(BodyComponentsTest, TheObjectLoaderMakesTheBodiesAndVolumesByType)
{
    ObjectComponentRegistry registry;
    PhysicsComponentCreators::Register(registry, &table);
    // Makes a component the way the loader does: looks up the creators of a type and runs the
    // first with the owner, the request and the row. The type must be registered, as the lookup is
    // used without a check. The owner lives only inside the lambda, so the checks below read just
    // types, paths and the primary flag.
    auto make = [&](int32_t type, int32_t componentID, const KynNameValue& config)
    {
        auto object = Make(990, 0, -1, config);
        ResMgrLoadObjectMsg request;
        request.configData = config;
        return registry.Find(type)->front()({*object, request, componentID});
    };
    KynNameValue plain;
    KynNameValue phantom;
    phantom.SetBool(u"markedAsPhantom", true);
    KynNameValue none;
    none.SetBool(u"CreateNULLPhysics", true);
    EXPECT_NE(dynamic_cast<KYNRigidBodyPhantomComponent*>(make(20, 15, plain).get()), nullptr);
    EXPECT_NE(dynamic_cast<KYNPhysicsSystemComponent*>(make(47, 14, plain).get()), nullptr);
    auto volume = make(40, 11, plain);
    auto* made = dynamic_cast<KYNPhantomPhysComponent*>(volume.get());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsPrimary());
    EXPECT_EQ(made->GetPhysicsPath(), u"door.hkx");
    auto* empty = dynamic_cast<KYNPhantomPhysComponent*>(make(40, 12, plain).get());
    EXPECT_NE(empty, nullptr);
    // The configuration outranks the type here: types 1 and 3 both give a volume when the object
    // is marked as a phantom, while type 3 without the mark gives a simple body below.
    EXPECT_NE(dynamic_cast<KYNPhantomPhysComponent*>(make(1, 10, phantom).get()), nullptr);
    EXPECT_NE(dynamic_cast<KYNPhantomPhysComponent*>(make(3, 10, phantom).get()), nullptr);
    auto simple = make(3, 11, plain);
    ASSERT_NE(dynamic_cast<KYNSimplePhysComponent*>(simple.get()), nullptr);
    EXPECT_EQ(static_cast<KYNSimplePhysComponent*>(simple.get())->GetPhysicsPath(), u"door.hkx");
    EXPECT_EQ(static_cast<KYNSimplePhysComponent*>(simple.get())->GetBoundaryPath(), u"doorBounds.hkx");
    // Row 11 gave door.hkx a moment ago; the configuration replaces it with the name that stands
    // for no physics. A component is still made.
    auto nothing = make(3, 11, none);
    EXPECT_EQ(static_cast<KYNSimplePhysComponent*>(nothing.get())->GetPhysicsPath(), u"NO_PHYSICS");
}
} // namespace

#include "gamemessages/GetBoundingInfo.h"

namespace
{
// A volume riding on another body measures its own shape in the report, not the body's.
TEST_F(BodyComponentsTest, AVolumesReportMeasuresTheVolumeNotTheBodyItRidesOn)
{
    // Join is given the address of this message. Being static, it outlives the function, and the
    // fixture's objects are torn down only after the function has returned.
    static const GetBoundingInfo kGetBoundingInfo;
    KynNameValue config;
    config.SetWString(u"hkx_name", u"NO_PHYSICS");
    config.SetInt32(u"shapeType", 0);
    Join<KYNPhantomPhysComponent>(890, config,
                                  [&]
                                  {
                                      return std::make_unique<KYNPhantomPhysComponent>(
                                          11, NiPoint3(0.0f, 0.0f, 0.0f), 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, u"",
                                          false, &table);
                                  },
                                  {&kGetBoundingInfo});
    // Plays the body the volume rides on and answers the size question with 7 and 3, numbers the
    // volume itself does not have.
    components[890]->onHandle = [](TestComponent&, GameMessageBase& message)
    {
        auto& bounds = static_cast<GetBoundingInfo&>(message);
        bounds.height = 7.0f;
        bounds.radius = 3.0f;
        return true;
    };
    GameMsgWrapper<GetBoundingInfo> body(890);
    body.msg.bGetHeight = true;
    ASSERT_TRUE(Send(body));
    ASSERT_EQ(body.msg.height, 7.0f) << "the body answers the object's own question";
    std::vector<std::string> sizes;
    for (const std::string& line : Section(890, "Phantom Physics"))
    {
        if (line.find("/Shape information/Height") != std::string::npos ||
            line.find("/Shape information/Radius") != std::string::npos)
            sizes.push_back(line);
    }
    // The volume was told to have no physics, so its own sizes are 0. A report that asked the
    // object would show 7 and 3.
    EXPECT_EQ(sizes, (std::vector<std::string>{"/Phantom Physics/Shape information/Height = 0",
                                               "/Phantom Physics/Shape information/Radius = 0"}));
}
} // namespace
