/*
 * Feeds a PeCollisionListener hand-built contact events, then real contacts from a stepped world,
 * and compares what it sends with expected message texts. An added event gives the contact's
 * properties an id and may put a point on the listener's list; a removed event is matched by that
 * id alone. Nothing goes out until sendCollisionMessages, which reports and empties both lists, so
 * the tests make their events first and send afterwards. The fixture's objects.sent holds the
 * messages in the order they were sent.
 */
#include "kynphysics/PeCollisionListener.h"
#include "PhantomTestWorld.h"
#include "kynphysics/PeRigidBodyTriggerVolume.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/physics/hkpContactPointProperties.h"
#include "platform/physics/hkpShapePhantom.h"

namespace
{
constexpr KYNOBJID kChassis = 600;
constexpr KYNOBJID kWall = 601;

struct CollisionListenerFixture : PhantomWorldFixture
{
    // A moving unit box of the chassis object, its record owned by the fixture.
    hkpRigidBody* Chassis(const hkVector4& at)
    {
        hkpRigidBodyCinfo cinfo;
        cinfo.m_shape = box;
        cinfo.m_position = at;
        cinfo.m_collisionFilterInfo = 3;
        auto* body = new hkpRigidBody(cinfo);
        // The user data carries the record's address as an integer, and a collidable leads back to
        // its object id through it.
        body->setUserData(reinterpret_cast<uintptr_t>(new PeUserData{0, kChassis, 0}));
        world->getWorld()->addEntity(body);
        bodies.push_back(body);
        return body;
    }
    // The kit's event of a point between the chassis and the other body.
    hkpContactPointAddedEvent Added(const hkpRigidBody* chassis, const hkpRigidBody* other,
                                    hkpContactPointProperties& properties)
    {
        point.m_position.set(1, 2, 3);
        point.m_normal.set(0, 1, 0);
        hkpContactPointAddedEvent event;
        event.m_bodyA = chassis->getCollidable();
        event.m_bodyB = other->getCollidable();
        event.m_contactPoint = &point;
        event.m_contactPointProperties = &properties;
        // The message turns the sign round: -2.5 here is closingSpeed=2.5 in PointAdded.
        event.m_projectedVelocity = -2.5f;
        return event;
    }
    // Fills in the properties alone, since the id in their user data is enough to tell the
    // listener which point went.
    static hkpContactPointRemovedEvent Removed(hkpContactPointProperties& properties)
    {
        hkpContactPointRemovedEvent event;
        event.m_contactPointProperties = &properties;
        return event;
    }
    // Fits only an event made by Added on a chassis moving at 4 along x, the velocity the first
    // test sets.
    static std::string PointAdded(uint32_t id, KYNOBJID hit, bool removedSameFrame)
    {
        return std::to_string(kChassis) +
               " <- CollisionPointAdded{ closingSpeed=2.5; normal=NiPoint3{ x=0; y=1; "
               "z=0;  }; objectHitID=" +
               std::to_string(hit) + "; pointUniqueID=" + std::to_string(id) +
               "; position=NiPoint3{ x=1; y=2; z=3;  }; removedSameFrame=" +
               (removedSameFrame ? "true" : "false") + "; velocity=NiPoint3{ x=4; y=0; z=0;  };  }";
    }
    static std::string PointRemoved(uint32_t id)
    {
        return std::to_string(kChassis) + " <- CollisionPointRemoved{ pointUniqueID=" + std::to_string(id) +
               ";  }";
    }

    // The event keeps only a pointer to this point, so it lives in the fixture: a local of Added
    // would be gone before the callback reads it.
    hkContactPoint point;
};
} // namespace

