/*
 * Compiles the build's effect sources into a library and checks that library against the engine's
 * technique table: names, passes, programs and render states, and then what the techniques draw.
 * The fixture compiles and loads before each test and offers helpers that draw either one square
 * per listed technique or a single square whose centre pixel is read back. Some tests stay with
 * the library's data or a recording backend; the others need an OpenGL 3.3 context and read pixels
 * from a 16 x 16 frame.
 */
#include "TestShapes.h"

#include "kynutil/KynLogger.h"
#include "platform/engine/NiEffectCompiler.h"
#include "platform/engine/NiGLBackend.h"
#include "platform/engine/NiPixelData.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiSourceTexture.h"
#include "platform/engine/NiTechniqueTable.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Keeps the engine's error lines so that a program that fails to build under GL (and would silently fall
// back to the built-in one) shows up.
class ErrorLines : public KynLogger::Reporter
{
public:
    ErrorLines() : Reporter(4) {}
    bool Log(const char16_t* pcText, int32_t) override
    {
        std::lock_guard<std::mutex> kLock(s_kLock);
        // Each 16-bit unit is narrowed to one char. ASCII text comes through unchanged, which is
        // enough to show a line in a failed comparison; other characters do not.
        s_kLines.emplace_back(pcText, pcText + std::char_traits<char16_t>::length(pcText));
        return true;
    }
    static std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> kLock(s_kLock);
        // Hands the collected lines over and leaves the list empty in one step under the lock, so
        // no line is lost or returned twice.
        return std::exchange(s_kLines, {});
    }
    static void Install()
    {
        // The logger is given the reporter to own and nothing here removes it, so it is added once
        // per process; a second one would store a line twice. Take then drops what was logged
        // earlier, so a test sees just the lines that follow its own Install.
        static std::once_flag s_kOnce;
        std::call_once(s_kOnce, [] { GetKynLogger().AddReporter(std::make_unique<ErrorLines>()); });
        Take();
    }

private:
    static inline std::mutex s_kLock;
    static inline std::vector<std::string> s_kLines;
};

