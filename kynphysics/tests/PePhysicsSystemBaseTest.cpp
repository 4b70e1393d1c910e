/*
 * Drives PePhysicsSystemBase with a two-box system read from a file, and with primitives, through
 * creation, moves, turns, group changes and world membership. Init must come before creation,
 * which otherwise answers false. The wrapper works on its own copy of the system, holds a
 * reference on the file's data and makes the user data of the parts point to its record. Positions
 * are those of a reference point, the middle of the bottom face of the bodies' bounds, and the
 * expected numbers follow from that. When a wrapper ends, it takes its system out of the world and
 * clears the user data.
 */
#include "kynphysics/PePhysicsSystemBase.h"
#include "PhysicsFileTestWorld.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynphysics/PeUserData.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpCylinderShape.h"
#include "platform/physics/hkpSphereShape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct SystemFixture : PhysicsFileFixture
{
    void SetUp() override
    {
        PhysicsFileFixture::SetUp();
        // Two unit boxes side by side, the pair's bounds from (0, 1, -0.5) to (3, 2, 0.5).
        hkpPhysicsSystem* source = Boxes({hkVector4(0.5f, 1.5f, 0), hkVector4(2.5f, 1.5f, 0)});
        // This vector ends with SetUp while the loaded file is used until TearDown, so the loaded
        // data must not point into it.
        const std::vector<uint8_t> bytes = File({source});
        source->removeReference();
        file = LoadPhysicsPackfile(bytes.data(), static_cast<int32_t>(bytes.size()));
        ASSERT_NE(file.physicsData, nullptr);
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp failed, so there may be nothing to
        // release. The wrappers are locals of the test bodies and have already dropped their own
        // references by now.
        if (file.allocatedData != nullptr)
            file.allocatedData->removeReference();
        PhysicsFileFixture::TearDown();
    }
    // Borrowed from the loaded file: the pointer is good only while a reference on allocatedData
    // is held.
    const hkpPhysicsSystem* Source() const { return file.physicsData->getPhysicsSystems().front(); }
    static void ExpectNear(const NiPoint3& a, const NiPoint3& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }
    // The body's own position, not the wrapper's reference point. Nothing is rounded here, so
    // tests can use exact equality to show that a body was not moved at all.
    static NiPoint3 BodyPosition(const PePhysicsSystemBase& wrapper, size_t i)
    {
        const hkVector4 p = wrapper.GetSystem()->getRigidBodies()[i]->getPosition();
        return NiPoint3(p.x, p.y, p.z);
    }

    // As a member it outlives every wrapper in a test body, which matters because a wrapper still
    // uses the world when it ends.
    FileTestWorld world;
    PeLoadedPackfile file;
};
} // namespace

TEST_F(SystemFixture, TheReferencePointIsTheMiddleOfTheBottomFace)
{
    PePhysicsSystemBase wrapper;
    // Refused because Init has not given the wrapper a world yet.
    EXPECT_FALSE(wrapper.CreateFromSystem(file.allocatedData, Source(), NiPoint3(0, 0, 0),
                                          NiQuaternion::IDENTITY, 0.0f, false, false));
    wrapper.Init(&world, 12);
    // The position given at creation is an offset for the whole system, not the place of the
    // reference point: x becomes 10 + 1.5 = 11.5, not 10.
    ASSERT_TRUE(wrapper.CreateFromSystem(file.allocatedData, Source(), NiPoint3(10, 0, 0),
                                         NiQuaternion::IDENTITY, 0.0f, true, true));
    // Moved from the origin by (10, 0, 0): bounds (10, 1, -0.5) to (13, 2, 0.5).
    ExpectNear(wrapper.GetPosition(), NiPoint3(11.5f, 1.0f, 0.0f));
    ExpectNear(wrapper.topCorner, NiPoint3(13, 2, 0.5f));
    ExpectNear(wrapper.bottomCorner, NiPoint3(10, 1, -0.5f));
    // Half the diagonal of the 3 by 1 by 1 bounds: 0.5 * sqrt(11), about 1.658.
    EXPECT_NEAR(wrapper.GetRadius(), 0.5f * std::sqrt(9.0f + 1.0f + 1.0f), 1e-4f);
    EXPECT_TRUE(wrapper.IsInWorld());
    EXPECT_EQ(world.getWorld()->getNumEntities(), 2);
    // One reference is the fixture's and one the wrapper's, so either can let go first.
    EXPECT_EQ(file.allocatedData->getReferenceCount(), 2);
    for (const hkpRigidBody* body : wrapper.GetSystem()->getRigidBodies())
    {
        EXPECT_EQ(body->getMotionType(), hkpMotion::MOTION_FIXED);
        EXPECT_FLOAT_EQ(body->getFriction(), 1.5f);
        // The bodies hold the address of the record inside the wrapper, so that record must stay
        // where it is while they can still be looked up.
        EXPECT_EQ(body->getUserData(), reinterpret_cast<uintptr_t>(&wrapper.GetRecord()));
    }
    EXPECT_EQ(wrapper.GetRecord().objectID, 12);
    // The wrapper has a copy, so moving it leaves the file's system unchanged for the next wrapper
    // made from it.
    EXPECT_NE(wrapper.GetSystem(), Source());

    // The same point again moves nothing.
    const NiPoint3 before = BodyPosition(wrapper, 0);
    // Compared exactly below: repeated calls with the same point must not let rounding errors add
    // up.
    wrapper.SetPosition(wrapper.GetPosition());
    EXPECT_EQ(BodyPosition(wrapper, 0), before);
    // Unlike creation, SetPosition names the new place of the reference point. Its y goes from 1
    // to 4, so everything rises by 3.
    wrapper.SetPosition(NiPoint3(11.5f, 4.0f, 0.0f));
    ExpectNear(BodyPosition(wrapper, 0), before + NiPoint3(0, 3, 0));
    ExpectNear(wrapper.bottomCorner, NiPoint3(10, 4, -0.5f));
}

