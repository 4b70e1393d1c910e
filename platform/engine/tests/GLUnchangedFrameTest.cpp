// A window frame that would send GL what the last frame drawn sent is neither drawn nor presented, and every
// other frame is: frame by frame, the window shows what a backend drawing every frame shows.
#include "TestShapes.h"

#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiRenderTargetGroup.h"
#include "platform/engine/NiRenderedTexture.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr unsigned int WIDTH = 64;
constexpr unsigned int HEIGHT = 48;

// Two squares, one in its material's colour and one showing a texture, seen by one camera.
struct Scene
{
    Scene()
    {
        spPlain = TestShapes::MakeSquare("plain", 0.8f);
        spPlain->SetTranslate(3.0f, -0.6f, 0.0f);
        spMaterial = new NiMaterialProperty;
        spMaterial->SetDiffuseColor(NiColor(1.0f, 0.0f, 0.0f));
        spPlain->AttachProperty(spMaterial);
        spTextured = TestShapes::MakeSquare("textured", 0.8f);
        spTextured->SetTranslate(3.0f, 0.6f, 0.0f);
        spTexture = NiDynamicTexture::Create(2, 2);
        Paint(0, 0, 255);
        spTexturing = new NiTexturingProperty(spTexture);
        spTextured->AttachProperty(spTexturing);
        for (const NiTriShapePtr& pk : {spPlain, spTextured})
        {
            pk->UpdateProperties();
            pk->Update(0.0f);
        }
        spCamera = TestShapes::MakeCamera(0.5f, 20.0f);
    }
    void Paint(uint8_t r, uint8_t g, uint8_t b)
    {
        int iPitch = 0;
        uint8_t* puc = spTexture->Lock(iPitch);
        for (int i = 0; i < 4; ++i)
        {
            puc[i * 4] = r;
            puc[i * 4 + 1] = g;
            puc[i * 4 + 2] = b;
            puc[i * 4 + 3] = 255;
        }
        spTexture->UnLock();
    }
    void Draw(NiRenderer& r) const
    {
        r.SetBackgroundColor(kBackground);
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(spCamera);
        r.RenderImmediate(spPlain);
        r.RenderImmediate(spTextured);
        if (kAfter)
        {
            kAfter(r);
        }
    }

    NiTriShapePtr spPlain;
    NiTriShapePtr spTextured;
    NiMaterialPropertyPtr spMaterial;
    NiDynamicTexturePtr spTexture;
    NiTexturingPropertyPtr spTexturing;
    NiCameraPtr spCamera;
    // Drawn after the squares.
    std::function<void(NiRenderer&)> kAfter;
    NiColorA kBackground = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
};

class GLUnchangedFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto* pp : {&m_pkKeeping, &m_pkDrawing})
        {
            std::unique_ptr<NiGLBackend> pkBackend = NiGLBackend::CreateOffscreen(WIDTH, HEIGHT);
            ASSERT_NE(pkBackend, nullptr) << "no OpenGL 3.3 context";
            *pp = pkBackend.get();
            (pp == &m_pkKeeping ? m_pkKeepingRenderer : m_pkDrawingRenderer) =
                NiRenderer::Create(std::move(pkBackend));
        }
        m_pkDrawing->SetUnchangedFrameKeeping(false);
    }

    // One frame of the scene; the picture the window shows after it. With bReadWithin the frame's pixels
    // are read before it ends as well, into m_kReadWithin.
    std::vector<uint8_t> Present(NiRenderer& r, bool bReadWithin = false)
    {
        std::vector<uint8_t> kShown;
        EXPECT_TRUE(r.BeginFrame());
        m_kScene.Draw(r);
        if (bReadWithin)
        {
            EXPECT_TRUE(r.ReadPixels(nullptr, m_kReadWithin));
        }
        r.EndFrame();
        EXPECT_TRUE(r.DisplayFrame());
        EXPECT_TRUE(r.ReadFrontBuffer(kShown));
        return kShown;
    }

    // The frame on the backend that keeps unchanged frames, checked against the one that draws them all:
    // whether it was kept (not drawn).
    bool PresentBoth(const std::string& kWhat, bool bReadWithin = false)
    {
        const std::vector<uint8_t> kExpected = Present(*m_pkDrawingRenderer);
        const uint64_t uiKeptBefore = m_pkKeeping->GetFramesKept();
        const std::vector<uint8_t> kShown = Present(*m_pkKeepingRenderer, bReadWithin);
        EXPECT_EQ(kShown.size(), static_cast<size_t>(WIDTH) * HEIGHT * 4) << kWhat;
        EXPECT_TRUE(kShown == kExpected) << kWhat << ": the window shows another picture than the frame's";
        if (bReadWithin)
        {
            EXPECT_TRUE(m_kReadWithin == kExpected) << kWhat << ": the read within the frame";
        }
        return m_pkKeeping->GetFramesKept() != uiKeptBefore;
    }

    // The textured square shows a rendered texture instead: the group that draws into it (null when none can
    // be had).
    NiRenderTargetGroupPtr ShowTextureDrawnInto()
    {
        NiRenderedTexturePtr spDrawnInto = NiRenderedTexture::Create(8, 8, m_pkKeepingRenderer.get());
        if (spDrawnInto == nullptr)
        {
            return nullptr;
        }
        m_kScene.spTexturing->SetBaseTexture(spDrawnInto);
        m_kScene.spTextured->UpdateProperties();
        return NiRenderTargetGroup::Create(spDrawnInto);
    }

    Scene m_kScene;
    NiGLBackend* m_pkKeeping = nullptr;
    NiGLBackend* m_pkDrawing = nullptr;
    std::unique_ptr<NiRenderer> m_pkKeepingRenderer;
    std::unique_ptr<NiRenderer> m_pkDrawingRenderer;
    std::vector<uint8_t> m_kReadWithin;
};