// The build's generated effect sources precompiled into a fresh folder and loaded into a library.
class GeneratedTechniques : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name go into the path, so that tests running at the same
        // time in separate processes do not delete or load each other's files.
        m_kOut =
            fs::temp_directory_path() / ("engine-techniques-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run with the same process id would otherwise add its files
        // to what is loaded.
        fs::remove_all(m_kOut);
        fs::create_directories(m_kOut);
        std::string kCompiled, kErrors;
        ASSERT_TRUE(NiEffectCompiler::CompileFile(std::string(KYN_ENGINE_SHADER_FOLDER) + "/Techniques.FX",
                                                  kCompiled, kErrors))
            << kErrors;
        // The stream is a temporary, destroyed at the end of the statement, so the file is written
        // out and closed before LoadFolder reads it.
        std::ofstream(m_kOut / "Techniques.fxo", std::ios::binary) << kCompiled;
        ASSERT_TRUE(m_kLibrary.LoadFolder(m_kOut.string()));
    }
    void TearDown() override { fs::remove_all(m_kOut); }

    // Draws a square once with every listed technique, in list order; the squares stay alive for the trace.
    void DrawEveryTechnique(NiRenderer& r)
    {
        r.SetShaderLibrary(&m_kLibrary);
        NiCameraPtr spCamera = TestShapes::MakeCamera(0.5f, 10.0f);
        ASSERT_TRUE(r.BeginFrame());
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(spCamera);
        // A white base map, so that the screen passes, which show nothing but what their maps hold, draw too.
        NiPixelData* pkWhite = new NiPixelData(1, 1);
        std::fill(pkWhite->GetPixels(), pkWhite->GetPixels() + 4, uint8_t{255});
        NiSourceTexturePtr spWhite = NiSourceTexture::Create(pkWhite);
        for (const NiTechniqueTable::Entry& k : NiTechniqueTable::GetEntries())
        {
            NiTriShapePtr spSquare = TestShapes::MakeSquare(k.m_pcName, 2.0f);
            spSquare->SetTranslate(1, 0, 0);
            spSquare->AttachProperty(new NiTexturingProperty(spWhite));
            spSquare->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(k.m_pcName));
            // The attached property and the new translation reach the square's property state and
            // world transform through these two calls, so they come before the draw.
            spSquare->UpdateProperties();
            spSquare->Update(0.0f);
            r.RenderImmediate(spSquare);
            m_kSquares.push_back(spSquare);
        }
        r.EndFrame();
        r.DisplayFrame();
    }

    // A GL renderer of 16 x 16 pixels drawing with the library, or null without an OpenGL 3.3 context.
    std::unique_ptr<NiRenderer> MakeGLRenderer()
    {
        std::unique_ptr<NiGLBackend> pkBackend = NiGLBackend::CreateOffscreen(16, 16);
        if (!pkBackend)
        {
            return nullptr;
        }
        std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::move(pkBackend));
        // The renderer is given the library's address. The library is a member of the fixture and
        // so outlives a renderer held by the test body.
        pkRenderer->SetShaderLibrary(&m_kLibrary);
        return pkRenderer;
    }

    // A side-2 square one unit ahead of the camera, filling the view, drawn with the technique over the
    // group's states (when one is given) in one frame; the frame's centre pixel, or nothing when the frame
    // failed.
    static std::optional<std::array<int, 3>> DrawSquareCentre(NiRenderer& r, const char* pcTechnique,
                                                                NiTexturingProperty* pkTexturing = nullptr,
                                                                const NiRenderStateGroup* pkGroup = nullptr)
    {
        NiTriShapePtr spSquare = TestShapes::MakeSquare("square", 2.0f);
        spSquare->SetTranslate(1, 0, 0);
        if (pkTexturing)
        {
            spSquare->AttachProperty(pkTexturing);
        }
        spSquare->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create(pcTechnique));
        spSquare->UpdateProperties();
        spSquare->Update(0.0f);
        NiCameraPtr spCamera = TestShapes::MakeCamera(0.5f, 10.0f);
        // The function returns a value, so the ASSERT macros, which return nothing, cannot be used
        // here. A failure comes back as an empty optional instead, and the callers assert on it.
        if (!r.BeginFrame())
        {
            return std::nullopt;
        }
        r.BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        r.SetCameraData(spCamera);
        if (pkGroup)
        {
            r.ApplyRenderStateGroup(pkGroup);
        }
        r.RenderImmediate(spSquare);
        r.EndFrame();
        std::vector<uint8_t> kPixels;
        const bool bRead = r.ReadPixels(nullptr, kPixels);
        r.DisplayFrame();
        // Four bytes per pixel make 16 * 16 * 4 = 1024 bytes; a shorter read is turned down before
        // the centre is indexed.
        if (!bRead || kPixels.size() < 16u * 16u * 4u)
        {
            return std::nullopt;
        }
        // Row 8, column 8: (8 * 16 + 8) * 4 = 544, the first byte of the centre pixel, with red,
        // green and blue in that order. Its alpha is left out of the result.
        const uint8_t* p = &kPixels[(8 * 16 + 8) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    }

    fs::path m_kOut;
    NiShaderLibrary m_kLibrary;
    std::vector<NiTriShapePtr> m_kSquares;
};
} // namespace

TEST_F(GeneratedTechniques, EveryListedTechniqueIsInTheLibrary)
{
    const auto& kEntries = NiTechniqueTable::GetEntries();
    // The library finds techniques by name, so two entries of one name would leave it with fewer
    // techniques than the table has entries.
    EXPECT_EQ(m_kLibrary.GetTechniqueCount(), kEntries.size()) << "a name is listed twice";
    for (const NiTechniqueTable::Entry& k : kEntries)
    {
        const NiEffect::Technique* pkTechnique = m_kLibrary.GetTechnique(k.m_pcName);
        ASSERT_NE(pkTechnique, nullptr) << k.m_pcName;
        // The tests below take m_kPasses[0] for the whole technique, which holds only while each
        // has a single pass.
        ASSERT_EQ(pkTechnique->m_kPasses.size(), 1u) << k.m_pcName;
        const NiEffect::Pass& kPass = pkTechnique->m_kPasses[0];
        EXPECT_EQ(kPass.m_kFragment, k.m_pcFragment) << k.m_pcName;
        EXPECT_EQ(kPass.m_kVertex, k.m_pcVertex) << k.m_pcName;
        EXPECT_NE(m_kLibrary.GetProgram(kPass, true), nullptr) << k.m_pcName;
        EXPECT_NE(m_kLibrary.GetProgram(kPass, false), nullptr) << k.m_pcName;
    }
    EXPECT_EQ(NiTechniqueTable::Find("Technique_basic_nolighting"), nullptr) << "names match exactly";
    EXPECT_EQ(m_kLibrary.GetTechnique("Technique_basic_nolighting"), nullptr);
}

