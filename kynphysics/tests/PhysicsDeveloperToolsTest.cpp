/*
 * Runs the physics interface's file tools against real files: the welding check over a folder, the
 * world snapshot, whole-file reading, phantoms shaped from a file and the terrain export. Since
 * the tools use relative paths, the fixture makes a temporary folder the working directory and
 * puts the old one back afterwards. Input files are built in memory and saved there; output is
 * read back with Text and loaded again with LoadPhysicsPackfile. Tests that need a world call
 * Startup and then PostStartup themselves.
 */
#include "PhysicsFileTestWorld.h"
#include "kynphysics/KYNPhysicsInterface.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PePhantomBase.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynphysics/PhysicsCreatePhantomFromSystemMsg.h"
#include "kynphysics/PhysicsGenTerrainHKXMsg.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/physics/hkPackfileData.h"
#include "platform/physics/hkpMoppBvTreeShape.h"
#include "platform/physics/hkpSampledHeightFieldShape.h"
#include "platform/physics/hkpSimpleMeshShape.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
// The physics interface working in a folder of its own, with "physics\" below it.
struct ToolsFixture : PhysicsFileFixture
{
    void SetUp() override
    {
        PhysicsFileFixture::SetUp();
        // Messages sent through the interface table reach this object only once it is registered.
        // It is not started here, because some tests check what the tools do without a world.
        GetKYNInterfaceTable().RegisterInterface(&physics);
        // Must be read before the working directory changes, or TearDown could not go back.
        before = std::filesystem::current_path();
        std::filesystem::create_directories(folder.path / "physics" / "sub");
        std::filesystem::current_path(folder.path);
    }
    void TearDown() override
    {
        // The process has to leave the temporary folder before the folder member is destroyed.
        std::filesystem::current_path(before);
        // Only some tests start the interface. Those worlds are shut down before the base fixture
        // takes away what they were built on.
        if (physics.IsStarted())
            physics.Shutdown();
        PhysicsFileFixture::TearDown();
    }
    static void Save(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The stream is a temporary, so the file is flushed and closed by the end of the statement
        // and can be read as soon as Save returns. Binary mode keeps the bytes unchanged.
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A fixed body whose shape is a tree over a two-triangle ramp, unwelded.
    static std::vector<uint8_t> RampFile()
    {
        // A 4 by 4 square rising from y 0 to y 1 along z, split into two triangles that share the
        // edge between corners 0 and 2. That shared edge gives the welding something to work on.
        auto* mesh = new hkpSimpleMeshShape(
            {hkVector4(0, 0, 0), hkVector4(4, 0, 0), hkVector4(4, 1, 4), hkVector4(0, 1, 4)},
            {{0, 1, 2}, {0, 2, 3}}, 0.01f);
        hkpMoppCode* code = hkpMoppCode::build(mesh);
        auto* tree = new hkpMoppBvTreeShape(mesh, code);
        auto* system = new hkpPhysicsSystem();
        hkpRigidBody* body = Body(tree, hkVector4(0, 0, 0));
        system->addRigidBody(body);
        // Each object now has a holder: the system keeps the body, the body the tree, and the tree
        // its code and mesh. Dropping the creator's references leaves the system as the sole
        // owner.
        body->removeReference();
        tree->removeReference();
        code->removeReference();
        mesh->removeReference();
        // The bytes have to be written before the system's last reference goes, which frees the
        // whole chain.
        std::vector<uint8_t> bytes = File({system});
        system->removeReference();
        return bytes;
    }
    std::string Text(const std::filesystem::path& name) const
    {
        // A file that cannot be opened gives an empty string, so a missing output shows up in the
        // checks that follow.
        std::ifstream in(folder.path / name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Members are destroyed in reverse order, so the interface is gone before the folder is.
    TempFolder folder;
    std::filesystem::path before;
    KYNPhysicsInterface physics;
};
} // namespace

TEST_F(ToolsFixture, FilesWithoutABodyOrAMeshToWeldAreFlaggedAndEveryFileIsCounted)
{
    hkpPhysicsSystem* box = Boxes({hkVector4(0, 0, 0)});
    hkpPhysicsSystem* other = Boxes({hkVector4(0, 2, 0)});
    Save("physics/ramp.hkx", RampFile());
    Save("physics/plain.hkx", File({box}));
    // Checks two things at once: the search goes into subfolders, and a file with two systems
    // counts as having no single body.
    Save("physics/sub/two.hkx", File({box, other}));
    Save("physics/empty.hkx", {});
    Save("physics/corrupt.hkx", {'K', 'Y', 'N', 'H', 'K', 'X', '\r', '\n', 1, 0});
    // A link to a target that does not exist is listed in the folder but cannot be opened.
    std::filesystem::create_symlink(folder.path / "nowhere.hkx", folder.path / "physics" / "gone.hkx");
    Save("physics/notes.txt", {'x'});
    box->removeReference();
    other->removeReference();

    // The count of six is made up of three flagged files, two unreadable ones and the ramp, which
    // is welded successfully. The text file is left out.
    physics.FindBadHKX();
    const std::string report = Text("BadHKXFiles.txt");
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // report's first lines.
    EXPECT_EQ(report.rfind("\n\tphysics directory\n", 0), 0u) << report;
    // Six ".hkx" files are listed, the unreadable ones too.
    EXPECT_NE(report.find("\nNumber of bad files:\t6\n\n\n\n"), std::string::npos) << report;
    EXPECT_EQ(report.substr(report.size() - 4), "\n\n\n\n");
    // No body (a corrupt file, two systems) or a body with nothing to weld (a plain box).
    for (const char* flagged : {"corrupt.hkx", "sub\\two.hkx", "plain.hkx"})
        EXPECT_NE(report.find(std::string("\nCannot create instance:  physics\\") + flagged + "\n"),
                  std::string::npos)
            << flagged << report;
    // Files that cannot be read are skipped without a line.
    for (const char* skipped : {"empty.hkx", "gone.hkx"})
        EXPECT_EQ(report.find(skipped), std::string::npos) << skipped << report;
    // The ramp's path stands alone on its line, without the message that marks a flagged file.
    EXPECT_NE(report.find("\nphysics\\ramp.hkx\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("notes.txt"), std::string::npos);

    // The ramp was written back with its welding data.
    const std::string welded = Text("physics/ramp.hkx");
    const PeLoadedPackfile loaded = LoadPhysicsPackfile(welded.data(), static_cast<int32_t>(welded.size()));
    ASSERT_NE(loaded.physicsData, nullptr);
    const hkpShape* shape = loaded.physicsData->getPhysicsSystems()[0]->getRigidBodies()[0]->getShape();
    // Both casts below are unchecked and rely on this shape being a tree over a mesh.
    ASSERT_EQ(shape->getType(), hkpShapeType::MOPP);
    const auto* mesh = static_cast<const hkpSimpleMeshShape*>(
        static_cast<const hkpMoppBvTreeShape*>(shape)->getShapeCollection());
    EXPECT_EQ(mesh->getWeldingType(), hkpSimpleMeshShape::WELDING_TYPE_ANTICLOCKWISE);
    // One welding entry for each of the ramp's two triangles; RampFile itself sets none.
    EXPECT_EQ(mesh->getWeldingInfo().size(), 2u);
    // Released last, because the shape and mesh pointers above lead into the loaded data.
    loaded.allocatedData->removeReference();
}

TEST_F(ToolsFixture, TheSnapshotHoldsWorldSlotZero)
{
    // Before startup there is no world in slot 0, so the call must return without creating a file.
    physics.HavokSnapshot();
    EXPECT_FALSE(std::filesystem::exists(folder.path / "physics" / "HavokSnapshot"));
    physics.Startup();
    physics.PostStartup();
    physics.HavokSnapshot();
    const std::string snapshot = Text("physics/HavokSnapshot");
    const PeLoadedPackfile loaded =
        LoadPhysicsPackfile(snapshot.data(), static_cast<int32_t>(snapshot.size()));
    ASSERT_NE(loaded.physicsData, nullptr);
    // A newly started game world holds just its floor and four walls, which makes five bodies.
    EXPECT_EQ(loaded.physicsData->getPhysicsSystems()[0]->getRigidBodies().size(), 5u);
    loaded.allocatedData->removeReference();
}

TEST_F(ToolsFixture, ReadWholeFileAnswersTheBytesOrZero)
{
    Save("physics/bytes.hkx", {1, 2, 3, 4, 5});
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(u"physics\\bytes.hkx", u"rb", bytes), 5u);
    EXPECT_EQ(bytes, std::string("\1\2\3\4\5"));
    // Cleared so that the message found below can only come from the failed read.
    KynLogCapture::Get().Clear();
    // The string still holds the five bytes of the previous read, so the next check proves that a
    // failed read empties it.
    EXPECT_EQ(ReadWholeFile(u"physics\\missing.hkx", u"rb", bytes), 0u);
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(
        KynLogCapture::Get().Contains(u"Could not open: physics\\missing.hkx (either its not there", 3));
    // A folder exists under this name but is no readable file, and it also answers zero.
    EXPECT_EQ(ReadWholeFile(u"physics", u"rb", bytes), 0u);
}

TEST_F(ToolsFixture, APhantomIsShapedFromThePhysicsFileItNames)
{
    physics.Startup();
    physics.PostStartup();
    Save("physics/ramp.hkx", RampFile());
    Save("physics/empty.hkx", File({}));
    Save("physics/bad.hkx", {1, 2, 3});
    PePhantomBase phantom(55, false);
    struct Case
    {
        const char16_t* path;
        bool phantom;
        bool made;
    };
    // The first three requests fail because of the file, the fourth because no phantom is given.
    // The successful one has to be last: the same phantom is used throughout, and once shaped it
    // would break the null check of a failing case.
    for (const Case c : {Case{u"physics\\missing.hkx", true, false}, Case{u"physics\\bad.hkx", true, false},
                         Case{u"physics\\empty.hkx", true, false}, Case{u"physics\\ramp.hkx", false, false},
                         Case{u"physics\\ramp.hkx", true, true}})
    {
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)));
        PhysicsCreatePhantomFromSystemMsg request;
        request.worldIndex = 1; // not looked at
        request.path = c.path;
        request.phantom = c.phantom ? &phantom : nullptr;
        request.position = NiPoint3(0, 0, 10);
        EXPECT_EQ(GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &request, KYN_MSG_SITE),
                  c.made);
        EXPECT_EQ(phantom.GetPhantom() != nullptr, c.made);
    }
    EXPECT_TRUE(phantom.IsInWorld());
    // The request named world 1, yet the phantom is in world 0.
    EXPECT_EQ(phantom.GetWorld(), physics.GetWorld(0));
    EXPECT_EQ(phantom.GetCollisionFilterInfo(), 1u);
    float corners[6];
    phantom.GetBoundingCorners(corners);
    EXPECT_NEAR(corners[2], 14.0f, 0.05f); // the ramp's far edge, moved to z 10
    // Taken out while the world still exists; TearDown shuts the interface down only after the
    // test body ends.
    phantom.DestroyPhantom();
}

