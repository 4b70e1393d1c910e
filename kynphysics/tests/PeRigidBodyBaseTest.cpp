/*
 * Checks a rigid body wrapper from its empty state through creation, world membership and release.
 * Most tests follow one path: a wrapper is given a world and an object id by Init, a create call
 * builds a body from a primitive, a physics file or other wrappers' shapes, and the body is then
 * read back through the wrapper or directly. The fixture's world is shared by every wrapper in a
 * test, so its entity count shows whether a body was added, replaced or left behind. Loaded files
 * are reference counted, and the file test follows those counts to see who still holds the data.
 */
#include "kynphysics/PeRigidBodyBase.h"
#include "PhysicsFileTestWorld.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynphysics/PePhysicsSystemBase.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpCapsuleShape.h"
#include "platform/physics/hkpConvexTranslateShape.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpListShape.h"
#include "platform/physics/hkpSphereShape.h"
#include "platform/physics/hkpTransformShape.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
struct RigidBodyFixture : PhysicsFileFixture
{
    std::array<float, 6> Aabb(const PeRigidBodyBase& wrapper, bool worldSpace) const
    {
        // Zeroed first, so a call that writes nothing reads as six zeros instead of leftover
        // memory.
        std::array<float, 6> out{};
        wrapper.GetAabb(worldSpace, out.data());
        return out;
    }
    // Takes over the caller's reference to each system: once they are written to bytes the systems
    // are released, so a caller can pass freshly made ones inline and must not use them
    // afterwards. The byte buffer ends with this call, while the result is used long after it.
    PeLoadedPackfile Load(const std::vector<hkpPhysicsSystem*>& systems)
    {
        const std::vector<uint8_t> bytes = File(systems);
        for (hkpPhysicsSystem* system : systems)
            system->removeReference();
        return LoadPhysicsPackfile(bytes.data(), static_cast<int32_t>(bytes.size()));
    }

    // A fixture member, so it outlives the wrappers, which are locals of the test bodies and may
    // still have bodies in it when they are destroyed.
    FileTestWorld world;
};
} // namespace

TEST_F(RigidBodyFixture, ConstructedAndInitialised)
{
    // Everything up to Init runs on a wrapper with neither world nor body: the getters must give
    // defaults, and AddToWorld and SetMotionType must do nothing.
    PeRigidBodyBase wrapper;
    EXPECT_FLOAT_EQ(wrapper.GetFriction(), 1.5f);
    EXPECT_TRUE(wrapper.IsAssetLoaded());
    EXPECT_EQ(wrapper.GetMotionType(), 5);
    EXPECT_EQ(wrapper.GetCollidable(), nullptr);
    EXPECT_EQ(Aabb(wrapper, true), (std::array<float, 6>{}));
    EXPECT_EQ(wrapper.GetObjectRadius(), 0.0f);
    wrapper.AddToWorld();
    wrapper.SetMotionType(1);
    EXPECT_FALSE(wrapper.IsInWorld());
    wrapper.Init(&world, 77);
    EXPECT_EQ(wrapper.GetUserData().objectID, 77);
    EXPECT_EQ(wrapper.GetUserData().kind, 0);
}

