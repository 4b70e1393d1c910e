/*
 * Exports bodies, systems and worlds as physics files, reads them back and checks both the round
 * trip and the refusals. Data goes from a system or world to a file or byte vector, and from there
 * through LoadPhysicsPackfile into a PeLoadedPackfile, whose two pointers are expected to be set
 * together or not at all. A test that loads a file has to drop the reference on allocatedData
 * itself, after its last use of physicsData. The reader's complaints are seen through the shared
 * log capture, so it is cleared before each load whose warnings are checked.
 */
#include "kynphysics/PePhysicsFiles.h"
#include "PhysicsFileTestWorld.h"
#include "kynphysics/PeGameWorld.h"
#include "kynutil/testing/KynKillHarness.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpAabbPhantom.h"
#include "platform/physics/hkpBallAndSocketConstraintData.h"
#include "platform/physics/hkpConstraintInstance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace
{
// The order matters: the cases below name a warning by its index here, so a new text belongs at
// the end, with the loop bound in WarningsLogged raised to match.
const char16_t* const kWarnings[] = {u"Warning!  Packfile data failed to load for HKX!",
                                     u"Warning!  Could not get packfile data for HKX!",
                                     u"Warning!  Physics data missing for HKX!"};

// A file that can't be opened gives an empty vector and no error, because the iterator of a failed
// stream equals the end iterator at once. Callers that need the file must check for emptiness.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    // Binary mode keeps line-ending translation away from the packfile bytes, which are compared
    // one by one later.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The warnings of the reader logged since the capture was cleared, as their index in kWarnings.
std::vector<int> WarningsLogged()
{
    std::vector<int> found;
    for (const auto& [level, text] : KynLogCapture::Get().lines)
    {
        for (int i = 0; i < 3; ++i)
        {
            // Only level 3 with exactly this text counts; other log lines are passed over. A
            // warning logged twice appears twice, so the comparison with the expected list also
            // catches repeats.
            if (level == 3 && text == kWarnings[i])
                found.push_back(i);
        }
    }
    return found;
}

// Replaces the first occurrence of a text of the same length.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, const std::string& from, const std::string& to)
{
    const std::string text(bytes.begin(), bytes.end());
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos);
    // Overwrites in place. Equal lengths keep the file's size and all later offsets valid, so the
    // changed name is the only damage the reader can find.
    std::copy(to.begin(), to.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}
} // namespace

TEST_F(PhysicsFileFixture, EachReaderStageHasItsWarning)
{
    hkpPhysicsSystem* system = Boxes({hkVector4(0, 0, 0)});
    const std::vector<uint8_t> good = File({system});
    // File has already turned the system into bytes, so the reference from Boxes can go before the
    // cases run.
    system->removeReference();
    const std::string garbage = "this is not a physics file at all";
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // 0 stands for the real length of bytes; another value is passed to the reader as it is.
        int size;
        std::vector<int> warnings;
        bool loads;
    };
    // Keeps the first 40 bytes of a good file, so the data begins correctly and then breaks off.
    std::vector<uint8_t> cut(good.begin(), good.begin() + 40);
    // The cases fail at ever later stages. Missing bytes or a bad size are refused silently,
    // unreadable data gives warning 0, a root object of an unknown class gives 1, and a readable
    // root without physics data gives 2. Each failure stops the reader, so no case expects two
    // warnings.
    const Case cases[] = {
        {"no bytes", {}, 0, {}, false},
        {"size -1", good, -1, {}, false},
        {"not a physics file", std::vector<uint8_t>(garbage.begin(), garbage.end()), 0, {0}, false},
        {"truncated", cut, 0, {0}, false},
        {"contents of another class",
         Patched(good, "hkRootLevelContainer", "hkRootLevelContaineX"),
         0,
         {1},
         false},
        {"no physics data", File({}, false), 0, {2}, false},
        {"a good file", good, 0, {}, true},
    };
    for (const Case& c : cases)
    {
        KynLogCapture::Get().Clear();
        // For "size -1" the bytes are those of the good file, so the size alone must cause the
        // refusal.
        const int size = c.size != 0 ? c.size : static_cast<int>(c.bytes.size());
        const PeLoadedPackfile loaded = LoadPhysicsPackfile(c.bytes.empty() ? nullptr : c.bytes.data(), size);
        EXPECT_EQ(loaded.allocatedData != nullptr, c.loads) << c.what;
        EXPECT_EQ(loaded.physicsData != nullptr, c.loads) << c.what;
        EXPECT_EQ(WarningsLogged(), c.warnings) << c.what;
        if (loaded.allocatedData != nullptr)
        {
            // The holder's reference is the only one left once the reader is gone.
            EXPECT_EQ(loaded.allocatedData->getReferenceCount(), 1);
            EXPECT_EQ(loaded.physicsData->getPhysicsSystems().size(), 1u);
            loaded.allocatedData->removeReference();
        }
    }
}

