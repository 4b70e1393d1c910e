// The terrain's light tools against a renderer of the test's own, which fills the bakes' pixel buffers by a
// scripted rule and keeps what each render request asked for.
#include "TerrainTestSupport.h"

#include "kynlevel/LevelGetLightEnvDataMsg.h"
#include "kynlevel/LevelMsg7141.h"
#include "kynlevel/QMMsg7134.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynui/UISendMessage.h"
#include "platform/engine/NiCamera.h"
#include "platform/engine/NiDynamicTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>

namespace
{
struct RenderCall
{
    int32_t kind;
    uint32_t side;
    NiCameraPtr camera;
    NiCameraPtr lightCamera;
    bool shadowTexture;
    std::u16string fileName;
};

// Two chunks of 5 x 5 samples 2 apart in a row along z, with blend maps of the given side whose alpha starts
// at 200; the sun shines straight down.
class TerrainBakeTest : public ::testing::Test
{
protected:
    TerrainBakeTest()
    {
        f.table.RegisterInterface(&render);
        f.table.RegisterInterface(&ui);
        f.level.Answer<LevelGetLightEnvDataMsg>(
            [](LevelGetLightEnvDataMsg& light)
            {
                light.lightPosition = NiPoint3(0.0f, -2.0f, 0.0f);
                return true;
            });
        f.level.Answer<LevelMsg7141>(
            [](LevelMsg7141& light)
            {
                light.lightPosition = NiPoint3(0.0f, -2.0f, 0.0f);
                return true;
            });
        render.Answer<RenderToTextureMsg>(
            [this](RenderToTextureMsg& request)
            {
                const uint32_t side = request.pixels->GetWidth();
                calls.push_back(
                    {request.kind, side, request.camera, request.lightCamera,
                     request.dynamicEffect != nullptr && request.dynamicEffect->GetBaseTexture() != nullptr,
                     request.fileName});
                uint8_t* pixels = request.pixels->GetPixels();
                for (uint32_t row = 0; row < side; ++row)
                {
                    for (uint32_t column = 0; column < side; ++column)
                    {
                        uint8_t* pixel = pixels + (size_t{row} * side + column) * 4;
                        if (request.kind == 2)
                        {
                            pixel[3] = darkness ? darkness(row, column, side) : 0;
                        }
                        else if (request.kind == 1)
                        {
                            std::fill(pixel, pixel + 3, brightness);
                        }
                    }
                }
                return true;
            });
        ui.Answer<UISendMessage>(
            [this](UISendMessage& message)
            {
                notices.push_back(message.args.FindMember("chatVal")->GetStringW());
                return true;
            });
    }
    ~TerrainBakeTest() override
    {
        f.table.UnregisterInterface(&render);
        f.table.UnregisterInterface(&ui);
    }

