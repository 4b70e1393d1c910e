/*
 * Checks the static tables that describe the shader kinds against the kinds the manager has built
 * from them and against the effect library it has loaded. The first tests walk every index and
 * collect missing technique names in a set, so one run gathers all of them before failing. The
 * later tests pick single kinds and compare their pass masks, technique names, default properties
 * and per-pass property lists with fixed values. Properties sit in slots indexed by type, and a
 * slot may be null, so a cast result is checked before use.
 */
#include "RenderTestNeighbours.h"

#include "kynrender/ShaderKindFactories.h"

#include "platform/engine/NiAlphaProperty.h"
#include "platform/engine/NiColorExtraData.h"
#include "platform/engine/NiStencilProperty.h"
#include "platform/engine/NiZBufferProperty.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using ShaderKinds = ShaderFixture;

namespace
{
// The level indexes techniqueNames directly, and the kind must exist because the result of GetKind
// is dereferenced unchecked.
std::string Technique(const ShaderManager& manager, int32_t kind, int level)
{
    return manager.GetKind(kind)->techniqueNames[static_cast<size_t>(level)];
}
} // namespace

TEST_F(ShaderKinds, EveryIndexButTheManagersOwnHasAFactoryMakingItsKind)
{
    for (int32_t i = 0; i < ShaderManager::kKindCount; ++i)
    {
        // These two have neither a factory nor a row, yet GetKind below must still find them, so
        // code walking the tables has to expect null entries.
        if (i == ShaderManager::kTerrainKind || i == ShaderManager::kGrayBubbleKind)
        {
            EXPECT_EQ(shaderKindFactories[i], nullptr) << i;
            EXPECT_EQ(shaderKindRows[i], nullptr) << i;
        }
        else
        {
            // A fatal check, because the next line calls through the pointer.
            ASSERT_NE(shaderKindFactories[i], nullptr) << i;
            std::unique_ptr<ShaderCommon> kind = shaderKindFactories[i](i);
            EXPECT_EQ(kind->kindIndex, i);
        }
        ASSERT_NE(manager->GetKind(i), nullptr) << i;
        EXPECT_EQ(manager->GetKind(i)->kindIndex, i);
    }
    // An index past the kinds or below zero answers null.
    EXPECT_EQ(manager->GetKind(97), nullptr);
    EXPECT_EQ(manager->GetKind(-1), nullptr);
}

TEST_F(ShaderKinds, EveryNamedTechniqueIsInTheLoadedLibrary)
{
    std::set<std::string> missing;
    size_t named = 0;
    for (const ShaderKindRow* row : shaderKindRows)
    {
        if (row == nullptr)
            continue;
        for (const char* name : row->names)
        {
            // An empty name marks a level without a technique and is no error.
            if (*name == '\0')
                continue;
            ++named;
            if (manager->GetLibrary().GetTechnique(name) == nullptr)
                missing.insert(name);
        }
    }
    // Guards against a hollow pass: with no names read, the missing set would be empty too.
    EXPECT_GT(named, 80u);
    // The message is evaluated only when the check fails, so begin() is not dereferenced on an
    // empty set.
    EXPECT_TRUE(missing.empty()) << *missing.begin();
    // The addresses are compared: the renderer must use the manager's own library, not a copy with
    // equal content.
    EXPECT_EQ(renderer->GetShaderLibrary(), &manager->GetLibrary());
}

// What the kinds hold once made, the ones naming their techniques in code and the manager's own among them.
TEST_F(ShaderKinds, EveryMaterialAKindHoldsIsInTheLoadedLibrary)
{
    std::set<std::string> missing;
    size_t held = 0;
    for (int32_t i = 0; i < ShaderManager::kKindCount; ++i)
    {
        const ShaderCommon& kind = *manager->GetKind(i);
        for (const auto* list : {&kind.materials, &kind.shadowedMaterials})
            for (const NiMaterialPtr& material : *list)
            {
                // A level may have no material, so null entries are skipped and not counted as
                // held.
                if (!material)
                    continue;
                ++held;
                // The material's name is the lookup key in the library. The kind number is put in
                // front of it so that a failure shows which kind to mend.
                if (manager->GetLibrary().GetTechnique(material->GetName()) == nullptr)
                    missing.insert(std::to_string(i) + " " + material->GetName());
            }
    }
    EXPECT_GT(held, 100u);
    EXPECT_TRUE(missing.empty()) << *missing.begin();
}