TEST_F(PhysicsFileFixture, NamesGetTheExtensionOnceAndNullBodiesAreTheDefaultBox)
{
    TempFolder folder;
    EXPECT_TRUE(SaveRigidBodyHKX(folder.Wide("crate"), nullptr));
    // The name "crate" went in without an extension, and the file is looked for with it.
    const std::vector<uint8_t> first = ReadBytes(folder.path / "crate.hkx");
    ASSERT_FALSE(first.empty());
    // Removing the first file makes the second save create its own; otherwise a save that did
    // nothing would still pass the comparison.
    std::filesystem::remove(folder.path / "crate.hkx");
    EXPECT_TRUE(SaveRigidBodyHKX(folder.Wide("crate.hkx"), nullptr));
    // Byte equality also requires that saving the same body twice gives the same file, with
    // nothing in it that varies from run to run.
    EXPECT_EQ(ReadBytes(folder.path / "crate.hkx"), first);
    // An ".hkx" in the middle of the name is enough: "a.hkx.bak" is kept and doesn't become
    // "a.hkx.bak.hkx".
    EXPECT_TRUE(SaveRigidBodyHKX(folder.Wide("a.hkx.bak"), nullptr));
    EXPECT_TRUE(std::filesystem::exists(folder.path / "a.hkx.bak"));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "a.hkx.bak.hkx"));
    EXPECT_EQ(PhysicsFileName(u"x/crate"), u"x/crate.hkx");

    const PeLoadedPackfile loaded = LoadPhysicsPackfile(first.data(), static_cast<int32_t>(first.size()));
    ASSERT_NE(loaded.physicsData, nullptr);
    const std::vector<hkpRigidBody*>& bodies = loaded.physicsData->getPhysicsSystems()[0]->getRigidBodies();
    ASSERT_EQ(bodies.size(), 1u);
    hkAabb box;
    bodies[0]->getAabb(box);
    // The default box is 20 long on each side. With its position at the origin, checked below, it
    // reaches about 10 each way.
    EXPECT_FLOAT_EQ(box.m_max.x - box.m_min.x, 20.0f);
    EXPECT_FLOAT_EQ(box.m_max.y - box.m_min.y, 20.0f);
    EXPECT_FLOAT_EQ(box.m_max.z - box.m_min.z, 20.0f);
    EXPECT_FLOAT_EQ(bodies[0]->getAngularDamping(), 0.0f);
    EXPECT_EQ(bodies[0]->getPosition(), hkVector4(0, 0, 0));
    loaded.allocatedData->removeReference();
}

TEST_F(PhysicsFileFixture, AnUnwritablePathAnswersFalseAndWritesNothing)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path / "locked");
    // Without write permission on the directory no entry can be created in it, neither the target
    // nor a temporary file.
    std::filesystem::permissions(folder.path / "locked",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A superuser isn't bound by the permission bits, so the test tries a real write and skips the
    // locked case when that succeeds.
    const bool root = std::ofstream(folder.path / "locked" / "probe").good();
    std::filesystem::remove(folder.path / "locked" / "probe");
    EXPECT_FALSE(SaveRigidBodyHKX(folder.Wide("missing/folder/crate"), nullptr));
    if (!root)
        EXPECT_FALSE(SaveRigidBodyHKX(folder.Wide("locked/crate"), nullptr));
    std::vector<uint8_t> unused;
    hkArrayStreamWriter stream(unused);
    EXPECT_FALSE(SavePhysicsSystemToStream(stream, nullptr));
    EXPECT_TRUE(unused.empty());
    EXPECT_FALSE(SaveWorldHKX(folder.Wide("world"), nullptr));
    std::filesystem::permissions(folder.path / "locked", std::filesystem::perms::owner_all);
    // The probe is gone by now, so anything left here would come from the failed save.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path / "locked"));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "missing"));
}