TEST_F(SystemFixture, AQuarterTurnAboutYTurnsEveryBodyAboutTheReferencePoint)
{
    PePhysicsSystemBase wrapper;
    wrapper.Init(&world, 1);
    ASSERT_TRUE(wrapper.CreateFromSystem(file.allocatedData, Source(), NiPoint3(0, 0, 0),
                                         NiQuaternion::IDENTITY, 0.0f, false, false));
    const NiPoint3 reference = wrapper.GetPosition();
    ExpectNear(reference, NiPoint3(1.5f, 1.0f, 0.0f));
    const float half = std::sqrt(0.5f);
    // The scalar part comes first. For 90 degrees about y both the cosine and the sine of the half
    // angle, 45 degrees, are sqrt(0.5).
    const NiQuaternion quarter(half, 0.0f, half, 0.0f);
    wrapper.SetRotation(quarter);
    ExpectNear(wrapper.GetPosition(), reference);
    // (0.5, 1.5, 0) is 1 to the -x side of the reference; a quarter turn about +y puts it 1 to the +z side.
    ExpectNear(BodyPosition(wrapper, 0), NiPoint3(1.5f, 1.5f, 1.0f));
    // The second box starts 1 to the +x side of the reference, so it ends 1 to the -z side.
    ExpectNear(BodyPosition(wrapper, 1), NiPoint3(1.5f, 1.5f, -1.0f));
    // The long side now lies along z: the centres at z = 1 and -1 plus half a box give -1.5 to
    // 1.5, while x shrinks to 1.5 plus or minus 0.5.
    ExpectNear(wrapper.topCorner, NiPoint3(2.0f, 2.0f, 1.5f));
    ExpectNear(wrapper.bottomCorner, NiPoint3(1.0f, 1.0f, -1.5f));
    const NiPoint3 turned = BodyPosition(wrapper, 0);
    // Rotations are absolute and don't add up: setting the same one again leaves the bodies
    // exactly where they are.
    wrapper.SetRotation(quarter);
    EXPECT_EQ(BodyPosition(wrapper, 0), turned);
    // Back to identity: where it started.
    wrapper.SetRotation(NiQuaternion::IDENTITY);
    ExpectNear(BodyPosition(wrapper, 0), NiPoint3(0.5f, 1.5f, 0.0f));
}