    // Without paintFirst, chunk 0's paint maps never come.
    void Build(uint32_t blendSize, bool paintFirst = true)
    {
        auto init = InitMessage(2, 2, 1);
        f.terrain->InitTerrainChunks(init);
        for (int32_t index : {0, 1})
        {
            LevelSetHeightFieldChunkMsg field =
                FieldMessage(index, 0.0f, 8.0f * static_cast<float>(index), 2.0f);
            f.terrain->SetHeightField_Chunk(field);
            if (index == 0 && !paintFirst)
            {
                continue;
            }
            LevelSetTerrainChunkInfoMsg info = InfoMessage(index);
            const size_t texels = size_t{blendSize} * blendSize;
            info.blendMapSize = blendSize;
            info.blendMap.clear();
            for (size_t t = 0; t < texels; ++t)
            {
                info.blendMap.insert(info.blendMap.end(), {static_cast<uint8_t>(t), 40, 80, 200});
            }
            info.shadowMap.assign(texels, 9);
            info.textureIndexMap.assign((texels + 3) / 4, 0x1B);
            info.texturingProperty = new NiTexturingProperty;
            f.terrain->SetTerrainChunkInfo(info);
        }
    }
    const TerrainChunk& Chunk(uint32_t index) const { return *f.terrain->GetChunk(index); }
    std::vector<uint8_t> Alphas(uint32_t index) const
    {
        std::vector<uint8_t> alphas;
        const std::vector<uint8_t>& blend = Chunk(index).blendMap;
        for (size_t offset = 3; offset < blend.size(); offset += 4)
        {
            alphas.push_back(blend[offset]);
        }
        return alphas;
    }
    // Handles the posted continuations until the chain ends; how many steps it took.
    int RunChain()
    {
        int steps = 0;
        while (!f.level.posts.empty())
        {
            std::unique_ptr<BaseMessage> next = std::move(f.level.posts.front().message);
            EXPECT_FLOAT_EQ(f.level.posts.front().priority, 0.01f);
            f.level.posts.erase(f.level.posts.begin());
            auto& step = static_cast<QMMsg7134&>(*next);
            if (step.shadowBake)
                f.terrain->HandleBakeShadows(step);
            else
                f.terrain->HandleBakeLighting(step);
            ++steps;
        }
        return steps;
    }

    TerrainFixture f;
    RecordingInterface render{KYN_INTERFACE_RENDER, &f.events};
    RecordingInterface ui{KYN_INTERFACE_UI, &f.events};
    std::vector<RenderCall> calls;
    std::vector<std::u16string> notices;
    std::function<uint8_t(uint32_t row, uint32_t column, uint32_t side)> darkness;
    uint8_t brightness = 0;
};
} // namespace

TEST_F(TerrainBakeTest, TheShadowBakeRendersAtFourTimesTheBlendMapAtMost2048)
{
    for (const auto& [blendSize, side] : {std::pair<uint32_t, uint32_t>{512, 2048}, {256, 1024}})
    {
        SCOPED_TRACE(blendSize);
        calls.clear();
        Build(blendSize);
        QMMsg7134 request;
        request.shadowBake = true;
        f.terrain->HandleBakeShadows(request);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].side, side);
        EXPECT_EQ(calls[1].side, side);
    }
}

TEST_F(TerrainBakeTest, TheSunAndTopCamerasFrameTheChunkAndTheShadowComesFromTheSun)
{
    Build(4);
    QMMsg7134 request;
    request.chunkIndex = 1;
    request.shadowBake = true;
    f.terrain->HandleBakeShadows(request);
    ASSERT_EQ(calls.size(), 2u);
    const RenderCall& sun = calls[0];
    const RenderCall& top = calls[1];
    EXPECT_EQ(sun.kind, 0);
    EXPECT_EQ(sun.fileName, u"shadowMap_1.bmp");
    EXPECT_EQ(top.kind, 2);
    EXPECT_EQ(top.fileName, u"shadowTerrain_1.bmp");
    EXPECT_TRUE(top.shadowTexture);
    EXPECT_EQ(top.lightCamera, sun.camera);
    // The chunk spans 8 x 8 from (0, 8); its heights run from 100 to 144.
    const NiFrustum& sunFrustum = sun.camera->GetViewFrustum();
    EXPECT_TRUE(sunFrustum.m_bOrtho);
    EXPECT_FLOAT_EQ(sunFrustum.m_fLeft, -8.0f);
    EXPECT_FLOAT_EQ(sunFrustum.m_fTop, 8.0f);
    EXPECT_FLOAT_EQ(sunFrustum.m_fFar, 44.0f + 1000.0f);
    EXPECT_TRUE((sun.camera->GetWorldLocation() - NiPoint3(4.0f, 244.0f, 12.0f)).Length() < 1e-3f);
    EXPECT_TRUE((sun.camera->GetWorldDirection() - NiPoint3(0.0f, -1.0f, 0.0f)).Length() < 1e-5f);
    const NiFrustum& topFrustum = top.camera->GetViewFrustum();
    EXPECT_FLOAT_EQ(topFrustum.m_fRight, 4.0f);
    EXPECT_FLOAT_EQ(topFrustum.m_fBottom, -4.0f);
    EXPECT_TRUE((top.camera->GetWorldLocation() - NiPoint3(4.0f, 344.0f, 12.0f)).Length() < 1e-3f);
    EXPECT_TRUE((top.camera->GetWorldUpVector() - NiPoint3(0.0f, 0.0f, 1.0f)).Length() < 1e-5f);
    EXPECT_TRUE((top.camera->GetWorldRightVector() - NiPoint3(-1.0f, 0.0f, 0.0f)).Length() < 1e-5f);
    EXPECT_EQ(notices, (std::vector<std::u16string>{u"Light Bake done on chunk 1\n"}));
}