TEST_F(RigidBodyFixture, ShapeKindsAndTheOtherCreators)
{
    PeRigidBodyBase wrapper;
    wrapper.Init(&world, 5);
    const NiPoint3 size(0.5f, 2.0f, 0.25f);
    struct Case
    {
        int32_t kind;
        hkpShapeType type;
    };
    // One wrapper is reused for all kinds, so each creation also has to replace the body before
    // it. Kind 9 names no shape of its own and falls back to the box, as kind 0 does.
    for (const Case& c :
         {Case{2, hkpShapeType::CYLINDER}, Case{3, hkpShapeType::SPHERE}, Case{4, hkpShapeType::CAPSULE},
          Case{0, hkpShapeType::BOX}, Case{9, hkpShapeType::BOX}})
    {
        ASSERT_TRUE(wrapper.createRigidBodyFromShapeKind(NiPoint3(1, 2, 3), size, NiQuaternion::IDENTITY, 7,
                                                         false, false, c.kind, true, nullptr));
        const hkpRigidBody* body = wrapper.GetBody();
        EXPECT_EQ(body->getShape()->getType(), c.type) << c.kind;
        EXPECT_EQ(body->getQualityType(), HK_COLLIDABLE_QUALITY_MOVING) << c.kind;
        EXPECT_EQ(body->getCollisionFilterInfo(), 7u);
        EXPECT_FLOAT_EQ(body->getFriction(), 1.5f);
        EXPECT_FLOAT_EQ(body->getAngularDamping(), 0.0f);
        // The body points at the record inside the wrapper, not at a copy, so the pointer is good
        // only as long as the wrapper is.
        EXPECT_EQ(body->getUserData(), reinterpret_cast<uintptr_t>(&wrapper.GetUserData()));
    }
    // The body left by the loop is the one from kind 9. Its size is taken as half extents
    // unchanged: 0.5, 2 and 0.25.
    const auto* box = static_cast<const hkpBoxShape*>(wrapper.GetBody()->getShape());
    EXPECT_EQ(box->getHalfExtents(), hkVector4(0.5f, 2.0f, 0.25f));
    EXPECT_FLOAT_EQ(box->getRadius(), 0.0005f);

    // An offset wraps the primitive in a translate shape, so the outer type no longer tells that
    // kind 3 is a sphere. The 0.5 read from the wrapper shape matches size.x.
    const NiPoint3 offset(0, 1, 0);
    ASSERT_TRUE(wrapper.createRigidBodyFromShapeKind(NiPoint3(0, 0, 0), size, NiQuaternion::IDENTITY, 0, true,
                                                     false, 3, true, &offset));
    EXPECT_EQ(wrapper.GetBody()->getShape()->getType(), hkpShapeType::CONVEX_TRANSLATE);
    EXPECT_FLOAT_EQ(static_cast<const hkpConvexTranslateShape*>(wrapper.GetBody()->getShape())->getRadius(),
                    0.5f);
    // Fixed bodies keep the kit's quality.
    EXPECT_NE(wrapper.GetBody()->getQualityType(), HK_COLLIDABLE_QUALITY_MOVING);
    EXPECT_EQ(wrapper.GetMotionType(), 5);

    ASSERT_TRUE(
        wrapper.createCylinder(0.5f, 4.0f, NiPoint3(0, 0, 0), 0, false, false, NiQuaternion::IDENTITY));
    // The second argument is the full height: 4 is halved, which puts the end vertex at y = 2.
    // getRadius gives the convex margin here, not the 0.5 passed as the cylinder's own radius.
    const auto* cylinder = static_cast<const hkpCylinderShape*>(wrapper.GetBody()->getShape());
    EXPECT_EQ(cylinder->getVertex(1), hkVector4(0, 2.0f, 0));
    EXPECT_FLOAT_EQ(cylinder->getRadius(), 0.05f);
    ASSERT_TRUE(
        wrapper.createCapsule(3.0f, 0.4f, NiPoint3(0, 0, 0), 0, false, false, NiQuaternion::IDENTITY));
    // The capsule takes its length first and does not halve it: 3 puts the vertex at y = 3, where
    // the cylinder's 4 gave 2.
    EXPECT_EQ(static_cast<const hkpCapsuleShape*>(wrapper.GetBody()->getShape())->getVertex(1),
              hkVector4(0, 3, 0));
    // Here the number is the whole edge, so 2 gives half extents of 1, unlike the shape kind call,
    // which takes half extents directly.
    ASSERT_TRUE(wrapper.createBox(2.0f, NiPoint3(0, 0, 0), 0, false, false, NiQuaternion::IDENTITY));
    EXPECT_EQ(static_cast<const hkpBoxShape*>(wrapper.GetBody()->getShape())->getHalfExtents(),
              hkVector4(1, 1, 1));
    ASSERT_TRUE(wrapper.createSphere(0.3f, NiPoint3(0, 0, 0), 0, false, false));
    EXPECT_FLOAT_EQ(static_cast<const hkpSphereShape*>(wrapper.GetBody()->getShape())->getRadius(), 0.3f);
}

TEST_F(RigidBodyFixture, AabbMaximumFirstWithTheConvexRadius)
{
    PeRigidBodyBase wrapper;
    wrapper.Init(&world, 1);
    for (const float r : {0.0f, 0.05f, 0.2f})
    {
        ASSERT_TRUE(wrapper.createRigidBodyFromShape(new hkpBoxShape(hkVector4(0.5f, 0.5f, 0.5f), r),
                                                     NiPoint3(10, 0, 0), 0, true, false,
                                                     NiQuaternion::IDENTITY));
        // The convex radius is a skin around the box and counts towards its bounds. With r = 0.2
        // the half width is 0.7, the world maximum in x is 10.7 and the object radius is about
        // 1.21, the distance to a corner.
        const float e = 0.5f + r;
        const std::array<float, 6> local = Aabb(wrapper, false);
        // The order is maximum x, y, z and then minimum x, y, z; callers that expect the minimum
        // first would get negative sizes.
        const std::array<float, 6> expected = {e, e, e, -e, -e, -e};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(local[i], expected[i], 1e-5f) << r << " " << i;
        EXPECT_NEAR(Aabb(wrapper, true)[0], 10.0f + e, 1e-5f);
        EXPECT_NEAR(wrapper.GetObjectRadius(), std::sqrt(3.0f) * e, 1e-4f);
    }
}

