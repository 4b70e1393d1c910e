/*
 * Checks how brick shader kinds choose a technique name, a material and a draw array for each
 * brick. A brick's colours, texture and skin give a variant from 0 to 7, and the configured
 * quality together with the distance slot gives a level from 0 to 3; materials and arrays are then
 * indexed by slot x 8 + variant. Some tests build a single kind directly and inspect its tables,
 * while others use the fixture's manager and compare the draw calls a recorder has kept. The
 * quality is read while a kind is being set up, so it has to be configured before the kind or
 * manager is made.
 */
#include "RenderTestNeighbours.h"

#include "kynrender/BRIKShaderAnimUV.h"
#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/BRIKShaderFadeUp.h"
#include "kynrender/BRIKShaderFrontEnd.h"
#include "kynrender/BRIKShaderStandard.h"
#include "kynrender/ShaderKindFactories.h"

#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiMaterialProperty.h"
#include "platform/engine/NiSingleShaderMaterial.h"
#include "platform/engine/NiSkinInstance.h"
#include "platform/engine/NiTexturingProperty.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using BRIKShader = ShaderFixture;
using NameSet = BRIKShaderCommon::NameSet;

namespace
{
// The kind indices that have to resolve to a BRIKShaderCommon in the manager; the library test
// walks them all.
constexpr int32_t kBrickKinds[] = {5,  25, 26, 27, 28, 29, 30, 31, 48, 50, 52,
                                   53, 70, 72, 73, 75, 76, 77, 81, 88, 92, 96};

// A square with the three properties that pick its variant.
NiTriShapePtr MakeBrick(bool colours, bool textured, bool skinned, float x = 5.0f)
{
    // A unit square in the plane x = 0, so its bound has a radius of half the diagonal, about
    // 0.707.
    const NiPoint3 verts[4] = {{0, -0.5f, -0.5f}, {0, 0.5f, -0.5f}, {0, 0.5f, 0.5f}, {0, -0.5f, 0.5f}};
    const NiColorA rgba[4] = {};
    // Texture coordinates are passed whether or not the brick is textured, so they alone must not
    // make it a textured variant.
    const NiPoint2 uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const unsigned short tris[6] = {0, 2, 1, 0, 3, 2};
    NiTriShapePtr brick =
        new NiTriShape(new NiTriShapeData(4, verts, nullptr, colours ? rgba : nullptr, uv, 1, 2, tris));
    if (textured)
        brick->AttachProperty(new NiTexturingProperty(NiSourceTexture::Create(new NiPixelData(1, 1))));
    if (skinned)
        brick->SetSkinInstance(new NiSkinInstance);
    brick->SetTranslate(x, 0, 0);
    // Brings the world bound up to date with the translation; the distance sort works from that
    // bound.
    brick->Update(0.0f);
    return brick;
}

// Turns a missing material into a name of its own, so that tables can expect it like any technique
// and a failure prints it.
std::string MaterialName(const NiMaterial* material)
{
    return material ? material->GetName() : std::string("(none)");
}

// Builds one kind without a manager. The shadow flag is set before InitializeDefaults because that
// call builds the kind's tables; the tests read the materials straight after it.
template <class Kind> std::unique_ptr<Kind> MakeKind(int32_t index, bool shadows = false)
{
    ShaderKindRow row;
    row.kindIndex = index;
    auto kind = std::make_unique<Kind>(row);
    kind->dynamicShadows = shadows;
    kind->InitializeDefaults();
    return kind;
}
} // namespace

