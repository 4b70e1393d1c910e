/*
 * Drives a live physics interface by sending messages through the process-wide interface table,
 * then checks the returned answer and the fields the handler wrote back. The fixture installs the
 * neighbour interfaces first, then registers and starts physics, and shuts physics down while
 * those neighbours are still registered. One table-driven test covers single messages, each built
 * by a factory and judged by a typed check. The remaining tests send sequences in which later
 * messages depend on world state left by earlier ones, so their order matters. Messages to worlds
 * other than 0 are mixed in to show that world 0 stays untouched.
 */
#include "PhysicsTestInterfaces.h"
#include "kynphysics/KYNPhysicsInterface.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeUserData.h"
#include "kynphysics/PhysicsCameraFrustumCollisionMsg.h"
#include "kynphysics/PhysicsCheckSphereAgainstBoxMsg.h"
#include "kynphysics/PhysicsClearHeightFieldsMsg.h"
#include "kynphysics/PhysicsCreatePhantomFromSystemMsg.h"
#include "kynphysics/PhysicsFindEmptyLocationMsg.h"
#include "kynphysics/PhysicsGenTerrainHKXMsg.h"
#include "kynphysics/PhysicsGetAngularVelocityMsg.h"
#include "kynphysics/PhysicsGetHeightFieldSystemMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsGetMemoryStatsMsg.h"
#include "kynphysics/PhysicsGetPenetratingObjectsMsg.h"
#include "kynphysics/PhysicsGetSurfaceTypeMsg.h"
#include "kynphysics/PhysicsGetWorldMsg.h"
#include "kynphysics/PhysicsIsCollisionEnabledMsg.h"
#include "kynphysics/PhysicsIsPositionInBoundsMsg.h"
#include "kynphysics/PhysicsQueryNavmeshMsg.h"
#include "kynphysics/PhysicsRaycastAllMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsSetHeightFieldCountMsg.h"
#include "kynphysics/PhysicsSetHeightFieldMsg.h"
#include "kynphysics/PhysicsSetVisualDebugRayCastsMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"
#include "platform/engine/NiTransform.h"
#include "platform/physics/hkpBoxShape.h"
#include "platform/physics/hkpPhysicsSystem.h"
#include "platform/physics/hkpRigidBody.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Member order matters here: neighbours is built first and destroyed last, so its table reset in
// the destructor runs after physics is gone.
struct SwitchFixture : ::testing::Test
{
    void SetUp() override
    {
        // Registration has to follow the construction of neighbours, whose constructor resets the
        // table and would drop an earlier entry.
        GetKYNInterfaceTable().RegisterInterface(&physics);
        physics.Startup();
        physics.PostStartup();
    }
    void TearDown() override { physics.Shutdown(); }
    bool Send(BaseMessage& message)
    {
        // The result is the message's own answer, not just a sign that it was handled: a raycast
        // that misses gives false, while an id without a sender, such as 9007, gives true.
        return GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &message, KYN_MSG_SITE);
    }
    // Neither the slot nor the cast is checked, so call this only while physics is started and
    // world 0 exists.
    PeGameWorld& World() { return static_cast<PeGameWorld&>(*physics.GetWorld(0)); }

    PhysicsNeighbours neighbours;
    KYNPhysicsInterface physics;
};

// The fill callback runs after the world index is set, so it could override the index. Message is
// named explicitly at each call, which lets a plain lambda, even one taking auto&, convert to the
// std::function parameter.
template <typename Message>
std::unique_ptr<BaseMessage> Make(uint32_t worldIndex, const std::function<void(Message&)>& fill = {})
{
    auto message = std::make_unique<Message>();
    message->worldIndex = worldIndex;
    if (fill)
        fill(*message);
    return message;
}

// Adapts a typed check to the common signature of the table. The downcast is unchecked, so a row
// must name the same message type here as in its Make call.
template <typename Message>
std::function<void(const BaseMessage&)> Check(std::function<void(const Message&)> check)
{
    return [check](const BaseMessage& m) { check(static_cast<const Message&>(m)); };
}
} // namespace

