// Draws of one mesh that GL gets together as instanced draws, and draws that leave out the state calls that
// would set what is set already, show the picture the single draws with their whole state show, and an effect
// pass's program follows each draw's state.
#include "TestShapes.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiDirectionalLight.h"
#include "platform/engine/NiDynamicTexture.h"
#include "platform/engine/NiEffectCompiler.h"
#include "platform/engine/NiFogProperty.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiNode.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiZBufferProperty.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace
{
constexpr unsigned int WIDTH = 64;
constexpr unsigned int HEIGHT = 48;

// A square of side fSize facing the camera at the given place, in the material colour and alpha.
NiTriShapePtr MakeSquareAt(float fSize, const NiPoint3& kAt, const NiColor& kColor, float fAlpha = 1.0f,
                           const char* pcTechnique = nullptr)
{
    NiTriShapePtr sp = TestShapes::MakeSquare("square", fSize);
    sp->SetTranslate(kAt);
    NiMaterialPropertyPtr spMat = new NiMaterialProperty;
    spMat->SetDiffuseColor(kColor);
    spMat->SetAlpha(fAlpha);
    sp->AttachProperty(spMat);
    if (fAlpha < 1.0f)
    {
        NiAlphaPropertyPtr spAlpha = new NiAlphaProperty;
        spAlpha->SetAlphaBlending(true);
        sp->AttachProperty(spAlpha);
        NiZBufferPropertyPtr spZ = new NiZBufferProperty;
        spZ->SetZBufferWrite(false);
        sp->AttachProperty(spZ);
    }
    if (pcTechnique)
    {
        sp->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(pcTechnique));
    }
    sp->UpdateProperties();
    sp->Update(0.0f);
    return sp;
}

size_t CountColour(const std::vector<uint8_t>& kPixels, uint8_t r, uint8_t g, uint8_t b)
{
    size_t uiCount = 0;
    for (size_t ui = 0; ui + 3 < kPixels.size(); ui += 4)
    {
        uiCount += kPixels[ui] == r && kPixels[ui + 1] == g && kPixels[ui + 2] == b ? 1 : 0;
    }
    return uiCount;
}

// A 1 x 1 texture of one colour.
NiDynamicTexturePtr SolidTexture(uint8_t r, uint8_t g, uint8_t b)
{
    NiDynamicTexturePtr sp = NiDynamicTexture::Create(1, 1);
    int iPitch = 0;
    uint8_t* pucTexel = sp->Lock(iPitch);
    pucTexel[0] = r;
    pucTexel[1] = g;
    pucTexel[2] = b;
    pucTexel[3] = 255;
    sp->UnLock();
    return sp;
}

class GLDrawBatchingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::unique_ptr<NiGLBackend> pkBackend = NiGLBackend::CreateOffscreen(WIDTH, HEIGHT);
        ASSERT_NE(pkBackend, nullptr) << "no OpenGL 3.3 context";
        m_pkGL = pkBackend.get();
        m_pkRenderer = NiRenderer::Create(std::move(pkBackend));
        m_spCamera = TestShapes::MakeCamera(0.5f, 20.0f);
        // The build's techniques, for the draws through effect programs.
        m_kFolder = std::filesystem::temp_directory_path() / ("engine-batching-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_kFolder);
        std::string kCompiled, kErrors;
        ASSERT_TRUE(NiEffectCompiler::CompileFile(std::string(KYN_ENGINE_SHADER_FOLDER) + "/Techniques.FX",
                                                  kCompiled, kErrors))
            << kErrors;
        std::ofstream(m_kFolder / "Techniques.fxo", std::ios::binary) << kCompiled;
        ASSERT_TRUE(m_kLibrary.LoadFolder(m_kFolder.string()));
        m_pkRenderer->SetShaderLibrary(&m_kLibrary);
    }
    void TearDown() override
    {
        m_pkRenderer.reset();
        std::filesystem::remove_all(m_kFolder);
    }

    // One frame drawn by the scene with batching on or off (and the state calls that change nothing left out
    // or made): the frame's pixels, read before the frame ends (so the read itself must draw what waits) and
    // again from the presented frame.
    std::vector<uint8_t> Frame(bool bBatching, const std::function<void(NiRenderer&)>& kScene,
                               bool bStateSkipping = true)
    {
        NiRenderer& r = *m_pkRenderer;
        m_pkGL->SetDrawBatching(bBatching);
        m_pkGL->SetStateSkipping(bStateSkipping);
        std::vector<uint8_t> kPixels, kPresented;
        if (!r.BeginFrame())
        {
            return kPixels;
        }
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(m_spCamera);
        kScene(r);
        r.ReadPixels(nullptr, kPixels);
        r.EndFrame();
        r.DisplayFrame();
        r.ReadFrontBuffer(kPresented);
        EXPECT_EQ(kPixels, kPresented);
        return kPixels;
    }

    void ExpectSamePictures(const std::function<void(NiRenderer&)>& kScene)
    {
        const std::vector<uint8_t> kWhole = Frame(false, kScene, false);
        const std::vector<uint8_t> kSingle = Frame(false, kScene);
        const std::vector<uint8_t> kBatched = Frame(true, kScene);
        ASSERT_EQ(kWhole.size(), static_cast<size_t>(WIDTH) * HEIGHT * 4);
        EXPECT_TRUE(kWhole == kSingle) << "the picture without the state calls that change nothing differs";
        EXPECT_TRUE(kWhole == kBatched) << "the batched picture differs from the single draws'";
    }

    std::filesystem::path m_kFolder;
    NiShaderLibrary m_kLibrary;
    NiGLBackend* m_pkGL = nullptr;
    std::unique_ptr<NiRenderer> m_pkRenderer;
    NiCameraPtr m_spCamera;
};

