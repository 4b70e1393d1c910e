/*
 * Runs effect texts through the whole path from source to draw: NiEffectCompiler or
 * NiEffect::Parse reads the text, the compiled form goes into an NiShaderLibrary, and an
 * NiRenderer with a recording backend shows which passes and states arrive. The EffectFolders
 * tests work on real files and must call CompileAll before LoadFolder, since the library reads the
 * compiled folder. The EffectSource tests mostly parse strings directly and use temporary folders
 * where includes or paths matter. Refusals are checked as closely as successes, through the return
 * value and the error text.
 */
#include "EffectTestSources.h"
#include "TestShapes.h"

#include "kynutil/testing/KynLogCapture.h"
#include "platform/engine/NiEffectCompiler.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiMetricsOutput.h"
#include "platform/engine/NiRecordingBackend.h"
#include "platform/engine/NiRenderer.h"
#include "platform/engine/NiShaderLibrary.h"
#include "platform/engine/NiSingleShaderMaterial.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// A source folder and a precompiled folder below a fresh temporary folder.
class EffectFolders : public ::testing::Test
{
protected:
    // The fixture files are spelled with mixed case on purpose: brick.FX asks for "common.fxh"
    // while the file is named common.FXH. The tests expect only one failed compile, so on a
    // case-sensitive file system the include has to be found regardless of case.
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time in separate
        // folders.
        m_kRoot =
            fs::temp_directory_path() / ("engine-effects-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and a later process may get the same id,
        // so leftovers are cleared first. Removing a folder that does not exist is no error.
        fs::remove_all(m_kRoot);
        fs::create_directories(m_kRoot / "Shaders");
        Write("Shaders/common.FXH", EffectTestSources::COMMON_FXH);
        Write("Shaders/brick.FX", EffectTestSources::BRICK_FX);
        Write("Shaders/broken.fx", EffectTestSources::BROKEN_FX);
    }
    void TearDown() override { fs::remove_all(m_kRoot); }

    // kRel is relative to m_kRoot, and its folder must already exist because a stream creates
    // files but not folders. An existing file is replaced, and binary mode keeps the line ends as
    // given.
    void Write(const std::string& kRel, const std::string& kText)
    {
        std::ofstream(m_kRoot / kRel, std::ios::binary | std::ios::trunc) << kText;
    }
    // Compiles every ".FX" of the source folder into the output folder; the failures are counted.
    unsigned int CompileAll()
    {
        // The output folder lies inside the source folder, so the loop below meets it as an entry.
        // It is skipped there for not being a regular file.
        fs::create_directories(Out());
        unsigned int uiFailed = 0;
        for (const fs::directory_entry& k : fs::directory_iterator(Src()))
        {
            // Only these two spellings count as sources. The shared common.FXH has another
            // extension, so it is never compiled alone and adds nothing to the failures.
            std::string kExt = k.path().extension().string();
            if (!k.is_regular_file() || (kExt != ".FX" && kExt != ".fx"))
            {
                continue;
            }
            std::string kCompiled, kErrors;
            if (!NiEffectCompiler::CompileFile(k.path().string(), kCompiled, kErrors))
            {
                // A failed source leaves no .fxo behind, so the library never sees its techniques;
                // broken.fx ends here.
                ++uiFailed;
                continue;
            }
            // The stem drops the source extension, so brick.FX becomes brick.fxo. The stream is a
            // temporary that closes at the end of the statement, so the file is complete before a
            // library loads it.
            std::ofstream(fs::path(Out()) / (k.path().stem().string() + ".fxo"), std::ios::binary)
                << kCompiled;
        }
        return uiFailed;
    }
    std::string Src() const { return (m_kRoot / "Shaders").string(); }
    std::string Out() const { return (m_kRoot / "Shaders" / "precompile").string(); }

    // Everything below this path is deleted before and after each test, so it must stay a folder
    // of the test's own.
    fs::path m_kRoot;
};

} // namespace

