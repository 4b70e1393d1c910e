/*
 * Builds each request message with its default constructor and checks what a sender would see if
 * nobody handled it. Every table row pairs a factory with the expected id and a callback that
 * downcasts to the concrete type and compares its fields. The loop first checks what the messages
 * share, namely the id, the physics base type and world 0, and then runs the row's callback. No
 * interface table or physics world takes part, so a failure points at the message type itself.
 */
#include "kynphysics/PhysicsCameraFrustumCollisionMsg.h"
#include "kynphysics/PhysicsCheckSphereAgainstBoxMsg.h"
#include "kynphysics/PhysicsCreatePhantomFromSystemMsg.h"
#include "kynphysics/PhysicsFindEmptyLocationMsg.h"
#include "kynphysics/PhysicsGetAngularVelocityMsg.h"
#include "kynphysics/PhysicsGetHeightFieldSystemMsg.h"
#include "kynphysics/PhysicsGetHeightMsg.h"
#include "kynphysics/PhysicsGetSurfaceTypeMsg.h"
#include "kynphysics/PhysicsMsgBase.h"
#include "kynphysics/PhysicsQueryNavmeshMsg.h"
#include "kynphysics/PhysicsRaycastAllMsg.h"
#include "kynphysics/PhysicsRaycastMsg.h"
#include "kynphysics/PhysicsSlerpMsg.h"
#include "kynphysics/PhysicsUpdateDebugCameraMsg.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Senders read the answer fields only when physics handled the message, so a default is what they see
// otherwise.
TEST(PhysicsRequestMessages, EachStartsWithItsIdWorldZeroAndItsDefaults)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<BaseMessage>()> make;
        uint32_t id;
        // Must be set in every row: the loop calls it without a test, and an empty std::function
        // throws when called.
        std::function<void(const BaseMessage&)> defaults;
    };
    const std::vector<Case> cases = {
        {"surface type", [] { return std::make_unique<PhysicsGetSurfaceTypeMsg>(); }, 9006,
         [](const BaseMessage& m)
         {
             // The downcast is unchecked here and in the other rows, so it must name the type that
             // the row's factory builds.
             const auto& s = static_cast<const PhysicsGetSurfaceTypeMsg&>(m);
             EXPECT_EQ(NiPoint3(s.x, s.y, s.z), NiPoint3::ZERO);
             // Differs from the 0 that the handler writes for a world other than 0, so a sender
             // can tell an unhandled request from that answer.
             EXPECT_EQ(s.surfaceType, 1);
         }},
        {"empty location", [] { return std::make_unique<PhysicsFindEmptyLocationMsg>(); }, 9011,
         [](const BaseMessage& m)
         {
             const auto& f = static_cast<const PhysicsFindEmptyLocationMsg&>(m);
             EXPECT_FALSE(f.failed);
             EXPECT_FALSE(f.randomStart);
             EXPECT_EQ(f.spread, 0.0f);
             EXPECT_EQ(f.radius, 0.0f);
             EXPECT_EQ(f.heightTolerance, 0.0f);
             // All bits are set, whereas the single ray's collision info defaults to 0; the two
             // requests do not share a default.
             EXPECT_EQ(f.collisionInfo, 0xFFFFFFFFu);
         }},
        {"sphere against box", [] { return std::make_unique<PhysicsCheckSphereAgainstBoxMsg>(); }, 9016,
         [](const BaseMessage& m)
         {
             const auto& c = static_cast<const PhysicsCheckSphereAgainstBoxMsg&>(m);
             EXPECT_EQ(c.points, nullptr);
             EXPECT_EQ(c.center, NiPoint3::ZERO);
             EXPECT_EQ(c.radius, 0.0f);
             // Agrees with the null pointer above, so an unfilled message describes an empty point
             // list.
             EXPECT_EQ(c.pointCount, 0);
             EXPECT_FALSE(c.overlaps);
         }},
        {"angular velocity", [] { return std::make_unique<PhysicsGetAngularVelocityMsg>(); }, 9019,
         [](const BaseMessage& m)
         {
             const auto& a = static_cast<const PhysicsGetAngularVelocityMsg&>(m);
             // A time of 0 is a legal input: the handler answers it with zero velocity, so a
             // sender who forgets the time gets no motion instead of an error.
             EXPECT_EQ(a.time, 0.0f);
             EXPECT_EQ(a.angularVelocity, NiPoint3::ZERO);
         }},
        {"height", [] { return std::make_unique<PhysicsGetHeightMsg>(); }, 9005,
         [](const BaseMessage& m)
         {
             // The three floats are packed into a point to compare them at once. Of these, y also
             // carries the answer and is overwritten by the handler.
             const auto& h = static_cast<const PhysicsGetHeightMsg&>(m);
             EXPECT_EQ(NiPoint3(h.x, h.y, h.z), NiPoint3::ZERO);
             EXPECT_FALSE(h.useRay);
             EXPECT_FALSE(h.fromHigh);
         }},
        {"ray", [] { return std::make_unique<PhysicsRaycastMsg>(); }, 9012,
         [](const BaseMessage& m)
         {
             const auto& r = static_cast<const PhysicsRaycastMsg&>(m);
             EXPECT_EQ(r.hitFraction, 0.0f);
             EXPECT_EQ(r.hitCollisionInfo, 0u);
             EXPECT_EQ(r.collisionInfo, 0u);
             EXPECT_EQ(r.hitObject, 0u);
         }},
        {"all hits", [] { return std::make_unique<PhysicsRaycastAllMsg>(); }, 9013,
         [](const BaseMessage& m) { EXPECT_EQ(static_cast<const PhysicsRaycastAllMsg&>(m).hits, nullptr); }},
        {"camera pyramid", [] { return std::make_unique<PhysicsCameraFrustumCollisionMsg>(); }, 9015,
         [](const BaseMessage& m)
         {
             const auto& f = static_cast<const PhysicsCameraFrustumCollisionMsg&>(m);
             // The sender supplies both the points and the set that receives the ids.
             EXPECT_EQ(f.points, nullptr);
             EXPECT_EQ(f.objects, nullptr);
         }},
        {"slerp", [] { return std::make_unique<PhysicsSlerpMsg>(); }, 9020,
         [](const BaseMessage& m)
         {
             const auto& q = static_cast<const PhysicsSlerpMsg&>(m);
             // Both ends default to the identity, so a sender may fill in just the target and t to
             // turn from no rotation.
             EXPECT_EQ(q.from, NiQuaternion::IDENTITY);
             EXPECT_EQ(q.to, NiQuaternion::IDENTITY);
             EXPECT_EQ(q.t, 0.0f);
             EXPECT_EQ(q.result, NiQuaternion::IDENTITY);
         }},
        {"height-field system", [] { return std::make_unique<PhysicsGetHeightFieldSystemMsg>(); }, 9028,
         [](const BaseMessage& m)
         {
             const auto& g = static_cast<const PhysicsGetHeightFieldSystemMsg&>(m);
             EXPECT_EQ(g.system, nullptr);
             EXPECT_EQ(g.transform, nullptr);
             // With this default the request returns copies of the height-field bodies, while a
             // value of 2 returns an empty system.
             EXPECT_EQ(g.flags, 3u);
         }},
        {"debug camera", [] { return std::make_unique<PhysicsUpdateDebugCameraMsg>(); }, 9035,
         [](const BaseMessage& m)
         {
             const auto& c = static_cast<const PhysicsUpdateDebugCameraMsg&>(m);
             EXPECT_EQ(c.from, NiPoint3::ZERO);
             EXPECT_EQ(c.to, NiPoint3::ZERO);
             EXPECT_EQ(c.up, NiPoint3(0.0f, 1.0f, 0.0f));
             EXPECT_EQ(c.nearPlane, 0.5f);
             EXPECT_EQ(c.farPlane, 1000.0f);
             // Exact float comparison works because the default is a stored literal and not a
             // computed value.
             EXPECT_EQ(c.fieldOfView, 1.047f);
             EXPECT_EQ(c.name, "defaultUserCam");
         }},
        {"navigation query", [] { return std::make_unique<PhysicsQueryNavmeshMsg>(); }, 9042,
         [](const BaseMessage& m)
         {
             const auto& q = static_cast<const PhysicsQueryNavmeshMsg&>(m);
             // The handler answers 3, so a 0 here means that the query was not processed.
             EXPECT_EQ(q.status, 0);
             EXPECT_EQ(q.width, 1.0f);
             EXPECT_TRUE(q.path.empty());
         }},
        {"phantom from file", [] { return std::make_unique<PhysicsCreatePhantomFromSystemMsg>(); }, 9029,
         [](const BaseMessage& m)
         {
             const auto& p = static_cast<const PhysicsCreatePhantomFromSystemMsg&>(m);
             // The default is not an empty string, so testing the path for emptiness does not
             // reveal an unfilled message.
             EXPECT_EQ(p.path, u"badfilename");
             EXPECT_EQ(p.phantom, nullptr);
             EXPECT_EQ(p.position, NiPoint3::ZERO);
             EXPECT_EQ(p.rotation, NiQuaternion::IDENTITY);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<BaseMessage> message = c.make();
        EXPECT_EQ(message->msgID, c.id);
        // Tests at run time that the message derives from the physics base; a static_cast would
        // accept a wrong type silently.
        const auto* physics = dynamic_cast<const PhysicsMsgBase*>(message.get());
        // A failure here ends the whole test, including later rows, because the next line
        // dereferences the pointer.
        ASSERT_NE(physics, nullptr);
        EXPECT_EQ(physics->worldIndex, 0u);
        c.defaults(*message);
    }
}
