#include "RenderTestNeighbours.h"

#include "kynrender/ShaderObjectData.h"
#include "kynrender/ShaderSimple.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiFloatExtraData.h"
#include "platform/engine/NiSkinInstance.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiTexturingProperty.h"
#include "platform/engine/NiVertexColorProperty.h"

#include <gtest/gtest.h>

// The brick kinds ask for their textures when the manager starts; these tests watch one kind's requests, so
// the start-up ones are answered and forgotten first.
class ShaderBase : public ShaderFixture
{
protected:
    void SetUp() override
    {
        ShaderFixture::SetUp();
        while (neighbours.resources.CompleteNext())
        {
        }
        neighbours.resources.requests.clear();
        neighbours.resources.completed = 0;
    }
};

namespace
{
NiTexture* MapTexture(NiGeometry& geometry, unsigned int slot)
{
    auto* texturing = static_cast<NiTexturingProperty*>(geometry.GetProperty(NiProperty::TEXTURING));
    const NiTexturingProperty::Map* map = texturing ? texturing->GetMap(slot) : nullptr;
    return map ? map->GetTexture() : nullptr;
}

// A kind of its own with a texture set, for the loading rules.
class TexturedKind final : public ShaderSimple
{
public:
    TexturedKind() : ShaderSimple(40, "Technique_Terrain_Texture_Only", "", "", "", "", "") {}
};
} // namespace

TEST_F(ShaderBase, TexturesLoadOneAtATimeAndTheSwapWaitsForTheLast)
{
    // The brick water kind: the front-end reflection for environment 3, the default one for the world.
    ShaderCommon& kind = *manager->GetKind(51);
    NiNodePtr first = new NiNode;
    NiTriShapePtr firstPiece = MakeSquare("first");
    first->AttachChild(firstPiece);
    Add(first, 51, 1);
    ASSERT_EQ(neighbours.resources.requests.size(), 1u);
    const ResMgrRequestResourceMsg& request = neighbours.resources.requests[0];
    EXPECT_EQ(request.fileName, "textures/env/frontend_reflection.dds");
    EXPECT_EQ(request.completionContext, &kind);
    EXPECT_EQ(request.loadThroughRenderer, 1);
    EXPECT_EQ(request.loadAsTexturingProperty, 0);
    EXPECT_FALSE(kind.texturesReady);
    EXPECT_EQ(firstPiece->GetActiveMaterial(), nullptr);

    NiNodePtr second = new NiNode;
    NiTriShapePtr secondPiece = MakeSquare("second");
    second->AttachChild(secondPiece);
    Add(second, 51, 3);
    EXPECT_EQ(neighbours.resources.requests.size(), 1u);

    ASSERT_TRUE(neighbours.resources.CompleteNext());
    ASSERT_EQ(neighbours.resources.requests.size(), 2u);
    EXPECT_EQ(neighbours.resources.requests[1].fileName, "textures/env/default_reflection.dds");
    EXPECT_EQ(firstPiece->GetActiveMaterial(), nullptr);
    ASSERT_TRUE(neighbours.resources.CompleteNext());
    EXPECT_TRUE(kind.texturesReady);
    // Both roots got the look, each with the reflection of its own environment as map 1.
    ASSERT_NE(firstPiece->GetActiveMaterial(), nullptr);
    EXPECT_EQ(firstPiece->GetActiveMaterial()->GetName(), "Technique_BrickWater");
    ASSERT_NE(secondPiece->GetActiveMaterial(), nullptr);
    EXPECT_EQ(MapTexture(*firstPiece, 1), kind.textureSet[1]->texture.data());
    EXPECT_EQ(MapTexture(*secondPiece, 1), kind.textureSet[0]->texture.data());
    EXPECT_EQ(kind.textureSet[0]->texture->GetName(), "textures/env/frontend_reflection.dds");

    // Later submissions swap at once and request nothing.
    NiNodePtr third = new NiNode;
    NiTriShapePtr thirdPiece = MakeSquare("third");
    third->AttachChild(thirdPiece);
    Add(third, 51, 1);
    EXPECT_EQ(neighbours.resources.requests.size(), 2u);
    EXPECT_NE(thirdPiece->GetActiveMaterial(), nullptr);
}