TEST_F(PhysicsFileFixture, AWorldExportHoldsTheBoundaryBoxesAndEveryBodyPhantomAndConstraint)
{
    TempFolder folder;
    PeGameWorld world;
    world.init(31.36f, 1000.0f);
    // Counted before the extra system is added, so these five are the world's own boundary bodies.
    const int32_t boundary = world.getWorld()->getNumEntities();
    EXPECT_EQ(boundary, 5);
    hkpPhysicsSystem* extra = Boxes({hkVector4(0, 5, 0), hkVector4(3, 5, 0)});
    auto* sensor = new hkpAabbPhantom(hkAabb{hkVector4(-1, 4, -1), hkVector4(4, 6, 1)}, 5);
    extra->addPhantom(sensor);
    // The system took its own reference in addPhantom, so the creator's is dropped. The constraint
    // and its data follow the same pattern below.
    sensor->removeReference();
    auto* joint = new hkpConstraintInstance(extra->getRigidBodies()[0], extra->getRigidBodies()[1],
                                            new hkpBallAndSocketConstraintData());
    joint->getData()->removeReference();
    extra->addConstraint(joint);
    joint->removeReference();
    world.getWorld()->addPhysicsSystem(extra);
    ASSERT_TRUE(SaveWorldHKX(folder.Wide("wilt"), world.getWorld()));
    const std::vector<uint8_t> bytes = ReadBytes(folder.path / "wilt.hkx");
    const PeLoadedPackfile loaded = LoadPhysicsPackfile(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_NE(loaded.physicsData, nullptr);
    ASSERT_EQ(loaded.physicsData->getPhysicsSystems().size(), 1u);
    const auto& bodies = loaded.physicsData->getPhysicsSystems()[0]->getRigidBodies();
    ASSERT_EQ(bodies.size(), 7u);
    int fixed = 0;
    for (const hkpRigidBody* body : bodies)
        fixed += body->isFixed() ? 1 : 0;
    EXPECT_EQ(fixed, 5);
    // The five boundary bodies come first, so the two extra boxes have indices 5 and 6, and the
    // second of them stood at (3, 5, 0).
    EXPECT_EQ(bodies[6]->getPosition(), hkVector4(3, 5, 0));
    EXPECT_EQ(loaded.physicsData->getPhysicsSystems()[0]->getPhantoms().size(), 1u);
    ASSERT_EQ(loaded.physicsData->getPhysicsSystems()[0]->getConstraints().size(), 1u);
    // Compares pointers: the loaded constraint must refer to the very body in the system's list,
    // not to a second copy of it.
    EXPECT_EQ(loaded.physicsData->getPhysicsSystems()[0]->getConstraints()[0]->getRigidBodyB(), bodies[6]);
    loaded.allocatedData->removeReference();
    world.getWorld()->removePhysicsSystem(extra);
    extra->removeReference();
}

TEST_F(PhysicsFileFixture, MemoryFiguresAndTheirLog)
{
    uint32_t allocated = 0;
    uint32_t inUse = 0;
    uint32_t available = 0;
    // A live system makes sure that some memory is in use when the figures are taken.
    hkpPhysicsSystem* system = Boxes({hkVector4(0, 0, 0)});
    GetPhysicsMemoryStatistics(allocated, inUse, available);
    EXPECT_GT(inUse, 0u);
    EXPECT_EQ(allocated, inUse + available);
    system->removeReference();

    TempFolder folder;
    const std::filesystem::path before = std::filesystem::current_path();
    // The log is written to the current directory under a fixed name. That directory belongs to
    // the whole process, so it is put back right after the call.
    std::filesystem::current_path(folder.path);
    EXPECT_TRUE(WritePhysicsMemoryLog());
    std::filesystem::current_path(before);
    const std::vector<uint8_t> log = ReadBytes(folder.path / "HavokMemoryLogger.log");
    const std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("In use:"), std::string::npos);
}

// The physics dump is replaced whole: killed while writing it the file is the old one or one whole world,
// and a full disk answers false with the old file and no temporary file.
TEST_F(PhysicsFileFixture, AWorldExportIsWholeAfterAKillAndOldOnAFullDisk)
{
    TempFolder folder;
    PeGameWorld worlds[2];
    hkpPhysicsSystem* systems[2] = {};
    for (int version : {0, 1})
    {
        worlds[version].init(31.36f, 1000.0f);
        std::vector<hkVector4> places;
        // Version 0 has 400 boxes and version 1 has 600, so the two files differ in length and a
        // mixture of them can be told from either.
        for (int i = 0; i < 400 + 200 * version; ++i)
            places.push_back(hkVector4(static_cast<float>(i), 5, 0));
        systems[version] = Boxes(places);
        worlds[version].getWorld()->addPhysicsSystem(systems[version]);
    }
    KynKillHarness harness;
    harness.kills = 40;
    harness.maxDelayMicroseconds = 20000;
    // The harness answers with a text, and an empty one means it found nothing wrong. Both
    // versions are saved to the same path, and the worlds must stay alive for as long as the
    // callback may run.
    EXPECT_EQ(harness.CheckWholeFileWriter(
                  (folder.path / "wilt.hkx").string(),
                  [&](int version) { return SaveWorldHKX(folder.Wide("wilt"), worlds[version].getWorld()); },
                  4096, folder.path.string()),
              "");
    for (int version : {0, 1})
    {
        worlds[version].getWorld()->removePhysicsSystem(systems[version]);
        systems[version]->removeReference();
    }
}
