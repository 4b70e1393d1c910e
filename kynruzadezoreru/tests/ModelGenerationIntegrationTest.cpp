/*
 * Generates a model file and a physics file from a small brick description and checks that the
 * resource manager loads both. The fixture builds a folder with the converter's settings and the
 * source model, and makes it the current one. The test has two halves with an interface table
 * each: the first sends the generating message, the second requests the results and draws the
 * model offscreen. The generated data passes from one half to the other through the files on disk.
 */
#include "kynruzadezoreru/B3ModelGenerator.h"
#include "kynruzadezoreru/BBBMsg2010.h"
#include "kynruzadezoreru/KYNBBBInterface.h"

#include "client/GetCfgDataMsg.h"
#include "gamemessages/GameMsgWrapperBase.h"
#include "gamemessages/HKXLoaded.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynphysics/PeGameWorld.h"
#include "kynphysics/PeRigidBodyBase.h"
#include "kynphysics/PeRigidBodyCache.h"
#include "kynphysics/testing/PhysicsWorldAnswer.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrMsg11005.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "kynui/UISendMessage.h"
#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiTriShape.h"
#include "platform/physics/hkBaseSystem.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Three bricks of one part each, which is where the three drawn shapes at the end come from. The
// last three numbers of a transformation are the place: the second brick stands 1.2 above the
// first, at (2, 1.2, 1), and the third is turned a quarter about y and stands apart.
constexpr const char* kThreeBricks =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QBXML versionMajor=\"5\" versionMinor=\"0\" "
    "name=\"Three\">\n"
    "<Bricks>\n"
    "<Brick refID=\"0\" designID=\"10\"><Part refID=\"0\" designID=\"10\" materials=\"1\"><Bone refID=\"0\" "
    "transformation=\"1,0,0,0,1,0,0,0,1,2,0,1\"/></Part></Brick>\n"
    "<Brick refID=\"1\" designID=\"11\"><Part refID=\"1\" designID=\"11\" materials=\"21\"><Bone refID=\"1\" "
    "transformation=\"1,0,0,0,1,0,0,0,1,2,1.2,1\"/></Part></Brick>\n"
    "<Brick refID=\"2\" designID=\"10\"><Part refID=\"2\" designID=\"10\" materials=\"23\"><Bone refID=\"2\" "
    "transformation=\"0,0,-1,0,1,0,1,0,0,5,0.5,-1\"/></Part></Brick>\n"
    "</Bricks>\n</QBXML>\n";

// The configuration interface: no keys.
class NoConfig : public RecordingInterface
{
public:
    NoConfig() : RecordingInterface(0) {}
};

// The game-object interface, keeping the rigid bodies the resource manager announces.
class BodyTaker : public RecordingInterface
{
public:
    BodyTaker() : RecordingInterface(KYN_INTERFACE_GAMEOBJ) {}
    bool iSendMessage(BaseMessage* message) override
    {
        // Both ids are tested before their casts, the wrapper's first and then that of the message
        // inside it, because static_cast does not check the type.
        if (message->msgID != GameMsgWrapperBase::kMessageID)
            return false;
        GameMessageBase& game = static_cast<GameMsgWrapperBase&>(*message).GetGameMessage();
        if (game.messageID != HKXLoaded::kID)
            return false;
        // Ownership passes here: the list deletes the bodies, so it has to be emptied while the
        // physics world still exists.
        bodies.emplace_back(static_cast<HKXLoaded&>(game).objNode);
        return true;
    }
    std::vector<std::unique_ptr<PeRigidBodyBase>> bodies;
};

// Where KeepModel leaves the loaded model; the smart pointer keeps it alive after the request is
// done with.
struct ModelSeen
{
    NiAVObjectPtr model;
};

// The context has to point to a ModelSeen that lives until the request completes, since the cast
// is not checked.
void KeepModel(ResMgrRequestResourceMsg* request)
{
    static_cast<ModelSeen*>(request->completionContext)->model = request->model;
}

