#include "kynphysics/PeRigidBodyTriggerVolume.h"
#include "PhantomTestWorld.h"

namespace
{
constexpr KYNOBJID kOwner = 700;
constexpr KYNOBJID kPlayer = 800;

struct TriggerFixture : PhantomWorldFixture
{
    // A trigger box of half extent 2 at the origin, not in the world.
    PeRigidBodyTriggerVolume* Volume(bool notifyOwner)
    {
        hkpRigidBodyCinfo cinfo;
        auto* shape = new hkpBoxShape(hkVector4(2, 2, 2), 0.0f);
        cinfo.m_shape = shape;
        cinfo.m_motionType = hkpMotion::MOTION_FIXED;
        cinfo.m_collisionFilterInfo = 3;
        auto* body = new hkpRigidBody(cinfo);
        shape->removeReference();
        auto* volume = new PeRigidBodyTriggerVolume(body, kOwner, world.get(), notifyOwner);
        body->removeReference();
        return volume;
    }
};
} // namespace

TEST_F(TriggerFixture, EntriesAndExitsAreReportedByTheirAddressing)
{
    struct Case
    {
        bool notifyOwner;
        KYNOBJID target;
        KYNOBJID reported;
    };
    for (const Case c : {Case{false, kPlayer, kOwner}, Case{true, kOwner, kPlayer}})
    {
        SCOPED_TRACE(c.notifyOwner);
        objects.sent.clear();
        PeRigidBodyTriggerVolume* volume = Volume(c.notifyOwner);
        EXPECT_FALSE(volume->IsInWorld());
        volume->AddToWorld();
        const auto* record = reinterpret_cast<const PeUserData*>(volume->GetBody()->getUserData());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->kind, PeUserData::kTriggerVolume);
        hkpRigidBody* player = Body(kPlayer, 5, hkVector4(1, 0, 0));
        Body(kOwner, 5, hkVector4(-1, 0, 0));     // the owner's own body: inside, silent
        Body(kPlayer + 1, 8, hkVector4(0, 1, 0)); // the ghost group: inside, silent
        EXPECT_EQ(volume->GetBodiesInside().size(), 3u);
        // The same body entering again says nothing more.
        volume->enterEvent(player);
        // A leave the kit still lists changes nothing.
        volume->leaveEvent(player);
        EXPECT_EQ(volume->GetBodiesInside().size(), 3u);
        player->setPosition(hkVector4(10, 0, 0));
        world->getWorld()->stepDeltaTime(1.0f / 30.0f);
        EXPECT_EQ(objects.sent,
                  (std::vector<std::string>{Phantom(c.target, "CollisionPhantom", c.reported),
                                            Phantom(c.target, "OffCollisionPhantom", c.reported)}));
        EXPECT_EQ(volume->GetBodiesInside().size(), 2u);
        // Taking the volume out ends every overlap; the silent bodies stay silent.
        volume->RemoveFromWorld();
        EXPECT_TRUE(volume->GetBodiesInside().empty());
        EXPECT_EQ(objects.sent.size(), 2u);
        volume->removeReference();
        for (hkpRigidBody* body : bodies)
            world->getWorld()->removeEntity(body);
    }
}

TEST_F(TriggerFixture, AFallingBodyPassesThroughAndIsReported)
{
    world->getWorld()->setGravity(hkVector4(0, -10, 0));
    PeRigidBodyTriggerVolume* volume = Volume(false);
    volume->AddToWorld();
    hkpRigidBodyCinfo cinfo;
    cinfo.m_shape = box;
    cinfo.m_position.set(0, 4, 0);
    cinfo.m_collisionFilterInfo = 5;
    auto* falling = new hkpRigidBody(cinfo);
    falling->setUserData(reinterpret_cast<uintptr_t>(new PeUserData{0, kPlayer, 0}));
    world->getWorld()->addEntity(falling);
    bodies.push_back(falling);
    for (int i = 0; i < 90; ++i)
        world->getWorld()->stepDeltaTime(1.0f / 30.0f);
    EXPECT_LT(falling->getPosition().y, -10.0f);
    EXPECT_EQ(objects.sent, (std::vector<std::string>{Phantom(kPlayer, "CollisionPhantom", kOwner),
                                                      Phantom(kPlayer, "OffCollisionPhantom", kOwner)}));
    volume->removeReference();
}

TEST_F(TriggerFixture, CollisionLayerChangesOnlyForANewLayerBelow26)
{
    PeRigidBodyTriggerVolume* volume = Volume(false);
    volume->AddToWorld();
    hkpRigidBody* body = volume->GetBody();
    Body(kPlayer, 5, hkVector4(1, 0, 0));
    ASSERT_EQ(objects.sent, (std::vector<std::string>{Phantom(kPlayer, "CollisionPhantom", kOwner)}));
    volume->SetCollisionLayer(26);
    EXPECT_EQ(body->getCollisionFilterInfo(), 3u);
    // The present layer leaves the body in the world: the player inside hears no exit and no new entry.
    volume->SetCollisionLayer(3);
    EXPECT_EQ(objects.sent.size(), 1u);
    volume->SetCollisionLayer(12);
    EXPECT_EQ(body->getCollisionFilterInfo(), 12u);
    EXPECT_EQ(body->getWorld(), world->getWorld());
    float corners[6];
    volume->GetAabb(true, corners);
    EXPECT_FLOAT_EQ(corners[0], 2.0f);
    EXPECT_FLOAT_EQ(corners[3], -2.0f);
    volume->ReleaseTriggerBody();
    EXPECT_EQ(volume->GetBody(), nullptr);
    EXPECT_FALSE(volume->SetPosition(hkVector4(1, 1, 1)));
    volume->removeReference();
}

// The kit's exit is believed even for a body the volume never saw come in (it entered before the volume was
// listening): the object still hears that it left.
TEST_F(TriggerFixture, ABodyThatNeverEnteredStillHearsItsExit)
{
    PeRigidBodyTriggerVolume* volume = Volume(false);
    volume->AddToWorld();
    hkpRigidBody* stranger = Body(kPlayer, 5, hkVector4(20, 0, 0));
    ASSERT_TRUE(objects.sent.empty());
    volume->leaveEvent(stranger);
    EXPECT_EQ(objects.sent, (std::vector<std::string>{Phantom(kPlayer, "OffCollisionPhantom", kOwner)}));
    EXPECT_TRUE(volume->GetBodiesInside().empty());
    volume->removeReference();
}