// Each terrain slot's body as "BrickModels\QVHeightfieldMesh<n>.hkx" below the working folder, which is not
// made: without it nothing is written and the message still answers true.
TEST_F(ToolsFixture, TerrainSlotsAreWrittenAsPhysicsFilesIntoAnExistingFolder)
{
    physics.Startup();
    physics.PostStartup();
    auto& world = static_cast<PeGameWorld&>(*physics.GetWorld(0));
    // Three slots, with slot 1 left empty on purpose. The 12 heights serve both fields, as 3 * 4
    // and 4 * 3 samples.
    world.SetHeightFieldCount(3);
    std::vector<float> heights(12, 1.5f);
    ASSERT_NE(world.SetHeightField(0, heights.data(), 0.0f, 0.0f, 3, 4, 2.0f), nullptr);
    ASSERT_NE(world.SetHeightField(2, heights.data(), 6.0f, 0.0f, 4, 3, 2.0f), nullptr);

    PhysicsGenTerrainHKXMsg write;
    EXPECT_TRUE(GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &write, KYN_MSG_SITE));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "BrickModels"));

    std::filesystem::create_directories(folder.path / "BrickModels");
    EXPECT_TRUE(GetKYNInterfaceTable().SendInterfaceMessage(KYN_INTERFACE_PHYSICS, &write, KYN_MSG_SITE));
    EXPECT_TRUE(std::filesystem::exists(folder.path / "BrickModels" / "QVHeightfieldMesh0.hkx"));
    // An empty slot writes no file, and the number in a name is the slot's own: slot 2 stays 2
    // although it is the second file written.
    EXPECT_FALSE(std::filesystem::exists(folder.path / "BrickModels" / "QVHeightfieldMesh1.hkx"));
    const std::string bytes = Text("BrickModels/QVHeightfieldMesh2.hkx");
    const PeLoadedPackfile loaded = LoadPhysicsPackfile(bytes.data(), static_cast<int32_t>(bytes.size()));
    ASSERT_NE(loaded.physicsData, nullptr);
    const hkpRigidBody* body = loaded.physicsData->getPhysicsSystems().front()->getRigidBodies().front();
    ASSERT_EQ(body->getShape()->getType(), hkpShapeType::SAMPLED_HEIGHT_FIELD);
    // A count of 4 along x and a position of 6 belong to slot 2; slot 0 has 3 and 0, so a mix-up
    // of the slots would show.
    EXPECT_EQ(static_cast<const hkpSampledHeightFieldShape*>(body->getShape())->m_xRes, 4);
    EXPECT_FLOAT_EQ(body->getPosition().x, 6.0f);
    loaded.allocatedData->removeReference();
}