// Goes down the tree depth first and draws each shape as it is met. The count is passed by
// reference, so it runs on through the recursion.
void DrawGeometry(NiRenderer& renderer, NiAVObject* object, size_t& drawn)
{
    if (auto* shape = NiDynamicCast<NiTriShape>(object))
    {
        renderer.RenderImmediate(shape);
        ++drawn;
    }
    if (auto* node = NiDynamicCast<NiNode>(object))
    {
        for (unsigned int i = 0; i < node->GetArrayCount(); ++i)
            DrawGeometry(renderer, node->GetAt(i), drawn);
    }
}

// Message 2010 in a resource folder of the test's own (with the converter database over the fixture archive
// and the build's part meshes), then the two files read back as the game reads them.
class ModelGenerationIntegrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folders;
        // anything an earlier run left under the same name is removed first.
        folder = std::filesystem::temp_directory_path() / ("b3modelgen-it-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "mqcdb");
        std::filesystem::create_directories(folder / "BrickModels");
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement.
        std::ofstream(folder / "mqcdb" / "settings.txt")
            << "archive = " << BRICKDB_FIXTURES << "/brickdb.zip\nmeshes = " << PART_MESHES << "\n";
        std::ofstream(folder / "BrickModels" / "Three.qbxml") << kThreeBricks;
        previous = std::filesystem::current_path();
        // The model is named by a relative path later, so it is found only while this folder is
        // the current one.
        std::filesystem::current_path(folder);
        B3ModelGenerator::ResetProcessState();
    }
    void TearDown() override
    {
        // Leaves the folder before deleting it; otherwise the process would be left in a directory
        // that no longer exists.
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
};

