// The movie player: loader states, streams advancing at their movie's rate with an injected clock, drawing to
// the screen and into textures only when needed, device resets and the kit's log levels.
#include "kynUIGfx/FxPlaybackManager.h"

#include "kyninterface/KYNInterfaceTable.h"
#include "kynresmgr2/testing/ResMgrFileDouble.h"
#include "kynutil/KynStringConvert.h"
#include "kynutil/PerfProfiler.h"
#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiGeometry.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/system/ManualClock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace
{
// A device that refuses to draw into textures while told to, as one does with a target it cannot make
// current.
class RefusingBackend : public NiRecordingBackend
{
public:
    using NiRecordingBackend::NiRecordingBackend;
    bool SetRenderTarget(const NiRenderTargetGroup* target) override
    {
        if (refuseTextures && target != nullptr && target->GetTexture() != nullptr)
            return false;
        return NiRecordingBackend::SetRenderTarget(target);
    }
    bool refuseTextures = false;
};

struct Player : ::testing::Test
{
    Player()
    {
        table.RegisterInterface(&resources);
        auto device = std::make_unique<RefusingBackend>(640, 480);
        backend = device.get();
        renderer = NiRenderer::Create(std::move(device));
        clock.SetCounter(1000);
        manager = std::make_unique<FxPlaybackManager>(table, clock);
    }
    ~Player() override
    {
        manager.reset();
        table.Reset();
    }
    // Draw calls of one frame in which every stream renders once.
    unsigned int DrawFrame(const std::vector<FxPlayStreamPtr>& streams, bool onlyIfNeeded)
    {
        renderer->BeginFrame();
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        const unsigned int before = renderer->GetDrawCount();
        for (const FxPlayStreamPtr& stream : streams)
            stream->Render(onlyIfNeeded, true);
        const unsigned int draws = renderer->GetDrawCount() - before;
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        renderer->DisplayFrame();
        return draws;
    }

    KYNInterfaceTable table;
    ResMgrFileDouble resources{"fixtures/"};
    ManualClock clock{1000, 0};
    RefusingBackend* backend = nullptr;
    std::unique_ptr<NiRenderer> renderer;
    std::unique_ptr<FxPlaybackManager> manager;
};

// What the device did with one texture target, in order: each time it was made current, whether it was
// cleared and how many draws went into it.
struct TargetUse
{
    bool cleared = false;
    unsigned int draws = 0;
    bool operator==(const TargetUse&) const = default;
};

std::vector<TargetUse> UsesOf(const NiRecordingBackend& backend, const NiRenderTargetGroup* target)
{
    std::vector<TargetUse> uses;
    bool current = false;
    for (const NiRecordingBackend::Call& call : backend.GetTrace())
    {
        if (call.m_eKind == NiRecordingBackend::CALL_SET_TARGET)
        {
            current = call.m_pkTarget == target;
            if (current)
                uses.emplace_back();
        }
        else if (current && call.m_eKind == NiRecordingBackend::CALL_CLEAR)
            uses.back().cleared = true;
        else if (current && call.m_eKind == NiRecordingBackend::CALL_DRAW)
            ++uses.back().draws;
    }
    return uses;
}
} // namespace

TEST_F(Player, InitTiesTheRendererOnceWithBothRenderConfigurations)
{
    EXPECT_FALSE(manager->Init(nullptr, nullptr));
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    EXPECT_FALSE(manager->Init(renderer.get(), nullptr));
    EXPECT_EQ(33u, manager->GetRenderConfig(false)->GetRenderFlags());
    EXPECT_EQ(33u + 16u, manager->GetRenderConfig(true)->GetRenderFlags());
    EXPECT_EQ(2.0f, manager->GetRenderConfig(true)->GetMaxCurvePixelError());
    FxPlayStreamPtr hud = manager->CreatePlayStream("ui/hud.lua", true, true);
    ASSERT_NE(nullptr, hud);
    EXPECT_EQ(manager->GetRenderConfig(true), hud->GetRenderConfig());
    EXPECT_EQ(nullptr, manager->CreatePlayStream("ui/missing.lua", false, true));
    EXPECT_EQ(1u, manager->GetStreams().size());
    EXPECT_NE(nullptr, manager->CreatePlayStream("ui/sign.lua", false, false));
    EXPECT_EQ(1u, manager->GetStreams().size());
    manager->RemoveStream(hud);
    EXPECT_TRUE(manager->GetStreams().empty());
}

