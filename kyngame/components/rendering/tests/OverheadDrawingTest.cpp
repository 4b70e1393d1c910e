// The name billboard and a chat bubble drawn for real: the resource folder's movies played by the movie
// layer into textures of the engine stand-in on Mesa, and the pixels read back. Only the UI interface's
// answer to UILoadScene stands in for the scene manager, which makes the play stream the same way.
#include "OverheadWorld.h"

#include "kynUIGfx/FxPlaybackManager.h"
#include "kyngame/components/rendering/KYNChatBubbleComponent.h"
#include "kynrender/RenderGetScreenSizeMsg.h"

#include "gamemessages/DisplayChatBubble.h"
#include "gamemessages/GetGameObjectPointer.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/system/ManualClock.h"

#include <algorithm>

namespace
{
struct Pixel
{
    int r, g, b, a;
};

class OverheadDrawingTest : public OverheadWorld
{
protected:
    OverheadDrawingTest()
    {
        movieTable.RegisterInterface(&files);
        if (std::unique_ptr<NiGLBackend> backend = NiGLBackend::CreateOffscreen(64, 64))
        {
            renderer = NiRenderer::Create(std::move(backend));
            player = std::make_unique<FxPlaybackManager>(movieTable, clock);
            player->Init(renderer.get(), nullptr);
        }
        ui.Answer<UILoadScene>(
            [this](UILoadScene& load)
            {
                FxPlayStreamPtr scene =
                    player->CreatePlayStream((load.movieName + ".lua").c_str(), false, false);
                streams.push_back(scene);
                load.result = HandOutStream(scene);
                return scene != nullptr;
            });
        render.Answer<RenderGetScreenSizeMsg>(
            [](RenderGetScreenSizeMsg& screen)
            {
                screen.width = 1024;
                screen.height = 768;
                return true;
            });
    }
    ~OverheadDrawingTest() override
    {
        streams.clear();
        movieTable.Reset();
    }

    // The movies draw into their textures only inside a frame of the renderer.
    template <typename Draw> void InFrame(Draw draw)
    {
        ASSERT_TRUE(renderer->BeginFrame());
        draw();
        renderer->EndFrame();
        renderer->DisplayFrame();
    }

    std::vector<Pixel> Read(NiRenderTargetGroup* target, unsigned int& width)
    {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(renderer->ReadPixels(target, bytes));
        width = target->GetWidth();
        std::vector<Pixel> pixels;
        for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        {
            pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
        }
        return pixels;
    }

    template <typename Test> static long Count(const std::vector<Pixel>& pixels, Test test)
    {
        return std::count_if(pixels.begin(), pixels.end(), test);
    }