TEST_F(ModelGenerationIntegrationTest, AGeneratedModelLoadsAsAModelNodeAndARigidBodyAndDraws)
{
    {
        KYNInterfaceTable table;
        RecordingInterface resources(KYN_INTERFACE_RESMGR);
        RecordingInterface ui(KYN_INTERFACE_UI);
        std::vector<std::string> tooltips;
        // Joins the text and the time of a tooltip into one string, so a single comparison checks
        // both, and also that just one tooltip was shown.
        ui.onMessage = [&tooltips](BaseMessage& message)
        {
            auto& send = static_cast<UISendMessage&>(message);
            if (message.msgID == UISendMessage::kID && send.name.GetString() == std::string("ToggleTooltip"))
                tooltips.push_back(
                    WStringToUTF8(send.args.GetMember("strDialogText").GetStringW()) + " " +
                    std::to_string(static_cast<int>(send.args.GetMember("iTime").GetNumber())));
        };
        KYNBBBInterface bbb(&table);
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{&resources, &ui, &bbb})
            table.RegisterInterface(neighbour);
        bbb.Startup();
        BBBMsg2010 generate;
        // The file on disk is Three.qbxml, so on a case-sensitive file system the generator has to
        // find it although the extension is written differently.
        generate.modelFilePath = u"BrickModels/Three.QBXML";
        ASSERT_TRUE(table.SendInterfaceMessage(KYN_INTERFACE_BBB, &generate, KYN_MSG_SITE));
        EXPECT_EQ(generate.result, "");
        EXPECT_EQ(tooltips, std::vector<std::string>{"BrickModels/Three.QBXML 5000"});
        bbb.Shutdown();
        table.UnregisterInterface(&bbb);
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "BrickModels" / "Three.glb"));
    ASSERT_TRUE(std::filesystem::is_regular_file(folder / "BrickModels" / "Three.hkx"));

    // The resource manager of a client in this folder.
    hkBaseSystem::init([](uint32_t, const char*) {});
    {
        // The world, the bodies and the resource manager all live in this block, so they are gone
        // before the physics system quits below.
        PeGameWorld world;
        world.init(31.36f, 1000.0f);
        PhysicsWorldAnswer physics;
        physics.world = &world;
        // Two tables are in use: the physics answer is registered in the process's table, while
        // the resource manager and its other neighbours share the local one.
        GetKYNInterfaceTable().Reset();
        GetKYNInterfaceTable().RegisterInterface(&physics);
        KYNInterfaceTable table;
        NoConfig config;
        BodyTaker objects;
        ManualClock clock;
        KYNResMgr2Interface::Setup setup;
        setup.table = &table;
        setup.clock = &clock;
        setup.resourceFolder = folder.string();
        auto resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        table.RegisterInterface(&config);
        table.RegisterInterface(&objects);
        table.RegisterInterface(resmgr.get());
        // Started only after its neighbours are registered, so it can reach them from the first
        // step.
        resmgr->Startup();

        ModelSeen seen;
        ResMgrRequestResourceMsg model;
        // The generator wrote Three.glb, but the request names a .nif and uses a backslash; the
        // resource manager has to find the generated file from that name.
        model.fileName = "BrickModels\\Three.nif";
        model.completion = KeepModel;
        model.completionContext = &seen;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &model, KYN_MSG_SITE);
        // This request has no completion: the body arrives as a game message, which BodyTaker
        // keeps.
        ResMgrRequestResourceMsg body;
        body.fileName = "BrickModels\\Three.hkx";
        body.requesterID = 42;
        body.genericID = 1;
        body.physics.fileKind = ResMgrMsg11005::kRigidBodyFile;
        body.physics.flag = 1;
        body.physics.isStatic = 1;
        table.SendInterfaceMessage(KYN_INTERFACE_RESMGR, &body, KYN_MSG_SITE);
        ASSERT_TRUE(resmgr->WaitUntilIdle(5000));
        // One frame is run after loading has settled, so that results handed over on a frame have
        // arrived before the checks.
        resmgr->Run(1000, 0.016f);

        ASSERT_NE(seen.model, nullptr);
        ASSERT_EQ(objects.bodies.size(), 1u);
        EXPECT_TRUE(objects.bodies[0]->IsAssetLoaded());
        // The cache may hold the name as requested or with its slash turned; either form will do.
        EXPECT_TRUE(PeRigidBodyCache::IsCached("BrickModels\\Three.hkx") ||
                    PeRigidBodyCache::IsCached("BrickModels/Three.hkx"));

        // Drawn under Mesa from in front of the model: it covers part of the view.
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 64);
        ASSERT_NE(backend, nullptr) << "no OpenGL 3.3 context";
        std::unique_ptr<NiRenderer> renderer = NiRenderer::Create(std::move(backend));
        NiNodePtr root = new NiNode;
        root->AttachChild(seen.model);
        // Carries the transforms and then the properties down the tree. Both are needed first, as
        // the shapes are then drawn one by one from what they hold.
        root->Update(0.0f);
        root->UpdateProperties();
        NiCameraPtr camera = new NiCamera;
        // The view is as wide as the distance from the camera: half a unit to each side at 1, so 8
        // across at the origin seen from x = -8. The camera is given no rotation and looks along
        // +x, towards the model.
        camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.5f, -0.5f, 1.0f, 100.0f));
        camera->SetTranslate(-8.0f, 1.2f, 0.0f);
        camera->Update(0.0f);
        const NiColorA background(0.0f, 0.0f, 0.0f, 1.0f);
        renderer->SetBackgroundColor(background);
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        renderer->SetCameraData(camera);
        size_t drawn = 0;
        DrawGeometry(*renderer, root, drawn);
        renderer->EndFrame();
        std::vector<uint8_t> pixels;
        // Read before the frame is displayed, since a back buffer's content is not to be relied on
        // after a swap.
        ASSERT_TRUE(renderer->ReadPixels(nullptr, pixels));
        renderer->DisplayFrame();
        EXPECT_EQ(drawn, 3u);
        // Counts pixels with any colour; alpha is left out because the background's is 1 and would
        // count everywhere. The 64 by 64 picture has 4096 pixels, and 4096 / 100 gives 40, so at
        // least 41 must be lit.
        size_t lit = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            lit += (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0 ? 1 : 0;
        EXPECT_GT(lit, pixels.size() / 4 / 100) << "a blank picture";

        // The bodies go first, while the world exists, then the resource manager. The process's
        // table is reset last, as it still points to the local physics answer.
        objects.bodies.clear();
        resmgr->Shutdown();
        resmgr.reset();
        GetKYNInterfaceTable().Reset();
    }
    hkBaseSystem::quit();
}
} // namespace