// Each row: the message as a sender fills it, the answer and what the answer fields hold after. World slot 1
// is never filled, so messages to it keep their defaults (or the stated default answer) and touch nothing.
TEST_F(SwitchFixture, EveryIdAnswersAsItsRowSays)
{
    // Holds a factory instead of a message because a braced vector copies its elements and a
    // unique_ptr cannot be copied.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<BaseMessage>()> make;
        bool answer;
        // May be empty, in which case the row tests the answer alone.
        std::function<void(const BaseMessage&)> check;
    };
    // A tetrahedron around the origin. Its nearest face is about 0.22 away (1/√21), so a sphere of
    // radius 0.1 at the default centre lies wholly inside without touching a face.
    std::vector<NiPoint3> hull = {NiPoint3(-1, -1, -1), NiPoint3(1, -1, -1), NiPoint3(0, 1, -1),
                                  NiPoint3(0, 0, 1)};
    // Captured by reference in the rows, so it has to outlive the table and be emptied between
    // rows.
    std::vector<PeRaycastHitRecord> hits;
    // Where the expected answer equals the field's default, the row first sets another value. For
    // example, y starts at 50 in the height rows, because an untouched default of 0 would pass
    // even if the handler wrote nothing.
    const std::vector<Case> cases = {
        {"9005 outside world 0 answers height 0",
         [] { return Make<PhysicsGetHeightMsg>(1, [](PhysicsGetHeightMsg& m) { m.y = 50.0f; }); }, true,
         Check<PhysicsGetHeightMsg>([](const PhysicsGetHeightMsg& m) { EXPECT_EQ(m.y, 0.0f); })},
        {"9005 without terrain or a ray answers 0",
         [] { return Make<PhysicsGetHeightMsg>(0, [](PhysicsGetHeightMsg& m) { m.y = 50.0f; }); }, true,
         Check<PhysicsGetHeightMsg>([](const PhysicsGetHeightMsg& m) { EXPECT_EQ(m.y, 0.0f); })},
        {"9006 outside world 0 answers type 0, not its default 1",
         [] { return Make<PhysicsGetSurfaceTypeMsg>(1); }, true,
         Check<PhysicsGetSurfaceTypeMsg>([](const PhysicsGetSurfaceTypeMsg& m)
                                         { EXPECT_EQ(m.surfaceType, 0); })},
        {"9011 outside world 0 is not failed",
         [] {
             // Starts as true against a default of false, so the check proves that the handler
             // cleared it.
             return Make<PhysicsFindEmptyLocationMsg>(1, [](PhysicsFindEmptyLocationMsg& m)
                                                      { m.failed = true; });
         },
         true,
         Check<PhysicsFindEmptyLocationMsg>([](const PhysicsFindEmptyLocationMsg& m)
                                            { EXPECT_FALSE(m.failed); })},
        {"9012 in an empty slot misses and keeps its defaults", [] { return Make<PhysicsRaycastMsg>(1); },
         false,
         Check<PhysicsRaycastMsg>(
             [](const PhysicsRaycastMsg& m)
             {
                 // A miss leaves the fraction at 0, not 1, so the returned false is what tells it
                 // from a hit at the very start of the ray.
                 EXPECT_EQ(m.hitFraction, 0.0f);
                 EXPECT_EQ(m.hitCollisionInfo, 0u);
                 EXPECT_EQ(m.hitObject, 0u);
             })},
        {"9013 in an empty slot hits nothing",
         [&hits]
         { return Make<PhysicsRaycastAllMsg>(1, [&hits](PhysicsRaycastAllMsg& m) { m.hits = &hits; }); },
         false, [&hits](const BaseMessage&) { EXPECT_TRUE(hits.empty()); }},
        {"9013 without a list does nothing", [] { return Make<PhysicsRaycastAllMsg>(0); }, false, {}},
        {"9016 a sphere inside the hull overlaps",
         [&hull]
         {
             return Make<PhysicsCheckSphereAgainstBoxMsg>(0,
                                                          [&hull](PhysicsCheckSphereAgainstBoxMsg& m)
                                                          {
                                                              // The message carries a raw pointer and a count, so
                                                              // the hull must stay alive and unchanged until the
                                                              // send returns.
                                                              m.points = hull.data();
                                                              m.pointCount =
                                                                  static_cast<int32_t>(hull.size());
                                                              m.radius = 0.1f;
                                                          });
         },
         true,
         Check<PhysicsCheckSphereAgainstBoxMsg>([](const PhysicsCheckSphereAgainstBoxMsg& m)
                                                { EXPECT_TRUE(m.overlaps); })},
        {"9016 without points does not overlap", [] { return Make<PhysicsCheckSphereAgainstBoxMsg>(0); },
         true,
         Check<PhysicsCheckSphereAgainstBoxMsg>([](const PhysicsCheckSphereAgainstBoxMsg& m)
                                                { EXPECT_FALSE(m.overlaps); })},
        {"9018 outside the broad phase",
         [] {
             // Only y is out of range; x and z stay at 0, so one coordinate is enough for the
             // false answer.
             return Make<PhysicsIsPositionInBoundsMsg>(0, [](auto& m) { m.position = NiPoint3(0, 6000, 0); });
         },
         false,
         {}},
        {"9018 in an empty slot", [] { return Make<PhysicsIsPositionInBoundsMsg>(1); }, false, {}},
        {"9019 in no time is still",
         []
         {
             // The target is a real quarter turn, so the zero velocity comes from the time being
             // left at 0 and not from a lack of rotation.
             return Make<PhysicsGetAngularVelocityMsg>(
                 0,
                 [](PhysicsGetAngularVelocityMsg& m) { m.to = NiQuaternion(0.7071068f, 0, 0.7071068f, 0); });
         },
         true,
         Check<PhysicsGetAngularVelocityMsg>([](const PhysicsGetAngularVelocityMsg& m)
                                             { EXPECT_EQ(m.angularVelocity, NiPoint3::ZERO); })},
        {"9019 a quarter turn about y in 2 s, any world",
         []
         {
             return Make<PhysicsGetAngularVelocityMsg>(1,
                                                       [](PhysicsGetAngularVelocityMsg& m)
                                                       {
                                                           // Components are in w, x, y, z order and hold the
                                                           // half angle: cos 45° = sin 45° = 0.7071, which
                                                           // makes this 90° about y.
                                                           m.to = NiQuaternion(0.7071068f, 0, 0.7071068f, 0);
                                                           m.time = 2.0f;
                                                       });
         },
         true,
         Check<PhysicsGetAngularVelocityMsg>(
             [](const PhysicsGetAngularVelocityMsg& m)
             {
                 EXPECT_NEAR(m.angularVelocity.x, 0.0f, 1e-5f);
                 // A turn of π/2 spread over 2 s gives π/4, about 0.785 radians per second, all of
                 // it about y.
                 EXPECT_NEAR(m.angularVelocity.y, 3.1415927f / 4.0f, 1e-5f);
                 EXPECT_NEAR(m.angularVelocity.z, 0.0f, 1e-5f);
             })},
        {"9019 without a turn is still",
         [] { return Make<PhysicsGetAngularVelocityMsg>(0, [](auto& m) { m.time = 1.0f; }); }, true,
         Check<PhysicsGetAngularVelocityMsg>([](const PhysicsGetAngularVelocityMsg& m)
                                             { EXPECT_EQ(m.angularVelocity, NiPoint3::ZERO); })},
        {"9020 halfway between none and a half turn about z",
         []
         {
             return Make<PhysicsSlerpMsg>(0,
                                          [](PhysicsSlerpMsg& m)
                                          {
                                              // With w = 0 and z = 1 this is 180° about z, while
                                              // the start stays at its default, the identity.
                                              m.to = NiQuaternion(0, 0, 0, 1);
                                              m.t = 0.5f;
                                          });
         },
         true,
         Check<PhysicsSlerpMsg>(
             [](const PhysicsSlerpMsg& m)
             {
                 // Half of 180° is 90°, whose half angle of 45° gives w = z = 0.7071.
                 EXPECT_NEAR(m.result.GetW(), 0.7071068f, 1e-5f);
                 EXPECT_NEAR(m.result.GetZ(), 0.7071068f, 1e-5f);
             })},
        {"9021 outside world 0 keeps enabled false",
         []
         {
             return Make<PhysicsIsCollisionEnabledMsg>(1,
                                                       [](PhysicsIsCollisionEnabledMsg& m)
                                                       {
                                                           m.infoA = 7;
                                                           m.infoB = 7;
                                                       });
         },
         true,
         Check<PhysicsIsCollisionEnabledMsg>([](const PhysicsIsCollisionEnabledMsg& m)
                                             { EXPECT_FALSE(m.enabled); })},
        {"9025 ignores the world index", [] { return Make<PhysicsGetMemoryStatsMsg>(5); }, true,
         Check<PhysicsGetMemoryStatsMsg>([](const PhysicsGetMemoryStatsMsg& m)
                                         { EXPECT_GE(m.allocated, m.inUse); })},
        {"9029 on an unreadable file",
         [] {
             return Make<PhysicsCreatePhantomFromSystemMsg>(0, [](auto& m) { m.path = u"no/such/file.hkx"; });
         },
         false,
         {}},
        {"9042 whatever the points", [] { return Make<PhysicsQueryNavmeshMsg>(1); }, true,
         Check<PhysicsQueryNavmeshMsg>(
             [](const PhysicsQueryNavmeshMsg& m)
             {
                 // The status defaults to 0, so the 3 was written by the handler, even for a
                 // message addressed to world 1.
                 EXPECT_EQ(m.status, 3);
                 EXPECT_TRUE(m.path.empty());
             })},
        {"9007 is sent by nobody", [] { return std::make_unique<BasePhysicsMessage>(9007); }, true, {}},
        {"9043 is outside the block", [] { return std::make_unique<BasePhysicsMessage>(9043); }, true, {}},
    };
    // The rows share one fixture and run in order, so a row that changed the world would affect
    // those after it.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The row that expects no hits reads this list, so nothing may remain from an earlier row.
        hits.clear();
        const std::unique_ptr<BaseMessage> message = c.make();
        // A wrong answer does not stop the row; its fields are still checked, so both failures are
        // reported together.
        EXPECT_EQ(Send(*message), c.answer);
        if (c.check)
            c.check(*message);
    }
}

