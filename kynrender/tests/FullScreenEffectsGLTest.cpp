// The full-screen fade drawn by a GL renderer over a cleared picture, against the blend worked out by hand.
#include "RenderManagerTestRig.h"

#include "kynrender/FullScreenEffects.h"
#include "kynrender/RenderMsg10045.h"

#include <gtest/gtest.h>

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
    // One frame over a picture cleared to the colour, with the effects before and after the UI.
    std::vector<uint8_t> Frame(const NiColorA& picture)
    {
        renderer->SetBackgroundColor(picture);
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        effects->RenderPreUI();
        effects->RenderPostUI();
        renderer->EndUsingRenderTargetGroup();
        renderer->EndFrame();
        std::vector<uint8_t> pixels;
        EXPECT_TRUE(renderer->ReadPixels(nullptr, pixels));
        renderer->DisplayFrame();
        return pixels;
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
    const std::vector<uint8_t> half = Frame(NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
    for (size_t p = 0; p < kSize * kSize; p += 37)
    {
        EXPECT_NEAR(half[p * 4], 128, 2) << p;
        EXPECT_NEAR(half[p * 4 + 1], 0, 2) << p;
        EXPECT_NEAR(half[p * 4 + 2], 128, 2) << p;
    }
    // Ended at transparency: the picture as it was.
    effects->Run(1.0f);
    EXPECT_FALSE(effects->IsFadeActive());
    const std::vector<uint8_t> after = Frame(NiColorA(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(after[0], 255);
    EXPECT_EQ(after[2], 0);
}