// A shadow over the image's first rows and columns (rows m and columns n of the filtered image 0 and 1) lands
// in blend texels (4 - 1 - n) x 4 + (4 - 1 - m): 10, 11, 14 and 15, the image turned and mirrored, while the
// texels of the same place unturned (0, 1, 4, 5) stay lit; the shadow map follows the alpha.
TEST_F(TerrainBakeTest, AShadowLandsInTheTurnedAndMirroredTexels)
{
    Build(4);
    darkness = [](uint32_t row, uint32_t column, uint32_t) { return row < 8 && column < 8 ? 255 : 0; };
    QMMsg7134 request;
    request.shadowBake = true;
    request.shadowOffset = 0.0f;
    f.terrain->HandleBakeShadows(request);
    const std::vector<uint8_t> alphas = Alphas(0);
    uint8_t darkest = 0;
    for (size_t texel : {10, 11, 14, 15})
        darkest = std::max(darkest, alphas[texel]);
    uint8_t lightest = 255;
    for (size_t texel : {0, 1, 4, 5})
        lightest = std::min(lightest, alphas[texel]);
    EXPECT_LT(darkest, lightest);
    EXPECT_EQ(Chunk(0).shadowMap, alphas);
    EXPECT_NE(std::find(f.events.begin(), f.events.end(), "meshes SetChunkDirty 0 0 0 1 0"), f.events.end());

    // An offset of 1 lightens everything fully.
    request.shadowOffset = 1.0f;
    darkness = [](uint32_t, uint32_t, uint32_t) { return 255; };
    f.terrain->HandleBakeShadows(request);
    EXPECT_EQ(Alphas(0), std::vector<uint8_t>(16, 255));
}

// Only the first chunk of a chain is blurred; the request past the last chunk ends it.
TEST_F(TerrainBakeTest, AShadowChainRunsToTheLastChunkWithTheBlurOnlyOnItsFirst)
{
    Build(4);
    QMMsg7134 request;
    request.shadowBake = true;
    request.continueBake = true;
    request.shadowOffset = 0.25f;
    request.blurWeights = {1.0f, 2.0f, 1.0f};
    f.terrain->HandleBakeShadows(request);
    const std::vector<QMMsg7134*> next = f.level.Posted<QMMsg7134>();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0]->chunkIndex, 1u);
    EXPECT_TRUE(next[0]->shadowBake && next[0]->continueBake);
    EXPECT_FLOAT_EQ(next[0]->shadowOffset, 0.25f);
    EXPECT_TRUE(next[0]->blurWeights.empty());
    EXPECT_EQ(RunChain(), 2);
    EXPECT_EQ(calls.size(), 4u);
    EXPECT_EQ(notices.size(), 2u);
}

