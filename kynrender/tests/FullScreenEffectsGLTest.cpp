// The full-screen effects drawn by a GL renderer over a small picture, against what they must make of it
// worked out by hand: the fade blended by its alpha, the look-up tables (the identity keeps the picture,
// sepia grades it by its matrix, a blend halfway mixes both) and the blur, which softens an edge and keeps
// the picture's far parts.
#include "RenderManagerTestRig.h"

#include "kynrender/FullScreenEffects.h"
#include "kynrender/HDRScene.h"
#include "kynrender/RenderMsg10045.h"
#include "kynrender/RenderMsg10046.h"
#include "kynrender/RenderMsg10047.h"
#include "platform/engine/NiScreenElementsData.h"
#include "platform/engine/NiSourceTexture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
class FullScreenEffectsUnderGL : public RenderManagerFixture
{
protected:
    static constexpr unsigned int kSize = 32;

    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        ASSERT_TRUE(UseGLRenderer(kSize, kSize)) << "no OpenGL 3.3 context";
        Make();
        effects = manager->GetFullScreenEffects();
    }
    // One frame: the scene is a picture of the colour with its top half in the other colour, drawn into the
    // effects' scene target, then the effects before and after the UI.
    std::vector<uint8_t> Frame(const NiColorA& bottom, const NiColorA& top)
    {
        EXPECT_TRUE(renderer->BeginFrame());
        NiRenderTargetGroupPtr scene = effects->IsActive() ? effects->GetSceneTarget() : nullptr;
        renderer->SetBackgroundColor(bottom);
        renderer->BeginUsingRenderTargetGroup(scene ? scene.data() : renderer->GetDefaultRenderTargetGroup(),
                                              NiRenderer::CLEAR_ALL);
        NiScreenElementsPtr half = new NiScreenElements(new NiScreenElementsData(false, true, 0));
        const int polygon = half->Insert(4);
        half->SetRectangle(polygon, 0.0f, 0.0f, 1.0f, 0.5f);
        half->SetColors(polygon, top);
        half->UpdateProperties();
        renderer->SetScreenSpaceCameraData();
        renderer->RenderImmediate(half);
        // What the look-up and blur draw over must not show through.
        renderer->SetBackgroundColor(NiColorA(0.0f, 1.0f, 0.0f, 1.0f));
        effects->RenderPreUI();
        effects->RenderPostUI();
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer->ReadPixels(nullptr, pixels));
        renderer->DisplayFrame();
        return pixels;
    }
    // A look-up table from the resource folder, arriving as the resource manager delivers it.
    void Table(const char* file, float duration, float start, float end)
    {
        RenderMsg10046 look;
        look.filename = std::string("textures/fx/") + file;
        look.fadeDuration = duration;
        look.startIntensity = start;
        look.endIntensity = end;
        manager->iSendMessage(&look);
        for (; resources.completed < resources.requests.size(); ++resources.completed)
        {
            ResMgrRequestResourceMsg& request = resources.requests[resources.completed];
            if (request.completionContext != effects)
                continue;
            request.texture =
                NiSourceTexture::Create(std::string(KYN_RESOURCE_FOLDER) + "/" + request.fileName);
            ASSERT_NE(request.texture, nullptr);
            request.completion(&request);
        }
    }
    static std::array<int, 3> At(const std::vector<uint8_t>& pixels, unsigned int x, unsigned int y)
    {
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * kSize + x) * 4];
        return {p[0], p[1], p[2]};
    }
    static void ExpectNear(const std::array<int, 3>& got, const std::array<float, 3>& want, int tolerance)
    {
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], std::lround(want[c] * 255), tolerance) << "channel " << c;
    }
    static std::array<float, 3> Sepia(float r, float g, float b)
    {
        return {0.393f * r + 0.769f * g + 0.189f * b, 0.349f * r + 0.686f * g + 0.168f * b,
                0.272f * r + 0.534f * g + 0.131f * b};
    }

    FullScreenEffects* effects = nullptr;
};
} // namespace

TEST_F(FullScreenEffectsUnderGL, AFadeBlendsItsColourOverThePictureByItsAlpha)
{
    RenderMsg10045 fade;
    fade.startColor = NiColorA(0.0f, 0.0f, 1.0f, 1.0f);
    fade.endColor = NiColorA(0.0f, 0.0f, 1.0f, 0.0f);
    fade.fadeDuration = 2.0f;
    manager->iSendMessage(&fade);
    // Half way the fade's alpha is 0.5: half blue over the red picture, everywhere.
    effects->Run(1.0f);
    const NiColorA red(1.0f, 0.0f, 0.0f, 1.0f);
    const std::vector<uint8_t> half = Frame(red, red);
    for (unsigned int y = 0; y < kSize; y += 7)
        for (unsigned int x = 0; x < kSize; x += 5)
            ExpectNear(At(half, x, y), {0.5f, 0.0f, 0.5f}, 2);
    // Ended at transparency: the picture as it was.
    effects->Run(1.0f);
    EXPECT_FALSE(effects->IsFadeActive());
    ExpectNear(At(Frame(red, red), 3, 3), {1.0f, 0.0f, 0.0f}, 0);
}