TEST_F(EffectFolders, LibraryLoadsTechniquesAndGlobals)
{
    // The one failure is broken.fx. A second would mean that brick.FX did not compile, and the two
    // techniques expected below would be missing.
    EXPECT_EQ(CompileAll(), 1u);
    NiShaderLibrary kLibrary;
    ASSERT_TRUE(kLibrary.LoadFolder(Out()));
    EXPECT_EQ(kLibrary.GetTechniqueCount(), 2u);
    const NiEffect::Technique* pkTwo = kLibrary.GetTechnique("Technique_TwoPass");
    ASSERT_NE(pkTwo, nullptr);
    ASSERT_EQ(pkTwo->m_kPasses.size(), 2u);
    EXPECT_EQ(kLibrary.GetTechnique("Technique_Broken"), nullptr);
    // The pass is handed back to the library that owns its technique, which finds the program for
    // it. The size check above must stop the test first, or index 1 could lie outside the vector.
    ASSERT_NE(kLibrary.GetProgram(pkTwo->m_kPasses[1], false), nullptr);

    const float afTint[4] = {1, 0.5f, 0, 1};
    // The count has to equal the declared size: g_tint is a float4, so 4 is taken and 3 is
    // refused. A name that no loaded effect declares is refused too, rather than added.
    EXPECT_TRUE(kLibrary.SetGlobalConstant("g_tint", 4, afTint));
    EXPECT_FALSE(kLibrary.SetGlobalConstant("g_tint", 3, afTint));
    EXPECT_FALSE(kLibrary.SetGlobalConstant("g_undeclared", 4, afTint));
    unsigned int uiCount = 0;
    ASSERT_NE(kLibrary.GetGlobalConstant("g_tint", uiCount), nullptr);
    EXPECT_EQ(uiCount, 4u);
    EXPECT_FLOAT_EQ(kLibrary.GetGlobalConstant("g_tint", uiCount)[1], 0.5f);
    // The generation is how a holder of an earlier lookup can tell that the library's content has
    // changed, so Clear has to move it. The test asks only for a different number, not for a
    // particular step.
    unsigned int uiGeneration = kLibrary.GetGeneration();
    kLibrary.Clear();
    EXPECT_NE(kLibrary.GetGeneration(), uiGeneration);
    EXPECT_EQ(kLibrary.GetTechnique("Technique_Tint"), nullptr);
    EXPECT_FALSE(kLibrary.LoadFolder((m_kRoot / "nothing").string()));
}

// A material's technique is looked up once for each state of a library and follows the library through a
// clear and a load, and from one library to another.
TEST_F(EffectFolders, AMaterialsTechniqueFollowsItsLibrary)
{
    EXPECT_EQ(CompileAll(), 1u);
    NiSingleShaderMaterialPtr spTwo = NiSingleShaderMaterial::Create("Technique_TwoPass");
    NiSingleShaderMaterialPtr spNone = NiSingleShaderMaterial::Create("Technique_Broken");
    NiShaderLibrary kLibrary;
    NiShaderLibrary kEmpty;
    // Asking before the load matters: the null found here must not stick to the material once the
    // library has content.
    EXPECT_EQ(kLibrary.GetTechnique(*spTwo), nullptr) << "nothing loaded yet";
    ASSERT_TRUE(kLibrary.LoadFolder(Out()));
    const NiEffect::Technique* pkTwo = kLibrary.GetTechnique("Technique_TwoPass");
    ASSERT_NE(pkTwo, nullptr);
    // The second round asks again with nothing changed in between, so a remembered answer must
    // equal the first one. That includes a remembered null for the technique that does not exist.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(kLibrary.GetTechnique(*spTwo), pkTwo);
        EXPECT_EQ(kLibrary.GetTechnique(*spNone), nullptr);
    }
    // The same material now meets a library that has loaded nothing. An answer remembered without
    // regard to the library would wrongly return pkTwo here.
    EXPECT_EQ(kEmpty.GetTechnique(*spTwo), nullptr) << "another library";
    EXPECT_EQ(kLibrary.GetTechnique(*spTwo), pkTwo) << "back to the first";
    kLibrary.Clear();
    EXPECT_EQ(kLibrary.GetTechnique(*spTwo), nullptr) << "cleared";
    ASSERT_TRUE(kLibrary.LoadFolder(Out()));
    // The comparison uses a new lookup by name instead of pkTwo, because that pointer was taken
    // before the Clear and need not match what the second load built.
    EXPECT_EQ(kLibrary.GetTechnique(*spTwo), kLibrary.GetTechnique("Technique_TwoPass")) << "loaded again";
    // Without this check the line above would also pass if both lookups returned null.
    EXPECT_NE(kLibrary.GetTechnique(*spTwo), nullptr);
}