TEST_F(TerrainBakeTest, TheLightingBakeTakesOneTexelPerRequestDarkIs63WithTheDefaults)
{
    Build(2);
    brightness = 0;
    QMMsg7134 request;
    request.column = 1;
    f.terrain->HandleBakeLighting(request);
    EXPECT_EQ(Alphas(0), (std::vector<uint8_t>{200, 63, 200, 200}));
    EXPECT_TRUE(f.level.posts.empty());
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].side, 64u);
    EXPECT_FALSE(calls[0].camera->GetViewFrustum().m_bOrtho);
    EXPECT_FLOAT_EQ(calls[0].camera->GetViewFrustum().m_fRight, 0.5f);
    EXPECT_FLOAT_EQ(calls[1].camera->GetViewFrustum().m_fRight, 0.15f);
    // The chunk's meshes take the new blend alpha.
    EXPECT_NE(std::find(f.events.begin(), f.events.end(), "meshes SetChunkDirty 0 0 0 1 0"), f.events.end());

    // A white sky and sun straight along the normal: the sun term is 1, the sky term the view's weighing.
    brightness = 255;
    request.column = 0;
    f.terrain->HandleBakeLighting(request);
    double weights = 0.0;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            weights += std::cos(i / 32.0 - 1.0) * std::cos(j / 32.0 - 1.0);
    const double sky = weights / 4096.0;
    EXPECT_EQ(Alphas(0)[0], static_cast<uint8_t>((1.0 - 0.25 * (1.0 - sky)) * 255.0));
    EXPECT_NEAR(f.terrain->GetBakedSunLight(0)[0], 1.0f, 1e-5f);
    EXPECT_NEAR(f.terrain->GetBakedSkyLight(0)[0], sky, 1e-4);
}

// The notice and the shadow copy come once the last texel is in the alpha.
TEST_F(TerrainBakeTest, TheNoticeFollowsTheLastTexelWithACompleteShadowMap)
{
    Build(2);
    QMMsg7134 request;
    request.continueBake = true;
    f.terrain->HandleBakeLighting(request);
    EXPECT_EQ(RunChain(), 3);
    EXPECT_EQ(Alphas(0), std::vector<uint8_t>(4, 63));
    EXPECT_EQ(Chunk(0).shadowMap, std::vector<uint8_t>(4, 63));
    EXPECT_EQ(notices, (std::vector<std::u16string>{u"Light Bake done on chunk 0\n"}));
    EXPECT_EQ(f.events.back(), "iface14:14124");
}

TEST_F(TerrainBakeTest, AStopEndsTheChainAtItsNextUnforcedStepAndAForcedRequestClearsIt)
{
    Build(2);
    QMMsg7134 request;
    request.continueBake = true;
    f.terrain->HandleBakeLighting(request);
    f.terrain->RequestBakeStop();
    EXPECT_EQ(RunChain(), 1);
    // The stopped step's texel is still made.
    EXPECT_EQ(Alphas(0), (std::vector<uint8_t>{63, 63, 200, 200}));
    EXPECT_TRUE(f.terrain->IsBakeStopRequested());

    request.row = 1;
    request.force = true;
    f.terrain->HandleBakeLighting(request);
    EXPECT_FALSE(f.terrain->IsBakeStopRequested());
    EXPECT_EQ(RunChain(), 1);
    EXPECT_EQ(Alphas(0), std::vector<uint8_t>(4, 63));
}

