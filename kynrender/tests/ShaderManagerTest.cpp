/*
 * Exercises the shader manager through the shared fixture: which kind a submitted root lands in,
 * what its per-object record remembers, and how manager-wide switches reach the kinds. The tests
 * that submit objects build small node trees, pass them in with AddObject or the fixture's Add,
 * and read back rootsByEnv, the record or the neighbours' message logs. The tests of visible roots
 * and statistics also have to run PrepareKind with a camera before they read. Some tests destroy
 * or replace the manager, because the static lookups follow the instance that is alive.
 */
#include "RenderTestNeighbours.h"

#include "kynrender/ShaderObjectData.h"

#include "kynutil/testing/KynLogCapture.h"

#include "platform/engine/NiMetricsLayer.h"
#include "platform/engine/NiMetricsOutput.h"
#include "platform/engine/NiSkinInstance.h"

#include <gtest/gtest.h>

using ShaderManagerObjects = ShaderFixture;

namespace
{
// The roots a kind holds under an environment.
size_t Roots(const ShaderManager& manager, int32_t kind, int32_t environment)
{
    // GetKind's answer is dereferenced unchecked, so pass only a number that has a kind of its
    // own, such as 0 or 38.
    const auto& roots = manager.GetKind(kind)->rootsByEnv;
    // Using find instead of operator[] keeps the question from adding an empty environment. A root
    // submitted twice counts twice.
    auto it = roots.find(environment);
    return it == roots.end() ? 0 : it->second.size();
}
} // namespace

TEST_F(ShaderManagerObjects, AddObjectRoutesKindNumbers)
{
    // One submission and its outcome. A kind of -1 means that no kind takes the number, and answer
    // is what AddObject returns.
    struct Case
    {
        int32_t number;
        bool keep;
        int32_t kind;
        bool answer;
    };
    // Terrain numbers go to kind 1 with the number; 97 and 200 name no kind but the keep flag still answers.
    const Case cases[] = {{38, true, 38, true}, {0, true, 0, true},      {103, true, 1, true},
                          {97, true, -1, true}, {200, false, -1, false}, {-3, true, -1, true}};
    for (const Case& c : cases)
    {
        // Each case gets a fresh root, so the record read back can only come from this case's
        // request.
        NiNodePtr root = new NiNode;
        root->AttachChild(MakeSquare("piece"));
        ShaderAddObjectRequest request;
        request.kind = c.number;
        request.shadedRoot = root;
        request.keep = c.keep;
        request.environmentId = 1;
        EXPECT_EQ(manager->AddObject(&request), c.answer) << c.number;
        ShaderObjectData* record = ShaderObjectData::Get(root);
        ASSERT_NE(record, nullptr) << c.number;
        EXPECT_EQ(record->m_iEnvironmentId, 1);
        if (c.kind >= 0)
        {
            EXPECT_EQ(record->m_iRequestedKind, c.kind) << c.number;
            EXPECT_EQ(record->m_iCurrentKind, c.kind) << c.number;
        }
        else
        {
            // An unrouted number leaves 0 here, the same value a real submission to kind 0 leaves,
            // so the field alone cannot tell the two apart.
            EXPECT_EQ(record->m_iRequestedKind, 0) << c.number;
        }
    }
    EXPECT_EQ(Roots(*manager, 38, 1), 1u);
    // Still 1 after the cases with 97, 200 and -3: their records say 0, but their roots were not
    // put into kind 0.
    EXPECT_EQ(Roots(*manager, 0, 1), 1u);
    EXPECT_FALSE(manager->AddObject(nullptr));

    // A new record: frustum culling, excluded in restricted mode, fade 1.
    NiNodePtr fresh = new NiNode;
    ShaderObjectData* record = GetOrCreateShaderObjectData(fresh);
    EXPECT_EQ(record->GetCullMode(), ShaderObjectData::CULL_FRUSTUM);
    EXPECT_TRUE(record->GetExcludedInRestrictedMode());
    EXPECT_EQ(record->m_ucFlags2, 0x0C);
    EXPECT_FLOAT_EQ(record->m_fFade, 1.0f);
    // Asking again hands back the same record, so state already stored on the object survives a
    // second call.
    EXPECT_EQ(GetOrCreateShaderObjectData(fresh), record);
}