TEST_F(Player, AThirtyFrameMovieAdvancesOnlyAfterTwentySixMilliseconds)
{
    FxPlayStreamPtr stream = manager->CreatePlayStream("ui/hud.lua", false, true);
    ASSERT_NE(nullptr, stream);
    const int64_t start = 5000;
    ASSERT_TRUE(stream->Advance(start));
    EXPECT_EQ(1, stream->GetFrameCount());
    for (int64_t now = start; now <= start + 26; ++now)
    {
        EXPECT_FALSE(stream->Advance(now)) << now;
        EXPECT_EQ(1, stream->GetFrameCount());
    }
    EXPECT_TRUE(stream->Advance(start + 27));
    EXPECT_EQ(2, stream->GetFrameCount());
    // A time before the last advance, or -1, reads the clock instead.
    clock.SetCounter(start + 100);
    EXPECT_TRUE(stream->Advance(10));
    clock.SetCounter(start + 200);
    EXPECT_TRUE(stream->Advance(-1));
    manager->AdvanceAll(start + 300);
    EXPECT_EQ(5, stream->GetFrameCount());
}

TEST_F(Player, ViewportsTakeTheNativeSizeAndTheNameKeepsTheWholePath)
{
    FxPlayStreamPtr stream = manager->CreatePlayStream("ui/hud.lua", false, false);
    ASSERT_NE(nullptr, stream);
    int32_t x, y, width, height;
    stream->GetViewport(x, y, width, height);
    EXPECT_EQ(320, width);
    EXPECT_EQ(240, height);
    stream->SetViewport(5, 6, 0, 0, false);
    stream->GetViewport(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{5, 6, 320, 240}), (std::vector<int32_t>{x, y, width, height}));
    stream->SetViewport(0, 0, 640, -3, true);
    stream->GetViewport(x, y, width, height);
    EXPECT_EQ(640, width);
    EXPECT_EQ(240, height);

    const std::string path = "ui/" + std::string(300, 'a') + ".lua";
    resources.files[path] = "movie = {width = 4, height = 4}";
    FxPlayStreamPtr longName = manager->CreatePlayStream(path.c_str(), false, false);
    ASSERT_NE(nullptr, longName);
    EXPECT_EQ(path, longName->GetName());
}

// A chat bubble or a wheel design laid out smaller than its movie keeps that size when its texture is made
// anew.
TEST_F(Player, ARecreatedTextureTakesTheStreamsViewportSize)
{
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    FxPlayStreamPtr stream = manager->CreatePlayStream("ui/hud.lua", false, false);
    ASSERT_NE(nullptr, stream);
    const auto textureSize = [&]
    {
        const NiRenderedTexture* texture = stream->GetRenderTexture();
        return texture != nullptr ? std::vector<unsigned int>{texture->GetWidth(), texture->GetHeight()}
                                  : std::vector<unsigned int>{};
    };
    ASSERT_TRUE(stream->RecreateRenderTexture());
    EXPECT_EQ((std::vector<unsigned int>{320, 240}), textureSize());
    EXPECT_EQ(1.0f, stream->advanceInterval);
    stream->SetViewport(0, 0, 160, 120, true);
    ASSERT_TRUE(stream->RecreateRenderTexture());
    EXPECT_EQ((std::vector<unsigned int>{160, 120}), textureSize());
    ASSERT_TRUE(stream->SetRenderTexture(64, 32, false, false));
    ASSERT_TRUE(stream->RecreateRenderTexture());
    EXPECT_EQ((std::vector<unsigned int>{64, 32}), textureSize());
}