TEST_F(GLDrawBatchingTest, OpaqueMeshesOfTwoColoursInterleavedShowAsDrawnOneByOne)
{
    // Two colours of one mesh alternating, at depths that hide some behind others, lit by one light and
    // through an effect technique as well as the built-in program.
    std::vector<NiTriShapePtr> kSquares;
    NiNodePtr spLit = new NiNode;
    NiDirectionalLightPtr spLight = new NiDirectionalLight;
    spLight->SetDiffuseColor(NiColor(0.5f, 0.5f, 0.5f));
    spLight->SetAmbientColor(NiColor(0.25f, 0.25f, 0.25f));
    spLit->AttachEffect(spLight);
    for (int i = 0; i < 24; ++i)
    {
        const NiColor kColour = i % 2 ? NiColor(1.0f, 0.0f, 0.0f) : NiColor(0.0f, 0.0f, 1.0f);
        const NiPoint3 kAt(2.0f + 0.37f * static_cast<float>(i % 5), -1.2f + 0.21f * static_cast<float>(i % 12),
                           -0.9f + 0.17f * static_cast<float>(i % 11));
        NiTriShapePtr sp =
            MakeSquareAt(0.6f, kAt, kColour, 1.0f, i % 3 == 0 ? nullptr : "Technique_Basic_Lighting_VertColor");
        if (i % 4 == 0)
        {
            spLit->AttachChild(sp);
        }
        kSquares.push_back(sp);
    }
    spLit->UpdateProperties();
    spLit->UpdateEffects();
    spLit->Update(0.0f);
    ExpectSamePictures(
        [&](NiRenderer& r)
        {
            for (const NiTriShapePtr& sp : kSquares)
            {
                r.RenderImmediate(sp);
            }
        });
    const std::vector<uint8_t> kPicture = Frame(true,
                                                [&](NiRenderer& r)
                                                {
                                                    for (const NiTriShapePtr& sp : kSquares)
                                                    {
                                                        r.RenderImmediate(sp);
                                                    }
                                                });
    EXPECT_GT(CountColour(kPicture, 255, 0, 0), 0u);
    EXPECT_GT(CountColour(kPicture, 0, 0, 255), 0u);
}