TEST_F(SystemFixture, PrimitivesByShapeType)
{
    struct Case
    {
        int32_t type;
        hkpShapeType shape;
    };
    for (const Case& c :
         {Case{3, hkpShapeType::SPHERE}, Case{2, hkpShapeType::CYLINDER}, Case{7, hkpShapeType::BOX}})
    {
        PePhysicsSystemBase wrapper;
        wrapper.Init(&world, 2);
        // The same size is read differently by each shape. The sphere's radius is 0.5, not the 2
        // of y; the cylinder's axis is 2 long, from y = 0 to y = 2; the box takes 2 as a half
        // extent and is 4 tall.
        ASSERT_TRUE(wrapper.CreatePrimitive(NiPoint3(0, 1, 0), NiPoint3(0.5f, 2.0f, 0.5f),
                                            NiQuaternion::IDENTITY, 6, true, true, c.type));
        ASSERT_EQ(wrapper.GetSystem()->getRigidBodies().size(), 1u);
        const hkpRigidBody* body = wrapper.GetSystem()->getRigidBodies()[0];
        const hkpShape* shape = body->getShape();
        // Must be fatal, because the static casts below rely on the shape being of this type.
        ASSERT_EQ(shape->getType(), c.shape) << c.type;
        if (c.type == 3)
            EXPECT_FLOAT_EQ(static_cast<const hkpSphereShape*>(shape)->getRadius(), 0.5f);
        if (c.type == 2)
        {
            const auto* cylinder = static_cast<const hkpCylinderShape*>(shape);
            EXPECT_FLOAT_EQ(cylinder->getCylinderRadius(), 0.5f);
            EXPECT_EQ(cylinder->getVertex(0), hkVector4(0, 2, 0));
            EXPECT_EQ(cylinder->getVertex(1), hkVector4(0, 0, 0));
        }
        if (c.type == 7)
            EXPECT_EQ(static_cast<const hkpBoxShape*>(shape)->getHalfExtents(), hkVector4(0.5f, 2.0f, 0.5f));
        EXPECT_EQ(body->getMotionType(), hkpMotion::MOTION_KEYFRAMED);
        EXPECT_EQ(body->getCollisionFilterInfo(), 6u);
        // The bounds and the reference point wait for the first move.
        EXPECT_EQ(wrapper.GetPosition(), NiPoint3::ZERO);
        // One and not more, because the wrapper of the previous round ended with its scope and
        // took its body along.
        EXPECT_EQ(world.getWorld()->getNumEntities(), 1);
    }
    // Each wrapper took its system out of the world when it went.
    EXPECT_EQ(world.getWorld()->getNumEntities(), 0);
}

TEST_F(SystemFixture, MembershipGroupsAndAnEmptySystem)
{
    PePhysicsSystemBase wrapper;
    wrapper.Init(&world, 2);
    // Before anything is created the calls are harmless: the radius is 0, and adding or moving
    // leaves the position at zero.
    EXPECT_EQ(wrapper.GetRadius(), 0.0f);
    wrapper.AddToWorld();
    wrapper.MoveTo(NiPoint3(1, 1, 1));
    EXPECT_EQ(wrapper.GetPosition(), NiPoint3::ZERO);
    ASSERT_TRUE(wrapper.CreatePrimitive(NiPoint3(0, 0, 0), NiPoint3(1, 1, 1), NiQuaternion::IDENTITY, 0,
                                        false, true, 0));
    wrapper.RemoveFromWorld();
    EXPECT_EQ(world.getWorld()->getNumEntities(), 0);
    EXPECT_FALSE(wrapper.IsInWorld());
    // RemoveFromWorld keeps the system, so it can be added again without being created anew.
    wrapper.AddToWorld();
    // Group 26 is refused and the old value 0 stays; 12 is accepted. The body count below shows
    // that the change leaves it in the world once.
    wrapper.SetCollisionGroup(26);
    EXPECT_EQ(wrapper.GetSystem()->getRigidBodies()[0]->getCollisionFilterInfo(), 0u);
    wrapper.SetCollisionGroup(12);
    EXPECT_EQ(wrapper.GetSystem()->getRigidBodies()[0]->getCollisionFilterInfo(), 12u);
    EXPECT_TRUE(wrapper.IsInWorld());
    EXPECT_EQ(world.getWorld()->getNumEntities(), 1);

    auto* empty = new hkpPhysicsSystem();
    PePhysicsSystemBase none;
    none.Init(&world, 3);
    // A system without bodies is accepted, but it has no bounds, so the corners stay zero in spite
    // of the offset (5, 5, 5).
    ASSERT_TRUE(none.CreateFromSystem(file.allocatedData, empty, NiPoint3(5, 5, 5), NiQuaternion::IDENTITY,
                                      0.0f, false, true));
    EXPECT_EQ(none.GetRadius(), 0.0f);
    EXPECT_EQ(none.topCorner, NiPoint3::ZERO);
    empty->removeReference();
}