TEST_F(GeneratedTechniques, NamesTheGameAsksForCarryTheirState)
{
    // What a named technique should leave in the render state. m_ucDestBlend is compared only
    // where m_bBlend is true, so its 0 in the rows without blending carries no meaning, while the
    // 0 in the TwoLayersAdded row is a real expectation.
    struct Case
    {
        const char* m_pcName;
        bool m_bBlend;
        unsigned char m_ucDestBlend;
        bool m_bAlphaTest;
        bool m_bZWrite;
    };
    const Case akCases[] = {
        {"Technique_Basic_Lighting_VertColor", false, 0, false, true},
        {"Technique_Basic_NoLighting_VertColor_NoTexture_Skinned", false, 0, false, true},
        {"Technique_AlphaAsAlpha_NoLighting_VertColor_AlphaBlend_NoTexture", true, 7, false, false},
        {"Technique_AlphaAsAlpha_NoLighting_VertColor_AlphaTest", false, 0, true, true},
        {"Technique_AlphaAsAlpha_Lighting_VertColor_Shadowed", false, 0, true, true},
        {"TwoLayersAdded_NoLighting_VertColor_UVScrolling", true, 0, false, false},
        {"Technique_Ocean_Distort_2Layers", true, 7, false, false},
        {"Technique_TerrainTiledDetail4_noDiffuseMap_Low", false, 0, false, true},
        {"Technique_GrayBubble_ObjectFrontFacesStencil", false, 0, false, false},
    };
    for (const Case& c : akCases)
    {
        SCOPED_TRACE(c.m_pcName);
        ASSERT_NE(NiTechniqueTable::Find(c.m_pcName), nullptr);
        const NiEffect::Technique* pkTechnique = m_kLibrary.GetTechnique(c.m_pcName);
        ASSERT_NE(pkTechnique, nullptr);
        NiRenderState kState;
        // The pass is laid over a default NiRenderState, so a field the pass does not set shows
        // the default, and the expected values cover the two together.
        NiEffect::ApplyPassState(pkTechnique->m_kPasses[0], kState);
        EXPECT_EQ(kState.m_bAlphaBlend, c.m_bBlend);
        if (c.m_bBlend)
        {
            EXPECT_EQ(kState.m_ucDestBlend, c.m_ucDestBlend);
        }
        EXPECT_EQ(kState.m_bAlphaTest, c.m_bAlphaTest);
        EXPECT_EQ(kState.m_bZWrite, c.m_bZWrite);
    }
}

// The particle techniques leave blending, the alpha test and depth writes to the quad buffers' properties;
// the overlay alone turns the depth test off.
TEST_F(GeneratedTechniques, ParticlePassesLeaveTheirBlendsToTheBuffers)
{
    for (const char* pcName : {"Technique_Particle_FX_Basic", "Technique_Particle_FX_Overlay"})
    {
        SCOPED_TRACE(pcName);
        const NiEffect::Technique* pkTechnique = m_kLibrary.GetTechnique(pcName);
        ASSERT_NE(pkTechnique, nullptr);
        const NiEffect::Pass& kPass = pkTechnique->m_kPasses[0];
        EXPECT_EQ(kPass.m_kFragment, "ParticleFS");
        // m_uiSets has bits for the groups of states that the pass sets itself. With these three
        // clear, what the buffers' properties chose stays in force.
        EXPECT_EQ(kPass.m_uiSets & (NiEffect::SETS_BLEND | NiEffect::SETS_ALPHA_TEST | NiEffect::SETS_ZWRITE),
                  0u);
    }
    const NiEffect::Pass& kBasic = m_kLibrary.GetTechnique("Technique_Particle_FX_Basic")->m_kPasses[0];
    const NiEffect::Pass& kOverlay = m_kLibrary.GetTechnique("Technique_Particle_FX_Overlay")->m_kPasses[0];
    EXPECT_EQ(kBasic.m_uiSets & NiEffect::SETS_ZTEST, 0u);
    EXPECT_NE(kOverlay.m_uiSets & NiEffect::SETS_ZTEST, 0u);
    EXPECT_FALSE(kOverlay.m_kState.m_bZTest);
}