// Draws of one state, one by one, set their program, switches, textures and uniforms once: only what changes
// from draw to draw (the world placement) goes to GL again, in the built-in program and an effect's.
TEST_F(GLDrawBatchingTest, DrawsOfOneStateSetWhatTheyShareOnce)
{
    NiDynamicTexturePtr spTexture = SolidTexture(0, 255, 0);
    NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
    spTexturing->SetBaseTexture(spTexture);
    for (const char* pcTechnique : {static_cast<const char*>(nullptr), "Technique_Basic_Lighting_VertColor"})
    {
        std::vector<NiTriShapePtr> kSquares;
        for (int i = 0; i < 16; ++i)
        {
            const NiPoint3 kAt(3.0f, -1.0f + 0.13f * static_cast<float>(i),
                               -0.8f + 0.1f * static_cast<float>(i));
            NiTriShapePtr sp = MakeSquareAt(0.5f, kAt, NiColor(1.0f, 1.0f, 1.0f), 1.0f, pcTechnique);
            sp->AttachProperty(spTexturing);
            sp->UpdateProperties();
            kSquares.push_back(sp);
        }
        const auto Scene = [&](NiRenderer& r)
        {
            for (const NiTriShapePtr& sp : kSquares)
            {
                r.RenderImmediate(sp);
            }
        };
        uint64_t auiCalls[2] = {};
        for (const bool bSkipping : {false, true})
        {
            const uint64_t uiBefore = m_pkGL->GetStateChanges();
            EXPECT_GT(CountColour(Frame(false, Scene, bSkipping), 0, 255, 0), 0u) << "the squares show";
            auiCalls[bSkipping ? 1 : 0] = m_pkGL->GetStateChanges() - uiBefore;
        }
        const char* pcWhat = pcTechnique ? pcTechnique : "the built-in program";
        EXPECT_GT(auiCalls[0], 16u * 20u) << pcWhat << ": each draw sets its whole state";
        EXPECT_LT(auiCalls[1] * 4, auiCalls[0]) << pcWhat << ": what the draws share is set once";
    }
}

// The camera set again as it was leaves the waiting draws waiting; set again after it moved, what waits is
// drawn as the old placement saw it and what follows as the new one sees it.
TEST_F(GLDrawBatchingTest, ACameraMovedBetweenDrawsShowsEachDrawAsItsCameraSaw)
{
    NiTriShapePtr spRed = MakeSquareAt(0.6f, NiPoint3(3.0f, 0.0f, 0.0f), NiColor(1.0f, 0.0f, 0.0f));
    NiTriShapePtr spRedToo = MakeSquareAt(0.6f, NiPoint3(3.0f, 0.5f, 0.0f), NiColor(1.0f, 0.0f, 0.0f));
    NiTriShapePtr spBlue = MakeSquareAt(0.6f, NiPoint3(3.0f, 0.0f, 0.0f), NiColor(0.0f, 0.0f, 1.0f));
    const auto kScene = [&](NiRenderer& r)
    {
        r.RenderImmediate(spRed);
        r.SetCameraData(m_spCamera);
        r.RenderImmediate(spRedToo);
        m_spCamera->SetTranslate(NiPoint3(0.0f, 0.0f, 1.5f));
        m_spCamera->Update(0.0f);
        r.SetCameraData(m_spCamera);
        r.RenderImmediate(spBlue);
        m_spCamera->SetTranslate(NiPoint3::ZERO);
        m_spCamera->Update(0.0f);
    };
    ExpectSamePictures(kScene);
    for (const bool bBatching : {false, true})
    {
        SCOPED_TRACE(bBatching ? "batched" : "one by one");
        const std::vector<uint8_t> kPicture = Frame(bBatching, kScene);
        ASSERT_EQ(kPicture.size(), static_cast<size_t>(WIDTH) * HEIGHT * 4);
        const uint8_t* pucCentre = &kPicture[(static_cast<size_t>(HEIGHT / 2) * WIDTH + WIDTH / 2) * 4];
        EXPECT_EQ(pucCentre[0], 255) << "the square drawn before the move stays in the middle";
        EXPECT_EQ(pucCentre[2], 0);
        EXPECT_GT(CountColour(kPicture, 0, 0, 255), 0u) << "the square drawn after the move shows beside it";
    }
}

TEST_F(GLDrawBatchingTest, TranslucentMeshesBlendInTheOrderTheyCame)
{
    // Overlapping translucent squares of one mesh and two colours, each blended over the ones before it,
    // between opaque ones: the order of every blend shows in the picture.
    std::vector<NiTriShapePtr> kSquares;
    for (int i = 0; i < 12; ++i)
    {
        const bool bOpaque = i % 5 == 4;
        const NiColor kColour = i % 3 == 0 ? NiColor(1.0f, 1.0f, 0.0f) : NiColor(0.0f, 1.0f, 1.0f);
        kSquares.push_back(MakeSquareAt(1.2f, NiPoint3(4.0f - 0.1f * static_cast<float>(i),
                                                       -0.6f + 0.1f * static_cast<float>(i), 0.0f),
                                        kColour, bOpaque ? 1.0f : 0.5f));
    }
    ExpectSamePictures(
        [&](NiRenderer& r)
        {
            for (const NiTriShapePtr& sp : kSquares)
            {
                r.RenderImmediate(sp);
            }
        });
}

