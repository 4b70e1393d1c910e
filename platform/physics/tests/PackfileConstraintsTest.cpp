/*
 * Tests that constraints survive the packfile writer and reader, that damaged constraint records
 * are refused, and that a physics system takes its constraints along when it is cloned or put into
 * a world. The tests start from PackfileSamples::ConstraintSystem and index its constraints in the
 * order in which that function joins them. Objects handed out by a reader are borrowed and get no
 * removeReference here, while the systems a test makes or clones are released at its end.
 */
#include "PackfileSamples.h"

#include "platform/physics/hkBinaryPackfileReader.h"
#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpConstraintInstance.h"
#include "platform/physics/hkpLimitedHingeConstraintData.h"
#include "platform/physics/hkpMalleableConstraintData.h"
#include "platform/physics/hkpPositionConstraintMotor.h"
#include "platform/physics/hkpPrismaticConstraintData.h"
#include "platform/physics/hkpRagdollConstraintData.h"
#include "platform/physics/hkpVelocityConstraintMotor.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Bytes = std::vector<uint8_t>;

// Gives a borrowed pointer to the first system of a loaded file, or null when the root, the
// physics data or a first system is absent. The reader must stay alive while the result is used.
hkpPhysicsSystem* SystemOf(const hkBinaryPackfileReader& reader)
{
    auto* root = static_cast<hkRootLevelContainer*>(reader.getContents(hkRootLevelContainer::kClassName));
    auto* data = root == nullptr
                     ? nullptr
                     : static_cast<hkpPhysicsData*>(root->findObjectByType(hkpPhysicsData::kClassName));
    return data == nullptr || data->getPhysicsSystems().empty() ? nullptr : data->getPhysicsSystems()[0];
}
} // namespace

// A system of three boxes held by a constraint of every kind survives write, read, write with the same
// bytes; the constraints come back between the same bodies with their settings.
TEST(PackfileConstraints, ASystemWithConstraintsRoundTripsToTheSameBytes)
{
    hkpPhysicsSystem* system = PackfileSamples::ConstraintSystem();
    const Bytes first = PackfileSamples::Write({system});
    ASSERT_FALSE(first.empty());
    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(first.data(), first.size()))) << reader.getError();
    hkpPhysicsSystem* read = SystemOf(reader);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->getConstraints().size(), system->getConstraints().size());
    // The objects that were read are written again, so whatever the file stores about a constraint
    // has to pass through the reader unchanged.
    EXPECT_EQ(PackfileSamples::Write({read}), first);
    const std::vector<hkpRigidBody*>& bodies = read->getRigidBodies();
    // Index 1 is the hinge, joined with a null second body, which ties body 1 to the world.
    const hkpConstraintInstance* world = read->getConstraints()[1];
    EXPECT_EQ(world->getRigidBodyA(), bodies[1]);
    EXPECT_EQ(world->getRigidBodyB(), nullptr);
    EXPECT_EQ(world->getUserData(), 0x1234u);
    EXPECT_EQ(world->getPriority(), hkpConstraintInstance::PRIORITY_TOI);
    // Index 4 is the constraint joined last. The dynamic_cast shows that the reader rebuilt the
    // concrete data class and not just a common base.
    const auto* malleable =
        dynamic_cast<const hkpMalleableConstraintData*>(read->getConstraints()[4]->getData());
    ASSERT_NE(malleable, nullptr);
    EXPECT_FLOAT_EQ(malleable->getStrength(), 0.25f);
    const auto* ragdoll = dynamic_cast<const hkpRagdollConstraintData*>(read->getConstraints()[3]->getData());
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_NE(ragdoll->getConeMotor(), nullptr);
    EXPECT_FLOAT_EQ(static_cast<const hkpPositionConstraintMotor*>(ragdoll->getConeMotor())->m_tau, 0.002f);
    system->removeReference();
}