TEST_F(ShaderKinds, ExamplesOfTheTable)
{
    // One technique serves kinds with different passes and properties.
    for (int32_t kind : {38, 55, 86, 94})
        EXPECT_EQ(Technique(*manager, kind, 0), "Technique_Basic_Lighting_VertColor") << kind;
    // The passes are bits: 63 is 1 + 2 + 4 + 8 + 16 + 32, so kind 38 takes part in six passes,
    // while kind 55 has just the one with value 16.
    EXPECT_EQ(manager->GetKind(38)->supportedPasses, 63);
    EXPECT_EQ(manager->GetKind(55)->supportedPasses, 16);
    EXPECT_EQ(manager->GetKind(55)->enabledPasses, 16);
    // Written unsigned and cast, since the top bit makes the stored int32_t negative.
    EXPECT_EQ(manager->GetKind(86)->supportedPasses, static_cast<int32_t>(0x80000004u));
    auto* faces94 =
        static_cast<NiStencilProperty*>(manager->GetKind(94)->defaultProperties[NiProperty::STENCIL].data());
    ASSERT_NE(faces94, nullptr);
    EXPECT_EQ(faces94->GetDrawMode(), NiStencilProperty::DRAW_BOTH);
    // Kinds 10 and 74 are separate objects that merely name the same technique, so changing the
    // properties of one leaves the other as it was.
    EXPECT_NE(manager->GetKind(10), manager->GetKind(74));
    EXPECT_EQ(Technique(*manager, 10, 0), Technique(*manager, 74, 0));

    // The distortion oceans hold "_2Layers" at levels 1 and 2.
    for (int32_t kind : {69, 89, 90, 95})
    {
        const std::string level1 = Technique(*manager, kind, 1);
        EXPECT_NE(level1.find("_2Layers"), std::string::npos) << kind;
        EXPECT_EQ(level1, Technique(*manager, kind, 2)) << kind;
        EXPECT_NE(Technique(*manager, kind, 0).find("_3Layers"), std::string::npos) << kind;
    }
    EXPECT_EQ(Technique(*manager, 93, 0), "TwoLayersAdded_NoLighting_VertColor_UVScrolling");
    EXPECT_EQ(manager->GetKind(15)->supportedPasses, static_cast<int32_t>(0x80100000u));

    // Kind 7 and the bricks of the standard, item and non-uniform scale kinds have shadow-receiving names.
    for (int32_t i = 0; i < ShaderManager::kKindCount; ++i)
        EXPECT_EQ(manager->GetKind(i)->shadowedTechniqueNames[0].empty(),
                  i != 7 && i != 5 && i != 31 && i != 96)
            << i;
}

TEST_F(ShaderKinds, PropertyRecipes)
{
    struct Case
    {
        int32_t kind;
        bool blend;
        bool test;
        // Checked even where blending is off: kinds 7 and 12 do not blend but still hold 7 here.
        int dest;
    };
    // Alpha-tested, blended with back faces culled, additive, opaque, blended.
    for (const Case& c : {Case{7, false, true, 7}, Case{55, true, false, 7}, Case{87, true, false, 0},
                          Case{12, false, false, 7}, Case{4, true, false, 7}})
    {
        auto* alpha = static_cast<NiAlphaProperty*>(
            manager->GetKind(c.kind)->defaultProperties[NiProperty::ALPHA].data());
        ASSERT_NE(alpha, nullptr) << c.kind;
        EXPECT_EQ(alpha->GetAlphaBlending(), c.blend) << c.kind;
        EXPECT_EQ(alpha->GetAlphaTesting(), c.test) << c.kind;
        EXPECT_EQ(alpha->GetDestBlendMode(), c.dest) << c.kind;
        if (c.test)
        {
            // With greater-or-equal, an alpha of 127 passes and 126 is rejected.
            EXPECT_EQ(alpha->GetTestRef(), 127);
            EXPECT_EQ(alpha->GetTestMode(), NiAlphaProperty::TEST_GREATEREQUAL);
        }
    }
    auto* depth87 =
        static_cast<NiZBufferProperty*>(manager->GetKind(87)->defaultProperties[NiProperty::ZBUFFER].data());
    ASSERT_NE(depth87, nullptr);
    // The additive kind leaves the depth buffer unwritten, so what it draws does not hide geometry
    // drawn later.
    EXPECT_FALSE(depth87->GetZBufferWrite());
    // A null slot means the kind brings no alpha property of its own.
    EXPECT_EQ(manager->GetKind(40)->defaultProperties[NiProperty::ALPHA], nullptr);

    // Standard pass lists: two properties for each of the six passes, none for 64; the sky dome's pass 1 is
    // depth only; the no-depth-write ocean writes no depth in pass 1.
    const ShaderCommon& standard = *manager->GetKind(38);
    // List n belongs to the pass with value 1 << n: list 0 is pass 1, list 5 is pass 32 and list 6
    // is pass 64.
    for (int list = 0; list < 6; ++list)
        EXPECT_EQ(standard.passProperties[static_cast<size_t>(list)].size(), 2u) << list;
    EXPECT_TRUE(standard.passProperties[6].empty());
    EXPECT_EQ(manager->GetKind(0)->passProperties[0].size(), 1u);
    // The depth property is the second entry of this list, so the cast depends on the order in
    // which the list was filled.
    auto* noDepth = static_cast<NiZBufferProperty*>(manager->GetKind(95)->passProperties[0][1].data());
    EXPECT_FALSE(noDepth->GetZBufferWrite());
    EXPECT_TRUE(noDepth->GetZBufferTest());
    EXPECT_TRUE(manager->GetKind(40)->passProperties[0].empty());
}

TEST_F(ShaderKinds, ADefaultAttributeAddedTwiceKeepsTheFirst)
{
    ShaderCommon& kind = *manager->GetKind(19);
    auto* first = static_cast<NiColorExtraData*>(kind.defaultAttributes.at("attr_powerupColor").data());
    EXPECT_EQ(first->GetValue(), NiColorA(1, 0, 0, 1));
    // The second colour is green against the first one's red. The pointer check below shows that
    // the entry itself stays, not merely an equal value.
    kind.AddDefaultAttribute("attr_powerupColor",
                             new NiColorExtraData(NiColorA(0, 1, 0, 1), "attr_powerupColor"));
    EXPECT_EQ(kind.defaultAttributes.at("attr_powerupColor").data(), first);
}