TEST_F(ShaderManagerObjects, EnvironmentZeroTakesTheFirstActiveOne)
{
    NiNodePtr root = new NiNode;
    // The larger id stands first on purpose: the answer 3 shows that the order of the list
    // decides, not the lowest number.
    neighbours.render.environments = {3, 1};
    ShaderAddObjectRequest request;
    request.kind = 38;
    request.shadedRoot = root;
    EXPECT_TRUE(manager->AddObject(&request));
    EXPECT_EQ(request.environmentId, 3);
    EXPECT_EQ(Roots(*manager, 38, 3), 1u);

    // With no active environment nothing is submitted.
    neighbours.render.environments.clear();
    NiNodePtr other = new NiNode;
    // AddObject wrote environment 3 into the request, so it is cleared here. Otherwise the second
    // submission would name an environment itself and not depend on the empty list.
    request = {};
    request.kind = 38;
    request.shadedRoot = other;
    EXPECT_FALSE(manager->AddObject(&request));
    EXPECT_EQ(Roots(*manager, 38, 3), 1u);
    // One question for each of the two submissions, the refused one included.
    EXPECT_EQ(neighbours.render.Count(RenderMsg10062::kID), 2u);
}

TEST_F(ShaderManagerObjects, PipelineAddedOnlyOnASecondAddWithoutRemoval)
{
    NiNodePtr root = new NiNode;
    // The record is made ahead of the first submission so that it already carries a game object id
    // when the object is added.
    GetOrCreateShaderObjectData(root)->m_gameObjectId = 77;
    Add(root, 38);
    EXPECT_TRUE(neighbours.ui.notices.empty());
    Add(root, 38);
    ASSERT_EQ(neighbours.ui.notices, std::vector<std::string>{"pipeline_added"});
    EXPECT_FLOAT_EQ(neighbours.ui.priorities[0], 0.1f);
    // Submitted twice, it needs two removals from its kind.
    EXPECT_EQ(Roots(*manager, 38, 1), 2u);

    NiNodePtr other = new NiNode;
    Add(other, 38);
    manager->RemoveObject(other);
    // Removal clears the submitted mark, which is why the add that follows posts no notice and the
    // count stays at the one from the first root.
    EXPECT_FALSE(ShaderObjectData::Get(other)->GetSubmittedBefore());
    Add(other, 38);
    EXPECT_EQ(neighbours.ui.notices.size(), 1u);
}

TEST_F(ShaderManagerObjects, KindLookups)
{
    // The manager does hold kinds 0 and 1, yet this lookup answers null for them, as it does for
    // 97, which has no kind.
    EXPECT_EQ(GetShaderKind(0), nullptr);
    EXPECT_EQ(GetShaderKind(1), nullptr);
    EXPECT_EQ(GetShaderKind(97), nullptr);
    EXPECT_EQ(GetShaderKind(96), manager->GetKind(96));
    EXPECT_EQ(GetShaderKind(2), manager->GetKind(2));
    EXPECT_EQ(ShaderManager::Get(), manager.get());

    NiTriShapePtr plain = MakeSquare("plain");
    NiTriShapePtr skinned = MakeSquare("skinned");
    skinned->SetSkinInstance(new NiSkinInstance);
    // A skin instance moves 44 to 45 and 46 to 47. Number 43 stays as it is even for skinned
    // geometry, and unskinned geometry keeps its number.
    EXPECT_EQ(SelectSkinnedVariant(44, *skinned), 45);
    EXPECT_EQ(SelectSkinnedVariant(46, *skinned), 47);
    EXPECT_EQ(SelectSkinnedVariant(44, *plain), 44);
    EXPECT_EQ(SelectSkinnedVariant(43, *skinned), 43);

    // Once the manager is destroyed both static lookups must answer null and not point at the old
    // instance.
    manager.reset();
    EXPECT_EQ(GetShaderKind(96), nullptr);
    EXPECT_EQ(ShaderManager::Get(), nullptr);
}

TEST_F(ShaderManagerObjects, StartupReadsTheLodDistances)
{
    // The value has to be in the configuration before Startup, which reads it. Only the near
    // distance is set here, and the far one comes out as 300.
    neighbours.config.floats[u"R_SHADER_RADII0"] = 90.0f;
    manager->Startup();
    EXPECT_FLOAT_EQ(manager->nearRadius, 90.0f);
    EXPECT_FLOAT_EQ(manager->farRadius, 300.0f);
}