TEST_F(TerrainBakeTest, SetCombineAndResizeTheBlendAlpha)
{
    Build(2);
    f.terrain->SetChunkLightValue(0, 0.5f);
    EXPECT_EQ(Alphas(0), std::vector<uint8_t>(4, 127));

    // Without stored terms the alpha stays; with them (sun and sky 0 from the dark bake) the weights' sum
    // divides the sky term: 1 - (0.5 + 0.5 / 1) = 0, plus the offset.
    f.terrain->CombineBakedLight(1, 0.5f, 0.5f, 0.2f);
    EXPECT_EQ(Alphas(1), std::vector<uint8_t>(4, 200));
    QMMsg7134 request;
    request.chunkIndex = 1;
    f.terrain->HandleBakeLighting(request);
    f.terrain->CombineBakedLight(1, 0.5f, 0.5f, 0.2f);
    EXPECT_EQ(Alphas(1), std::vector<uint8_t>(4, 51));
    f.terrain->CombineBakedLight(1, 0.0f, 0.0f, 0.5f);
    EXPECT_EQ(Alphas(1)[0], 127);

    // Resizing to the same side keeps every texel; to a larger one the shadow map follows the alpha.
    const std::vector<uint8_t> before = Chunk(0).blendMap;
    f.terrain->ResizeBlendMap(0, 2);
    EXPECT_EQ(Chunk(0).blendMap, before);
    EXPECT_EQ(Chunk(0).textureIndexMap, std::vector<uint8_t>{0x1B});
    f.terrain->ResizeBlendMap(0, 4);
    EXPECT_EQ(Chunk(0).blendMapSize, 4u);
    EXPECT_EQ(Chunk(0).blendMap.size(), 64u);
    EXPECT_EQ(Chunk(0).shadowMap, std::vector<uint8_t>(16, 127));
    EXPECT_EQ(Chunk(0).textureIndexMap.size(), 4u);
    ASSERT_NE(Chunk(0).texturing->GetShaderMap(4), nullptr);
    EXPECT_EQ(Chunk(0).texturing->GetShaderMap(4)->GetTexture()->GetWidth(), 4u);

    // The new texture takes the blue-first texels red first, as every other road into a blend texture does.
    const uint8_t blueGreenRedAlpha[] = {20, 60, 230, 90};
    std::copy(std::begin(blueGreenRedAlpha), std::end(blueGreenRedAlpha),
              f.terrain->GetChunk(0)->blendMap.begin());
    f.terrain->ResizeBlendMap(0, 4);
    const auto* texture = NiDynamicCast<NiDynamicTexture>(Chunk(0).texturing->GetShaderMap(4)->GetTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(texture->GetPixels(), texture->GetPixels() + 4),
              (std::vector<uint8_t>{230, 60, 20, 90}));
}

// A chunk the shadow bake cannot draw into does not end a chain: one without paint maps yet counts as done
// (nothing to bake), one with a damaged blend map is passed over without a notice; the next chunk is baked.
TEST_F(TerrainBakeTest, AShadowChainGoesOnPastAChunkItCannotBake)
{
    struct Case
    {
        const char* name;
        bool paintFirst;
        std::vector<std::u16string> notices;
    };
    const Case cases[] = {
        {"no paint maps yet", false, {u"Light Bake done on chunk 0\n", u"Light Bake done on chunk 1\n"}},
        {"a blend map cut short", true, {u"Light Bake done on chunk 1\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        calls.clear();
        notices.clear();
        Build(4, c.paintFirst);
        if (c.paintFirst)
        {
            f.terrain->GetChunk(0)->blendMap.resize(8);
        }
        QMMsg7134 request;
        request.shadowBake = true;
        request.continueBake = true;
        request.shadowOffset = 1.0f;
        f.terrain->HandleBakeShadows(request);
        EXPECT_EQ(RunChain(), 2);
        EXPECT_EQ(notices, c.notices);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].fileName, u"shadowMap_1.bmp");
        EXPECT_EQ(Alphas(1), std::vector<uint8_t>(16, 255));
    }
}

// The light direction is the first thing a texel's bake asks, even for a texel it then cannot bake.
TEST_F(TerrainBakeTest, ATexelBakeAsksForTheLightFirst)
{
    Build(2);
    const size_t asked = f.level.Count(LevelMsg7141::kID);
    QMMsg7134 request;
    request.column = 5;
    f.terrain->HandleBakeLighting(request);
    EXPECT_EQ(f.level.Count(LevelMsg7141::kID), asked + 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Alphas(0), std::vector<uint8_t>(4, 200));
}

