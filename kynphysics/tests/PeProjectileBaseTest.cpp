/*
 * Moves a projectile through a world of bodies and checks whom it reports as hit, where it stops
 * and how it changes group. setNiPosition covers the whole path from the old position to the new
 * one, and the messages it causes collect in objects.sent, where they are compared as text. The
 * phantom has to be created first, from a sphere or a body's shape; until then a move has no
 * effect.
 */
#include "kynphysics/PeProjectileBase.h"
#include "PhantomTestWorld.h"
#include "platform/physics/hkpCachingShapePhantom.h"
#include "platform/physics/hkpPhantomOverlapListener.h"
#include "platform/physics/hkpShapePhantom.h"

#include <vector>

namespace
{
constexpr KYNOBJID kProjectile = 300;
constexpr KYNOBJID kLauncher = 301;
constexpr int32_t kGroup = 6;

// The projectile is both receiver and sender of the message; only the hit object's id varies.
std::string Impact(KYNOBJID hit)
{
    return std::to_string(kProjectile) + " <- CollisionPhantom{ objectID=" + std::to_string(hit) +
           "; phantomIndex=0; phantomType=0; senderID=" + std::to_string(kProjectile) + ";  }";
}
} // namespace

using PeProjectileBaseTest = PhantomWorldFixture;

namespace
{
// Notes the depth of the world lock its thread holds whenever the phantom's overlaps change.
struct LockDepthProbe : hkpPhantomOverlapListener
{
    explicit LockDepthProbe(const hkpWorld* world) : world(world) {}
    void collidableAddedCallback(const hkpCollidableAddedEvent&) override
    {
        // Read during the callback, so it is the depth at the moment the overlap changes, not
        // after the call has returned.
        depths.push_back(world->getLockDepth());
    }
    void collidableRemovedCallback(const hkpCollidableRemovedEvent&) override
    {
        depths.push_back(world->getLockDepth());
    }
    const hkpWorld* world;
    std::vector<int32_t> depths;
};
} // namespace

TEST_F(PeProjectileBaseTest, BodiesItMayNotHitAreFlownThrough)
{
    // All five bodies lie on the path from x = 0 to 20, and each differs from a body that can be
    // hit in one way: the launcher's id, another group, an extra filter bit, the projectile's own
    // group, or no object id.
    Body(kLauncher, 3, hkVector4(2, 0, 0));
    Body(400, 8, hkVector4(4, 0, 0));
    Body(401, 3 | 0x40000000u, hkVector4(6, 0, 0));
    Body(402, kGroup, hkVector4(8, 0, 0));
    Body(0, 3, hkVector4(10, 0, 0)); // no game object's
    PeProjectileBase projectile(world.get(), 0.25f, kGroup, kProjectile, kLauncher);
    // The given point is the bottom of the sphere: -0.25 plus the radius 0.25 puts the centre at y
    // = 0.
    ASSERT_TRUE(projectile.CreateSphere(NiPoint3(0, -0.25f, 0)));
    EXPECT_EQ(projectile.GetPosition(), NiPoint3(0, 0, 0));
    projectile.setNiPosition(NiPoint3(20, 0, 0));
    EXPECT_TRUE(objects.sent.empty());
    EXPECT_EQ(projectile.GetPosition(), NiPoint3(20, 0, 0));
}

TEST_F(PeProjectileBaseTest, TheBodyNearestTheNewPositionIsHitAndTheProjectileStopsAtIt)
{
    Body(500, 3, hkVector4(5, 0, 0));
    Body(501, 3, hkVector4(10, 0, 0));
    PeProjectileBase projectile(world.get(), 0.25f, kGroup, kProjectile, kLauncher);
    projectile.CreateSphere(NiPoint3(0, -0.25f, 0));
    projectile.setNiPosition(NiPoint3(20, 0, 0));
    // Both bodies are on the path, but only the one at 10 is reported: it is 10 away from the
    // target 20, the other 15.
    EXPECT_EQ(objects.sent, (std::vector<std::string>{Impact(501)}));
    EXPECT_NEAR(projectile.GetPosition().x, 10.5f, 0.05f);

    // A body already touched where the move ends counts too.
    objects.sent.clear();
    Body(502, 3, hkVector4(30, 0, 0));
    projectile.setNiPosition(NiPoint3(30.6f, 0, 0));
    EXPECT_EQ(objects.sent, (std::vector<std::string>{Impact(502)}));
}

