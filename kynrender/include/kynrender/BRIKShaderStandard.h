/*
 * Sets up a brick kind from the Standard names, texture set T1, the shadow-terrain attribute and
 * the standard pass properties.
 */
#pragma once

#include "kynrender/BRIKShaderCommon.h"
#include "kynrender/ShaderKindRow.h"
#include "kynrender/ShaderPropertyRecipes.h"

// Bricks of the world, with their shadow-receiving techniques.
class BRIKShaderStandard final : public BRIKShaderCommon
{
public:
    explicit BRIKShaderStandard(const ShaderKindRow& kRow) { RunKindInitializers(kRow.kindIndex); }

    // The two arguments are separate enums: one picks the ordinary names, the other the level-0
    // shadow-receiving names.
    void InitializeTechniqueNames() override { UseNameSet(NameSet::Standard, ShadowedSet::Standard); }
    void InitializeTextures() override { AddTextureSet(TextureSet::T1); }
    void InitializeAttributes() override { AddShadowTerrainAttribute(); }
    void InitializePassProperties() override
    {
        ShaderPropertyRecipes::InitializeStandardPassProperties(*this);
    }
};
