/*
 * Tests the terrain kind: which material sets a quality setting selects, how a submitted kind
 * number becomes a group, and how geometry moves between groups. Numbers 98 to 105 map to groups 0
 * to 7, and the debug view shifts a group by 8. The first three tests drive a TerrainShader of
 * their own, built by MakeTerrain, and look at its materials and geometryByEnv directly. The last
 * one goes through the manager's kind 1 and follows a geometry from its group to the pass
 * candidates of a frame.
 */
#include "RenderTestNeighbours.h"

#include "kynrender/RenderMsg10057.h"
#include "kynrender/TerrainShader.h"

#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using TerrainShaderTest = ShaderFixture;

namespace
{
// A null material gives a readable text, so a missing one fails the comparison instead of crashing
// the test.
std::string Name(const NiMaterial* material)
{
    return material ? material->GetName() : std::string("(none)");
}

// The quality has to be in the configuration before the shader is built and initialised, since
// InitializeDefaults fills the material sets by it.
std::unique_ptr<TerrainShader> MakeTerrain(RenderNeighbours& neighbours, uint32_t quality, bool shadows)
{
    neighbours.config.uints[u"R_TERRAIN_SHADER_QUALITY"] = quality;
    auto terrain = std::make_unique<TerrainShader>();
    terrain->dynamicShadows = shadows;
    terrain->InitializeDefaults();
    return terrain;
}
} // namespace

TEST_F(TerrainShaderTest, QualityPicksTheSets)
{
    struct Case
    {
        uint32_t quality;
        const char* plain;
        const char* shadowed;
    };
    // Only quality 1 selects the low set, and its shadowed slot then holds the same technique as
    // the plain one. Other values, such as 4 or -1, which wraps to the largest unsigned number,
    // fall back to the full set.
    const Case cases[] = {
        {1u, "Technique_TerrainTiledDetail1_noDiffuseMap_Low",
         "Technique_TerrainTiledDetail1_noDiffuseMap_Low"},
        {0u, "Technique_TerrainTiledDetail1_noDiffuseMap",
         "Technique_Shadowed_TerrainTiledDetail1_noDiffuseMap"},
        {static_cast<uint32_t>(-1), "Technique_TerrainTiledDetail1_noDiffuseMap",
         "Technique_Shadowed_TerrainTiledDetail1_noDiffuseMap"},
        {4u, "Technique_TerrainTiledDetail1_noDiffuseMap",
         "Technique_Shadowed_TerrainTiledDetail1_noDiffuseMap"},
    };
    for (const Case& c : cases)
    {
        auto terrain = MakeTerrain(neighbours, c.quality, false);
        EXPECT_EQ(Name(terrain->tiledMaterials[0]), c.plain) << c.quality;
        EXPECT_EQ(Name(terrain->tiledShadowedMaterials[0]), c.shadowed) << c.quality;
        // The debug set has the same name here in each case, so it does not depend on the quality.
        EXPECT_EQ(Name(terrain->tiledDebugMaterials[7]), "Technique_TerrainTiledDetail4_DiffuseMap_DEBUG");
        // Bits 0 and 31 are set. Bit 31 is the sign bit of the stored int32_t, so the value is
        // negative and must not be compared as a magnitude.
        EXPECT_EQ(terrain->supportedPasses, static_cast<int32_t>(0x80000001u));
        EXPECT_EQ(terrain->passProperties[0].size(), 3u);
    }
    // Every name is in the library.
    auto terrain = MakeTerrain(neighbours, 0u, false);
    for (const auto* set :
         {&terrain->tiledMaterials, &terrain->tiledShadowedMaterials, &terrain->tiledDebugMaterials})
        for (const NiMaterialPtr& material : *set)
            EXPECT_NE(manager->GetLibrary().GetTechnique(material->GetName()), nullptr)
                << material->GetName();
    EXPECT_NE(dynamic_cast<TerrainShader*>(manager->GetKind(1)), nullptr);
}