TEST_F(FullScreenEffectsUnderGL, TheLookUpTablesGradeThePictureTheWayUp)
{
    const NiColorA bottom(0.2f, 0.4f, 0.6f, 1.0f), top(0.8f, 0.3f, 0.1f, 1.0f);
    Table("identity.dds", 0.0f, 1.0f, 1.0f);
    effects->Run(0.0f);
    ASSERT_TRUE(effects->IsCLUTActive());
    std::vector<uint8_t> graded = Frame(bottom, top);
    ExpectNear(At(graded, 10, kSize - 4), {0.2f, 0.4f, 0.6f}, 3);
    ExpectNear(At(graded, 10, 3), {0.8f, 0.3f, 0.1f}, 3);
    // Sepia, blended in over a second: halfway each pixel is the mean of both tables' answers.
    Table("sepia.dds", 1.0f, 1.0f, 1.0f);
    ASSERT_TRUE(effects->IsCLUTBlending());
    effects->Run(0.5f);
    graded = Frame(bottom, top);
    const std::array<float, 3> sepia = Sepia(0.2f, 0.4f, 0.6f);
    ExpectNear(At(graded, 10, kSize - 4),
               {(sepia[0] + 0.2f) / 2, (sepia[1] + 0.4f) / 2, (sepia[2] + 0.6f) / 2}, 3);
    effects->Run(0.5f);
    graded = Frame(bottom, top);
    ExpectNear(At(graded, 10, kSize - 4), sepia, 3);
    const std::array<float, 3> sepiaTop = Sepia(0.8f, 0.3f, 0.1f);
    ExpectNear(At(graded, 10, 3), sepiaTop, 3);
}

TEST_F(FullScreenEffectsUnderGL, TheBlurSoftensAnEdgeAndKeepsThePictureAwayFromIt)
{
    const NiColorA black(0.0f, 0.0f, 0.0f, 1.0f), white(1.0f, 1.0f, 1.0f, 1.0f);
    RenderMsg10047 blur;
    blur.startIntensity = blur.endIntensity = 1.0f;
    manager->iSendMessage(&blur);
    effects->Run(0.0f);
    const std::vector<uint8_t> blurred = Frame(black, white);
    // Taps one pixel apart: the rows beside the edge take a quarter of the other side, the rest stand.
    EXPECT_EQ(At(blurred, 10, 3)[0], 255);
    EXPECT_EQ(At(blurred, 10, kSize - 4)[0], 0);
    EXPECT_NEAR(At(blurred, 10, kSize / 2 - 1)[0], 191, 3);
    EXPECT_NEAR(At(blurred, 10, kSize / 2)[0], 64, 3);
}

// The HDR scene over a picture of one colour tone-maps it by the curve of its final pass at the measured
// luminance (the first frame, and the first after a reset, seed the adaptation with it); a bright half over
// a dark one feeds the bright pass inside its border only.
TEST_F(FullScreenEffectsUnderGL, HDRToneMapsAUniformPictureAndPassesOnlyItsBrightPartInsideTheBorder)
{
    effects->SetHDREnabled(true);
    HDRScene* scene = effects->GetHDRScene();
    ASSERT_NE(scene, nullptr);
    const NiColorA colour(0.5f, 0.25f, 0.125f, 1.0f);
    const std::vector<uint8_t> pixels = Frame(colour, colour);
    const float luminance = 0.2125f * colour.r + 0.7154f * colour.g + 0.0721f * colour.b;
    const float adapted = std::exp(std::log(luminance + 0.0001f));
    const float channels[3] = {colour.r, colour.g, colour.b};
    for (unsigned int c = 0; c < 3; ++c)
    {
        const float scaled = channels[c] * 0.72f / (adapted + 0.001f);
        const int expected = static_cast<int>(std::lround(scaled / (1.0f + scaled) * 255.0f));
        EXPECT_NEAR(At(pixels, kSize / 2, kSize / 2)[c], expected, 2) << c;
        EXPECT_NEAR(At(pixels, 1, kSize - 2)[c], expected, 2) << c;
    }

    effects->OnDeviceReset(false);
    Frame(NiColorA(0.0f, 0.0f, 0.0f, 1.0f), NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    NiRenderTargetGroup* bright = scene->GetRecord(HDRScene::BRIGHT_PASS)->GetRenderTargetGroup();
    const unsigned int side = bright->GetWidth();
    ASSERT_EQ(side, kSize / 4 + 2);
    std::vector<uint8_t> passed;
    ASSERT_TRUE(renderer->ReadPixels(bright, passed));
    for (unsigned int y = 0; y < side; ++y)
        for (unsigned int x = 0; x < side; ++x)
        {
            const bool border = x == 0 || y == 0 || x == side - 1 || y == side - 1;
            const int red = passed[(y * side + x) * 4];
            if (border)
                ASSERT_EQ(red, 0) << x << "," << y;
            else if (y < side / 2)
                ASSERT_GT(red, 100) << x << "," << y;
            else
                ASSERT_EQ(red, 0) << x << "," << y;
        }
}
