/*
 * Checks which contact records lead to messages, and which bodies an owner's overlap filter keeps
 * off a phantom's list. Sending asks whether the object of each flagged record exists, then picks
 * the message by the record's kind; the off call walks the same path with an Off name.
 */
#include "PhantomTestWorld.h"
#include "kynphysics/PeContactRecord.h"
#include "kynphysics/PeOwnerOverlapFilter.h"
#include "kynphysics/PeUtilities.h"
#include "platform/physics/hkpCachingShapePhantom.h"

namespace
{
constexpr KYNOBJID kController = 900;

PeContactRecord Record(int32_t kind, KYNOBJID id, int32_t index, bool notify)
{
    PeContactRecord record;
    record.kind = kind;
    record.objectId = id;
    record.index = index;
    record.notify = notify;
    return record;
}
} // namespace

using PeCollisionMessagesTest = PhantomWorldFixture;

TEST_F(PeCollisionMessagesTest, FlaggedRecordsOfExistingObjectsAreReported)
{
    // Holds 0 as well, so the record with object id 0 is refused for its id and not for want of an
    // object.
    objects.existing = {0, 10, 20};
    const std::vector<PeContactRecord> records = {
        Record(0, 10, 3, true),  // a phantom: CollisionPhantom
        Record(2, 20, 1, true),  // a proximity phantom: CollisionProximity
        Record(0, 30, 0, true),  // gone: asked about, nothing sent
        Record(0, 40, 0, false), // not flagged: not even asked about
        Record(1, 0, 0, true),   // no object: asked about, nothing sent
    };
    PeUtilities::SendOnCollisionMessages(records, kController);
    PeUtilities::SendOffCollisionMessages(records, kController);
    // The same four questions twice, once for each call, in record order.
    EXPECT_EQ(objects.existsAsked, (std::vector<KYNOBJID>{10, 20, 30, 0, 10, 20, 30, 0}));
    const std::string proximity = "CollisionProximity{ objectID=900; proximityIndex=1; senderID=900;  }";
    EXPECT_EQ(objects.sent, (std::vector<std::string>{
                                Phantom(10, "CollisionPhantom", kController, 0, 3),
                                "20 <- " + proximity,
                                Phantom(10, "OffCollisionPhantom", kController, 0, 3),
                                "20 <- Off" + proximity,
                            }));
}

TEST_F(PeCollisionMessagesTest, OwnerOverlapFilterKeepsOwnBodiesAndGhostsOffTheList)
{
    Body(kController, 3, hkVector4(0, 0, 0));
    Body(kController + 1, 8, hkVector4(0, 0, 0));
    Body(kController + 2, 3, hkVector4(0, 0, 0));
    Body(0, 3, hkVector4(0, 0, 0));
    // Of the four bodies the first goes for its owner's id and the second for its collision info
    // 8. The nameless fourth stays.
    PeOwnerOverlapFilter filter(kController);
    auto* phantom = new hkpCachingShapePhantom(box, hkTransform::getIdentity(), 1);
    // Attached before the phantom enters the world, since the overlaps are found on entry.
    phantom->addPhantomOverlapListener(&filter);
    world->getWorld()->addPhantom(phantom);
    ASSERT_EQ(phantom->getOverlappingCollidables().size(), 2u);
    EXPECT_EQ(phantom->getOverlappingCollidables()[0], bodies[2]->getCollidable());
    EXPECT_EQ(phantom->getOverlappingCollidables()[1], bodies[3]->getCollidable());
    world->getWorld()->removePhantom(phantom);
    phantom->removeReference();
}