// The terrain messages of world 0, as the level's terrain manager sends them.
TEST_F(SwitchFixture, TerrainMessagesFillAndClearWorldZeroOnly)
{
    // One value for each point of the 4 by 4 grid set below. The terrain is flat, so a height read
    // between samples is 3 as well.
    std::vector<float> heights(16, 3.0f);
    PhysicsSetHeightFieldCountMsg count;
    // Makes slots 0 and 1 valid. Only slot 1 is filled later, so the test also covers a gap in
    // front of a used slot.
    count.count = 2;
    EXPECT_TRUE(Send(count));
    PhysicsSetHeightFieldMsg set;
    set.slot = 1;
    set.heights = heights.data();
    // Four samples one unit apart, starting at 10, reach 13 on both axes, so the point (11, 12)
    // queried below is inside the field.
    set.originX = 10.0f;
    set.originZ = 10.0f;
    set.countX = 4;
    set.countZ = 4;
    set.spacing = 1.0f;
    // These go out before the message for world 0. If either were applied to world 0, its slot 1
    // would already have a body at the null check that follows.
    for (uint32_t index : {1u, 2u})
    {
        PhysicsSetHeightFieldMsg elsewhere = set;
        elsewhere.worldIndex = index;
        EXPECT_TRUE(Send(elsewhere));
    }
    EXPECT_EQ(World().GetHeightFieldSlots()[1].body, nullptr);
    EXPECT_TRUE(Send(set));
    ASSERT_NE(World().GetHeightFieldSlots()[1].body, nullptr);

    // This message is sent again after the terrain is cleared, when its y still holds the 3 from
    // the first answer.
    PhysicsGetHeightMsg height;
    height.x = 11.0f;
    height.z = 12.0f;
    EXPECT_TRUE(Send(height));
    EXPECT_FLOAT_EQ(height.y, 3.0f);
    PhysicsGetSurfaceTypeMsg surface;
    surface.x = 11.0f;
    surface.z = 12.0f;
    EXPECT_TRUE(Send(surface));
    EXPECT_EQ(surface.surfaceType, PeGameWorld::kSurfaceTerrain);

    // Flags 2 asks for no bodies: an empty system, moved by the inverse of the transform when one is given.
    NiTransform at;
    at.m_Rotate.MakeIdentity();
    at.m_fScale = 1.0f;
    PhysicsGetHeightFieldSystemMsg empty;
    empty.flags = 2;
    // A borrowed pointer: the transform must live until the send returns.
    empty.transform = &at;
    EXPECT_TRUE(Send(empty));
    // Asking for no bodies still yields a system object, so an empty result is not a null one.
    ASSERT_NE(empty.system, nullptr);
    EXPECT_TRUE(empty.system->getRigidBodies().empty());
    // The sender owns a reference to the returned system and has to release it.
    empty.system->removeReference();
    PhysicsGetHeightFieldSystemMsg copies;
    EXPECT_TRUE(Send(copies));
    ASSERT_NE(copies.system, nullptr);
    // Two slots exist but only slot 1 holds a field, so the default flags yield one body.
    EXPECT_EQ(copies.system->getRigidBodies().size(), 1u);
    copies.system->removeReference();

    PhysicsClearHeightFieldsMsg elsewhere;
    elsewhere.worldIndex = 1;
    EXPECT_TRUE(Send(elsewhere));
    // Counts slots, filled or not, so 2 means that the clear sent to world 1 removed nothing here.
    EXPECT_EQ(World().GetHeightFieldSlots().size(), 2u);
    PhysicsClearHeightFieldsMsg clear;
    EXPECT_TRUE(Send(clear));
    // Clearing drops the slots themselves and not just their bodies, so a slot index is no longer
    // valid until a new count is sent.
    EXPECT_TRUE(World().GetHeightFieldSlots().empty());
    EXPECT_TRUE(Send(height));
    EXPECT_EQ(height.y, 0.0f);
}

