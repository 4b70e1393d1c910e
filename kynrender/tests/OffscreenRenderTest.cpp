#include "RenderManagerTestRig.h"

#include "kynrender/OffscreenRenderer.h"
#include "kynrender/ProjectedTextureSystem.h"
#include "kynrender/RenderAddObjectMsg.h"
#include "kynrender/RenderMetricsOutput.h"
#include "kynrender/RenderSetEnvironmentDataMsg.h"
#include "kynrender/RenderSubmitObjectToFFMsg.h"
#include "kynrender/RenderToTextureMsg.h"
#include "kynrender/ShaderObjectData.h"

#include "kynutil/KynStringConvert.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiLines.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct Drawn
{
    std::string name;
    std::string technique;
    bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& drawn)
{
    return out << drawn.name << "/" << drawn.technique;
}

// Each geometry drawn, once per draw call run (a technique of several passes draws it more than once).
std::vector<Drawn> DrawTrace(const NiRecordingBackend& recorder)
{
    std::vector<Drawn> trace;
    for (const NiRecordingBackend::Call* call : recorder.GetDraws())
    {
        if (call->m_uiTechniquePass == 0)
            trace.push_back({call->m_pkGeometry->GetName(), call->m_pcTechnique});
    }
    return trace;
}

// Scene of one root per kind that the off-screen kinds name, a terrain tile and fixed-function nodes, in a
// render manager whose drawing order is 2, 3, 7, 8, 13, 22, 54.
class OffscreenRenderTest : public RenderManagerFixture
{
protected:
    void SetUp() override
    {
        RenderManagerFixture::SetUp();
        gameObjects.rows = {{2, 1, u"k2"},   {3, 2, u"k3"},   {7, 3, u"k7"},  {8, 4, u"k8"},
                            {13, 5, u"k13"}, {22, 6, u"k22"}, {54, 7, u"k54"}};
        Make();
        manager->SetActiveEnvironment(1);
        camera = ShaderFixture::MakeCamera();
        manager->SetCamera(camera);
        for (int32_t kind : {2, 3, 7, 8, 13, 22, 54})
            Add(kind, "k" + std::to_string(kind));
        Add(98, "terrain");
        // The kind-3 root stays excluded in restricted mode, as terrain chunks mark themselves.
        ShaderObjectData::Get(roots.at("k3"))->SetExcludedInRestrictedMode(true);
        AddFixed("ffOpaque", 1.0f);
        AddFixed("ffGlass", 0.5f);
    }

    void Add(int32_t kind, const std::string& name)
    {
        NiNodePtr node = MakeNode(name.c_str());
        AddRoot(kind, node);
        roots[name] = node;
    }
    void AddFixed(const std::string& name, float alpha)
    {
        NiNodePtr node = MakeNode(name.c_str());
        node->SetName(name);
        NiMaterialPropertyPtr material = new NiMaterialProperty;
        material->SetAlpha(alpha);
        node->AttachProperty(material);
        RenderSubmitObjectToFFMsg submit;
        submit.submitKind = 1;
        submit.node = node;
        manager->iSendMessage(&submit);
        roots[name] = node;
    }
    // One off-screen render of a kind into a target of its own, as the shadow map asks for it.
    std::vector<Drawn> RenderKind(int32_t kind)
    {
        recorder->ClearTrace();
        RenderToTextureMsg message;
        message.camera = camera;
        message.copyToPixels = false;
        message.targetGroup = target;
        message.kind = kind;
        message.lightCamera = camera;
        message.dynamicEffect = shadowTexturing;
        message.propertyList = {new NiFloatExtraData(0.25f, "attr_heightScale")};
        OffscreenRenderer::RenderSceneToTexture(*renderer, manager.get(), message);
        return DrawTrace(*recorder);
    }
    std::vector<NiColorA> Clears() const
    {
        std::vector<NiColorA> clears;
        for (const NiRecordingBackend::Call& call : recorder->GetTrace())
            if (call.m_eKind == NiRecordingBackend::CALL_CLEAR)
                clears.push_back(call.m_kColor);
        return clears;
    }

    NiCameraPtr camera;
    std::map<std::string, NiNodePtr> roots;
    NiRenderTargetGroupPtr target = NiRenderTargetGroup::Create(NiRenderedTexture::Create(16, 16));
    NiTexturingPropertyPtr shadowTexturing = new NiTexturingProperty;
};

} // namespace