TEST_F(ShaderBase, OneFileForTwoEnvironmentsIsTwoEntries)
{
    // The clear plastic kind registers its reflection for the world and the front end.
    ShaderCommon& kind = *manager->GetKind(6);
    NiNodePtr world = new NiNode, front = new NiNode;
    NiTriShapePtr worldPiece = MakeSquare("w"), frontPiece = MakeSquare("f");
    world->AttachChild(worldPiece);
    front->AttachChild(frontPiece);
    Add(world, 6, 1);
    Add(front, 6, 3);
    ASSERT_TRUE(neighbours.resources.CompleteNext());
    EXPECT_TRUE(kind.textureSet[0]->loaded);
    EXPECT_FALSE(kind.textureSet[1]->loaded);
    ASSERT_EQ(neighbours.resources.requests.size(), 2u);
    EXPECT_EQ(neighbours.resources.requests[1].fileName, neighbours.resources.requests[0].fileName);
    ASSERT_TRUE(neighbours.resources.CompleteNext());
    EXPECT_TRUE(kind.textureSet[1]->loaded);
    EXPECT_EQ(MapTexture(*worldPiece, 1), kind.textureSet[0]->texture.data());
    EXPECT_EQ(MapTexture(*frontPiece, 1), kind.textureSet[1]->texture.data());
}

TEST_F(ShaderBase, EnvironmentTexturesServeOnlyTheirEnvironmentAndPlaceholdersAreTextures)
{
    // The three-lights kind's set is for environment 2 only.
    NiNodePtr world = new NiNode, lights = new NiNode;
    NiTriShapePtr worldPiece = MakeSquare("w"), lightsPiece = MakeSquare("l");
    world->AttachChild(worldPiece);
    lights->AttachChild(lightsPiece);
    Add(world, 49, 1);
    Add(lights, 49, 2);
    // The first file fails to load: the resource manager hands over its placeholder, a texture like any
    // other.
    ASSERT_TRUE(neighbours.resources.CompleteNext());
    ASSERT_TRUE(neighbours.resources.CompleteNext());
    EXPECT_EQ(worldPiece->GetProperty(NiProperty::TEXTURING), nullptr);
    EXPECT_NE(worldPiece->GetActiveMaterial(), nullptr);
    EXPECT_NE(MapTexture(*lightsPiece, 1), nullptr);
    EXPECT_NE(MapTexture(*lightsPiece, 2), nullptr);

    // A completion without any texture leaves its entry loaded and empty, and the swap skips it.
    ShaderCommon& lava = *manager->GetKind(21);
    NiNodePtr pool = new NiNode;
    NiTriShapePtr poolPiece = MakeSquare("pool");
    pool->AttachChild(poolPiece);
    Add(pool, 21, 1);
    ASSERT_TRUE(neighbours.resources.CompleteNext(false));
    EXPECT_TRUE(lava.textureSet[0]->loaded);
    EXPECT_TRUE(lava.texturesReady);
    EXPECT_NE(poolPiece->GetActiveMaterial(), nullptr);
    EXPECT_EQ(poolPiece->GetProperty(NiProperty::TEXTURING), nullptr);
}

TEST_F(ShaderBase, AKindGoneBeforeItsTextureArrivesCancelsTheRequest)
{
    NiNodePtr root = new NiNode;
    Add(root, 4, 1);
    ShaderCommon* ocean = manager->GetKind(4);
    manager.reset();
    EXPECT_EQ(neighbours.resources.cancelled, std::vector<const void*>{ocean});
}

namespace
{
// A root with a skinned child, a textured vertex-coloured child, a separately submitted child of its own kind
// and a child node drawn by another kind at present.
struct FixtureRoot
{
    FixtureRoot()
    {
        root->AttachChild(skinned);
        skinned->SetSkinInstance(new NiSkinInstance);
        root->AttachChild(textured);
        textured->AttachProperty(new NiTexturingProperty);
        textured->AttachProperty(new NiVertexColorProperty);
        // An attribute the object set itself.
        textured->AddExtraData("attr_powerupColor", new NiColorExtraData(NiColorA(0, 0, 1, 1)));
        root->AttachChild(separate);
        separate->SetSeparatelySubmitted(true);
        separate->AttachChild(separatePiece);
        root->AttachChild(elsewhere);
        elsewhere->AttachChild(elsewherePiece);
        ShaderObjectData* record = GetOrCreateShaderObjectData(elsewhere);
        record->m_iCurrentKind = record->m_iRequestedKind = 38;
    }
    NiNodePtr root = new NiNode;
    NiTriShapePtr skinned = ShaderFixture::MakeSquare("skinned");
    NiTriShapePtr textured = ShaderFixture::MakeSquare("textured");
    NiNodePtr separate = new NiNode;
    NiTriShapePtr separatePiece = ShaderFixture::MakeSquare("separate");
    NiNodePtr elsewhere = new NiNode;
    NiTriShapePtr elsewherePiece = ShaderFixture::MakeSquare("elsewhere");
};
} // namespace