TEST_F(TerrainShaderTest, SubmissionByKindIdWithTheShadowMapAndTheDebugView)
{
    auto terrain = MakeTerrain(neighbours, 0u, false);
    // Requests made before this point are in the log as well, so the later check compares with
    // this count and not with zero.
    const size_t requestsBefore = neighbours.resources.requests.size();
    NiNodePtr first = new NiNode, last = new NiNode, plain = new NiNode;
    NiTriShapePtr a = MakeSquare("a"), b = MakeSquare("b"), c = MakeSquare("c");
    first->AttachChild(a);
    last->AttachChild(b);
    plain->AttachChild(c);
    terrain->SubmitObjectToShader(first, first, 98, 1);
    terrain->SubmitObjectToShader(last, last, 105, 1);
    // Number 1 is the kind itself and picks no group: the root is registered, which makes three,
    // but its geometry gets no material.
    terrain->SubmitObjectToShader(plain, plain, 1, 1);
    EXPECT_EQ(Name(a->GetActiveMaterial()), "Technique_TerrainTiledDetail1_noDiffuseMap");
    EXPECT_EQ(Name(b->GetActiveMaterial()), "Technique_TerrainTiledDetail4_DiffuseMap");
    EXPECT_EQ(terrain->geometryByEnv[1][0].count(a), 1u);
    EXPECT_EQ(terrain->geometryByEnv[1][7].count(b), 1u);
    EXPECT_EQ(c->GetActiveMaterial(), nullptr);
    EXPECT_EQ(terrain->rootsByEnv[1].size(), 3u);
    EXPECT_EQ(neighbours.resources.requests.size(), requestsBefore);

    terrain->SetDebugView(true);
    // Repeating the same state must change nothing: the geometry stays in group 8 and is not
    // shifted again.
    terrain->SetDebugView(true);
    EXPECT_EQ(Name(a->GetActiveMaterial()), "Technique_TerrainTiledDetail1_noDiffuseMap_DEBUG");
    EXPECT_EQ(terrain->geometryByEnv[1][8].count(a), 1u);
    EXPECT_TRUE(terrain->geometryByEnv[1][0].empty());
    NiNodePtr during = new NiNode;
    NiTriShapePtr d = MakeSquare("d");
    during->AttachChild(d);
    // A root that arrives during the debug view goes straight to the shifted group: 100 gives 2,
    // plus 8 is 10. Switching the view off then brings it to 2.
    terrain->SubmitObjectToShader(during, during, 100, 1);
    EXPECT_EQ(terrain->geometryByEnv[1][10].count(d), 1u);
    terrain->SetDebugView(false);
    EXPECT_EQ(Name(a->GetActiveMaterial()), "Technique_TerrainTiledDetail1_noDiffuseMap");
    EXPECT_EQ(terrain->geometryByEnv[1][2].count(d), 1u);
    EXPECT_TRUE(terrain->geometryByEnv[1][8].empty());

    // A reload keeps the sets and puts the new materials on.
    terrain->InitializeDefaults();
    // InitializeDefaults only replaces the materials in the sets; this call puts them on the
    // geometry already submitted.
    terrain->ReapplyAllObjects();
    EXPECT_EQ(terrain->geometryByEnv[1][7].count(b), 1u);
    // One material shows that the old one was taken off and not left beside the new one.
    EXPECT_EQ(b->GetMaterialCount(), 1u);
    // Compared by address, because the material from before the reload has the same name.
    EXPECT_EQ(b->GetActiveMaterial(), terrain->tiledMaterials[7].data());

    // Removal takes only the terrain's own material.
    NiMaterialPtr foreign = NiSingleShaderMaterial::Create("Technique_Basic_NoLighting");
    ASSERT_NE(foreign, nullptr);
    NiTriShapePtr other = MakeSquare("other");
    other->ApplyAndSetActiveMaterial(foreign);
    // Attached after the submission, so its material was not put on by the terrain, yet the
    // removal walk below still reaches it.
    first->AttachChild(other);
    terrain->RemoveObjectRecursively(first);
    EXPECT_EQ(a->GetActiveMaterial(), nullptr);
    EXPECT_TRUE(terrain->geometryByEnv[1][0].empty());
    EXPECT_EQ(other->GetActiveMaterial(), foreign.data());
}