TEST_F(OffscreenRenderTest, EachKindDrawsItsListsWithItsTechniques)
{
    const std::string depth = "Technique_ShadowMapping_Depth";
    const std::string bake = "Technique_Shadow_Bake";
    // Shadow depth: restricted, so the kind-5 root is left out; kind 13 is drawn twice.
    EXPECT_EQ(
        RenderKind(0),
        (std::vector<Drawn>{{"k2", depth}, {"k7", depth}, {"k8", depth}, {"k13", depth}, {"k13", depth}}));
    // Shadow bake: not restricted, then the fixed-function passes 1 and 16.
    std::vector<Drawn> baked = RenderKind(1);
    EXPECT_EQ(
        baked,
        (std::vector<Drawn>{
            {"k7", bake}, {"k8", bake}, {"k13", bake}, {"k13", bake}, {"ffOpaque", ""}, {"ffGlass", ""}}));

    // Terrain shadow: the terrain alone with the shadow technique and the message's texturing.
    EXPECT_EQ(RenderKind(2), (std::vector<Drawn>{{"terrain", "Technique_ShadowMapping_Shadow"}}));
    // Terrain height with the message's attributes, texture-only terrain.
    EXPECT_EQ(RenderKind(4), (std::vector<Drawn>{{"terrain", "Technique_Terrain_GrayScaleHeight"}}));
    EXPECT_EQ(RenderKind(5), (std::vector<Drawn>{{"terrain", "Technique_Terrain_Texture_Only"}}));

    // Minimap: the texture-only terrain, then the kinds' own techniques and the fixed-function passes.
    std::vector<Drawn> minimap = RenderKind(3);
    ASSERT_FALSE(minimap.empty());
    EXPECT_EQ(minimap[0], (Drawn{"terrain", "Technique_Terrain_Texture_Only"}));
    std::vector<std::string> names;
    for (const Drawn& drawn : minimap)
        names.push_back(drawn.name);
    // Pass 1 of the kinds (k7 tests alpha, k8 blends), the opaque fixed-function nodes, pass 2 with kind 54,
    // pass 16, the translucent fixed-function nodes.
    EXPECT_EQ(names, (std::vector<std::string>{"terrain", "k13", "ffOpaque", "k7", "k54", "k8", "ffGlass"}));

    // Water surfaces: kinds 4, 22, 21, 23 and 13 with their own techniques; no fixed-function node.
    EXPECT_EQ(RenderKind(6), (std::vector<Drawn>{{"k13", "Technique_AlphaAsAlpha_UVScrolling_SimpleV"}}));
}

TEST_F(OffscreenRenderTest, TheSceneKindSkipsTheFirstOfTheOrderAndDisabledKinds)
{
    auto names = [&]
    {
        std::vector<std::string> drawn;
        for (const Drawn& d : RenderKind(7))
            drawn.push_back(d.name);
        return drawn;
    };
    // Kind 2 heads the order; the terrain (750) comes after the table's rows.
    EXPECT_EQ(names(), (std::vector<std::string>{"k3", "k13", "terrain", "k7", "k54", "k8"}));
    manager->SetKindEnabled(7, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"k3", "k13", "terrain", "k54", "k8"}));
}

TEST_F(OffscreenRenderTest, ClearColourByKindAndUnknownKindsLeaveTheClearedTarget)
{
    struct Case
    {
        int32_t kind;
        NiColorA clear;
    };
    const NiColorA white(1, 1, 1, 1), transparent(0, 0, 0, 0);
    for (const Case& c : {Case{0, white}, Case{1, white}, Case{2, transparent}, Case{7, transparent},
                          Case{8, transparent}, Case{-1, transparent}})
    {
        SCOPED_TRACE(c.kind);
        const std::vector<Drawn> drawn = RenderKind(c.kind);
        ASSERT_EQ(Clears().size(), 1u);
        EXPECT_EQ(Clears()[0], c.clear);
        if (c.kind == 8 || c.kind == -1)
        {
            EXPECT_TRUE(drawn.empty());
            std::vector<uint8_t> pixels;
            ASSERT_TRUE(renderer->ReadPixels(target, pixels));
            EXPECT_EQ(pixels[3], 0);
        }
    }
    // The renderer is outside a frame again, with no target left current.
    EXPECT_EQ(renderer->GetFrameState(), NiRenderer::FRAMESTATE_OUTSIDE_FRAME);
    EXPECT_FALSE(renderer->IsRenderTargetGroupActive());
}

