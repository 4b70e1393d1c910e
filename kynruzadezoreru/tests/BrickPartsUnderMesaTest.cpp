// The bricks of the model being built as the player sees them: the real brick library loads a model of the
// fixture archive into its scene, the render twins load their part models through the client's resource
// manager over the tree's resource folder, and the render manager draws them under Mesa in the build space's
// render group; the frame is saved as a PNG beside the test log.
#include "RenderManagerTestRig.h"

#include "kynruzadezoreru/B3BRIKConnectivity.h"
#include "kynruzadezoreru/B3Behavior.h"
#include "kynruzadezoreru/B3Brick.h"
#include "kynruzadezoreru/B3BrickGroup.h"
#include "kynruzadezoreru/B3Part.h"
#include "kynruzadezoreru/BBBGetRGBForBRIKColorIDMsg.h"
#include "kynruzadezoreru/BBBManager.h"
#include "kynruzadezoreru/BBBMsg2014.h"
#include "kynruzadezoreru/BBBMsg2040.h"

#include "FixtureArchiveResources.h"

#include "client/GetCfgDataMsg.h"
#include "database/TMapMappedObjects.h"
#include "kyngame/KYNGetTemplateComponentDataMsg.h"
#include "kyncamera/CameraMsg3088.h"
#include "kyngame/testing/GameObjTestFakes.h"
#include "kyninput/InputMsg6010.h"
#include "kyninterface/KYNInterfaceIds.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kynrender/RenderRunPickerMsg.h"
#include "kynresmgr2/BoxGen.h"
#include "kynresmgr2/KYNResMgr2Interface.h"
#include "kynresmgr2/ResMgrRequestResourceMsg.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiImageFile.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRenderer.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr unsigned int kWidth = 320;
constexpr unsigned int kHeight = 240;
constexpr int32_t kPartKind = 49;
constexpr int32_t kPartPickList = 10;
constexpr int32_t kBuildGroup = 2;

// Four bricks standing apart along z, their front faces towards a camera at x = -8: a red and a green brick
// of the archive's 1x1 design, a blue 1x2 brick between them and, last, a white brick of a design the brick-id
// table does not know.
constexpr const char* kModel =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QBXML versionMajor=\"5\" versionMinor=\"0\" name=\"Four\">\n"
    "<Bricks>\n"
    "<Brick refID=\"0\" designID=\"10\"><Part refID=\"0\" designID=\"10\" materials=\"21\"><Bone refID=\"0\" "
    "transformation=\"1,0,0,0,1,0,0,0,1,0,0,-3.2\"/></Part></Brick>\n"
    "<Brick refID=\"1\" designID=\"11\"><Part refID=\"1\" designID=\"11\" materials=\"23\"><Bone refID=\"1\" "
    "transformation=\"1,0,0,0,1,0,0,0,1,0,0,-1.6\"/></Part></Brick>\n"
    "<Brick refID=\"2\" designID=\"10\"><Part refID=\"2\" designID=\"10\" materials=\"28\"><Bone refID=\"2\" "
    "transformation=\"1,0,0,0,1,0,0,0,1,0,0,0\"/></Part></Brick>\n"
    "<Brick refID=\"3\" designID=\"30\"><Part refID=\"3\" designID=\"30\" materials=\"1\"><Bone refID=\"3\" "
    "transformation=\"1,0,0,0,1,0,0,0,1,0,0,1.6\"/></Part></Brick>\n"
    "</Bricks>\n</QBXML>\n";

struct Colour
{
    float red, green, blue;
};
const std::map<int32_t, Colour> kColours = {
    {21, {0.8f, 0.1f, 0.1f}}, {23, {0.1f, 0.2f, 0.8f}}, {28, {0.1f, 0.7f, 0.2f}}, {1, {0.95f, 0.95f, 0.95f}},
    {26, {0.3f, 0.3f, 0.35f}}};