TEST_F(RigidBodyFixture, WorldMembershipLayersMotionAndProperties)
{
    PeRigidBodyBase wrapper;
    wrapper.Init(&world, 1);
    ASSERT_TRUE(wrapper.createBox(1.0f, NiPoint3(0, 0, 0), 5, false, true, NiQuaternion::IDENTITY));
    // The last flag of createBox has already put the body in the world, so this second add must
    // not count it twice.
    wrapper.AddToWorld();
    EXPECT_EQ(world.getWorld()->getNumEntities(), 1);
    EXPECT_TRUE(wrapper.IsInWorld());

    PeRigidBodyBase other;
    other.Init(&world, 2);
    // A fixed box shifted by 0.2 overlaps the first one, which gives the filter a pair to judge.
    // The counter is reset after it is made, so calls from the creation do not count.
    ASSERT_TRUE(other.createBox(1.0f, NiPoint3(0.2f, 0, 0), 0, true, true, NiQuaternion::IDENTITY));
    world.filter->pairCalls = 0;
    // Layer 26 is out of range and leaves the body on layer 5.
    wrapper.SetCollisionLayer(26, true);
    EXPECT_EQ(wrapper.GetBody()->getCollisionFilterInfo(), 5u);
    // With false as the second argument the filter is not run at this point.
    wrapper.SetCollisionLayer(3, false);
    EXPECT_EQ(world.filter->pairCalls, 0);
    wrapper.SetCollisionLayer(4, true);
    EXPECT_EQ(wrapper.GetBody()->getCollisionFilterInfo(), 4u);
    // Re-filtered at once: the overlapping pair is judged again.
    EXPECT_GT(world.filter->pairCalls, 0);
    // Asking for the layer the body already has must not run the filter again.
    const int calls = world.filter->pairCalls;
    wrapper.SetCollisionLayer(4, true);
    EXPECT_EQ(world.filter->pairCalls, calls);

    wrapper.SetLinearVelocity(NiPoint3(1, 2, 3));
    wrapper.SetAngularVelocity(NiPoint3(0, 1, 0));
    // A change of motion type clears both velocities, so the ones set just before must read as
    // zero.
    wrapper.SetMotionType(4);
    EXPECT_EQ(wrapper.GetMotionType(), 4);
    EXPECT_EQ(wrapper.GetLinearVelocity(), NiPoint3::ZERO);
    EXPECT_EQ(wrapper.GetAngularVelocity(), NiPoint3::ZERO);
    // Type 4 accepts a velocity, and setting the same type again is no change, so the velocity
    // survives.
    wrapper.SetLinearVelocity(NiPoint3(0, 1, 0));
    wrapper.SetMotionType(4);
    EXPECT_EQ(wrapper.GetLinearVelocity(), NiPoint3(0, 1, 0));
    wrapper.SetMotionType(1);
    EXPECT_EQ(wrapper.GetMotionType(), 1);
    wrapper.ApplyLinearImpulse(NiPoint3(0, 0, 2));
    EXPECT_GT(wrapper.GetLinearVelocity().z, 0.0f);
    // A type that is not known is turned into 5, and as this is a change from 1, the speed gained
    // from the impulse is cleared too.
    wrapper.SetMotionType(7);
    EXPECT_EQ(wrapper.GetMotionType(), 5);
    EXPECT_EQ(wrapper.GetLinearVelocity(), NiPoint3::ZERO);

    wrapper.AddProperty(2000, 11);
    // The first value stays: a second add under the same key is ignored, so the property reads 11
    // and not 12.
    wrapper.AddProperty(2000, 12);
    EXPECT_EQ(wrapper.GetBody()->getProperty(2000), 11u);
    wrapper.SetPosition(NiPoint3(4, 5, 6));
    EXPECT_EQ(wrapper.GetPosition(), NiPoint3(4, 5, 6));

    wrapper.RemoveFromWorld();
    // The one entity left is the body of the other wrapper.
    EXPECT_EQ(world.getWorld()->getNumEntities(), 1);
    hkpRigidBody* body = wrapper.GetBody();
    // The extra reference keeps the body alive past ReleaseBody so that it can be inspected. Its
    // count then falls to 1, which shows that the wrapper gave up its own reference, and the
    // cleared user data keeps a surviving body from pointing into the wrapper.
    body->addReference();
    wrapper.ReleaseBody();
    EXPECT_EQ(body->getUserData(), 0u);
    EXPECT_EQ(body->getReferenceCount(), 1);
    body->removeReference();
}

