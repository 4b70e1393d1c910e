#include "kynphysics/PhysicsCheckSphereAgainstBoxMsg.h"
#include "kynphysics/PhysicsCreatePhantomFromSystemMsg.h"
#include "kynphysics/PhysicsFindEmptyLocationMsg.h"
#include "kynphysics/PhysicsGetAngularVelocityMsg.h"
#include "kynphysics/PhysicsGetSurfaceTypeMsg.h"
#include "kynphysics/PhysicsMsgBase.h"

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
        std::function<void(const BaseMessage&)> defaults;
    };
    const std::vector<Case> cases = {
        {"surface type", [] { return std::make_unique<PhysicsGetSurfaceTypeMsg>(); }, 9006,
         [](const BaseMessage& m)
         {
             const auto& s = static_cast<const PhysicsGetSurfaceTypeMsg&>(m);
             EXPECT_EQ(NiPoint3(s.x, s.y, s.z), NiPoint3::ZERO);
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
             EXPECT_EQ(f.collisionInfo, 0xFFFFFFFFu);
         }},
        {"sphere against box", [] { return std::make_unique<PhysicsCheckSphereAgainstBoxMsg>(); }, 9016,
         [](const BaseMessage& m)
         {
             const auto& c = static_cast<const PhysicsCheckSphereAgainstBoxMsg&>(m);
             EXPECT_EQ(c.points, nullptr);
             EXPECT_EQ(c.center, NiPoint3::ZERO);
             EXPECT_EQ(c.radius, 0.0f);
             EXPECT_EQ(c.pointCount, 0);
             EXPECT_FALSE(c.overlaps);
         }},
        {"angular velocity", [] { return std::make_unique<PhysicsGetAngularVelocityMsg>(); }, 9019,
         [](const BaseMessage& m)
         {
             const auto& a = static_cast<const PhysicsGetAngularVelocityMsg&>(m);
             EXPECT_EQ(a.time, 0.0f);
             EXPECT_EQ(a.angularVelocity, NiPoint3::ZERO);
         }},
        {"phantom from file", [] { return std::make_unique<PhysicsCreatePhantomFromSystemMsg>(); }, 9029,
         [](const BaseMessage& m)
         {
             const auto& p = static_cast<const PhysicsCreatePhantomFromSystemMsg&>(m);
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
        const auto* physics = dynamic_cast<const PhysicsMsgBase*>(message.get());
        ASSERT_NE(physics, nullptr);
        EXPECT_EQ(physics->worldIndex, 0u);
        c.defaults(*message);
    }
}
