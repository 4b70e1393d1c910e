/*
 * Loads physics files through the resource manager into a running physics world and checks the
 * game message, the log lines and the world's contents that follow. Load sends a request for
 * object 42 and runs one frame; GameObjects then notes the wrapped message and either takes
 * ownership of the body, system or character in it or declines it. Two interface tables are in
 * play: the fixture's own one carries the messages, the global one holds the physics interface.
 * Objects a test has taken must go before the physics library quits, which the fixture's
 * destructor sees to.
 */
#include "ResMgrTestSupport.h"

#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/HKXCharacterLoaded.h"
#include "gamemessages/HKXLoaded.h"
#include "gamemessages/PhantomHKXLoaded.h"
#include "gamemessages/PhysicsSystemLoaded.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeCharacterBase.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynphysics/PePhysicsSystemBase.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeRigidBodyCache.h"
#include "kynphysics/testing/PhysicsWorldAnswer.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrLoadRigidBodyHKXMsg.h"
#include "kynresmgr2/ResMgrMsg11016.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/physics/hkpWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace
{
// A game object that takes the physics object of the message when it handles it, or handles nothing.
class GameObjects : public ResMgrPostRecorder
{
public:
    GameObjects() : ResMgrPostRecorder(KYN_INTERFACE_GAMEOBJ) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != GameMsgWrapperBase::kMessageID)
            return false;
        auto& wrapper = static_cast<GameMsgWrapperBase&>(*message);
        GameMessageBase& game = wrapper.GetGameMessage();
        // Noted before the choice to decline, so received also counts the messages nobody took.
        received.push_back({wrapper.targetID, game.messageID});
        // Nothing of the message may be kept on this path, since an object that is declined gets
        // deleted by the other side.
        if (!handle)
            return false;
        if (game.messageID == HKXLoaded::kID)
        {
            // Wrapping the raw pointer takes ownership, and the true returned below tells the
            // sender so. Both must go together, or the object would be deleted twice or not at
            // all.
            bodies.emplace_back(static_cast<HKXLoaded&>(game).objNode);
            genericIDs.push_back(static_cast<HKXLoaded&>(game).genericID);
        }
        else if (game.messageID == PhantomHKXLoaded::kID)
            bodies.emplace_back(static_cast<PhantomHKXLoaded&>(game).objNode);
        else if (game.messageID == PhysicsSystemLoaded::kID)
            systems.emplace_back(static_cast<PhysicsSystemLoaded&>(game).physSystem);
        else if (game.messageID == HKXCharacterLoaded::kID)
            characters.emplace_back(static_cast<HKXCharacterLoaded&>(game).objNode);
        return true;
    }

    bool handle = true;
    std::vector<std::pair<KYNOBJID, int32_t>> received;
    std::vector<std::unique_ptr<PeRigidBodyBase>> bodies;
    std::vector<std::unique_ptr<PePhysicsSystemBase>> systems;
    std::vector<std::unique_ptr<PeCharacterBase>> characters;
    // Filled for HKXLoaded only, so its indexes do not match those of bodies once a phantom has
    // arrived.
    std::vector<int32_t> genericIDs;
};

class ResMgrPhysicsFileTest : public ::testing::Test
{
protected:
    ResMgrPhysicsFileTest()
    {
        // The physics library has to be up before the world is created. Its error reports are
        // dropped.
        hkBaseSystem::init([](uint32_t, const char*) {});
        world.init(31.36f, 1000.0f);
        physics.world = &world;
        // The global table outlives a single test, so what an earlier one registered is cleared
        // first.
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&physics);
        folder = std::filesystem::temp_directory_path() /
                 ("kynresmgr2-physics-" + std::to_string(::getpid()) + "-" +
                  std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(folder / "physics");
        // The name goes in without an extension, while the tests ask for crate.hkx.
        const std::string crate = (folder / "physics" / "crate").string();
        EXPECT_TRUE(SaveRigidBodyHKX(std::u16string(crate.begin(), crate.end()), nullptr));
        // This file exists but cannot be parsed, which is a different case from missing.hkx, where
        // there is no file at all.
        std::ofstream(folder / "physics" / "bad.hkx") << "not a physics file";
        table.RegisterInterface(&config);
        table.RegisterInterface(&objects);
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.clock = &clock;
        setup.resourceFolder = folder.string();
        resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        table.RegisterInterface(resmgr.get());
        resmgr->Startup();
        // The capture is shared by the whole process. Clearing it drops lines from earlier tests
        // and from this startup, so that the counts start at zero.
        ResMgrLogCapture::Get().Clear();
    }
    ~ResMgrPhysicsFileTest() override
    {
        // The manager goes first, then the objects the test took, and the library last, because
        // bodies and phantoms leave the world as they are deleted and need it running for that.
        resmgr->Shutdown();
        resmgr.reset();
        objects.bodies.clear();
        objects.systems.clear();
        objects.characters.clear();
        GetKYNInterfaceTable().Reset();
        std::filesystem::remove_all(folder);
        hkBaseSystem::quit();
    }
    // An ASSERT that fails here leaves this method only; the calling test goes on and fails at its
    // own checks.
    void Load(const char* fileName, int32_t fileKind,
              int32_t resourceKind = ResMgrRequestResourceMsg::kKindByExtension)
    {
        ResMgrRequestResourceMsg request;
        request.fileName = fileName;
        // The answer is addressed to this object, which is why the tests expect 42 as the target.
        request.requesterID = 42;
        request.genericID = 1;
        request.resourceKind = resourceKind;
        request.physics.fileKind = fileKind;
        request.physics.flag = 1;
        request.physics.isStatic = 1;
        ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &request, KYN_MSG_SITE));
        ASSERT_TRUE(resmgr->WaitUntilIdle(5000));
        resmgr->Run(1000, 0.016f);
    }
    // Five entities are in the world when no loaded object is held, so they are taken off: 9
    // entities mean 4 loaded bodies, and 5 mean none.
    int32_t Bodies() { return world.getWorld()->getNumEntities() - 5; }
    // Counts lines at level 3 only; the same text at another level would not be found.
    size_t Logged(const std::u16string& text) const { return ResMgrLogCapture::Get().Count(text, 3); }

    PeGameWorld world;
    PhysicsWorldAnswer physics;
    std::filesystem::path folder;
    KYNInterfaceTable table;
    ResMgrTestConfig config;
    GameObjects objects;
    ManualClock clock;
    std::unique_ptr<KYNResMgr2Interface> resmgr;
};
} // namespace