// A face drawn into a torso texture made at half the torso's size draws at half its own size too.
TEST_F(Player, AStreamDrawingIntoAnothersTextureDrawsOverTheAreaItIsGiven)
{
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    FxPlayStreamPtr torso = manager->CreatePlayStream("ui/hud.lua", false, false);
    FxPlayStreamPtr face = manager->CreatePlayStream("ui/hud.lua", false, false);
    ASSERT_NE(nullptr, torso);
    ASSERT_NE(nullptr, face);
    ASSERT_TRUE(torso->SetRenderTexture(160, 120, false, false));
    int32_t x, y, width, height;
    ASSERT_TRUE(face->ShareRenderTexture(*torso, 4, 2, 80, 60, false, false));
    face->GetViewport(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{4, 2, 80, 60}), (std::vector<int32_t>{x, y, width, height}));
    EXPECT_EQ(torso->GetRenderTexture(), face->GetRenderTexture());
    ASSERT_TRUE(face->ShareRenderTexture(*torso, 0, 0, false, false));
    face->GetViewport(x, y, width, height);
    EXPECT_EQ((std::vector<int32_t>{0, 0, 320, 240}), (std::vector<int32_t>{x, y, width, height}));
}

TEST_F(Player, TextureStreamsDrawOnlyWhenChangedAndAgainAfterADeviceReset)
{
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    FxPlayStreamPtr hud = manager->CreatePlayStream("ui/hud.lua", false, true);
    FxPlayStreamPtr sign = manager->CreatePlayStream("ui/sign.lua", false, true);
    ASSERT_NE(nullptr, sign);
    ASSERT_TRUE(sign->SetRenderTexture(256, 128, false, true));
    ASSERT_NE(nullptr, sign->GetRenderTexture());
    EXPECT_EQ(256u, sign->GetRenderTexture()->GetWidth());

    EXPECT_GT(DrawFrame({sign}, true), 0u);
    EXPECT_FALSE(sign->IsDirty());
    EXPECT_EQ(0u, DrawFrame({sign}, true));
    // A screen stream draws every frame.
    const unsigned int hudDraws = DrawFrame({hud}, true);
    EXPECT_GT(hudDraws, 0u);
    EXPECT_EQ(hudDraws, DrawFrame({hud}, true));
    // The first advance reports the display list the movie built at its start; after that an advance without
    // a change of the movie leaves the texture clean.
    manager->AdvanceAll(2000);
    EXPECT_GT(DrawFrame({sign}, true), 0u);
    manager->AdvanceAll(2500);
    EXPECT_EQ(0u, DrawFrame({sign}, true));
    ASSERT_TRUE(sign->GetMovie()->Invoke("move", nullptr, "%s", "64"));
    manager->AdvanceAll(3000);
    EXPECT_GT(DrawFrame({sign}, true), 0u);
    EXPECT_EQ(0u, DrawFrame({sign}, true));

    // The renderer's reset tells the player before and after; the texture is drawn once more.
    ASSERT_TRUE(renderer->Recreate(800, 600));
    EXPECT_TRUE(sign->IsDirty());
    EXPECT_FALSE(hud->IsDirty() && hud->RendersToTexture());
    EXPECT_GT(DrawFrame({sign}, true), 0u);
    EXPECT_EQ(0u, DrawFrame({sign}, true));
    // Without onlyIfNeeded the texture draws anyway.
    EXPECT_GT(DrawFrame({sign}, false), 0u);

    const FxPlaybackManager::RenderStats stats = manager->GetRenderStats();
    EXPECT_GT(stats.drawCalls, 0u);
    EXPECT_GT(stats.triangles, 0u);
    EXPECT_GT(stats.heapUsed, 0u);
    EXPECT_GE(stats.heapFootprint, stats.heapUsed);
    EXPECT_EQ(0u, manager->GetRenderStats().drawCalls);
}