// The resource manager's slot: the bridge's archive request gets the fixture archive at once; everything
// else goes to the client's resource manager.
class ResourcesFront : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == ResMgrRequestResourceMsg::kID &&
            static_cast<ResMgrRequestResourceMsg*>(message)->resourceKind ==
                ResMgrRequestResourceMsg::kKindRawFile)
        {
            return archive.iSendMessage(message);
        }
        return target->iSendMessage(message);
    }
    void PostMessage(float priority, std::unique_ptr<BaseMessage>&& message) override
    {
        target->PostMessage(priority, std::move(message));
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override {}
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RESMGR; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    FixtureArchiveResources archive;
    KYNMainInterface* target = nullptr;
};

// The render interface's slot: what is posted waits for the frame, then goes to the render manager in
// order; the manager's question for the active environments is answered from it.
class RenderFront : public KYNMainInterface
{
public:
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == RenderMsg10062::kID)
        {
            static_cast<RenderMsg10062*>(message)->environmentIds = manager->GetActiveEnvironments();
            return true;
        }
        return manager->iSendMessage(message);
    }
    void Startup() override {}
    void PostStartup() override {}
    void Run(uint32_t, float) override { ProcessMessageQueue(); }
    void Shutdown() override {}
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RENDER; }
    void ReloadFromDataCache(int64_t, int32_t) override {}

    RenderManager* manager = nullptr;
};

// The game objects: the render manager's shader map, and each brick template's render asset, the part
// model of its design among the build's part meshes.
class GameObjects : public RenderManagerNeighbour
{
public:
    GameObjects() : RenderManagerNeighbour(KYN_INTERFACE_GAMEOBJ) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != KYNGetTemplateComponentDataMsg::kID)
        {
            return RenderManagerNeighbour::iSendMessage(message);
        }
        auto& query = static_cast<KYNGetTemplateComponentDataMsg&>(*message);
        auto row = std::make_shared<TMapTableColumns>();
        (*row)[u"RenderComponent"][u"render_asset"].SetString(
            "mesh\\bricks\\200_system\\single_mesh\\m" + std::to_string(query.templateID - 1000) + ".nif");
        query.rows.emplace(KynNamedValue(u"id", 1), row);
        return true;
    }
};

// The configuration: the behaviour marker's texture is one the resource folder has.
class Configuration : public RenderTestNeighbour
{
public:
    Configuration() : RenderTestNeighbour(KYN_INTERFACE_CONFIG) {}
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID == GetCfgDataMsg::kID)
        {
            auto& request = static_cast<GetCfgDataMsg&>(*message);
            if (request.cfgData.HasKey(B3Part::kMarkerTextureKey))
            {
                request.cfgData.SetWString(B3Part::kMarkerTextureKey, u"textures/fx/identity.dds");
            }
        }
        return RenderTestNeighbour::iSendMessage(message);
    }
};

using Image = std::vector<uint8_t>;

class BrickPartsUnderMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetKYNInterfaceTable().Reset();
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(backend, nullptr) << "no OpenGL 3.3 context";
        renderer = NiRenderer::Create(std::move(backend));
        renderer->SetBackgroundColor(NiColorA(0.0f, 0.0f, 0.0f, 1.0f));

        KYNResMgr2Interface::Setup setup;
        setup.table = &GetKYNInterfaceTable();
        setup.clock = &clock;
        setup.resourceFolder = KYN_RESOURCE_FOLDER;
        resmgr = std::make_unique<KYNResMgr2Interface>(std::move(setup));
        resources.target = resmgr.get();
        bbb.Answer<BBBMsg2014>(
            [](BBBMsg2014& design)
            {
                design.objectID = design.brickID == 10 || design.brickID == 11 ? 1000 + design.brickID : -1;
                return true;
            });
        bbb.Answer<BBBGetRGBForBRIKColorIDMsg>(
            [](BBBGetRGBForBRIKColorIDMsg& colour)
            {
                const Colour& c = kColours.at(colour.brickColorID);
                colour.red = c.red;
                colour.green = c.green;
                colour.blue = c.blue;
                colour.alpha = 1.0f;
                return true;
            });
        // The build camera's rays are the drawing camera's.
        buildCamera.Answer<CameraMsg3088>(
            [this](CameraMsg3088& ray)
            { return camera->WindowPointToRay(ray.x, ray.y, ray.origin, ray.direction, kWidth, kHeight); });
        input.Answer<InputMsg6010>(
            [this](InputMsg6010& cursor)
            {
                cursor.x = cursorX;
                cursor.y = cursorY;
                return true;
            });
        // The highlights' glow draws a part in the glow kind while it lasts.
        gameObjects.rows = {
            {kPartKind, 1, u"build parts"}, {27, 2, u"glow"}, {11, 3, u"bounds boxes"}, {10, 4, u"markers"}};
        for (KYNMainInterface* neighbour : std::initializer_list<KYNMainInterface*>{
                 &config, &resources, &gameObjects, &level, &bbb, &buildCamera, &input, &ui, &render})
        {
            GetKYNInterfaceTable().RegisterInterface(neighbour);
        }
        resmgr->Startup();

        manager = std::make_unique<RenderManager>(renderer.get(), kWidth, kHeight, BuildLibrarySettings());
        render.manager = manager.get();
        level.manager = manager.get();
        manager->SetActiveEnvironment(kBuildGroup);
        // At x = -8 looking along +x (screen right is +z), 8 wide and 6 high at the bricks' faces.
        camera = new NiCamera;
        camera->SetViewFrustum(NiFrustum(-0.5f, 0.5f, 0.375f, -0.375f, 1.0f, 100.0f));
        camera->SetTranslate(-8.0f, 0.6f, -0.4f);
        camera->Update(0.0f);
        manager->SetCamera(camera);

        build = new BBBManager(GetKYNInterfaceTable());
        bridge = &build->GetConnectivity();
        bridge->initialize(root);
    }
    void TearDown() override
    {
        bricks.clear();
        if (build)
        {
            bridge->releaseLibraryObjects();
            bridge = nullptr;
            build = nullptr;
        }
        // What the parts posted last goes before the manager.
        if (manager)
        {
            render.Run(0, 0.0f);
        }
        manager.reset();
        if (resmgr)
        {
            resmgr->Shutdown();
            resmgr.reset();
        }
        renderer.reset();
        std::filesystem::remove_all(BuildLibrarySettings().precompiledFolder);
        GetKYNInterfaceTable().Reset();
    }

    // Loads the model into the library's scene and waits for every part model to arrive.
    void LoadModel()
    {
        B3Brick::Set none;
        ASSERT_TRUE(bridge->loadModel(reinterpret_cast<const uint8_t*>(kModel),
                                      static_cast<uint32_t>(std::char_traits<char>::length(kModel)), bricks,
                                      none, true));
        ASSERT_EQ(bricks.size(), 4u);
        for (int attempt = 0; attempt < 50 && !AllModelsLoaded(); ++attempt)
        {
            ASSERT_TRUE(resmgr->WaitUntilIdle(30000));
            resmgr->Run(0, 0.016f);
        }
        ASSERT_TRUE(AllModelsLoaded());
    }
    bool AllModelsLoaded() const
    {
        for (const B3BrickPtr& brick : bricks)
        {
            if (!allModelsLoaded(brick->GetParts()))
            {
                return false;
            }
        }
        return true;
    }
    // The part of the brick of that colour.
    B3Part* PartOfColour(int32_t colourId) const
    {
        for (const B3BrickPtr& brick : bricks)
        {
            for (const B3PartPtr& part : brick->GetParts())
            {
                if (part->getColour() == colourId)
                {
                    return part;
                }
            }
        }
        return nullptr;
    }
    // One frame, once the render pipe has what the parts posted and the shader kinds the textures they
    // asked for (files the resource folder lacks come as none).
    Image Frame()
    {
        render.Run(0, 0.016f);
        manager->Update(0.016f, true);
        EXPECT_TRUE(resmgr->WaitUntilIdle(30000));
        resmgr->Run(0, 0.016f);
        manager->Update(0.016f, true);
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        manager->RenderScene();
        renderer->EndFrame();
        Image pixels;
        EXPECT_TRUE(renderer->ReadPixels(nullptr, pixels));
        renderer->DisplayFrame();
        return pixels;
    }
    static void Save(const Image& image, const std::string& name)
    {
        std::filesystem::create_directories(KYN_TEST_LOG_DIR);
        EXPECT_TRUE(NiImageFile::Save(std::string(KYN_TEST_LOG_DIR) + "/" + name, NiImageFile::FORMAT_PNG,
                                      kWidth, kHeight, image));
    }
    // The pixel at the column and the row, the top row first; black outside the frame.
    static Colour At(const Image& image, unsigned int x, unsigned int y)
    {
        const size_t at = (static_cast<size_t>(y) * kWidth + x) * 4;
        if (x >= kWidth || y >= kHeight || at + 3 >= image.size())
        {
            ADD_FAILURE() << "pixel " << x << ", " << y << " lies outside the frame";
            return {0.0f, 0.0f, 0.0f};
        }
        return {image[at] / 255.0f, image[at + 1] / 255.0f, image[at + 2] / 255.0f};
    }
    // The window pixel (origin top left) of a world point.
    std::pair<int32_t, int32_t> Pixel(const NiPoint3& point) const
    {
        float x = 0.0f;
        float y = 0.0f;
        EXPECT_TRUE(camera->WorldPtToScreenPt(point, x, y));
        // A point far out of view stays a number of pixels an int holds.
        x = std::clamp(x, -1.0f, 2.0f);
        y = std::clamp(y, -1.0f, 2.0f);
        return {static_cast<int32_t>(x * kWidth), static_cast<int32_t>((1.0f - y) * kHeight)};
    }
    // The screen column of the middle of a brick face starting at z.
    static unsigned int Column(float z) { return static_cast<unsigned int>((z + 0.4f + 0.4f + 4.0f) / 8.0f * kWidth); }

    ManualClock clock;
    Configuration config;
    ResourcesFront resources;
    GameObjects gameObjects;
    RenderManagerNeighbour level{KYN_INTERFACE_LEVEL};
    RecordingInterface bbb{KYN_INTERFACE_BBB};
    RecordingInterface buildCamera{KYN_INTERFACE_CAMERA};
    RecordingInterface input{KYN_INTERFACE_INPUT};
    RecordingInterface ui{KYN_INTERFACE_UI};
    RenderFront render;
    std::unique_ptr<KYNResMgr2Interface> resmgr;
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<RenderManager> manager;
    NiCameraPtr camera;
    NiNodePtr root = new NiNode();
    BBBManagerPtr build;
    B3BRIKConnectivity* bridge = nullptr;
    B3Brick::Set bricks;
    int32_t cursorX = 0;
    int32_t cursorY = 0;
};
} // namespace