TEST_F(GLUnchangedFrameTest, OnlyAFrameLikeTheLastOneDrawnIsKept)
{
    NiPoint3* pkVertices = m_kScene.spPlain->GetModelData()->GetVertices();
    struct Step
    {
        const char* pcWhat;
        std::function<void()> kChange;
        bool bKept;
    };
    const std::vector<Step> kSteps = {
        // A frame that uploads a texture sets its parameters too, which the next does not repeat.
        {"the first frame", [] {}, false},
        {"the frame after the uploads", [] {}, false},
        {"nothing changed", [] {}, true},
        {"nothing changed again", [] {}, true},
        // Changed where the scene keeps no count of its changes.
        {"a vertex moved in place", [&] { pkVertices[0].y -= 0.2f; }, false},
        {"nothing after the vertex", [] {}, true},
        {"the vertex moved back", [&] { pkVertices[0].y += 0.2f; }, false},
        {"the material's colour", [&] { m_kScene.spMaterial->SetDiffuseColor(NiColor(0.0f, 1.0f, 0.0f)); },
         false},
        {"the texture repainted", [&] { m_kScene.Paint(255, 255, 0); }, false},
        {"nothing after the texture", [] {}, false},
        {"nothing again after the texture", [] {}, true},
        {"a square moved",
         [&]
         {
             m_kScene.spTextured->SetTranslate(3.0f, 0.3f, 0.2f);
             m_kScene.spTextured->Update(0.0f);
         },
         false},
        {"the camera turned",
         [&]
         {
             NiMatrix3 kTurn;
             kTurn.MakeZRotation(0.1f);
             m_kScene.spCamera->SetRotate(kTurn);
             m_kScene.spCamera->Update(0.0f);
         },
         false},
        {"the background", [&] { m_kScene.kBackground = NiColorA(0.0f, 0.0f, 0.0f, 1.0f); }, false},
        {"nothing at the end", [] {}, true},
    };
    for (const Step& kStep : kSteps)
    {
        kStep.kChange();
        EXPECT_EQ(PresentBoth(kStep.pcWhat), kStep.bKept) << kStep.pcWhat;
    }
}

TEST_F(GLUnchangedFrameTest, AFrameReadWhileDrawnOrAfterTheWindowLostItsPictureIsDrawn)
{
    EXPECT_FALSE(PresentBoth("the first frame"));
    EXPECT_FALSE(PresentBoth("the frame after the uploads"));
    EXPECT_TRUE(PresentBoth("the same frame"));
    EXPECT_FALSE(PresentBoth("the same frame read within", true));
    EXPECT_FALSE(PresentBoth("the frame after the read"))
        << "a frame read within is no frame to compare with";
    EXPECT_TRUE(PresentBoth("the same frame once more"));
    m_pkKeeping->ForgetShownFrame();
    EXPECT_FALSE(PresentBoth("the same frame after the window lost its picture"));
    m_pkKeeping->SetUnchangedFrameKeeping(false);
    EXPECT_FALSE(PresentBoth("the same frame with keeping off"));
    EXPECT_FALSE(PresentBoth("again with keeping off"));
}