// Follows one object id from a body's user data through the ray and frustum queries, then probes
// for free space around a second body.
TEST_F(SwitchFixture, QueryMessagesReachTheWorld)
{
    hkpBoxShape* shape = new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), 0.0f);
    hkpRigidBodyCinfo info;
    info.m_shape = shape;
    info.m_motionType = hkpMotion::MOTION_FIXED;
    // Comes back below as the hit's collision info.
    info.m_collisionFilterInfo = 1;
    info.m_position.set(0.0f, 200.0f, 0.0f);
    hkpRigidBody* body = new hkpRigidBody(info);
    // The body holds its own reference to the shape, so the local one can go.
    shape->removeReference();
    // The body stores only this object's address, so the owner must outlive the queries that read
    // its id.
    PeUserData owner;
    owner.objectID = 61;
    body->setUserData(reinterpret_cast<uintptr_t>(&owner));
    World().getWorld()->addEntity(body);

    std::vector<PeRaycastHitRecord> hits;
    PhysicsRaycastAllMsg all;
    // The ray drops from 300 to 100 along x = z = 0 and crosses the box, which spans 199.5 to
    // 200.5 in y.
    all.from = NiPoint3(0, 300, 0);
    all.to = NiPoint3(0, 100, 0);
    all.collisionInfo = 0x4000449u;
    all.hits = &hits;
    EXPECT_TRUE(Send(all));
    // Stops the test on an empty list, since the next line indexes it.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].objectId, 61u);

    PhysicsRaycastMsg ray;
    ray.from = all.from;
    ray.to = all.to;
    ray.collisionInfo = all.collisionInfo;
    EXPECT_TRUE(Send(ray));
    EXPECT_EQ(ray.hitObject, 61u);
    // This is the body's filter info, not the info the ray was sent with.
    EXPECT_EQ(ray.hitCollisionInfo, 1u);

    std::set<KYNOBJID> objects;
    PhysicsGetPenetratingObjectsMsg none;
    // Sent first with objects at its default and then with a set; both sends answer true and the
    // set stays empty.
    EXPECT_TRUE(Send(none));
    none.objects = &objects;
    EXPECT_TRUE(Send(none));
    EXPECT_TRUE(objects.empty());

    // The apex comes first, then the four base corners at z = 2. At z = 0 the pyramid is 5/7 of
    // its full width, about 1.43 to each side, so the box of half extent 0.5 fits inside.
    const NiPoint3 pyramid[5] = {NiPoint3(0, 200, -5), NiPoint3(-2, 198, 2), NiPoint3(2, 198, 2),
                                 NiPoint3(2, 202, 2), NiPoint3(-2, 202, 2)};
    PhysicsCameraFrustumCollisionMsg frustum;
    frustum.points = pyramid;
    frustum.objects = &objects;
    EXPECT_TRUE(Send(frustum));
    EXPECT_EQ(objects, (std::set<KYNOBJID>{61}));

    // A block far wider than the probe's search: every spot near its middle is taken.
    hkpBoxShape* blockShape = new hkpBoxShape(hkVector4(50.0f, 50.0f, 50.0f), 0.0f);
    // The info is reused, so the block is also fixed and has filter info 1.
    info.m_shape = blockShape;
    info.m_position.set(300.0f, 0.0f, 300.0f);
    hkpRigidBody* block = new hkpRigidBody(info);
    blockShape->removeReference();
    World().getWorld()->addEntity(block);
    PhysicsFindEmptyLocationMsg find;
    // The block spans 250 to 350 in x and z and -50 to 50 in y, which puts this point deep inside
    // it.
    find.position = NiPoint3(300, 1, 300);
    find.radius = 0.5f;
    find.collisionInfo = 0x40000000u;
    EXPECT_TRUE(Send(find));
    EXPECT_TRUE(find.failed);
    // A failed search hands back the position that was asked for.
    EXPECT_EQ(find.result, find.position);
    // The same message is sent again with failed still true from the first search, so the handler
    // must reset it. This point is 30 units from the small box and far from the block.
    find.position = NiPoint3(30, 200, 0);
    EXPECT_TRUE(Send(find));
    EXPECT_FALSE(find.failed);
    EXPECT_NEAR(find.result.x, 30.0f, 1e-5f);
    World().getWorld()->removeEntity(block);
    block->removeReference();

    PhysicsGenTerrainHKXMsg terrain;
    // Answers true although this test has set no height fields.
    EXPECT_TRUE(Send(terrain));

    // The body leaves the world before its owner goes out of scope, so no query can follow a dead
    // address.
    World().getWorld()->removeEntity(body);
    body->removeReference();
}

TEST_F(SwitchFixture, DebugRayCastsReachTheWorld)
{
    PhysicsSetVisualDebugRayCastsMsg on;
    on.enabled = true;
    EXPECT_TRUE(Send(on));
    EXPECT_TRUE(World().GetDebugRayCasts());
    PhysicsSetVisualDebugRayCastsMsg elsewhere;
    elsewhere.worldIndex = 2;
    // Accepted with true, yet the setting of world 0 must stay on.
    EXPECT_TRUE(Send(elsewhere));
    EXPECT_TRUE(World().GetDebugRayCasts());
}