TEST_F(ShaderManagerObjects, SwitchesReachEveryKind)
{
    manager->SetWireframe(true);
    ASSERT_NE(ShaderManager::GetSharedWireframeProperty(), nullptr);
    EXPECT_TRUE(ShaderManager::GetSharedWireframeProperty()->GetWireframe());
    EXPECT_TRUE(manager->GetKind(50)->wireframe);
    manager->SetWireframe(false);
    // Switching off drops the shared property altogether instead of keeping one with its flag
    // cleared.
    EXPECT_EQ(ShaderManager::GetSharedWireframeProperty(), nullptr);

    manager->SetOverdrawCounting(true);
    NiStencilProperty* overdraw = ShaderManager::GetSharedOverdrawProperty();
    ASSERT_NE(overdraw, nullptr);
    EXPECT_TRUE(overdraw->GetStencilOn());
    // A test that always passes, with an increment on pass, makes the stencil buffer count how
    // often each pixel is drawn.
    EXPECT_EQ(overdraw->GetStencilFunction(), NiStencilProperty::TEST_ALWAYS);
    EXPECT_EQ(overdraw->GetStencilPassAction(), NiStencilProperty::ACTION_INCREMENT);
    manager->SetOverdrawCounting(false);
    EXPECT_EQ(ShaderManager::GetSharedOverdrawProperty(), nullptr);

    manager->SetPassesEnabled(false, 1);
    // 190 is 10111110 in binary, with the lowest bit clear. The reset below sets 63, 00111111, and
    // does not merely put that bit back, which would give 191.
    EXPECT_EQ(manager->GetKind(38)->enabledPasses, 190);
    manager->ResetEnabledPasses();
    EXPECT_EQ(manager->GetKind(38)->enabledPasses, 63);
    manager->SetKindEnabled(38, false);
    // 97 has no kind, so this call must pass without effect.
    manager->SetKindEnabled(97, false);
    EXPECT_FALSE(manager->GetKind(38)->enabled);
    manager->SetLodDistanceSkew(2.0f);
    EXPECT_FLOAT_EQ(manager->GetKind(3)->lodDistanceSkew, 2.0f);
}

TEST_F(ShaderManagerObjects, ReloadShadersKeepsTheKindsAndReappliesTheirLook)
{
    NiNodePtr root = new NiNode;
    NiTriShapePtr piece = MakeSquare("piece");
    root->AttachChild(piece);
    Add(root, 38);
    // The address is kept across the reload to show that the kind object itself stays and only its
    // shaders are loaded again.
    ShaderCommon* kind = manager->GetKind(38);
    ASSERT_NE(piece->GetActiveMaterial(), nullptr);
    EXPECT_EQ(piece->GetActiveMaterial()->GetName(), "Technique_Basic_Lighting_VertColor");
    manager->ReloadShaders();
    EXPECT_EQ(manager->GetKind(38), kind);
    // Compared by name, since the reload may put a different material object on the geometry.
    EXPECT_EQ(piece->GetActiveMaterial()->GetName(), "Technique_Basic_Lighting_VertColor");
    // Putting the look back on must not submit the root a second time, which would make this 2.
    EXPECT_EQ(Roots(*manager, 38, 1), 1u);
    EXPECT_NE(manager->GetLibrary().GetTechnique("Technique_Basic_Lighting_VertColor"), nullptr);
}

namespace
{
// Stores name and value pairs in the order they arrive, so a comparison with an expected list
// checks the order of the report too.
class MetricsCollector : public NiMetricsOutput
{
public:
    void AddValue(const std::string& name, float value) override { values.emplace_back(name, value); }
    void Update() override {}
    std::vector<std::pair<std::string, float>> values;
};
} // namespace

TEST_F(ShaderManagerObjects, AssetStatisticsGoToTheMetricsLayer)
{
    NiNodePtr root = new NiNode;
    root->SetName("crate");
    root->AttachChild(MakeSquare("a"));
    root->AttachChild(MakeSquare("b"));
    Refresh(root);
    Add(root, 38);
    NiNodePtr unnamed = new NiNode;
    unnamed->AttachChild(MakeSquare("c"));
    Refresh(unnamed);
    Add(unnamed, 38);
    // Must be on before PrepareKind, which does the counting; the next test leaves it off and
    // finds zero counts.
    manager->recordStatistics = true;
    NiCameraPtr camera = MakeCamera();
    manager->PrepareKind(38, {1}, camera);

    MetricsCollector collector;
    NiMetricsLayer::AddOutputModule(&collector);
    manager->ReportAssetStatistics();
    // The layer was given the address of a local object, so it is taken out again before that
    // object goes out of scope.
    NiMetricsLayer::RemoveOutputModule(&collector);
    // A square has 4 vertices and 2 triangles. The crate holds two, giving 8 vertices, 2
    // geometries and 4 triangles; the unnamed root holds one, giving 4, 1 and 2 under the fallback
    // name.
    const std::vector<std::pair<std::string, float>> expected = {{"Asset:crate", 8.0f},
                                                                 {"DrawAsset:crate", 2.0f},
                                                                 {"AssetTri:crate", 4.0f},
                                                                 {"Asset:Unknown object", 4.0f},
                                                                 {"DrawAsset:Unknown object", 1.0f},
                                                                 {"AssetTri:Unknown object", 2.0f}};
    EXPECT_EQ(collector.values, expected);
}

