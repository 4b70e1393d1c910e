/*
 * Runs build mode against a local test server in one process, so a model travels the whole road:
 * packets sent by the manager go straight into the server, and its answers queue in the link until
 * the case delivers them. Entering asks for the stored autosave, leaving sends one, and a
 * blueprint save or load is finished by an answer in the same way. A case therefore has to call
 * Arrive after each step whose answer it needs, since nothing reaches the manager before that.
 * Models, copies and dumps go into a temporary folder of the fixture's own, which is deleted at
 * the end.
 */
#include "BuildRealLibraryFixture.h"

#include "kynruzadezoreru/BBBMsg2001.h"

#include "gamemessages/BitStream.h"
#include "kyngame/KYNGetNewObjectIDMsg.h"
#include "kyngame/KYNGetUserModelFileNamesMsg.h"
#include "kyngame/KYNReplicaWString.h"
#include "kyngame/NetworkSendPacketMsg.h"
#include "kynnetclient/KynPacketIds.h"
#include "kynnetclient/PacketHeader.h"
#include "kynphysics/PePhysicsFiles.h"
#include "kynresmgr2/ChunkedCompression.h"
#include "kyntestserver/KynTestServer.h"
#include "kyntestserver/KynTestServerLink.h"
#include "kynutil/KynStringConvert.h"
#include "platform/physics/hkPackfileData.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace
{
// The test server's answers, held until the case lets them arrive, as a frame later they would.
struct HeldAnswers : KynTestServerLink
{
    void SendToClient(int32_t, int32_t, const uint8_t* data, uint32_t length) override
    {
        // The bytes are copied, so an answer stays readable after this call returns and until
        // Arrive takes it.
        answers.emplace_back(data, data + length);
    }
    void CloseClient(int32_t, int32_t) override {}
    void ConstructGhost(int32_t, const uint8_t*, uint32_t) override {}
    std::vector<std::vector<uint8_t>> answers;
};

// Build mode over the real brick library and the fixture archive (brick items of template 1100 paying for
// the fixture's design 100), its packets to the world server going to the local test server as its
// logged-in character, and the server's blueprint answers coming back to the manager as the network client
// forwards them.
class BlueprintRoadTest : public BuildEditsRealLibraryTest
{
protected:
    BlueprintRoadTest() : server(link)
    {
        objects.Answer<KYNGetNewObjectIDMsg>(
            [this](KYNGetNewObjectIDMsg& fresh)
            {
                // Incremented before use, so with a start of 5000 the first id handed out is 5001.
                fresh.newID = ++lastID;
                return true;
            });
        objects.Answer<KYNGetUserModelFileNamesMsg>(
            [this](KYNGetUserModelFileNamesMsg& names)
            {
                // Model 5001, for example, is kept as UserMade/5001.qbxml under the fixture's
                // folder.
                names.modelFile =
                    UTF8ToWString((folder / "UserMade" / (std::to_string(names.modelID) + ".qbxml")).string());
                return true;
            });
        table.RegisterInterface(&network);
        network.Answer<NetworkSendPacketMsg>(
            [this](NetworkSendPacketMsg& send)
            {
                // The server runs inside the manager's own send call, but what it answers only
                // lands in the link, so the manager is not re-entered while it is still sending.
                server.OnPacket(KynTestServer::kRoleWorld, 1, send.packet, static_cast<uint32_t>(send.length));
                return true;
            });
        LogIn();
        // A random number and the process id make the name, so test processes running side by side
        // do not share a folder.
        folder = std::filesystem::temp_directory_path() /
                 ("blueprint-road-" + std::to_string(std::random_device{}()) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        manager->GetSaver().SetCopyFolder(UTF8ToWString((folder / "BrickModels").string()));
    }
    ~BlueprintRoadTest() override
    {
        // Leaving comes first, while the network interface is still registered, so that whatever
        // the manager sends on the way out still finds its handler.
        if (manager->IsActive())
        {
            manager->Deactivate(1);
        }
        table.UnregisterInterface(&network);
        std::error_code ignored;
        // The error code overload is used because a failed delete must not throw out of a
        // destructor.
        std::filesystem::remove_all(folder, ignored);
    }

    // Validation goes before the login request, which picks the first of the server's characters.
    // The answers to both are dropped, so the first Arrive of a case sees only what build mode
    // caused.
    void LogIn()
    {
        BitStream validation;
        PacketHeader header;
        header.InitWorldServer(MSG_WORLD_CLIENT_VALIDATION);
        header.Write(validation);
        KYNReplicaWString::Write(validation, u"tester");
        KYNReplicaWString::Write(validation, u"session-1");
        server.OnPacket(KynTestServer::kRoleWorld, 1, validation.GetData(), validation.GetNumberOfBytesUsed());
        BitStream login;
        header.InitWorldServer(MSG_WORLD_CLIENT_LOGIN_REQUEST);
        header.Write(login);
        login.Write(server.GetCharacters().front().objectID);
        server.OnPacket(KynTestServer::kRoleWorld, 1, login.GetData(), login.GetNumberOfBytesUsed());
        link.answers.clear();
    }
    // The answers so far reach the build mode, each by its packet id.
    void Arrive()
    {
        std::vector<std::vector<uint8_t>> arrived;
        // Swapping empties the queue before any handler runs. A handler that sends again adds its
        // answer to the link for the next Arrive and cannot disturb the loop.
        arrived.swap(link.answers);
        for (const std::vector<uint8_t>& packet : arrived)
        {
            const auto length = static_cast<uint32_t>(packet.size());
            // The message id is read from the third byte, so a packet starting 04 00 1b carries
            // 27. One shorter than 7 bytes counts as 0 instead of being read.
            switch (packet.size() >= 7 ? packet[2] : 0)
            {
            case MSG_CLIENT_BLUEPRINT_SAVE_RESPONSE:
                manager->HandleSaveResponse(packet.data(), length);
                break;
            case MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_QBXML:
                manager->HandleAutosaveLoadResponse(packet.data(), length);
                break;
            case MSG_CLIENT_BLUEPRINT_LOAD_RESPONSE_ITEMID:
                manager->HandleItemLoadResponse(packet.data(), length);
                break;
            default:
                break;
            }
        }
    }
    void Enter()
    {
        BBBMsg2001 entry;
        // Activating sends the request for the stored autosave, and delivering its answer right
        // away leaves the entry settled when this returns.
        manager->Activate(entry);
        Arrive();
        GiveModels(1);
    }
    // A brick item of the bricks bag used and the carried brick clicked onto the ground at a screen point.
    void BuildAt(int32_t x, int32_t y)
    {
        manager->useInventoryItem(inventory.Add(BBBManager::kBricksBag, kBrickItem, 1), BBBManager::kBricksBag);
        MoveTo(x, y);
        Press();
        Release();
        GiveModels(1);
    }
    std::string Model() const
    {
        // The argument matters: the autosave on the server is compared with the form saved with
        // false, the blueprint's file with the one saved with true.
        const std::vector<uint8_t> bytes = manager->GetConnectivity().saveModel(false);
        return std::string(bytes.begin(), bytes.end());
    }
    static std::string Contents(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    RecordingInterface network{KYN_INTERFACE_NETWORK};
    // Declared before the server, because members are constructed in this order and the server is
    // given the link in its constructor.
    HeldAnswers link;
    KynTestServer server;
    KYNOBJID lastID = 5000;
    std::filesystem::path folder;
};
} // namespace

// Built, left and entered again, the model comes back from the server brick for brick with the build bag as it
// was; its physics dumps as a snapshot the physics layer reads; saved as a blueprint, the area empties into the
// bricks bag, and the blueprint loads back onto the click stick as a model item.
TEST_F(BlueprintRoadTest, AModelGoesToTheServerAndComesBack)
{
    Enter();
    ASSERT_NE(manager->GetConnectivity().GetScene(), nullptr) << "the fixture archive did not open";
    EXPECT_EQ(server.GetReceived().autosaveLoads, 1u);
    ASSERT_TRUE(manager->IsAutosaveSettled()) << "the server has no autosave yet";
    BuildAt(330, 210);
    BuildAt(200, 120);
    ASSERT_EQ(manager->GetPlacedBricks().size(), 2u);
    const std::string built = Model();
    ASSERT_FALSE(built.empty());
    const std::map<ZIM, uint32_t> buildBag = Bag(BBBManager::kBuildBag);
    EXPECT_EQ(buildBag, (std::map<ZIM, uint32_t>{{kBrickItem, 2}}));

    manager->Deactivate(0);
    Arrive();
    ASSERT_EQ(server.GetReceived().autosaves, 1u);
    // The pointer is kept and read again after the blueprint save, where it has to show the new
    // blueprint too.
    const KynTestServer::StoredModels* stored = server.GetStoredModels(server.GetReceived().loggedIn);
    ASSERT_NE(stored, nullptr);
    std::vector<uint8_t> inflated;
    // The inflated size is limited to 1 << 24, which is 16,777,216 bytes.
    ASSERT_TRUE(UncompressChunked(stored->autosave.data(), stored->autosave.size(), inflated, 1u << 24));
    EXPECT_EQ(std::string(inflated.begin(), inflated.end()), built);

    Enter();
    EXPECT_EQ(manager->GetPlacedBricks().size(), 2u);
    EXPECT_EQ(Model(), built) << "brick for brick";
    EXPECT_EQ(Bag(BBBManager::kBuildBag), buildBag);
    EXPECT_TRUE(Bag(BBBManager::kBricksBag).empty());
    // An autosave is due on the first frame after an entry, so this is where an unchanged model
    // would be sent a second time.
    manager->Frame(1000, 0.016f);
    Arrive();
    EXPECT_EQ(server.GetReceived().autosaves, 1u) << "the model as it came back is not sent again";

    const auto previous = std::filesystem::current_path();
    // The dump is written under a relative name, so the working directory points at the fixture's
    // folder for the call.
    std::filesystem::current_path(folder);
    manager->dumpBrickPhysics();
    std::filesystem::current_path(previous);
    const std::string snapshot = Contents(folder / "wilt.hkx");
    ASSERT_FALSE(snapshot.empty());
    const PeLoadedPackfile loaded = LoadPhysicsPackfile(snapshot.data(), static_cast<int32_t>(snapshot.size()));
    ASSERT_NE(loaded.physicsData, nullptr);
    loaded.allocatedData->removeReference();

    GFxValue save;
    save.SetObject();
    save.GetOrCreateMember("name").SetString("Two bricks");
    save.GetOrCreateMember("description").SetString("");
    save.GetOrCreateMember("isNew").SetBoolean(true);
    // Taken before the save, since the server's answer empties the area and there would be nothing
    // left to compare.
    const std::vector<uint8_t> saving = manager->GetConnectivity().saveModel(true);
    manager->saveBlueprint(save);
    Arrive();
    ASSERT_EQ(stored->blueprints.size(), 1u);
    const KYNOBJID blueprint = stored->blueprints.begin()->first;
    EXPECT_EQ(manager->GetSaver().GetLastBlueprint().id, blueprint);
    const auto file = folder / "UserMade" / (std::to_string(blueprint) + ".qbxml");
    EXPECT_EQ(Contents(file), std::string(saving.begin(), saving.end()));
    EXPECT_TRUE(manager->GetPlacedBricks().empty());
    EXPECT_TRUE(Bag(BBBManager::kBuildBag).empty());
    EXPECT_EQ(Bag(BBBManager::kBricksBag), (std::map<ZIM, uint32_t>{{kBrickItem, 2}}));

    // Loading takes two steps: the item is named first, and the request goes to the server once
    // the player confirms with the same id, passed as text.
    manager->loadItem(blueprint, UTF8ToWString(file.string()));
    GFxValue confirm;
    confirm.SetObject();
    confirm.GetOrCreateMember("itemID").SetString(std::to_string(static_cast<int64_t>(blueprint)).c_str());
    manager->OnConfirmLoadItem(confirm);
    Arrive();
    EXPECT_EQ(server.GetReceived().itemLoads, std::vector<KYNOBJID>{blueprint});
    ASSERT_FALSE(requests.empty());
    // The case plays the resource manager here: it takes the last file request, fills in the bytes
    // from disk and calls the completion itself, which puts the bricks on the click stick.
    ResMgrRequestResourceMsg fetched = requests.back();
    ASSERT_EQ(fetched.resourceKind, ResMgrRequestResourceMsg::kKindUserFile);
    ASSERT_NE(fetched.completion, nullptr);
    const std::string bytes = Contents(fetched.fileName);
    fetched.fileData = new ResMgrFileData(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    fetched.completion(&fetched);
    EXPECT_EQ(manager->GetConnectivity().GetHeldBricks().size(), 2u) << "the blueprint is carried";
    // The carried bricks are put back before the fixture's destructor leaves build mode.
    manager->returnClickStickContent();
}