TEST(EffectSource, BadStatementsAndIncludesAreRefused)
{
    struct Case
    {
        const char* pcWhat;
        const char* pcText;
    };
    // Each row pairs a label for the failure message with a text that must be refused. The value
    // rows mark the limits: a float takes exactly one value and a float2 two, and each must be a
    // finite number that fits a float, so 1e99 is refused although it is well formed.
    const Case akCases[] = {
        {"unknown statement", "shader X\n"},
        {"include in compiled text", "include common.fxh\n"},
        {"program without end", "program A vertex\nvoid main(){}\n"},
        {"bad pass setting", "program V vertex\nend\nprogram F fragment\nend\ntechnique T\npass vertex=V "
                             "fragment=F blend=maybe\nend\n"},
        {"fragment program as vertex",
         "program F fragment\nend\ntechnique T\npass vertex=F fragment=F\nend\n"},
        {"global without g_", "global tint float4\n"},
        {"global with type letters only", "global gak float2[16]\n"},
        {"global array of another length", "global gakTaps float2[8]\n"},
        {"global with too many values", "global g_a float 1 2\n"},
        {"global with too few values", "global g_a float2 1\n"},
        {"global value no number", "global g_a float half\n"},
        {"global value not finite", "global g_a float nan\n"},
        {"global value out of range", "global g_a float 1e99\n"},
        {"no technique", "global g_time float\n"},
    };
    for (const Case& k : akCases)
    {
        // Each row gets a new effect and error string, so nothing declared or reported by one row
        // can help or hide the next.
        NiEffect kEffect;
        std::string kErrors;
        EXPECT_FALSE(kEffect.Parse(k.pcText, {}, kErrors)) << k.pcWhat;
        EXPECT_FALSE(kErrors.empty()) << k.pcWhat;
    }
    // Includes may not leave the folder.
    NiEffect kEffect;
    std::string kErrors;
    // Both ways out of the folder are tried: climbing with ".." and naming an absolute path.
    EXPECT_FALSE(kEffect.Parse("include ../secret.fxh\n", fs::temp_directory_path().string(), kErrors));
    EXPECT_FALSE(kEffect.Parse("include /etc/passwd\n", fs::temp_directory_path().string(), kErrors));
    // Only a file is read: a name that comes to a folder, or a NUL that would cut the path to the folder
    // itself, is refused with an error rather than read (reading a folder throws).
    char acPattern[] = "/tmp/kyn-effect-folder-XXXXXX";
    // mkdtemp creates the folder and overwrites the X characters with the name it chose, so the
    // pattern must be a writable array and holds the real path only after this call.
    ASSERT_NE(::mkdtemp(acPattern), nullptr);
    const fs::path kFolder = acPattern;
    fs::create_directories(kFolder / "sub");
    // The second string is built with its length of 12, because a constructor taking only the
    // pointer would stop at the first NUL and leave just "include ".
    for (const std::string& kText : {std::string("include sub\n"), std::string("include \0\0x\n", 12)})
    {
        // The same string is used in both rounds and by the checks above, so it is emptied to make
        // sure that a non-empty error comes from this parse.
        kErrors.clear();
        EXPECT_FALSE(kEffect.Parse(kText, kFolder.string(), kErrors)) << kText.size();
        EXPECT_FALSE(kErrors.empty());
    }
    fs::remove_all(kFolder);
}