TEST_F(ShaderBase, SwapDefaultsAndRemovalOnAFixtureRoot)
{
    FixtureRoot tree;
    Add(tree.separate, 19, 1);
    Add(tree.root, 19, 1);
    ShaderCommon& heart = *manager->GetKind(19);
    for (NiGeometry* piece : {tree.skinned.data(), tree.textured.data(), tree.separatePiece.data()})
    {
        ASSERT_NE(piece->GetActiveMaterial(), nullptr) << piece->GetName();
        EXPECT_EQ(piece->GetActiveMaterial()->GetName(), "Technique_HeartPowerup");
        auto* fade = NiDynamicCast<NiFloatExtraData>(piece->GetExtraData("attr_fadeEffectAlphaValue"));
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->GetValue(), 1.0f);
        // The opaque recipe's alpha property replaces the geometry's own.
        EXPECT_EQ(piece->GetProperty(NiProperty::ALPHA), heart.defaultProperties[NiProperty::ALPHA].data());
    }
    EXPECT_EQ(tree.elsewherePiece->GetActiveMaterial(), nullptr);
    auto* ownColor = NiDynamicCast<NiColorExtraData>(tree.textured->GetExtraData("attr_powerupColor"));
    EXPECT_EQ(ownColor->GetValue(), NiColorA(0, 0, 1, 1));
    auto* defaultColor = NiDynamicCast<NiColorExtraData>(tree.skinned->GetExtraData("attr_powerupColor"));
    ASSERT_NE(defaultColor, nullptr);
    EXPECT_EQ(defaultColor->GetValue(), NiColorA(1, 0, 0, 1));
    EXPECT_NE(defaultColor, heart.defaultAttributes.at("attr_powerupColor").data());
    EXPECT_NE(tree.textured->GetProperty(NiProperty::VERTEX_COLOR), nullptr);
    EXPECT_EQ(heart.geometryByEnv[1][0].size(), 3u);

    // Removing the root strips its own children and spares the separately submitted one.
    EXPECT_TRUE(heart.RemoveObject(tree.root));
    EXPECT_EQ(tree.skinned->GetMaterialCount(), 0u);
    EXPECT_EQ(tree.textured->GetActiveMaterial(), nullptr);
    EXPECT_NE(tree.separatePiece->GetActiveMaterial(), nullptr);
    EXPECT_EQ(heart.geometryByEnv[1][0].size(), 1u);
    // What the swap added stays on the geometry.
    EXPECT_NE(tree.skinned->GetExtraData("attr_fadeEffectAlphaValue"), nullptr);
    EXPECT_FALSE(heart.RemoveObject(tree.root));
    NiNodePtr unknown = new NiNode;
    EXPECT_FALSE(heart.RemoveObject(unknown));
}

TEST_F(ShaderBase, StripKeepsTheRootsAndClearForgetsThem)
{
    NiNodePtr root = new NiNode;
    NiTriShapePtr piece = MakeSquare("piece");
    root->AttachChild(piece);
    Add(root, 38);
    ShaderCommon& kind = *manager->GetKind(38);
    kind.StripAllObjects();
    EXPECT_EQ(piece->GetActiveMaterial(), nullptr);
    EXPECT_EQ(kind.rootsByEnv[1].size(), 1u);
    kind.ReapplyAllObjects();
    EXPECT_NE(piece->GetActiveMaterial(), nullptr);
    EXPECT_EQ(kind.FindObject(root), kind.rootsByEnv[1][0].get());
    kind.ClearAllObjects();
    EXPECT_NE(piece->GetActiveMaterial(), nullptr);
    EXPECT_TRUE(kind.rootsByEnv.empty());
    EXPECT_EQ(kind.FindObject(root), nullptr);
}