TEST_F(ResMgrPhysicsFileTest, EachPhysicsKindIsAnnouncedWithItsMessage)
{
    struct Case
    {
        int32_t fileKind;
        int32_t resourceKind;
        int32_t message;
        bool unknown;
    };
    // The phantom case has the same file kind as the first one, and its resource kind alone
    // changes the message. File kind 5 is none of the known ones: it is logged and then announced
    // as a rigid body.
    const Case cases[] = {
        {ResMgrMsg11005::kRigidBodyFile, 0, HKXLoaded::kID, false},
        {ResMgrMsg11005::kPhysicsSystemFile, 0, PhysicsSystemLoaded::kID, false},
        {ResMgrMsg11005::kRigidBodyFile, ResMgrRequestResourceMsg::kKindPhantomPhysics, PhantomHKXLoaded::kID,
         false},
        {5, 0, HKXLoaded::kID, true},
    };
    for (const Case& c : cases)
    {
        // Messages and log lines are cleared for each case, but the objects taken pile up for the
        // totals after the loop.
        objects.received.clear();
        ResMgrLogCapture::Get().Clear();
        Load("physics/crate.hkx", c.fileKind, c.resourceKind);
        ASSERT_EQ(objects.received.size(), 1u) << c.fileKind;
        EXPECT_EQ(objects.received[0], std::make_pair(KYNOBJID(42), c.message)) << c.fileKind;
        EXPECT_EQ(Logged(u"Unknown physics type in HandleHKXLoaded, Type: 5, File: physics/crate.hkx"),
                  c.unknown ? 1u : 0u);
    }
    // The rigid body, the phantom and the unknown kind each gave a body, 3 in all, and the fourth
    // case gave the system.
    ASSERT_EQ(objects.bodies.size(), 3u);
    ASSERT_EQ(objects.systems.size(), 1u);
    EXPECT_TRUE(objects.bodies[0]->IsAssetLoaded());
    EXPECT_EQ(objects.genericIDs[0], 1);
    // Three bodies and one system of one body, all in the world while their objects hold them.
    EXPECT_EQ(Bodies(), 4);
    // The cache knows the file by the name in the request, not by its full path.
    EXPECT_TRUE(PeRigidBodyCache::IsCached("physics/crate.hkx"));
}