// The gray bubble's passes: the clear and the two marks write stencil only, the grey-outs colour only where
// the stencil holds 1, the ghost clears the mark under it.
TEST_F(GeneratedTechniques, GrayBubblePassesCarryTheirStencilStates)
{
    using P = NiStencilProperty;
    struct Case
    {
        const char* m_pcName;
        unsigned char m_ucColorWrite;
        bool m_bBlend, m_bZTest;
        unsigned char m_ucDrawMode, m_ucFunc;
        unsigned int m_uiRef;
        unsigned char m_ucPass;
    };
    // A front face mark adds one: a pixel that starts at 0 and is covered once holds 1 and passes
    // TEST_EQUAL against 1, while one covered twice holds 2 and does not. Its reference value
    // plays no part, since TEST_ALWAYS passes anyway and the increment does not use it. The passes
    // with ACTION_REPLACE store their reference instead: 1 to mark, 0 to clear.
    const Case akCases[] = {
        {"Technique_GrayBubble_FullscreenStencilClear", 0, false, false, P::DRAW_BOTH, P::TEST_ALWAYS, 0,
         P::ACTION_REPLACE},
        {"Technique_GrayBubble_ObjectBackFacesStencil", 0, false, true, P::DRAW_CW, P::TEST_ALWAYS, 1,
         P::ACTION_REPLACE},
        {"Technique_GrayBubble_BackFacesGrayOut", 15, true, false, P::DRAW_BOTH, P::TEST_EQUAL, 1,
         P::ACTION_KEEP},
        {"Technique_GrayBubble_ObjectFrontFacesStencil", 0, false, true, P::DRAW_CCW, P::TEST_ALWAYS, 0,
         P::ACTION_INCREMENT},
        {"Technique_GrayBubble_FrontFacesGrayOut", 15, true, false, P::DRAW_BOTH, P::TEST_EQUAL, 1,
         P::ACTION_KEEP},
        {"Technique_GrayBubble_Ghost", 15, true, true, P::DRAW_CCW_OR_BOTH, P::TEST_ALWAYS, 0,
         P::ACTION_REPLACE},
    };
    for (const Case& c : akCases)
    {
        SCOPED_TRACE(c.m_pcName);
        const NiEffect::Technique* pkTechnique = m_kLibrary.GetTechnique(c.m_pcName);
        ASSERT_NE(pkTechnique, nullptr);
        NiRenderState s;
        NiEffect::ApplyPassState(pkTechnique->m_kPasses[0], s);
        EXPECT_TRUE(s.m_bStencil);
        EXPECT_EQ(s.m_ucColorWrite, c.m_ucColorWrite);
        EXPECT_EQ(s.m_bAlphaBlend, c.m_bBlend);
        EXPECT_EQ(s.m_bZTest, c.m_bZTest);
        EXPECT_FALSE(s.m_bZWrite);
        EXPECT_EQ(s.m_ucDrawMode, c.m_ucDrawMode);
        EXPECT_EQ(s.m_ucStencilFunc, c.m_ucFunc);
        EXPECT_EQ(s.m_uiStencilRef, c.m_uiRef);
        EXPECT_EQ(s.m_ucStencilPass, c.m_ucPass);
        // Stencil values are left alone where the stencil or the depth test fails, so the action
        // in m_ucStencilPass runs only where both let the pixel through.
        EXPECT_EQ(s.m_ucStencilFail, P::ACTION_KEEP);
        EXPECT_EQ(s.m_ucStencilZFail, P::ACTION_KEEP);
        EXPECT_EQ(s.m_ucStencilFaces, NiRenderState::STENCIL_FACES_BOTH);
    }
}

TEST_F(GeneratedTechniques, RecordingBackendDrawsEveryTechniqueByName)
{
    auto pkBackend = std::make_unique<NiRecordingBackend>();
    // Taken before the move, since the unique_ptr is empty afterwards. The renderer owns the
    // backend from then on, so this pointer is good while pkRenderer lives.
    NiRecordingBackend* pkRecorder = pkBackend.get();
    std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::move(pkBackend));
    DrawEveryTechnique(*pkRenderer);
    const auto& kEntries = NiTechniqueTable::GetEntries();
    auto kDraws = pkRecorder->GetDraws();
    // DrawEveryTechnique draws one square per entry in table order, so draw i belongs to entry i.
    // The sizes are asserted first to keep that indexing within both lists.
    ASSERT_EQ(kDraws.size(), kEntries.size());
    for (size_t i = 0; i < kEntries.size(); ++i)
    {
        EXPECT_STREQ(kDraws[i]->m_pcTechnique, kEntries[i].m_pcName);
        NiRenderState kExpected;
        NiEffect::ApplyPassState(m_kLibrary.GetTechnique(kEntries[i].m_pcName)->m_kPasses[0], kExpected);
        EXPECT_EQ(kDraws[i]->m_kState.m_bAlphaBlend, kExpected.m_bAlphaBlend) << kEntries[i].m_pcName;
        EXPECT_EQ(kDraws[i]->m_kState.m_bZWrite, kExpected.m_bZWrite) << kEntries[i].m_pcName;
    }
}