TEST_F(TerrainShaderTest, TheShadowedSwapTakesTheAnsweredShadowMapOrWarns)
{
    auto terrain = MakeTerrain(neighbours, 1u, true);
    NiNodePtr root = new NiNode, attached = new NiNode;
    NiTriShapePtr tile = MakeSquare("tile"), bare = MakeSquare("bare"), guest = MakeSquare("guest"),
                  after = MakeSquare("after");
    // Only this geometry has a texturing property, which is where a shadow map can be stored.
    tile->AttachProperty(new NiTexturingProperty);
    root->AttachChild(tile);
    root->AttachChild(bare);
    attached->SetAttachedObjectRoot(true);
    attached->AttachChild(guest);
    root->AttachChild(attached);
    root->AttachChild(after);
    // No answer: the tile is drawn without shader map 0.
    terrain->SubmitObjectToShader(root, root, 99, 1);
    EXPECT_EQ(neighbours.render.Count(RenderMsg10057::kID), 1u);
    EXPECT_EQ(Name(tile->GetActiveMaterial()), "Technique_TerrainTiledDetail2_noDiffuseMap_Low");
    auto* texturing = static_cast<NiTexturingProperty*>(tile->GetProperty(NiProperty::TEXTURING));
    EXPECT_EQ(texturing->GetShaderMap(0), nullptr);
    // The walk ends at an attached object's root.
    EXPECT_EQ(guest->GetActiveMaterial(), nullptr);
    // This sibling comes after the attached root in child order. The walk stops there altogether
    // and does not just skip that branch, so this one gets no material either.
    EXPECT_EQ(after->GetActiveMaterial(), nullptr);

    NiTexturePtr shadow = NiSourceTexture::Create(new NiPixelData(1, 1));
    // Called directly with a texture, in place of an answer to the message, to test the swap with
    // a shadow map at hand.
    terrain->SwapMaterialRecursively_Shadowed(root, terrain->tiledShadowedMaterials[1], shadow, 1, 1);
    ASSERT_NE(texturing->GetShaderMap(0), nullptr);
    EXPECT_EQ(texturing->GetShaderMap(0)->GetTexture(), shadow.data());
    // A geometry without a texturing property is not given one just to hold the shadow map.
    EXPECT_EQ(bare->GetProperty(NiProperty::TEXTURING), nullptr);
}

// A visible geometry goes to its pass under the group that holds it at that frame, however often it is asked
// and however the groups changed in between.
TEST_F(TerrainShaderTest, VisibleGeometryGoesToItsPassUnderTheGroupThatHoldsItNow)
{
    // Set before MakeManager, because the manager builds its terrain kind while it is constructed.
    neighbours.config.uints[u"R_TERRAIN_SHADER_QUALITY"] = 0u;
    MakeManager();
    auto* terrain = dynamic_cast<TerrainShader*>(manager->GetKind(1));
    ASSERT_NE(terrain, nullptr);
    NiNodePtr root = new NiNode;
    NiTriShapePtr a = MakeSquare("a");
    root->AttachChild(a);
    // Computes the world transforms and bounds that the test against the camera relies on.
    root->Update(0.0f);
    ASSERT_TRUE(Add(root, 98, 1));
    NiCameraPtr camera = MakeCamera();
    // Plays one frame for an environment and collects the group key of each candidate that is this
    // geometry, over all passes. The result is a list, so a geometry entered twice would show as
    // two keys and fail the comparison.
    const auto groupsOfA = [&](int32_t environment)
    {
        terrain->InitCleanUp();
        terrain->PrepareForRender(environment, camera, false, false);
        std::vector<int32_t> groups;
        for (const auto& candidates : terrain->passCandidates)
            for (const ShaderCommon::PassCandidate& candidate : candidates)
                if (candidate.geometry == a)
                    groups.push_back(candidate.groupKey);
        return groups;
    };
    const std::vector<int32_t> first = {0}, debug = {8};
    EXPECT_EQ(groupsOfA(1), first);
    EXPECT_EQ(groupsOfA(1), first) << "asked again";
    // Asking for another environment in between checks that its empty answer is not reused when
    // the first environment is asked for again.
    EXPECT_TRUE(groupsOfA(2).empty()) << "another environment";
    EXPECT_EQ(groupsOfA(1), first) << "back in its environment";
    terrain->SetDebugView(true);
    // Group 0 shifted by 8, with no new submission in between.
    EXPECT_EQ(groupsOfA(1), debug);
    terrain->SetDebugView(false);
    EXPECT_EQ(groupsOfA(1), first);
    terrain->RemoveObjectRecursively(root);
    EXPECT_TRUE(groupsOfA(1).empty()) << "no group holds it";
}