TEST_F(ResMgrPhysicsFileTest, ACharacterFileIsAnnouncedToItsOwnerOrDeletedWithItsPhantom)
{
    // The world may hold phantoms of its own, so the checks compare against this count instead of
    // a plain number.
    const size_t phantomsBefore = world.getWorld()->getPhantoms().size();
    Load("physics/crate.hkx", ResMgrMsg11005::kCharacterFile);
    ASSERT_EQ(objects.received.size(), 1u);
    EXPECT_EQ(objects.received[0], std::make_pair(KYNOBJID(42), int32_t(HKXCharacterLoaded::kID)));
    ASSERT_EQ(objects.characters.size(), 1u);
    EXPECT_NE(objects.characters[0]->getCollidable(), nullptr);
    EXPECT_EQ(world.getWorld()->getPhantoms().size(), phantomsBefore + 1);

    // Nobody takes the second: it leaves the world as it is deleted.
    objects.handle = false;
    Load("physics/crate.hkx", ResMgrMsg11005::kCharacterFile);
    // The second message was delivered and noted, then declined. The phantom count below therefore
    // still shows the first character's phantom only.
    EXPECT_EQ(objects.received.size(), 2u);
    EXPECT_EQ(world.getWorld()->getPhantoms().size(), phantomsBefore + 1);

    // Taking messages again makes sure that the unchanged count below means no message was sent,
    // not that one was refused.
    objects.handle = true;
    Load("physics/bad.hkx", ResMgrMsg11005::kCharacterFile);
    EXPECT_EQ(objects.received.size(), 2u);
    // One failed load gives two lines: this one for the file, and the next for the object that is
    // left waiting.
    EXPECT_EQ(Logged(u"Failed To createCharacterInstance of HKX File (physics/bad.hkx)"), 1u);
    EXPECT_EQ(
        Logged(u"Failed to LoadCharacterBaseHKX for objectID 42 resource physics/bad.hkx, somebody likely "
               u"won't finish logging/loading in now"),
        1u);
}

TEST_F(ResMgrPhysicsFileTest, UnhandledObjectsAreDeletedAndFailuresLogged)
{
    objects.handle = false;
    Load("physics/crate.hkx", ResMgrMsg11005::kRigidBodyFile);
    Load("physics/crate.hkx", ResMgrMsg11005::kPhysicsSystemFile);
    // Each object was offered once before it was deleted.
    EXPECT_EQ(objects.received.size(), 2u);
    // Nobody took them: both left the world with their deletion.
    EXPECT_EQ(Bodies(), 0);

    objects.handle = true;
    objects.received.clear();
    Load("physics/bad.hkx", ResMgrMsg11005::kRigidBodyFile);
    Load("physics/bad.hkx", ResMgrMsg11005::kPhysicsSystemFile);
    // A file that cannot be parsed sends no message to the object; the log line is the only trace.
    EXPECT_TRUE(objects.received.empty());
    EXPECT_EQ(Logged(u"Failed to LoadRigidBodyHKX for objectID 42 resource physics/bad.hkx"), 1u);
    EXPECT_EQ(Logged(u"Failed to LoadPhysicsSystemHKX for objectID 42 resource physics/bad.hkx"), 1u);

    // No file at all: the request's primitive shape.
    Load("physics/missing.hkx", ResMgrMsg11005::kRigidBodyFile);
    // The two declined objects and the two failed loads left nothing here, so this single body is
    // the one from the missing file.
    ASSERT_EQ(objects.bodies.size(), 1u);
    // This tells the primitive shape apart from a body built from a file, for which the same call
    // gives true.
    EXPECT_FALSE(objects.bodies[0]->IsAssetLoaded());
}

TEST_F(ResMgrPhysicsFileTest, LoadRigidBodyAndFlushThroughTheInterface)
{
    std::ifstream in(folder / "physics" / "crate.hkx", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ResMgrMsg11005 parameters;
    ResMgrLoadRigidBodyHKXMsg load;
    load.ownerID = 9;
    // No file of this name is on disk. The body is built from the buffer, and the name serves to
    // find the entry in the cache.
    load.fileName = "physics/direct.hkx";
    load.fileBuffer = bytes.data();
    load.fileSize = static_cast<int32_t>(bytes.size());
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE));
    // Without parameters the message still counts as handled, so the caller has to look at
    // rigidBody to learn whether there is a body.
    EXPECT_EQ(load.rigidBody, nullptr);
    load.parameters = &parameters;
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &load, KYN_MSG_SITE));
    // The caller owns the body it gets back. Held here, it goes at the end of the test, before the
    // fixture takes the world down.
    std::unique_ptr<PeRigidBodyBase> body(static_cast<PeRigidBodyBase*>(load.rigidBody));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetUserData().objectID, 9);

    ResMgrMsg11016 flush;
    flush.fileName = "physics/direct.hkx";
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &flush, KYN_MSG_SITE));
    // The return value says only that the message was handled; removed says whether an entry was
    // there. The second flush finds none, even though the body itself is still alive.
    EXPECT_TRUE(flush.removed);
    EXPECT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &flush, KYN_MSG_SITE));
    EXPECT_FALSE(flush.removed);
}

TEST_F(ResMgrPhysicsFileTest, TheResourceManagerEmptiesTheCacheWhenItGoes)
{
    Load("physics/crate.hkx", ResMgrMsg11005::kRigidBodyFile);
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 1u);
    // The body taken by the game object is still alive at this point, so the cache is emptied by
    // the manager's end and not by the last body going.
    resmgr->Shutdown();
    resmgr.reset();
    EXPECT_EQ(PeRigidBodyCache::GetCachedCount(), 0u);
    // The fixture's destructor calls Shutdown through this pointer without a null check, so a new
    // manager takes the place of the one just deleted.
    resmgr = std::make_unique<KYNResMgr2Interface>();
}