TEST_F(ShaderManagerObjects, AVisibleRootWithoutStatisticsCountsNothing)
{
    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("a"));
    Refresh(root);
    Add(root, 38);
    NiCameraPtr camera = MakeCamera();
    manager->PrepareKind(38, {1}, camera);
    const auto* roots = manager->GetVisibleRoots(38);
    ASSERT_EQ(roots->size(), 1u);
    EXPECT_EQ((*roots)[0].root, root);
    EXPECT_EQ((*roots)[0].geometryCount, 0u);
    EXPECT_EQ((*roots)[0].vertexCount, 0u);
    EXPECT_EQ((*roots)[0].triangleCount, 0u);
    // PrepareKind has already filled the list of visible roots, but this question answers true
    // only after the Update below.
    EXPECT_TRUE(manager->KindHasVisibleRoots(38) == false);
    manager->Update(0.0f);
    EXPECT_TRUE(manager->KindHasVisibleRoots(38));
}

TEST_F(ShaderManagerObjects, ALibraryThatLoadsNothingIsLoggedAndTheStartGoesOn)
{
    // The process id in the name keeps test runs at the same time out of each other's folder.
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("kynrender-empty-" + std::to_string(::getpid()));
    std::filesystem::create_directories(empty);
    ShaderManager::LibrarySettings settings;
    settings.sourceFolder = empty.string();
    settings.precompiledFolder = (empty / "precompile").string();
    KynLogCapture::Get().Clear();
    // Ends the old manager first. Assigning straight away would construct the new one while the
    // old one was still alive, and destroy the old one afterwards.
    manager.reset();
    manager = std::make_unique<ShaderManager>(&culler, &visible, settings);
    EXPECT_TRUE(KynLogCapture::Get().Contains(u"FX shader library failed to load any shaders!", 4));
    // The test created only the outer folder, so the start of the manager made this one.
    EXPECT_TRUE(std::filesystem::is_directory(empty / "precompile"));
    // The kind has a material in its first slot even though the library loaded nothing.
    EXPECT_NE(manager->GetKind(38)->materials[0], nullptr);
    manager.reset();
    std::filesystem::remove_all(empty);
}

TEST_F(ShaderManagerObjects, TheRecordIsFoundOnlyWhileTheSlotHoldsOne)
{
    NiNodePtr root = new NiNode;
    root->AttachChild(MakeSquare("piece"));
    EXPECT_EQ(ShaderObjectData::Get(root), nullptr);
    ShaderAddObjectRequest request;
    request.kind = 38;
    request.shadedRoot = root;
    request.keep = true;
    request.environmentId = 1;
    ASSERT_TRUE(manager->AddObject(&request));
    // This reference keeps the record alive while the slot holds something else, so the same
    // record can be put back later.
    NiExtraDataPtr record = root->GetRenderRecord();
    ASSERT_NE(ShaderObjectData::Get(root), nullptr);
    EXPECT_EQ(ShaderObjectData::Get(root), record.data());
    // Another kind of record in the slot is not taken for one, and the slot emptied has none.
    root->SetRenderRecord(new NiExtraData("other"));
    EXPECT_EQ(ShaderObjectData::Get(root), nullptr);
    root->SetRenderRecord(nullptr);
    EXPECT_EQ(ShaderObjectData::Get(root), nullptr);
    root->SetRenderRecord(record);
    EXPECT_EQ(ShaderObjectData::Get(root), record.data());
    // A clone does not bring the record along: it starts as an object that was not submitted.
    NiObjectPtr copy = root->Clone();
    EXPECT_EQ(ShaderObjectData::Get(NiDynamicCast<NiAVObject>(copy.data())), nullptr);
    EXPECT_EQ(ShaderObjectData::Get(nullptr), nullptr);
}
