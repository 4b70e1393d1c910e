#include "EffectTestSources.h"
#include "TestShapes.h"

#include "platform/engine/NiEffectCompiler.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A source folder and a precompiled folder below a fresh temporary folder.
class EffectFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_kRoot =
            fs::temp_directory_path() / ("engine-effects-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_kRoot);
        fs::create_directories(m_kRoot / "Shaders");
        Write("Shaders/common.FXH", EffectTestSources::COMMON_FXH);
        Write("Shaders/brick.FX", EffectTestSources::BRICK_FX);
        Write("Shaders/broken.fx", EffectTestSources::BROKEN_FX);
    }
    void TearDown() override { fs::remove_all(m_kRoot); }

    void Write(const std::string& kRel, const std::string& kText)
    {
        std::ofstream(m_kRoot / kRel, std::ios::binary | std::ios::trunc) << kText;
    }
    void Touch(const std::string& kRel, int iSecondsLater)
    {
        fs::last_write_time(m_kRoot / kRel,
                            fs::last_write_time(m_kRoot / kRel) + std::chrono::seconds(iSecondsLater));
    }
    std::set<std::string> Precompile(unsigned int* puiFailed = nullptr)
    {
        std::set<std::string> kCompiled;
        unsigned int uiFailed = 0;
        for (const auto& k : NiEffectCompiler::PrecompileFolder(Src(), Out()))
        {
            if (k.m_bCompiled)
            {
                kCompiled.insert(fs::path(k.m_kSource).filename().string());
            }
            uiFailed += k.m_bFailed ? 1u : 0u;
        }
        if (puiFailed)
        {
            *puiFailed = uiFailed;
        }
        return kCompiled;
    }
    std::string Src() const { return (m_kRoot / "Shaders").string(); }
    std::string Out() const { return (m_kRoot / "Shaders" / "precompile").string(); }

    fs::path m_kRoot;
};

using Names = std::set<std::string>;
} // namespace

TEST_F(EffectFolders, PrecompileFollowsFileTimes)
{
    unsigned int uiFailed = 0;
    EXPECT_EQ(Precompile(&uiFailed), (Names{"brick.FX"}));
    EXPECT_EQ(uiFailed, 1u);
    EXPECT_TRUE(fs::exists(fs::path(Out()) / "common.fxp"));
    EXPECT_EQ(fs::file_size(fs::path(Out()) / "common.fxp"), 0u);
    EXPECT_EQ(fs::last_write_time(fs::path(Out()) / "brick.fxo"),
              fs::last_write_time(m_kRoot / "Shaders/brick.FX"));
    // A warm start compiles nothing that is up to date (the broken one keeps failing).
    EXPECT_EQ(Precompile(), Names{});

    // Touching a source rebuilds that effect only; an output older or newer than its source is rebuilt.
    Touch("Shaders/brick.FX", 5);
    EXPECT_EQ(Precompile(), (Names{"brick.FX"}));
    Touch("Shaders/precompile/brick.fxo", 7);
    EXPECT_EQ(Precompile(), (Names{"brick.FX"}));
    Touch("Shaders/precompile/brick.fxo", -30);
    EXPECT_EQ(Precompile(), (Names{"brick.FX"}));

    // Touching an include rebuilds every effect of the folder and restamps its marker.
    Write("Shaders/good.fx", EffectTestSources::BRICK_FX);
    Precompile();
    Touch("Shaders/common.FXH", 9);
    EXPECT_EQ(Precompile(), (Names{"brick.FX", "good.fx"}));
    EXPECT_EQ(fs::last_write_time(fs::path(Out()) / "common.fxp"),
              fs::last_write_time(m_kRoot / "Shaders/common.FXH"));

    // A compile error keeps the previous output; removing the folder rebuilds everything.
    std::uintmax_t uiOldSize = fs::file_size(fs::path(Out()) / "good.fxo");
    Write("Shaders/good.fx", "technique Technique_Oops\npass vertex=Missing\n");
    Touch("Shaders/good.fx", 20);
    EXPECT_EQ(Precompile(&uiFailed), Names{});
    EXPECT_EQ(uiFailed, 2u);
    EXPECT_EQ(fs::file_size(fs::path(Out()) / "good.fxo"), uiOldSize);
    fs::remove_all(Out());
    EXPECT_EQ(Precompile(), (Names{"brick.FX"}));
}