// FindObject answers from what it found before: each answer follows the roots as they come and go.
TEST_F(ShaderBase, FindObjectFollowsTheRootsAsTheyComeAndGo)
{
    ShaderCommon& kind = *manager->GetKind(38);
    std::vector<NiNodePtr> roots;
    for (int i = 0; i < 40; ++i)
    {
        roots.push_back(new NiNode);
        roots.back()->AttachChild(MakeSquare("piece"));
        ASSERT_TRUE(Add(roots.back(), 38));
    }
    for (size_t i = 0; i < roots.size(); ++i)
    {
        EXPECT_EQ(kind.FindObject(roots[i]), kind.rootsByEnv[1][i].get()) << i;
    }
    // A node asked for before it came is found once it comes.
    NiNodePtr late = new NiNode;
    EXPECT_EQ(kind.FindObject(late), nullptr);
    ASSERT_TRUE(Add(late, 38));
    EXPECT_EQ(kind.FindObject(late), kind.rootsByEnv[1].back().get());
    // A removed root is not found again, the others still are.
    EXPECT_TRUE(kind.RemoveObject(roots[7]));
    EXPECT_EQ(kind.FindObject(roots[7]), nullptr);
    EXPECT_EQ(kind.FindObject(roots[8]), kind.rootsByEnv[1][7].get());
    // A second root of a node in an earlier environment is the one found; once cleared, none is.
    kind.SubmitObjectToShader(roots[3], roots[3], 38, 0);
    EXPECT_EQ(kind.FindObject(roots[3]), kind.rootsByEnv[0][0].get());
    kind.ClearAllObjects();
    EXPECT_EQ(kind.FindObject(roots[3]), nullptr);
    EXPECT_EQ(kind.FindObject(late), nullptr);
    ASSERT_TRUE(Add(roots[3], 38));
    EXPECT_EQ(kind.FindObject(roots[3]), kind.rootsByEnv[1][0].get());
}

TEST_F(ShaderBase, SimpleKindLevelsFollowTheQuality)
{
    struct Case
    {
        uint32_t quality;
        const char* names[3];
        std::vector<std::string> materials;
        size_t lodCount;
    };
    const Case cases[] = {
        {0,
         {"Technique_Ocean", "Technique_Ocean_no_norm", "Technique_Ocean_no_norm_no_env"},
         {"Technique_Ocean", "Technique_Ocean_no_norm", "Technique_Ocean_no_norm_no_env"},
         3},
        {1,
         {"Technique_Ocean", "Technique_Ocean_no_norm", "Technique_Ocean_no_norm_no_env"},
         {"Technique_Ocean_no_norm", "Technique_Ocean_no_norm_no_env"},
         2},
        {3,
         {"Technique_Ocean", "Technique_Ocean_no_norm", "Technique_Ocean_no_norm_no_env"},
         {"Technique_Ocean_no_norm_no_env"},
         1},
        // A, empty, C: C moves down to level 1.
        {0,
         {"Technique_Ocean", "", "Technique_Ocean_no_norm_no_env"},
         {"Technique_Ocean", "Technique_Ocean_no_norm_no_env"},
         2},
        // 7 and beyond behave as 2.
        {7,
         {"Technique_Ocean", "Technique_Ocean_no_norm", "Technique_Ocean_no_norm_no_env"},
         {"Technique_Ocean_no_norm_no_env"},
         1},
    };
    for (const Case& c : cases)
    {
        neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = c.quality;
        ShaderSimple kind(4, c.names[0], "", c.names[1], "", c.names[2], "");
        kind.InitializeDefaults();
        std::vector<std::string> made;
        for (const NiMaterialPtr& material : kind.materials)
            if (material)
                made.push_back(material->GetName());
        EXPECT_EQ(made, c.materials) << c.quality;
        EXPECT_EQ(kind.sortScratch.size(), c.lodCount) << c.quality;
        EXPECT_EQ(kind.passLodArrays[0].size(), c.lodCount) << c.quality;
    }
    ShaderSimple one(3, "Technique_Ocean", "", "", "", "", "");
    neighbours.config.uints[u"R_BRIK_SHADER_QUALITY"] = 0;
    one.InitializeDefaults();
    EXPECT_EQ(one.GetMaterial(2, false), one.materials[0].data());
    EXPECT_EQ(one.GetMaterial(2, true), nullptr);
}

TEST_F(ShaderBase, ShadowMaterialsNeedTheShadowMapThreshold)
{
    // The shadow map exists only above 0.1, so a setting of 0.05 must not select shadow-receiving techniques.
    struct Case
    {
        float setting;
        bool shadowed;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.05f, false}, Case{0.1f, false}, Case{0.5f, true}})
    {
        neighbours.config.floats[u"R_USE_DYNAMIC_SHADOW"] = c.setting;
        MakeManager();
        ShaderCommon& kind = *manager->GetKind(7);
        EXPECT_EQ(kind.dynamicShadows, c.shadowed) << c.setting;
        EXPECT_EQ(kind.shadowedMaterials[0] != nullptr, c.shadowed) << c.setting;
        NiNodePtr root = new NiNode;
        NiTriShapePtr piece = MakeSquare("piece");
        root->AttachChild(piece);
        Add(root, 7);
        EXPECT_EQ(piece->GetActiveMaterial()->GetName(),
                  c.shadowed ? "Technique_AlphaAsAlpha_Lighting_VertColor_Shadowed"
                             : "Technique_AlphaAsAlpha_Lighting_VertColor")
            << c.setting;
    }
}