// The loader's messages reach the process log at their own level (movie and script errors 3, warnings 2, the
// rest 1), so that the file log's threshold keeps the errors; their text stays whole, its last character too,
// up to 16,384 characters.
TEST_F(Player, KitMessagesAreLoggedAtTheirKindsLevel)
{
    KynLogCapture& log = KynLogCapture::Get();
    struct Case
    {
        int32_t type;
        int32_t level;
    };
    const Case cases[] = {{GFxLog::Log_Error, 3},
                          {GFxLog::Log_ScriptError, 3},
                          {GFxLog::Log_Warning, 2},
                          {GFxLog::Log_Message, 1},
                          {7, 1},
                          {0x12, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        log.Clear();
        manager->GetLoader().GetLog()->LogMessage(c.type, "kit says \"%d\"", c.type);
        ASSERT_EQ(1u, log.lines.size());
        EXPECT_EQ(c.level, log.lines[0].first);
        EXPECT_EQ(u"kit says \"" + StringToWString(std::to_string(c.type)) + u"\"", log.lines[0].second);
    }

    log.Clear();
    const std::string longText(20000, 'x');
    manager->GetLoader().GetLog()->LogMessage(GFxLog::Log_Error, "%s", longText.c_str());
    ASSERT_EQ(1u, log.lines.size());
    EXPECT_EQ(std::u16string(16384, u'x'), log.lines[0].second);
}

TEST_F(Player, DrawingAMovieLeavesTheFramesStateAsItWas)
{
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    FxPlayStreamPtr hud = manager->CreatePlayStream("ui/hud.lua", false, true);
    FxPlayStreamPtr sign = manager->CreatePlayStream("ui/sign.lua", false, true);
    ASSERT_TRUE(sign->SetRenderTexture(256, 128, false, true));
    NiCameraPtr camera = new NiCamera;
    renderer->BeginFrame();
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    ASSERT_TRUE(renderer->SetCameraData(camera));
    renderer->SetFillMode(NiRenderer::FILL_WIREFRAME);
    renderer->SetBackgroundColor(NiColorA(0.1f, 0.2f, 0.3f, 1.0f));
    for (const FxPlayStreamPtr& stream : {hud, sign})
    {
        stream->Render(false, true);
        EXPECT_EQ(camera, renderer->GetCurrentCamera());
        EXPECT_EQ(NiRenderer::FILL_WIREFRAME, renderer->GetFillMode());
        EXPECT_EQ(0.2f, renderer->GetBackgroundColor().g);
        EXPECT_EQ(renderer->GetDefaultRenderTargetGroup(), renderer->GetCurrentRenderTargetGroup());
    }
    // Without saving, the movie's screen-space camera stays.
    hud->Render(false, false);
    EXPECT_EQ(nullptr, renderer->GetCurrentCamera());
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
    renderer->DisplayFrame();
}

TEST_F(Player, TheTexturePassRunsOnlyForAChangedTextureAndSavesTheDeviceStateOnce)
{
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    FxPlayStreamPtr hud = manager->CreatePlayStream("ui/hud.lua", false, true);
    FxPlayStreamPtr sign = manager->CreatePlayStream("ui/sign.lua", false, true);
    FxPlayStreamPtr other = manager->CreatePlayStream("ui/sign.lua", false, true);
    ASSERT_TRUE(sign->SetRenderTexture(256, 128, false, true));
    ASSERT_TRUE(other->SetRenderTexture(64, 64, false, false));
    const FxDeviceStateBlock* block = manager->GetDeviceState();
    ASSERT_NE(nullptr, block);
    NiCameraPtr camera = new NiCamera;
    // One UI pass of a frame: the texture pass's draws and whether it ran.
    auto pass = [&](bool& ran)
    {
        renderer->BeginFrame();
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        EXPECT_TRUE(renderer->SetCameraData(camera));
        const unsigned int before = renderer->GetDrawCount();
        ran = manager->RenderTextureStreams();
        const unsigned int draws = renderer->GetDrawCount() - before;
        EXPECT_EQ(camera, renderer->GetCurrentCamera());
        EXPECT_EQ(renderer->GetDefaultRenderTargetGroup(), renderer->GetCurrentRenderTargetGroup());
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        renderer->DisplayFrame();
        return draws;
    };
    bool ran = false;
    // Both textures are new: both draw, the state saved once for the two of them.
    EXPECT_GT(pass(ran), 0u);
    EXPECT_TRUE(ran);
    EXPECT_EQ(1u, block->GetCaptureCount());
    EXPECT_FALSE(sign->IsDirty() || other->IsDirty());
    // Nothing changed: no pass, no capture.
    EXPECT_EQ(0u, pass(ran));
    EXPECT_FALSE(ran);
    EXPECT_EQ(1u, block->GetCaptureCount());
    // The first advance reports what the movies built at their start.
    manager->AdvanceAll(2000);
    EXPECT_GT(pass(ran), 0u);
    EXPECT_EQ(2u, block->GetCaptureCount());
    // A changed screen stream is no reason for the pass.
    ASSERT_TRUE(hud->GetMovie()->Invoke("onMouseMove", nullptr, "%s%s%s", "1", "2", "0"));
    manager->AdvanceAll(2500);
    EXPECT_EQ(0u, pass(ran));
    EXPECT_FALSE(ran);
    EXPECT_EQ(2u, block->GetCaptureCount());
    // A changed texture whose drawing is off starts the pass, which draws only the enabled ones, each
    // timed under its own name.
    ASSERT_TRUE(other->GetMovie()->Invoke("move", nullptr, "%s", "8"));
    other->textureEnabled = false;
    manager->AdvanceAll(3000);
    ASSERT_TRUE(other->IsDirty());
    EXPECT_FALSE(sign->IsDirty());
    PerfProfiler& profiler = GetPerfProfiler();
    const bool wasEnabled = profiler.IsEnabled();
    profiler.SetEnabled(true);
    profiler.BeginFrame();
    EXPECT_GT(pass(ran), 0u);
    EXPECT_TRUE(ran);
    EXPECT_NE(nullptr, FindPerfNode(profiler.GetRoot(), sign->GetName().c_str(), true));
    profiler.SetEnabled(wasEnabled);
    profiler.BeginFrame();
    EXPECT_EQ(3u, block->GetCaptureCount());
    EXPECT_TRUE(other->IsDirty());
    // Drawing on again: the changed texture draws.
    other->textureEnabled = true;
    EXPECT_GT(pass(ran), 0u);
    EXPECT_TRUE(ran);
    EXPECT_EQ(4u, block->GetCaptureCount());
    EXPECT_FALSE(other->IsDirty());
}

TEST_F(Player, TheDeviceStateBlockGoesWithTheDeviceAndStreamsNeverKeepIt)
{
    EXPECT_EQ(nullptr, manager->GetDeviceState());
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    ASSERT_NE(nullptr, manager->GetDeviceState());
    FxPlayStreamPtr hud = manager->CreatePlayStream("ui/hud.lua", false, true);
    FxPlayStreamPtr sign = manager->CreatePlayStream("ui/sign.lua", false, true);
    ASSERT_TRUE(sign->SetRenderTexture(256, 128, false, true));
    // A stream drawn with saveDeviceState captures the player's block.
    EXPECT_GT(DrawFrame({hud}, true), 0u);
    EXPECT_EQ(1u, manager->GetDeviceState()->GetCaptureCount());

    // Lost: the block goes (a stream drawn meanwhile saves nothing and draws nothing); reset: a new one.
    manager->OnDeviceEvent(true);
    EXPECT_EQ(nullptr, manager->GetDeviceState());
    EXPECT_EQ(0u, DrawFrame({hud, sign}, false));
    EXPECT_FALSE(manager->RenderTextureStreams());
    manager->OnDeviceEvent(false);
    ASSERT_NE(nullptr, manager->GetDeviceState());
    EXPECT_EQ(0u, manager->GetDeviceState()->GetCaptureCount());
    // The renderer's own reset goes the same way, and the frame keeps its camera after the UI drew.
    ASSERT_TRUE(renderer->Recreate(800, 600));
    ASSERT_NE(nullptr, manager->GetDeviceState());
    NiCameraPtr camera = new NiCamera;
    renderer->BeginFrame();
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    ASSERT_TRUE(renderer->SetCameraData(camera));
    EXPECT_TRUE(manager->RenderTextureStreams());
    sign->Render(false, true);
    hud->Render(false, true);
    EXPECT_EQ(camera, renderer->GetCurrentCamera());
    EXPECT_EQ(renderer->GetDefaultRenderTargetGroup(), renderer->GetCurrentRenderTargetGroup());
    EXPECT_EQ(3u, manager->GetDeviceState()->GetCaptureCount());
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();

    // Shut down, then gone: streams kept elsewhere draw nothing and make no texture.
    manager->Shutdown();
    EXPECT_EQ(nullptr, manager->GetDeviceState());
    manager.reset();
    EXPECT_EQ(0u, DrawFrame({hud, sign}, false));
    EXPECT_FALSE(hud->SetRenderTexture(32, 32, false, true));
}

TEST_F(Player, EachDrawCarriesItsStreamsEdgeAntiAliasingAndCurveError)
{
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    auto& backend = static_cast<NiRecordingBackend&>(renderer->GetBackend());
    struct Case
    {
        bool antialias;
        float edgeAA;
    };
    for (const Case& c : {Case{true, 1.0f}, Case{false, 0.0f}})
    {
        SCOPED_TRACE(c.antialias);
        FxPlayStreamPtr hud = manager->CreatePlayStream("ui/hud.lua", c.antialias, false);
        ASSERT_NE(nullptr, hud);
        EXPECT_EQ(manager->GetRenderConfig(c.antialias), hud->GetMovie()->GetRenderConfig());
        backend.ClearTrace();
        renderer->BeginFrame();
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        hud->Render(false, false);
        const std::vector<const NiRecordingBackend::Call*> draws = backend.GetDraws();
        ASSERT_FALSE(draws.empty());
        for (const NiRecordingBackend::Call* draw : draws)
        {
            const auto* edgeAA = NiDynamicCast<NiFloatExtraData>(
                draw->m_pkGeometry->GetExtraData(GRenderer::kEdgeAAExtraData));
            const auto* curve = NiDynamicCast<NiFloatExtraData>(
                draw->m_pkGeometry->GetExtraData(GRenderer::kCurveErrorExtraData));
            ASSERT_NE(nullptr, edgeAA);
            ASSERT_NE(nullptr, curve);
            EXPECT_EQ(c.edgeAA, edgeAA->GetValue());
            EXPECT_EQ(2.0f, curve->GetValue());
        }
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        renderer->DisplayFrame();
    }
}

TEST_F(Player, TheLocalesFontMovieJoinsTheFontLibraryAndFontNamesAreMapped)
{
    // The translator names "fonts_en.swf" below the folder the client runs in; it loads as ".gfx" first, and
    // a
    // ".gfx" movie plays as the script movie of its base name.
    std::ifstream in("fixtures/fontlibs/fonts_en.lua");
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(script.empty());
    resources.files["res/ui/fontlibs/fonts_en.gfx"] = script;
    FxPlaybackManager player(table, clock);
    ASSERT_EQ(1u, player.GetLoader().GetFontMovies().size());
    EXPECT_EQ("res/ui/fontlibs/fonts_en.gfx", player.GetLoader().GetFontMovies()[0]->GetFileURL());
    const GFxFontMap::MapEntry* sans = player.GetLoader().GetFontMap()->GetFontMapping("_sans");
    ASSERT_NE(nullptr, sans);
    EXPECT_EQ("Arial Rounded MT Bold", sans->font);
    ASSERT_NE(nullptr, player.GetLoader().GetFontMap()->GetFontMapping("Times New Roman"));
    // The carried face is missing: the system fonts serve its name.
    EXPECT_EQ(nullptr, player.GetLoader().GetFontProvider()->GetFace("Kyn Carried Face").data);
    // Neither font movie name there: no font movie, and the player still starts.
    resources.files.clear();
    FxPlaybackManager without(table, clock);
    EXPECT_TRUE(without.GetLoader().GetFontMovies().empty());
}

TEST_F(Player, AFaceTheFontMovieCarriesIsTakenForItsNameBeforeTheSystemFonts)
{
    std::ifstream in("fixtures/fontlibs/fonts_en.lua");
    std::ifstream mono("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string face((std::istreambuf_iterator<char>(mono)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(face.empty());
    resources.files["res/ui/fontlibs/fonts_en.gfx"] = script;
    resources.files["res/ui/fontlibs/carried.ttf"] = face;
    resources.files["ui/carried.lua"] = "movie = {width = 64, height = 32}\n"
                                        "ui.text{text = \"MM\", size = 20, font = \"Kyn Carried Face\"}\n";
    FxPlaybackManager player(table, clock);
    const GFxFontProviderPtr& fonts = player.GetLoader().GetFontProvider();
    const GFxFontProvider::Face& carried = fonts->GetFace("Kyn Carried Face");
    ASSERT_NE(nullptr, carried.data);
    EXPECT_EQ(face, *carried.data);
    EXPECT_EQ("res/ui/fontlibs/carried.ttf", carried.file);
    // A file outside the movie's folder is refused; a name the movie does not carry is a system font.
    EXPECT_EQ(nullptr, fonts->GetFace("Kyn Escaping Face").data);
    EXPECT_EQ(nullptr, fonts->GetFace("DejaVu Sans").data);
    // FreeType reads the carried bytes: the background and both glyphs are drawn.
    ASSERT_TRUE(player.Init(renderer.get(), nullptr));
    FxPlayStreamPtr stream = player.CreatePlayStream("ui/carried.lua", false, true);
    ASSERT_NE(nullptr, stream);
    stream->SetViewport(0, 0, 64, 32, false);
    stream->Advance(2000);
    renderer->BeginFrame();
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    const unsigned int triangles = renderer->GetTriangleCount();
    stream->Render(false, false);
    EXPECT_EQ(2u + 4u, renderer->GetTriangleCount() - triangles);
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
}

TEST_F(Player, APendingMouseStateReachesTheMovieOnItsNextAdvanceOnly)
{
    FxPlayStreamPtr hud = manager->CreatePlayStream("ui/hud.lua", false, true);
    ASSERT_NE(nullptr, hud);
    hud->SetViewport(0, 0, 640, 480, false);
    hud->SetMouseState(64, 48, 1);
    GFxValue mouse;
    EXPECT_FALSE(hud->GetMovie()->GetVariable(&mouse, "mouse"));
    ASSERT_TRUE(hud->Advance(2000));
    ASSERT_TRUE(hud->GetMovie()->GetVariable(&mouse, "mouse"));
    // Viewport pixels at twice the movie's size: (64, 48) is the movie's (32, 24).
    EXPECT_STREQ("32,24,1", mouse.GetString());
    hud->GetMovie()->SetVariable("mouse", GFxValue::FromString("taken"));
    ASSERT_TRUE(hud->Advance(3000));
    ASSERT_TRUE(hud->GetMovie()->GetVariable(&mouse, "mouse"));
    EXPECT_STREQ("taken", mouse.GetString());
}

// The UI's update and the game change movies between the renderer's frames, where the renderer makes no
// target current: a texture drawn then gets an off-screen frame of its own, and the renderer is outside any
// frame again afterwards.
TEST_F(Player, ATextureDrawnBetweenFramesIsDrawnInAFrameOfItsOwn)
{
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    FxPlayStreamPtr sign = manager->CreatePlayStream("ui/sign.lua", false, false);
    ASSERT_TRUE(sign->SetRenderTexture(256, 128, false, true));
    ASSERT_EQ(NiRenderer::FRAMESTATE_OUTSIDE_FRAME, renderer->GetFrameState());
    sign->Render(false, true);
    const std::vector<TargetUse> uses = UsesOf(*backend, sign->GetRenderTarget());
    ASSERT_EQ(1u, uses.size());
    EXPECT_TRUE(uses[0].cleared);
    EXPECT_GT(uses[0].draws, 0u);
    EXPECT_FALSE(sign->IsDirty());
    EXPECT_EQ(NiRenderer::FRAMESTATE_OUTSIDE_FRAME, renderer->GetFrameState());
    EXPECT_EQ(nullptr, renderer->GetCurrentRenderTargetGroup());
    // A texture stream whose texture is gone draws nowhere, not on the screen.
    sign->DropTexture();
    backend->ClearTrace();
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    sign->Render(false, true);
    EXPECT_TRUE(backend->GetDraws().empty());
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
    renderer->DisplayFrame();
}

// A texture the device refuses to draw into keeps its old picture and its stream stays dirty: the next
// texture pass draws it, whether the player keeps the stream or only its owner does (a face drawing into
// the torso's texture, both drawn by hand), each texture's own stream before the streams drawing into it.
TEST_F(Player, ATextureWhoseTargetIsRefusedStaysDirtyAndDrawsAtTheNextPass)
{
    ASSERT_TRUE(manager->Init(renderer.get(), nullptr));
    FxPlayStreamPtr kept = manager->CreatePlayStream("ui/sign.lua", false, true);
    FxPlayStreamPtr torso = manager->CreatePlayStream("ui/sign.lua", false, false);
    FxPlayStreamPtr face = manager->CreatePlayStream("ui/sign.lua", false, false);
    ASSERT_TRUE(kept->SetRenderTexture(64, 64, false, true));
    ASSERT_TRUE(torso->SetRenderTexture(256, 128, false, true));
    ASSERT_TRUE(face->ShareRenderTexture(*torso, 0, 0, false, false));
    NiRenderTargetGroup* shared = torso->GetRenderTarget();

    // Refused: nothing drawn, all three dirty, and a frame's own target is current again.
    backend->refuseTextures = true;
    face->Render(false, true);
    torso->Render(false, true);
    EXPECT_TRUE(manager->RenderTextureStreams());
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    face->Render(true, true);
    EXPECT_EQ(renderer->GetDefaultRenderTargetGroup(), renderer->GetCurrentRenderTargetGroup());
    renderer->EndUsingRenderTargetGroup();
    renderer->EndFrame();
    renderer->DisplayFrame();
    EXPECT_TRUE(backend->GetDraws().empty());
    EXPECT_TRUE(kept->IsDirty() && torso->IsDirty() && face->IsDirty());

    // The next pass draws each once, the torso's clear before the face's drawing.
    backend->refuseTextures = false;
    backend->ClearTrace();
    EXPECT_TRUE(manager->RenderTextureStreams());
    EXPECT_FALSE(kept->IsDirty() || torso->IsDirty() || face->IsDirty());
    ASSERT_EQ(1u, UsesOf(*backend, kept->GetRenderTarget()).size());
    const std::vector<TargetUse> uses = UsesOf(*backend, shared);
    ASSERT_EQ(2u, uses.size());
    EXPECT_TRUE(uses[0].cleared);
    EXPECT_FALSE(uses[1].cleared);
    EXPECT_GT(uses[1].draws, 0u);
    EXPECT_EQ(NiRenderer::FRAMESTATE_OUTSIDE_FRAME, renderer->GetFrameState());
    // Drawn: the pass after it has nothing to do.
    backend->ClearTrace();
    EXPECT_FALSE(manager->RenderTextureStreams());
    EXPECT_TRUE(backend->GetDraws().empty());

    // A refused stream drawn by its owner before the pass, or let go by it, is not drawn by the pass.
    backend->refuseTextures = true;
    torso->Render(false, true);
    face->Render(false, true);
    backend->refuseTextures = false;
    torso->Render(false, true);
    face = nullptr;
    backend->ClearTrace();
    EXPECT_FALSE(manager->RenderTextureStreams());
    EXPECT_TRUE(backend->GetDraws().empty());
}