TEST_F(GeneratedTechniques, EveryProgramBuildsUnderGL)
{
    std::unique_ptr<NiGLBackend> pkBackend = NiGLBackend::CreateOffscreen(16, 16);
    ASSERT_NE(pkBackend, nullptr) << "no OpenGL 3.3 context";
    std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::move(pkBackend));
    // Installed before the draws, so that whatever is logged while the programs are built and used
    // is caught by the Take below.
    ErrorLines::Install();
    DrawEveryTechnique(*pkRenderer);
    EXPECT_EQ(ErrorLines::Take(), std::vector<std::string>{});
    std::vector<uint8_t> kPixels;
    ASSERT_TRUE(pkRenderer->ReadPixels(nullptr, kPixels));
    ASSERT_EQ(kPixels.size(), 16u * 16u * 4u);
    const uint8_t* pCentre = &kPixels[(8 * 16 + 8) * 4];
    EXPECT_GT(pCentre[0] + pCentre[1] + pCentre[2], 0) << "the squares drew nothing";
}

TEST_F(GeneratedTechniques, DeviceFogReachesEveryFragmentProgram)
{
    std::unique_ptr<NiRenderer> pkRenderer = MakeGLRenderer();
    ASSERT_NE(pkRenderer, nullptr) << "no OpenGL 3.3 context";
    // One technique of each fragment program; the square one unit away is wholly in fog that ends at 0.5.
    const char* apcTechniques[] = {
        "Technique_AlphaAsAlpha_UVScrolling_SimpleV", "Technique_Basic_Lighting_VertColor_NoTexture",
        "Technique_AlphaAsAlpha_NoLighting", "Technique_Basic_Material_NoLighting_NoTexture"};
    using G = NiRenderStateGroup;
    NiRenderStateGroupPtr spFog = new G;
    spFog->SetRenderState(G::RS_FOGVERTEXMODE, G::FOG_LINEAR);
    // The colour is laid out as alpha, red, green and blue from the top byte down, so this is
    // opaque blue and comes back from the frame as 0, 0, 255.
    spFog->SetRenderState(G::RS_FOGCOLOR, 0xFF0000FFu);
    spFog->SetRenderState(G::RS_FOGSTART, G::FloatBits(0.0f));
    // Linear fog leaves (end - distance) / (end - start) of the surface colour: (0.5 - 1) / 0.5 is
    // -1, clamped to 0, so the pixel is pure fog colour.
    spFog->SetRenderState(G::RS_FOGEND, G::FloatBits(0.5f));
    for (const char* pcTechnique : apcTechniques)
    {
        // Drawn with the fog off as well, to show that the blue comes from the fog and not from
        // the technique itself.
        for (unsigned int uiFog : {1u, 0u})
        {
            spFog->SetRenderState(G::RS_FOGENABLE, uiFog);
            const std::optional<std::array<int, 3>> p = DrawSquareCentre(*pkRenderer, pcTechnique, nullptr, spFog);
            ASSERT_TRUE(p.has_value());
            const bool bBlue = *p == std::array<int, 3>{0, 0, 255};
            EXPECT_EQ(bBlue, uiFog == 1) << pcTechnique << " fog " << uiFog << ": " << (*p)[0] << " " << (*p)[1]
                                         << " " << (*p)[2];
        }
    }
}

namespace
{
// A one-texel texture of the given RGBA.
NiSourceTexturePtr OneTexel(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    NiPixelData* pkPixels = new NiPixelData(1, 1);
    uint8_t* p = pkPixels->GetPixels();
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
    return NiSourceTexture::Create(pkPixels);
}
} // namespace