TEST_F(CollisionListenerFixture, PointsAreReportedByTheIdTheirContactCarries)
{
    hkpRigidBody* chassis = Chassis(hkVector4(50, 0, 0));
    chassis->setLinearVelocity(hkVector4(4, 0, 0));
    hkpRigidBody* wall = Body(kWall, 1, hkVector4(-50, 0, 0));
    PeCollisionListener listener(chassis, kChassis);
    // Constructing the listener is enough to register it with the body.
    ASSERT_EQ(chassis->getCollisionListeners().size(), 1u);

    hkpContactPointProperties first;
    hkpContactPointProperties second;
    hkpContactPointProperties gone;
    auto event = Added(chassis, wall, first);
    listener.contactPointAddedCallback(event);
    // Seen again (the kit tells it once for each body's listener): the same id, one entry.
    listener.contactPointAddedCallback(event);
    // Ids count up from 1, which leaves 0 to mean a contact that has no number yet. The repeated
    // event found a 1 here and used up no further id, so the next contact gets 2.
    EXPECT_EQ(first.getUserData(), 1u);
    event = Added(chassis, wall, second);
    listener.contactPointAddedCallback(event);
    EXPECT_EQ(second.getUserData(), 2u);
    // Added and removed before the report.
    event = Added(chassis, wall, gone);
    listener.contactPointAddedCallback(event);
    auto removed = Removed(gone);
    listener.contactPointRemovedCallback(removed);
    // A point nobody numbered is no point of this listener's.
    hkpContactPointProperties foreign;
    removed = Removed(foreign);
    listener.contactPointRemovedCallback(removed);
    listener.sendCollisionMessages();
    // Point 3 came and went between two reports, yet it is still told as added, marked
    // removedSameFrame, and then as removed. Additions go out before removals, so a receiver never
    // hears of the end of a point it has not met.
    EXPECT_EQ(objects.sent,
              (std::vector<std::string>{PointAdded(1, kWall, false), PointAdded(2, kWall, false),
                                        PointAdded(3, kWall, true), PointRemoved(3)}));
    EXPECT_TRUE(listener.GetPoints().empty());
    EXPECT_TRUE(listener.GetRemovedPoints().empty());

    // A point that goes in a later step is removed by its first id.
    objects.sent.clear();
    // The list of points was emptied by the last report, so the id 2 kept in the properties is all
    // that still ties this contact to its earlier message.
    removed = Removed(second);
    listener.contactPointRemovedCallback(removed);
    listener.sendCollisionMessages();
    // A second send with nothing new in between must add no message.
    listener.sendCollisionMessages();
    EXPECT_EQ(objects.sent, (std::vector<std::string>{PointRemoved(2)}));
}

TEST_F(CollisionListenerFixture, TouchedCollidablesThatMakeNoPoint)
{
    hkpRigidBody* chassis = Chassis(hkVector4(50, 0, 0));
    PeCollisionListener listener(chassis, kChassis);
    struct Case
    {
        const char* name;
        KYNOBJID owner; // 0: no record at all
        int32_t kind;
        bool disabled;
    };
    const Case cases[] = {
        {"no record", 0, 0, false},
        {"object id 0", 1, 0, false},
        {"a trigger volume", kWall, PeUserData::kTriggerVolume, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        hkpRigidBody* other = Body(c.owner, 1, hkVector4(-50, 0, 0), c.kind);
        // Body makes no record for owner 0, so the case asks for a record with id 1 and then
        // zeroes the id in place.
        if (c.owner == 1)
            reinterpret_cast<PeUserData*>(static_cast<uintptr_t>(other->getUserData()))->objectID = 0;
        hkpContactPointProperties properties;
        auto event = Added(chassis, other, properties);
        listener.contactPointAddedCallback(event);
        // The contact gets its number even when the point is then dropped, so a nonzero id does
        // not mean that the point was listed.
        EXPECT_NE(properties.getUserData(), 0u);
        EXPECT_EQ(properties.isDisabled(), c.disabled);
        EXPECT_TRUE(listener.GetPoints().empty());
    }
    // A point whose listened side is no body (a phantom's collidable) is logged and dropped.
    KynLogCapture::Get().Clear();
    // The wall is a proper named body, so only the other side can be the cause of the refusal.
    hkpRigidBody* wall = Body(kWall, 1, hkVector4(-50, 0, 0));
    auto* phantom = new hkpSimpleShapePhantom(box, hkTransform::getIdentity(), 1);
    hkpContactPointProperties properties;
    auto event = Added(chassis, wall, properties);
    event.m_bodyA = phantom->getCollidable();
    listener.contactPointAddedCallback(event);
    EXPECT_TRUE(listener.GetPoints().empty());
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"Can not add collision point without rigid body!", 3));
    phantom->removeReference();

    // Covers the three cases and the phantom at once, as none of them was sent before.
    listener.sendCollisionMessages();
    EXPECT_TRUE(objects.sent.empty());
}