    KYNInterfaceTable movieTable;
    ResMgrFileDouble files{std::string(KYNGAME_TESTING_FIXTURES) + "/../../../res/"};
    ManualClock clock{1000, 0};
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<FxPlaybackManager> player;
    std::vector<FxPlayStreamPtr> streams;
};

TEST_F(OverheadDrawingTest, ABillboardAndAChatBubbleDrawIntoTextures)
{
    ASSERT_NE(renderer, nullptr) << "no OpenGL 3.3 context";
    traits.character = true;
    traits.entity.health = 3;
    traits.entity.maxHealth = 4.0f;
    KYNBaseRenderComponent& speaker = Speaker(30, u"Bo");
    InFrame([&] { ASSERT_TRUE(speaker.CreateBillboard()); });
    FxPlayStream* movie = speaker.GetBillboardMovie();
    ASSERT_NE(movie, nullptr);
    ASSERT_NE(movie->GetRenderTarget(), nullptr);
    // The shipped movie, of its own size: its quad is that many pixels of 0.03018868 m, plus one about.
    const unsigned int across = static_cast<unsigned int>(movie->GetMovieInfo().width);
    const unsigned int down = static_cast<unsigned int>(movie->GetMovieInfo().height);
    unsigned int width = 0;
    const std::vector<Pixel> billboard = Read(movie->GetRenderTarget(), width);
    ASSERT_EQ(width, across);
    ASSERT_EQ(billboard.size(), size_t{across} * down);
    // The health bar at the top: three quarters of the width in its red, the rest of its row clear.
    const Pixel bar = billboard[3 * across + across / 3];
    EXPECT_GT(bar.r, 150);
    EXPECT_LT(bar.g, 80);
    EXPECT_EQ(billboard[3 * across + across * 15 / 16].a, 0);
    // The name in the default name colour, 0x0077FF, in the middle of the width and below the rows a
    // speaker's chat bubble covers: it comes down to 0.6 m above the bounds, the quad's middle lying half
    // a metre above them.
    std::vector<unsigned int> nameRows, nameColumns;
    for (unsigned int i = 0; i < billboard.size(); ++i)
    {
        const Pixel& p = billboard[i];
        if (p.b > 150 && p.r < 80 && p.a > 0)
        {
            nameRows.push_back(i / across);
            nameColumns.push_back(i % across);
        }
    }
    ASSERT_GT(nameRows.size(), 10u);
    const double quadHeight = (down + 2) * 0.03018868;
    const double bubbleRow = (quadHeight / 2 + 0.5 - 0.6) / 0.03018868 - 1;
    EXPECT_GE(*std::min_element(nameRows.begin(), nameRows.end()), bubbleRow);
    // Letters of at least 11 pixels, 0.33 m, to read with the camera zoomed out.
    EXPECT_GE(*std::max_element(nameRows.begin(), nameRows.end()) -
                  *std::min_element(nameRows.begin(), nameRows.end()),
              11u);
    const double middle = (*std::min_element(nameColumns.begin(), nameColumns.end()) +
                           *std::max_element(nameColumns.begin(), nameColumns.end())) /
                          2.0;
    EXPECT_NEAR(middle, across / 2.0, 3.0);

    // The chat bubble keeps the texture its text was drawn into.
    GameMsgWrapper<GetGameObjectPointer> local(kLocal);
    Send(local);
    auto owned = std::make_unique<KYNChatBubbleComponent>(&table);
    KYNChatBubbleComponent* maker = owned.get();
    local.msg.pGameObj->AddComponent(std::move(owned));
    InFrame([&] { local.msg.pGameObj->StartComponent(maker); });
    InFrame(
        [&]
        {
            GameMsgWrapper<DisplayChatBubble> say(30);
            say.msg.wsText = u"Hello there";
            Send(say);
        });
    ASSERT_TRUE(speaker.GetChatBubble().IsActive());
    const auto* texturing = static_cast<const NiTexturingProperty*>(
        speaker.GetChatBubble().GetElement()->GetProperty(NiProperty::TEXTURING));
    auto* picture = NiDynamicCast<NiRenderedTexture>(texturing->GetBaseTexture());
    ASSERT_NE(picture, nullptr);
    EXPECT_NE(picture, maker->GetScene()->GetRenderTexture());
    NiRenderTargetGroupPtr target = NiRenderTargetGroup::Create(picture, renderer.get());
    const std::vector<Pixel> bubble = Read(target, width);
    ASSERT_EQ(bubble.size(), 256u * 64u);
    const long panel = Count(bubble, [](const Pixel& p) { return p.r > 230 && p.g > 230 && p.b > 220; });
    const long text = Count(bubble, [](const Pixel& p) { return p.a > 0 && p.r < 100 && p.g < 100; });
    EXPECT_GT(panel, 256 * 40);
    EXPECT_GT(text, 40);
}

// A name longer than the billboard is wide is drawn whole inside its width, smaller than a short one,
// rather than running past both of its edges ("mple Property Entran").
TEST_F(OverheadDrawingTest, ALongNameLiesWholeInsideItsBillboard)
{
    ASSERT_NE(renderer, nullptr) << "no OpenGL 3.3 context";
    traits.character = true;
    KYNBaseRenderComponent& speaker = Speaker(30, u"Sample Property Entrance Hall");
    InFrame([&] { ASSERT_TRUE(speaker.CreateBillboard()); });
    FxPlayStream* movie = speaker.GetBillboardMovie();
    ASSERT_NE(movie, nullptr);
    unsigned int across = 0;
    const std::vector<Pixel> billboard = Read(movie->GetRenderTarget(), across);
    unsigned int first = across, last = 0;
    for (unsigned int i = 0; i < billboard.size(); ++i)
    {
        if (billboard[i].a > 40)
        {
            first = std::min(first, i % across);
            last = std::max(last, i % across);
        }
    }
    ASSERT_LT(first, last);
    EXPECT_GT(first, 0u);
    EXPECT_LT(last, across - 1);
    EXPECT_GT(last - first, across / 2);
}

} // namespace