// A folder standing where an effect's source should be is a source that does not open.
TEST(EffectSource, AFolderInASourcesPlaceIsASourceThatDoesNotOpen)
{
    char acPattern[] = "/tmp/kyn-effect-source-XXXXXX";
    ASSERT_NE(::mkdtemp(acPattern), nullptr);
    const fs::path kSource = fs::path(acPattern) / "effect.fx";
    // This makes a folder whose own name is effect.fx, so the path exists and has the right
    // extension but holds no text to read.
    fs::create_directories(kSource);
    std::string kCompiled;
    std::string kErrors;
    EXPECT_FALSE(NiEffectCompiler::CompileFile(kSource.string(), kCompiled, kErrors));
    // The whole message is compared, so a folder must be reported as a file that cannot be opened
    // and not with an error from a later step.
    EXPECT_EQ(kErrors, "cannot open " + kSource.string());
    fs::remove_all(acPattern);
}

// Includes are bounded in number and in bytes for one parse, not only in depth: eight files that each include
// the next twelve times would open 12^7 files. Past either bound the effect is refused with a log line.
TEST(EffectSource, TheIncludesOfOneParseAreBoundedInNumberAndBytes)
{
    char acPattern[] = "/tmp/kyn-effect-includes-XXXXXX";
    ASSERT_NE(::mkdtemp(acPattern), nullptr);
    const fs::path kFolder = acPattern;
    auto Write = [&kFolder](const std::string& kName, const std::string& kText)
    { std::ofstream(kFolder / kName, std::ios::binary) << kText; };
    std::string kTwelve;
    for (int i = 0; i < 12; ++i)
    {
        kTwelve += "include leaf.fxh\n";
    }
    // Writes level0 to level6, each with twelve includes of the next level. Every single file is
    // tiny and the nesting is only eight deep, so it is the total count that has to stop the
    // parse.
    for (int iLevel = 0; iLevel < 7; ++iLevel)
    {
        std::string kText;
        for (int i = 0; i < 12; ++i)
        {
            kText += "include level" + std::to_string(iLevel + 1) + ".fxh\n";
        }
        Write("level" + std::to_string(iLevel) + ".fxh", kText);
    }
    Write("level7.fxh", "// the last level\n");
    Write("leaf.fxh", "// a small include\n");
    Write("twelve.fxh", kTwelve);
    // 5 << 20 is 5,242,880, so the file has 5,242,883 bytes with the slashes and the line end. One
    // copy stays under the limit of 8,388,608 and two, at 10,485,766, go over it. As a comment it
    // adds nothing to the effect.
    Write("large.fxh", "//" + std::string(5u << 20, 'x') + "\n");
    // The smallest text with a technique, appended to each row so that the rows within the bounds
    // can parse. The program bodies are empty, which the parser accepts.
    const std::string kTechnique = "program V vertex\nend\nprogram F fragment\nend\ntechnique T\n"
                                   "pass vertex=V fragment=F\nend\n";
    struct Case
    {
        const char* pcWhat;
        std::string kIncludes;
        const char* pcRefusal;
    };
    // A null refusal means the parse must succeed. The first row opens 13 files, twelve.fxh and
    // twelve times leaf.fxh, which also shows that including the same file again is allowed. The
    // other two refusals name the bound that was passed, so the number and the byte limit are told
    // apart.
    const Case akCases[] = {
        {"twelve small includes", "include twelve.fxh\n", nullptr},
        {"one large include", "include large.fxh\n", nullptr},
        {"a tree twelve wide and eight deep", "include level0.fxh\n", "more than 256 includes"},
        {"two large includes", "include large.fxh\ninclude large.fxh\n", "more than 8388608 bytes"},
    };
    for (const Case& k : akCases)
    {
        // The log is shared by the whole process, so it is cleared for each row; otherwise the
        // count of one line below would include earlier refusals.
        KynLogCapture::Get().Clear();
        NiEffect kEffect;
        std::string kErrors;
        const bool bParsed = kEffect.Parse(k.kIncludes + kTechnique, kFolder.string(), kErrors);
        EXPECT_EQ(bParsed, k.pcRefusal == nullptr) << k.pcWhat << ": " << kErrors;
        if (k.pcRefusal != nullptr)
        {
            EXPECT_NE(kErrors.find(k.pcRefusal), std::string::npos) << k.pcWhat << ": " << kErrors;
            // The refusal happens deep inside nested includes, yet it must be logged once for the
            // parse and not once for each level it passes on the way out.
            EXPECT_EQ(KynLogCapture::Get().lines.size(), 1u) << k.pcWhat;
            EXPECT_TRUE(KynLogCapture::Get().Contains(u"effect refused", 4)) << k.pcWhat;
        }
    }
    fs::remove_all(kFolder);
}