TEST_F(OffscreenRenderTest, TheTerrainShadowLeavesTheShadowAmbientAtOneHalf)
{
    NiShaderLibrary& library = ShaderManager::Get()->GetLibrary();
    const float before = 0.8f;
    ASSERT_TRUE(library.SetGlobalConstant("g_shadowAmbient", 1, &before));
    RenderKind(2);
    unsigned int count = 0;
    const float* ambient = library.GetGlobalConstant("g_shadowAmbient", count);
    ASSERT_NE(ambient, nullptr);
    EXPECT_FLOAT_EQ(*ambient, 0.5f);
    // The light camera's matrix is published for the shadow technique.
    const float* light = library.GetGlobalConstant("gm_lightViewProj", count);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(count, 16u);
    const ProjectedTextureSystem::Matrix expected = ProjectedTextureSystem::ComputeViewProjection(*camera);
    for (unsigned int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(light[i], expected[i]) << i;
}

TEST_F(OffscreenRenderTest, TheShadowKindsDrawTheDepthIntoTheTargetAndHandTheMapToTheTerrain)
{
    // The depth picture: every caster into the target, with the depth technique.
    RenderKind(0);
    const NiRenderTargetGroup* current = nullptr;
    unsigned int depthDraws = 0;
    for (const NiRecordingBackend::Call& call : recorder->GetTrace())
    {
        if (call.m_eKind == NiRecordingBackend::CALL_SET_TARGET)
            current = call.m_pkTarget;
        if (call.m_eKind == NiRecordingBackend::CALL_DRAW)
        {
            EXPECT_EQ(current, target.data());
            EXPECT_STREQ(call.m_pcTechnique, "Technique_ShadowMapping_Depth");
            ++depthDraws;
        }
    }
    EXPECT_EQ(depthDraws, 5u);

    // The terrain shadow reads that picture as shader map 0 of the message's texturing, only while it draws.
    shadowTexturing->SetShaderMap(0, std::make_unique<NiTexturingProperty::Map>(target->GetTexture()));
    RenderKind(2);
    const std::vector<const NiRecordingBackend::Call*> draws = recorder->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_STREQ(draws[0]->m_pcTechnique, "Technique_ShadowMapping_Shadow");
    EXPECT_EQ(draws[0]->m_kState.m_apkShaderMaps[0], target->GetTexture());
    const NiGeometry* terrain = draws[0]->m_pkGeometry;
    EXPECT_EQ(terrain->GetProperty(NiProperty::TEXTURING), nullptr);
}

TEST_F(OffscreenRenderTest, ANodeRenderWithoutCameraDrawsNothingAndAMadeTextureIsReleased)
{
    RenderSetEnvironmentDataMsg message;
    message.node = roots.at("k2");
    OffscreenRenderer::RenderNodeToTexture(*renderer, manager.get(), message);
    EXPECT_TRUE(recorder->GetTrace().empty());

    // The direct path: fog off in the swapped properties, the background as clear colour.
    const size_t bytesBefore = recorder->GetResourceBytes();
    message.camera = camera;
    message.width = 8;
    message.height = 8;
    message.background = NiColorA(0.25f, 0.5f, 0.75f, 1.0f);
    OffscreenRenderer::RenderNodeToTexture(*renderer, manager.get(), message);
    ASSERT_EQ(Clears().size(), 1u);
    EXPECT_EQ(Clears()[0], message.background);
    const std::vector<const NiRecordingBackend::Call*> draws = recorder->GetDraws();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0]->m_pkGeometry->GetName(), "k2");
    EXPECT_FALSE(draws[0]->m_kState.m_bFog);
    // The texture made for the call is gone with it; the geometry has its own properties back.
    EXPECT_EQ(recorder->GetResourceBytes(), bytesBefore);
    EXPECT_EQ(message.target, nullptr);
    EXPECT_EQ(renderer->GetFrameState(), NiRenderer::FRAMESTATE_OUTSIDE_FRAME);
}

TEST_F(OffscreenRenderTest, ATextureTheDeviceCannotDrawIntoEndsTheRenderUntouched)
{
    // Textures of 128 are held but get no buffer; past 256 they are not made at all.
    recorder->SetMaxSizes(256, 64);
    recorder->ClearTrace();
    RenderSetEnvironmentDataMsg node;
    node.camera = camera;
    node.node = roots.at("k2");
    for (const auto& [given, size] : {std::pair{true, 128}, std::pair{false, 128}, std::pair{false, 512}})
    {
        node.target = given ? NiRenderedTexture::Create(128, 128) : nullptr;
        ASSERT_EQ(node.target != nullptr, given);
        node.width = size;
        node.height = size;
        OffscreenRenderer::RenderNodeToTexture(*renderer, manager.get(), node);
    }
    RenderToTextureMsg scene;
    scene.camera = camera;
    scene.kind = 7;
    NiPixelDataPtr pixels = new NiPixelData(128, 128);
    std::fill_n(pixels->GetPixels(0), pixels->GetSizeInBytes(0), uint8_t{7});
    scene.pixels = pixels;
    OffscreenRenderer::RenderSceneToTexture(*renderer, manager.get(), scene);
    // No frame, no clear, no draw; the pixels keep what they held.
    EXPECT_TRUE(recorder->GetTrace().empty());
    EXPECT_EQ(std::count(pixels->GetPixels(0), pixels->GetPixels(0) + pixels->GetSizeInBytes(0), 7),
              static_cast<std::ptrdiff_t>(pixels->GetSizeInBytes(0)));
    EXPECT_EQ(renderer->GetFrameState(), NiRenderer::FRAMESTATE_OUTSIDE_FRAME);
}