TEST_F(BrickPartsUnderMesa, BricksShowInTheirColoursAnUnknownDesignAsItsBoxAndThePickerFindsTheirParts)
{
    LoadModel();
    Frame();
    const Image frame = Frame();
    Save(frame, "brick_parts.png");

    NiNodePtr placeholder;
    PartOfColour(1)->getModelNode(placeholder);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->GetName(), "missingBrick");
    EXPECT_EQ(manager->GetPickList(kPartPickList).size(), 4u);

    const unsigned int row = kHeight / 2;
    const struct
    {
        int32_t colour;
        float z;
    } seen[] = {{21, -3.2f}, {23, -1.6f}, {28, 0.0f}, {1, 1.6f}};
    for (const auto& brick : seen)
    {
        SCOPED_TRACE(brick.colour);
        const Colour want = kColours.at(brick.colour);
        const Colour got = At(frame, Column(brick.z), row);
        EXPECT_NEAR(got.red, want.red, 0.25f);
        EXPECT_NEAR(got.green, want.green, 0.25f);
        EXPECT_NEAR(got.blue, want.blue, 0.25f);
    }

    // The picker under the mouse at the blue brick finds its model, and the model's tag its part.
    cursorX = static_cast<int32_t>(Column(-1.6f));
    cursorY = static_cast<int32_t>(row);
    RenderRunPickerMsg pick;
    pick.pickListType = kPartPickList;
    pick.replyMode = 0;
    manager->iSendMessage(&pick);
    ASSERT_NE(pick.pickedNode, nullptr);
    EXPECT_EQ(B3Part::FromPickedNode(pick.pickedNode), PartOfColour(23));
}

