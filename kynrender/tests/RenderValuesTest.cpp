// The render module's constants that other code and data depend on, each read from where its owner keeps it.
#include "kynrender/HDRScene.h"
#include "kynrender/KYNRenderInterface.h"
#include "kynrender/PVS.h"
#include "kynrender/ParticleQuadBuffer.h"
#include "kynrender/PostProcessEffect.h"
#include "kynrender/PostProcessManager.h"
#include "kynrender/ShaderManager.h"
#include "kynrender/ShaderObjectData.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

TEST(RenderValues, FontsByTheIndexTextDrawingPicks)
{
    const std::pair<int, const char*> cases[] = {
        {0, "fonts/LucidaConsole_10.nff"},
        {1, "fonts/Arial_14.nff"},
        {2, "fonts/Arial_16.nff"},
        {3, "fonts/ArialRoundedMTBold_A_14.nff"},
        {4, "fonts/ArialRoundedMTBold_A_35.nff"},
        {5, "fonts/ArialRoundedMTBold_A_40.nff"},
    };
    // Ties the table's length to the cases, so adding or removing a font without changing this
    // list stops the build.
    static_assert(KYNRenderInterface::kFontFiles.size() == std::size(cases));
    for (const auto& [index, file] : cases)
        EXPECT_STREQ(KYNRenderInterface::kFontFiles[static_cast<size_t>(index)], file) << index;
}

// Bit 2 of the index picks x, bit 1 y and bit 0 z; a set bit gives 1 and a clear one -1. Index 5
// is binary 101, hence (1, -1, 1).
TEST(RenderValues, UnitCubeCornersFollowTheBitsOfTheirIndex)
{
    struct Case
    {
        size_t index;
        NiPoint3 corner;
    };
    const Case cases[] = {
        {0, {-1, -1, -1}}, {1, {-1, -1, 1}}, {2, {-1, 1, -1}}, {3, {-1, 1, 1}},
        {4, {1, -1, -1}},  {5, {1, -1, 1}},  {6, {1, 1, -1}},  {7, {1, 1, 1}},
    };
    static_assert(kUnitCubeCorners.size() == std::size(cases));
    for (const Case& c : cases)
        EXPECT_EQ(kUnitCubeCorners[c.index], c.corner) << c.index;
}

TEST(RenderValues, ShaderFoldersOfTheLibrarySettings)
{
    // Default-constructed on purpose: these are the folders in force when nobody overrides them,
    // as BuildLibrarySettings does for the fixture.
    const ShaderManager::LibrarySettings settings;
    EXPECT_EQ(settings.sourceFolder, "./Shaders");
    EXPECT_EQ(settings.precompiledFolder, "./Shaders/precompile");
}

TEST(RenderValues, TypeRecordsOfTheModulesOwnEngineClasses)
{
    struct Case
    {
        // Held by reference, because the parent is compared by address below; a copied record
        // would never match.
        const NiRTTI& record;
        const char* name;
        const NiRTTI& parent;
    };
    const Case cases[] = {
        {PostProcessEffect::ms_RTTI, "PostProcessEffect", NiRenderStep::ms_RTTI},
        {PostProcessManager::ms_RTTI, "PostProcessManager", NiRenderStep::ms_RTTI},
        {HDRScene::ms_RTTI, "HDRScene", PostProcessEffect::ms_RTTI},
        {HDRPassClick::ms_RTTI, "HDRPassClick", NiRenderClick::ms_RTTI},
        {ShaderObjectData::ms_RTTI, "ShaderObjectData", NiExtraData::ms_RTTI},
        {ParticleQuadBuffer::ms_RTTI, "ParticleQuadBuffer", NiTriShape::ms_RTTI},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.record.GetName(), c.name);
        EXPECT_EQ(c.record.GetBaseRTTI(), &c.parent) << c.name;
        // Follows the whole chain rather than one link: HDRScene reaches NiObject through
        // PostProcessEffect and NiRenderStep, so a break higher up shows here even when the direct
        // parent is right.
        EXPECT_TRUE(c.record.IsKindOf("NiObject")) << c.name;
    }
}

} // namespace