TEST_F(GLDrawBatchingTest, AMeshOrTextureChangedBetweenDrawsShowsAsItWasAtEachDraw)
{
    NiDynamicTexturePtr spTexture = NiDynamicTexture::Create(1, 1);
    auto Paint = [&](uint8_t r, uint8_t g, uint8_t b)
    {
        int iPitch = 0;
        uint8_t* pucTexel = spTexture->Lock(iPitch);
        pucTexel[0] = r;
        pucTexel[1] = g;
        pucTexel[2] = b;
        pucTexel[3] = 255;
        spTexture->UnLock();
    };
    NiTriShapePtr spTextured = MakeSquareAt(0.8f, NiPoint3(3.0f, -1.0f, 0.0f), NiColor(1.0f, 1.0f, 1.0f));
    spTextured->AttachProperty(new NiTexturingProperty(spTexture));
    spTextured->UpdateProperties();
    NiTriShapePtr spMoving = MakeSquareAt(0.8f, NiPoint3(3.0f, 1.0f, 0.0f), NiColor(0.0f, 1.0f, 0.0f));
    NiPoint3* pkVertices = spMoving->GetModelData()->GetVertices();
    const std::vector<NiPoint3> kShape(pkVertices, pkVertices + 4);
    auto Scene = [&](NiRenderer& r)
    {
        // The textured square red, then, moved, green; the other square drawn, squeezed, then drawn again.
        Paint(255, 0, 0);
        spTextured->SetTranslate(3.0f, -1.0f, 0.5f);
        spTextured->Update(0.0f);
        r.RenderImmediate(spTextured);
        Paint(0, 255, 0);
        spTextured->SetTranslate(3.0f, -1.0f, -0.5f);
        spTextured->Update(0.0f);
        r.RenderImmediate(spTextured);
        std::copy(kShape.begin(), kShape.end(), pkVertices);
        spMoving->SetTranslate(3.0f, 1.0f, 0.5f);
        spMoving->Update(0.0f);
        r.RenderImmediate(spMoving);
        for (int i = 0; i < 4; ++i)
        {
            pkVertices[i].y *= 0.25f;
        }
        spMoving->SetTranslate(3.0f, 1.0f, -0.5f);
        spMoving->Update(0.0f);
        r.RenderImmediate(spMoving);
    };
    ExpectSamePictures(Scene);
    const std::vector<uint8_t> kPicture = Frame(true, Scene);
    EXPECT_GT(CountColour(kPicture, 255, 0, 0), 0u);
    // Green comes from the repainted texture and from both shapes of the other square.
    EXPECT_GT(CountColour(kPicture, 0, 255, 0), 0u);
}
// One technique drawn with and without a texture, alpha tested in and out, fogged and not, lit and unlit, and
// the terrain's with one layer and two, in one frame and then in the opposite order: each draw shows its own
// state, whichever program came before.
TEST_F(GLDrawBatchingTest, AnEffectPassFollowsEachDrawsTexturesAlphaTestFogAndLights)
{
    auto SquareZ = [](size_t ui) { return -1.75f + 0.5f * static_cast<float>(ui); };
    NiDynamicTexturePtr spRed = SolidTexture(255, 0, 0);
    NiDynamicTexturePtr spGreen = SolidTexture(0, 255, 0);
    NiDynamicTexturePtr spBlendToSecond = SolidTexture(255, 0, 0);
    struct Case
    {
        const char* pcName;
        std::function<void(NiTriShape&)> kState;
        std::array<uint8_t, 3> kColour;
        const char* pcTechnique = "Technique_Basic_Lighting_VertColor";
    };
    // The terrain's layers: shader map 0 the ground, map 1 the layer blended over it by map 4's red.
    auto Layers = [&](bool bSecondLayer)
    {
        return [&, bSecondLayer](NiTriShape& k)
        {
            NiTexturingPropertyPtr sp = new NiTexturingProperty;
            sp->SetShaderMap(0, std::make_unique<NiTexturingProperty::Map>(spRed));
            if (bSecondLayer)
            {
                sp->SetShaderMap(1, std::make_unique<NiTexturingProperty::Map>(spGreen));
                sp->SetShaderMap(4, std::make_unique<NiTexturingProperty::Map>(spBlendToSecond));
            }
            k.AttachProperty(sp);
        };
    };
    NiNodePtr spLit = new NiNode;
    NiDirectionalLightPtr spLight = new NiDirectionalLight;
    spLight->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
    spLight->SetAmbientColor(NiColor(0.5f, 0.5f, 0.5f));
    spLit->AttachEffect(spLight);
    const std::vector<Case> kCases = {
        {"plain white", [](NiTriShape&) {}, {255, 255, 255}},
        {"textured red", [&](NiTriShape& k) { k.AttachProperty(new NiTexturingProperty(spRed)); }, {255, 0, 0}},
        {"alpha tested out",
         [](NiTriShape& k)
         {
             NiAlphaPropertyPtr sp = new NiAlphaProperty;
             sp->SetAlphaTesting(true);
             sp->SetTestMode(NiAlphaProperty::TEST_GREATER);
             sp->SetTestRef(255);
             k.AttachProperty(sp);
         },
         {0, 0, 0}},
        {"fogged blue",
         [](NiTriShape& k)
         {
             NiFogPropertyPtr sp = new NiFogProperty;
             sp->SetFog(true);
             sp->SetFogColor(NiColor(0.0f, 0.0f, 1.0f));
             sp->SetDepth(0.01f);
             k.AttachProperty(sp);
         },
         {0, 0, 255}},
        {"lit by half ambient", [&](NiTriShape& k) { spLit->AttachChild(&k); }, {128, 128, 128}},
        {"terrain of one layer", Layers(false), {255, 0, 0}, "Technique_TerrainTiledDetail2_noDiffuseMap"},
        {"terrain of two layers", Layers(true), {0, 255, 0}, "Technique_TerrainTiledDetail2_noDiffuseMap"},
    };
    // Each case a square of its own across the view (the camera's right is +z).
    std::vector<NiTriShapePtr> kSquares;
    for (size_t ui = 0; ui < kCases.size(); ++ui)
    {
        NiTriShapePtr sp = MakeSquareAt(0.45f, NiPoint3(2.0f, 0.0f, SquareZ(ui)), NiColor(1.0f, 1.0f, 1.0f), 1.0f,
                                        kCases[ui].pcTechnique);
        kCases[ui].kState(*sp);
        sp->UpdateProperties();
        kSquares.push_back(sp);
    }
    spLit->UpdateProperties();
    spLit->UpdateEffects();
    spLit->Update(0.0f);
    for (const bool bBackwards : {false, true})
    {
        const std::vector<uint8_t> kPixels = Frame(true,
                                                   [&](NiRenderer& r)
                                                   {
                                                       for (size_t ui = 0; ui < kSquares.size(); ++ui)
                                                       {
                                                           r.RenderImmediate(
                                                               kSquares[bBackwards ? kSquares.size() - 1 - ui : ui]);
                                                       }
                                                   });
        ASSERT_EQ(kPixels.size(), static_cast<size_t>(WIDTH) * HEIGHT * 4);
        for (size_t ui = 0; ui < kCases.size(); ++ui)
        {
            // The square's centre: with a 90 degree view, z at x = 2 lands at (0.5 + z / 4) of the width.
            const auto uiX = static_cast<unsigned int>((0.5f + SquareZ(ui) / 4.0f) * WIDTH);
            const uint8_t* pucPixel = &kPixels[(static_cast<size_t>(HEIGHT / 2) * WIDTH + uiX) * 4];
            for (int c = 0; c < 3; ++c)
            {
                EXPECT_NEAR(pucPixel[c], kCases[ui].kColour[c], 2)
                    << "got " << int(pucPixel[0]) << " " << int(pucPixel[1]) << " " << int(pucPixel[2]) << ": "
                    << kCases[ui].pcName << (bBackwards ? " (backwards)" : "") << ", channel " << c;
            }
        }
    }
}
} // namespace
