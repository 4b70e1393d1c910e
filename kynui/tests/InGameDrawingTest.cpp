// What the in-game UI draws, read back from Mesa: the HUD movie over the whole screen, a 3D UI movie on the
// square of the Flash-scene tests' stage, and the avatar image's camera drawing a glTF model into its
// 384 x 384 texture by the road of RenderSetEnvironmentDataMsg.
#include "kynui/UIImageMannik.h"

#include "kynUISystem/KVUIHeadUpDisplay.h"
#include "kynUISystem/KVUISupervisor.h"

#include "client/KYNMainStateMachine.h"
#include "kyninterface/KYNInterfaceTable.h"
#include "kyninterface/KYNNullInterface.h"
#include "kynrender/OffscreenRenderer.h"
#include "kynrender/RenderGetScreenSizeMsg.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"
#include "kynui/UICreatePlaybackManagers.h"
#include "kynui/UIMsg14067.h"
#include "kynui/UIRender.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiModelLoader.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderer.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using RGBA = std::array<int, 4>;
// The 3D scene of the Flash-scene tests, with its square facing its camera.
constexpr const char* kStage = "../kynUISystem/tests/fixtures/stage/stage.glb";

RGBA At(const std::vector<uint8_t>& pixels, unsigned int width, unsigned int x, unsigned int y)
{
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return RGBA{p[0], p[1], p[2], p[3]};
}

// The render interface as the scene asks it: the screen's size.
class ScreenSize : public KYNNullInterface
{
public:
    int32_t GetInterfaceID() override { return KYN_INTERFACE_RENDER; }
    bool iSendMessage(BaseMessage* message) override
    {
        if (message->msgID != RenderGetScreenSizeMsg::kID)
            return false;
        static_cast<RenderGetScreenSizeMsg*>(message)->width = width;
        static_cast<RenderGetScreenSizeMsg*>(message)->height = height;
        return true;
    }
    int32_t width = 0;
    int32_t height = 0;
};

// The supervisor over a GL renderer of the screen's size, its movies from the double's files.
class InGameDrawing : public ::testing::Test
{
protected:
    static constexpr unsigned int kWidth = 64;
    static constexpr unsigned int kHeight = 32;

    void SetUp() override
    {
        std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(kWidth, kHeight);
        ASSERT_NE(backend, nullptr) << "no OpenGL context";
        renderer = NiRenderer::Create(std::move(backend));
        screen.width = kWidth;
        screen.height = kHeight;
        table.RegisterInterface(&resources);
        table.RegisterInterface(&screen);
    }
    void TearDown() override
    {
        supervisor.reset();
        table.Reset();
    }

    void StartSupervisor()
    {
        supervisor = std::make_unique<KVUISupervisor>(table);
        UICreatePlaybackManagers create;
        supervisor->iSendMessage(&create);
    }

    ResMgrFileDouble resources;
    ScreenSize screen;
    KYNInterfaceTable table;
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<KVUISupervisor> supervisor;
};

// The first geometry of that name below the node, with the node that holds it.
NiGeometry* FindGeometry(NiNode& node, const std::string& name, NiNode*& holder)
{
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (auto* geometry = NiDynamicCast<NiGeometry>(child);
            geometry != nullptr && child->GetName() == name)
        {
            holder = &node;
            return geometry;
        }
        if (auto* inner = NiDynamicCast<NiNode>(child))
            if (NiGeometry* found = FindGeometry(*inner, name, holder))
                return found;
    }
    return nullptr;
}

NiCamera* FindCamera(NiNode& node, const std::string& name)
{
    for (unsigned int i = 0; i < node.GetArrayCount(); ++i)
    {
        NiAVObject* child = node.GetAt(i);
        if (auto* camera = NiDynamicCast<NiCamera>(child); camera != nullptr && child->GetName() == name)
            return camera;
        if (auto* inner = NiDynamicCast<NiNode>(child))
            if (NiCamera* found = FindCamera(*inner, name))
                return found;
    }
    return nullptr;
}
} // namespace

// The HUD movie, red all over, drawn over the blue of the cleared screen; its pixels read back.
static std::vector<uint8_t> DrawHUD(ResMgrFileDouble& resources, const char* movie,
                                    KVUISupervisor& supervisor, NiRenderer& renderer)
{
    resources.files["ui/ingame/hud.gfx"] = movie;
    UICreatePlaybackManagers create;
    supervisor.iSendMessage(&create);
    EXPECT_NE(supervisor.GetHUD(), nullptr);
    // In gameplay the HUD is shown.
    auto machine = std::make_unique<KYNMainStateMachine>();
    machine->PushState(0);
    GetKYNMainStateMachine() = std::move(machine);
    supervisor.Run(0.0f, 0.016f);
    GetKYNMainStateMachine().reset();
    renderer.SetBackgroundColor(NiColorA(0, 0, 1, 1));
    EXPECT_TRUE(renderer.BeginFrame());
    renderer.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    UIRender draw;
    supervisor.iSendMessage(&draw);
    renderer.EndUsingRenderTargetGroup();
    renderer.EndFrame();
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(renderer.ReadPixels(nullptr, pixels));
    return pixels;
}