TEST_F(EffectFolders, LibraryLoadsTechniquesAndGlobals)
{
    Precompile();
    NiShaderLibrary kLibrary;
    ASSERT_TRUE(kLibrary.LoadFolder(Out()));
    EXPECT_EQ(kLibrary.GetTechniqueCount(), 2u);
    const NiEffect::Technique* pkTwo = kLibrary.GetTechnique("Technique_TwoPass");
    ASSERT_NE(pkTwo, nullptr);
    ASSERT_EQ(pkTwo->m_kPasses.size(), 2u);
    EXPECT_EQ(kLibrary.GetTechnique("Technique_Broken"), nullptr);
    ASSERT_NE(kLibrary.GetProgram(pkTwo->m_kPasses[1], false), nullptr);

    const float afTint[4] = {1, 0.5f, 0, 1};
    EXPECT_TRUE(kLibrary.SetGlobalConstant("g_tint", 4, afTint));
    EXPECT_FALSE(kLibrary.SetGlobalConstant("g_tint", 3, afTint));
    EXPECT_FALSE(kLibrary.SetGlobalConstant("g_undeclared", 4, afTint));
    unsigned int uiCount = 0;
    ASSERT_NE(kLibrary.GetGlobalConstant("g_tint", uiCount), nullptr);
    EXPECT_EQ(uiCount, 4u);
    EXPECT_FLOAT_EQ(kLibrary.GetGlobalConstant("g_tint", uiCount)[1], 0.5f);
    unsigned int uiGeneration = kLibrary.GetGeneration();
    kLibrary.Clear();
    EXPECT_NE(kLibrary.GetGeneration(), uiGeneration);
    EXPECT_EQ(kLibrary.GetTechnique("Technique_Tint"), nullptr);
    EXPECT_FALSE(kLibrary.LoadFolder((m_kRoot / "nothing").string()));
}

TEST(EffectSource, BadStatementsAndIncludesAreRefused)
{
    struct Case
    {
        const char* pcWhat;
        const char* pcText;
    };
    const Case akCases[] = {
        {"unknown statement", "shader X\n"},
        {"include in compiled text", "include common.fxh\n"},
        {"program without end", "program A vertex\nvoid main(){}\n"},
        {"bad pass setting", "program V vertex\nend\nprogram F fragment\nend\ntechnique T\npass vertex=V "
                             "fragment=F blend=maybe\nend\n"},
        {"fragment program as vertex",
         "program F fragment\nend\ntechnique T\npass vertex=F fragment=F\nend\n"},
        {"global without g_", "global tint float4\n"},
        {"no technique", "global g_time float\n"},
    };
    for (const Case& k : akCases)
    {
        NiEffect kEffect;
        std::string kErrors;
        EXPECT_FALSE(kEffect.Parse(k.pcText, {}, kErrors)) << k.pcWhat;
        EXPECT_FALSE(kErrors.empty()) << k.pcWhat;
    }
    // Includes may not leave the folder.
    NiEffect kEffect;
    std::string kErrors;
    EXPECT_FALSE(kEffect.Parse("include ../secret.fxh\n", fs::temp_directory_path().string(), kErrors));
    EXPECT_FALSE(kEffect.Parse("include /etc/passwd\n", fs::temp_directory_path().string(), kErrors));
}

TEST(EffectSource, TechniquePassesReachTheBackendWithTheirState)
{
    NiEffect kEffect;
    std::string kErrors;
    std::string kText = std::string(EffectTestSources::COMMON_FXH) + EffectTestSources::BRICK_FX;
    kText.erase(kText.find("include common.fxh\n"), 19);
    ASSERT_TRUE(kEffect.Parse(kText, {}, kErrors)) << kErrors;
    NiShaderLibrary kLibrary;
    ASSERT_TRUE(kLibrary.LoadEffectText(kEffect.Serialize(), "brick"));

    auto pkBackend = std::make_unique<NiRecordingBackend>();
    NiRecordingBackend* pkRecorder = pkBackend.get();
    std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::move(pkBackend));
    pkRenderer->SetShaderLibrary(&kLibrary);
    NiTriShapePtr spSquare = TestShapes::MakeSquare("square");
    spSquare->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_TwoPass"));
    spSquare->UpdateProperties();
    spSquare->Update(0.0f);
    pkRenderer->BeginFrame();
    pkRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    pkRenderer->RenderImmediate(spSquare, 16);
    pkRenderer->EndFrame();
    pkRenderer->DisplayFrame();
    auto kDraws = pkRecorder->GetDraws();
    ASSERT_EQ(kDraws.size(), 2u);
    EXPECT_EQ(kDraws[0]->m_uiTechniquePass, 0u);
    EXPECT_EQ(kDraws[1]->m_uiTechniquePass, 1u);
    EXPECT_EQ(kDraws[1]->m_uiPass, 16u);
    EXPECT_FALSE(kDraws[0]->m_kState.m_bAlphaBlend);
    EXPECT_TRUE(kDraws[0]->m_kState.m_bZWrite);
    EXPECT_TRUE(kDraws[1]->m_kState.m_bAlphaBlend);
    EXPECT_FALSE(kDraws[1]->m_kState.m_bZWrite);
    EXPECT_TRUE(kDraws[1]->m_kState.m_bAlphaTest);
    EXPECT_EQ(kDraws[1]->m_kState.m_ucAlphaTestRef, 40);
    EXPECT_EQ(pkRenderer->GetDrawCount(), 1u);
}