TEST_F(SystemFixture, PhantomsOfAFileComeMoveAndGoWithTheBodies)
{
    // The two boxes and a box phantom above them, read from one file.
    hkpPhysicsSystem* source = Boxes({hkVector4(0.5f, 1.5f, 0), hkVector4(2.5f, 1.5f, 0)});
    auto* sensor = new hkpAabbPhantom(hkAabb{hkVector4(0, 2, -1), hkVector4(3, 3, 1)}, 5);
    source->addPhantom(sensor);
    sensor->removeReference();
    const std::vector<uint8_t> bytes = File({source});
    source->removeReference();
    const PeLoadedPackfile withPhantom =
        LoadPhysicsPackfile(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_NE(withPhantom.physicsData, nullptr);

    PePhysicsSystemBase wrapper;
    wrapper.Init(&world, 9);
    ASSERT_TRUE(wrapper.CreateFromSystem(withPhantom.allocatedData,
                                         withPhantom.physicsData->getPhysicsSystems().front(),
                                         NiPoint3(10, 0, 0), NiQuaternion::IDENTITY, 0.0f, false, true));
    ASSERT_EQ(wrapper.GetSystem()->getPhantoms().size(), 1u);
    hkpPhantom* phantom = wrapper.GetSystem()->getPhantoms()[0];
    // The user data is an integer holding the record's address, hence the cast through uintptr_t.
    const auto* record = reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(phantom->getUserData()));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->objectID, 9u);
    EXPECT_EQ(phantom->getWorld(), world.getWorld());
    // Moved by (10, 0, 0) with the bodies; the bounds are the bodies' alone.
    hkAabb box;
    phantom->getAabb(box);
    EXPECT_NEAR(box.m_min.x, 10.0f, 1e-4f);
    EXPECT_NEAR(box.m_max.y, 3.0f, 1e-4f);
    // The phantom reaches up to y = 3, yet the top corner stays at the boxes' 2. Otherwise a
    // sensor would shift the reference point.
    EXPECT_NEAR(wrapper.topCorner.y, 2.0f, 1e-4f);
    wrapper.MoveTo(wrapper.GetPosition() + NiPoint3(0, 5, 0));
    phantom->getAabb(box);
    // The phantom's lower edge started at 2 and was carried up by 5 with the bodies.
    EXPECT_NEAR(box.m_min.y, 7.0f, 1e-4f);
    wrapper.RemoveFromWorld();
    // The phantom can still be read here because the wrapper's system holds it after it has left
    // the world.
    EXPECT_EQ(phantom->getWorld(), nullptr);
    EXPECT_TRUE(world.getWorld()->getPhantoms().empty());
    // The wrapper is still alive here and keeps the file's data through its own reference.
    withPhantom.allocatedData->removeReference();
}

// Every part of the system leads back to its object, its constraints too (a clone would keep the file's
// values); the wrapper's end clears them all.
TEST_F(SystemFixture, EveryPartOfTheSystemCarriesTheObjectsRecord)
{
    hkpPhysicsSystem* source = Boxes({hkVector4(0.5f, 1.5f, 0), hkVector4(2.5f, 1.5f, 0)});
    auto* data = new hkpBallAndSocketConstraintData();
    auto* joint = new hkpConstraintInstance(source->getRigidBodies()[0], source->getRigidBodies()[1], data);
    data->removeReference();
    // A value that is neither zero nor a record's address, so the checks can tell an overwritten
    // clone from one that kept its source's value.
    joint->setUserData(0x1234);
    source->addConstraint(joint);
    joint->removeReference();
    hkpConstraintInstance* cloned = nullptr;
    {
        PePhysicsSystemBase wrapper;
        wrapper.Init(&world, 21);
        ASSERT_TRUE(wrapper.CreateFromSystem(file.allocatedData, source, NiPoint3(0, 0, 0),
                                             NiQuaternion::IDENTITY, 0.0f, false, false));
        const hkpPhysicsSystem* system = wrapper.GetSystem();
        ASSERT_EQ(system->getConstraints().size(), 1u);
        cloned = system->getConstraints()[0];
        // This extra reference keeps the constraint alive past the wrapper's end, so its user data
        // can be read afterwards.
        cloned->addReference();
        const auto* record =
            reinterpret_cast<const PeUserData*>(static_cast<uintptr_t>(system->getUserData()));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->objectID, 21u);
        EXPECT_EQ(cloned->getUserData(), system->getUserData());
        EXPECT_EQ(system->getRigidBodies()[1]->getUserData(), system->getUserData());
    }
    // Left uncleared, this would be the address of a record that ended with the wrapper.
    EXPECT_EQ(cloned->getUserData(), 0u);
    cloned->removeReference();
    source->removeReference();
}