// Older minors carry no constraints and their readers skip the chunk; a broken constraint refuses the file.
TEST(PackfileConstraints, OlderMinorsLeaveThemOutAndBrokenOnesAreRefused)
{
    hkpPhysicsSystem* system = PackfileSamples::ConstraintSystem();
    // The current minor is 4, so asking the writer for 3 gives a file whose three bodies are there
    // without the constraints between them.
    const Bytes old = PackfileSamples::Write({system}, 3);
    hkBinaryPackfileReader reader;
    ASSERT_TRUE(reader.loadEntireFile(hkMemoryStreamReader(old.data(), old.size())));
    ASSERT_NE(SystemOf(reader), nullptr);
    EXPECT_TRUE(SystemOf(reader)->getConstraints().empty());
    EXPECT_EQ(SystemOf(reader)->getRigidBodies().size(), 3u);

    const Bytes whole = PackfileSamples::Write({system});
    // The first constraint's first body is the 4 bytes after its chunk header.
    size_t at = 16;
    // The scan starts behind the 16 header bytes and moves one byte at a time until it meets the
    // tag.
    while (at + 4 <= whole.size() &&
           std::string(whole.begin() + static_cast<std::ptrdiff_t>(at),
                       whole.begin() + static_cast<std::ptrdiff_t>(at) + 4) != "CNST")
        ++at;
    ASSERT_LT(at + 8, whole.size());
    // Offsets count from the tag: 4 bytes of tag and 4 of length put the first body index at 8,
    // with the second at 12. The system has bodies 0 to 2, so 3 is one past the end. The first
    // constraint joins bodies 0 and 1, so a 0 at offset 12 names body 0 twice.
    const struct
    {
        const char* what;
        size_t offset;
        uint32_t value;
    } breaks[] = {
        {"body past the system", 8, 3},
        {"same body twice", 12, 0},
        {"unknown priority", 16, 9},
        {"unknown kind", 28, 99},
    };
    for (const auto& b : breaks)
    {
        SCOPED_TRACE(b.what);
        Bytes broken = whole;
        // The fields are little-endian: 99 is stored as the bytes 99, 0, 0, 0.
        for (int i = 0; i < 4; ++i)
            broken[at + b.offset + static_cast<size_t>(i)] = uint8_t(b.value >> (8 * i));
        hkBinaryPackfileReader refusing;
        EXPECT_FALSE(refusing.loadEntireFile(hkMemoryStreamReader(broken.data(), broken.size())));
        EXPECT_FALSE(refusing.getError().empty());
    }
    system->removeReference();
}

// A system's constraints are cloned between the clone's bodies and go into and out of a world with it.
TEST(PackfileConstraints, SystemsCloneAddAndRemoveTheirConstraints)
{
    hkpPhysicsSystem* system = PackfileSamples::ConstraintSystem();
    hkpPhysicsSystem* copy = system->clone();
    ASSERT_EQ(copy->getConstraints().size(), system->getConstraints().size());
    const hkpConstraintInstance* twin = copy->getConstraints()[0];
    EXPECT_EQ(twin->getRigidBodyA(), copy->getRigidBodies()[0]);
    EXPECT_EQ(twin->getRigidBodyB(), copy->getRigidBodies()[1]);
    // The clone gets its own constraint instances and bodies, but the constraint data stays shared
    // with the original.
    EXPECT_EQ(twin->getData(), system->getConstraints()[0]->getData());
    copy->transform(hkTransform(hkRotation(), hkVector4(5, 0, 0)));
    auto* world = new hkpWorld(hkpWorldCinfo());
    world->addPhysicsSystem(copy);
    EXPECT_EQ(world->getConstraints().size(), copy->getConstraints().size());
    // One step runs the solver over the constraints while they are in the world, before they are
    // taken out again.
    world->stepDeltaTime(1.0f / 60.0f);
    world->removePhysicsSystem(copy);
    EXPECT_TRUE(world->getConstraints().empty());
    EXPECT_EQ(world->getNumEntities(), 0);
    world->removeReference();
    copy->removeReference();
    system->removeReference();
}