// A line of form feeds or vertical tabs is as blank as one of spaces, and so is the space around a statement.
TEST(EffectSource, LinesOfOtherBlanksAreSkipped)
{
    NiEffect kEffect;
    std::string kErrors;
    std::string kText = std::string(EffectTestSources::COMMON_FXH) + EffectTestSources::BRICK_FX;
    // The shared text is put in front by hand, so the include line has to go. Its 19 characters
    // are "include ", "common.fxh" and the line end; if the text in BRICK_FX changes, find fails
    // and erase throws.
    kText.erase(kText.find("include common.fxh\n"), 19);
    // The first line holds a form feed, the second a space, a vertical tab and a tab, and the
    // third has a real global with such blanks before and after it. The name is looked up below
    // without them.
    ASSERT_TRUE(kEffect.Parse("\f\n \v\t\n\f\fglobal g_fBlank float\v\n" + kText, {}, kErrors)) << kErrors;
    EXPECT_EQ(kEffect.GetGlobals().count("g_fBlank"), 1u);
    // A text of blanks alone must fail only for lacking a technique. The exact comparison that
    // follows would catch an extra complaint about an unknown statement.
    EXPECT_FALSE(kEffect.Parse("\f\n", {}, kErrors));
    EXPECT_EQ(kErrors, "no technique\n");
}