TEST_F(RigidBodyFixture, ABodyTheWorldDroppedLeavesNoMarkForTheNextOne)
{
    PeRigidBodyBase wrapper;
    wrapper.Init(&world, 1);
    ASSERT_TRUE(wrapper.createBox(1.0f, NiPoint3(0, 0, 0), 0, false, true, NiQuaternion::IDENTITY));
    // Taken out by the world itself, as past the border.
    world.getWorld()->removeEntity(wrapper.GetBody());
    // The wrapper was not told of the removal. If it went on believing that its body was in the
    // world, the new body would not be added and the count would be 0.
    ASSERT_TRUE(wrapper.createBox(1.0f, NiPoint3(0, 0, 0), 0, false, true, NiQuaternion::IDENTITY));
    EXPECT_TRUE(wrapper.IsInWorld());
    EXPECT_EQ(world.getWorld()->getNumEntities(), 1);
}

TEST_F(RigidBodyFixture, FromAPhysicsFile)
{
    const PeLoadedPackfile one = Load({Boxes({hkVector4(0, 0, 0), hkVector4(2, 0, 0)})});
    const PeLoadedPackfile two = Load({Boxes({hkVector4(0, 0, 0)}), Boxes({hkVector4(0, 0, 0)})});
    const PeLoadedPackfile shapeless = Load({Boxes({hkVector4(0, 0, 0)}, false)});
    ASSERT_NE(one.physicsData, nullptr);
    ASSERT_NE(two.physicsData, nullptr);
    ASSERT_NE(shapeless.physicsData, nullptr);

    PeRigidBodyBase wrapper;
    wrapper.Init(&world, 3);
    struct Case
    {
        const char* what;
        float scale;
        float width;
    };
    // The boxes are centred 2 apart and measure 1 each, so they span 3, from -0.5 to 2.5. Scale 2
    // gives 6, while zero and a scale close to zero count as 1 instead of collapsing the shape.
    for (const Case& c : {Case{"scale 1", 1.0f, 3.0f}, Case{"scale 0 is 1", 0.0f, 3.0f},
                          Case{"scale 2", 2.0f, 6.0f}, Case{"tiny scale is 1", 0.000001f, 3.0f}})
    {
        ASSERT_TRUE(CreateRigidBodyFromPhysicsData(one.allocatedData, one.physicsData, wrapper,
                                                   NiPoint3(0, 0, 0), NiQuaternion::IDENTITY, c.scale, true,
                                                   true))
            << c.what;
        const std::array<float, 6> box = Aabb(wrapper, false);
        EXPECT_NEAR(box[0] - box[3], c.width, 1e-4f) << c.what;
        EXPECT_EQ(wrapper.GetBody()->getShape()->getType(), hkpShapeType::LIST) << c.what;
        EXPECT_EQ(wrapper.GetLoadedData(), one.allocatedData);
        EXPECT_EQ(wrapper.GetMotionType(), 5);
        // Still 1 after every round: each new body takes the place of the one before.
        EXPECT_EQ(world.getWorld()->getNumEntities(), 1);
    }
    // One reference belongs to the test from loading and one to the wrapper. Four creations from
    // the same file must not add up to more.
    EXPECT_EQ(one.allocatedData->getReferenceCount(), 2);

    // Two systems are not one body; without shapes there is no body, and the earlier one is gone.
    EXPECT_FALSE(CreateRigidBodyFromPhysicsData(two.allocatedData, two.physicsData, wrapper,
                                                NiPoint3(0, 0, 0), NiQuaternion::IDENTITY, 1.0f, true, true));
    // A file with two systems is refused without touching the body the wrapper already has, unlike
    // the shapeless file next, which costs it that body.
    EXPECT_NE(wrapper.GetBody(), nullptr);
    EXPECT_FALSE(CreateRigidBodyFromPhysicsData(shapeless.allocatedData, shapeless.physicsData, wrapper,
                                                NiPoint3(0, 0, 0), NiQuaternion::IDENTITY, 1.0f, true, true));
    EXPECT_EQ(wrapper.GetBody(), nullptr);
    EXPECT_EQ(world.getWorld()->getNumEntities(), 0);
    // Losing the body also gave back the wrapper's hold on the first file, so the test's own
    // reference is the last.
    EXPECT_EQ(one.allocatedData->getReferenceCount(), 1);
    EXPECT_FALSE(CreateRigidBodyFromPhysicsData(nullptr, nullptr, wrapper, NiPoint3(0, 0, 0),
                                                NiQuaternion::IDENTITY, 1.0f, true, true));

    PePhysicsSystemBase system;
    system.Init(&world, 4);
    EXPECT_TRUE(CreatePhysicsSystemFromPhysicsData(two.allocatedData, two.physicsData, system,
                                                   NiPoint3(0, 0, 0), NiQuaternion::IDENTITY, 1.0f, false,
                                                   false));
    // Each of the two systems holds one body, so a count of 1 shows that a single system was taken
    // and not both merged.
    EXPECT_EQ(system.GetSystem()->getRigidBodies().size(), 1u);

    // A system that could not be made is not reported as made.
    PePhysicsSystemBase unmade;
    unmade.Init(&world, 5);
    EXPECT_FALSE(CreatePhysicsSystemFromPhysicsData(nullptr, two.physicsData, unmade, NiPoint3(0, 0, 0),
                                                    NiQuaternion::IDENTITY, 1.0f, false, false))
        << "no loaded data to hold";
    EXPECT_EQ(unmade.GetSystem(), nullptr);
    // Never given a world through Init; the data passed is good, so the world is the one thing
    // that can fail here.
    PePhysicsSystemBase worldless;
    EXPECT_FALSE(CreatePhysicsSystemFromPhysicsData(two.allocatedData, two.physicsData, worldless,
                                                    NiPoint3(0, 0, 0), NiQuaternion::IDENTITY, 1.0f, false,
                                                    false))
        << "no world";
    EXPECT_EQ(worldless.GetSystem(), nullptr);
    EXPECT_FALSE(CreatePhysicsSystemFromPhysicsData(one.allocatedData, nullptr, unmade, NiPoint3(0, 0, 0),
                                                    NiQuaternion::IDENTITY, 1.0f, false, false))
        << "no physics data";

    // Gives back the references that loading handed to the test.
    for (const PeLoadedPackfile& loaded : {one, two, shapeless})
        loaded.allocatedData->removeReference();
}