TEST_F(PeProjectileBaseTest, PlacementAndGroups)
{
    hkpRigidBody* shaped = Body(0, 1, hkVector4(0, 50, 0));
    PeProjectileBase fromBody(world.get(), 0.25f, kGroup, kProjectile, kLauncher);
    EXPECT_EQ(fromBody.GetPosition(), NiPoint3(0, 0, 0));
    fromBody.setNiPosition(NiPoint3(1, 1, 1)); // nothing to move yet
    // Here the point is taken as the position itself, with no radius added.
    fromBody.CreateFromRigidBody(NiPoint3(3, 4, 5), shaped);
    EXPECT_EQ(fromBody.GetPosition(), NiPoint3(3, 4, 5));
    EXPECT_EQ(fromBody.GetPhantom()->getShape(), shaped->getShape());
    EXPECT_EQ(fromBody.GetPhantom()->getWorld(), world->getWorld());
    // Group 20 is refused and the old group stays; 19 is accepted.
    fromBody.SetCollisionGroup(20);
    EXPECT_EQ(fromBody.GetPhantom()->getCollisionFilterInfo(), static_cast<uint32_t>(kGroup));
    fromBody.SetCollisionGroup(19);
    EXPECT_EQ(fromBody.GetPhantom()->getCollisionFilterInfo(), 19u);
    EXPECT_EQ(fromBody.GetPhantom()->getWorld(), world->getWorld());
    fromBody.SetRotation(NiQuaternion(0, 0, 1, 0));
    EXPECT_NEAR(fromBody.GetRotation().GetY(), 1.0f, 1e-5f);
    EXPECT_EQ(fromBody.GetPosition(), NiPoint3(3, 4, 5));
    fromBody.RemoveFromWorld();
    // Leaving the world doesn't destroy the phantom, so it can still be asked.
    EXPECT_EQ(fromBody.GetPhantom()->getWorld(), nullptr);
}

// A group change takes the phantom out of the world and puts it back: like every addition and removal, under
// the world's lock, so a step on another thread never sees the phantom half moved.
TEST_F(PeProjectileBaseTest, AGroupChangeMovesThePhantomUnderTheWorldLock)
{
    hkpRigidBody* shaped = Body(0, 1, hkVector4(0, 50, 0));
    // Stands where the projectile will be, so taking the phantom out and putting it back changes
    // an overlap and calls the probe.
    Body(0, 1, hkVector4(3, 4, 5));
    PeProjectileBase projectile(world.get(), 0.25f, kGroup, kProjectile, kLauncher);
    projectile.CreateFromRigidBody(NiPoint3(3, 4, 5), shaped);
    auto* phantom = dynamic_cast<hkpCachingShapePhantom*>(projectile.GetPhantom());
    ASSERT_NE(phantom, nullptr);
    LockDepthProbe probe(world->getWorld());
    phantom->addPhantomOverlapListener(&probe);
    projectile.SetCollisionGroup(19);
    // The probe ends before the projectile does, so it must be unhooked first or later overlap
    // changes would call a dead listener.
    phantom->removePhantomOverlapListener(&probe);
    EXPECT_EQ(phantom->getCollisionFilterInfo(), 19u);
    // Without this check the loop would pass even if no callback had come.
    ASSERT_FALSE(probe.depths.empty());
    for (int32_t depth : probe.depths)
        EXPECT_GT(depth, 0);
    // Every lock taken during the change must have been released again.
    EXPECT_EQ(world->getWorld()->getLockDepth(), 0);
}