TEST(EffectSource, GlobalsStartAtTheValuesTheTextGives)
{
    NiEffect kEffect;
    std::string kErrors;
    // Three kinds of start value are covered: one number, several with a negative one, and none at
    // all. The arrays are declared by name and length without values.
    ASSERT_TRUE(
        kEffect.Parse("global g_ambient float 0.5\nglobal g_dir float3 0 -1 0.25\nglobal g_tint float4\n"
                      "global gakSampleOffsets float2[16]\nglobal gakSampleWeights float4[16]\n"
                      "program V vertex\nend\nprogram F fragment\nend\ntechnique T\n"
                      "pass vertex=V fragment=F\nend\n",
                      {}, kErrors))
        << kErrors;
    // Through the compiled text, as the library loads it.
    NiShaderLibrary kLibrary;
    ASSERT_TRUE(kLibrary.LoadEffectText(kEffect.Serialize(), "globals"));
    unsigned int uiCount = 0;
    const float* pfAmbient = kLibrary.GetGlobalConstant("g_ambient", uiCount);
    // The count is asserted before the pointer is read, so an unknown or shorter global ends the
    // test instead of reading past its values.
    ASSERT_EQ(uiCount, 1u);
    EXPECT_FLOAT_EQ(pfAmbient[0], 0.5f);
    const float* pfDir = kLibrary.GetGlobalConstant("g_dir", uiCount);
    ASSERT_EQ(uiCount, 3u);
    EXPECT_EQ(std::vector<float>(pfDir, pfDir + 3), (std::vector<float>{0.0f, -1.0f, 0.25f}));
    const float* pfTint = kLibrary.GetGlobalConstant("g_tint", uiCount);
    ASSERT_EQ(uiCount, 4u);
    // A global declared without values starts at zero in every component.
    EXPECT_EQ(std::vector<float>(pfTint, pfTint + 4), std::vector<float>(4, 0.0f));
    // The tap arrays: 16 two- and four-float entries.
    ASSERT_NE(kLibrary.GetGlobalConstant("gakSampleOffsets", uiCount), nullptr);
    // Sizes are counted in floats and not in entries: 16 float2 entries give 32, and 16 float4
    // entries give 64 below.
    EXPECT_EQ(uiCount, 32u);
    ASSERT_NE(kLibrary.GetGlobalConstant("gakSampleWeights", uiCount), nullptr);
    EXPECT_EQ(uiCount, 64u);
    const std::vector<float> kWeights(64, 0.25f);
    // Setting an array takes the full count of floats. Passing 16, the number of entries, is
    // refused.
    EXPECT_TRUE(kLibrary.SetGlobalConstant("gakSampleWeights", 64, kWeights.data()));
    EXPECT_FALSE(kLibrary.SetGlobalConstant("gakSampleWeights", 16, kWeights.data()));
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
    // The raw pointer is taken before the backend moves into the renderer, which owns it from then
    // on. It may be used only while pkRenderer lives.
    NiRecordingBackend* pkRecorder = pkBackend.get();
    std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::move(pkBackend));
    // The renderer is given a plain pointer to the library. The library is declared first and
    // therefore destroyed last, so the pointer stays good for the renderer's whole life.
    pkRenderer->SetShaderLibrary(&kLibrary);
    NiTriShapePtr spSquare = TestShapes::MakeSquare("square");
    spSquare->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_TwoPass"));
    // The material, the properties and the world data are brought up to date before the frame,
    // since RenderImmediate is called directly here without a scene pass that would do it.
    spSquare->UpdateProperties();
    spSquare->Update(0.0f);
    pkRenderer->BeginFrame();
    pkRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
    // The 16 is the caller's own pass number. It must appear unchanged in m_uiPass, while
    // m_uiTechniquePass counts the passes within the technique from 0.
    pkRenderer->RenderImmediate(spSquare, 16);
    pkRenderer->EndFrame();
    pkRenderer->DisplayFrame();
    auto kDraws = pkRecorder->GetDraws();
    ASSERT_EQ(kDraws.size(), 2u);
    EXPECT_EQ(kDraws[0]->m_uiTechniquePass, 0u);
    EXPECT_EQ(kDraws[1]->m_uiTechniquePass, 1u);
    EXPECT_EQ(kDraws[1]->m_uiPass, 16u);
    // The first pass names no state, so it draws opaque and writes depth. The second says
    // blend=alpha zwrite=off alphatest=40, where the one alphatest option both turns the test on
    // and sets its reference.
    EXPECT_FALSE(kDraws[0]->m_kState.m_bAlphaBlend);
    EXPECT_TRUE(kDraws[0]->m_kState.m_bZWrite);
    EXPECT_TRUE(kDraws[1]->m_kState.m_bAlphaBlend);
    EXPECT_FALSE(kDraws[1]->m_kState.m_bZWrite);
    EXPECT_TRUE(kDraws[1]->m_kState.m_bAlphaTest);
    EXPECT_EQ(kDraws[1]->m_kState.m_ucAlphaTestRef, 40);
    // The renderer's own count goes up once for the geometry, although the backend recorded two
    // draws for its two passes.
    EXPECT_EQ(pkRenderer->GetDrawCount(), 1u);
}

namespace
{
// The engine metrics a frame reports, by name (the latest value of each).
class FrameMetrics : public NiMetricsOutput
{
public:
    // Registers itself for as long as it lives, so the destructor must remove it again or the
    // metrics layer would keep a pointer to a dead object.
    FrameMetrics() { NiMetricsLayer::AddOutputModule(this); }
    ~FrameMetrics() override { NiMetricsLayer::RemoveOutputModule(this); }
    // Assigns instead of adding up, so after a frame the map shows that frame's value and a
    // reported zero replaces an older number.
    void AddValue(const std::string& kName, float fValue) override { m_kValues[kName] = fValue; }
    void Update() override {}
    std::map<std::string, float> m_kValues;
};
} // namespace