// A square HUD movie on the screen twice as wide as high keeps its shape: a square of the screen's height in
// the middle, the screen's sides left as they were.
TEST_F(InGameDrawing, TheHUDMovieKeepsItsShapeOnAScreenOfAnother)
{
    supervisor = std::make_unique<KVUISupervisor>(table);
    const std::vector<uint8_t> pixels =
        DrawHUD(resources,
                "movie = {width = 16, height = 16}\nui.rect{x = 0, y = 0, width = 16, height = 16, color = "
                "0xFF0000}\n",
                *supervisor, *renderer);
    ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight * 4);
    const struct
    {
        unsigned int x, y;
        bool red;
    } kPixels[] = {{2, 16, false}, {14, 16, false}, {18, 2, true},  {32, 16, true},
                   {46, 30, true}, {50, 16, false}, {62, 16, false}};
    for (const auto& p : kPixels)
    {
        const RGBA pixel = At(pixels, kWidth, p.x, p.y);
        EXPECT_EQ(pixel[0] > 200 && pixel[2] < 50, p.red) << p.x << " " << p.y;
        EXPECT_EQ(pixel[2] > 200 && pixel[0] < 50, !p.red) << p.x << " " << p.y;
    }
}

TEST_F(InGameDrawing, TheHUDMovieFillsTheScreen)
{
    // A movie of half the screen's size, red all over: at the screen's size it covers every pixel.
    supervisor = std::make_unique<KVUISupervisor>(table);
    const std::vector<uint8_t> pixels =
        DrawHUD(resources,
                "movie = {width = 32, height = 16}\nui.rect{x = 0, y = 0, width = 32, height = 16, color = "
                "0xFF0000}\n",
                *supervisor, *renderer);
    ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight * 4);
    for (const auto& [x, y] : {std::pair{1u, 1u}, {kWidth / 2, kHeight / 2}, {kWidth - 2, kHeight - 2}})
    {
        const RGBA pixel = At(pixels, kWidth, x, y);
        EXPECT_GT(pixel[0], 200) << x << " " << y;
        EXPECT_LT(pixel[2], 50) << x << " " << y;
    }
}

TEST_F(InGameDrawing, ASurfaceMovieIsDrawnOnItsSquare)
{
    resources.files["ui/ingame/hud.gfx"] = "movie = {width = 8, height = 8}\n";
    resources.files["ui/objects/screen.gfx"] = "movie = {width = 512, height = 256}\nui.rect{x = 0, y = 0, "
                                               "width = 512, height = 256, color = 0x00FF00}\n";
    StartSupervisor();
    NiNodePtr stage = NiModelLoader::LoadModel(kStage);
    ASSERT_NE(stage, nullptr);
    stage->Update(0.0f);
    NiNode* holder = nullptr;
    NiGeometry* square = FindGeometry(*stage, "obj_Screen__lod0", holder);
    NiCamera* camera = FindCamera(*stage, "cam_Main");
    ASSERT_NE(square, nullptr);
    ASSERT_NE(camera, nullptr);
    UIMsg14067 request;
    request.movieName = "objects/screen";
    request.animated = true;
    request.textureNode = holder;
    request.objectID = 7;
    request.nodeName = "obj_Screen__lod0";
    ASSERT_TRUE(supervisor->iSendMessage(&request));
    ASSERT_NE(request.result, nullptr);
    // The frame's texture pass draws the movie into its texture, then the stage is drawn with it.
    ASSERT_TRUE(renderer->BeginFrame());
    supervisor->GetHUD()->RenderTextureMovies();
    NiRenderedTexturePtr target = NiRenderedTexture::Create(128, 72, renderer.get());
    RenderSetEnvironmentDataMsg message;
    message.camera = camera;
    message.node = stage;
    message.target = target;
    message.background = NiColorA(0, 0, 0, 1);
    OffscreenRenderer::RenderNodeToTexture(*renderer, nullptr, message);
    renderer->EndFrame();
    std::vector<uint8_t> pixels;
    const NiRenderTargetGroupPtr readBack = NiRenderTargetGroup::Create(target, renderer.get());
    ASSERT_TRUE(renderer->ReadPixels(readBack, pixels));
    const RGBA centre = At(pixels, 128, 64, 36);
    EXPECT_GT(centre[1], 100);
    EXPECT_LT(centre[0], 50);
    // Off the square the background stays.
    EXPECT_LT(At(pixels, 128, 2, 2)[1], 50);
}

TEST_F(InGameDrawing, TheAvatarCameraDrawsAModelIntoItsTexture)
{
    UIImageMannik image(table, "Cam:Body");
    image.ParseCommand();
    GRenderer kit(*renderer);
    ASSERT_NE(image.GetImageResource(&kit), nullptr);
    ASSERT_NE(image.texture, nullptr);
    EXPECT_EQ(image.texture->GetWidth(), 384u);
    // The stage's square stands where the avatar would, in the body framing's view.
    NiNodePtr model = NiModelLoader::LoadModel(kStage);
    ASSERT_NE(model, nullptr);
    model->SetTranslate(0.0f, 2.0f, 0.0f);
    model->Update(0.0f);
    RenderSetEnvironmentDataMsg message;
    message.camera = image.camera;
    message.node = model;
    message.width = image.width;
    message.height = image.height;
    message.target = image.texture;
    message.background = NiColorA(0, 0, 0, 0);
    ASSERT_TRUE(renderer->BeginFrame());
    OffscreenRenderer::RenderNodeToTexture(*renderer, nullptr, message);
    renderer->EndFrame();
    std::vector<uint8_t> pixels;
    const NiRenderTargetGroupPtr readBack = NiRenderTargetGroup::Create(image.texture, renderer.get());
    ASSERT_TRUE(renderer->ReadPixels(readBack, pixels));
    ASSERT_EQ(pixels.size(), 384u * 384u * 4u);
    size_t drawn = 0;
    for (size_t i = 3; i < pixels.size(); i += 4)
        drawn += pixels[i] != 0 ? 1 : 0;
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 384u * 384u);
}