TEST_F(OffscreenRenderTest, ANodeRenderThroughAnEnvironmentDrawsItsKinds)
{
    RenderSetEnvironmentDataMsg message;
    message.camera = camera;
    message.environment = 1;
    message.target = NiRenderedTexture::Create(8, 8);
    manager->Update(0.016f, false);
    recorder->ClearTrace();
    OffscreenRenderer::RenderNodeToTexture(*renderer, manager.get(), message);
    std::vector<std::string> names;
    for (const Drawn& drawn : DrawTrace(*recorder))
        names.push_back(drawn.name);
    EXPECT_EQ(names, (std::vector<std::string>{"k2", "k3", "k13", "terrain", "k7", "k54", "k8"}));
}

TEST_F(OffscreenRenderTest, AssetMetricsOfFixedFunctionNodes)
{
    RenderMetricsOutput metrics;
    NiMetricsLayer::AddOutputModule(&metrics);
    // Lines only: geometry and vertices but no triangles; a node without a name.
    NiNodePtr lines = new NiNode;
    lines->SetName("wires");
    const NiPoint3 points[2] = {{5, 0, 0}, {5, 0.5f, 0}};
    const bool connect[2] = {true, false};
    lines->AttachChild(new NiLines(new NiLinesData(2, points, nullptr, nullptr, 0, connect)));
    NiNodePtr unnamed = MakeNode("square");
    for (NiNode* node : {lines.data(), unnamed.data()})
    {
        node->UpdateProperties();
        node->Update(0.0f);
        RenderSubmitObjectToFFMsg submit;
        submit.submitKind = 1;
        submit.node = node;
        manager->iSendMessage(&submit);
    }
    manager->ReportAssetStatistics();
    NiMetricsLayer::RemoveOutputModule(&metrics);
    std::map<std::string, float> values;
    for (const std::u16string& line : metrics.GetTextLines(RenderMetricsOutput::SORT_BY_NAME, 0))
    {
        const std::string text = WStringToUTF8(line);
        const size_t colon = text.find(": Count");
        const size_t sum = text.find("Sum=");
        values[text.substr(0, colon)] = std::stof(text.substr(sum + 4));
    }
    EXPECT_EQ(values.at("Asset:wires"), 2.0f);
    EXPECT_EQ(values.at("DrawAsset:wires"), 1.0f);
    EXPECT_EQ(values.at("AssetTri:wires"), 0.0f);
    EXPECT_EQ(values.at("Asset:Unknown fixed"), 4.0f);
    EXPECT_EQ(values.at("DrawAsset:Unknown fixed"), 1.0f);
    EXPECT_EQ(values.at("AssetTri:Unknown fixed"), 2.0f);
    EXPECT_EQ(values.at("AssetTri:ffOpaque"), 2.0f);
}

TEST(MetricOrdering, ByNameOrByTheLargestStatistic)
{
    using Line = RenderMetricsOutput::MetricLine;
    Line a{"alpha", {}}, b{"beta", {}};
    a.statistics.max = 1.0f;
    b.statistics.max = 2.0f;
    a.statistics.mean = 5.0f;
    b.statistics.sum = 9.0f;
    EXPECT_TRUE(RenderMetricsOutput::MetricOrdering(0, a, b));
    EXPECT_FALSE(RenderMetricsOutput::MetricOrdering(0, b, a));
    EXPECT_FALSE(RenderMetricsOutput::MetricOrdering(0, a, Line{"alpha", {}}));
    EXPECT_TRUE(RenderMetricsOutput::MetricOrdering(1, b, a));
    EXPECT_TRUE(RenderMetricsOutput::MetricOrdering(2, a, b));
    EXPECT_TRUE(RenderMetricsOutput::MetricOrdering(3, b, a));
    EXPECT_FALSE(RenderMetricsOutput::MetricOrdering(4, a, b));
    EXPECT_FALSE(RenderMetricsOutput::MetricOrdering(4, b, a));
}