// A part's bounds box (the green outline build mode puts on the bricks carried bricks would join) and the
// marker of a behaviour bound to a part hang below the part's own node, beside its model, and a group's box
// below the build root: all are drawn, a box given a new colour too, and a hidden box is not.
TEST_F(BrickPartsUnderMesa, BoundsBoxesAndABehaviourMarkerAreDrawn)
{
    LoadModel();
    Frame();
    const Image before = Frame();
    const unsigned int row = kHeight / 2;
    // Just left of the blue brick's face, inside the marker's square once it is there.
    const unsigned int besideBlue = Column(-1.6f) - static_cast<unsigned int>(0.45f / 8.0f * kWidth);
    ASSERT_LT(At(before, besideBlue, row).blue, 0.1f) << "the background beside the blue brick";

    PartOfColour(21)->showBounds(NiColorA(0.0f, 4.0f, 0.0f, 1.0f));
    B3BehaviorPtr smashable = bridge->createBehavior(u"Smashable");
    ASSERT_NE(smashable, nullptr);
    PartOfColour(23)->setBehaviorFromWorld(smashable, NiPoint3(0.0f, 0.6f, -1.2f), NiPoint3(-1.0f, 0.0f, 0.0f));
    Frame();
    const Image after = Frame();
    Save(after, "brick_parts_bounds_marker.png");

    const Colour red = At(after, Column(-3.2f), row);
    EXPECT_GT(red.green, red.red) << "the green bounds box over the red brick";
    const Colour beside = At(after, besideBlue, row);
    EXPECT_GT(beside.red + beside.green + beside.blue, 0.3f) << "the marker's square beside the blue brick";

    // A new colour builds the box anew; the group of the green brick shows its own box in yellow.
    PartOfColour(21)->showBounds(NiColorA(0.0f, 0.0f, 4.0f, 1.0f));
    B3BrickObject::Set members{B3BrickObjectPtr(PartOfColour(28))};
    B3BrickGroupPtr group = bridge->createGroup(members);
    ASSERT_NE(group, nullptr);
    group->showBounds(NiColorA(4.0f, 4.0f, 0.0f, 1.0f));
    Frame();
    const Image boxes = Frame();
    const Colour recoloured = At(boxes, Column(-3.2f), row);
    EXPECT_GT(recoloured.blue, recoloured.red) << "the bounds box in its new colour";
    const Colour grouped = At(boxes, Column(0.0f), row);
    EXPECT_GT(grouped.red, 0.5f) << "the group's yellow box over the green brick";
    EXPECT_GT(grouped.green, 0.5f);

    // Hidden again, the boxes are gone.
    PartOfColour(21)->hideBounds();
    group->hideBounds();
    Frame();
    const Image hidden = Frame();
    EXPECT_GT(At(hidden, Column(-3.2f), row).red, At(hidden, Column(-3.2f), row).blue);
    EXPECT_LT(At(hidden, Column(0.0f), row).red, 0.5f);
}

// Bricks removed from the scene take their part models out of the render pipe, which let go of them: the
// picker no longer tests them and nothing shows where they stood.
TEST_F(BrickPartsUnderMesa, ARemovedBricksPartModelLeavesTheRenderPipe)
{
    LoadModel();
    Frame();
    NiNodePtr redModel;
    PartOfColour(21)->getModelNode(redModel);
    ASSERT_NE(redModel, nullptr);
    const unsigned int row = kHeight / 2;
    ASSERT_GT(At(Frame(), Column(-3.2f), row).red, 0.5f);

    B3Brick::Set red;
    for (const B3BrickPtr& brick : bricks)
    {
        if (brick->GetPart(0)->getColour() == 21)
        {
            red.insert(brick);
        }
    }
    ASSERT_EQ(red.size(), 1u);
    bridge->removeBricks(red);
    for (const B3BrickPtr& brick : red)
    {
        bricks.erase(brick);
    }
    red.clear();
    const Image after = Frame();

    const std::vector<NiNodePtr>& picked = manager->GetPickList(kPartPickList);
    EXPECT_EQ(picked.size(), 3u);
    EXPECT_EQ(std::find(picked.begin(), picked.end(), redModel), picked.end());
    const ShaderObjectData* record = ShaderObjectData::Get(redModel);
    EXPECT_TRUE(record == nullptr || !record->GetSubmittedBefore());
    EXPECT_EQ(redModel->GetRefCount(), 1u) << "only the test holds the model";
    EXPECT_LT(At(after, Column(-3.2f), row).red, 0.1f);
}