// A frame whose square shows a texture the frame then draws into shows what the last frame drew into it: its
// picture follows from more than what it sends GL, and it is drawn every time.
TEST_F(GLUnchangedFrameTest, AFrameThatDrawsIntoATextureItShowedIsDrawnEveryTime)
{
    NiRenderTargetGroupPtr spGroup = ShowTextureDrawnInto();
    ASSERT_NE(spGroup, nullptr);
    NiColorA kInto(1.0f, 0.0f, 0.0f, 1.0f);
    m_kScene.kAfter = [&](NiRenderer& r)
    {
        r.EndUsingRenderTargetGroup();
        r.SetBackgroundColor(kInto);
        r.BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_ALL);
        r.EndUsingRenderTargetGroup();
    };
    for (int iFrame = 0; iFrame < 6; ++iFrame)
    {
        if (iFrame == 3)
        {
            kInto = NiColorA(0.0f, 1.0f, 0.0f, 1.0f);
        }
        EXPECT_FALSE(PresentBoth("frame " + std::to_string(iFrame)));
    }
}

// Frames between window frames that are never presented (drawing into textures only): one that drew nothing
// leaves the window's last frame to compare with, one that drew into a texture the window shows does not.
TEST_F(GLUnchangedFrameTest, AFrameAfterAnOffscreenFrameIsKeptOnlyWhenThatFrameDrewNothing)
{
    NiRenderTargetGroupPtr spGroup = ShowTextureDrawnInto();
    ASSERT_NE(spGroup, nullptr);
    auto Offscreen = [&](const NiColorA* pkInto)
    {
        for (NiRenderer* pk : {m_pkDrawingRenderer.get(), m_pkKeepingRenderer.get()})
        {
            ASSERT_TRUE(pk->BeginOffScreenFrame());
            if (pkInto)
            {
                pk->SetBackgroundColor(*pkInto);
                pk->BeginUsingRenderTargetGroup(spGroup, NiRenderer::CLEAR_ALL);
                pk->EndUsingRenderTargetGroup();
            }
            ASSERT_TRUE(pk->EndOffScreenFrame());
        }
    };
    const NiColorA kRed(1.0f, 0.0f, 0.0f, 1.0f), kGreen(0.0f, 1.0f, 0.0f, 1.0f);
    // The texture was made by the offscreen frame: the window frames upload nothing.
    Offscreen(&kRed);
    EXPECT_FALSE(PresentBoth("the first frame"));
    EXPECT_TRUE(PresentBoth("the same frame"));
    Offscreen(nullptr);
    EXPECT_TRUE(PresentBoth("the same frame after an offscreen frame that drew nothing"));
    Offscreen(&kGreen);
    EXPECT_FALSE(PresentBoth("the same frame after the texture it shows was drawn into"));
    EXPECT_TRUE(PresentBoth("the same frame once more"));
}
} // namespace

// While the picture moves, frames go to GL as they come; once it stands still, it is found so within a look's
// frames and kept from then on. Every frame shows what the backend drawing them all shows.
TEST_F(GLUnchangedFrameTest, APictureThatStopsMovingIsKeptAgainSoon)
{
    NiPoint3* pkVertices = m_kScene.spPlain->GetModelData()->GetVertices();
    EXPECT_FALSE(PresentBoth("the first frame"));
    EXPECT_FALSE(PresentBoth("the frame after the uploads"));
    EXPECT_TRUE(PresentBoth("nothing changed"));
    for (int iFrame = 0; iFrame < 100; ++iFrame)
    {
        pkVertices[0].y += iFrame % 2 == 0 ? 0.01f : -0.005f;
        EXPECT_FALSE(PresentBoth("moving frame " + std::to_string(iFrame)));
    }
    int iStill = 0;
    while (iStill < 40 && !PresentBoth("still frame " + std::to_string(iStill)))
    {
        ++iStill;
    }
    EXPECT_LT(iStill, 40) << "a still picture was drawn on and on";
    for (int iFrame = 0; iFrame < 5; ++iFrame)
    {
        EXPECT_TRUE(PresentBoth("still frame after the first kept, " + std::to_string(iFrame)));
    }
    pkVertices[0].y -= 0.2f;
    EXPECT_FALSE(PresentBoth("moved once more"));
    EXPECT_TRUE(PresentBoth("still after that"));
}