// The lit programs light by the lights attached above the geometry or, where none is, by the scene's sun and
// ambient light; the terrain's program lays its layers over one another by its blend map and shades them by
// the blend map's baked light.
TEST_F(GeneratedTechniques, TerrainLayersFollowTheBlendMapAndTheSceneLightsWhatHasNoLights)
{
    std::unique_ptr<NiRenderer> pkRenderer = MakeGLRenderer();
    ASSERT_NE(pkRenderer, nullptr) << "no OpenGL 3.3 context";
    // One drawing: the blend map's texel, if there is one, the scene's sun and ambient colours,
    // and the centre pixel expected. In the blend map, red is the share of layer 1 and alpha the
    // baked light.
    struct Case
    {
        const char* m_pcWhat;
        const char* m_pcTechnique;
        bool m_bBlendMap;
        std::array<uint8_t, 4> m_aucBlend;
        std::array<float, 3> m_afSun;
        std::array<float, 3> m_afAmbient;
        std::array<int, 3> m_aiExpected;
    };
    // The square faces the camera (normal -x); the sun travels along +x onto it.
    const Case akCases[] = {
        {"base layer where the blend map holds none of layer 1", "Technique_TerrainTiledDetail2_noDiffuseMap",
         true, {0, 0, 0, 255}, {0, 0, 0}, {0, 0, 0}, {255, 0, 0}},
        {"layer 1 where the blend map holds it all", "Technique_TerrainTiledDetail2_noDiffuseMap",
         true, {255, 0, 0, 255}, {0, 0, 0}, {0, 0, 0}, {0, 255, 0}},
        {"half of each layer, in the baked half-light", "Technique_TerrainTiledDetail2_DiffuseMap",
         true, {128, 0, 0, 128}, {0, 0, 0}, {0, 0, 0}, {64, 64, 0}},
        {"the terrain under the scene's sun and ambient light", "Technique_TerrainTiledDetail2_noDiffuseMap",
         true, {0, 0, 0, 255}, {0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f}, {191, 0, 0}},
        {"a lit object without lights under the scene's light", "Technique_Basic_Lighting_VertColor",
         false, {}, {0.5f, 0.5f, 0.5f}, {0.25f, 0.25f, 0.25f}, {191, 191, 191}},
        {"a lit object without lights or a scene light stands unlit", "Technique_Basic_Lighting_VertColor",
         false, {}, {0, 0, 0}, {0, 0, 0}, {255, 255, 255}},
    };
    const NiSourceTexturePtr spRed = OneTexel(255, 0, 0, 255);
    const NiSourceTexturePtr spGreen = OneTexel(0, 255, 0, 255);
    for (const Case& k : akCases)
    {
        const float afSun[4] = {k.m_afSun[0], k.m_afSun[1], k.m_afSun[2], 1.0f};
        const float afAmbient[4] = {k.m_afAmbient[0], k.m_afAmbient[1], k.m_afAmbient[2], 1.0f};
        const float afTravel[3] = {1.0f, 0.0f, 0.0f};
        // The constants are set on the library, which the cases share, so each case sets all
        // three, zeros included; otherwise the light of the case before would remain.
        ASSERT_TRUE(m_kLibrary.SetGlobalConstant("g_lightColor", 4, afSun));
        ASSERT_TRUE(m_kLibrary.SetGlobalConstant("g_ambientLight", 4, afAmbient));
        ASSERT_TRUE(m_kLibrary.SetGlobalConstant("g_lightVec", 3, afTravel));
        NiTexturingPropertyPtr spTexturing = new NiTexturingProperty;
        // Map 0 is the base layer in red and map 1 is layer 1 in green, so the terrain pixel's red
        // and green tell how much of each layer came through. The blend map goes in as map 4.
        spTexturing->SetShaderMap(0, std::make_unique<NiTexturingProperty::Map>(spRed));
        spTexturing->SetShaderMap(1, std::make_unique<NiTexturingProperty::Map>(spGreen));
        if (k.m_bBlendMap)
        {
            spTexturing->SetShaderMap(4, std::make_unique<NiTexturingProperty::Map>(OneTexel(
                                             k.m_aucBlend[0], k.m_aucBlend[1], k.m_aucBlend[2], k.m_aucBlend[3])));
        }
        const std::optional<std::array<int, 3>> p = DrawSquareCentre(*pkRenderer, k.m_pcTechnique, spTexturing);
        ASSERT_TRUE(p.has_value()) << k.m_pcWhat;
        for (size_t c = 0; c < 3; ++c)
        {
            // The tolerance of 2 takes up rounding. Half layers in half light give 255 * (127 /
            // 255) * (128 / 255), about 63.7, for red and about 64.3 for green, both expected as
            // 64. The sun straight on plus the ambient light gives 255 * (0.5 + 0.25) = 191.25,
            // expected as 191.
            EXPECT_NEAR((*p)[c], k.m_aiExpected[c], 2) << k.m_pcWhat << " channel " << c;
        }
    }
}