TEST_F(RigidBodyFixture, AssemblyOfParts)
{
    // The parts have no world. They can still build bodies, as their last flag does not ask for
    // them to be added, and they serve here as sources of shapes.
    PeRigidBodyBase a;
    PeRigidBodyBase b;
    ASSERT_TRUE(a.createBox(1.0f, NiPoint3(0, 0, 0), 0, true, false, NiQuaternion::IDENTITY));
    ASSERT_TRUE(b.createSphere(0.5f, NiPoint3(0, 0, 0), 0, true, false));
    PeRigidBodyBase target;
    target.Init(&world, 9);
    ASSERT_TRUE(PeRigidBodyBase::CreateAssemblyRigidBody(
        {{&a, NiPoint3(0, 0, 0), NiQuaternion::IDENTITY}, {&b, NiPoint3(0, 3, 0), NiQuaternion::IDENTITY}},
        target, NiPoint3(1, 1, 1), NiQuaternion::IDENTITY, true, true));
    const auto* list = static_cast<const hkpListShape*>(target.GetBody()->getShape());
    ASSERT_EQ(list->getType(), hkpShapeType::LIST);
    ASSERT_EQ(list->getNumChildShapes(), 2);
    const auto* placed = static_cast<const hkpTransformShape*>(list->getChildShape(1));
    // The assembly shares the part's shape by pointer and does not copy it. The placement sits in
    // a transform shape around it, relative to the assembly: it stays (0, 3, 0) although the
    // target is at (1, 1, 1).
    EXPECT_EQ(placed->getChildShape(), b.GetBody()->getShape());
    EXPECT_EQ(placed->getTransform().translation, hkVector4(0, 3, 0));
    // The assembled body alone enters the world, and an empty list of parts below makes none.
    EXPECT_EQ(world.getWorld()->getNumEntities(), 1);
    EXPECT_FALSE(PeRigidBodyBase::CreateAssemblyRigidBody({}, target, NiPoint3(0, 0, 0),
                                                          NiQuaternion::IDENTITY, true, true));
}