// Each frame reports the device draws it made, one per pass of a technique, and the triangles they drew;
// the next frame starts again from none.
TEST(EffectSource, AFrameReportsItsDrawCallsAndTrianglesAsMetrics)
{
    NiEffect kEffect;
    std::string kErrors;
    std::string kText = std::string(EffectTestSources::COMMON_FXH) + EffectTestSources::BRICK_FX;
    kText.erase(kText.find("include common.fxh\n"), 19);
    ASSERT_TRUE(kEffect.Parse(kText, {}, kErrors)) << kErrors;
    NiShaderLibrary kLibrary;
    ASSERT_TRUE(kLibrary.LoadEffectText(kEffect.Serialize(), "brick"));
    std::unique_ptr<NiRenderer> pkRenderer = NiRenderer::Create(std::make_unique<NiRecordingBackend>());
    pkRenderer->SetShaderLibrary(&kLibrary);
    NiTriShapePtr spTwoPass = TestShapes::MakeSquare("two passes");
    spTwoPass->ApplyAndSetActiveMaterial(NiSingleShaderMaterial::Create("Technique_TwoPass"));
    NiTriShapePtr spPlain = TestShapes::MakeSquare("plain");
    for (NiTriShape* pk : {spTwoPass.data(), spPlain.data()})
    {
        pk->UpdateProperties();
        pk->Update(0.0f);
    }
    FrameMetrics kMetrics;
    // Runs one complete frame in the order the renderer needs: frame, target group, draws, end,
    // display. The values are read only after it returns.
    auto frame = [&](std::initializer_list<NiTriShape*> kDrawn)
    {
        pkRenderer->BeginFrame();
        pkRenderer->BeginUsingDefaultRenderTargetGroup(NiRenderer::CLEAR_ALL);
        for (NiTriShape* pk : kDrawn)
        {
            pkRenderer->RenderImmediate(pk);
        }
        pkRenderer->EndFrame();
        pkRenderer->DisplayFrame();
    };
    // The two-pass square makes two draws and the plain one makes one, so 3. Each draw of a square
    // has two triangles, which gives 6.
    frame({spTwoPass, spPlain});
    EXPECT_EQ(kMetrics.m_kValues[NiRenderer::kDrawCallsMetric], 3.0f);
    EXPECT_EQ(kMetrics.m_kValues[NiRenderer::kDrawnTrisMetric], 6.0f);
    // An empty frame still has to report. If it stayed silent, the map would keep the 3 and the 6
    // from the frame before.
    frame({});
    EXPECT_EQ(kMetrics.m_kValues[NiRenderer::kDrawCallsMetric], 0.0f);
    EXPECT_EQ(kMetrics.m_kValues[NiRenderer::kDrawnTrisMetric], 0.0f);
    // Reading with [] adds a missing name to the map, so the two names are there in any case; a
    // size of 2 means that no third metric was reported.
    EXPECT_EQ(kMetrics.m_kValues.size(), 2u);
}