// The stored terms follow the blend map to its new side, so that recombining them afterwards lights each
// texel as the resized alpha does, not with terms of the old layout.
TEST_F(TerrainBakeTest, StoredBakeTermsFollowAResizedBlendMap)
{
    Build(2);
    // A sun-only bake of a diagonal: the alpha is the sun term itself.
    const uint8_t lit[] = {255, 0, 0, 255};
    for (uint32_t t = 0; t < 4; ++t)
    {
        brightness = lit[t];
        QMMsg7134 request;
        request.row = t / 2;
        request.column = t % 2;
        request.sunWeight = 1.0f;
        request.skyWeight = 0.0f;
        f.terrain->HandleBakeLighting(request);
    }
    ASSERT_EQ(Alphas(0), (std::vector<uint8_t>{255, 0, 0, 255}));
    f.terrain->ResizeBlendMap(0, 4);
    const std::vector<uint8_t> resized = Alphas(0);
    ASSERT_EQ(f.terrain->GetBakedSunLight(0).size(), 16u);
    ASSERT_EQ(f.terrain->GetBakedSkyLight(0).size(), 16u);
    f.terrain->CombineBakedLight(0, 1.0f, 0.0f, 0.0f);
    const std::vector<uint8_t> combined = Alphas(0);
    for (size_t t = 0; t < 16; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_NEAR(combined[t], resized[t], 1);
    }

    // Terms of a side the blend map no longer has (new paint maps of side 2) are no bake of it: the alpha
    // stays, and the next resize drops them.
    LevelSetTerrainChunkInfoMsg info = InfoMessage(0);
    info.blendMapSize = 2;
    info.blendMap.resize(2 * 2 * 4);
    info.shadowMap.resize(4);
    info.textureIndexMap.resize(1);
    f.terrain->SetTerrainChunkInfo(info);
    ASSERT_EQ(Chunk(0).blendMapSize, 2u);
    f.terrain->CombineBakedLight(0, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(Alphas(0), (std::vector<uint8_t>{200, 201, 202, 203}));
    f.terrain->ResizeBlendMap(0, 4);
    EXPECT_TRUE(f.terrain->GetBakedSunLight(0).empty());
    EXPECT_TRUE(f.terrain->GetBakedSkyLight(0).empty());
}

// The terms weigh a grey view by their exponents (the sky's 2.2, the sun's 5), and the sun's by the Lambert
// term, but by half at least: a sun along the ground still counts half.
TEST_F(TerrainBakeTest, TheTermsWeighBrightnessByTheirExponentsAndTheSunByHalfAtLeast)
{
    double weights = 0.0;
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j)
            weights += std::cos(i / 32.0 - 1.0) * std::cos(j / 32.0 - 1.0);
    weights /= 4096.0;
    struct Case
    {
        const char* name;
        uint8_t brightness;
        NiPoint3 sunTravels;
        double lambert;
    };
    const Case cases[] = {
        {"grey, sun overhead", 128, NiPoint3(0.0f, -2.0f, 0.0f), 1.0},
        {"dim, sun overhead", 64, NiPoint3(0.0f, -2.0f, 0.0f), 1.0},
        {"white, sun along the ground", 255, NiPoint3(3.0f, 0.0f, 0.0f), 0.5},
        {"grey, sun along the ground", 128, NiPoint3(3.0f, 0.0f, 0.0f), 0.5},
    };
    Build(2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        f.level.Answer<LevelMsg7141>(
            [&c](LevelMsg7141& light)
            {
                light.lightPosition = c.sunTravels;
                return true;
            });
        brightness = c.brightness;
        QMMsg7134 request;
        request.row = 1;
        f.terrain->HandleBakeLighting(request);
        const double b = 3.0 * c.brightness / 765.0;
        EXPECT_NEAR(f.terrain->GetBakedSunLight(0)[2], std::pow(b, 5.0) * c.lambert, 1e-4);
        EXPECT_NEAR(f.terrain->GetBakedSkyLight(0)[2], std::pow(b, 2.2) * weights, 1e-4);
    }
}