TEST_F(CollisionListenerFixture, AChassisInTheWorldHearsOfWhatItTouches)
{
    world->getWorld()->setGravity(hkVector4(0, -10, 0));
    Body(kWall, 1, hkVector4(0, 0, 0));
    hkpRigidBody* chassis = Chassis(hkVector4(0, 1.01f, 0));
    // Held by pointer so that the test can destroy the listener while the body is still in the
    // world.
    auto listener = std::make_unique<PeCollisionListener>(chassis, kChassis);
    for (int i = 0; i < 30; ++i)
        world->getWorld()->stepDeltaTime(1.0f / 30.0f);
    // One send after 30 steps: the points of the whole second have gathered in the listener until
    // now.
    listener->sendCollisionMessages();
    ASSERT_FALSE(objects.sent.empty());
    // Points of the settling box come and go; each that came names the wall.
    for (const std::string& sent : objects.sent)
    {
        if (sent.find(std::to_string(kChassis) + " <- CollisionPointAdded{") == 0)
            EXPECT_NE(sent.find("objectHitID=" + std::to_string(kWall) + ";"), std::string::npos) << sent;
        else
            EXPECT_EQ(sent.find(std::to_string(kChassis) + " <- CollisionPointRemoved{"), 0u) << sent;
    }
    // Additions lead each report, so the first message must be one even if some points have
    // already gone.
    EXPECT_EQ(objects.sent.front().find(std::to_string(kChassis) + " <- CollisionPointAdded{"), 0u);

    // A trigger volume's contacts are switched off: the chassis falls through it and hears nothing of it.
    objects.sent.clear();
    hkpRigidBodyCinfo cinfo;
    auto* shape = new hkpBoxShape(hkVector4(2, 0.5f, 2), 0.0f);
    cinfo.m_shape = shape;
    cinfo.m_position.set(20, 0, 0);
    cinfo.m_motionType = hkpMotion::MOTION_FIXED;
    cinfo.m_collisionFilterInfo = 1;
    auto* triggerBody = new hkpRigidBody(cinfo);
    shape->removeReference();
    auto* volume = new PeRigidBodyTriggerVolume(triggerBody, kWall + 1, world.get(), false);
    // The volume keeps the body alive from here on, so the test gives up its own reference.
    triggerBody->removeReference();
    volume->AddToWorld();
    // The volume's top is at y 0.5, so the chassis starts just above it, at rest.
    chassis->setPosition(hkVector4(20, 1.01f, 0));
    chassis->setLinearVelocity(hkVector4(0, 0, 0));
    for (int i = 0; i < 30; ++i)
    {
        world->getWorld()->stepDeltaTime(1.0f / 30.0f);
        listener->sendCollisionMessages();
    }
    // One second of free fall at 10 covers about 5, from 1.01 to about -4. A chassis held up by
    // the volume would stay above 0.
    EXPECT_LT(chassis->getPosition().y, -3.0f);
    // Removals are let through, because moving the chassis away from the wall ends contacts that
    // were reported earlier.
    for (const std::string& sent : objects.sent)
        EXPECT_EQ(sent.find("CollisionPointAdded"), std::string::npos) << sent;
    // The volume leaves the world before its last reference is dropped here.
    volume->RemoveFromWorld();
    volume->removeReference();

    // Destroyed, the listener leaves the body.
    listener.reset();
    EXPECT_TRUE(chassis->getCollisionListeners().empty());
}

TEST_F(CollisionListenerFixture, ANullBodyIsLoggedOnceAndNeverReports)
{
    KynLogCapture& log = KynLogCapture::Get();
    log.Clear();
    PeCollisionListener listener(nullptr, 1234);
    // Without a body there is nothing to register with, and sending must cope with the empty
    // lists. The one log line expected below comes from the constructor; the send adds none.
    listener.sendCollisionMessages();
    EXPECT_TRUE(objects.sent.empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].first, 3);
    EXPECT_EQ(log.lines[0].second,
              u"Attempting to initialize PeCollisionListener with NULL rigid body (objID: 1234)");
}