// Carrying a new brick (the archive's two-part assembly) over the model: with the mouse over free ground the
// library holds it there and it is drawn there in its grey; with the mouse over the ground below the green
// brick it cannot go, and its parts get red outline boxes. (The archive's bricks have studs but no tubes, so
// none joins another and no brick gets the green outline here; the bounds boxes' own case shows that outline
// drawn.)
TEST_F(BrickPartsUnderMesa, ACarriedBrickFollowsTheMouseAndIsOutlinedRedWhereItCannotGo)
{
    // Seen from above and in front, so that the ground before the bricks is in view.
    camera->SetTranslate(-6.0f, 5.0f, -0.4f);
    camera->Update(0.0f);
    camera->LookAtWorldPoint(NiPoint3(0.4f, 0.6f, -0.4f), NiPoint3(0.0f, 1.0f, 0.0f));
    camera->Update(0.0f);
    LoadModel();
    B3Brick::Set releasedA;
    B3Brick::Set releasedB;
    bridge->createBrickOnClickStick(100, 26, releasedA, releasedB);
    ASSERT_EQ(bridge->GetHeldBricks().size(), 1u);
    const B3BrickPtr carried = *bridge->GetHeldBricks().begin();
    for (int attempt = 0; attempt < 50 && !allModelsLoaded(carried->GetParts()); ++attempt)
    {
        ASSERT_TRUE(resmgr->WaitUntilIdle(30000));
        resmgr->Run(0, 0.016f);
    }
    // The middle of the face the camera sees of the carried brick's 1x1 part, wherever the library holds it.
    const auto carriedFace = [this, &carried](const Image& image)
    {
        NiNodePtr model;
        carried->GetPart(1)->getModelNode(model);
        const auto [x, y] = Pixel(model->GetWorldTranslate() + NiPoint3(0.0f, 0.6f, 0.4f));
        return At(image, static_cast<unsigned int>(x), static_cast<unsigned int>(y));
    };

    const NiPoint3 freeGround(-1.5f, 0.0f, -0.4f);
    const auto [freeX, freeY] = Pixel(freeGround);
    build->moveClickStick(freeX, freeY);
    Frame();
    const Image free = Frame();
    Save(free, "brick_parts_carried.png");
    NiNodePtr model;
    carried->GetPart(1)->getModelNode(model);
    EXPECT_LT((model->GetWorldTranslate() - freeGround).Length(), 2.0f) << "held by the mouse";
    const Colour grey = carriedFace(free);
    EXPECT_NEAR(grey.red, 0.3f, 0.15f) << "the carried brick in its grey";
    EXPECT_NEAR(grey.green, 0.3f, 0.15f);

    const auto [blockedX, blockedY] = Pixel(NiPoint3(0.4f, 0.0f, 0.2f));
    build->moveClickStick(blockedX, blockedY);
    Image blocked;
    for (int frame = 0; frame < 12; ++frame)
    {
        blocked = Frame();
    }
    Save(blocked, "brick_parts_carried_blocked.png");
    // Where it cannot go its parts' bounds boxes are drawn in red over it; the parts themselves do not glow.
    const Colour blockedFace = carriedFace(blocked);
    EXPECT_GT(blockedFace.red, grey.red + 0.12f) << "the red bounds box is drawn";
    EXPECT_GT(blockedFace.red, blockedFace.green + 0.12f);
    for (const B3PartPtr& part : carried->GetParts())
    {
        EXPECT_FALSE(part->IsHighlighted());
        EXPECT_TRUE(part->GetBoundsBox().IsVisible());
        EXPECT_EQ(part->GetBoundsBox().GetColor(), NiColorA(4.0f, 0.0f, 0.0f, 1.0f));
    }

    // Put back from there, the new brick leaves the stick without its red outline.
    build->returnClickStickContent();
    EXPECT_TRUE(bridge->GetHeldBricks().empty());
    for (const B3PartPtr& part : carried->GetParts())
    {
        EXPECT_FALSE(part->GetBoundsBox().IsVisible());
    }
}