TEST(BRIKShaderNames, TheRuleMakesEveryQuotedNameAndException)
{
    // Variant is the sum of 4 for vertex colours, 2 for a texture and 1 for a skin, so 5 is
    // VertColorSkinned. In the regular names level 0 has no suffix, 1 adds _noenv, 2 adds
    // _noenv_nospec and 3 adds _low. An empty name means that the set has no technique there.
    struct Case
    {
        NameSet set;
        int variant;
        int level;
        const char* name;
    };
    // The names are keys looked up literally in the shader library, so a doubled suffix or
    // underscore, or an OK in an unusual place, is part of the key. Some sets also reuse a name
    // across variants: Darkling variant 6 has no Textured in its name.
    const Case cases[] = {
        {NameSet::Standard, 0, 0, "Technique_BRIKPPLightingOK"},
        {NameSet::Standard, 0, 1, "Technique_BRIKPPLightingOK_noenv"},
        {NameSet::Standard, 0, 2, "Technique_BRIKPPLighting_noenv_nospec"},
        {NameSet::Standard, 0, 3, "Technique_BRIKPPLightingOK_low"},
        {NameSet::Standard, 7, 3, "Technique_BRIKPPLightingVertColorTexturedSkinned_low"},
        {NameSet::NoAmbient, 2, 1, "Technique_BRIKPPLightingTextured_NoAmbient_noenv"},
        {NameSet::NoAmbient, 0, 2, "Technique_BRIKPPLighting_NoAmbient_noenv_nospec"},
        {NameSet::NoAmbient, 5, 0, "Technique_BRIKPPLightingVertColorSkinned_NoAmbient"},
        {NameSet::FadeUp, 0, 2, "Technique_BRIKPPLighting_noenvOK_nospec_FadeUp"},
        {NameSet::FadeUp, 3, 1, "Technique_BRIKPPLightingTexturedSkinned_noenv_FadeUp"},
        {NameSet::FadeUp, 7, 0, "Technique_BRIKPPLightingVertColorTexturedSkinned_FadeUp"},
        {NameSet::FadeUp, 7, 1, ""},
        {NameSet::FrontEnd, 0, 0, "Technique_BRIKPPLighting_FrontEnd"},
        {NameSet::FrontEnd, 0, 2, "Technique_BRIKPPLighting_noenvOK_nospec_FrontEnd"},
        {NameSet::FrontEnd, 4, 0, "Technique_BRIKPPLightingVertColor_FrontEnd_FrontEnd"},
        {NameSet::FrontEnd, 4, 1, "Technique_BRIKPPLightingVertColor_noenv_FrontEnd"},
        {NameSet::FrontEnd, 6, 0, ""},
        {NameSet::Glow, 0, 2, "Technique_BRIKPPLighting_noenvOK_nospec_Glow"},
        {NameSet::Glow, 7, 2, ""},
        {NameSet::Grayscale, 0, 2, "Technique_BRIKPPLighting_noenvOK_nospec_Grayscale"},
        {NameSet::Grayscale, 7, 0, ""},
        {NameSet::Emissive, 0, 2, "Technique_BRIKPPLighting_noenv_nospec_Emissive"},
        {NameSet::Emissive, 7, 1, "Technique_BRIKPPLightingVertColorTexturedSkinned__noenv_Emissive"},
        {NameSet::Emissive, 7, 2, "Technique_BRIKPPLightingVertColorTexturedSkinned_noenv_nospec_Emissive"},
        {NameSet::ShinyGlint, 0, 2, "Technique_BRIKPPLightingOK_noenv_nospec_ShinyGlint"},
        {NameSet::AnimUV, 1, 0, "Technique_BRIKPPLightingSkinnedOK_AnimUV"},
        {NameSet::AnimUV, 1, 1, ""},
        {NameSet::NonUniformScale, 6, 0, "Technique_BRIKPPLightingVertColorTextured_NonUniformScale"},
        {NameSet::Item, 6, 0, "Technique_BRIKPPLightingVertColorTextured_Item"},
        {NameSet::Item, 1, 0, ""},
        {NameSet::ItemGlow, 6, 0, "Technique_BRIKPPLightingVertColor_Item_Glow"},
        {NameSet::FaceCreate, 0, 0, "Technique_BRIKPPLighting_FaceCreate"},
        {NameSet::VertexFog, 0, 0, "Technique_VertexFog"},
        {NameSet::NL, 0, 2, "Technique_BRIKPPLighting_noenv_nospec"},
        {NameSet::NL, 2, 3, "Technique_BRIKPPLightingTextured_NL"},
        {NameSet::NL, 5, 1, "Technique_BRIKPPLightingVertColorSkinned_NL"},
        {NameSet::NL, 4, 0, ""},
        {NameSet::Darkling, 6, 0, "Technique_BRIKPPLightingVertColor_Darkling"},
        {NameSet::DarklingNonDecal, 3, 0, "Technique_BRIKPPLightingVertColorSkinned_Darkling_NonDecal"},
        {NameSet::DarklingSpecular, 2, 1, "Technique_BRIKPPLightingVertColor_noenv_Darkling_Specular"},
        {NameSet::DarklingSpecular, 7, 3, "Technique_BRIKPPLightingVertColorSkinned_Darkling"},
        {NameSet::AlphaAnim, 5, 0, "Technique_AlphaAsAlphaSkinned_UVScrolling_SimpleV_NoLighting_AlphaAnim"},
        {NameSet::InsideBubble, 7, 0, "Technique_InsideBubble_BRIK_VertColorTextured"},
        {NameSet::InsideBubble, 1, 0, "Technique_InsideBubble_BRIK_OK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BRIKShaderCommon::TechniqueNameSet(c.set)[c.variant][c.level], c.name)
            << static_cast<int>(c.set) << " v" << c.variant << " l" << c.level;
    // A shadowed set holds one name per variant and no levels. An unshadowed name can stand in it,
    // as for variant 1, and so can an empty one, as for item variant 5.
    const auto standard = BRIKShaderCommon::ShadowedNameSet(BRIKShaderCommon::ShadowedSet::Standard);
    EXPECT_EQ(standard[1], "Technique_BRIKPPLightingSkinnedOK");
    EXPECT_EQ(standard[7], "Technique_BRIKPPLightingVertColorTexturedSkinned_Shadowed");
    const auto item = BRIKShaderCommon::ShadowedNameSet(BRIKShaderCommon::ShadowedSet::Item);
    EXPECT_EQ(item[4], "Technique_BRIKPPLightingVertColor_Item_Shadowed");
    EXPECT_EQ(item[5], "");
}

TEST(BRIKShaderVariants, ColoursTextureAndSkinPickTheVariant)
{
    for (int v = 0; v < 8; ++v)
    {
        // The masks undo the variant number: v = 6 gives colours and texture but no skin, and
        // GeometryVariant has to arrive at 6 again.
        NiTriShapePtr brick = MakeBrick(v & 4, v & 2, v & 1);
        EXPECT_EQ(BRIKShaderCommon::GeometryVariant(*brick), v);
    }
    // A texturing property without a base map is not textured.
    NiTriShapePtr bare = MakeBrick(false, false, false);
    // The property alone is not enough; without a base map the brick has to stay variant 0.
    bare->AttachProperty(new NiTexturingProperty);
    EXPECT_EQ(BRIKShaderCommon::GeometryVariant(*bare), 0);
}

TEST_F(BRIKShader, EveryNameAnyBrickKindAsksForIsInTheLoadedLibrary)
{
    // Missing names are gathered in a set and reported together at the end, each once, although
    // kinds and variants can share a name.
    std::set<std::string> missing;
    for (int32_t index : kBrickKinds)
    {
        // The cast checks that the index is registered and that its kind is of the brick family,
        // since Names and ShadowedNames are called through that type.
        auto* kind = dynamic_cast<BRIKShaderCommon*>(manager->GetKind(index));
        ASSERT_NE(kind, nullptr) << index;
        EXPECT_EQ(kind->kindIndex, index);
        for (int v = 0; v < 8; ++v)
            for (int l = 0; l < 4; ++l)
                for (const std::string& name : {kind->Names(v)[l], kind->ShadowedNames(v)[l]})
                    if (!name.empty() && manager->GetLibrary().GetTechnique(name) == nullptr)
                        missing.insert(name);
    }
    std::string list;
    for (const std::string& name : missing)
        list += name + "\n";
    EXPECT_TRUE(missing.empty()) << list;
}

TEST_F(BRIKShader, QualityPicksTheSlots)
{
    // Slot s takes level quality + s, and slots past level 3 stay empty: quality 0 gives levels 0
    // and 1, quality 3 gives level 3 and then nothing. Values outside 0 to 3 act as 2, so 7 and
    // the largest unsigned value both give levels 2 and 3.
    struct Case
    {
        uint32_t configured;
        const char* slot0;
        const char* slot1;
    };
    const Case cases[] = {
        {7u, "Technique_BRIKPPLighting_noenv_nospec", "Technique_BRIKPPLightingOK_low"},
        {static_cast<uint32_t>(-1), "Technique_BRIKPPLighting_noenv_nospec",
         "Technique_BRIKPPLightingOK_low"},
        {0u, "Technique_BRIKPPLightingOK", "Technique_BRIKPPLightingOK_noenv"},
        {3u, "Technique_BRIKPPLightingOK_low", "(none)"},
    };
    for (const Case& c : cases)
    {
        neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = c.configured;
        auto kind = MakeKind<BRIKShaderStandard>(5);
        EXPECT_EQ(MaterialName(kind->variantMaterials[0]), c.slot0) << c.configured;
        // Index 8 is slot 1 x 8 + variant 0, the plain brick one distance step further away.
        EXPECT_EQ(MaterialName(kind->variantMaterials[8]), c.slot1) << c.configured;
        EXPECT_EQ(kind->materials[0], kind->variantMaterials[0]);
    }
    // At quality 2 this kind still has the name without a suffix in slot 0 and nothing in the
    // later slots. The draw arrays keep their full size of 4 slots x 8 variants all the same, so
    // the indexing does not change.
    neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = 2u;
    auto animated = MakeKind<BRIKShaderAnimUV>(30);
    EXPECT_EQ(MaterialName(animated->variantMaterials[2]), "Technique_BRIKPPLightingTextured_AnimUV");
    for (size_t i = 8; i < animated->variantMaterials.size(); ++i)
        EXPECT_EQ(animated->variantMaterials[i], nullptr) << i;
    EXPECT_EQ(animated->passLodArrays[0].size(), 32u);
}

// A variant not named at a slot's level has no material in that slot, even at slot 0.
TEST_F(BRIKShader, AVariantWithoutANameAtTheLevelHasNoMaterialThere)
{
    // Variants 6 and 7 of kind 25 have a material at level 0 alone, under the same name as variant
    // 0. Since a slot shows level quality + slot, it appears at quality 0 in slot 0 and nowhere
    // else.
    struct Case
    {
        uint32_t quality;
        const char* variants6And7[4];
    };
    const Case frontEndCases[] = {
        {0u, {"Technique_BRIKPPLighting_FrontEnd", "(none)", "(none)", "(none)"}},
        {1u, {"(none)", "(none)", "(none)", "(none)"}},
        {2u, {"(none)", "(none)", "(none)", "(none)"}},
        {3u, {"(none)", "(none)", "(none)", "(none)"}},
    };
    for (const Case& c : frontEndCases)
    {
        neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = c.quality;
        auto frontEnd = MakeKind<BRIKShaderFrontEnd>(25);
        for (size_t slot = 0; slot < 4; ++slot)
            for (int v : {6, 7})
                EXPECT_EQ(MaterialName(frontEnd->variantMaterials[slot * 8 + v]), c.variants6And7[slot])
                    << "quality " << c.quality << " slot " << slot << " variant " << v;
        // Materials(v) starts at the variant's slot 0 and has to agree with the flat table, also
        // where the entry is null.
        EXPECT_EQ(frontEnd->Materials(6)[0], frontEnd->variantMaterials[6]) << c.quality;
    }
    // Variant 4 does have a level 2 name, so the empty entries above come from the variants and
    // not from the quality.
    neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = 2u;
    EXPECT_EQ(MaterialName(MakeKind<BRIKShaderFrontEnd>(25)->variantMaterials[4]),
              "Technique_BRIKPPLightingVertColor_noenv_nospec_FrontEnd");

    // At quality 1 slot 0 asks for level 1. Variant 7 has no fade-up name there and gets null
    // instead of a material from another level or variant; variant 3 is named at levels 1 and 2
    // and fills both slots.
    neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = 1u;
    auto fadeUp = MakeKind<BRIKShaderFadeUp>(50);
    EXPECT_EQ(fadeUp->variantMaterials[7], nullptr);
    EXPECT_EQ(fadeUp->Materials(7)[0], nullptr);
    EXPECT_EQ(MaterialName(fadeUp->variantMaterials[3]),
              "Technique_BRIKPPLightingTexturedSkinned_noenv_FadeUp");
    EXPECT_EQ(MaterialName(fadeUp->variantMaterials[8 + 3]),
              "Technique_BRIKPPLightingTexturedSkinned_noenv_nospec_FadeUp");
}

// A brick left without a material is still drawn, with the engine's default shading.
TEST_F(BRIKShader, ABrickWithoutAMaterialIsStillDrawn)
{
    neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = 1u;
    // The first manager's texture requests go with it.
    neighbours.resources.requests.clear();
    neighbours.resources.completed = 0;
    // The fixture's manager was set up under the earlier configuration, so a new one is made for
    // quality 1 to take effect.
    MakeManager();
    constexpr int32_t kFadeUp = 50;
    NiNodePtr root = new NiNode;
    // Variant 7, which has no fade-up material at quality 1. The plain brick next to it is variant
    // 0, which has one.
    NiTriShapePtr bare = MakeBrick(true, true, true, 5);
    NiTriShapePtr plain = MakeBrick(false, false, false, 6);
    root->AttachChild(bare);
    root->AttachChild(plain);
    Refresh(root);
    ASSERT_TRUE(Add(root, kFadeUp, 1));
    // Finishes every pending resource request before the draw, so that loading does not hold the
    // bricks back.
    while (neighbours.resources.CompleteNext())
    {
    }
    EXPECT_EQ(bare->GetActiveMaterial(), nullptr);
    NiCameraPtr camera = MakeCamera();
    // Drops what was recorded during setup, leaving just the calls of the draw below.
    recorder->ClearTrace();
    DrawKind(kFadeUp, {1}, {ShaderCommon::PASS_OPAQUE}, camera);
    std::vector<std::pair<const NiGeometry*, std::string>> drawn;
    for (const NiRecordingBackend::Call& call : recorder->GetTrace())
        if (call.m_eKind == NiRecordingBackend::CALL_DRAW)
            drawn.emplace_back(call.m_pkGeometry, call.m_pcTechnique ? call.m_pcTechnique : "");
    // The plain brick comes first although it was attached second and stands further away: array 0
    // is drawn before array 7.
    const std::vector<std::pair<const NiGeometry*, std::string>> expected = {
        {plain, "Technique_BRIKPPLightingOK_noenv_FadeUp"}, {bare, ""}};
    EXPECT_EQ(drawn, expected);
}

TEST_F(BRIKShader, TheSortPicksSlotsByDistanceAndDrawsSlotByVariant)
{
    neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = 0u;
    auto kind = MakeKind<BRIKShaderStandard>(5);
    // World bound radius is subtracted: a unit square's bound is about 0.707.
    std::vector<NiTriShapePtr> bricks;
    std::vector<ShaderCommon::PassCandidate> candidates;
    // The distances fall on both sides of the limits, and the order of the rows differs from that
    // of the arrays, so a result in insertion order would fail.
    const struct
    {
        int variant;
        float x;
    } placed[] = {{3, 5}, {0, 6}, {7, 60}, {0, 200}, {1, 2}};
    for (const auto& p : placed)
    {
        bricks.push_back(MakeBrick(p.variant & 4, p.variant & 2, p.variant & 1, p.x));
        candidates.push_back({p.variant, bricks.back()});
    }
    const float radius = bricks[3]->GetWorldBound().GetRadius();
    // Exactly the distance of the brick at x = 200 once its radius is taken off. The sort puts it
    // in slot 2, so a brick right at a limit belongs to the further slot.
    const float far = 200.0f - radius;
    // The limits are 50 and far. The third is 0 and sends nothing to slot 3, although every brick
    // here is further away than 0.
    kind->UpdateEnv_SortArray(50.0f, far, 0.0f, NiPoint3(0, 0, 0), candidates, kind->passLodArrays[0],
                              kind->passProperties[0], false);
    // Array index is slot x 8 + variant, and arrays are drawn in index order.
    auto& arrays = kind->passLodArrays[0];
    std::vector<std::pair<size_t, const NiGeometry*>> filled;
    for (size_t i = 0; i < arrays.size(); ++i)
        for (unsigned int j = 0; j < arrays[i]->GetCount(); ++j)
            filled.emplace_back(i, &arrays[i]->GetAt(j));
    // The brick at 60 is about 59.3 away, past 50, and goes to slot 1: 1 x 8 + 7 = 15. The one at
    // 200 goes to 2 x 8 + 0 = 16.
    const std::vector<std::pair<size_t, const NiGeometry*>> expected = {
        {0, bricks[1]}, {1, bricks[4]}, {3, bricks[0]}, {15, bricks[2]}, {16, bricks[3]}};
    EXPECT_EQ(filled, expected);
    // The sort also sets the active material to match the slot. With quality 0 the slot number
    // equals the level, so slot 2 gives the _noenv_nospec name.
    EXPECT_EQ(MaterialName(bricks[3]->GetActiveMaterial()), "Technique_BRIKPPLighting_noenv_nospec");
    EXPECT_EQ(MaterialName(bricks[2]->GetActiveMaterial()),
              "Technique_BRIKPPLightingVertColorTexturedSkinned_noenv");
    EXPECT_EQ(MaterialName(bricks[0]->GetActiveMaterial()), "Technique_BRIKPPLightingTexturedSkinned");
}

TEST_F(BRIKShader, TheBrickColourFollowsTheMaterialOnVisibleFrames)
{
    auto kind = MakeKind<BRIKShaderStandard>(5);
    NiTriShapePtr brick = MakeBrick(false, false, false);
    // The brick holds a reference once the property is attached, so this raw pointer stays usable
    // for the changes below.
    NiMaterialProperty* material = new NiMaterialProperty;
    material->SetDiffuseColor(NiColor(0.25f, 0.5f, 0.75f));
    // Just under 1: even this alpha has to put the brick in the translucent pass.
    material->SetAlpha(0.999f);
    brick->AttachProperty(material);
    brick->UpdateProperties();
    kind->OnGeometryAttached(*brick);
    auto* colour = NiDynamicCast<NiColorExtraData>(brick->GetExtraData("attr_brickColor"));
    ASSERT_NE(colour, nullptr);
    EXPECT_FLOAT_EQ(colour->GetValue().g, 0.5f);
    EXPECT_EQ(kind->GetRenderPass(*brick), ShaderCommon::PASS_TRANSLUCENT);
    // GetRenderPass goes by the attribute, not by the material. The new alpha therefore has no
    // effect on the pass until OnGeometryVisible copies it over.
    material->SetAlpha(1.0f);
    EXPECT_EQ(kind->GetRenderPass(*brick), ShaderCommon::PASS_TRANSLUCENT);
    kind->OnGeometryVisible(*brick);
    EXPECT_FLOAT_EQ(colour->GetValue().a, 1.0f);
    EXPECT_EQ(kind->GetRenderPass(*brick), ShaderCommon::PASS_OPAQUE);

    // A value already there stays until the brick is next visible.
    NiTriShapePtr carried = MakeBrick(false, false, false);
    carried->AttachProperty(new NiMaterialProperty);
    carried->AddExtraData("attr_brickColor",
                          new NiColorExtraData(NiColorA(1, 0, 0, 0.5f), "attr_brickColor"));
    // Attaching must not overwrite an attribute that is already present; its alpha of 0.5 also
    // decides the pass.
    kind->OnGeometryAttached(*carried);
    EXPECT_FLOAT_EQ(NiDynamicCast<NiColorExtraData>(carried->GetExtraData("attr_brickColor"))->GetValue().a,
                    0.5f);
    EXPECT_EQ(kind->GetRenderPass(*carried), ShaderCommon::PASS_TRANSLUCENT);
    // Without a material property there is no attribute.
    NiTriShapePtr plain = MakeBrick(false, false, false);
    kind->OnGeometryAttached(*plain);
    EXPECT_EQ(plain->GetExtraData("attr_brickColor"), nullptr);
}

TEST_F(BRIKShader, TheShadowedWalkFilesByVariantAndKeepsTheActiveMaterial)
{
    auto kind = MakeKind<BRIKShaderStandard>(5, true);
    EXPECT_EQ(MaterialName(kind->ShadowedMaterials(6)[0]),
              "Technique_BRIKPPLightingVertColorTextured_Shadowed");
    // One brick hangs below an inner node and the other directly under the root, so the walk has
    // to descend to find both.
    NiNodePtr root = new NiNode, inner = new NiNode;
    NiTriShapePtr brick = MakeBrick(true, true, false);
    NiTriShapePtr other = MakeBrick(false, false, true);
    NiMaterialPtr kept = NiSingleShaderMaterial::Create("Technique_BRIKPPLightingOK");
    brick->ApplyAndSetActiveMaterial(kept);
    root->AttachChild(inner);
    inner->AttachChild(brick);
    root->AttachChild(other);
    // The last argument is the environment, the first index of geometryByEnv; the second index is
    // the variant, 6 for brick and 1 for other. The walk files the geometry and adds the shadow
    // attribute but leaves the materials alone, so a brick that had none still has none.
    kind->SwapMaterialRecursively_Shadowed(root, nullptr, nullptr, 0, 1);
    EXPECT_EQ(brick->GetActiveMaterial(), kept.data());
    EXPECT_EQ(other->GetActiveMaterial(), nullptr);
    EXPECT_EQ(kind->geometryByEnv[1][6].count(brick), 1u);
    EXPECT_EQ(kind->geometryByEnv[1][1].count(other), 1u);
    EXPECT_NE(brick->GetExtraData("attr_ShadowTerrain"), nullptr);
    // The plain walk sets the variant's slot-0 material.
    kind->SwapMaterialRecursively(root, nullptr, 0, 1);
    EXPECT_EQ(MaterialName(brick->GetActiveMaterial()), "Technique_BRIKPPLightingVertColorTextured");
    EXPECT_EQ(MaterialName(other->GetActiveMaterial()), "Technique_BRIKPPLightingSkinnedOK");
}

TEST_F(BRIKShader, KindsSharingAClassAndTheirTextureSets)
{
    auto* first = dynamic_cast<BRIKShaderCommon*>(manager->GetKind(70));
    ASSERT_NE(first, nullptr);
    for (int32_t index : {73, 81})
    {
        auto* kind = dynamic_cast<BRIKShaderCommon*>(manager->GetKind(index));
        ASSERT_NE(kind, nullptr);
        // typeid of the dereferenced pointers compares the actual classes; comparing the pointers'
        // static types would always succeed.
        EXPECT_EQ(typeid(*kind), typeid(*first));
        for (int v = 0; v < 8; ++v)
            EXPECT_EQ(kind->Names(v), first->Names(v));
        EXPECT_EQ(kind->supportedPasses, first->supportedPasses);
        for (size_t i = 0; i < kind->passProperties.size(); ++i)
            EXPECT_EQ(kind->passProperties[i].size(), first->passProperties[i].size());
    }
    // In the world (environment 1) the front-end kinds reflect the front-end map, the standard one the
    // default map.
    auto reflection = [](const ShaderCommon& kind, int32_t environment)
    {
        for (const auto& entry : kind.textureSet)
            if (entry->mapIndex == 1 && entry->environmentId == environment)
                return entry->fileName;
        return std::string();
    };
    EXPECT_EQ(reflection(*manager->GetKind(25), 1), "textures/env/frontend_reflection.dds");
    EXPECT_EQ(reflection(*manager->GetKind(5), 1), "textures/env/default_reflection.dds");
    // The environment counts as well as the kind: in environment 3 the standard kind uses the
    // front-end map too.
    EXPECT_EQ(reflection(*manager->GetKind(5), 3), "textures/env/frontend_reflection.dds");
    // These kinds need an attribute of their own on top of the common ones, so it has to be among
    // the defaults they declare.
    EXPECT_EQ(manager->GetKind(96)->defaultAttributes.count("attr_nonUniformScale"), 1u);
    EXPECT_EQ(manager->GetKind(31)->defaultAttributes.count("attr_itemColor"), 1u);
    EXPECT_EQ(manager->GetKind(29)->defaultAttributes.count("attr_fogColor"), 1u);
    EXPECT_TRUE(manager->GetKind(25)->passProperties[0].empty());
}

TEST_F(BRIKShader, TheInsideBubbleKindDrawsEveryRootAgainInTheCustomPass)
{
    constexpr int32_t kInside = 92;
    NiCameraPtr camera = MakeCamera();
    // A draw with no root added must pass without trouble and leave the list of visible roots
    // empty.
    DrawKind(kInside, {1}, {128}, camera);
    EXPECT_TRUE(manager->GetKind(kInside)->visibleRoots.empty());

    NiNodePtr root = new NiNode;
    root->AttachChild(MakeBrick(false, false, false, 5));
    // Variant 6, next to a brick of variant 0, so that the pass has to pick a technique for each
    // geometry.
    root->AttachChild(MakeBrick(true, true, false, 6));
    Refresh(root);
    ASSERT_TRUE(Add(root, kInside, 1));
    while (neighbours.resources.CompleteNext())
    {
    }
    recorder->ClearTrace();
    DrawKind(kInside, {1}, {128}, camera);
    std::vector<std::string> techniques;
    // The name is read from the geometry's active material once the draw is over, so it shows the
    // material the pass left there.
    for (const NiRecordingBackend::Call& call : recorder->GetTrace())
        if (call.m_eKind == NiRecordingBackend::CALL_DRAW)
            techniques.push_back(MaterialName(call.m_pkGeometry->GetActiveMaterial()));
    EXPECT_EQ(techniques, (std::vector<std::string>{"Technique_InsideBubble_BRIK_OK",
                                                    "Technique_InsideBubble_BRIK_VertColorTextured"}));
    // Both bricks hang under one root, so the list holds a single entry that counts two
    // geometries.
    ASSERT_EQ(manager->GetKind(kInside)->visibleRoots.size(), 1u);
    EXPECT_EQ(manager->GetKind(kInside)->visibleRoots[0].geometryCount, 2u);
}