TEST(EffectSource, StencilAndColourWriteOptionsReachThePassAndSurviveTheCompiledForm)
{
    const std::string kPrograms = "program V vertex\nend\nprogram F fragment\nend\n";
    struct Case
    {
        const char* pcOptions;
        bool bStencil;
        unsigned char ucFunc;
        unsigned int uiRef, uiMask;
        unsigned char ucFail, ucZFail, ucPass, ucFaces, ucColorWrite;
    };
    using S = NiRenderState;
    // A geometry's own values (a stencil property of reference 9, greater, mask all) where a pass says
    // nothing.
    const Case akCases[] = {
        {"", true, 4, 9, 0xffffffffu, 0, 0, 3, S::STENCIL_FACES_BOTH, S::COLOR_WRITE_ALL},
        {"colorwrite=none", true, 4, 9, 0xffffffffu, 0, 0, 3, S::STENCIL_FACES_BOTH, 0},
        {"colorwrite=rb", true, 4, 9, 0xffffffffu, 0, 0, 3, S::STENCIL_FACES_BOTH,
         S::COLOR_WRITE_RED | S::COLOR_WRITE_BLUE},
        // Any stencil option sets the whole stencil state; the rest off, always, 0, 255, keep, both.
        {"stencilref=3", false, 7, 3, 255, 0, 0, 0, S::STENCIL_FACES_BOTH, S::COLOR_WRITE_ALL},
        {"stencil=off", false, 7, 0, 255, 0, 0, 0, S::STENCIL_FACES_BOTH, S::COLOR_WRITE_ALL},
        {"stencil=on stencilfunc=notequal stencilref=2 stencilmask=3 stencilfail=invert stencilzfail=decr "
         "stencilpass=incr stencilfaces=back colorwrite=rgba",
         true, 5, 2, 3, 5, 4, 3, S::STENCIL_FACES_BACK, S::COLOR_WRITE_ALL},
        {"stencil=on stencilfunc=never stencilpass=zero stencilfaces=front", true, 0, 0, 255, 0, 0, 1,
         S::STENCIL_FACES_FRONT, S::COLOR_WRITE_ALL},
        {"stencil=on stencilfunc=greaterequal stencilref=255 stencilpass=replace colorwrite=a", true, 6, 255,
         255, 0, 0, 2, S::STENCIL_FACES_BOTH, S::COLOR_WRITE_ALPHA},
    };
    for (const Case& c : akCases)
    {
        // The checks in the inner loop carry no message of their own, so this names the failing
        // row.
        SCOPED_TRACE(c.pcOptions);
        std::string kText = kPrograms + "technique T\npass vertex=V fragment=F " + c.pcOptions + "\nend\n";
        NiEffect kEffect;
        std::string kErrors;
        ASSERT_TRUE(kEffect.Parse(kText, {}, kErrors)) << kErrors;
        // The compiled text must carry the same state.
        NiEffect kCompiled;
        // Reads the serialized text back as a second effect. An option that the parser knows but
        // Serialize leaves out would pass for kEffect and fail for kCompiled.
        ASSERT_TRUE(kCompiled.Parse(kEffect.Serialize(), {}, kErrors)) << kErrors;
        for (const NiEffect* pkEffect : {&kEffect, &kCompiled})
        {
            // Only the stencil switch and the reference are set here; function 4, the full mask,
            // pass operation 3 and both faces come from the defaults of NiRenderState. The rows
            // without stencil options depend on those defaults.
            NiRenderState s;
            s.m_bStencil = true;
            s.m_uiStencilRef = 9;
            NiEffect::ApplyPassState(pkEffect->GetTechniques()[0].m_kPasses[0], s);
            EXPECT_EQ(s.m_bStencil, c.bStencil);
            EXPECT_EQ(s.m_ucStencilFunc, c.ucFunc);
            EXPECT_EQ(s.m_uiStencilRef, c.uiRef);
            EXPECT_EQ(s.m_uiStencilMask, c.uiMask);
            EXPECT_EQ(s.m_ucStencilFail, c.ucFail);
            EXPECT_EQ(s.m_ucStencilZFail, c.ucZFail);
            EXPECT_EQ(s.m_ucStencilPass, c.ucPass);
            EXPECT_EQ(s.m_ucStencilFaces, c.ucFaces);
            EXPECT_EQ(s.m_ucColorWrite, c.ucColorWrite);
        }
    }
    // Each entry breaks one rule: numbers are plain decimal digits up to 255, so 256, -1, 0x10 and
    // +5 fail. Colour letters must follow the order rgba without repeats, so "gr" and "rr" fail
    // where "rb" is accepted above. Unknown options and empty values are refused as well.
    const char* apcBad[] = {"stencil=yes",     "stencilfunc=sometimes", "stencilref=256",
                            "stencilref=-1",   "stencilmask=0x10",      "stencilpass=explode",
                            "stencilzfail=",   "stencilfaces=left",     "stencilcolour=on",
                            "colorwrite=rgbx", "colorwrite=gr",         "colorwrite=rr",
                            "colorwrite=",     "alphatest=+5"};
    for (const char* pc : apcBad)
    {
        NiEffect kEffect;
        std::string kErrors;
        EXPECT_FALSE(
            kEffect.Parse(kPrograms + "technique T\npass vertex=V fragment=F " + pc + "\nend\n", {}, kErrors))
            << pc;
        // The message is checked too, so a refusal for some other reason, such as a mistake in the
        // surrounding text, does not count.
        EXPECT_NE(kErrors.find("bad pass setting"), std::string::npos) << pc;
    }
}
